"""Helpers shared by the content scripts: PNG writing, noise, JSON output."""
import json
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Where the scripts write (and read what they share): the assets folder, unless
# ZELV_ASSETS_OUT names another (the content test regenerates into a copy).
ASSETS = os.environ.get("ZELV_ASSETS_OUT") or os.path.join(ROOT, "assets")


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


class Raster:
    """An RGBA picture to paint in (y = 0 at the top), written as PNG. Shapes take a
    colour (r, g, b, a) in 0..255 and blend over what is there, with soft edges."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = bytearray(bytes(fill) * (width * height))

    def blend(self, x, y, color, coverage=1.0):
        if x < 0 or y < 0 or x >= self.w or y >= self.h or coverage <= 0:
            return
        i = (y * self.w + x) * 4
        a = color[3] / 255.0 * min(1.0, coverage)
        da = self.px[i + 3] / 255.0
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        for k in range(3):
            c = (color[k] * a + self.px[i + k] * da * (1 - a)) / out_a
            self.px[i + k] = clamp8(c)
        self.px[i + 3] = clamp8(out_a * 255)

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, color)

    def disc(self, cx, cy, r, color):
        for y in range(max(0, int(cy - r - 1)), min(self.h, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(self.w, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, color, r + 0.5 - d)

    def polyline(self, pts, width, color):
        """A line of `width` pixels through pts, stamped as overlapping discs (each pixel once)."""
        r = width / 2.0
        cover = {}
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            n = max(1, int(math.hypot(x1 - x0, y1 - y0) / max(0.5, r * 0.5)))
            for k in range(n + 1):
                cx, cy = x0 + (x1 - x0) * k / n, y0 + (y1 - y0) * k / n
                for y in range(int(cy - r - 1), int(cy + r + 2)):
                    for x in range(int(cx - r - 1), int(cx + r + 2)):
                        c = r + 0.5 - math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                        if c > cover.get((x, y), 0):
                            cover[(x, y)] = c
        for (x, y), c in cover.items():
            self.blend(x, y, color, c)

    def vertical_gradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, y1 - y0 - 1)
            c = tuple(clamp8(top[k] + (bottom[k] - top[k]) * t) for k in range(4))
            for x in range(self.w):
                self.blend(x, y, c)

    def save(self, rel_path):
        w, h, px = self.w, self.h, self.px

        def pixel(x, y):
            i = ((h - 1 - y) * w + x) * 4
            return px[i:i + 4]

        write_png(os.path.join(ASSETS, rel_path), w, h, pixel)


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


# ================================================================== maps
#
# What every map script shares. A map script (scripts/make_first_map.py is the model)
# describes its layout and calls these in this order:
#   1. write_shared_assets(): ground, track and interface textures and materials;
#   2. its track: a dict of segment name -> point chain (straight, arc, siding joined
#      with chain), the continuation of each segment (converging switches) and the
#      diverging switches;
#   3. the scene's objects: environment(), track_objects(), switch objects, wires,
#      trees, the fleet (fleet() with car() entries), driving_interface(), gauges(),
#      fade(), map_properties(), language_objects();
#   4. write_json("scenes/<Name>.json", scene) and the map's entry in the build list.
# Segments and switches are named after the layout ("Bottom", "Join_Bottom"), so
# save files, tests and other scripts can find them by their hierarchy path.

STEP_STRAIGHT = 4.0   # metres between track points on straights
STEP_CURVE = 3.0      # and on curves
WIRE_HEIGHT = 5.2     # contact wire above the rail
POLE_SPACING = 32.0


def straight(a, b, step=STEP_STRAIGHT):
    (x0, z0), (x1, z1) = a, b
    length = math.hypot(x1 - x0, z1 - z0)
    n = max(1, round(length / step))
    return [(x0 + (x1 - x0) * i / n, z0 + (z1 - z0) * i / n) for i in range(n + 1)]


def arc(center, radius, a0, a1, step=STEP_CURVE):
    """Points on a circle from angle a0 to a1 (degrees, 0 = +X, 90 = +Z)."""
    cx, cz = center
    length = abs(math.radians(a1 - a0)) * radius
    n = max(2, round(length / step))
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cz + radius * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def siding(a, b, offset, step=STEP_CURVE):
    """From a to b along x, swinging `offset` metres sideways (z) and back."""
    (x0, z0), (x1, z1) = a, b
    n = max(4, round(abs(x1 - x0) / step))
    pts = []
    for i in range(n + 1):
        t = i / n
        if t < 0.3:
            s = 0.5 - 0.5 * math.cos(math.pi * t / 0.3)
        elif t > 0.7:
            s = 0.5 - 0.5 * math.cos(math.pi * (1 - t) / 0.3)
        else:
            s = 1.0
        pts.append((x0 + (x1 - x0) * t, z0 + (z1 - z0) * t + offset * s))
    return pts



def side_loop(a, b, offset, step=STEP_CURVE, ease=0.3):
    """From a to b in a straight line, swinging `offset` metres to the right of the
    direction of travel (negative: to the left) and back, like siding() for any heading."""
    (x0, z0), (x1, z1) = a, b
    length = math.hypot(x1 - x0, z1 - z0)
    dx, dz = (x1 - x0) / length, (z1 - z0) / length
    rx, rz = dz, -dx  # right of travel
    n = max(4, round(length / step))
    pts = []
    for i in range(n + 1):
        t = i / n
        if t < ease:
            w = 0.5 - 0.5 * math.cos(math.pi * t / ease)
        elif t > 1 - ease:
            w = 0.5 - 0.5 * math.cos(math.pi * (1 - t) / ease)
        else:
            w = 1.0
        pts.append((x0 + (x1 - x0) * t + rx * offset * w, z0 + (z1 - z0) * t + rz * offset * w))
    return pts


def chain(*parts):
    """Joins point chains end to start into one, dropping the repeated joint points."""
    out = []
    for p in parts:
        for q in p:
            if out and math.hypot(q[0] - out[-1][0], q[1] - out[-1][1]) < 1e-6:
                continue
            out.append(q)
    return out


def heading(pts, i):
    """Yaw in degrees of the track at point i (0 = +Z, 90 = +X)."""
    j = min(i + 1, len(pts) - 1)
    k = j - 1
    return math.degrees(math.atan2(pts[j][0] - pts[k][0], pts[j][1] - pts[k][1]))


def length_of(pts):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def point_at(pts, s):
    """Position and yaw (degrees) at s metres along a chain (clamped to its ends)."""
    walked = 0.0
    for i in range(1, len(pts)):
        (x0, z0), (x1, z1) = pts[i - 1], pts[i]
        d = math.hypot(x1 - x0, z1 - z0)
        if walked + d >= s or i == len(pts) - 1:
            t = 0.0 if d == 0 else max(0.0, min(1.0, (s - walked) / d))
            return (x0 + (x1 - x0) * t, z0 + (z1 - z0) * t), math.degrees(math.atan2(x1 - x0, z1 - z0)) % 360.0
        walked += d
    return pts[0], 0.0


def index_ahead(pts, s):
    """Index of the first point more than 0.25 m beyond s metres along the chain."""
    walked = 0.0
    for i in range(1, len(pts)):
        walked += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        if walked > s + 0.25:
            return i
    return len(pts) - 1


# ------------------------------------------------------------------ shared textures and materials

def make_ground_textures():
    noise = value_noise(3, 32)
    fine = value_noise(11, 64)

    def grass(x, y):
        n = noise(x / 20.0, y / 20.0) * 0.6 + fine(x / 5.0, y / 5.0) * 0.4
        return (clamp8(70 + 40 * n), clamp8(118 + 50 * n), clamp8(52 + 25 * n), 255)

    def ballast(x, y):
        n = fine(x / 3.0, y / 3.0) * 0.7 + noise(x / 9.0, y / 9.0) * 0.3
        v = 96 + 80 * n
        return (clamp8(v), clamp8(v * 0.97), clamp8(v * 0.92), 255)

    def wood(x, y):
        n = fine(x / 2.0, y / 14.0)
        return (clamp8(92 + 40 * n), clamp8(64 + 28 * n), clamp8(42 + 18 * n), 255)

    write_png(os.path.join(ASSETS, "textures", "Grass.png"), 256, 256, grass)
    write_png(os.path.join(ASSETS, "textures", "Ballast.png"), 128, 128, ballast)
    write_png(os.path.join(ASSETS, "textures", "Sleeper.png"), 64, 64, wood)

    def road(x, y):
        # u (x) across the road, v (y) along it: a 12 m repeat with a dashed edge line
        # on either side and a solid one at the kerb.
        n = fine(x / 1.5, y / 1.5) * 0.6 + noise(x / 6.0, y / 6.0) * 0.4
        v = 70 + 34 * n
        if x in (3, 4, 59, 60):
            return (232, 232, 226, 255)
        return (clamp8(v), clamp8(v), clamp8(v * 1.04), 255)

    write_png(os.path.join(ASSETS, "textures", "Road.png"), 64, 128, road)

    def snow(x, y):
        n = noise(x / 24.0, y / 24.0) * 0.5 + fine(x / 4.0, y / 4.0) * 0.5
        v = 222 + 30 * n
        return (clamp8(v - 6), clamp8(v - 2), clamp8(v + 6), 255)

    write_png(os.path.join(ASSETS, "textures", "Snow.png"), 256, 256, snow)

    # Facades: a storey of windows every 32 pixels, six windows a row (a unit box
    # scaled to the building stretches them to its size).
    def facade(wall, frame, glass):
        def px(x, y):
            gx, gy = x % 21, y % 32
            if 4 <= gx <= 16 and 8 <= gy <= 26:
                if gx in (4, 16) or gy in (8, 26):
                    return frame + (255,)
                lit = fine(x / 21.0, y / 32.0) > 0.72
                return (236, 208, 140, 255) if lit else glass + (255,)
            n = fine(x / 3.0, y / 3.0)
            return tuple(clamp8(c * (0.92 + 0.12 * n)) for c in wall) + (255,)
        return px

    for i, (wall, frame, glass) in enumerate([((150, 78, 60), (222, 214, 200), (58, 74, 92)),
                                              ((190, 192, 186), (120, 124, 128), (48, 64, 82)),
                                              ((214, 196, 150), (246, 242, 230), (62, 78, 96))]):
        write_png(os.path.join(ASSETS, "textures", f"Facade{i}.png"), 126, 256, facade(wall, frame, glass))


MATERIALS = {
    "materials/Grass.json": {"shader": "Standard", "name": "Grass", "floats": {"_Glossiness": 0.02},
                             "mainTexture": {"file": "textures/Grass.png", "filter": "Trilinear", "anisoLevel": 8}},
    "materials/Ballast.json": {"shader": "Standard", "name": "Ballast", "floats": {"_Glossiness": 0.0},
                               "mainTexture": {"file": "textures/Ballast.png", "filter": "Trilinear", "anisoLevel": 8}},
    "materials/Rail.json": {"shader": "Standard", "name": "Rail", "color": [0.55, 0.53, 0.5, 1],
                            "floats": {"_Glossiness": 0.7}},
    "materials/Sleeper.json": {"shader": "Standard", "name": "Sleeper", "floats": {"_Glossiness": 0.05},
                               "mainTexture": {"file": "textures/Sleeper.png", "filter": "Bilinear"}},
    "materials/WirePole.json": {"shader": "Standard", "name": "Wire pole", "color": [0.3, 0.32, 0.33, 1],
                                "floats": {"_Glossiness": 0.3}},
    "materials/Wire.json": {"shader": "Unlit/Color", "name": "Wire", "color": [0.12, 0.12, 0.12, 1]},
    "materials/SwitchMarker.json": {"shader": "Unlit/Color", "name": "Switch marker", "color": [1.0, 0.85, 0.1, 1]},
    "materials/Tree.json": {"shader": "Standard", "name": "Tree", "floats": {"_Glossiness": 0.05},
                            "mainTexture": {"file": "textures/TreeLeaves.png", "filter": "Trilinear"}},
    "materials/TreeWinter.json": {"shader": "Standard", "name": "Tree in winter", "floats": {"_Glossiness": 0.05},
                                  "mainTexture": {"file": "textures/TreeWinter.png", "filter": "Trilinear"}},
    "materials/Trunk.json": {"shader": "Standard", "name": "Trunk", "color": [0.35, 0.25, 0.17, 1],
                             "floats": {"_Glossiness": 0.05}},
    "materials/Road.json": {"shader": "Standard", "name": "Road", "floats": {"_Glossiness": 0.1},
                            "mainTexture": {"file": "textures/Road.png", "filter": "Trilinear", "anisoLevel": 8}},
    "materials/RoadBase.json": {"shader": "Standard", "name": "Road base", "color": [0.46, 0.46, 0.47, 1],
                                "floats": {"_Glossiness": 0.05}},
    "materials/Snow.json": {"shader": "Standard", "name": "Snow", "floats": {"_Glossiness": 0.15},
                            "mainTexture": {"file": "textures/Snow.png", "filter": "Trilinear", "anisoLevel": 8}},
    "materials/Facade0.json": {"shader": "Standard", "name": "Facade, brick", "floats": {"_Glossiness": 0.05},
                               "mainTexture": {"file": "textures/Facade0.png", "filter": "Trilinear"}},
    "materials/Facade1.json": {"shader": "Standard", "name": "Facade, panels", "floats": {"_Glossiness": 0.1},
                               "mainTexture": {"file": "textures/Facade1.png", "filter": "Trilinear"}},
    "materials/Facade2.json": {"shader": "Standard", "name": "Facade, plaster", "floats": {"_Glossiness": 0.05},
                               "mainTexture": {"file": "textures/Facade2.png", "filter": "Trilinear"}},
    "materials/DepotWall.json": {"shader": "Standard", "name": "Depot wall", "color": [0.62, 0.36, 0.28, 1],
                                 "floats": {"_Glossiness": 0.05}},
    "materials/DepotRoof.json": {"shader": "Standard", "name": "Depot roof", "color": [0.34, 0.36, 0.38, 1],
                                 "floats": {"_Glossiness": 0.3}},
}


def make_ui_textures():
    def plate(x, y):
        cx, cy, r = 63.5, 63.5, 62.0
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return (0, 0, 0, 0)
        ang = math.degrees(math.atan2(y - cy, x - cx))
        edge = max(0.0, min(1.0, r - d))
        a = int(230 * edge)
        # Power half (upper) green, brake half (lower) red, a white zero mark to the right.
        if d > r - 9:
            if -2.5 < ang < 2.5:
                return (250, 250, 250, 255)
            return (70, 180, 90, a) if ang > 0 and ang < 90 else (200, 60, 50, a) if -90 < ang < 0 else (60, 64, 72, a)
        return (34, 38, 46, a)

    def handle(x, y):
        # A bar from the pivot (left edge) to a grip at the right end.
        if 2 <= y <= 13 and x < 100:
            return (205, 210, 220, 255)
        if x >= 96 and 0 <= y <= 15:
            return (240, 196, 60, 255)
        return (0, 0, 0, 0)

    def hub(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        return (120, 126, 136, 255) if d <= 15 else (0, 0, 0, 0)

    write_png(os.path.join(ASSETS, "textures", "ui", "ControllerPlate.png"), 128, 128, plate)
    write_png(os.path.join(ASSETS, "textures", "ui", "ControllerHandle.png"), 112, 16, handle)
    write_png(os.path.join(ASSETS, "textures", "ui", "ControllerHub.png"), 32, 32, hub)

    def dial(x, y):
        cx = cy = 95.5
        d = math.hypot(x - cx, y - cy)
        if d > 94:
            return (0, 0, 0, 0)
        a = int(235 * max(0.0, min(1.0, 94 - d)))
        # Angle from straight up, clockwise positive: the scale runs from -130 to +130.
        ang = math.degrees(math.atan2(x - cx, y - cy))
        if abs(ang) <= 130 and 72 <= d <= 86:
            step = (ang + 130) / 260 * 24
            if abs(step - round(step)) < (0.09 if round(step) % 4 else 0.14):
                return (240, 240, 235, 255)
            if ang > 60:
                return (170, 50, 40, a)
        if d > 89:
            return (90, 96, 108, a)
        return (26, 29, 35, a)

    def needle(x, y):
        return (240, 90, 40, 255) if abs(x - 3.5) <= 2.5 - y / 80.0 else (0, 0, 0, 0)

    write_png(os.path.join(ASSETS, "textures", "ui", "SpeedDial.png"), 192, 192, dial)
    write_png(os.path.join(ASSETS, "textures", "ui", "SpeedNeedle.png"), 8, 96, needle)


def make_indicator_icons():
    """White pictograms of the driving screen's state icons, tinted by DebugInfo: the
    current collector, the doors closed and open, who drives (a wheel) and the blinkers."""
    white = (255, 255, 255, 255)

    def icon(name, draw):
        pic = Raster(64, 64)
        draw(pic)
        pic.save(f"textures/ui/{name}.png")

    def collector(pic):
        pic.rect(8, 54, 56, 60, white)
        pic.polyline([(18, 54), (42, 32), (22, 12)], 4.5, white)
        pic.polyline([(46, 54), (22, 32), (42, 12)], 4.5, white)
        pic.rect(10, 7, 54, 12, white)

    def doors_closed(pic):
        for x0, x1 in ((12, 31), (33, 52)):
            pic.polyline([(x0, 6), (x1, 6), (x1, 60), (x0, 60), (x0, 6)], 4, white)
            pic.rect(x0 + 5, 12, x1 - 5, 30, (255, 255, 255, 150))

    def doors_open(pic):
        pic.polyline([(8, 6), (56, 6)], 4, white)
        for x0, x1 in ((8, 16), (48, 56)):
            pic.polyline([(x0, 6), (x1, 6), (x1, 60), (x0, 60), (x0, 6)], 4, white)
        pic.polyline([(38, 34), (26, 34)], 4, white)
        pic.polyline([(30, 28), (24, 34), (30, 40)], 4, white)

    def wheel(pic):
        pts = [(32 + 24 * math.cos(a / 24 * 2 * math.pi), 32 + 24 * math.sin(a / 24 * 2 * math.pi)) for a in range(25)]
        pic.polyline(pts, 6, white)
        pic.disc(32, 32, 7, white)
        for a in (90, 210, 330):
            r = math.radians(a)
            pic.polyline([(32, 32), (32 + 22 * math.cos(r), 32 + 22 * math.sin(r))], 5, white)

    def arrow(left):
        def draw(pic):
            tip = 6 if left else 58
            back = 30 if left else 34
            tail = 58 if left else 6
            # The head: a filled triangle, row by row; the stem: a bar.
            for y in range(12, 53):
                half = 20 - abs(y - 32)
                if half <= 0:
                    continue
                width = half * 1.2
                x0, x1 = (tip, tip + width) if left else (tip - width, tip)
                pic.rect(x0, y, x1, y + 1, white)
            x0, x1 = (back, tail) if left else (tail, back)
            pic.rect(x0, 25, x1, 39, white)
        return draw

    icon("IconCollector", collector)
    icon("IconDoorsClosed", doors_closed)
    icon("IconDoorsOpen", doors_open)
    icon("IconControl", wheel)
    icon("IconBlinkerLeft", arrow(True))
    icon("IconBlinkerRight", arrow(False))


def write_shared_assets():
    """The textures and materials every map uses; each map script writes them the same way."""
    make_ground_textures()
    make_ui_textures()
    make_indicator_icons()
    make_tree_textures()
    write_pause_map_blip()
    for rel, mat in MATERIALS.items():
        write_json(rel, mat)


# ------------------------------------------------------------------ track

def segment_object(name, pts, root="Track"):
    return {
        "name": name,
        "components": [
            {"component": "WaypointContainer", "waypoints": [f"{root}/{name}/{i}" for i in range(len(pts))]},
            {"component": "TrackRails", "railMaterial": "materials/Rail.json",
             "sleeperMaterial": "materials/Sleeper.json", "ballastMaterial": "materials/Ballast.json"},
        ],
        "children": [obj(str(i), position=(x, 0.0, z), components=[{"component": "Waypoint"}])
                     for i, (x, z) in enumerate(pts)],
    }


def track_objects(segments, root="Track"):
    return {"name": root, "children": [segment_object(n, p, root) for n, p in segments.items()]}


def road_object(name, pts, root="Roads", width=6.0):
    """A road segment: the same waypoint chain as a track, drawn as asphalt."""
    return {
        "name": name,
        "components": [
            {"component": "WaypointContainer", "waypoints": [f"{root}/{name}/{i}" for i in range(len(pts))]},
            {"component": "RoadSurface", "width": width, "material": "materials/Road.json",
             "baseMaterial": "materials/RoadBase.json"},
        ],
        "children": [obj(str(i), position=(x, 0.0, z), components=[{"component": "Waypoint"}])
                     for i, (x, z) in enumerate(pts)],
    }


def road_objects(roads, root="Roads"):
    return {"name": root, "children": [road_object(n, p, root) for n, p in roads.items()]}


TROLLEY_WIRE_HEIGHT = 5.25  # the raised poles of a trolleybus reach this high
TROLLEY_WIRE_GAP = 0.6      # between the two wires, one per pole


def trolley_wires(roads, left_side=(), name="TrolleyWires"):
    """The two-wire line over the roads: a pair of wires 0.6 m apart above each road
    segment (TramWires through TramOpora span poles, like the tram's line), the poles
    on the right of the direction of travel (on the left for segments listed in
    `left_side`)."""
    return poles_and_wires(roads, left_side=left_side, name=name, wires=2, wire_gap=TROLLEY_WIRE_GAP,
                           height=TROLLEY_WIRE_HEIGHT, reach=4.6, trolley=True)


def zone(name, pts, back):
    """A trigger box over the track `back` points before the segment's end."""
    i = max(0, len(pts) - 1 - back)
    x, z = pts[i]
    return name, (x, 2.0, z), (0.0, heading(pts, i), 0.0)


def converging_switch(segment, pts, next_segment, root="Track", back=4):
    """At the end of `segment`: hands the vehicle `next_segment` as its continuation."""
    name, pos, rot = zone(f"Join_{segment}", pts, back)
    return obj(name, position=pos, rotation=rot, layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
        {"component": "Strelka", "type": "Сходная", "shodnaya": {"route": f"{root}/{next_segment}"}},
    ])


