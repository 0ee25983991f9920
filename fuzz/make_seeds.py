#!/usr/bin/env python3
"""Writes the seed archives of the repaint archive fuzz target (fuzz/corpus/repaint-archive)."""
import io
import os
import struct
import sys
import zipfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "repaint-archive")


def png(w, h, rgba=(200, 30, 30, 255)):
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def archive(entries, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in entries:
            if name.endswith("/"):
                z.writestr(zipfile.ZipInfo(name), b"")
            else:
                z.writestr(name, data)
    return out.getvalue()


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "good": archive([("Repaints/", b""), ("Repaints/T3SU/", b""), ("Repaints/T3SU/Red.png", png(8, 4)),
                         ("Repaints/ZiU-9/Blue.png", png(4, 4, (0, 0, 255, 255)))]),
        "stored": archive([("Repaints/LMLVS/Green.png", png(3, 3, (0, 255, 0, 255)))], zipfile.ZIP_STORED),
        "traversal": archive([("Repaints/../../evil.png", png(2, 2))]),
        "absolute": archive([("/tmp/evil.png", png(2, 2))]),
        "outside": archive([("Settings.xml", b"<Settings/>"), ("Repaints/T3SU/a/b.png", png(2, 2))]),
        "notpng": archive([("Repaints/T3SU/Fake.png", b"GIF89a....")]),
        "bigheader": archive([("Repaints/T3SU/Huge.png", png(1, 1)[:16] + struct.pack(">II", 20000, 20000) + b"\x08\x06\x00\x00\x00")]),
        "zeros": archive([("Repaints/T3SU/Bomb.png", b"\x00" * 200000)]),
        "nested": archive([("Repaints/T3SU/inner.zip", archive([("Repaints/T3SU/x.png", png(2, 2))]))]),
        "empty": archive([]),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name + ".zip"), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(seeds), OUT))


if __name__ == "__main__":
    sys.exit(main())
