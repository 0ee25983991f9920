#!/usr/bin/env python3
"""Regenerates the content from scripts/ into a temporary copy and compares it with
what is committed; run by `make test`.

Every generator (scripts/make*.py) runs with ZELV_ASSETS_OUT pointing at a copy of
assets/ and ZELV_SAMPLES_OUT at a copy of tests/samples/scenes/. A file a script
writes that differs from the committed one, or that is not committed at all, is a
fault: the JSON (or PNG) has drifted from its generator, or the generator from the
JSON. The fix is to run the script and commit both.

Usage: check_content.py [SOURCE_ROOT]. Prints one line per fault, exits 1 on any.
"""
import filecmp
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

# Generators this check does not run, and why.
SKIP = {
    "make_intro.py": "records the built game offscreen and encodes the frames with ffmpeg",
}


def snapshot(folder):
    return {p: p.stat().st_mtime_ns for p in folder.rglob("*") if p.is_file()}


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    trees = {"assets": root / "assets", "samples": root / "tests" / "samples" / "scenes"}
    faults = []
    with tempfile.TemporaryDirectory(prefix="zelv-content-") as tmp:
        copies = {name: pathlib.Path(tmp) / name for name in trees}
        for name, source in trees.items():
            shutil.copytree(source, copies[name])
        env = dict(os.environ, ZELV_ASSETS_OUT=str(copies["assets"]), ZELV_SAMPLES_OUT=str(copies["samples"]))
        scripts = sorted(p for p in (root / "scripts").glob("make*.py") if p.name not in SKIP)
        for script in scripts:
            before = {name: snapshot(copy) for name, copy in copies.items()}
            run = subprocess.run([sys.executable, str(script)], cwd=root, env=env, capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f"scripts/{script.name} failed ({run.returncode}): {run.stderr.strip()[-400:]}")
                continue
            for name, copy in copies.items():
                for path, mtime in snapshot(copy).items():
                    if before[name].get(path) == mtime:
                        continue  # not written by this script
                    committed = trees[name] / path.relative_to(copy)
                    shown = committed.relative_to(root)
                    if not committed.exists():
                        faults.append(f"{shown}: written by scripts/{script.name} but not committed")
                    elif not filecmp.cmp(path, committed, shallow=False):
                        faults.append(f"{shown}: differs from what scripts/{script.name} writes "
                                      f"(run the script and commit both)")
        if not scripts:
            faults.append("no generator found in scripts/")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} content fault(s)")
        return 1
    print(f"content matches its {len(scripts)} generators")
    return 0


if __name__ == "__main__":
    sys.exit(main())
