#!/usr/bin/env python3
"""The frame time of the first map at each of the six graphics levels, in one run of the
whole game: zelv opens the first map offscreen and, level by level, opens the pause menu
(Escape), the settings' graphics page, picks the level in the preset dropdown, closes the
window and drives on; the frames of each level after it settles are measured (their
median and 90th percentile, from --frame-times). The levels go round several times, so
a change in the machine's load falls on every level alike. The log tells that each
choice took (the graphics screen logs every preset it applies). Prints a table; exits 1
when a choice did not take.

    python3 scripts/quality-frames.py [--frames N] [--rounds N] [--size WxH]

Offscreen frames are drawn by the software renderer on a machine without a GPU, so the
figures are that renderer's cost; run it when the machine is quiet, or compare levels
within one run only.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ZELV = os.path.join(ROOT, "build", "release", "app", "zelv")
LEVELS = ["Very Low", "Low", "Medium", "High", "Very High", "Ultra"]
# At the reference layout (1280 x 720): the pause menu's settings button, the graphics
# tab, the preset dropdown, the window's close button; the dropdown's list shows five
# options 48 px apart from y 272 when scrolled to its top (one further when at its end).
SETTINGS = "318x476"
GRAPHICS_TAB = "563x152"
PRESET = "849x218"
CLOSE = "1074x92"
LIST_X = 849
FIRST = 200  # past the map's loading overlay
SETTLE = 20  # frames after a change that are not measured (shadow maps, textures)


def script(frames, rounds):
    keys, spans = [], [[] for _ in LEVELS]
    f = FIRST
    for level in [lv for _ in range(rounds) for lv in range(len(LEVELS))]:
        keys += [f"{f}:escape", f"{f + 3}:click@{SETTINGS}", f"{f + 6}:click@{GRAPHICS_TAB}",
                 f"{f + 9}:click@{PRESET}", f"{f + 11}:mouse@{LIST_X}x360"]
        wheel = "wheel+" if level < 5 else "wheel-"
        keys += [f"{f + 12 + i}:{wheel}" for i in range(4)]
        y = 272 + 48 * level if level < 5 else 464
        keys += [f"{f + 17}:click@{LIST_X}x{y}", f"{f + 20}:click@{CLOSE}", f"{f + 23}:escape"]
        start = f + 24 + SETTLE
        spans[level] += range(start, start + frames)
        f = start + frames
    return ",".join(keys), spans, f


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", type=int, default=50, help="frames measured at a level in each round")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--size", default="1280x720")
    args = parser.parse_args()
    keys, spans, end = script(args.frames, args.rounds)
    with tempfile.TemporaryDirectory() as data:
        times = os.path.join(data, "frames.txt")
        folder = os.path.join(data, "data")
        cmd = [ZELV, "--offscreen", "--scene", "FirstMap", "--size", args.size, "--frames", str(end), "--keys", keys,
               "--frame-times", times, "--data-dir", folder]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(folder, "Zelv.log"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        ms = {}
        with open(times) as f:
            for line in f:
                frame, t = line.split()
                ms[int(frame)] = float(t)
    missing = [name for name in LEVELS if f"Уровень качества графики: {name}" not in log]
    print(f"quality-frames: first map, offscreen, {args.size}, {args.rounds} rounds of {args.frames} frames a level")
    print("quality-frames: level            median ms   p90 ms")
    for level, span in enumerate(spans):
        t = sorted(ms[f] for f in span)
        p90 = t[min(len(t) - 1, int(0.9 * len(t)))]
        print(f"quality-frames: {level} {LEVELS[level]:<12} {statistics.median(t):10.2f} {p90:8.2f}")
    if missing:
        print("quality-frames: these levels were not applied: " + ", ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
