"""Stops for the map scripts: platforms with a shelter, a sign, a marker and waiting
walkers beside the track, and the interface that goes with them (the first-approach
hint, the statistics button and window, the play-time counter).

A stop stands on the right of the direction of travel, where the cars have their doors.
Its zone covers the track from a little before the head of the platform on, so a bot
that brakes on entering halts with its front near the platform's head and its doors
along the platform; the walkers wait on the rear part of the platform.

    from stopgen import stop_objects, stops_interface, write_stop_assets
    write_stop_assets()
    objects += [stop_objects(SEGMENTS, [("Bottom", 70.0), ...]), *stops_interface()]

Places are (segment, s): s is the distance along the segment of the platform's head.
Every walker is an articulated figure of procedural meshes (hips, torso, head, arms and
legs on pivots), its walk cycle an animator state that swings the limbs.
"""
import math
import os
import random

from zelvgen import (ASSETS, POLE_SPACING, clamp8, driving_canvas, image, label, mesh_renderer, obj, point_at, rt, stretch,
                     ui, value_noise,
                     vec, write_json, write_png)

PLATFORM_EDGE = 1.6    # metres from the track centre to the platform's edge
PLATFORM_WIDTH = 4.0
PLATFORM_BACK = 30.0   # platform length behind its head (a two-car train halted at the head fits)
PLATFORM_FRONT = 4.0   # and beyond it
ZONE_BEHIND = 3.0      # the zone starts this far behind the head...
ZONE_AHEAD = 15.0      # ...and reaches this far beyond it
STOP_OFFSET = 4.0      # the stop's own object: on the platform, this far from the track
WALKER_NEAR = 2.9      # walkers stand between these distances from the track centre
WALKER_FAR = 4.6
WALKER_BACK = 22.0     # and no further back than this behind the head

SHIRTS = [(0.72, 0.16, 0.14), (0.16, 0.34, 0.66), (0.2, 0.52, 0.3), (0.86, 0.66, 0.16), (0.45, 0.22, 0.55),
          (0.85, 0.85, 0.82), (0.9, 0.42, 0.16), (0.25, 0.27, 0.3)]
TROUSERS = [(0.12, 0.14, 0.22), (0.22, 0.2, 0.18), (0.34, 0.36, 0.4), (0.18, 0.26, 0.42), (0.4, 0.3, 0.2)]
SKIN = [(0.96, 0.8, 0.68), (0.86, 0.66, 0.5), (0.66, 0.46, 0.32), (0.45, 0.3, 0.2)]
HAIR = [(0.1, 0.08, 0.06), (0.36, 0.22, 0.1), (0.72, 0.58, 0.3), (0.7, 0.7, 0.7)]

MATERIALS = {
    "materials/StopPlatform.json": {"shader": "Standard", "name": "Stop platform", "floats": {"_Glossiness": 0.05},
                                    "mainTexture": {"file": "textures/StopPlatform.png", "filter": "Trilinear",
                                                    "anisoLevel": 8}},
    "materials/StopEdge.json": {"shader": "Standard", "name": "Platform edge", "color": [0.95, 0.8, 0.15, 1],
                                "floats": {"_Glossiness": 0.1}},
    "materials/StopFrame.json": {"shader": "Standard", "name": "Shelter frame", "color": [0.22, 0.3, 0.36, 1],
                                 "floats": {"_Glossiness": 0.45}},
    "materials/StopGlass.json": {"shader": "Legacy Shaders/Transparent/Diffuse", "name": "Shelter glass",
                                 "color": [0.55, 0.7, 0.78, 0.35], "floats": {"_Glossiness": 0.9}},
    "materials/StopRoof.json": {"shader": "Standard", "name": "Shelter roof", "color": [0.78, 0.8, 0.82, 1],
                                "floats": {"_Glossiness": 0.3}},
    "materials/StopBench.json": {"shader": "Standard", "name": "Bench", "color": [0.55, 0.36, 0.2, 1],
                                 "floats": {"_Glossiness": 0.15}},
    "materials/StopSign.json": {"shader": "Standard", "name": "Stop sign", "floats": {"_Glossiness": 0.2},
                                "mainTexture": {"file": "textures/StopSign.png", "filter": "Bilinear", "wrap": "Clamp"}},
    "materials/StopMarkerGreen.json": {"shader": "Unlit/Color", "name": "Stop free", "color": [0.15, 0.85, 0.25, 1]},
    "materials/StopMarkerYellow.json": {"shader": "Unlit/Color", "name": "Stop serving", "color": [1.0, 0.82, 0.1, 1]},
    "materials/StopMarkerRed.json": {"shader": "Unlit/Color", "name": "Stop reloading", "color": [0.92, 0.16, 0.12, 1]},
}


