#!/usr/bin/env python3
"""Writes assets/scenes/FirstMap.json (and its textures and materials): the first map.

The track is a rounded rectangle driven anticlockwise seen from above, with a passing
loop on its north side. Segments join end to start; a converging switch at every
segment end hands the vehicle its continuation, and the diverging switch before the
loop sends a vehicle into the loop when its route is listed for it or, unlisted, when
its left blinker is on. Overhead wire runs above every track on poles.

The fleet: on the south straight a coupled pair of T3SU cars, which the player starts
in, and an articulated LMLVS further on; a ZiU-9 trolleybus on the north-west straight. The driving interface has the
controller handle and the reversor, on-screen buttons, and the language menu.

Run from the repository root after changing the layout: python3 scripts/make_first_map.py
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import ASSETS, clamp8, mesh_renderer, obj, value_noise, vec, write_json, write_png  # noqa: E402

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


HALF_X, HALF_Z, R = 150.0, 60.0, 60.0
SEGMENTS = {
    "Bottom": straight((-HALF_X, -HALF_Z), (HALF_X, -HALF_Z)),
    "East": arc((HALF_X, 0.0), R, -90, 90),
    "NorthEast": straight((HALF_X, HALF_Z), (60.0, HALF_Z)),
    "NorthMain": straight((60.0, HALF_Z), (-60.0, HALF_Z)),
    "NorthLoop": siding((60.0, HALF_Z), (-60.0, HALF_Z), -10.0),
    "NorthWest": straight((-60.0, HALF_Z), (-HALF_X, HALF_Z)),
    "West": arc((-HALF_X, 0.0), R, 90, 270),
}
NEXT = {"Bottom": "East", "East": "NorthEast", "NorthMain": "NorthWest", "NorthLoop": "NorthWest",
        "NorthWest": "West", "West": "Bottom"}


def heading(pts, i):
    """Yaw in degrees of the track at point i (0 = +Z, 90 = +X)."""
    j = min(i + 1, len(pts) - 1)
    k = j - 1
    return math.degrees(math.atan2(pts[j][0] - pts[k][0], pts[j][1] - pts[k][1]))


# ------------------------------------------------------------------ textures and materials

def make_textures():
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


# ------------------------------------------------------------------ track

def segment_object(name, pts):
    return {
        "name": name,
        "components": [
            {"component": "WaypointContainer", "waypoints": [f"Track/{name}/{i}" for i in range(len(pts))]},
            {"component": "TrackRails", "railMaterial": "materials/Rail.json",
             "sleeperMaterial": "materials/Sleeper.json", "ballastMaterial": "materials/Ballast.json"},
        ],
        "children": [obj(str(i), position=(x, 0.0, z), components=[{"component": "Waypoint"}])
                     for i, (x, z) in enumerate(pts)],
    }


def zone(name, pts, back):
    """A trigger box over the track `back` points before the segment's end."""
    i = max(0, len(pts) - 1 - back)
    x, z = pts[i]
    return name, (x, 2.0, z), (0.0, heading(pts, i), 0.0)


def switch_objects():
    objs = []
    for seg, nxt in NEXT.items():
        name, pos, rot = zone(f"Join_{seg}", SEGMENTS[seg], 4)
        objs.append(obj(name, position=pos, rotation=rot, layer=2, components=[
            {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
            {"component": "Strelka", "type": "Сходная", "shodnaya": {"route": f"Track/{nxt}"}},
        ]))
    # Before the passing loop: listed routes choose; everyone else follows the blinkers.
    name, pos, rot = zone("Split_North", SEGMENTS["NorthEast"], 4)
    objs.append(obj(name, position=pos, rotation=rot, layer=2, components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [5.0, 4.0, 4.0]},
        {"component": "Strelka", "type": "Разводная",
         "razvodnaya": {"left": "Track/NorthLoop", "right": "Track/NorthMain", "toLeft": ["2"], "toRight": ["1"],
                        "marker": "Switches/Split_North/Marker"}},
    ], children=[
        # An arrow pointing right; mirrored along its x it points left.
        obj("Marker", position=(3.2, 1.5, 0), children=[
            obj("Post", position=(0, -0.75, 0), components=[
                mesh_renderer({"cylinder": {"radius": 0.05, "height": 1.5, "segments": 8}}, "materials/WirePole.json")]),
            obj("Shaft", position=(0.15, 0.35, 0), components=[
                mesh_renderer({"box": [0.7, 0.16, 0.05]}, "materials/SwitchMarker.json", shadows=False)]),
            obj("Head", position=(0.55, 0.35, 0), rotation=(0, 0, 45), components=[
                mesh_renderer({"box": [0.3, 0.3, 0.05]}, "materials/SwitchMarker.json", shadows=False)]),
        ]),
    ]))
    return objs


