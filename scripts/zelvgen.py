"""Helpers shared by the content scripts: PNG writing, noise, JSON output."""
import json
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y = 0 at the bottom row."""
    rows = bytearray()
    for row in range(height):
        y = height - 1 - row
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def value_noise(seed, size):
    rnd = random.Random(seed)
    grid = [[rnd.random() for _ in range(size)] for _ in range(size)]

    def sample(x, y):
        x0, y0 = int(math.floor(x)) % size, int(math.floor(y)) % size
        x1, y1 = (x0 + 1) % size, (y0 + 1) % size
        fx, fy = x - math.floor(x), y - math.floor(y)
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = grid[y0][x0] * (1 - fx) + grid[y0][x1] * fx
        b = grid[y1][x0] * (1 - fx) + grid[y1][x1] * fx
        return a * (1 - fy) + b * fy

    return sample


def clamp8(v):
    return max(0, min(255, int(round(v))))


def r4(v):
    return round(v, 4)


def vec(*v):
    return [r4(x) for x in v]


def write_json(rel_path, doc):
    path = os.path.join(ASSETS, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return path


def mesh_renderer(mesh, material, shadows=True):
    c = {"component": "MeshRenderer", "mesh": mesh, "material": material}
    if not shadows:
        c["shadowCastingMode"] = "Off"
    return c


def obj(name, position=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = vec(*position)
    if rotation is not None:
        o["rotation"] = vec(*rotation)
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


# ================================================================== maps
#
# What every map script shares. A map script (scripts/make_first_map.py is the model)
# describes its layout and calls these in this order:
#   1. write_shared_assets(): ground, track and interface textures and materials;
#   2. its track: a dict of segment name -> point chain (straight, arc, siding joined
#      with chain), the continuation of each segment (converging switches) and the
#      diverging switches;
#   3. the scene's objects: environment(), track_objects(), switch objects, wires,
#      trees, the fleet (fleet() with car() entries), driving_interface(), gauges(),
#      fade(), map_properties(), language_objects();
#   4. write_json("scenes/<Name>.json", scene) and the map's entry in the build list.
# Segments and switches are named after the layout ("Bottom", "Join_Bottom"), so
# save files, tests and other scripts can find them by their hierarchy path.

STEP_STRAIGHT = 4.0   # metres between track points on straights
STEP_CURVE = 3.0      # and on curves
WIRE_HEIGHT = 5.2     # contact wire above the rail
POLE_SPACING = 32.0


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
    return [(cx + radius * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cz + radius * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def siding(a, b, offset, step=STEP_CURVE):
    """From a to b along x, swinging `offset` metres sideways (z) and back."""
    (x0, z0), (x1, z1) = a, b
    n = max(4, round(abs(x1 - x0) / step))
    pts = []
    for i in range(n + 1):
        t = i / n
        if t < 0.3:
            s = 0.5 - 0.5 * math.cos(math.pi * t / 0.3)
        elif t > 0.7:
            s = 0.5 - 0.5 * math.cos(math.pi * (1 - t) / 0.3)
        else:
            s = 1.0
        pts.append((x0 + (x1 - x0) * t, z0 + (z1 - z0) * t + offset * s))
    return pts



def chain(*parts):
    """Joins point chains end to start into one, dropping the repeated joint points."""
    out = []
    for p in parts:
        for q in p:
            if out and math.hypot(q[0] - out[-1][0], q[1] - out[-1][1]) < 1e-6:
                continue
            out.append(q)
    return out


def heading(pts, i):
    """Yaw in degrees of the track at point i (0 = +Z, 90 = +X)."""
    j = min(i + 1, len(pts) - 1)
    k = j - 1
    return math.degrees(math.atan2(pts[j][0] - pts[k][0], pts[j][1] - pts[k][1]))


def length_of(pts):
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def point_at(pts, s):
    """Position and yaw (degrees) at s metres along a chain (clamped to its ends)."""
    walked = 0.0
    for i in range(1, len(pts)):
        (x0, z0), (x1, z1) = pts[i - 1], pts[i]
        d = math.hypot(x1 - x0, z1 - z0)
        if walked + d >= s or i == len(pts) - 1:
            t = 0.0 if d == 0 else max(0.0, min(1.0, (s - walked) / d))
            return (x0 + (x1 - x0) * t, z0 + (z1 - z0) * t), math.degrees(math.atan2(x1 - x0, z1 - z0)) % 360.0
        walked += d
    return pts[0], 0.0


def index_ahead(pts, s):
    """Index of the first point more than 0.25 m beyond s metres along the chain."""
    walked = 0.0
    for i in range(1, len(pts)):
        walked += math.hypot(pts[i][0] - pts[i - 1][0], pts[i][1] - pts[i - 1][1])
        if walked > s + 0.25:
            return i
    return len(pts) - 1


# ------------------------------------------------------------------ shared textures and materials

def make_ground_textures():
    noise = value_noise(3, 32)
    fine = value_noise(11, 64)

    def grass(x, y):
        n = noise(x / 20.0, y / 20.0) * 0.6 + fine(x / 5.0, y / 5.0) * 0.4
        return (clamp8(70 + 40 * n), clamp8(118 + 50 * n), clamp8(52 + 25 * n), 255)

    def ballast(x, y):
        n = fine(x / 3.0, y / 3.0) * 0.7 + noise(x / 9.0, y / 9.0) * 0.3
        v = 96 + 80 * n
        return (clamp8(v), clamp8(v * 0.97), clamp8(v * 0.92), 255)

    def wood(x, y):
        n = fine(x / 2.0, y / 14.0)
        return (clamp8(92 + 40 * n), clamp8(64 + 28 * n), clamp8(42 + 18 * n), 255)

    write_png(os.path.join(ASSETS, "textures", "Grass.png"), 256, 256, grass)
    write_png(os.path.join(ASSETS, "textures", "Ballast.png"), 128, 128, ballast)
    write_png(os.path.join(ASSETS, "textures", "Sleeper.png"), 64, 64, wood)


MATERIALS = {
    "materials/Grass.json": {"shader": "Standard", "name": "Grass", "floats": {"_Glossiness": 0.02},
                             "mainTexture": {"file": "textures/Grass.png", "filter": "Trilinear", "anisoLevel": 8}},
    "materials/Ballast.json": {"shader": "Standard", "name": "Ballast", "floats": {"_Glossiness": 0.0},
                               "mainTexture": {"file": "textures/Ballast.png", "filter": "Trilinear", "anisoLevel": 8}},
    "materials/Rail.json": {"shader": "Standard", "name": "Rail", "color": [0.55, 0.53, 0.5, 1],
                            "floats": {"_Glossiness": 0.7}},
    "materials/Sleeper.json": {"shader": "Standard", "name": "Sleeper", "floats": {"_Glossiness": 0.05},
                               "mainTexture": {"file": "textures/Sleeper.png", "filter": "Bilinear"}},
    "materials/WirePole.json": {"shader": "Standard", "name": "Wire pole", "color": [0.3, 0.32, 0.33, 1],
                                "floats": {"_Glossiness": 0.3}},
    "materials/Wire.json": {"shader": "Unlit/Color", "name": "Wire", "color": [0.12, 0.12, 0.12, 1]},
    "materials/SwitchMarker.json": {"shader": "Unlit/Color", "name": "Switch marker", "color": [1.0, 0.85, 0.1, 1]},
    "materials/Tree.json": {"shader": "Standard", "name": "Tree", "color": [0.2, 0.42, 0.18, 1],
                            "floats": {"_Glossiness": 0.05}},
    "materials/Trunk.json": {"shader": "Standard", "name": "Trunk", "color": [0.35, 0.25, 0.17, 1],
                             "floats": {"_Glossiness": 0.05}},
}


def make_ui_textures():
    def plate(x, y):
        cx, cy, r = 63.5, 63.5, 62.0
        d = math.hypot(x - cx, y - cy)
        if d > r:
            return (0, 0, 0, 0)
        ang = math.degrees(math.atan2(y - cy, x - cx))
        edge = max(0.0, min(1.0, r - d))
        a = int(230 * edge)
        # Power half (upper) green, brake half (lower) red, a white zero mark to the right.
        if d > r - 9:
            if -2.5 < ang < 2.5:
                return (250, 250, 250, 255)
            return (70, 180, 90, a) if ang > 0 and ang < 90 else (200, 60, 50, a) if -90 < ang < 0 else (60, 64, 72, a)
        return (34, 38, 46, a)

    def handle(x, y):
        # A bar from the pivot (left edge) to a grip at the right end.
        if 2 <= y <= 13 and x < 100:
            return (205, 210, 220, 255)
        if x >= 96 and 0 <= y <= 15:
            return (240, 196, 60, 255)
        return (0, 0, 0, 0)

    def hub(x, y):
        d = math.hypot(x - 15.5, y - 15.5)
        return (120, 126, 136, 255) if d <= 15 else (0, 0, 0, 0)

    write_png(os.path.join(ASSETS, "textures", "ui", "ControllerPlate.png"), 128, 128, plate)
    write_png(os.path.join(ASSETS, "textures", "ui", "ControllerHandle.png"), 112, 16, handle)
    write_png(os.path.join(ASSETS, "textures", "ui", "ControllerHub.png"), 32, 32, hub)

    def dial(x, y):
        cx = cy = 95.5
        d = math.hypot(x - cx, y - cy)
        if d > 94:
            return (0, 0, 0, 0)
        a = int(235 * max(0.0, min(1.0, 94 - d)))
        # Angle from straight up, clockwise positive: the scale runs from -130 to +130.
        ang = math.degrees(math.atan2(x - cx, y - cy))
        if abs(ang) <= 130 and 72 <= d <= 86:
            step = (ang + 130) / 260 * 24
            if abs(step - round(step)) < (0.09 if round(step) % 4 else 0.14):
                return (240, 240, 235, 255)
            if ang > 60:
                return (170, 50, 40, a)
        if d > 89:
            return (90, 96, 108, a)
        return (26, 29, 35, a)

    def needle(x, y):
        return (240, 90, 40, 255) if abs(x - 3.5) <= 2.5 - y / 80.0 else (0, 0, 0, 0)

    write_png(os.path.join(ASSETS, "textures", "ui", "SpeedDial.png"), 192, 192, dial)
    write_png(os.path.join(ASSETS, "textures", "ui", "SpeedNeedle.png"), 8, 96, needle)


def write_shared_assets():
    """The textures and materials every map uses; each map script writes them the same way."""
    make_ground_textures()
    make_ui_textures()
    for rel, mat in MATERIALS.items():
        write_json(rel, mat)


# ------------------------------------------------------------------ track

def segment_object(name, pts, root="Track"):
    return {
        "name": name,
        "components": [
            {"component": "WaypointContainer", "waypoints": [f"{root}/{name}/{i}" for i in range(len(pts))]},
            {"component": "TrackRails", "railMaterial": "materials/Rail.json",
             "sleeperMaterial": "materials/Sleeper.json", "ballastMaterial": "materials/Ballast.json"},
        ],
        "children": [obj(str(i), position=(x, 0.0, z), components=[{"component": "Waypoint"}])
                     for i, (x, z) in enumerate(pts)],
    }


def track_objects(segments, root="Track"):
    return {"name": root, "children": [segment_object(n, p, root) for n, p in segments.items()]}


def zone(name, pts, back):
    """A trigger box over the track `back` points before the segment's end."""
    i = max(0, len(pts) - 1 - back)
    x, z = pts[i]
    return name, (x, 2.0, z), (0.0, heading(pts, i), 0.0)