def switch_marker():
    """An arrow pointing right beside the track; mirrored along its x it points left."""
    return obj("Marker", position=(3.2, 1.5, 0), children=[
        obj("Post", position=(0, -0.75, 0), components=[
            mesh_renderer({"cylinder": {"radius": 0.05, "height": 1.5, "segments": 8}}, "materials/WirePole.json")]),
        obj("Shaft", position=(0.15, 0.35, 0), components=[
            mesh_renderer({"box": [0.7, 0.16, 0.05]}, "materials/SwitchMarker.json", shadows=False)]),
        obj("Head", position=(0.55, 0.35, 0), rotation=(0, 0, 45), components=[
            mesh_renderer({"box": [0.3, 0.3, 0.05]}, "materials/SwitchMarker.json", shadows=False)]),
    ])


def diverging_switch(name, pts, left, right, to_left, to_right, root="Track", parent="Switches", back=4):
    """Near the end of a segment (`pts`): listed routes choose the branch; a vehicle
    without a listed route follows its blinkers."""
    zname, pos, rot = zone(name, pts, back)
    return obj(zname, position=pos, rotation=rot, layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
        {"component": "Strelka", "type": "Разводная",
         "razvodnaya": {"left": f"{root}/{left}", "right": f"{root}/{right}", "toLeft": list(to_left),
                        "toRight": list(to_right), "marker": f"{parent}/{zname}/Marker"}},
    ], children=[switch_marker()])


