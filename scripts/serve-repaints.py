#!/usr/bin/env python3
"""Builds a sample repaint archive and serves it on 127.0.0.1 for the game's download.

The archive holds recoloured copies of the models' standard liveries (their
transparent windows kept) at Repaints/<model>/<name>.png, the layout the game
installs. The game's default endpoint is http://127.0.0.1:8642/Repaints.zip.

    python3 scripts/serve-repaints.py [--port 8642] [--write-only FILE]
"""
import argparse
import http.server
import io
import os
import struct
import zipfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIVERIES = os.path.join(ROOT, "assets", "textures", "liveries")
MODELS = ["T3SU", "LMLVS", "ZiU-9"]
# name: how the (r, g, b) of a livery pixel is turned
SCHEMES = {
    "Синяя": lambda r, g, b: (b, g, r),
    "Зелёная": lambda r, g, b: (g, r, b),
    "Жёлтая": lambda r, g, b: (r, r, b // 2),
    "Ночная": lambda r, g, b: (r // 3, g // 3, min(255, b // 3 + 40)),
}


def read_png(data):
    """8-bit RGBA, not interlaced (what the content scripts write)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind == 6, "only 8-bit RGBA"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(width, height, rows):
    def chunk(tag, body):
        c = struct.pack(">I", len(body)) + tag + body
        return c + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def build_archive():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Repaints/", b"")
        for model in MODELS:
            z.writestr("Repaints/%s/" % model, b"")
            with open(os.path.join(LIVERIES, model + ".png"), "rb") as f:
                width, height, rows = read_png(f.read())
            for name, turn in SCHEMES.items():
                recoloured = []
                for line in rows:
                    l2 = bytearray(line)
                    for i in range(0, len(l2), 4):
                        l2[i], l2[i + 1], l2[i + 2] = turn(l2[i], l2[i + 1], l2[i + 2])
                    recoloured.append(l2)
                z.writestr("Repaints/%s/%s.png" % (model, name), write_png(width, height, recoloured))
    return out.getvalue()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=8642)
    ap.add_argument("--write-only", help="write the archive to this file and exit")
    args = ap.parse_args()
    archive = build_archive()
    if args.write_only:
        with open(args.write_only, "wb") as f:
            f.write(archive)
        print("wrote %s (%d bytes)" % (args.write_only, len(archive)))
        return

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path.split("?")[0] != "/Repaints.zip":
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(len(archive)))
            self.end_headers()
            self.wfile.write(archive)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("serving http://127.0.0.1:%d/Repaints.zip (%d bytes)" % (args.port, len(archive)))
    server.serve_forever()


if __name__ == "__main__":
    main()