def converging_switch(segment, pts, next_segment, root="Track", back=4):
    """At the end of `segment`: hands the vehicle `next_segment` as its continuation."""
    name, pos, rot = zone(f"Join_{segment}", pts, back)
    return obj(name, position=pos, rotation=rot, layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
        {"component": "Strelka", "type": "Сходная", "shodnaya": {"route": f"{root}/{next_segment}"}},
    ])


def switch_marker():
    """An arrow pointing right beside the track; mirrored along its x it points left."""
    return obj("Marker", position=(3.2, 1.5, 0), children=[
        obj("Post", position=(0, -0.75, 0), components=[
            mesh_renderer({"cylinder": {"radius": 0.05, "height": 1.5, "segments": 8}}, "materials/WirePole.json")]),
        obj("Shaft", position=(0.15, 0.35, 0), components=[
            mesh_renderer({"box": [0.7, 0.16, 0.05]}, "materials/SwitchMarker.json", shadows=False)]),
        obj("Head", position=(0.55, 0.35, 0), rotation=(0, 0, 45), components=[
            mesh_renderer({"box": [0.3, 0.3, 0.05]}, "materials/SwitchMarker.json", shadows=False)]),
    ])


def diverging_switch(name, pts, left, right, to_left, to_right, root="Track", parent="Switches", back=4):
    """Near the end of a segment (`pts`): listed routes choose the branch; a vehicle
    without a listed route follows its blinkers."""
    zname, pos, rot = zone(name, pts, back)
    return obj(zname, position=pos, rotation=rot, layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
        {"component": "Strelka", "type": "Разводная",
         "razvodnaya": {"left": f"{root}/{left}", "right": f"{root}/{right}", "toLeft": list(to_left),
                        "toRight": list(to_right), "marker": f"{parent}/{zname}/Marker"}},
    ], children=[switch_marker()])