WIRE_SAG_LIMIT = 0.25  # largest sideways gap between a straight span of wire and the track


def pole_stations(pts, spacing=POLE_SPACING, sag=WIRE_SAG_LIMIT):
    """Distances along a chain for its poles: both ends, and in between as far apart as
    `spacing` allows while the straight wire between two poles stays within `sag`
    metres of the track (so curves get their poles closer together)."""
    total = length_of(pts)
    dense = [point_at(pts, min(total, k * 0.5))[0] for k in range(int(total / 0.5) + 2)]

    def deviation(a, b):
        (ax, az), (bx, bz) = point_at(pts, a)[0], point_at(pts, b)[0]
        dx, dz = bx - ax, bz - az
        span = math.hypot(dx, dz) or 1.0
        worst = 0.0
        for k in range(int(a / 0.5), min(len(dense), int(b / 0.5) + 1)):
            px, pz = dense[k]
            worst = max(worst, abs((px - ax) * dz - (pz - az) * dx) / span)
        return worst

    stations = [0.0]
    while total - stations[-1] > 1e-6:
        a = stations[-1]
        b = min(total, a + spacing)
        while b - a > 2.0 and deviation(a, b) > sag:
            b -= 1.0
        stations.append(b)
    return stations


def poles_and_wires(segments, no_poles=(), left_side=(), name="Wires", wires=1, wire_gap=0.6, height=WIRE_HEIGHT,
                    reach=3.4, trolley=False):
    """The overhead line: poles beside the track with arms over it, and a row of wire
    (TramWires) per segment through the poles' attachment points (TramOpora). Poles
    stand on the right of the direction of travel unless the segment is listed in
    `left_side` (or `no_poles`, segments beside a neighbouring track, whose poles then
    stand on the far side from it), `reach` metres from the centre line. A pole stands at
    both ends of every segment, and segments that meet share the pole there, so the
    wire runs on without a break. `wires` per pole: 1 for a tram's contact wire, 2 for
    a trolleybus pair `wire_gap` metres apart (wire 0 on the left of travel) at
    `height`; `trolley` gives the poles a trolleybus line's span and cross hanger."""
    mast_height = height + (1.4 if trolley else 1.2)
    pole_mesh = {"cylinder": {"radius": 0.13 if trolley else 0.12, "height": mast_height, "segments": 10}}
    offsets = [0.0] if wires == 1 else [(j - (wires - 1) / 2.0) * wire_gap for j in range(wires)]
    poles, rows = [], []
    by_point = {}  # rounded attachment point -> pole path

    def pole_at(x, z, yaw, side):
        key = (round(x, 1), round(z, 1))
        if key in by_point:
            return by_point[key]
        n = len(poles)
        path = f"{name}/Poles/Pole{n}"
        rx, rz = math.cos(math.radians(yaw)) * side, -math.sin(math.radians(yaw)) * side
        px, pz = x + rx * reach, z + rz * reach
        # The pole's own axes: the centre line is `reach` along its -X, and its +X is the
        # right of travel for a pole on the right (the left for one on the left).
        points = [obj(f"Point{j}", position=(-reach + side * o, height, 0)) for j, o in enumerate(offsets)]
        if trolley:
            parts = [
                obj("Span", position=(-(reach + 0.4) / 2, height + 0.55, 0), components=[
                    mesh_renderer({"box": [reach + 0.6, 0.08, 0.08]}, "materials/WirePole.json")]),
                obj("Hangers", position=(-reach, height + 0.28, 0), components=[
                    mesh_renderer({"box": [wire_gap + 0.15, 0.04, 0.04]}, "materials/WirePole.json", shadows=False)]),
            ]
        else:
            parts = [
                obj("Arm", position=(-(reach + 0.4) / 2, height + 0.5, 0), components=[
                    mesh_renderer({"box": [reach + 0.5, 0.08, 0.08]}, "materials/WirePole.json")]),
                obj("Hanger", position=(-reach, height + 0.25, 0), components=[
                    mesh_renderer({"box": [0.03, 0.5, 0.03]}, "materials/WirePole.json", shadows=False)]),
            ]
        poles.append(obj(f"Pole{n}", position=(px, 0, pz), rotation=(0, yaw if side > 0 else yaw + 180.0, 0),
                         components=[{"component": "TramOpora",
                                      "points": [f"{path}/Point{j}" for j in range(len(offsets))]}],
                         children=[obj("Mast", position=(0, mast_height / 2, 0), components=[
                             mesh_renderer(pole_mesh, "materials/WirePole.json")])] + parts + points))
        by_point[key] = path
        return path

    for seg, pts in segments.items():
        side = -1.0 if seg in left_side or seg in no_poles else 1.0
        row = []
        for s in pole_stations(pts):
            (x, z), yaw = point_at(pts, s)
            row.append(pole_at(x, z, yaw, side))
        rows.append(obj(f"Row_{seg}", components=[{
            "component": "TramWires", "stolbi": row, "wireMat": "materials/Wire.json",
            "lineWidth": 0.022 if trolley else 0.025, "minPixelWidth": 1.5}]))
    return obj(name, children=[obj("Poles", children=poles)] + rows)


def near_any(point, chains, clearance):
    x, z = point
    for pts in chains:
        for (px, pz) in pts[::2]:
            if (px - x) ** 2 + (pz - z) ** 2 < clearance ** 2:
                return True
    return False


VEGETATION_GROUPS = 5


def forest(chains, count, x_range, z_range, seed=5, clearance=9.0, winter=False, avoid=()):
    """Trees scattered over an area, none within `clearance` metres of a track or road
    point, dealt in turn into the vegetation groups (so each level of the vegetation
    setting adds trees everywhere), each group turned and sized at random when the map
    opens; none inside the rectangles (x0, z0, x1, z1) of `avoid` (built-up blocks).
    Returns the "Trees" object (with the TreeManager) and the "GameManager" that
    shows the groups the setting asks for. Same meshes draw together."""
    rnd = random.Random(seed)
    crown = {"sphere": {"radius": 2.4, "segments": 10, "rings": 6}}
    trunk = {"cylinder": {"radius": 0.22, "height": 3.0, "segments": 6}}
    crown_material = "materials/TreeWinter.json" if winter else "materials/Tree.json"
    groups = [[] for _ in range(VEGETATION_GROUPS)]
    placed = 0
    while placed < count:
        x, z = rnd.uniform(*x_range), rnd.uniform(*z_range)
        if near_any((x, z), chains, clearance) or any(a[0] <= x <= a[2] and a[1] <= z <= a[3] for a in avoid):
            continue
        groups[placed % VEGETATION_GROUPS].append(obj(f"Tree{placed}", position=(x, 0, z), children=[
            obj("Trunk", position=(0, 1.5, 0), components=[mesh_renderer(trunk, "materials/Trunk.json")]),
            obj("Crown", position=(0, 4.6, 0), components=[mesh_renderer(crown, crown_material), {"component": "Tree"}])]))
        placed += 1
    trees = obj("Trees", components=[{
        "component": "TreeManager", "winter": "textures/TreeWinter.png", "winter_ng": "textures/TreeWinterNY.png",
        "mapProperties": "MapProperties"}], children=[
        obj(f"Group{i}", components=[{"component": "RandomizeTrees", "minScale": 0.8, "maxScale": 1.35,
                                      "randomizeOnAwake": True}], children=g)
        for i, g in enumerate(groups)])
    manager = obj("GameManager", components=[{
        "component": "GameManager", "vegetation": [f"Trees/Group{i}" for i in range(VEGETATION_GROUPS)]}])
    return [trees, manager]


def make_tree_textures():
    """Crown pictures: summer leaves, and for winter maps snow on the branches, with
    coloured lights for the New Year."""
    leaves = value_noise(21, 16)
    fine = value_noise(22, 64)

    def summer(x, y):
        n = leaves(x / 8.0, y / 8.0) * 0.6 + fine(x / 2.0, y / 2.0) * 0.4
        return (clamp8(36 + 50 * n), clamp8(84 + 70 * n), clamp8(30 + 34 * n), 255)

    def snow(x, y):
        n = leaves(x / 8.0, y / 8.0) * 0.5 + fine(x / 2.0, y / 2.0) * 0.5
        if n < 0.34:  # dark needles showing through
            return (clamp8(40 + 40 * n), clamp8(64 + 50 * n), clamp8(52 + 40 * n), 255)
        v = 200 + 55 * n
        return (clamp8(v), clamp8(v + 4), clamp8(v + 12), 255)

    lights = random.Random(23)
    bulbs = [(lights.uniform(0, 128), lights.uniform(0, 128), lights.choice(
        [(250, 60, 50), (255, 210, 60), (70, 150, 255), (90, 230, 120)])) for _ in range(60)]

    def new_year(x, y):
        for bx, by, c in bulbs:
            d = math.hypot(x - bx, y - by)
            if d < 2.6:
                glow = 1.0 - d / 2.6
                base = snow(x, y)
                return tuple(clamp8(base[k] * (1 - glow) + c[k] * glow) for k in range(3)) + (255,)
        return snow(x, y)

    write_png(os.path.join(ASSETS, "textures", "TreeLeaves.png"), 128, 128, summer)
    write_png(os.path.join(ASSETS, "textures", "TreeWinter.png"), 128, 128, snow)
    write_png(os.path.join(ASSETS, "textures", "TreeWinterNY.png"), 128, 128, new_year)


