#!/usr/bin/env python3
"""Checks the source tree's layering rules; run by `make test`.

- A file under engine/ (or tests/engine/, tests/samples/) includes nothing from
  game/ or app/.
- A file under game/ or app/ includes no platform header: the engine wraps SDL,
  OpenGL/epoxy, OpenAL, Bullet, FreeType/fontconfig, curl, OpenSSL, libzip, libpng
  and pugixml.
- No header of engine/, game/ or app/ but engine/core/Reflection.h includes the
  JSON library or Reflection.h: headers include engine/core/ReflectionFwd.h, so
  the JSON header is compiled only by the .cpp files that read JSON.
- Every component type (ZELV_COMPONENT) of engine/, game/ or tests/samples/ is listed in its
  folder's registration file (*Types.cpp), unless it is only ever made in code.

Usage: check_layers.py [SOURCE_ROOT]. Prints one line per fault, exits 1 on any.
"""
import pathlib
import re
import sys

PLATFORM = [
    (re.compile(r"^(SDL2?/|SDL[_.]|begin_code\.h)"), "SDL"),
    (re.compile(r"^(epoxy/|GL/|GLES\d*/|EGL/|KHR/)"), "OpenGL / epoxy"),
    (re.compile(r"^(AL/|al\.h$|alc\.h$|alext\.h$)"), "OpenAL"),
    (re.compile(r"^(bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/)"), "Bullet"),
    (re.compile(r"^(ft2build\.h$|freetype2?/|FT_)"), "FreeType"),
    (re.compile(r"^fontconfig/"), "fontconfig"),
    (re.compile(r"^curl/"), "curl"),
    (re.compile(r"^openssl/"), "OpenSSL"),
    (re.compile(r"^(zip\.h$|zipconf\.h$)"), "libzip"),
    (re.compile(r"^(png\.h$|pngconf\.h$|libpng\d*/)"), "libpng"),
    (re.compile(r"^pugi(xml|config)\.hpp$"), "pugixml"),
]

# Component types that files never name, and why.
MADE_IN_CODE = {
    "Transform": "every object's own; files set it through the object's transform keys",
    "Collider": "abstract base of the collider shapes",
    "Renderer": "abstract base of the drawn components",
    "Graphic": "base of the drawn interface widgets",
    "InputFieldCaret": "made by its InputField",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:[<"]([^>"]+)[>"]|(FT_\w+))')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"}


def sources(root, folder):
    base = root / folder
    if not base.is_dir():
        return []
    return sorted(p for p in base.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def includes(path):
    for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1) or m.group(2)


def check_includes(root):
    faults = []
    for folder in ("engine", "tests/engine", "tests/samples"):
        for path in sources(root, folder):
            for number, target in includes(path):
                if re.search(r"(^|/)(game|app)/", target):
                    faults.append(f"{path.relative_to(root)}:{number}: the engine includes \"{target}\" from above it")
    for folder in ("game", "app"):
        for path in sources(root, folder):
            for number, target in includes(path):
                for pattern, library in PLATFORM:
                    if pattern.match(target):
                        faults.append(f"{path.relative_to(root)}:{number}: {library} header \"{target}\" outside engine/ "
                                      "(go through the engine's own types)")
    for folder in ("engine", "game", "app"):
        for path in sources(root, folder):
            if path.suffix not in (".h", ".hpp") or path == root / "engine/core/Reflection.h":
                continue
            for number, target in includes(path):
                if target in ("nlohmann/json.hpp", "engine/core/Reflection.h"):
                    faults.append(f"{path.relative_to(root)}:{number}: header includes \"{target}\" "
                                  "(include engine/core/ReflectionFwd.h; move bodies that read JSON to the .cpp)")
    return faults


def code(path):
    """The file's text without comments and macro definitions."""
    text = re.sub(r"/\*.*?\*/", "", path.read_text(encoding="utf-8", errors="replace"), flags=re.S)
    text = re.sub(r"^\s*#\s*define(?:.*\\\n)*.*$", "", text, flags=re.M)
    return re.sub(r"//.*$", "", text, flags=re.M)


def check_registration(root):
    faults = []
    declared = re.compile(r"\bZELV_COMPONENT\((\w+)\)")
    registered = re.compile(r"\bComponentRegistry::Register<(\w+)>\(\)")
    for layer in ("engine", "game", "tests/samples"):
        base = root / layer
        if not base.is_dir():
            continue
        for folder in sorted({p.parent for p in base.rglob("*.h")}):
            types = {}
            for header in sorted(folder.glob("*.h")):
                for name in declared.findall(code(header)):
                    types.setdefault(name, header)
            listed = set()
            for reg in folder.glob("*Types.cpp"):
                listed |= set(registered.findall(code(reg)))
            for name, header in sorted(types.items()):
                if name in listed or name in MADE_IN_CODE:
                    continue
                faults.append(f"{header.relative_to(root)}: component type {name} is not listed in "
                              f"{folder.relative_to(root)}/*Types.cpp (ComponentRegistry::Register<{name}>())")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    faults = check_includes(root) + check_registration(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print("layers hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