def write_stop_assets():
    fine = value_noise(17, 64)

    def concrete(x, y):
        n = fine(x / 4.0, y / 4.0)
        joint = 3 if (x % 64 < 1 or y % 64 < 1) else 0
        v = 150 + 40 * n - joint * 20
        return (clamp8(v), clamp8(v * 0.98), clamp8(v * 0.95), 255)

    def sign(x, y):
        # A white disc with a green border and a green letter T (a tram stop).
        d = math.hypot(x - 31.5, y - 31.5)
        if d > 31:
            return (40, 44, 50, 255)
        if d > 26:
            return (30, 140, 60, 255)
        if (18 <= x <= 45 and 38 <= y <= 45) or (28 <= x <= 35 and 14 <= y <= 45):
            return (30, 140, 60, 255)
        return (245, 245, 240, 255)

    write_png(os.path.join(ASSETS, "textures", "StopPlatform.png"), 128, 128, concrete)
    write_png(os.path.join(ASSETS, "textures", "StopSign.png"), 64, 64, sign)
    for rel, mat in MATERIALS.items():
        write_json(rel, mat)


def colour(c):
    return {"shader": "Standard", "color": [c[0], c[1], c[2], 1], "floats": {"_Glossiness": 0.12}}


def box(size):
    return {"box": [round(v, 4) for v in size]}


def walker_animator(speed):
    """Idle: limbs at rest. Walk: legs and arms swing back and forth (a looping state)."""
    swing = [("LegL", -26), ("LegR", 26), ("Hips/ArmL", 20), ("Hips/ArmR", -20)]
    walk = [{"path": p, "property": "Rotation", "from": [a, 0, 0], "to": [-a, 0, 0]} for p, a in swing]
    walk.append({"path": "Hips", "property": "Position", "from": [0, 0.02, 0], "to": [0, -0.01, 0]})
    idle = [{"path": p, "property": "Rotation", "from": [0, 0, 0], "to": [0, 0, 0]} for p, _ in swing]
    idle.append({"path": "Hips", "property": "Position", "from": [0, 0, 0], "to": [0, 0, 0]})
    return {"component": "Animator", "speed": round(speed, 3), "controller": {
        "name": "Walker", "defaultState": "Idle",
        "states": [
            {"name": "Idle", "parameter": "Idle", "duration": 0.35, "easing": "EaseOut", "tracks": idle},
            {"name": "Walk", "parameter": "Walk", "duration": 0.55, "easing": "EaseInOut", "wrap": "PingPong",
             "tracks": walk},
        ]}}


def walker(name, position, yaw, rnd):
    """A figure about 1.75 m tall at `position` (feet), facing `yaw`; colours, height
    and pace vary."""
    height = rnd.uniform(0.9, 1.08)
    slow = rnd.random() < 0.15
    move_speed = rnd.uniform(0.35, 0.5) if slow else rnd.uniform(0.85, 1.35)
    shirt, trousers = colour(rnd.choice(SHIRTS)), colour(rnd.choice(TROUSERS))
    skin, hair = colour(rnd.choice(SKIN)), colour(rnd.choice(HAIR))
    wide = rnd.uniform(0.92, 1.12)

    def limb(name_, pivot, length, thick, mat, end_mat, end):
        return obj(name_, position=pivot, children=[
            obj("Part", position=(0, -length / 2, 0), components=[mesh_renderer(box((thick, length, thick)), mat)]),
            obj("End", position=(0, -length - end[1] / 2, end[2]), components=[
                mesh_renderer(box((end[0], end[1], end[3])), end_mat)]),
        ])

    hips = obj("Hips", children=[
        # A unit box sized by its scale: walkers of every build share the mesh and draw together.
        obj("Pelvis", position=(0, 0.95, 0), scale=vec(0.36 * wide, 0.16, 0.22),
            components=[mesh_renderer(box((1, 1, 1)), trousers)]),
        obj("Torso", position=(0, 1.3, 0), scale=vec(0.4 * wide, 0.56, 0.24),
            components=[mesh_renderer(box((1, 1, 1)), shirt)]),
        obj("Neck", position=(0, 1.62, 0), components=[mesh_renderer(box((0.1, 0.08, 0.1)), skin)]),
        obj("Head", position=(0, 1.75, 0.01), components=[
            mesh_renderer({"sphere": {"radius": 0.115, "segments": 10, "rings": 7}}, skin)]),
        obj("Hair", position=(0, 1.81, -0.015), components=[
            mesh_renderer({"sphere": {"radius": 0.112, "segments": 10, "rings": 5}}, hair)]),
        limb("ArmL", (-0.25 * wide, 1.55, 0), 0.58, 0.09, shirt, skin, (0.08, 0.1, 0.0, 0.07)),
        limb("ArmR", (0.25 * wide, 1.55, 0), 0.58, 0.09, shirt, skin, (0.08, 0.1, 0.0, 0.07)),
    ])
    legs = [
        limb("LegL", (-0.1, 0.92, 0), 0.84, 0.14, trousers, colour((0.1, 0.1, 0.1)), (0.12, 0.07, 0.05, 0.26)),
        limb("LegR", (0.1, 0.92, 0), 0.84, 0.14, trousers, colour((0.1, 0.1, 0.1)), (0.12, 0.07, 0.05, 0.26)),
    ]
    return obj(name, position=position, rotation=(0, yaw, 0), scale=[round(height, 3)] * 3, tag="Player",
               components=[
                   {"component": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.25, "height": 1.8},
                   walker_animator(move_speed / 1.1),
                   {"component": "Passenger", "moveSpeed": round(move_speed, 3)},
               ], children=[hips] + legs)