def buildings(chains, blocks, seed=9, clearance=16.0, name="Buildings"):
    """Houses on a grid within each block (x0, z0, x1, z1, storeys min, storeys max),
    none within `clearance` metres of a track or road point. A unit box scaled to each
    house, so all houses of one facade draw together. Returns the object and the
    houses' ground rectangles (x0, z0, x1, z1), for the map's picture."""
    rnd = random.Random(seed)
    out, rects = [], []
    for bx0, bz0, bx1, bz1, lo, hi in blocks:
        z = bz0
        while z < bz1:
            depth = rnd.uniform(14, 22)
            x = bx0
            while x < bx1:
                width = rnd.uniform(18, 34)
                cx, cz = x + width / 2, z + depth / 2
                if cx + width / 2 <= bx1 and cz + depth / 2 <= bz1 and not any(
                        near_any(p, chains, clearance) for p in
                        ((cx, cz), (x, z), (x + width, z), (x, z + depth), (x + width, z + depth))):
                    h = 3.2 * rnd.randint(lo, hi)
                    rects.append((x, z, x + width, z + depth))
                    out.append(obj(f"House{len(out)}", position=(cx, h / 2 - 0.45, cz), scale=vec(width, h, depth),
                                   components=[mesh_renderer({"box": [1, 1, 1]},
                                                             f"materials/Facade{rnd.randint(0, 2)}.json")]))
                x += width + rnd.uniform(4, 10)
            z += depth + rnd.uniform(6, 12)
    return obj(name, children=out), rects


def depot_hall(center, length, width=16.0, height=8.0, yaw=0.0, name="Depot"):
    """A shed over a depot track: two long walls and a roof, open at both ends."""
    cx, cz = center
    return obj(name, position=(cx, -0.45, cz), rotation=(0, yaw, 0), children=[
        obj("WallL", position=(-width / 2, height / 2, 0), scale=vec(0.4, height, length), components=[
            mesh_renderer({"box": [1, 1, 1]}, "materials/DepotWall.json")]),
        obj("WallR", position=(width / 2, height / 2, 0), scale=vec(0.4, height, length), components=[
            mesh_renderer({"box": [1, 1, 1]}, "materials/DepotWall.json")]),
        obj("Roof", position=(0, height + 0.2, 0), scale=vec(width + 1.2, 0.4, length + 1.0), components=[
            mesh_renderer({"box": [1, 1, 1]}, "materials/DepotRoof.json")]),
    ])


# ------------------------------------------------------------------ traffic control and route aids

TRAFFIC_MATERIALS = {
    "materials/LampRed.json": {"shader": "Unlit/Color", "name": "Lamp red", "color": [1.0, 0.1, 0.06, 1]},
    "materials/LampAmber.json": {"shader": "Unlit/Color", "name": "Lamp amber", "color": [1.0, 0.68, 0.05, 1]},
    "materials/LampGreen.json": {"shader": "Unlit/Color", "name": "Lamp green", "color": [0.15, 1.0, 0.4, 1]},
    "materials/LampWhite.json": {"shader": "Unlit/Color", "name": "Lamp white", "color": [0.95, 0.95, 1.0, 1]},
    "materials/LampOff.json": {"shader": "Standard", "name": "Lamp off", "color": [0.06, 0.06, 0.07, 1],
                               "floats": {"_Glossiness": 0.7}},
    "materials/SignalHead.json": {"shader": "Standard", "name": "Signal head", "color": [0.12, 0.12, 0.13, 1],
                                  "floats": {"_Glossiness": 0.3}},
    "materials/RouteLine.json": {"shader": "Unlit/Color", "name": "Route line", "color": [0.1, 0.8, 1.0, 1]},
}
LAMP_MATERIALS = {"Red": "materials/LampRed.json", "Amber": "materials/LampAmber.json",
                  "Green": "materials/LampGreen.json", "White": "materials/LampWhite.json"}


def write_traffic_assets():
    for rel, mat in TRAFFIC_MATERIALS.items():
        write_json(rel, mat)


def signal_post(name, position, yaw, lamps, height=3.0):
    """A post with a head of lamps (top to bottom) facing `yaw`. Each lamp has a dark lens
    that always shows and a lit lens, the object a traffic light or a block signal
    switches: "<name>/Head/<Lamp>"."""
    lenses = []
    for i, lamp in enumerate(lamps):
        y = 0.33 * (len(lamps) - 1) / 2 - 0.33 * i
        lenses.append(obj(f"{lamp}Lens", position=(0, y, 0.13), rotation=(90, 0, 0), components=[
            mesh_renderer({"cylinder": {"radius": 0.12, "height": 0.04, "segments": 12}}, "materials/LampOff.json",
                          shadows=False)]))
        lenses.append(obj(lamp, position=(0, y, 0.16), rotation=(90, 0, 0), components=[
            mesh_renderer({"cylinder": {"radius": 0.12, "height": 0.03, "segments": 12}}, LAMP_MATERIALS[lamp],
                          shadows=False)]))
    head_h = 0.33 * len(lamps) + 0.1
    return obj(name, position=position, rotation=(0, yaw, 0), children=[
        obj("Mast", position=(0, height / 2, 0), components=[
            mesh_renderer({"cylinder": {"radius": 0.07, "height": height, "segments": 8}}, "materials/WirePole.json")]),
        obj("Head", position=(0, height, 0), children=[
            obj("Box", components=[mesh_renderer({"box": [0.36, head_h, 0.24]}, "materials/SignalHead.json")]),
        ] + lenses),
    ])


def blocker(name, position, size):
    """An invisible box tagged "Tram" across a track: the bots brake for it while it is
    active. Traffic lights and block signals show it with their red lights."""
    return obj(name, position=position, tag="Tram", components=[{"component": "BoxCollider", "size": vec(*size)}])


def traffic_light(name, parent, posts_x, posts_z, blockers_x=(), blockers_z=(), x_time=10, z_time=10,
                  buffer_time=5, not_working=False):
    """A TrafficLight for a crossing of two directions, placed at the origin so that its
    children stand where they are given. `posts_x`, `posts_z`: the signal_post()s of each
    direction (lamps Red, Amber, Green); `blockers_x`, `blockers_z`: blocker()s at the
    stop lines of each direction, shown with its red. The cycle begins with green for X."""
    base = f"{parent}/{name}"

    def lamps(posts, lamp):
        return [f"{base}/{p['name']}/Head/{lamp}" for p in posts]

    def paths(objs):
        return [f"{base}/{b['name']}" for b in objs]
    return obj(name, components=[{
        "component": "TrafficLight",
        "redLightX": lamps(posts_x, "Red") + paths(blockers_x), "greenLightX": lamps(posts_x, "Green"),
        "redLightZ": lamps(posts_z, "Red") + paths(blockers_z), "greenLightZ": lamps(posts_z, "Green"),
        "yellowLight": lamps(list(posts_x) + list(posts_z), "Amber"),
        "XTime": x_time, "ZTime": z_time, "bufferTime": buffer_time, "notWorking": not_working,
    }], children=list(posts_x) + list(posts_z) + list(blockers_x) + list(blockers_z))


def road_crossing_light(x, zb, x_time, z_time, buffer_time=4):
    """The light "Traffic/Crossing" where a road (X, running north-south at `x`) crosses an
    eastbound track (Z, at `zb`): a post for each way of the road, one on the right of the
    track before its stop line, and the stop line's blocker shown with the track's red."""
    return traffic_light("Crossing", "Traffic", x_time=x_time, z_time=z_time, buffer_time=buffer_time, posts_x=[
        signal_post("RoadNorthbound", (x + 4.5, 0, zb - 7.0), 180, ["Red", "Amber", "Green"]),
        signal_post("RoadSouthbound", (x - 4.5, 0, zb + 7.0), 0, ["Red", "Amber", "Green"]),
    ], posts_z=[
        signal_post("TrackPost", (x - 11.0, 0, zb - 3.0), 270, ["Red", "Amber", "Green"]),
    ], blockers_z=[blocker("StopLine", (x - 9.5, 1.5, zb), (0.4, 3.0, 3.0))])


def block_signal(name, parent, zone_center, zone_size, posts, blockers=()):
    """A SignalSystem at the origin: red on its posts (signal_post()s with lamps Red and
    Green) and its blockers at the block's entry while a vehicle is inside the block, an
    axis-aligned box around `zone_center`."""
    base = f"{parent}/{name}"
    return obj(name, layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "center": vec(*zone_center), "size": vec(*zone_size)},
        {"component": "SignalSystem",
         "redLights": [f"{base}/{p['name']}/Head/Red" for p in posts] + [f"{base}/{b['name']}" for b in blockers],
         "greenLights": [f"{base}/{p['name']}/Head/Green" for p in posts]},
    ], children=list(posts) + list(blockers))


def blinker_zone(name, position, yaw, to_left=(), to_right=(), to_disable=False):
    """A BlinkerActivator: a bot whose route is listed shows the blinker of its branch;
    with `to_disable`, the zone after the switch puts the blinkers out."""
    return obj(name, position=position, rotation=(0, yaw, 0), layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
        {"component": "BlinkerActivator", "routesToLeft": list(to_left), "routesToRight": list(to_right),
         "toDisable": to_disable},
    ])


def route_line_object(name, chains, parent, height=0.12, width=0.35, spacing=6.0):
    """A RouteLine named after its route, through points `height` over the track of the
    chains (joined end to start), about `spacing` metres apart."""
    pts = []
    for c in chains:
        for p in c:
            if not pts or math.hypot(p[0] - pts[-1][0], p[1] - pts[-1][1]) > 1e-6:
                pts.append(p)
    thin = [pts[0]]
    for p in pts[1:-1]:
        if math.hypot(p[0] - thin[-1][0], p[1] - thin[-1][1]) >= spacing:
            thin.append(p)
    thin.append(pts[-1])
    base = f"{parent}/{name}"
    return obj(name, components=[
        {"component": "LineRenderer", "positions": [vec(x, height, z) for x, z in thin], "startWidth": width,
         "endWidth": width, "material": "materials/RouteLine.json", "useWorldSpace": True},
        {"component": "RouteLine", "route": [f"{base}/{i}" for i in range(len(thin))], "lineWidth": width,
         "routeColor": [0.1, 0.8, 1.0, 1]},
    ], children=[obj(str(i), position=(x, height, z), components=[{"component": "Waypoint"}])
                 for i, (x, z) in enumerate(thin)])


def route_display(routes):
    """The route lines of a map (`routes`: route name -> chains of its track), shown one at a
    time after the player's route, all of them after the "Markers" setting."""
    lines = [route_line_object(name, chains, "RouteLines") for name, chains in routes.items()]
    return [
        obj("RouteLines", children=lines),
        obj("RouteDisplay", components=[
            {"component": "NavigationLines", "line": [f"RouteLines/{n}:RouteLine" for n in routes]},
            {"component": "Markers", "markers": ["RouteLines"]},
        ]),
    ]