def poles_and_wires():
    """Poles on the outside of the track, arms over it, and the contact wire."""
    children = []
    pole_mesh = {"cylinder": {"radius": 0.12, "height": WIRE_HEIGHT + 1.2, "segments": 10}}
    count = 0
    for name, pts in SEGMENTS.items():
        # The contact wire: the segment's points raised to the wire height.
        children.append(obj(f"Wire_{name}", components=[{
            "component": "LineRenderer", "positions": [vec(x, WIRE_HEIGHT, z) for x, z in pts],
            "startWidth": 0.025, "endWidth": 0.025, "material": "materials/Wire.json", "useWorldSpace": True}]))
        if name == "NorthLoop":
            continue  # the loop hangs from the poles of the main line
        length = 0.0
        next_at = POLE_SPACING / 2
        for i in range(1, len(pts)):
            (x0, z0), (x1, z1) = pts[i - 1], pts[i]
            d = math.hypot(x1 - x0, z1 - z0)
            while length + d >= next_at:
                t = (next_at - length) / d
                x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
                yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
                # Outside of an anticlockwise loop is the right-hand side.
                rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
                px, pz = x + rx * 3.4, z + rz * 3.4
                children.append(obj(f"Pole{count}", position=(px, 0, pz), rotation=(0, yaw, 0), children=[
                    obj("Mast", position=(0, (WIRE_HEIGHT + 1.2) / 2, 0), components=[
                        mesh_renderer(pole_mesh, "materials/WirePole.json")]),
                    obj("Arm", position=(-1.9, WIRE_HEIGHT + 0.5, 0), components=[
                        mesh_renderer({"box": [3.9, 0.08, 0.08]}, "materials/WirePole.json")]),
                    obj("Hanger", position=(-3.4, WIRE_HEIGHT + 0.25, 0), components=[
                        mesh_renderer({"box": [0.03, 0.5, 0.03]}, "materials/WirePole.json", shadows=False)]),
                ]))
                count += 1
                next_at += POLE_SPACING
            length += d
    return obj("Wires", children=children)


def trees():
    """Groups of trees outside the loop and in its middle; same meshes draw together."""
    rnd = random.Random(5)
    out = []
    crown = {"sphere": {"radius": 2.4, "segments": 10, "rings": 6}}
    trunk = {"cylinder": {"radius": 0.22, "height": 3.0, "segments": 6}}

    def near_track(x, z):
        for pts in SEGMENTS.values():
            for (px, pz) in pts[::2]:
                if (px - x) ** 2 + (pz - z) ** 2 < 9.0 ** 2:
                    return True
        return False

    i = 0
    while len(out) < 90:
        x, z = rnd.uniform(-330, 330), rnd.uniform(-170, 170)
        i += 1
        if near_track(x, z):
            continue
        s = rnd.uniform(0.8, 1.35)
        out.append(obj(f"Tree{len(out)}", position=(x, 0, z), rotation=(0, rnd.uniform(0, 360), 0), scale=vec(s, s, s),
                       children=[obj("Trunk", position=(0, 1.5, 0), components=[mesh_renderer(trunk, "materials/Trunk.json")]),
                                 obj("Crown", position=(0, 4.6, 0), components=[mesh_renderer(crown, "materials/Tree.json")])]))
    return obj("Trees", children=out)


# ------------------------------------------------------------------ fleet

def point_index_ahead(pts, x):
    """Index of the first point of an eastbound straight ahead of x (not the one x stands on)."""
    for i, (px, _) in enumerate(pts):
        if px > x + 0.25:
            return i
    return len(pts) - 1


def car(template, name, rear_x, front_offset, tram_fields, extra_bogies=(), segment="Bottom", z=-HALF_Z, east=True):
    """A car on a straight segment, eastbound (+X) or westbound (-X)."""
    pts = SEGMENTS[segment]
    sign = 1 if east else -1
    ahead = (lambda x: point_index_ahead(pts, x)) if east else (lambda x: point_index_ahead_west(pts, x))
    sets = {
        f"{template}:Tram": dict({"currentRoute": f"Track/{segment}"}, **tram_fields),
        "FrontBogie:Bogie": {"currentWaypointIndex": ahead(rear_x + sign * front_offset)},
        "RearBogie:Bogie": {"currentWaypointIndex": ahead(rear_x)},
    }
    for bogie_name, offset in extra_bogies:
        sets[f"{bogie_name}:Bogie"] = {"currentWaypointIndex": ahead(rear_x + sign * offset)}
    return {"template": f"templates/{template}.json", "name": name, "position": vec(rear_x, 0, z),
            "rotation": [0, 90 if east else 270, 0], "set": sets}