def walker_spots(rnd, count, avoid=()):
    """Places on the rear part of the platform, in the stop's local frame (x to the
    right of the track, z along it, the stop's object at x = 0): at least 1.3 m apart
    and clear of the `avoid` points (wire poles)."""
    spots = []
    tries = 0
    while len(spots) < count and tries < 2000:
        tries += 1
        x = rnd.uniform(WALKER_NEAR, WALKER_FAR) - STOP_OFFSET
        z = rnd.uniform(-WALKER_BACK, 1.0)
        if all(math.hypot(x - a, z - b) >= 1.3 for a, b in spots) and \
                all(math.hypot(x - a, z - b) >= 0.8 for a, b in avoid):
            spots.append((x, z))
    return spots


def shelter():
    """Posts, a roof, a glass back wall and a bench, at the back of the platform."""
    back = PLATFORM_EDGE + PLATFORM_WIDTH - 0.3 - STOP_OFFSET
    front = back - 1.6
    z0, z1 = -10.0, -4.0
    frame = "materials/StopFrame.json"
    posts = [obj(f"Post{i}", position=(x, 1.2, z), components=[mesh_renderer(box((0.08, 2.4, 0.08)), frame)])
             for i, (x, z) in enumerate([(back, z0), (back, z1), (front, z0), (front, z1)])]
    return obj("Shelter", children=posts + [
        obj("Roof", position=((back + front) / 2, 2.45, (z0 + z1) / 2), rotation=(0, 0, -4), components=[
            mesh_renderer(box((2.0, 0.08, z1 - z0 + 0.5)), "materials/StopRoof.json")]),
        obj("BackWall", position=(back, 1.25, (z0 + z1) / 2), components=[
            mesh_renderer(box((0.03, 1.9, z1 - z0)), "materials/StopGlass.json", shadows=False)]),
        obj("SideWall", position=((back + front) / 2 + 0.3, 1.25, z1), components=[
            mesh_renderer(box((1.0, 1.9, 0.03)), "materials/StopGlass.json", shadows=False)]),
        obj("Bench", position=(back - 0.35, 0.45, (z0 + z1) / 2), components=[
            mesh_renderer(box((0.4, 0.06, 3.2)), "materials/StopBench.json")]),
        obj("BenchLegs", position=(back - 0.35, 0.22, (z0 + z1) / 2), components=[
            mesh_renderer(box((0.3, 0.44, 2.8)), frame)]),
    ])