# ------------------------------------------------------------------ fleet

def car(template, name, segment, pts, rear_s, front_offset, tram_fields, extra_bogies=(), root="Track"):
    """A car whose rear bogie stands `rear_s` metres along `segment` (its points `pts`),
    facing the direction of travel; each bogie heads for the first point ahead of it.
    `extra_bogies`: (bogie object name, offset from the rear bogie along the track)."""
    (x, z), yaw = point_at(pts, rear_s)
    sets = {
        f"{template}:Tram": dict({"currentRoute": f"{root}/{segment}"}, **tram_fields),
        "FrontBogie:Bogie": {"currentWaypointIndex": index_ahead(pts, rear_s + front_offset)},
        "RearBogie:Bogie": {"currentWaypointIndex": index_ahead(pts, rear_s)},
    }
    for bogie_name, offset in extra_bogies:
        sets[f"{bogie_name}:Bogie"] = {"currentWaypointIndex": index_ahead(pts, rear_s + offset)}
    return {"template": f"templates/{template}.json", "name": name, "position": vec(x, 0, z),
            "rotation": [0, round(yaw, 4) if abs(yaw - round(yaw)) > 1e-6 else int(round(yaw)), 0], "set": sets}


def fleet(cars, player=0):
    """The Switcher and its cars (entries of car()); `player` is the index the player starts in."""
    paths = [f"Switcher/{c['name']}/{c['template'].split('/')[-1][:-len('.json')]}" for c in cars]
    return obj("Switcher", components=[{"component": "Switcher", "currentTram": player, "trams": paths}],
               children=cars)


# ------------------------------------------------------------------ interface

def rt(anchor_min, anchor_max, pivot, pos, size):
    return {"component": "RectTransform", "anchorMin": vec(*anchor_min), "anchorMax": vec(*anchor_max),
            "pivot": vec(*pivot), "anchoredPosition": vec(*pos), "sizeDelta": vec(*size)}


def ui(name, transform, components=None, children=None, **extra):
    o = {"name": name, "transform": transform}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


PANEL = {"texture": "textures/UiPanel.png", "border": [10, 10, 10, 10]}


def image(color, sprite=PANEL, raycast=True):
    c = {"component": "Image", "color": list(color)}
    if sprite:
        c["sprite"] = sprite
        c["type"] = "Sliced"
    if not raycast:
        c["raycastTarget"] = False
    return c


def label(text, size, color=(1, 1, 1, 1), align="MiddleCenter", style="Bold", key=None):
    comps = [{"component": "Text", "text": text, "font": "DejaVu Sans", "fontSize": size, "fontStyle": style,
              "alignment": align, "color": list(color), "raycastTarget": False}]
    if key:
        comps.append({"component": "LocalizedText", "entry": key})
    return comps


def stretch():
    return rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def canvas(name, sorting_order, children, components=(), smallest_font=0, smallest_target=0):
    """A screen-space canvas scaled from the 1280 x 720 reference layout; with
    `smallest_font` and `smallest_target` (the layout's smallest text and control) it is
    never scaled so small that text falls under 12 px or a control under 9 mm."""
    scaler = {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
              "matchWidthOrHeight": 0.5}
    if smallest_font:
        scaler["smallestFontSize"] = smallest_font
    if smallest_target:
        scaler["smallestTarget"] = smallest_target
    return ui(name, {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": sorting_order}, scaler,
    ] + list(components), children=children)


# The driving screen keeps every control at least this big (reference units) and every
# text at least DRIVING_FONT, so that its canvas's floors hold: text never below 12
# screen pixels, a control never below 9 mm where the screen reports its density.
DRIVING_TARGET = 64
DRIVING_FONT = 16
CONTROL_ROW = 64


def driving_canvas(name, sorting_order, children, components=()):
    """A canvas of the driving screen: scaled from the 1280 x 720 reference, but never so
    small that its text falls under 12 px or its controls under 9 mm."""
    return ui(name, {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": sorting_order},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5, "smallestFontSize": DRIVING_FONT, "smallestTarget": DRIVING_TARGET},
    ] + list(components), children=children)


def control_button(name, button, caption, key, x, width=120, y=0, base="DrivingInterface/MobileControls/Buttons",
                   size=18, style="Bold"):
    """An on-screen button that holds a virtual button of the input layer (like its key)."""
    return ui(name, rt((0, 0), (0, 0), (0, 0), (x, y), (width, CONTROL_ROW)), components=[
        image((0.16, 0.18, 0.22, 0.86)),
        {"component": "VirtualButton", "buttonName": button, "targetGraphic": f"{base}/{name}:Image"},
        {"component": "WindowButtonsSound"},
    ], children=[ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-6, 0)), components=label(caption, size, key=key,
                                                                                           style=style))])


def click_button(path, name, transform, caption, key, calls, color=(0.16, 0.18, 0.22, 0.86), size=18, **extra):
    """An on-screen button that calls `calls` when clicked."""
    return ui(name, transform, components=[
        image(color), {"component": "Button", "targetGraphic": f"{path}/{name}:Image", "onClick": calls},
        {"component": "WindowButtonsSound"},
    ], children=[ui("Text", stretch(), components=label(caption, size, key=key))], **extra)


def status_bar(window_lists=("DrivingInterface/WindowsList",)):
    """Top left, always on screen (also with the controls hidden): which car the player is
    in, with the buttons to the previous and next car, the route; the state icons (who
    drives, the collector, the doors, the blinkers); the buttons that bring the on-screen
    controls back, show the key help and open the repaint window."""
    base = "DrivingInterface/Status"
    cars = f"{base}/Cars"
    icon_size = 44
    windows_caption = label("Окна ▾", 18, key="окна")
    windows_caption[1]["after"] = " ▾"

    def icon(name, picture, x, active=True):
        return ui(name, rt((0, 0.5), (0, 0.5), (0, 0.5), (x, 0), (icon_size, icon_size)), components=[
            {"component": "Image", "sprite": f"textures/ui/{picture}.png", "color": [1, 1, 1, 1],
             "raycastTarget": False, "enabled": active}])

    def switch(name, caption, method, x):
        return click_button(cars, name, rt((0, 0.5), (0, 0.5), (0, 0.5), (x, 0), (DRIVING_TARGET, DRIVING_TARGET)),
                            caption, None, [{"target": "Switcher", "component": "Switcher", "method": method}], size=24)

    car_row = ui("Cars", rt((0, 1), (0, 1), (0, 1), (16, -16), (440, DRIVING_TARGET)), components=[
        image((0.1, 0.11, 0.14, 0.72), raycast=False)], children=[
        switch("Previous", "«", "SwitchBack", 0),
        ui("Car", rt((0, 0.5), (0, 0.5), (0, 0.5), (68, 0), (156, 48)),
           components=label("", 18, align="MiddleCenter")),
        switch("Next", "»", "Switch", 228),
        ui("RouteCaption", rt((0, 0.5), (0, 0.5), (0, 0.5), (296, 0), (90, 48)),
           components=label("Маршрут", 16, align="MiddleRight", style="Normal", key="маршрут")),
        ui("Route", rt((0, 0.5), (0, 0.5), (0, 0.5), (390, 0), (48, 48)),
           components=label("-", 22, align="MiddleCenter", color=(1, 0.9, 0.55, 1))),
    ])
    # A mid grey behind the icons: green, red, white and black (a blinker off) all read on it.
    icons = ui("Icons", rt((0, 1), (0, 1), (0, 1), (16, -80), (5 * (icon_size + 6) + 10, 52)), components=[
        image((0.5, 0.53, 0.58, 0.85), raycast=False)], children=[
        icon("Control", "IconControl", 6),
        icon("Collector", "IconCollector", 6 + (icon_size + 6)),
        icon("DoorsClosed", "IconDoorsClosed", 6 + 2 * (icon_size + 6)),
        icon("DoorsOpen", "IconDoorsOpen", 6 + 2 * (icon_size + 6), active=False),
        icon("LeftBlinker", "IconBlinkerLeft", 6 + 3 * (icon_size + 6)),
        icon("RightBlinker", "IconBlinkerRight", 6 + 4 * (icon_size + 6)),
    ])
    tools = f"{base}/Tools"
    # Top right: the way back after the controls were hidden (key O) stays on screen.
    tool_row = ui("Tools", rt((1, 1), (1, 1), (1, 1), (-16, -16), (2 * DRIVING_TARGET + 16 + 180, DRIVING_TARGET)), children=[
        ui("ShowControls", rt((0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (DRIVING_TARGET, DRIVING_TARGET)), components=[
            image((0.16, 0.18, 0.22, 0.86)),
            {"component": "VirtualButton", "buttonName": "MobileControls", "targetGraphic": f"{tools}/ShowControls:Image"},
            {"component": "WindowButtonsSound"}], children=[ui("Text", stretch(), components=label("☰", 26))]),
        ui("Help", rt((0, 0.5), (0, 0.5), (0, 0.5), (DRIVING_TARGET + 8, 0), (DRIVING_TARGET, DRIVING_TARGET)),
           components=[
            image((0.16, 0.18, 0.22, 0.86)),
            {"component": "Toggle", "targetGraphic": f"{tools}/Help:Image", "isOn": False,
             "onValueChanged": [{"target": "DrivingInterface/KeysHint", "component": "GameObject",
                                 "method": "SetActive"}]},
            {"component": "WindowButtonsSound"}], children=[ui("Text", stretch(), components=label("?", 26))]),
        # The list of windows (the repaint window, and the fleet's when the map has them).
        ui("Windows", rt((0, 0.5), (0, 0.5), (0, 0.5), (2 * DRIVING_TARGET + 16, 0), (180, DRIVING_TARGET)), components=[
            image((0.16, 0.18, 0.22, 0.86)),
            {"component": "Toggle", "targetGraphic": f"{tools}/Windows:Image", "isOn": False, "onValueChanged": [
                {"target": t, "component": "GameObject", "method": "SetActive"} for t in window_lists]},
            {"component": "WindowButtonsSound"}], children=[ui("Text", stretch(), components=windows_caption)]),
    ])
    notice = ui("Notice", rt((0, 1), (0, 1), (0, 1), (16, -148), (520, 52)), active=False, components=[
        image((0.35, 0.2, 0.06, 0.9), raycast=False)], children=[
        ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-20, 0)),
           components=label("", 17, align="MiddleLeft", color=(1, 0.93, 0.75, 1)))])
    return ui("Status", stretch(), components=[
        {"component": "DrivingNotice", "panel": f"{base}/Notice", "label": f"{base}/Notice/Text:Text",
         "switcher": "Switcher"}], children=[car_row, icons, tool_row, notice])


