#!/usr/bin/env python3
"""Measures what placing a three-car 605 train costs the frames it falls in, in a run of
the whole game: zelv opens the first map, the spawner window (key R), picks the 605,
three cars, and presses the spawn button, writing every frame's time (--frame-times).
The spawn's frames are the click's frame and the five after it (a car a frame, the
coupling, the bogies); the hitch of a frame is its time less the median of the fifteen
frames before the click (the window already open, so they draw the same screen). Prints the figures and exits 1 when a hitch exceeds the limit.

    python3 scripts/spawn-hitch.py [--offscreen] [--runs N] [--limit MS]

Headless runs measure the game without drawing; --offscreen draws each frame too
(software rendering on a machine without a GPU, so its frames are long and noisy).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ZELV = os.path.join(ROOT, "build", "release", "app", "zelv")
# At the reference layout (1280 x 720): the 605 button, the car-count dropdown, its
# third option, the spawn button.
CLICK = 220
KEYS = f"200:r,205:click@589x222,210:click@744x459,215:click@651x557,{CLICK}:click@440x520"


def run(offscreen):
    with tempfile.TemporaryDirectory() as data:
        times = os.path.join(data, "frames.txt")
        cmd = [ZELV, "--offscreen" if offscreen else "--headless", "--scene", "FirstMap", "--frames", str(CLICK + 40),
               "--keys", KEYS, "--frame-times", times, "--data-dir", os.path.join(data, "data")]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(data, "data", "Zelv.log"), encoding="utf-8", errors="replace") as f:
            if "Создан состав: 605, вагонов: 3" not in f.read():
                sys.exit("spawn-hitch: the train was not placed (has the spawner window moved?)")
        ms = {}
        with open(times) as f:
            for line in f:
                frame, t = line.split()
                ms[int(frame)] = float(t)
    before = statistics.median(ms[f] for f in range(CLICK - 15, CLICK))
    spawn = [(f, ms[f] - before) for f in range(CLICK, CLICK + 6)]
    return before, spawn


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--offscreen", action="store_true")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--limit", type=float, default=20.0)
    args = parser.parse_args()
    worst = 0.0
    for i in range(args.runs):
        before, spawn = run(args.offscreen)
        top = max(h for _, h in spawn)
        worst = max(worst, top)
        print(f"spawn-hitch: run {i + 1}: frames before {before:.2f} ms (median); spawn frames " +
              " ".join(f"{f}:{h:+.2f}" for f, h in spawn) + f"; largest hitch {top:.2f} ms")
    print(f"spawn-hitch: {'offscreen' if args.offscreen else 'headless'}, {args.runs} runs: "
          f"largest hitch {worst:.2f} ms (limit {args.limit:.0f} ms)")
    return 0 if worst <= args.limit else 1


if __name__ == "__main__":
    sys.exit(main())