WIRE_SAG_LIMIT = 0.25  # largest sideways gap between a straight span of wire and the track


def pole_stations(pts, spacing=POLE_SPACING, sag=WIRE_SAG_LIMIT):
    """Distances along a chain for its poles: both ends, and in between as far apart as
    `spacing` allows while the straight wire between two poles stays within `sag`
    metres of the track (so curves get their poles closer together)."""
    total = length_of(pts)
    dense = [point_at(pts, min(total, k * 0.5))[0] for k in range(int(total / 0.5) + 2)]

    def deviation(a, b):
        (ax, az), (bx, bz) = point_at(pts, a)[0], point_at(pts, b)[0]
        dx, dz = bx - ax, bz - az
        span = math.hypot(dx, dz) or 1.0
        worst = 0.0
        for k in range(int(a / 0.5), min(len(dense), int(b / 0.5) + 1)):
            px, pz = dense[k]
            worst = max(worst, abs((px - ax) * dz - (pz - az) * dx) / span)
        return worst

    stations = [0.0]
    while total - stations[-1] > 1e-6:
        a = stations[-1]
        b = min(total, a + spacing)
        while b - a > 2.0 and deviation(a, b) > sag:
            b -= 1.0
        stations.append(b)
    return stations


def poles_and_wires(segments, no_poles=(), left_side=(), name="Wires", wires=1, wire_gap=0.6):
    """The overhead line: poles beside the track with arms over it, and a row of wire
    (TramWires) per segment through the poles' attachment points (TramOpora). Poles
    stand on the right of the direction of travel unless the segment is listed in
    `left_side` (or `no_poles`, segments beside a neighbouring track, whose poles then
    stand on the far side from it). A pole stands at both ends of every segment, and
    segments that meet share the pole there, so the wire runs on without a break.
    `wires` per pole: 1 for a tram's contact wire, 2 for a trolleybus pair `wire_gap`
    metres apart (wire 0 on the left of travel)."""
    pole_mesh = {"cylinder": {"radius": 0.12, "height": WIRE_HEIGHT + 1.2, "segments": 10}}
    offsets = [0.0] if wires == 1 else [(j - (wires - 1) / 2.0) * wire_gap for j in range(wires)]
    poles, rows = [], []
    by_point = {}  # rounded attachment point -> pole path

    def pole_at(x, z, yaw, side):
        key = (round(x, 1), round(z, 1))
        if key in by_point:
            return by_point[key]
        n = len(poles)
        path = f"{name}/Poles/Pole{n}"
        rx, rz = math.cos(math.radians(yaw)) * side, -math.sin(math.radians(yaw)) * side
        px, pz = x + rx * 3.4, z + rz * 3.4
        # The pole's own axes: the track centre is 3.4 m along its -X.
        points = [obj(f"Point{j}", position=(-3.4 - side * o, WIRE_HEIGHT, 0)) for j, o in enumerate(offsets)]
        poles.append(obj(f"Pole{n}", position=(px, 0, pz), rotation=(0, yaw if side > 0 else yaw + 180.0, 0),
                         components=[{"component": "TramOpora",
                                      "points": [f"{path}/Point{j}" for j in range(len(offsets))]}],
                         children=[
            obj("Mast", position=(0, (WIRE_HEIGHT + 1.2) / 2, 0), components=[
                mesh_renderer(pole_mesh, "materials/WirePole.json")]),
            obj("Arm", position=(-1.9, WIRE_HEIGHT + 0.5, 0), components=[
                mesh_renderer({"box": [3.9, 0.08, 0.08]}, "materials/WirePole.json")]),
            obj("Hanger", position=(-3.4, WIRE_HEIGHT + 0.25, 0), components=[
                mesh_renderer({"box": [0.03, 0.5, 0.03]}, "materials/WirePole.json", shadows=False)]),
        ] + points))
        by_point[key] = path
        return path

    for seg, pts in segments.items():
        side = -1.0 if seg in left_side or seg in no_poles else 1.0
        row = []
        for s in pole_stations(pts):
            (x, z), yaw = point_at(pts, s)
            row.append(pole_at(x, z, yaw, side))
        rows.append(obj(f"Row_{seg}", components=[{
            "component": "TramWires", "stolbi": row, "wireMat": "materials/Wire.json",
            "lineWidth": 0.025, "minPixelWidth": 1.5}]))
    return obj(name, children=[obj("Poles", children=poles)] + rows)