def control_panel():
    """Bottom right: the helpers the "SteerType" setting chooses (power and brake arrows,
    a wheel that turns the handle, or a brake button, each with the return-to-zero button),
    the reversor (off and forward) and the controller handle."""
    base = "DrivingInterface/MobileControls/ControlPanel"
    helpers = f"{base}/Helpers"
    h = 232

    def axis_button(group, name, caption, value, y, height=64):
        return ui(name, rt((0.5, 1), (0.5, 1), (0.5, 1), (0, y), (64, height)), components=[
            image((0.16, 0.18, 0.22, 0.95)),
            {"component": "VirtualAxisButton", "axisName": "Vertical", "value": value,
             "targetGraphic": f"{helpers}/{group}/{name}:Image"},
            {"component": "WindowButtonsSound"}],
            children=[ui("Text", stretch(), components=label(caption, 20, key=None if caption[0] in "▲▼" else "тормоз"))])

    def zero(group, y):
        return ui("Zero", rt((0.5, 1), (0.5, 1), (0.5, 1), (0, y), (64, 64)), components=[
            image((0.16, 0.18, 0.22, 0.95)),
            {"component": "VirtualButton", "buttonName": "HandleZero", "targetGraphic": f"{helpers}/{group}/Zero:Image"},
            {"component": "WindowButtonsSound"}], children=[ui("Text", stretch(), components=label("0", 22))])

    helper_column = ui("Helpers", rt((0, 0), (0, 1), (0, 0.5), (8, 0), (64, -4)), children=[
        ui("Arrows", stretch(), children=[axis_button("Arrows", "Power", "▲", 1, 0),
                                          axis_button("Arrows", "Brake", "▼", -1, -(h - 4 - 64))]),
        ui("Wheel", rt((0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (64, 64)), components=[
            {"component": "Image", "sprite": "textures/ui/IconControl.png", "color": [0.85, 0.88, 0.95, 1]},
            {"component": "SteeringWheel", "axisName": "Vertical", "maxAngle": 135, "returnSpeed": 270}]),
        ui("Brake1", stretch(), children=[zero("Brake1", -(h - 4 - 64) / 2)]),
        ui("Brake2", stretch(), children=[axis_button("Brake2", "Brake", "Тормоз", -1, 0, height=h - 4 - 64 - 10),
                                          zero("Brake2", -(h - 4 - 64))]),
    ])
    reversor = ui("Reversor", rt((0, 0.5), (0, 0.5), (0, 0.5), (102, 0), (64, h - 12)), components=[
        # Forward to begin with, so the handle alone starts a first drive. Two positions:
        # off, and forward; the car has no reverse.
        {"component": "Slider", "direction": "BottomToTop", "minValue": 0, "maxValue": 1, "wholeNumbers": True,
         "value": 1, "handleRect": f"{base}/Reversor/Handle Area/Handle",
         "targetGraphic": f"{base}/Reversor/Handle Area/Handle:Image"},
        {"component": "Image", "color": [0, 0, 0, 0]},
        {"component": "WindowButtonsSound"},
    ], children=[
        ui("Background", rt((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (12, -24)),
           components=[image((0.08, 0.09, 0.11, 1), raycast=False)]),
        ui("Handle Area", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, -48)), children=[
            ui("Handle", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 48)),
               components=[image((0.95, 0.78, 0.2, 1))]),
        ]),
    ])
    marks = ui("Marks", rt((0, 0.5), (0, 0.5), (0, 0.5), (78, 0), (24, h - 12)), children=[
        ui("Forward", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 48)), components=label("▲", 20)),
        ui("Off", rt((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 48)), components=label("0", 20)),
    ])
    controller = ui("Controller", rt((1, 0.5), (1, 0.5), (1, 0.5), (-8, 0), (206, 206)), components=[
        image((1, 1, 1, 1), sprite="textures/ui/ControllerPlate.png"),
        {"component": "Controller", "handle": f"{base}/Controller/Handle", "minAngle": -90, "maxAngle": 90,
         "reversor": f"{base}/Reversor"},
    ], children=[
        ui("Handle", rt((0.5, 0.5), (0.5, 0.5), (0, 0.5), (0, 0), (96, 30)), components=[
            image((1, 1, 1, 1), sprite="textures/ui/ControllerHandle.png", raycast=False)]),
        ui("Hub", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (34, 34)), components=[
            image((1, 1, 1, 1), sprite="textures/ui/ControllerHub.png", raycast=False)]),
    ])
    return ui("ControlPanel", rt((1, 0), (1, 0), (1, 0), (-16, 16), (CONTROL_PANEL_WIDTH, h)), components=[
        image((0.1, 0.11, 0.14, 0.72)),
        {"component": "SteerGameSettings", "steeringWheel": f"{helpers}/Wheel:SteeringWheel",
         "steeringArrows": f"{helpers}/Arrows", "brake1": f"{helpers}/Brake1", "brake2": f"{helpers}/Brake2"},
    ], children=[helper_column, marks, reversor, controller])


# The bottom-right panel's width; the speed gauge sits just left of it.
CONTROL_PANEL_WIDTH = 392


def driving_buttons():
    """Bottom left: three rows of the car's buttons, every keyboard action of the cab."""
    w, gap = 120, 8
    grid = [
        [("Camera", "Camera", "Камера", "камера"), ("FreeCam", "FreeCam", "Свободная камера", "свободнаякамера"),
         ("Horn", "Horn", "Гудок", "гудок")],
        [("Doors", "Doors", "Двери", "двери"), ("Collector", "Collector", "Токо-\nприёмник", "кнопкатокоприёмник"),
         ("Bot", "Bot", "Автопилот", "автопилот")],
        [("LeftBlinkers", "LeftBlinkers", "⇦", None), ("Avariyka", "Avariyka", "Аварийка", "аварийка"),
         ("RightBlinkers", "RightBlinkers", "⇨", None)],
    ]
    items = []
    for r, line in enumerate(grid):
        y = (len(grid) - 1 - r) * (CONTROL_ROW + gap)
        for c, (name, button, caption, key) in enumerate(line):
            items.append(control_button(name, button, caption, key, c * (w + gap), w, y,
                                        size=26 if key is None else 16, style="Bold" if key is None else "Normal"))
    return ui("Buttons", rt((0, 0), (0, 0), (0, 0), (16, 16), (3 * w + 2 * gap, 3 * CONTROL_ROW + 2 * gap)),
              children=items)


def driving_interface(extra=()):
    """The driving screen; `extra`: more of its children (the fleet windows)."""
    keys_hint = ui("KeysHint", rt((0, 1), (0, 1), (0, 1), (16, -148), (560, 300)), active=False, components=[
        image((0.1, 0.11, 0.14, 0.9), raycast=False)], children=[
        ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-28, -20)),
           components=label("", 16, align="UpperLeft", style="Normal", key="подсказкаклавиш")),
    ])
    debug = ui("Debug", rt((0, 1), (0, 1), (0, 1), (16, -148), (420, 270)), children=[
        ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-20, -16)), components=label(
            "", 16, align="UpperLeft", style="Normal") + [{
                "component": "DebugInfo", "routeLabel": "DrivingInterface/Status/Cars/Route:Text",
                "fps": "DrivingInterface/FrameRate:Text", "carLabel": "DrivingInterface/Status/Cars/Car:Text",
                "textPanel": "DrivingInterface/Debug:Image",
                "control": "DrivingInterface/Status/Icons/Control:Image",
                "shtangi": "DrivingInterface/Status/Icons/Collector:Image",
                "doorsOpen": "DrivingInterface/Status/Icons/DoorsOpen:Image",
                "doorsClose": "DrivingInterface/Status/Icons/DoorsClosed:Image",
                "leftBlinker": "DrivingInterface/Status/Icons/LeftBlinker:Image",
                "rightBlinker": "DrivingInterface/Status/Icons/RightBlinker:Image"}]),
    ], components=[dict(image((0.05, 0.06, 0.08, 0.78), raycast=False), enabled=False)])
    # Right of the pause button.
    frame_rate = ui("FrameRate", rt((0.5, 1), (0.5, 1), (0, 1), (48, -24), (90, 40)),
                    components=[dict(label("", 22, align="MiddleLeft")[0], enabled=False)])
    # The windows the "Windows" toggle lists, under it at the top right; a map's fleet
    # windows add their buttons below (FleetWindows/Buttons).
    windows = ui("WindowsList", rt((1, 1), (1, 1), (1, 1), (-16, -88), (240, 64)), active=False, children=[
        click_button("DrivingInterface/WindowsList", "Repaint", stretch(), "Перекраска", "перекраска",
                     [{"target": "DrivingInterface/RepaintPicker", "component": "GameObject", "method": "SetActive",
                       "argument": True}], color=(0.22, 0.28, 0.38, 0.95), size=17)])
    lists = ["DrivingInterface/WindowsList"]
    if any(e.get("name") == "FleetWindows" for e in extra):
        lists.append("DrivingInterface/FleetWindows/Buttons")
    mobile = ui("MobileControls", stretch(), tag="MobileControls", children=[control_panel(), driving_buttons()])
    return driving_canvas("DrivingInterface", 5, [
        mobile, status_bar(lists), keys_hint, debug, frame_rate, windows, pause_button(), repaint_picker()] + list(extra),
        components=[
        {"component": "ControllerUI", "controller": "DrivingInterface/MobileControls/ControlPanel/Controller",
         "reversor": "DrivingInterface/MobileControls/ControlPanel/Reversor"},
        {"component": "MobileUISwitcher"},
        {"component": "MobileControlsUI", "elements": ["DrivingInterface/MobileControls/ControlPanel"],
         "switcher": "Switcher", "switchButton": "DrivingInterface/Status/Cars/Next:Button",
         "switchBackButton": "DrivingInterface/Status/Cars/Previous:Button"},
    ])


def pause_button():
    """Top centre of the driving screen: the on-screen way into the pause menu."""
    return ui("PauseButton", rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -12), (72, 64)), components=[
        image((0.16, 0.18, 0.22, 0.86)),
        {"component": "VirtualButton", "buttonName": "Pause", "targetGraphic": "DrivingInterface/PauseButton:Image"},
        {"component": "WindowButtonsSound"},
    ], children=[ui("Text", stretch(), components=label("II", 24))])


def repaint_picker():
    """The repaint picker panel (templates/RepaintPicker.json, from make_repaint_ui.py)."""
    return {"template": "templates/RepaintPicker.json", "set": {":Repaints": {"switcher": "Switcher"}}}


# ------------------------------------------------------------------ cameras, mirrors, snow

def camera_touch_area():
    """The whole screen under the interface turns and zooms the cameras: a finger held
    away from where it touched (or a mouse drag) orbits, a pinch (or the wheel) zooms.
    It has no graphic of its own, so presses on the controls above stay theirs."""
    return canvas("CameraTouch", 0, [ui("Area", stretch(), components=[
        {"component": "MobileCameraControlUI", "maxDistance": 100, "zoomStep": 0.05, "wheelZoomStep": 0.4}])])