def point_index_ahead_west(pts, x):
    for i, (px, _) in enumerate(pts):
        if px < x - 0.25:
            return i
    return len(pts) - 1


def fleet():
    # T3SU: body from -3.8 to 10.2 around the rear bogie, front bogie at 6.4. The second car
    # stands a coupler's length (0.9 m between the bodies) behind the first.
    a_rear = -40.0
    b_rear = a_rear - 3.8 - 0.9 - 10.2
    cars = [
        car("T3SU", "T3SU (0)", a_rear, 6.4, {"tail": "Switcher/T3SU (1)/T3SU", "playerHere": True}),
        car("T3SU", "T3SU (1)", b_rear, 6.4, {"head": "Switcher/T3SU (0)/T3SU", "slave": True}),
        car("LMLVS", "LMLVS (2)", 70.0, 6.8, {}, extra_bogies=[("SectionBogie", -11.6)]),
        car("ZiU-9", "ZiU-9 (3)", -80.0, 6.0, {}, segment="NorthWest", z=HALF_Z, east=False),
    ]
    return obj("Switcher", components=[{
        "component": "Switcher", "currentTram": 0,
        "trams": ["Switcher/T3SU (0)/T3SU", "Switcher/T3SU (1)/T3SU", "Switcher/LMLVS (2)/LMLVS",
                  "Switcher/ZiU-9 (3)/ZiU-9"]}],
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


def control_button(name, button, caption, key, x, width=96):
    return ui(name, rt((0, 0), (0, 0), (0, 0), (x, 0), (width, 64)), components=[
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
    buttons = ui("Buttons", rt((0, 0), (0, 0), (0, 0), (16, 16), (620, 64)), children=[
        control_button("Doors", "Doors", "Двери", "двери", 0, 110),
        control_button("Camera", "Camera", "Камера", "камера", 118, 110),
        control_button("LeftBlinkers", "LeftBlinkers", "◀", None, 236, 70),
        control_button("Avariyka", "Avariyka", "Аварийка", "аварийка", 314, 130),
        control_button("RightBlinkers", "RightBlinkers", "▶", None, 452, 70),
    ])
    mobile = ui("MobileControls", stretch(), tag="MobileControls", children=[panel, buttons])
    hint = ui("KeysHint", rt((1, 1), (1, 1), (1, 1), (-16, -16), (340, 112)), components=[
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


def gauges():
    """One speed gauge per model; InMapSpeedometers shows the one of the player's car."""
    models = ["T3SU", "LMLVS", "ZiU-9"]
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


def language_objects():
    # The font table is a top-level object of its own, since it survives scene loads;
    # Lang loads the stored language; the language menu offers the switch (until the
    # main menu exists).
    return [
        {"template": "templates/FontTable.json"},
        {"name": "Lang", "components": [{"component": "Lang"}]},
        {"template": "templates/LanguageMenu.json"},
    ]


def environment():
    return [
        obj("Sun", rotation=(42, 140, 0), components=[
            {"component": "Light", "color": [1.0, 0.96, 0.88, 1], "intensity": 1.05, "shadows": "Soft",
             "shadowStrength": 0.8}]),
        obj("Render Settings", components=[{
            "component": "SceneRenderSettings", "ambientLight": [0.46, 0.5, 0.56, 1], "sun": "Sun", "fog": True,
            "fogMode": "Linear", "fogColor": [0.74, 0.8, 0.88, 1], "fogStartDistance": 120, "fogEndDistance": 900}]),
        obj("Ground", position=(0, -0.45, 0), components=[
            mesh_renderer({"grid": {"size": [900, 500], "cells": [18, 10], "metresPerTile": 6}}, "materials/Grass.json",
                          shadows=False)]),
        obj("Log", components=[{"component": "Logging"}]),
        obj("DragHandler", components=[{"component": "DragHandler"}]),
    ]


def main():
    make_textures()
    make_ui_textures()
    for rel, mat in MATERIALS.items():
        write_json(rel, mat)
    track = {"name": "Track", "children": [segment_object(n, p) for n, p in SEGMENTS.items()]}
    scene = {
        "name": "FirstMap",
        "comment": "Generated by scripts/make_first_map.py; edit the script, not this file.",
        "objects": environment() + [track, obj("Switches", children=switch_objects()), poles_and_wires(), trees(),
                                    fleet(), driving_interface(), gauges(), fade()] + language_objects(),
    }
    out = write_json("scenes/FirstMap.json", scene)
    total = sum(len(p) for p in SEGMENTS.values())
    print(f"wrote {out}: {len(SEGMENTS)} segments, {total} track points")


if __name__ == "__main__":
    sys.exit(main())