def near_any(point, chains, clearance):
    x, z = point
    for pts in chains:
        for (px, pz) in pts[::2]:
            if (px - x) ** 2 + (pz - z) ** 2 < clearance ** 2:
                return True
    return False


def trees(chains, count, x_range, z_range, seed=5, clearance=9.0):
    """Trees scattered over an area, none within `clearance` metres of a track point;
    same meshes draw together."""
    rnd = random.Random(seed)
    out = []
    crown = {"sphere": {"radius": 2.4, "segments": 10, "rings": 6}}
    trunk = {"cylinder": {"radius": 0.22, "height": 3.0, "segments": 6}}
    while len(out) < count:
        x, z = rnd.uniform(*x_range), rnd.uniform(*z_range)
        if near_any((x, z), chains, clearance):
            continue
        s = rnd.uniform(0.8, 1.35)
        out.append(obj(f"Tree{len(out)}", position=(x, 0, z), rotation=(0, rnd.uniform(0, 360), 0), scale=vec(s, s, s),
                       children=[obj("Trunk", position=(0, 1.5, 0), components=[mesh_renderer(trunk, "materials/Trunk.json")]),
                                 obj("Crown", position=(0, 4.6, 0), components=[mesh_renderer(crown, "materials/Tree.json")])]))
    return obj("Trees", children=out)