def slider_row(path, name, key, caption, y, lo, hi, value):
    base = f"{path}/{name}"
    return ui(name, rt((0, 1), (1, 1), (0.5, 1), (0, y), (-24, 52)), children=[
        ui("Label", rt((0, 0), (0.38, 1), (0, 0.5), (0, 0), (0, 0)),
           components=label(caption, 16, align="MiddleLeft", style="Normal", key=key)),
        # The slider's whole rectangle takes the finger, not only its thin track.
        ui("Slider", rt((0.4, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 48)), components=[
            {"component": "Slider", "minValue": lo, "maxValue": hi, "value": value,
             "fillRect": f"{base}/Slider/Fill Area/Fill", "handleRect": f"{base}/Slider/Handle Area/Handle",
             "targetGraphic": f"{base}/Slider/Handle Area/Handle:Image"},
            {"component": "Image", "color": [0, 0, 0, 0]}], children=[
            ui("Background", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 8)),
               components=[image((0.3, 0.33, 0.4, 1))]),
            ui("Fill Area", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (-8, 0), (-16, 8)), children=[
                ui("Fill", rt((0, 0), (0.5, 1), (0.5, 0.5), (4, 0), (8, 0)), components=[image((0.22, 0.56, 0.92, 1))])]),
            ui("Handle Area", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, 0)), children=[
                ui("Handle", rt((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (22, -12)), components=[image((0.9, 0.92, 0.95, 1))])]),
        ]),
    ])


def joystick(name, pos, size, horizontal, vertical, anchor=(0, 0)):
    knob = 46
    return ui(name, rt(anchor, anchor, anchor, pos, size), components=[
        image((0.1, 0.11, 0.14, 0.55)),
        {"component": "VirtualJoystick", "knob": f"FreeCamInterface/Joysticks/{name}/Knob",
         "radius": max(8, min(size) / 2 - knob / 2), "horizontalAxis": horizontal, "verticalAxis": vertical},
    ], children=[ui("Knob", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (knob, knob)), components=[
        image((0.95, 0.78, 0.2, 0.9), raycast=False)])])


def free_camera(bounds_min=(-450, 1, -250), bounds_max=(450, 300, 250), position=(0, 40, -160), rotation=(18, 0, 0)):
    """The free camera over the map, its panel (roll and field of view) and its two
    sticks (moving on the left, up and down on the right), shown while it flies."""
    cam = obj("FreeCamera", tag="MainCamera", position=position, rotation=rotation, components=[
        {"component": "Camera", "enabled": False, "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500,
         "depth": 1},
        {"component": "AudioListener", "enabled": False}, {"component": "CAL"},
        {"component": "CamGame", "freeCamera": True},
        {"component": "FreeCam", "freeCamJoy": "FreeCamInterface/Joysticks", "boundsMin": vec(*bounds_min),
         "boundsMax": vec(*bounds_max)}])
    panel_path = "FreeCamInterface/Panel"
    # Below the pause button at the top middle.
    panel = ui("Panel", rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -84), (440, 182)), components=[
        image((0.1, 0.11, 0.14, 0.8)),
        {"component": "FreeCamUI", "rotation": f"{panel_path}/Roll/Slider:Slider",
         "FOV": f"{panel_path}/FOV/Slider:Slider"}], children=[
        ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -10), (-24, 40)),
           components=label("Свободная камера", 18, align="MiddleLeft", key="свободнаякамера")),
        slider_row(panel_path, "Roll", "крен", "Крен", -62, -45, 45, 0),
        slider_row(panel_path, "FOV", "уголобзора", "Угол обзора", -120, 20, 100, 60),
        ui("Land", rt((1, 1), (1, 1), (1, 1), (-8, -6), (110, 52)), components=[
            image((0.22, 0.56, 0.92, 1)),
            {"component": "VirtualButton", "buttonName": "FreeCam", "targetGraphic": f"{panel_path}/Land:Image"},
            {"component": "WindowButtonsSound"}],
           children=[ui("Text", stretch(), components=label("Назад", 18, key="назад"))]),
    ])
    sticks = ui("Joysticks", stretch(), children=[
        joystick("Move", (24, 160), (170, 170), "FreeCamHorizontal", "FreeCamVertical"),
        joystick("Lift", (206, 160), (70, 170), "", "FreeCamZ"),
    ])
    return [cam, canvas("FreeCamInterface", 6, [panel, sticks], smallest_font=16, smallest_target=48)]


def mirror_overlay():
    """What the driver's left mirror shows, at the top left of the cab view; MirrorsUI
    shows it only in the cab view with the mirrors on."""
    frame = ui("Mirror", rt((0, 1), (0, 1), (0, 1), (272, -16), (150, 196)), components=[
        image((0.06, 0.06, 0.07, 0.95), raycast=False)], children=[
        ui("Picture", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-10, -10)), components=[
            # Flipped left to right, as a mirror shows what the camera sees behind.
            {"component": "RawImage", "texture": {"renderTexture": "MirrorLeft", "width": 192, "height": 256},
             "uvRect": [1, 0, -1, 1], "raycastTarget": False}])])
    return canvas("MirrorOverlay", 3, [frame], components=[
        {"component": "MirrorsUI", "mirrors": "MirrorOverlay/Mirror"}])


def no_camera_fixer():
    return obj("NoCamFixer", components=[{"component": "NoCamFixer", "freeCam": "FreeCamera"}])


def snow():
    """Falling snow round the camera showing the view (a box from 4 m below the eye to
    12 m above it, 60 m across); it removes itself on a map that is not a winter map."""
    return obj("Snow", position=(0, 20, 0), components=[
        {"component": "ParticleSystem", "simulationSpace": "World", "prewarm": True, "looping": True,
         "duration": 7, "startLifetime": [6, 8], "startSpeed": [1.0, 1.8], "startSize": [0.08, 0.18],
         "startColor": [1, 1, 1, 0.95], "gravityModifier": 0.01, "maxParticles": 6000, "rateOverTime": 800,
         "shapeCenter": [0, -4, 0], "shapeSize": [60, 16, 60], "direction": [0, -1, 0], "directionSpread": 0.15,
         "swayStrength": 0.5, "swayFrequency": 0.35},
        {"component": "SnowTroll"}])


def camera_objects(**free_camera_args):
    """Everything a map needs for its cameras, mirrors and snow, in one list."""
    return [camera_touch_area(), no_camera_fixer(), mirror_overlay(), snow()] + free_camera(**free_camera_args)


def gauges(models=("T3SU", "LMLVS", "ZiU-9", "605", "MTV-82")):
    """One speed gauge per model; InMapSpeedometers shows the one of the player's car."""
    items, props = [], []
    for m in models:
        base = f"Speedometers/{m}"
        # Just left of the driving screen's control panel, so the two never meet on a
        # narrow screen.
        items.append(ui(m, rt((1, 0), (1, 0), (1, 0), (-(16 + CONTROL_PANEL_WIDTH + 4), 16), (190, 190)), components=[
            image((1, 1, 1, 1), sprite="textures/ui/SpeedDial.png", raycast=False)], children=[
            ui("Needle", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.08), (0, 0), (10, 84)), components=[
                image((1, 1, 1, 1), sprite="textures/ui/SpeedNeedle.png", raycast=False)]),
            ui("Cap", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (22, 22)), components=[
                image((1, 1, 1, 1), sprite="textures/ui/ControllerHub.png", raycast=False)]),
            ui("Number", rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 26), (150, 30)),
               components=label("0", 20)),
        ]))
        props.append({"tramName": m, "speedometer": base, "arrow": f"{base}/Needle", "label": f"{base}/Number:Text"})
    return driving_canvas("Speedometers", 4, items, components=[{"component": "InMapSpeedometers", "properties": props}])


def fade():
    return ui("FadeCanvas", {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": 100},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720]},
    ], children=[ui("Fade", stretch(), components=[
        {"component": "Image", "color": [0, 0, 0, 1], "raycastTarget": False},
        {"component": "Animator", "updateMode": "UnscaledTime", "controller": {
            "name": "Fade", "defaultState": "In",
            "states": [
                {"name": "In", "parameter": "In", "duration": 0.6, "easing": "EaseIn",
                 "tracks": [{"property": "Float", "floatName": "alpha", "from": [1, 0, 0], "to": [0, 0, 0]}]},
                {"name": "Out", "parameter": "Out", "duration": 0.6, "easing": "EaseOut",
                 "tracks": [{"property": "Float", "floatName": "alpha", "from": [0, 0, 0], "to": [1, 0, 0]}]},
            ]}},
        {"component": "Fade"},
    ])])


def language_objects():
    # The font table is a top-level object of its own, since it survives scene loads;
    # Lang loads the stored language (the switch is on the settings' language page, in
    # the pause menu). Beside them the interface sounds and the settings' defaults.
    return [
        {"template": "templates/FontTable.json"},
        {"name": "Lang", "components": [{"component": "Lang"}]},
        {"template": "templates/InterfaceSounds.json"},
        {"name": "StartSettings", "components": [{"component": "StartSettings"}]},
    ]


def environment(ground_size=(900, 500), ground_material="materials/Grass.json", winter=False):
    """Sun, sky and fog, the ground, the log writer and the drag state of the map; a
    winter map gets a low, pale sun and a closer, whiter fog."""
    cells = (max(1, round(ground_size[0] / 50)), max(1, round(ground_size[1] / 50)))
    if winter:
        sun = obj("Sun", rotation=(24, 160, 0), components=[
            {"component": "Light", "color": [0.9, 0.93, 1.0, 1], "intensity": 0.8, "shadows": "Soft",
             "shadowStrength": 0.55}])
        settings = {"component": "SceneRenderSettings", "ambientLight": [0.58, 0.62, 0.7, 1], "sun": "Sun",
                    "fog": True, "fogMode": "Linear", "fogColor": [0.82, 0.85, 0.9, 1], "fogStartDistance": 60,
                    "fogEndDistance": 520,
                    # An overcast winter sky, grey-blue over a white horizon.
                    "skybox": {"shader": "Skybox/Procedural", "name": "Winter sky",
                               "colors": {"_SkyTint": [0.5, 0.56, 0.66, 1], "_HorizonColor": [0.84, 0.87, 0.91, 1],
                                          "_GroundColor": [0.78, 0.8, 0.84, 1]},
                               "floats": {"_Exposure": 1.0, "_CloudCover": 0.85, "_Rotation": 0}}}
    else:
        sun = obj("Sun", rotation=(42, 140, 0), components=[
            {"component": "Light", "color": [1.0, 0.96, 0.88, 1], "intensity": 1.05, "shadows": "Soft",
             "shadowStrength": 0.8}])
        settings = {"component": "SceneRenderSettings", "ambientLight": [0.46, 0.5, 0.56, 1], "sun": "Sun",
                    "fog": True, "fogMode": "Linear", "fogColor": [0.74, 0.8, 0.88, 1], "fogStartDistance": 120,
                    "fogEndDistance": 900}
    return [
        sun,
        obj("Render Settings", components=[settings]),
        # The clouds drift: the sky turns a degree a second.
        obj("Sky", components=[{"component": "RotateSkybox", "rotationSpeed": 1.0}]),
        obj("Ground", position=(0, -0.45, 0), components=[
            mesh_renderer({"grid": {"size": list(ground_size), "cells": list(cells), "metresPerTile": 6}},
                          ground_material, shadows=False)]),
        obj("Log", components=[{"component": "Logging"}]),
        obj("DragHandler", components=[{"component": "DragHandler"}]),
    ]


