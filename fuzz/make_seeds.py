#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets. Made by hand here and kept in the
tree (fuzz/corpus/<target>): repaint archives, settings and statistics files, a
scene, PNGs, number texts, fleet saves. Taken from the shipped content as it is now, into the
build folder (build/fuzz/seeds/<target>), with the dictionaries made from it
(build/fuzz/dicts/<target>.dict): language files, scenes, templates, textures."""
import base64
import glob
import io
import os
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ASSETS = os.path.join(ROOT, "assets")
CORPUS = os.path.join(HERE, "corpus")
SHIPPED = os.path.join(ROOT, "build", "fuzz", "seeds")
DICTS = os.path.join(ROOT, "build", "fuzz", "dicts")
OUT = os.path.join(CORPUS, "repaint-archive")
# The statistics cipher's defaults (game/CMakeLists.txt): they never change.
STATISTICS_KEY = b"Zelv-Statistics-Key-0001"
STATISTICS_IV = "3a7f1c9e5b2d4806f1e3a5c7092b4d6f"


def png(w, h, rgba=(200, 30, 30, 255)):
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def archive(entries, method=zipfile.ZIP_DEFLATED):
    # A fixed date, so that writing the seeds again changes no file.
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else method
            z.writestr(info, b"" if name.endswith("/") else data)
    return out.getvalue()


def write(target, name, data, base=CORPUS):
    folder = os.path.join(base, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def copy_shipped(target, pattern, limit):
    """Shipped files up to `limit` bytes (each seed small, so runs stay fast)."""
    for path in sorted(glob.glob(os.path.join(ASSETS, pattern), recursive=True)):
        if os.path.getsize(path) <= limit:
            with open(path, "rb") as f:
                write(target, os.path.basename(path), f.read(), SHIPPED)


def value_document(root, entries, declared="utf-16"):
    lines = ['<?xml version="1.0" encoding="%s"?>' % declared, "<%s>" % root]
    lines += ['  <%s value="%s" />' % (k, v) for k, v in entries]
    return "\n".join(lines + ["</%s>" % root, ""])


SETTINGS = [("RenderDistance", "500"), ("FOV", "60"), ("Sensitivity", "10"), ("DisableVegetation", "3"),
            ("Volume_T3SU", "0.75"), ("Volume_Horn", "1"), ("language", "Русский &amp; &quot;x&quot;"),
            ("shadowQuality", "HardOnly"), ("OriginalWidth", "1280"), ("Markers", "1"), ("Probeg_ZiU-9", "1.5E-05")]


def store_seeds():
    doc = value_document("Settings", SETTINGS)
    write("settings", "settings-utf16.xml", b"\xff\xfe" + doc.encode("utf-16-le"))
    write("settings", "settings-utf8.xml", value_document("Settings", SETTINGS, "utf-8").encode("utf-8"))
    write("settings", "settings-cp1251.xml", value_document("Settings", SETTINGS, "windows-1251").encode("cp1251"))
    write("settings", "settings-cut.xml", b"\xff\xfe" + doc[: len(doc) // 2].encode("utf-16-le"))
    write("settings", "settings-nested.xml", b"<Config><a><b><FOV value='1'/></b></a><FOV value='2'/></Config>")
    plain = value_document("Statistics", [("Hour", "2"), ("Minute", "59"), ("Passengers", "120"), ("Repainted", "3"),
                                          ("Probeg_T3SU", "12.34567")])
    write("statistics", "plain.xml", b"\x01" + plain.encode("utf-8"))
    write("statistics", "plain-cut.xml", b"\x01" + plain[:60].encode("utf-8"))
    try:
        cipher = subprocess.run(["openssl", "enc", "-aes-192-cbc", "-K", STATISTICS_KEY.hex(), "-iv", STATISTICS_IV],
                                input=plain.encode("utf-8"), capture_output=True, check=True).stdout
        text = base64.b64encode(cipher).decode("ascii")
        write("statistics", "Statistic.xml", b"\xff\xfe" + text.encode("utf-16-le"))
    except (OSError, subprocess.CalledProcessError):
        pass  # without openssl the plaintext seeds reach the same reader


SCENE = """{"name": "Seed", "comment": "every kind of object key and field",
 "objects": [
  {"name": "Track", "children": [{"name": "Segment1", "components": [{"component": "WaypointContainer"}]}]},
  {"name": "Thing", "tag": "Tram", "layer": 6, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [1, 1, 1],
   "components": [
     {"component": "MeshRenderer", "mesh": {"box": [1, 2, 3]}, "material": {"color": [1, 0, 0, 1]}},
     {"component": "MeshRenderer", "mesh": {"grid": {"size": [10, 10], "cells": [4, 4]}}},
     {"component": "MeshRenderer", "mesh": {"cylinder": {"radius": 0.5, "height": 2, "segments": 8}}},
     {"component": "MeshRenderer", "mesh": {"sphere": {"radius": 1, "segments": 6, "rings": 4}}},
     {"component": "MeshRenderer", "mesh": {"extrude": {"profile": [[0, 0], [1, 0], [1, 1]], "path": [[0, 0, 0], [0, 0, 5]]}}},
     {"component": "BoxCollider"}]},
  {"name": "Canvas", "components": [{"component": "Canvas"}], "children": [
    {"name": "Label", "transform": {"component": "RectTransform", "anchorMin": [0, 0], "sizeDelta": [100, 20]},
     "components": [{"component": "Text", "text": "Привет", "fontStyle": "Bold"}]}]}
 ]}