# ------------------------------------------------------------------ fleet

def car(template, name, segment, pts, rear_s, front_offset, tram_fields, extra_bogies=(), root="Track"):
    """A car whose rear bogie stands `rear_s` metres along `segment` (its points `pts`),
    facing the direction of travel; each bogie heads for the first point ahead of it.
    `extra_bogies`: (bogie object name, offset from the rear bogie along the track)."""
    (x, z), yaw = point_at(pts, rear_s)
    sets = {
        f"{template}:Tram": dict({"currentRoute": f"{root}/{segment}"}, **tram_fields),
        "FrontBogie:Bogie": {"currentWaypointIndex": index_ahead(pts, rear_s + front_offset)},
        "RearBogie:Bogie": {"currentWaypointIndex": index_ahead(pts, rear_s)},
    }
    for bogie_name, offset in extra_bogies:
        sets[f"{bogie_name}:Bogie"] = {"currentWaypointIndex": index_ahead(pts, rear_s + offset)}
    return {"template": f"templates/{template}.json", "name": name, "position": vec(x, 0, z),
            "rotation": [0, round(yaw, 4) if abs(yaw - round(yaw)) > 1e-6 else int(round(yaw)), 0], "set": sets}


def fleet(cars, player=0):
    """The Switcher and its cars (entries of car()); `player` is the index the player starts in."""
    paths = [f"Switcher/{c['name']}/{c['template'].split('/')[-1][:-len('.json')]}" for c in cars]
    return obj("Switcher", components=[{"component": "Switcher", "currentTram": player, "trams": paths}],
               children=cars)


# ------------------------------------------------------------------ interface

def rt(anchor_min, anchor_max, pivot, pos, size):
    return {"component": "RectTransform", "anchorMin": vec(*anchor_min), "anchorMax": vec(*anchor_max),
            "pivot": vec(*pivot), "anchoredPosition": vec(*pos), "sizeDelta": vec(*size)}


def ui(name, transform, components=None, children=None, **extra):
    o = {"name": name, "transform": transform}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


PANEL = {"texture": "textures/UiPanel.png", "border": [10, 10, 10, 10]}


def image(color, sprite=PANEL, raycast=True):
    c = {"component": "Image", "color": list(color)}
    if sprite:
        c["sprite"] = sprite
        c["type"] = "Sliced"
    if not raycast:
        c["raycastTarget"] = False
    return c


def label(text, size, color=(1, 1, 1, 1), align="MiddleCenter", style="Bold", key=None):
    comps = [{"component": "Text", "text": text, "font": "DejaVu Sans", "fontSize": size, "fontStyle": style,
              "alignment": align, "color": list(color), "raycastTarget": False}]
    if key:
        comps.append({"component": "LocalizedText", "entry": key})
    return comps


def stretch():
    return rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0))


def canvas(name, sorting_order, children, components=()):
    """A screen-space canvas scaled from the 1280 x 720 reference layout."""
    return ui(name, {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": sorting_order},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
    ] + list(components), children=children)


def control_button(name, button, caption, key, x, width=96, y=0):
    return ui(name, rt((0, 0), (0, 0), (0, 0), (x, y), (width, 64)), components=[
        image((0.16, 0.18, 0.22, 0.86)),
        {"component": "VirtualButton", "buttonName": button, "targetGraphic": f"DrivingInterface/MobileControls/Buttons/{name}:Image"},
    ], children=[ui("Text", stretch(), components=label(caption, 16, key=key))])


