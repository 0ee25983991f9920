#!/usr/bin/env python3
"""Measures what a settings change costs the frames it falls in, in a run of the whole
game: zelv opens the first map, the pause menu (Escape) and its settings, and drags the
draw distance slider of the camera page to and fro for two seconds (120 frames at the
fixed 1/60 s of a scripted run), writing every frame's time (--frame-times). Every
frame of the drag moves the slider, so every one stores the new value (the settings
file is written at once). The hitch of a drag frame is its time less the median of the
same run's frames with the settings window open (beside it, the largest rise of as many
frames after the drag, when nothing changes, shows the machine's noise); prints the figures and exits 1 when a
hitch exceeds the limit (2 ms) or the drag stored nothing.

    python3 scripts/settings-hitch.py [--offscreen] [--runs N] [--limit MS]

Headless runs measure the game without drawing; --offscreen draws each frame too
(software rendering on a machine without a GPU, so its frames are long and noisy).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ZELV = os.path.join(ROOT, "build", "release", "app", "zelv")
# At the reference layout (1280 x 720): the pause menu's settings button; the draw
# distance slider's track on the camera page (its knob starts at 500 of 100..1500).
SETTINGS = (318, 476)
SLIDER_Y = 218
SLIDER_LEFT, SLIDER_RIGHT = 640, 1052
OPEN = 203
GRAB = 212
DRAG = range(GRAB + 1, GRAB + 121)
END = DRAG[-1] + 121
# As many frames after the drag, the window still open and nothing changed: what the
# machine's own noise does to frames of the same run.
CONTROL = range(DRAG[-1] + 2, END + 1)


def keys():
    out = ["200:escape", f"{OPEN}:click@{SETTINGS[0]}x{SETTINGS[1]}", f"{GRAB - 1}:mouse@764x{SLIDER_Y}",
           f"{GRAB}:mouse0+"]
    span = SLIDER_RIGHT - SLIDER_LEFT
    for i, f in enumerate(DRAG):
        # Two sweeps a second, right then left, a different place every frame.
        t = (i % 60) / 60
        x = SLIDER_LEFT + span * (2 * t if t < 0.5 else 2 - 2 * t)
        out.append(f"{f}:mouse@{x:.0f}x{SLIDER_Y}")
    out.append(f"{DRAG[-1] + 1}:mouse0-")
    return ",".join(out)


def run(offscreen):
    with tempfile.TemporaryDirectory() as data:
        times = os.path.join(data, "frames.txt")
        folder = os.path.join(data, "data")
        cmd = [ZELV, "--offscreen" if offscreen else "--headless", "--scene", "FirstMap", "--frames", str(END),
               "--keys", keys(), "--frame-times", times, "--data-dir", folder]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(folder, "Settings.xml"), encoding="utf-16") as f:
            m = re.search(r'<RenderDistance value="(\d+)"', f.read())
        stored = int(m.group(1)) if m else None
        ms = {}
        with open(times) as f:
            for line in f:
                frame, t = line.split()
                ms[int(frame)] = float(t)
    window = [ms[f] for f in range(OPEN + 5, END + 1)]
    median = statistics.median(window)
    hitches = [(f, ms[f] - median) for f in DRAG]
    noise = max(ms[f] - median for f in CONTROL)
    return median, hitches, stored, noise


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--offscreen", action="store_true")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--limit", type=float, default=2.0)
    args = parser.parse_args()
    worst = 0.0
    for i in range(args.runs):
        median, hitches, stored, noise = run(args.offscreen)
        if stored is None or stored == 500:
            sys.exit("settings-hitch: the drag stored no draw distance (has the settings window moved?)")
        top = max(hitches, key=lambda h: h[1])
        worst = max(worst, top[1])
        drag = statistics.median(median + h for _, h in hitches)
        print(f"settings-hitch: run {i + 1}: median frame {median:.3f} ms, drag frames median {drag:.3f} ms, "
              f"largest hitch {top[1]:+.3f} ms (frame {top[0]}); largest of as many frames without a change "
              f"{noise:+.3f} ms; stored draw distance {stored}")
    print(f"settings-hitch: largest hitch {worst:.3f} ms (limit {args.limit} ms)")
    return 1 if worst > args.limit else 0


if __name__ == "__main__":
    sys.exit(main())