def map_properties(winter=False):
    return obj("MapProperties", components=[{"component": "MapProperties", "isWinterMap": winter}])


# ------------------------------------------------------------------ pause menu and map picture

def map_picture(rel_path, tracks, roads=(), bounds=None, winter=False, metres_per_pixel=1.0, blocks=()):
    """A top-down drawing of the map for the map chooser and the pause map: tram tracks
    over roads over the ground, and blocks (x0, z0, x1, z1) of buildings. Returns the
    world rectangle (x0, z0, x1, z1) the picture covers (north up)."""
    chains = list(tracks) + list(roads)
    if bounds is None:
        xs = [x for c in chains for x, _ in c]
        zs = [z for c in chains for _, z in c]
        bounds = (min(xs) - 40, min(zs) - 40, max(xs) + 40, max(zs) + 40)
    x0, z0, x1, z1 = bounds
    w, h = int(round((x1 - x0) / metres_per_pixel)), int(round((z1 - z0) / metres_per_pixel))
    ground = (226, 234, 242, 235) if winter else (54, 78, 58, 235)
    pic = Raster(w, h, ground)

    def to_px(c):
        return [((x - x0) / metres_per_pixel, (z1 - z) / metres_per_pixel) for x, z in c]

    for bx0, bz0, bx1, bz1 in blocks:
        px0, py0 = (bx0 - x0) / metres_per_pixel, (z1 - bz1) / metres_per_pixel
        pic.rect(px0, py0, px0 + (bx1 - bx0) / metres_per_pixel, py0 + (bz1 - bz0) / metres_per_pixel,
                 (150, 156, 168, 255) if winter else (112, 112, 118, 255))
    for c in roads:
        pic.polyline(to_px(c), 8.0 / metres_per_pixel, (120, 124, 132, 255) if winter else (88, 90, 96, 255))
    for c in tracks:
        pic.polyline(to_px(c), max(2.0, 3.2 / metres_per_pixel), (60, 62, 70, 255) if winter else (236, 200, 80, 255))
    pic.save(rel_path)
    return bounds


def menu_button(name, path, key, caption, on_click, size=(240, 52), color=(0.2, 0.42, 0.72, 0.95), font=20,
                extra=(), **fields):
    """A button at `path` that runs `on_click` (a list of calls) with a localized caption,
    laid out by its parent; `extra` components go on the button's object."""
    return ui(name, rt((0, 1), (0, 1), (0, 1), (0, 0), size), components=[
        image(color),
        {"component": "Button", "targetGraphic": f"{path}:Image", "onClick": on_click},
        {"component": "LayoutElement", "preferredHeight": size[1], "preferredWidth": size[0]},
        {"component": "WindowButtonsSound"},
    ] + list(extra), children=[ui("Text", stretch(), components=label(caption, font, key=key))], **fields)


def column(spacing=10, padding=0):
    return {"component": "VerticalLayoutGroup", "spacing": spacing, "childControlWidth": True,
            "childControlHeight": True, "childForceExpandHeight": False, "childForceExpandWidth": True,
            "padding": {"left": padding, "right": padding, "top": padding, "bottom": padding}}


def stats_window(parent):
    """The statistics window (`Stats`) under the object at path `parent`: a title, the
    scrolled statistics text and a close button. It starts closed; a button opens it."""
    base = f"{parent}/StatsWindow"
    return ui("StatsWindow", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (560, 460)), active=False, components=[
        image((0.12, 0.14, 0.18, 1)), {"component": "MobileWindow"},
        {"component": "Stats", "text": f"{base}/Scroll/Viewport/Content/Text:Text",
         "contentRect": f"{base}/Scroll/Viewport/Content", "scrollRect": f"{base}/Scroll:ScrollRect"},
    ], children=[
        ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -10), (-40, 40)),
           components=label("Статистика", 24, align="MiddleLeft", key="статистика")),
        ui("Scroll", rt((0, 0), (1, 1), (0.5, 0.5), (0, -6), (-40, -128)), components=[
            image((0.07, 0.08, 0.1, 0.9)),
            {"component": "ScrollRect", "content": f"{base}/Scroll/Viewport/Content",
             "viewport": f"{base}/Scroll/Viewport", "horizontal": False, "vertical": True,
             "movementType": "Clamped"},
        ], children=[
            ui("Viewport", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, -16)), components=[{"component": "RectMask2D"}],
               children=[
                   ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 300)), children=[
                       ui("Text", stretch(), components=label("", 18, color=(0.93, 0.94, 0.96, 1), align="UpperLeft",
                                                             style="Normal") + [{"component": "LocalizedText"}]),
                   ]),
               ]),
        ]),
        ui("Close", rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 10), (200, 48)), components=[
            image((0.22, 0.56, 0.92, 1)),
            {"component": "Button", "targetGraphic": f"{base}/Close:Image",
             "onClick": [{"target": base, "component": "GameObject", "method": "SetActive", "argument": False}]},
        ], children=[ui("Text", stretch(), components=label("Закрыть", 18, key="закрыть"))]),
    ])


def pause_menu(picture, bounds, menu_scene=0, view=(600, 420), extra_buttons=()):
    """The pause menu of a map: its panel (resume, statistics, restart, to the main menu,
    quit) with the overview map and the statistics window, the loading overlay shown
    while the map opens, and the component that runs them. `picture` and `bounds` come
    from map_picture(). `extra_buttons` (menu_button()s at "PauseMenu/Panel/ButtonsView/Viewport/Buttons/<name>",
    the settings screens' for one) go between "to the main menu" and "quit"."""
    x0, z0, x1, z1 = bounds
    w, h = x1 - x0, z1 - z0
    scale = min(view[0] / w, view[1] / h)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    root = "PauseMenu"
    panel = f"{root}/Panel"
    # The buttons scroll where the screen is too short for all of them at their size
    # (a phone held sideways): the panel fits the screen and keeps its controls' size.
    buttons_view = f"{panel}/ButtonsView"
    buttons = f"{buttons_view}/Viewport/Buttons"

    def call(method):
        return [{"target": root, "component": "PauseMenu", "method": method}]

    button_list = ui("Buttons", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                     components=[dict(column(12), padding={"left": 0, "right": 0, "top": 32, "bottom": 0}),
                                 {"component": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
                     children=[
        menu_button("Resume", f"{buttons}/Resume", "продолжить", "Продолжить", call("Resume")),
        menu_button("Stats", f"{buttons}/Stats", "статистика", "Статистика",
                    [{"target": f"{panel}/StatsWindow", "component": "GameObject", "method": "SetActive",
                      "argument": True}]),
        menu_button("Restart", f"{buttons}/Restart", "перезапустить", "Перезапустить", call("RestartScene")),
        # Leaving for the menu goes through the scene flow, which also unfreezes the game.
        menu_button("ToMenu", f"{buttons}/ToMenu", "вглавноеменю", "В главное меню",
                    [{"target": f"{buttons}/ToMenu", "component": "Scenes", "method": "NextScene"}],
                    extra=[{"component": "Scenes", "_sceneNumber": menu_scene, "waitTimer": 1.0, "nextSceneIsMenu": True}]),
    ] + list(extra_buttons) + [
        # The settings window (templates/SettingsWindow.json, from make_settings_ui.py).
        menu_button("Settings", f"{buttons}/Settings", "настройки", "Настройки",
                    [{"target": f"{panel}/SettingsWindow", "component": "GameObject", "method": "SetActive",
                      "argument": True}]),
        menu_button("Quit", f"{buttons}/Quit", "выход", "Выход", call("ExitGame"), color=(0.45, 0.2, 0.2, 0.95)),
    ])
    # Left column 260 wide, 72 under the panel's top and 32 over its bottom (the buttons
    # begin 32 lower, where they stood before they scrolled); the map view beside it takes the rest (at the
    # designed size, view + 16 square).
    buttons_obj = ui("ButtonsView", rt((0, 0), (0, 1), (0, 1), (28, -72), (260, -104)), components=[
        {"component": "ScrollRect", "content": buttons, "viewport": f"{buttons_view}/Viewport", "horizontal": False,
         "vertical": True, "movementType": "Clamped"}], children=[
        ui("Viewport", stretch(), components=[{"component": "RectMask2D"}, {"component": "Image", "color": [0, 0, 0, 0]}],
           children=[button_list])])
    map_view = ui("MapView", rt((0, 0), (1, 1), (0.5, 0.5), (148, -20), (-344, -104)), components=[
        image((0.06, 0.07, 0.09, 0.9)), {"component": "RectMask2D"}], children=[
        ui("PauseMap", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-cx * scale, -cz * scale), (w, h)),
           scale=vec(scale, scale, 1), components=[
            {"component": "PauseMap", "switcher": "Switcher", "tramBlipPrefab": "templates/PauseMapBlip.json"}],
           children=[ui("Picture", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (cx, cz), (w, h)), components=[
               {"component": "Image", "sprite": picture, "raycastTarget": False}])]),
    ])
    title = ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -14), (-40, 48)),
               components=label("Пауза", 30, align="MiddleLeft", key="пауза"))
    map_title = ui("MapTitle", rt((1, 1), (1, 1), (1, 1), (-24, -20), (view[0] + 16, 36)),
                   components=label("Схема карты", 18, align="MiddleLeft", style="Normal", key="схемакарты"))
    panel_obj = ui("Panel", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (view[0] + 360, view[1] + 120)),
                   active=False, components=[image((0.1, 0.11, 0.14, 0.92)), {"component": "MobileWindow"}],
                   children=[title, map_title, buttons_obj, map_view, stats_window(panel),
                             {"template": "templates/SettingsWindow.json"}])
    loading = ui("Loading", stretch(), components=[{"component": "Image", "color": [0.05, 0.06, 0.08, 1]}], children=[
        ui("Text", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (600, 60)),
           components=label("Загрузка...", 30, key="загрузка"))])
    return canvas(root, 50, [panel_obj, loading], components=[
        {"component": "PauseMenu", "inGameUI": "DrivingInterface", "pauseMenuUI": panel, "loading": f"{root}/Loading"}],
        smallest_font=16, smallest_target=48)


def write_pause_map_blip():
    """The marker the pause map draws per vehicle: a disc with a dark rim, tinted by code."""
    def blip(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        if d > 15.5:
            return (0, 0, 0, 0)
        a = clamp8(255 * min(1.0, 15.5 - d))
        return (255, 255, 255, a) if d < 11.5 else (20, 20, 24, a)

    write_png(os.path.join(ASSETS, "textures", "ui", "Blip.png"), 32, 32, blip)
    write_json("templates/PauseMapBlip.json", {
        "comment": "Generated by scripts/zelvgen.py; the pause map copies it once per vehicle.",
        "root": {"name": "Blip", "transform": rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (22, 22)),
                 "components": [{"component": "Image", "sprite": "textures/ui/Blip.png", "raycastTarget": False}]}})