def driving_interface():
    base = "DrivingInterface/MobileControls/ControlPanel"
    reversor = ui("Reversor", rt((0, 0.5), (0, 0.5), (0, 0.5), (18, 0), (46, 200)), components=[
        # Forward to begin with, so the handle alone starts a first drive.
        {"component": "Slider", "direction": "BottomToTop", "minValue": -1, "maxValue": 1, "wholeNumbers": True,
         "value": 1, "handleRect": f"{base}/Reversor/Handle Area/Handle",
         "targetGraphic": f"{base}/Reversor/Handle Area/Handle:Image"},
    ], children=[
        ui("Background", rt((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (12, 0)),
           components=[image((0.08, 0.09, 0.11, 1))]),
        ui("Marks", stretch(), children=[
            ui("Forward", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 24)), components=label("▲", 16)),
            ui("Neutral", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (-22, 0), (0, 24)), components=label("0", 14)),
            ui("Reverse", rt((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 24)), components=label("▼", 16)),
        ]),
        ui("Handle Area", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, -40)), children=[
            ui("Handle", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 34)),
               components=[image((0.95, 0.78, 0.2, 1))]),
        ]),
    ])
    controller = ui("Controller", rt((1, 0.5), (1, 0.5), (1, 0.5), (-16, 0), (206, 206)), components=[
        image((1, 1, 1, 1), sprite="textures/ui/ControllerPlate.png"),
        {"component": "Controller", "handle": f"{base}/Controller/Handle", "minAngle": -90, "maxAngle": 90,
         "reversor": f"{base}/Reversor"},
    ], children=[
        ui("Handle", rt((0.5, 0.5), (0.5, 0.5), (0, 0.5), (0, 0), (96, 30)), components=[
            image((1, 1, 1, 1), sprite="textures/ui/ControllerHandle.png", raycast=False)]),
        ui("Hub", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (34, 34)), components=[
            image((1, 1, 1, 1), sprite="textures/ui/ControllerHub.png", raycast=False)]),
    ])
    panel = ui("ControlPanel", rt((1, 0), (1, 0), (1, 0), (-16, 16), (300, 236)), components=[
        image((0.1, 0.11, 0.14, 0.72))], children=[reversor, controller])
    buttons = ui("Buttons", rt((0, 0), (0, 0), (0, 0), (16, 16), (620, 136)), children=[
        control_button("Doors", "Doors", "Двери", "двери", 0, 110),
        control_button("Camera", "Camera", "Камера", "камера", 118, 110),
        control_button("LeftBlinkers", "LeftBlinkers", "◀", None, 236, 70),
        control_button("Avariyka", "Avariyka", "Аварийка", "аварийка", 314, 130),
        control_button("RightBlinkers", "RightBlinkers", "▶", None, 452, 70),
    ] + camera_and_horn_buttons())
    mobile = ui("MobileControls", stretch(), tag="MobileControls", children=[panel, buttons])
    hint = ui("KeysHint", rt((1, 1), (1, 1), (1, 1), (-16, -16), (340, 128)), components=[
        image((0.1, 0.11, 0.14, 0.62), raycast=False)], children=[
        ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, -16)),
           components=label("", 13, align="UpperLeft", style="Normal", key="подсказкаклавиш")),
    ])
    export = ui("LogExport", rt((0, 1), (0, 1), (0, 1), (16, -400), (240, 118)), components=[
        image((0.1, 0.11, 0.14, 0.72)),
        {"component": "SendLog", "text": "DrivingInterface/LogExport/Where:Text"},
    ], children=[
        ui("Where", rt((0, 1), (1, 1), (0.5, 1), (0, -8), (-20, 48)),
           components=label("", 11, align="UpperLeft", style="Normal")),
        ui("Export", rt((0, 0), (1, 0), (0.5, 0), (0, 10), (-20, 44)), components=[
            image((0.22, 0.56, 0.92, 1)),
            {"component": "Button", "targetGraphic": "DrivingInterface/LogExport/Export:Image",
             "onClick": [{"target": "DrivingInterface/LogExport", "component": "SendLog", "method": "SendLogFile"}]},
        ], children=[ui("Text", stretch(), components=label("Экспортировать журнал", 15, key="экспортироватьжурнал"))]),
    ])
    return ui("DrivingInterface", {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": 5},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
        {"component": "ControllerUI", "controller": f"{base}/Controller", "reversor": f"{base}/Reversor"},
        {"component": "MobileUISwitcher"},
    ], children=[mobile, hint, export])


# ------------------------------------------------------------------ cameras, mirrors, snow

def camera_and_horn_buttons():
    """The second row of driving buttons: the horn (held, like key H) and the free camera
    (like key Insert)."""
    return [
        control_button("Horn", "Horn", "Гудок", "гудок", 0, 110, y=72),
        control_button("FreeCam", "FreeCam", "Свободная камера", "свободнаякамера", 118, 200, y=72),
    ]


def camera_touch_area():
    """The whole screen under the interface turns and zooms the cameras: a finger held
    away from where it touched (or a mouse drag) orbits, a pinch (or the wheel) zooms.
    It has no graphic of its own, so presses on the controls above stay theirs."""
    return canvas("CameraTouch", 0, [ui("Area", stretch(), components=[
        {"component": "MobileCameraControlUI", "maxDistance": 100, "zoomStep": 0.05, "wheelZoomStep": 0.4}])])


