#!/usr/bin/env python3
"""Writes assets/scenes/FirstMap.json: the first map's track network, switches, poles,
fleet and driving interface.

The track is a rounded rectangle driven anticlockwise seen from above, with a passing
loop on the north side. Segments join end to start; converging switches hand every
vehicle its continuation, the diverging switch picks main line or loop. Run it again
after changing the layout; the JSON file is what the game reads.
"""
import json
import math
import os
import sys

STEP_STRAIGHT = 4.0   # metres between track points on straights
STEP_CURVE = 3.0      # and on curves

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
    pts = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + radius * math.cos(a), cz + radius * math.sin(a)))
    return pts

def s_curve(a, b, offset, length_frac=0.5, step=STEP_CURVE):
    """From a to b along x, swinging `offset` metres sideways (z) and back, as a loop siding."""
    (x0, z0), (x1, z1) = a, b
    length = abs(x1 - x0)
    n = max(4, round(length / step))
    pts = []
    for i in range(n + 1):
        t = i / n
        # Smooth bump: 0 at both ends, full offset over the middle.
        if t < 0.25:
            s = 0.5 - 0.5 * math.cos(math.pi * t / 0.25)
        elif t > 0.75:
            s = 0.5 - 0.5 * math.cos(math.pi * (1 - t) / 0.25)
        else:
            s = 1.0
        pts.append((x0 + (x1 - x0) * t, z0 + (z1 - z0) * t + offset * s))
    return pts

HALF_X, HALF_Z, R = 150.0, 60.0, 60.0
SEGMENTS = {
    # name: points in driving order
    "Bottom": straight((-HALF_X, -HALF_Z), (HALF_X, -HALF_Z)),
    "East": arc((HALF_X, 0.0), R, -90, 90),
    "NorthEast": straight((HALF_X, HALF_Z), (60.0, HALF_Z)),
    "NorthMain": straight((60.0, HALF_Z), (-60.0, HALF_Z)),
    "NorthLoop": s_curve((60.0, HALF_Z), (-60.0, HALF_Z), -9.0),
    "NorthWest": straight((-60.0, HALF_Z), (-HALF_X, HALF_Z)),
    "West": arc((-HALF_X, 0.0), R, 90, 270),
}
# Where each segment leads (converging switches at the segment ends).
NEXT = {
    "Bottom": "East",
    "East": "NorthEast",
    "NorthMain": "NorthWest",
    "NorthLoop": "NorthWest",
    "NorthWest": "West",
    "West": "Bottom",
}

def vec(x, y, z):
    return [round(x, 4), round(y, 4), round(z, 4)]

def segment_object(name, pts):
    return {
        "name": name,
        "components": [
            {"component": "WaypointContainer", "waypoints": [f"Track/{name}/{i}" for i in range(len(pts))]},
            {"component": "TrackRails"},
        ],
        "children": [
            {"name": str(i), "position": vec(x, 0.0, z), "components": [{"component": "Waypoint"}]}
            for i, (x, z) in enumerate(pts)
        ],
    }

def heading(pts, i):
    """Yaw in degrees of the track at point i (0 = +Z, 90 = +X)."""
    j = min(i + 1, len(pts) - 1)
    k = max(j - 1, 0)
    dx, dz = pts[j][0] - pts[k][0], pts[j][1] - pts[k][1]
    return math.degrees(math.atan2(dx, dz))

def zone(name, pts, back, size=(6.0, 4.0, 4.0)):
    """A trigger box over the track `back` points before the segment's end."""
    i = max(0, len(pts) - 1 - back)
    x, z = pts[i]
    return name, vec(x, 2.0, z), [0.0, round(heading(pts, i), 3), 0.0], size

def switch_objects():
    objs = []
    for seg, nxt in NEXT.items():
        name, pos, rot, size = zone(f"Join_{seg}", SEGMENTS[seg], 3)
        objs.append({
            "name": name, "position": pos, "rotation": rot, "layer": 2,
            "components": [
                {"component": "BoxCollider", "isTrigger": True, "size": list(size)},
                {"component": "Strelka", "type": "Сходная", "shodnaya": {"route": f"Track/{nxt}"}},
            ],
        })
    # The diverging switch before the passing loop: routes listed go left (into the loop),
    # others follow their blinkers.
    name, pos, rot, size = zone("Split_North", SEGMENTS["NorthEast"], 3)
    objs.append({
        "name": name, "position": pos, "rotation": rot, "layer": 2,
        "components": [
            {"component": "BoxCollider", "isTrigger": True, "size": list(size)},
            {"component": "Strelka", "type": "Разводная",
             "razvodnaya": {"left": "Track/NorthLoop", "right": "Track/NorthMain",
                            "toLeft": ["2"], "toRight": ["0", "1"], "marker": "Switches/Split_North/Marker"}},
        ],
        "children": [{"name": "Marker", "position": [0.0, 3.0, 0.0], "template": "templates/SwitchMarker.json"}],
    })
    return objs

def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    track = {"name": "Track", "children": [segment_object(n, p) for n, p in SEGMENTS.items()]}
    scene = {
        "name": "FirstMap",
        "comment": "Generated by scripts/make_first_map.py; edit the script, not this file.",
        "objects": [track, {"name": "Switches", "children": switch_objects()}],
    }
    out = os.path.join(root, "assets", "scenes", "FirstMap.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False, indent=1)
        f.write("\n")
    total = sum(len(p) for p in SEGMENTS.values())
    print(f"wrote {out}: {len(SEGMENTS)} segments, {total} track points")

if __name__ == "__main__":
    sys.exit(main())
