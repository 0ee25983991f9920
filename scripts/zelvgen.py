"""Helpers shared by the content scripts: PNG writing, noise, JSON output."""
import json
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y = 0 at the bottom row."""
    rows = bytearray()
    for row in range(height):
        y = height - 1 - row
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def value_noise(seed, size):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(size)] for _ in range(size)]

    def sample(x, y):
        x0, y0 = int(math.floor(x)) % size, int(math.floor(y)) % size
        x1, y1 = (x0 + 1) % size, (y0 + 1) % size
        fx, fy = x - math.floor(x), y - math.floor(y)
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[y0][x0] * (1 - fx) + grid[y0][x1] * fx
        b = grid[y1][x0] * (1 - fx) + grid[y1][x1] * fx
        return a * (1 - fy) + b * fy

    return sample


def clamp8(v):
    return max(0, min(255, int(round(v))))


def r4(v):
    return round(v, 4)


def vec(*v):
    return [r4(x) for x in v]


def write_json(rel_path, doc):
    path = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return path


def mesh_renderer(mesh, material, shadows=True):
    c = {"component": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        c["shadowCastingMode"] = "Off"
    return c


def obj(name, position=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o