def slider_row(path, name, key, caption, y, lo, hi, value):
    base = f"{path}/{name}"
    return ui(name, rt((0, 1), (1, 1), (0.5, 1), (0, y), (-24, 44)), children=[
        ui("Label", rt((0, 0), (0.38, 1), (0, 0.5), (0, 0), (0, 0)),
           components=label(caption, 14, align="MiddleLeft", style="Normal", key=key)),
        ui("Slider", rt((0.4, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 20)), components=[
            {"component": "Slider", "minValue": lo, "maxValue": hi, "value": value,
             "fillRect": f"{base}/Slider/Fill Area/Fill", "handleRect": f"{base}/Slider/Handle Area/Handle",
             "targetGraphic": f"{base}/Slider/Handle Area/Handle:Image"}], children=[
            ui("Background", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 8)),
               components=[image((0.3, 0.33, 0.4, 1))]),
            ui("Fill Area", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (-8, 0), (-16, 8)), children=[
                ui("Fill", rt((0, 0), (0.5, 1), (0.5, 0.5), (4, 0), (8, 0)), components=[image((0.22, 0.56, 0.92, 1))])]),
            ui("Handle Area", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, 0)), children=[
                ui("Handle", rt((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (18, 4)), components=[image((0.9, 0.92, 0.95, 1))])]),
        ]),
    ])


def joystick(name, pos, size, horizontal, vertical, anchor=(0, 0)):
    knob = 46
    return ui(name, rt(anchor, anchor, anchor, pos, size), components=[
        image((0.1, 0.11, 0.14, 0.55)),
        {"component": "VirtualJoystick", "knob": f"FreeCamInterface/Joysticks/{name}/Knob",
         "radius": max(8, min(size) / 2 - knob / 2), "horizontalAxis": horizontal, "verticalAxis": vertical},
    ], children=[ui("Knob", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (knob, knob)), components=[
        image((0.95, 0.78, 0.2, 0.9), raycast=False)])])


def free_camera(bounds_min=(-450, 1, -250), bounds_max=(450, 300, 250), position=(0, 40, -160), rotation=(18, 0, 0)):
    """The free camera over the map, its panel (roll and field of view) and its two
    sticks (moving on the left, up and down on the right), shown while it flies."""
    cam = obj("FreeCamera", tag="MainCamera", position=position, rotation=rotation, components=[
        {"component": "Camera", "enabled": False, "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500,
         "depth": 1},
        {"component": "AudioListener", "enabled": False}, {"component": "CAL"},
        {"component": "CamGame", "freeCamera": True},
        {"component": "FreeCam", "freeCamJoy": "FreeCamInterface/Joysticks", "boundsMin": vec(*bounds_min),
         "boundsMax": vec(*bounds_max)}])
    panel_path = "FreeCamInterface/Panel"
    panel = ui("Panel", rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -12), (420, 150)), components=[
        image((0.1, 0.11, 0.14, 0.8)),
        {"component": "FreeCamUI", "rotation": f"{panel_path}/Roll/Slider:Slider",
         "FOV": f"{panel_path}/FOV/Slider:Slider"}], children=[
        ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -6), (-24, 28)),
           components=label("Свободная камера", 16, key="свободнаякамера")),
        slider_row(panel_path, "Roll", "крен", "Крен", -36, -45, 45, 0),
        slider_row(panel_path, "FOV", "уголобзора", "Угол обзора", -80, 20, 100, 60),
        ui("Land", rt((1, 1), (1, 1), (1, 1), (-8, -6), (80, 28)), components=[
            image((0.22, 0.56, 0.92, 1)),
            {"component": "VirtualButton", "buttonName": "FreeCam", "targetGraphic": f"{panel_path}/Land:Image"}],
           children=[ui("Text", stretch(), components=label("Назад", 14, key="назад"))]),
    ])
    sticks = ui("Joysticks", stretch(), children=[
        joystick("Move", (24, 160), (170, 170), "FreeCamHorizontal", "FreeCamVertical"),
        joystick("Lift", (-24, 290), (70, 170), "", "FreeCamZ", anchor=(1, 0)),
    ])
    return [cam, canvas("FreeCamInterface", 6, [panel, sticks])]


def mirror_overlay():
    """What the driver's left mirror shows, at the top left of the cab view; MirrorsUI
    shows it only in the cab view with the mirrors on."""
    frame = ui("Mirror", rt((0, 1), (0, 1), (0, 1), (272, -16), (150, 196)), components=[
        image((0.06, 0.06, 0.07, 0.95), raycast=False)], children=[
        ui("Picture", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-10, -10)), components=[
            # Flipped left to right, as a mirror shows what the camera sees behind.
            {"component": "RawImage", "texture": {"renderTexture": "MirrorLeft", "width": 192, "height": 256},
             "uvRect": [1, 0, -1, 1], "raycastTarget": False}])])
    return canvas("MirrorOverlay", 3, [frame], components=[
        {"component": "MirrorsUI", "mirrors": "MirrorOverlay/Mirror"}])


def no_camera_fixer():
    return obj("NoCamFixer", components=[{"component": "NoCamFixer", "freeCam": "FreeCamera"}])