def stop(name, pts, s, rnd, root, pole_offset):
    """A stop whose platform head is `s` metres along the chain `pts`; the line's poles
    stand `pole_offset` metres to the right, every POLE_SPACING metres from half of it."""
    (x, z), yaw = point_at(pts, s)
    rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
    centre = (x + rx * STOP_OFFSET, z + rz * STOP_OFFSET)
    platform_mid_x = PLATFORM_EDGE + PLATFORM_WIDTH / 2 - STOP_OFFSET
    length = PLATFORM_BACK + PLATFORM_FRONT
    mid_z = (PLATFORM_FRONT - PLATFORM_BACK) / 2
    count = rnd.randint(3, 8)
    walkers = []
    poles = [(pole_offset - STOP_OFFSET, p - s) for p in range(int(POLE_SPACING / 2), int(s) + 64, int(POLE_SPACING))]
    for i, (wx, wz) in enumerate(walker_spots(rnd, count, poles)):
        # Facing the track, give or take a little.
        walkers.append(walker(f"Passenger{i + 1}", (wx, 0, wz), -90 + rnd.uniform(-25, 25), rnd))
    marker_z = 2.0
    path = f"{root}/{name}"
    return obj(name, position=(centre[0], 0, centre[1]), rotation=(0, round(yaw, 4), 0), layer=2, components=[
        # The zone over the track, from a little before the head of the platform on.
        {"component": "BoxCollider", "isTrigger": True,
         "center": [-STOP_OFFSET, 1.5, round((ZONE_AHEAD - ZONE_BEHIND) / 2, 3)],
         "size": [2.4, 3.0, ZONE_AHEAD + ZONE_BEHIND]},
        {"component": "Stop", "marker": f"{path}/Marker:MeshRenderer",
         "green": "materials/StopMarkerGreen.json", "yellow": "materials/StopMarkerYellow.json",
         "red": "materials/StopMarkerRed.json"},
    ], children=[
        obj("Platform", position=(platform_mid_x, -0.225, mid_z), layer=0, components=[
            mesh_renderer({"box": {"size": [PLATFORM_WIDTH, 0.45, length]}}, "materials/StopPlatform.json")]),
        obj("Edge", position=(PLATFORM_EDGE + 0.2 - STOP_OFFSET, 0.004, mid_z), components=[
            mesh_renderer(box((0.14, 0.01, length)), "materials/StopEdge.json", shadows=False)]),
        shelter(),
        obj("Sign", position=(PLATFORM_EDGE + 0.5 - STOP_OFFSET, 0, marker_z), children=[
            obj("Pole", position=(0, 1.35, 0), components=[
                mesh_renderer({"cylinder": {"radius": 0.04, "height": 2.7, "segments": 8}}, "materials/StopFrame.json")]),
            # Seen by drivers coming along the track: the board faces back along it.
            obj("Board", position=(0, 2.55, -0.03), rotation=(0, 180, 0), components=[
                mesh_renderer({"quad": [0.6, 0.6]}, "materials/StopSign.json", shadows=False)]),
            obj("BoardBack", position=(0, 2.55, 0), components=[
                mesh_renderer(box((0.62, 0.62, 0.04)), "materials/StopFrame.json")]),
        ]),
        # Shown with the "Markers" setting: green free, yellow serving, red reloading.
        obj("Marker", position=(PLATFORM_EDGE + 0.5 - STOP_OFFSET, 3.15, marker_z), components=[
            mesh_renderer({"sphere": {"radius": 0.22, "segments": 12, "rings": 8}}, "materials/StopMarkerGreen.json",
                          shadows=False)]),
    ] + walkers)


def stop_objects(segments, places, seed=21, root="Stops", pole_offset=3.4, first=1):
    """The map's stops: `places` lists (segment name, s) of each platform's head, named
    Stop<first>, Stop<first + 1>... For roads, the span poles stand at 4.6 m."""
    rnd = random.Random(seed)
    return obj(root, children=[stop(f"Stop{first + i}", segments[seg], s, rnd, root, pole_offset)
                               for i, (seg, s) in enumerate(places)])


def platform_area(segments, places):
    """Point chains along each platform, for keeping trees and such off it."""
    chains = []
    for seg, s in places:
        pts = segments[seg]
        chain = []
        for k in range(-int(PLATFORM_BACK), int(PLATFORM_FRONT) + 1, 2):
            (x, z), yaw = point_at(pts, s + k)
            rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
            chain.append((x + rx * 4.0, z + rz * 4.0))
        chains.append(chain)
    return chains


# ------------------------------------------------------------------ interface

def stops_interface():
    """The first-approach stop hint (on a canvas of its own, above the driving interface)
    and the play-time counter. The statistics window is part of the pause menu."""
    # Below the pause button at the top centre.
    hint = ui("StopHint", rt((0.5, 1), (0.5, 1), (0.5, 1), (0, -84), (520, 56)), active=False, components=[
        image((0.1, 0.11, 0.14, 0.82), raycast=False)], children=[
        ui("Text", stretch(), components=label("Остановитесь здесь и откройте двери (Q)", 20,
                                                color=(1.0, 0.9, 0.45, 1), key="подсказкаостановки")),
    ])
    # Scaled as the driving screen is, so the hint keeps its place under the pause button.
    canvas = driving_canvas("StopsInterface", 8, [hint], components=[
        {"component": "StopHint", "hint": "StopsInterface/StopHint"}])
    return [canvas, obj("GameTime", components=[{"component": "GameTimeStat"}])]