"""


def scene_seeds():
    write("scene", "seed-scene.json", SCENE.encode("utf-8"))
    copy_shipped("scene", "scenes/Sample.json", 16384)
    copy_shipped("scene", "templates/*.json", 16384)


NUMBERS = ["0", "-1", "2147483647", "-2147483648", "2147483648", " 7 ", "+5", "1.5", "1,5", "-0", "1E-05", "1e+38",
           "3.402823E+38", "3.4028236E+38", "1.17549435E-38", "1.401298E-45", "0.1", "0,30000001", "1 234,5",
           "1,234.5", "1.234,5", "NaN", "Infinity", "-Infinity", "\u00a0123\u00a0456,7", "4.9E-324", "1.7976931348623157E+308",
           "12345678901234567890", ".5", "5.", "1e", "--1", "0x10"]


XML_TOKENS = ['<?xml version="1.0" encoding="utf-16"?>', 'encoding="windows-1251"', 'encoding="utf-8"', "<Settings>",
              "</Settings>", "<Statistics>", "<localization>", "</localization>", '<entry key="', "</entry>",
              ' value="', '"/>', "<![CDATA[", "]]>", "<!--", "-->", "&amp;", "&#x", "&#", "<!DOCTYPE", b"\xff\xfe",
              b"\xef\xbb\xbf"]


def write_dict(name, tokens):
    """A libFuzzer dictionary: one quoted token a line (texts as UTF-8, bytes as they are)."""
    def quote(t):
        raw = t if isinstance(t, bytes) else t.encode("utf-8")
        return '"' + "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\' else "\\x%02x" % b for b in raw) + '"'
    lines = sorted(set(quote(t) for t in tokens))
    os.makedirs(DICTS, exist_ok=True)
    with open(os.path.join(DICTS, name), "w") as f:
        f.write("# Written by make_seeds.py.\n" + "".join(line + "\n" for line in lines))


def scene_dict():
    """Every component kind and key the shipped scenes and templates use."""
    import json
    tokens = set(['"objects"', '"root"', '"children"', '"components"', '"component"', '"template"', '"set"',
                  '"transform"', '"RectTransform"', "true", "false", "null", "[]", "{}", "1e308", "-1", "4294967296"])
    def walk(v):
        if isinstance(v, dict):
            for k, x in v.items():
                tokens.add('"%s"' % k)
                if k == "component" and isinstance(x, str):
                    tokens.add('"%s"' % x)
                walk(x)
        elif isinstance(v, list):
            for x in v:
                walk(x)
    for path in glob.glob(os.path.join(ASSETS, "**", "*.json"), recursive=True):
        try:
            with open(path, encoding="utf-8") as f:
                walk(json.load(f))
        except ValueError:
            pass
    return sorted(tokens)


def save(objects, version=1, bom=True):
    """A fleet save document: objects are (tramName, prefabName, z, head, tail, slave,
    [(segment, index, pending)])."""
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<SaveData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
           'xmlns:xsd="http://www.w3.org/2001/XMLSchema">', "  <FileVersion>%d</FileVersion>" % version, "  <objects>"]
    for name, prefab, z, head, tail, slave, bogies in objects:
        out += ["    <ObjectData>", "      <tramName>%s</tramName>" % name, "      <prefabName>%s</prefabName>" % prefab,
                "      <position><x>0</x><y>0</y><z>%s</z></position>" % z,
                "      <rotation><x>0</x><y>0</y><z>0</z><w>1</w></rotation>",
                "      <pathToCurrentRoute>Track/Line</pathToCurrentRoute>", "      <route>1</route>",
                "      <head>%s</head>" % head, "      <tail>%s</tail>" % tail,
                "      <slave>%s</slave>" % ("true" if slave else "false"), "      <bogies>"]
        for segment, index, pending in bogies:
            out += ["        <BogieData>", "          <position><x>0</x><y>0</y><z>%s</z></position>" % z,
                    "          <rotation><x>0</x><y>0</y><z>0</z><w>1</w></rotation>",
                    "          <pathToWaypointContainer>%s</pathToWaypointContainer>" % segment,
                    "          <currentWaypointIndex>%d</currentWaypointIndex>" % index,
                    "          <pendingSegments>%s</pendingSegments>" % "".join("<string>%s</string>" % p for p in pending),
                    "          <leftSegmentBehind>false</leftSegmentBehind>", "          <railsEndAhead>false</railsEndAhead>",
                    "        </BogieData>"]
        out += ["      </bogies>", "    </ObjectData>"]
    out += ["  </objects>", "</SaveData>", ""]
    text = "\n".join(out).encode("utf-8")
    return (b"\xef\xbb\xbf" + text) if bom else text


SAVE_TOKENS = ["<SaveData>", "</SaveData>", "<FileVersion>", "</FileVersion>", "<objects>", "</objects>", "<ObjectData>",
               "</ObjectData>", "<tramName>", "<prefabName>", "<position>", "<rotation>", "<x>", "</x>", "<w>",
               "<pathToCurrentRoute>", "<route>", "<head>", "<tail>", "<slave>", "<bogies>", "<BogieData>",
               "<pathToWaypointContainer>", "<currentWaypointIndex>", "<pendingSegments>", "<string>",
               "<leftSegmentBehind>", "<railsEndAhead>", "Track/Line", "Switcher/M (0)/M", "Switcher/M (1)/M", "null",
               "true", "false", "INF", "-INF", "NaN", "-0", "1E-05", "2147483647", "-2147483648", "<route />"]


def save_seeds():
    pair = [("M (0)", "M", 12, "null", "Switcher/M (1)/M", False, [("Track/Line", 11, []), ("Track/Line", 7, [])]),
            ("M (1)", "M", 0, "Switcher/M (0)/M", "null", True, [("Track/Line", 5, ["Track/Line"]), ("Track/Line", 1, [])])]
    write("savedata", "pair.xml", save(pair))
    write("savedata", "one.xml", save(pair[:1], bom=False))
    write("savedata", "version2.xml", save(pair, version=2))
    write("savedata", "strangers.xml", save([("Q (0)", "Q", 0, "null", "null", False, [("Track/Line", 1, [])])]))
    write("savedata", "index.xml", save([("M (0)", "M", 0, "null", "null", False, [("Track/Line", 20, []),
                                                                                 ("Track/Gone", 3, [])])]))
    write("savedata", "cut.xml", save(pair)[:300])


def main():
    write_dict("settings.dict", XML_TOKENS)
    write_dict("savedata.dict", SAVE_TOKENS)
    save_seeds()
    write_dict("statistics.dict", XML_TOKENS + [b"\x01"])
    write_dict("language.dict", XML_TOKENS)
    write_dict("scene.dict", scene_dict())
    store_seeds()
    scene_seeds()
    copy_shipped("language", "StreamingAssets/Localization/*.xml", 65536)
    for i, text in enumerate(NUMBERS):
        write("numbers", "n%02d.txt" % i, text.encode("utf-8"))
    copy_shipped("png", "textures/**/*.png", 12288)
    write("png", "tiny.png", png(1, 1))
    write("png", "wide.png", png(64, 2, (1, 2, 3, 4)))
    write("png", "header-20000.png", png(1, 1)[:16] + struct.pack(">II", 20000, 20000) + b"\x08\x06\x00\x00\x00")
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
    counts = {}
    for base in (CORPUS, SHIPPED):
        for t in os.listdir(base):
            counts[t] = counts.get(t, 0) + len(os.listdir(os.path.join(base, t)))
    print("seeds: " + ", ".join("%s %d" % kv for kv in sorted(counts.items())))


if __name__ == "__main__":
    sys.exit(main())