def snow():
    """Falling snow over the camera showing the view; it removes itself on a map that is
    not a winter map."""
    return obj("Snow", position=(0, 20, 0), components=[
        {"component": "ParticleSystem", "simulationSpace": "World", "prewarm": True, "looping": True,
         "duration": 8, "startLifetime": [6, 8], "startSpeed": [0.6, 1.2], "startSize": [0.05, 0.12],
         "startColor": [1, 1, 1, 0.9], "gravityModifier": 0.02, "maxParticles": 3000, "rateOverTime": 380,
         "shapeSize": [70, 2, 70], "direction": [0, -1, 0], "directionSpread": 0.15, "swayStrength": 0.5,
         "swayFrequency": 0.35},
        {"component": "SnowTroll"}])


def camera_objects(**free_camera_args):
    """Everything a map needs for its cameras, mirrors and snow, in one list."""
    return [camera_touch_area(), no_camera_fixer(), mirror_overlay(), snow()] + free_camera(**free_camera_args)


def gauges(models=("T3SU", "LMLVS", "ZiU-9")):
    """One speed gauge per model; InMapSpeedometers shows the one of the player's car."""
    items, props = [], []
    for m in models:
        base = f"Speedometers/{m}"
        items.append(ui(m, rt((0.5, 0), (0.5, 0), (0.5, 0), (120, 16), (190, 190)), components=[
            image((1, 1, 1, 1), sprite="textures/ui/SpeedDial.png", raycast=False)], children=[
            ui("Needle", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.08), (0, 0), (10, 84)), components=[
                image((1, 1, 1, 1), sprite="textures/ui/SpeedNeedle.png", raycast=False)]),
            ui("Cap", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (22, 22)), components=[
                image((1, 1, 1, 1), sprite="textures/ui/ControllerHub.png", raycast=False)]),
            ui("Number", rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 26), (150, 30)),
               components=label("0", 20)),
        ]))
        props.append({"tramName": m, "speedometer": base, "arrow": f"{base}/Needle", "label": f"{base}/Number:Text"})
    return ui("Speedometers", {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": 4},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
        {"component": "InMapSpeedometers", "properties": props},
    ], children=items)


def fade():
    return ui("FadeCanvas", {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": 100},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720]},
    ], children=[ui("Fade", stretch(), components=[
        {"component": "Image", "color": [0, 0, 0, 1], "raycastTarget": False},
        {"component": "Animator", "updateMode": "UnscaledTime", "controller": {
            "name": "Fade", "defaultState": "In",
            "states": [
                {"name": "In", "parameter": "In", "duration": 0.6, "easing": "EaseIn",
                 "tracks": [{"property": "Float", "floatName": "alpha", "from": [1, 0, 0], "to": [0, 0, 0]}]},
                {"name": "Out", "parameter": "Out", "duration": 0.6, "easing": "EaseOut",
                 "tracks": [{"property": "Float", "floatName": "alpha", "from": [0, 0, 0], "to": [1, 0, 0]}]},
            ]}},
        {"component": "Fade"},
    ])])


def language_objects():
    # The font table is a top-level object of its own, since it survives scene loads;
    # Lang loads the stored language; the language menu offers the switch (until the
    # main menu exists).
    return [
        {"template": "templates/FontTable.json"},
        {"name": "Lang", "components": [{"component": "Lang"}]},
        {"template": "templates/LanguageMenu.json"},
    ]


def environment(ground_size=(900, 500), ground_material="materials/Grass.json"):
    """Sun, sky and fog, the ground, the log writer and the drag state of the map."""
    cells = (max(1, round(ground_size[0] / 50)), max(1, round(ground_size[1] / 50)))
    return [
        obj("Sun", rotation=(42, 140, 0), components=[
            {"component": "Light", "color": [1.0, 0.96, 0.88, 1], "intensity": 1.05, "shadows": "Soft",
             "shadowStrength": 0.8}]),
        obj("Render Settings", components=[{
            "component": "SceneRenderSettings", "ambientLight": [0.46, 0.5, 0.56, 1], "sun": "Sun", "fog": True,
            "fogMode": "Linear", "fogColor": [0.74, 0.8, 0.88, 1], "fogStartDistance": 120, "fogEndDistance": 900}]),
        obj("Ground", position=(0, -0.45, 0), components=[
            mesh_renderer({"grid": {"size": list(ground_size), "cells": list(cells), "metresPerTile": 6}},
                          ground_material, shadows=False)]),
        obj("Log", components=[{"component": "Logging"}]),
        obj("DragHandler", components=[{"component": "DragHandler"}]),
    ]


def map_properties(winter=False):
    return obj("MapProperties", components=[{"component": "MapProperties", "isWinterMap": winter}])
