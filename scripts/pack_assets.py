#!/usr/bin/env python3
"""Packs the game's content folder into a ZIP archive laid out as an APK's assets:
every file at "assets/<path>", already-compressed kinds (PNG, video, sound) stored as
they are and the rest deflated, as Android's packager does. The build runs it
(cmake/Content.cmake) to make the archive the tests read in place of an APK.

Usage: pack_assets.py ASSETS_DIR OUT.zip
"""
import os
import pathlib
import sys
import zipfile

STORED = {".png", ".jpg", ".webm", ".ogg", ".mp3", ".mp4"}
# Fixed times make the archive the same for the same content.
STAMP = (2020, 1, 1, 0, 0, 0)


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 64
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    files = sorted(p for p in root.rglob("*")
                   if p.is_file() and not any(part.startswith(".") for part in p.relative_to(root).parts)
                   and not p.name.endswith(".tmp"))
    partial = out.with_name(out.name + ".part")
    with zipfile.ZipFile(partial, "w") as z:
        for p in files:
            info = zipfile.ZipInfo("assets/" + p.relative_to(root).as_posix(), STAMP)
            info.compress_type = zipfile.ZIP_STORED if p.suffix.lower() in STORED else zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, p.read_bytes())
    os.replace(partial, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
