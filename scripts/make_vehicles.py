#!/usr/bin/env python3
"""Writes the vehicle templates (assets/templates/T3SU.json, LMLVS.json, ZiU-9.json,
605.json, MTV-82.json), their standard liveries (assets/textures/liveries/*.png), the
model icons of the spawner window (assets/textures/ui/icons/*.png) and shared vehicle
materials.

Every car template has the same shape:
  Model (top-level object, the copy of the template)
    Model (the car body: the Tram, its collider, meshes, doors, collector, couplers,
           lamps, cameras, sounds; placed on its bogies every fixed step)
    FrontBogie, RearBogie (Bogie components; they run along the track on their own)
    [Section, SectionBogie for an articulated car]
The body's origin sits on the rail at the rear bogie and it faces +Z, the front bogie.

A livery picture lies along the body: its width runs from the rear (left edge) to the
front (right edge); its height runs around the body from the bottom edge of the right
side up over the roof and down the left side (so the left side is upside down).

Run from the repository root: python3 scripts/make_vehicles.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import ASSETS, clamp8, mesh_renderer, obj, value_noise, vec, write_json, write_png  # noqa: E402

# ------------------------------------------------------------------ shared materials

MATERIALS = {
    "materials/VehicleUnderframe.json": {"shader": "Standard", "name": "Underframe", "color": [0.13, 0.13, 0.14, 1],
                                          "floats": {"_Glossiness": 0.15}},
    "materials/VehicleMetal.json": {"shader": "Standard", "name": "Metal", "color": [0.42, 0.43, 0.45, 1],
                                     "floats": {"_Glossiness": 0.45}},
    "materials/VehicleGlass.json": {"shader": "Legacy Shaders/Transparent/Diffuse", "name": "Glass",
                                     "color": [0.16, 0.22, 0.28, 0.38], "floats": {"_Glossiness": 0.92}},
    "materials/VehicleSeat.json": {"shader": "Standard", "name": "Seat", "color": [0.55, 0.18, 0.14, 1],
                                    "floats": {"_Glossiness": 0.2}},
    "materials/VehicleFloor.json": {"shader": "Standard", "name": "Floor", "color": [0.24, 0.24, 0.23, 1],
                                     "floats": {"_Glossiness": 0.1}},
    "materials/VehicleDash.json": {"shader": "Standard", "name": "Dashboard", "color": [0.12, 0.13, 0.14, 1],
                                    "floats": {"_Glossiness": 0.3}},
    "materials/VehicleRubber.json": {"shader": "Standard", "name": "Rubber", "color": [0.06, 0.06, 0.06, 1],
                                      "floats": {"_Glossiness": 0.05}},
    "materials/VehicleDoor.json": {"shader": "Standard", "name": "Door", "color": [0.16, 0.17, 0.19, 1],
                                    "floats": {"_Glossiness": 0.6}},
    "materials/VehicleHeadlight.json": {"shader": "Standard", "name": "Headlight", "color": [1, 0.97, 0.85, 1],
                                         "colors": {"_EmissionColor": [0.9, 0.85, 0.7, 1]}, "keywords": ["_EMISSION"]},
    "materials/VehicleTaillight.json": {"shader": "Standard", "name": "Taillight", "color": [0.8, 0.05, 0.04, 1],
                                         "colors": {"_EmissionColor": [0.6, 0.02, 0.02, 1]}, "keywords": ["_EMISSION"]},
    "materials/VehicleBlinker.json": {"shader": "Standard", "name": "Blinker", "color": [1, 0.6, 0.05, 1],
                                       "colors": {"_EmissionColor": [1, 0.55, 0.05, 1]}, "keywords": ["_EMISSION"]},
    "materials/VehicleRouteBoard.json": {"shader": "Unlit/Color", "name": "Route board", "color": [0.95, 0.75, 0.2, 1]},
    "materials/VehicleMirrorBack.json": {"shader": "Standard", "name": "Mirror glass", "color": [0.2, 0.24, 0.28, 1],
                                          "floats": {"_Glossiness": 0.95}},
    "materials/VehicleBellows.json": {"shader": "Standard", "name": "Bellows", "color": [0.09, 0.09, 0.1, 1],
                                       "floats": {"_Glossiness": 0.1}},
}

UNDER = "materials/VehicleUnderframe.json"
METAL = "materials/VehicleMetal.json"
GLASS = "materials/VehicleGlass.json"
# Every flat pane is this one quad scaled to its size, so a car's panes draw together.
PANE = {"quad": [1, 1]}
RUBBER = "materials/VehicleRubber.json"
DOOR = "materials/VehicleDoor.json"
HEAD = "materials/VehicleHeadlight.json"
TAIL = "materials/VehicleTaillight.json"
BLINK = "materials/VehicleBlinker.json"
BOARD = "materials/VehicleRouteBoard.json"
BELLOWS = "materials/VehicleBellows.json"
SEAT = "materials/VehicleSeat.json"
FLOOR = "materials/VehicleFloor.json"
DASH = "materials/VehicleDash.json"


def box(size, center=None):
    if center is None:
        return {"box": vec(*size)}
    return {"box": {"size": vec(*size), "center": vec(*center)}}


def cylinder(radius, height, segments=16):
    return {"cylinder": {"radius": radius, "height": height, "segments": segments, "caps": True}}


# ------------------------------------------------------------------ body shape and livery

def body_profile(half_width, floor, roof, shoulder=2.5, skirt_in=0.05):
    """Cross-section of a body, counter-clockwise seen looking forward, from the bottom
    right corner up the right side, over the roof and down the left side."""
    hw = half_width
    right = [(hw - skirt_in, floor), (hw, floor + 0.37), (hw, shoulder), (hw - 0.12, shoulder + 0.4),
             (hw * 0.6, roof - 0.02), (hw * 0.3, roof)]
    left = [(-x, y) for (x, y) in reversed(right)]
    return right + left


def perimeter_map(profile):
    """For an open profile (the underside left out): list of (s0, s1, p0, p1) edges
    with s in 0..1 of the length around it."""
    edges = []
    n = len(profile)
    lengths = [math.dist(profile[i], profile[i + 1]) for i in range(n - 1)]
    total = sum(lengths)
    s = 0.0
    for i in range(n - 1):
        s1 = s + lengths[i] / total
        edges.append((s, s1, profile[i], profile[i + 1]))
        s = s1
    return edges


def point_at(edges, s):
    for s0, s1, p0, p1 in edges:
        if s <= s1 or (s1 == edges[-1][1]):
            t = 0 if s1 == s0 else (s - s0) / (s1 - s0)
            return (p0[0] + (p1[0] - p0[0]) * t, p0[1] + (p1[1] - p0[1]) * t)
    return edges[-1][3]


def paint_livery(path, width, height, z0, z1, profile, paint):
    """paint(side, z, y) -> (r, g, b): side is 'right', 'left', 'roof' or 'under'."""
    edges = perimeter_map(profile)
    floor = min(p[1] for p in profile)
    roof = max(p[1] for p in profile)
    noise = value_noise(7, 64)
    rows = []
    for yy in range(height):
        s = (yy + 0.5) / height
        x, y = point_at(edges, s)
        if y >= roof - 0.35:
            side = "roof"
        else:
            side = "right" if x > 0 else "left"
        rows.append((side, y))

    def pixel(px, py):
        side, y = rows[py]
        z = z0 + (px + 0.5) / width * (z1 - z0)
        c = paint(side, z, y)
        if c is None:
            return (20, 24, 28, 0)
        r, g, b = c
        grain = (noise(px / 16.0, py / 16.0) - 0.5) * 10
        return (clamp8(r + grain), clamp8(g + grain), clamp8(b + grain), 255)

    write_png(path, width, height, pixel)


def in_any(z, spans):
    return any(a <= z <= b for a, b in spans)


def make_painter(colors, windows, doors, window_band, lower_band, door_top):
    """A livery: lower colour below `lower_band`, windows in `window_band` at the
    `windows` spans, door openings at the `doors` spans (right side only). Windows and
    door openings are transparent: the glass and the door leaves are parts of their own."""
    wy0, wy1 = window_band

    def paint(side, z, y):
        if side == "roof":
            return colors["roof"]
        if side == "right" and in_any(z, doors) and 0.75 <= y <= door_top:
            return None
        if wy0 <= y <= wy1 and in_any(z, windows):
            return None
        if y < 0.75:
            return colors["skirt"]
        if y < lower_band:
            return colors["lower"]
        if abs(y - lower_band) < 0.05:
            return colors["stripe"]
        return colors["upper"]

    return paint


def windows_between(z0, z1, doors, width=1.25, pillar=0.16, margin=0.25):
    """Window spans filling the length outside the doors, split by pillars."""
    spans = []
    blocks = []
    cur = z0 + margin
    for a, b in sorted(doors) + [(z1 - margin, z1 - margin)]:
        if a - cur > 0.3:
            blocks.append((cur, a - 0.12))
        cur = b + 0.12
    for a, b in blocks:
        n = max(1, round((b - a) / (width + pillar)))
        w = (b - a - pillar * (n - 1)) / n
        for i in range(n):
            s = a + i * (w + pillar)
            spans.append((s, s + w))
    return spans


# ------------------------------------------------------------------ parts

def extrude(profile, z0, z1, caps=False, uv_along=False, closed=True):
    m = {"extrude": {"profile": [vec(x, y) for x, y in profile], "path": [vec(0, 0, z0), vec(0, 0, z1)]}}
    if not closed:
        m["extrude"]["closed"] = False
    if caps:
        m["extrude"]["caps"] = True
    if uv_along:
        m["extrude"]["uvAlongPath"] = True
    return m


def wheelset(name, z, radius, gauge=1.524, tyre=False):
    """Two wheels on an axle; the object's own Y is the axle, so spinning it about Y rolls it."""
    half = gauge / 2
    wheel_mesh = cylinder(radius, 0.32 if tyre else 0.12, 18)
    mat = RUBBER if tyre else METAL
    return obj(name, position=(0, radius, z), rotation=(0, 0, 90), children=[
        obj("WheelL", position=(0, half, 0), components=[mesh_renderer(wheel_mesh, mat)]),
        obj("WheelR", position=(0, -half, 0), components=[mesh_renderer(wheel_mesh, mat)]),
        obj("Axle", components=[mesh_renderer(cylinder(0.07, gauge, 8), UNDER)]),
    ])


def bogie(name, model, z, frame_length=2.6, wheel_radius=0.33, tyre=False, frame=True):
    parts = [wheelset("Wheelset1", 0.95 if frame else 0.0, wheel_radius, tyre=tyre)]
    if frame:
        parts.append(wheelset("Wheelset2", -0.95, wheel_radius, tyre=tyre))
        parts.append(obj("Frame", position=(0, 0.42, 0), components=[
            mesh_renderer(box((1.9, 0.36, frame_length)), UNDER)]))
    wheels = [f"{model}/{name}/Wheelset1"] + ([f"{model}/{name}/Wheelset2"] if frame else [])
    return obj(name, position=(0, 0, z), components=[{
        "component": "Bogie", "Wheels": wheels, "axis": [0, 1, 0], "wheelsSpeedMultiplier": 1.7 / (wheel_radius * 2)
    }], children=parts)


def door_leaf_animator(leaves, slide, duration=1.2):
    tracks = []
    for leaf_path, direction in leaves:
        tracks.append({"path": leaf_path, "property": "Position", "from": [0, 0, 0],
                       "to": vec(0.06, 0, slide * direction)})
    return {"component": "Animator", "controller": {
        "name": "Door", "defaultState": "Close",
        "states": [
            {"name": "Open", "parameter": "Open", "duration": duration, "easing": "EaseInOut",
             "tracks": tracks},
            {"name": "Close", "parameter": "Close", "duration": duration, "easing": "EaseInOut",
             "tracks": [dict(t, **{"from": t["to"], "to": [0, 0, 0]}) for t in tracks]},
        ]}}


def door(index, model, z, side_x, width=1.3, height=2.05, floor=0.85):
    """A double sliding door on the right side, with its passenger point and trigger zone."""
    name = f"Door{index}"
    leaf_w = width / 2
    leaves = []
    children = []
    for k, sign in (("L", -1), ("R", 1)):
        leaf = f"Leaf{k}"
        leaves.append((leaf, sign))
        children.append(obj(leaf, position=(0, 0, sign * leaf_w / 2), children=[
            obj("Panel", position=(0, floor + height / 2, 0), components=[
                mesh_renderer(box((0.04, height, leaf_w - 0.03)), DOOR)]),
            obj("Window", position=(0.026, floor + height * 0.66, 0), rotation=(0, 90, 0),
                scale=vec(leaf_w - 0.2, height * 0.45, 1), components=[mesh_renderer(PANE, GLASS, shadows=False)]),
            obj("WindowInside", position=(-0.026, floor + height * 0.66, 0), rotation=(0, -90, 0),
                scale=vec(leaf_w - 0.2, height * 0.45, 1), components=[mesh_renderer(PANE, GLASS, shadows=False)]),
        ]))
    return obj(name, position=(side_x + 0.02, 0, z), components=[door_leaf_animator(leaves, leaf_w * 0.95)],
               children=children)


def door_point(index, z, side_x):
    return obj(f"DoorPoint{index}", position=(side_x + 0.9, 0, z))


def door_zone(index, z, side_x):
    return obj(f"DoorZone{index}", tag="Door", layer=2, position=(side_x + 0.45, 1.3, z), components=[
        {"component": "BoxCollider", "isTrigger": True, "size": [0.9, 2.4, 1.5]}])


def pantograph(model, z, roof):
    """A single-arm pantograph: the arm swings up from the roof, the head stays level."""
    arm_len = 2.35
    return obj("Pantograph", position=(0, roof, z), components=[{
        "component": "Animator", "controller": {
            "name": "Pantograph", "defaultState": "On",
            "states": [
                {"name": "On", "parameter": "On", "duration": 2.0, "easing": "EaseOut", "tracks": [
                    {"path": "Arm", "property": "Rotation", "from": [-4, 0, 0], "to": [-58, 0, 0]},
                    {"path": "Arm/Head", "property": "Rotation", "from": [4, 0, 0], "to": [58, 0, 0]}]},
                {"name": "Off", "parameter": "Off", "duration": 1.6, "easing": "EaseIn", "tracks": [
                    {"path": "Arm", "property": "Rotation", "from": [-58, 0, 0], "to": [-4, 0, 0]},
                    {"path": "Arm/Head", "property": "Rotation", "from": [58, 0, 0], "to": [4, 0, 0]}]},
            ]}}], children=[
        obj("Base", position=(0, 0.06, 0), components=[mesh_renderer(box((1.4, 0.12, 1.2)), METAL)]),
        obj("Arm", position=(0, 0.15, -0.9), rotation=(-4, 0, 0), children=[
            obj("Bar", position=(0, 0, arm_len / 2), components=[mesh_renderer(box((0.08, 0.08, arm_len)), METAL)]),
            obj("Head", position=(0, 0, arm_len), rotation=(4, 0, 0), children=[
                obj("Strip", position=(0, 0.05, 0), components=[mesh_renderer(box((1.6, 0.05, 0.12)), METAL)]),
            ]),
        ]),
    ])


def trolley_poles(roof, z):
    """Two poles hinged at the rear of the roof; raised they reach forward to the wires."""
    poles = []
    for name, x in (("PoleL", -0.3), ("PoleR", 0.3)):
        poles.append(obj(name, position=(x, 0.25, 0), rotation=(-3, 0, 0), children=[
            obj("Rod", position=(0, 0, 2.9), components=[mesh_renderer(box((0.05, 0.05, 5.8)), METAL)]),
            obj("Shoe", position=(0, 0.06, 5.8), components=[mesh_renderer(box((0.1, 0.1, 0.3)), UNDER)]),
        ]))
    tracks_on = [{"path": p, "property": "Rotation", "from": [-3, 0, 0], "to": [-19, 0, 0]} for p in ("PoleL", "PoleR")]
    tracks_off = [{"path": p, "property": "Rotation", "from": [-19, 0, 0], "to": [-3, 0, 0]} for p in ("PoleL", "PoleR")]
    return obj("Poles", position=(0, roof, z), components=[{
        "component": "Animator", "controller": {
            "name": "Trolley poles", "defaultState": "On",
            "states": [
                {"name": "On", "parameter": "On", "duration": 2.4, "easing": "EaseOut", "tracks": tracks_on},
                {"name": "Off", "parameter": "Off", "duration": 1.8, "easing": "EaseIn", "tracks": tracks_off},
            ]}}], children=[obj("Base", position=(0, 0.1, 0.2), components=[
                mesh_renderer(box((1.0, 0.2, 0.8)), METAL)])] + poles)


def coupler(name, z, forward):
    """A tow bar whose +Z points away from the car; shown only when coupled."""
    return obj(name, position=(0, 0.65, z), rotation=(0, 0 if forward else 180, 0), active=False, children=[
        obj("Bar", position=(0, 0, 0.45), components=[mesh_renderer(box((0.14, 0.14, 0.9)), UNDER)]),
    ])


def lamp(name, position, material, size=(0.06, 0.16, 0.16)):
    # Dark until its blinker first flashes it.
    surface = dict(mesh_renderer(box(size), material, shadows=False), enabled=False)
    return obj(name, position=position, components=[surface, {"component": "Blinkers"}])


def cameras(model, z0, z1, roof, driver_x=-0.45, eye=2.25):
    """The car's cameras, in the order the game relies on: 0 the outside follow camera,
    1 the cab camera (the mirror overlay shows in that view). The follow camera starts
    behind and above the car looking along it, so the first view shows the way ahead;
    the finger or the mouse orbits it about the target, the pinch or the wheel zooms."""
    base = f"{model}/{model}"
    target = obj("CameraTarget", position=(0, 2.0, z1 * 0.7))
    # High enough to clear the wire poles' arms (5.7 m) and see over the car.
    outside = obj("OutsideCamera", tag="MainCamera", position=(0, 9.0, z0 - 11.0), components=[
        {"component": "Camera", "enabled": False, "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1500},
        {"component": "AudioListener", "enabled": False}, {"component": "CAL"}, {"component": "CamGame"},
        {"component": "FollowCamera", "target": f"{base}/CameraTarget", "zoomSpeed": 3, "minZoomDistance": 6,
         "maxZoomDistance": 40, "maxXLimit": 35, "minXlimit": 10}])
    cab = obj("CabCamera", tag="MainCamera", position=(driver_x, eye, z1 - 0.9), components=[
        {"component": "Camera", "enabled": False, "fieldOfView": 62, "nearClipPlane": 0.1, "farClipPlane": 1200},
        {"component": "AudioListener", "enabled": False}, {"component": "CAL"}, {"component": "CamGame"}])
    return [target, outside, cab]


MIRROR_TEXTURE = {"renderTexture": "MirrorLeft", "width": 192, "height": 256}
MIRROR_TEXTURE_RIGHT = {"renderTexture": "MirrorRight", "width": 192, "height": 256}


def mirror_glass_material(texture):
    # The camera looks back; a mirror shows that picture the other way round.
    return {"shader": "Unlit/Texture", "name": f"{texture['renderTexture']} glass", "mainTexture": texture,
            "mainTextureScale": [-1, 1], "mainTextureOffset": [1, 0]}


def rear_view_mirror(name, x, y, z, side, camera_component=None):
    """A mirror on an arm outside the cab: its housing with plain dark glass, and in front
    of that the live glass showing the mirror camera's picture (MirrorDisplay) and, if
    given, the camera itself, looking back and a little outwards."""
    out = -1 if side == "left" else 1
    children = [
        obj("Arm", position=(-out * 0.14, 0.0, 0.0), components=[mesh_renderer(box((0.3, 0.04, 0.04)), RUBBER)]),
        obj("Housing", position=(0, 0, 0.03), components=[mesh_renderer(box((0.24, 0.34, 0.05)), RUBBER)]),
        obj("DarkGlass", position=(0, 0, 0.0), components=[
            mesh_renderer({"quad": [0.21, 0.31]}, "materials/VehicleMirrorBack.json", shadows=False)]),
    ]
    if camera_component is not None:
        children.append(obj("Camera", rotation=(2, 180 - out * 7, 0), components=[camera_component]))
    return obj(name, position=(x, y, z), children=children)


def mirror_camera():
    # Small and cheap: no shadows, a short view, every other frame, only on the player's car.
    return {"component": "Camera", "enabled": False, "fieldOfView": 38, "nearClipPlane": 0.2, "farClipPlane": 150,
            "renderShadows": False, "renderInterval": 2}


def tram_mirror(model, hw, z1):
    """The driver's mirror on the left of the cab for a tram (TramMirror)."""
    base = f"{model}/{model}"
    m = rear_view_mirror("MirrorLeft", -hw - 0.32, 2.35, z1 - 0.45, "left", mirror_camera())
    m["children"].append(obj("LiveGlass", position=(0, 0, -0.002), components=[
        mesh_renderer({"quad": [0.21, 0.31]}, mirror_glass_material(MIRROR_TEXTURE), shadows=False),
        {"component": "MirrorDisplay", "mirror": f"{base}/MirrorLeft/Camera"}]))
    fields = {"renderTexture": MIRROR_TEXTURE, "mirror": f"{base}/MirrorLeft/Camera"}
    return [m], fields


def trolley_mirrors(model, hw, z1):
    """Left and right mirrors of a trolleybus (MirrorsTroll): the live glasses sit under
    one object that is shown only while the mirrors run."""
    base = f"{model}/{model}"
    left = rear_view_mirror("MirrorLeft", -hw - 0.32, 2.3, z1 - 0.35, "left", mirror_camera())
    right = rear_view_mirror("MirrorRight", hw + 0.32, 2.3, z1 - 0.35, "right", mirror_camera())
    glasses = obj("MirrorGlasses", children=[
        obj("Left", position=(-hw - 0.32, 2.3, z1 - 0.352), components=[
            mesh_renderer({"quad": [0.21, 0.31]}, mirror_glass_material(MIRROR_TEXTURE), shadows=False)]),
        obj("Right", position=(hw + 0.32, 2.3, z1 - 0.352), components=[
            mesh_renderer({"quad": [0.21, 0.31]}, mirror_glass_material(MIRROR_TEXTURE_RIGHT), shadows=False)]),
    ])
    component = {"component": "MirrorsTroll", "mirrorLeft": MIRROR_TEXTURE, "mirrorRight": MIRROR_TEXTURE_RIGHT,
                 "left": f"{base}/MirrorLeft/Camera", "right": f"{base}/MirrorRight/Camera",
                 "mirrors": f"{base}/MirrorGlasses"}
    return [left, right, glasses], component


def end_frame(name, z, hw, floor, roof, shoulder, win_bottom, win_top, lower_material, upper_material,
              facing=1):
    """An end wall with a window opening: a lower panel, two pillars and a header."""
    t = 0.06
    zc = z + facing * t / 2
    pillar = 0.16
    return obj(name, children=[
        obj("Lower", position=(0, (floor + win_bottom) / 2, zc), components=[
            mesh_renderer(box((hw * 2, win_bottom - floor, t)), lower_material)]),
        obj("PillarL", position=(-hw + pillar / 2, (win_bottom + win_top) / 2, zc), components=[
            mesh_renderer(box((pillar, win_top - win_bottom, t)), upper_material)]),
        obj("PillarR", position=(hw - pillar / 2, (win_bottom + win_top) / 2, zc), components=[
            mesh_renderer(box((pillar, win_top - win_bottom, t)), upper_material)]),
        obj("Header", position=(0, (win_top + shoulder + 0.35) / 2, zc), components=[
            mesh_renderer(box((hw * 2 - 0.2, shoulder + 0.35 - win_top, t)), upper_material)]),
        obj("Cap", position=(0, (shoulder + 0.35 + roof) / 2, zc), components=[
            mesh_renderer(box((hw * 1.2, roof - shoulder - 0.35, t)), upper_material)]),
        obj("Glass", position=(0, (win_bottom + win_top) / 2, z + facing * 0.005), rotation=(0, 0 if facing > 0 else 180, 0),
            scale=vec(hw * 2 - pillar * 2, win_top - win_bottom, 1), components=[mesh_renderer(PANE, GLASS, shadows=False)]),
    ])


def interior(model, shape, z0, z1, hw, floor, cab_front=True, cab_rear=True):
    """Floor, seats and the driver's desk.

    The body's shell and underframe throw the car's shadow; what stands inside it casts none
    (a third of the first map's shadow triangles, hidden by the body's own). The driver's
    desk keeps its shadow: the cab view sees it on the cab floor."""
    deck = floor + 0.5
    parts = [obj("Floor", position=(0, deck - 0.03, (z0 + z1) / 2), components=[
        mesh_renderer(box((hw * 2 - 0.1, 0.06, z1 - z0 - 0.1)), FLOOR, shadows=False)])]
    doors = [(d - 0.9, d + 0.9) for d in shape["doors"]]
    seat_z = z0 + (1.6 if cab_rear else 0.8)
    n = 0
    while seat_z < z1 - (1.8 if cab_front else 0.8):
        for side in (-1, 1):
            if side == 1 and in_any(seat_z, doors):
                continue
            if side == -1 and in_any(seat_z, [(d - 0.5, d + 0.5) for d in shape["doors"]]) and False:
                continue
            parts.append(obj(f"Seat{n}", position=(side * (hw - 0.45), deck + 0.25, seat_z), children=[
                obj("Cushion", components=[mesh_renderer(box((0.8, 0.12, 0.45)), SEAT, shadows=False)]),
                obj("Back", position=(0, 0.35, -0.2), components=[mesh_renderer(box((0.8, 0.6, 0.08)), SEAT, shadows=False)]),
            ]))
            n += 1
        seat_z += 0.85
    if cab_front:
        parts.append(obj("Desk", position=(-0.35, deck + 0.55, z1 - 0.45), rotation=(-18, 0, 0), components=[
            mesh_renderer(box((1.3, 0.12, 0.55)), DASH)]))
        parts.append(obj("CabWall", position=(0.45, deck + 1.0, z1 - 1.6), components=[
            mesh_renderer(box((hw * 2 - 1.4, 2.0, 0.05)), FLOOR, shadows=False)]))
    return parts


def front_details(z, half_width, windscreen_y, width_scale=0.82, route=True, headlight_y=1.05):
    parts = [
        obj("HeadlightL", position=(-half_width + 0.35, headlight_y, z + 0.05), components=[
            mesh_renderer(box((0.26, 0.2, 0.04)), HEAD, shadows=False)]),
        obj("HeadlightR", position=(half_width - 0.35, headlight_y, z + 0.05), components=[
            mesh_renderer(box((0.26, 0.2, 0.04)), HEAD, shadows=False)]),
    ]
    if route:
        parts.append(obj("RouteBoard", position=(0, windscreen_y + 0.78, z + 0.04), components=[
            mesh_renderer(box((1.1, 0.26, 0.04)), BOARD, shadows=False)]))
    return parts


def rear_details(z, half_width, y=1.0):
    return [
        obj("TaillightL", position=(-half_width + 0.3, y, z - 0.05), components=[
            mesh_renderer(box((0.22, 0.16, 0.04)), TAIL, shadows=False)]),
        obj("TaillightR", position=(half_width - 0.3, y, z - 0.05), components=[
            mesh_renderer(box((0.22, 0.16, 0.04)), TAIL, shadows=False)]),
    ]


SOUNDS = {
    # motor loop, horn or bell loop, rolling loop, collector one-shot, compressor loop
    "T3SU": ("MotorHum", "TramBell", "RailRolling", "PantographClunk", None),
    "LMLVS": ("InverterWhine", "TramBell", "RailRolling", "PantographClunk", None),
    "ZiU-9": ("TrolleyMotor", "Horn", "TyreRolling", "TrolleyPolesClunk", "Compressor"),
    "605": ("MotorHum", "TramBell", "RailRolling", "PantographClunk", None),
    "MTV-82": ("MotorHum", "TramBell", "RailRolling", "PantographClunk", None),
}


def sounds(model):
    """The car's sound sources (all synthesised in code, by name): doors, motor, horn or
    bell, rolling wheels and, for a trolleybus, the air compressor. The motor and horn
    volumes come from TramSound, the rolling from the model's volume setting, the
    compressor from its own group's."""
    motor, horn, rolling, _, compressor = SOUNDS[model]
    out = [
        obj("DoorSound", components=[{"component": "AudioSource", "clip": "DoorChime", "playOnAwake": False,
                                      "spatialBlend": 1, "minDistance": 3, "maxDistance": 60, "volume": 0.8}]),
        obj("MotorSound", position=(0, 0.6, 4.0), components=[
            {"component": "AudioSource", "clip": motor, "loop": True, "playOnAwake": False, "spatialBlend": 1,
             "minDistance": 25, "maxDistance": 300, "volume": 0.0}]),
        obj("HornSound", position=(0, 1.2, 8.0), components=[
            {"component": "AudioSource", "enabled": False, "clip": horn, "loop": True, "playOnAwake": True,
             "spatialBlend": 1, "minDistance": 25, "maxDistance": 400}]),
        obj("RollingSound", position=(0, 0.4, 3.0), components=[
            {"component": "AudioSource", "clip": rolling, "loop": True, "playOnAwake": False, "spatialBlend": 1,
             "minDistance": 15, "maxDistance": 200, "volume": 0.0},
            {"component": "RollingSound", "fullSpeed": 7, "minPitch": 0.55, "maxPitch": 1.5, "pitchSpeed": 12}]),
    ]
    if compressor:
        out.append(obj("CompressorSound", position=(0, 0.5, 1.0), components=[
            {"component": "AudioSource", "clip": compressor, "loop": True, "playOnAwake": True, "spatialBlend": 1,
             "minDistance": 6, "maxDistance": 60},
            {"component": "TrollVolume", "type": "Compessor"}]))
    return out


def collector_sound(collector, model):
    """The collector's clank as it goes up or down, on the collector object."""
    collector["components"] += [
        {"component": "AudioSource", "clip": SOUNDS[model][3], "playOnAwake": False, "spatialBlend": 1,
         "minDistance": 10, "maxDistance": 120},
        {"component": "CollectorSound"}]
    return collector


def livery_material(model):
    # Cut-out: the livery's transparent pixels are the windows and door openings.
    return {"shader": "Standard", "name": f"{model} livery",
            "mainTexture": {"file": f"textures/liveries/{model}.png", "filter": "Trilinear", "anisoLevel": 4},
            "floats": {"_Glossiness": 0.5, "_Mode": 1, "_Cutoff": 0.5}}


def interior_material(model):
    return {"shader": "Standard", "name": f"{model} interior", "color": [0.86, 0.84, 0.78, 1],
            "mainTexture": {"file": f"textures/liveries/{model}Interior.png", "filter": "Bilinear"},
            "floats": {"_Glossiness": 0.15, "_Mode": 1, "_Cutoff": 0.5}}


# ------------------------------------------------------------------ the car body

def car_body(model, shape, body_name=None, tram=True, extra_children=(), tram_fields=None):
    """The body object of one car, with its Tram unless tram is False."""
    body_name = body_name or model
    hw, z0, z1, floor, roof = shape["halfWidth"], shape["z0"], shape["z1"], shape["floor"], shape["roof"]
    profile = body_profile(hw, floor, roof, shoulder=shape.get("shoulder", 2.5))
    base = f"{model}/{body_name}"
    inner = [(x * 0.975, y if y < roof - 0.01 else y - 0.04) for (x, y) in reversed(profile)]
    children = [
        obj("Shell", components=[mesh_renderer(extrude(profile, z0, z1, uv_along=True, closed=False), livery_material(model))]),
        # The same shape seen from inside, with the same window openings.
        obj("Lining", components=[mesh_renderer(extrude(inner, z0 + 0.02, z1 - 0.02, uv_along=True, closed=False),
                                               interior_material(model), shadows=False)]),
        obj("Skirt", position=(0, floor * 0.5 + 0.1, (z0 + z1) / 2), components=[
            mesh_renderer(box((hw * 1.7, floor, (z1 - z0) * 0.92)), UNDER)]),
        # The window bands of both sides: panes facing out (a pane faces +Z unturned).
        obj("SideGlass", position=(hw - 0.005, sum(shape["windowBand"]) / 2, (z0 + z1) / 2), rotation=(0, 90, 0),
            scale=vec(z1 - z0 - 0.2, shape["windowBand"][1] - shape["windowBand"][0], 1),
            components=[mesh_renderer(PANE, GLASS, shadows=False)]),
        obj("SideGlassL", position=(-hw + 0.005, sum(shape["windowBand"]) / 2, (z0 + z1) / 2), rotation=(0, -90, 0),
            scale=vec(z1 - z0 - 0.2, shape["windowBand"][1] - shape["windowBand"][0], 1),
            components=[mesh_renderer(PANE, GLASS, shadows=False)]),
    ]
    lower_mat = {"shader": "Standard", "name": f"{model} front lower", "color": [c / 255 for c in shape["colors"]["lower"]] + [1],
                 "floats": {"_Glossiness": 0.5}}
    upper_mat = shape["capMaterial"]
    shoulder = shape.get("shoulder", 2.5)
    children.append(end_frame("FrontEnd", z1, hw, floor, roof, shoulder, shape["windscreenY"] - 0.62,
                              min(shape["windscreenY"] + 0.68, shoulder + 0.3), lower_mat, upper_mat, facing=1))
    children.append(end_frame("RearEnd", z0, hw, floor, roof, shoulder, 1.55, 2.45, lower_mat, upper_mat, facing=-1))
    children += interior(model, shape, z0, z1, hw, floor, cab_front=tram, cab_rear=shape.get("rearCab", True))
    door_objs, points, zones = [], [], []
    for i, dz in enumerate(shape["doors"], start=1):
        door_objs.append(door(i, model, dz, hw, width=shape.get("doorWidth", 1.3), floor=floor + 0.45))
        points.append(door_point(i, dz, hw))
        zones.append(door_zone(i, dz, hw))
    children += door_objs + points + zones
    children += list(extra_children)
    fields = {}
    if tram:
        # Side repeaters, and a lamp on each end at its corner: a side lamp shows only its
        # 6 cm edge to anyone ahead of the car or behind it, so from there (the follow
        # camera, the car behind) the blinkers and the hazard lights read as off.
        end = (0.18, 0.16, 0.04)
        lamps_left = [lamp("BlinkerFL", (-hw - 0.02, 1.2, z1 - 0.3), BLINK), lamp("BlinkerRL", (-hw - 0.02, 1.2, z0 + 0.3), BLINK),
                      lamp("BlinkerFLEnd", (-hw + 0.1, 1.25, z1 + 0.05), BLINK, end),
                      lamp("BlinkerRLEnd", (-hw + 0.1, 1.25, z0 - 0.05), BLINK, end)]
        lamps_right = [lamp("BlinkerFR", (hw + 0.02, 1.2, z1 - 0.3), BLINK), lamp("BlinkerRR", (hw + 0.02, 1.2, z0 + 0.3), BLINK),
                       lamp("BlinkerFREnd", (hw - 0.1, 1.25, z1 + 0.05), BLINK, end),
                       lamp("BlinkerRREnd", (hw - 0.1, 1.25, z0 - 0.05), BLINK, end)]
        children += lamps_left + lamps_right
        children += front_details(z1, hw, shape["windscreenY"], route=shape.get("routeBoard", True))
        if shape.get("rearCab", True):
            children += rear_details(z0, hw)
        children += cameras(model, z0, z1, roof)
        # The bot driver's sensor base: just ahead of the front, at bumper height.
        children.append(obj("LookPos", position=(0, 1.0, z1 + 0.2)))
        children += sounds(model)
        if shape["collector"] == "pantograph":
            mirror_objects, mirror_fields = tram_mirror(model, hw, z1)
        else:
            mirror_objects, trolley = trolley_mirrors(model, hw, z1)
            mirror_fields = {}
        children += mirror_objects
        children.append(coupler("CouplerFront", z1 + 0.05, True))
        children.append(coupler("CouplerRear", z0 - 0.05, False))
        if shape["collector"] == "pantograph":
            children.append(collector_sound(pantograph(model, shape["collectorZ"], roof), model))
            pant = f"{base}/Pantograph"
        else:
            children.append(collector_sound(trolley_poles(roof, shape["collectorZ"]), model))
            pant = f"{base}/Poles"
        fields = {
            "component": "Tram",
            "prefab": model,
            "doors": [f"{base}/DoorPoint{i}" for i in range(1, len(shape["doors"]) + 1)],
            "move": {"frontBogie": f"{model}/FrontBogie", "rearBogie": f"{model}/RearBogie", "rotateSpeed": 1},
            "playerControl": {"maxSpeed": shape["maxSpeed"]},
            # The bot: 6 m/s (about 47 on the gauge); sensors reaching far enough to stop
            # short of what they see (a pass of the check loop and the brake take 6.3 m),
            # their side rays just wider than the body over that reach.
            "botControl": {"lookPos": f"{base}/LookPos", "sensorSideOffset": round(hw * 0.7, 3),
                           "sensorEndShift": 0.1, "sensorLength": 10.0, "maxSpeed": 6.0},
            "lights": {"leftBlinkers": [f"{base}/{lamp['name']}" for lamp in lamps_left],
                       "rightBlinkers": [f"{base}/{lamp['name']}" for lamp in lamps_right]},
            "animParts": {
                "doors": [f"{base}/Door{i}" for i in range(1, len(shape["doors"]) + 1)] + shape.get("extraDoors", []),
                "pant": pant,
                "doorSound": f"{base}/DoorSound",
                "scepkaFront": f"{base}/CouplerFront",
                "scepkaRear": f"{base}/CouplerRear",
                # Cars leave the depot with the collector up, ready to drive.
                "pantUp": True,
            },
            "tramRepaint": {"folderName": model, "repaintableMeshes": [f"{base}/Shell"]},
            "tramSound": {"tramSound": f"{base}/MotorSound", "bell": f"{base}/HornSound"},
            "cameras": [f"{base}/OutsideCamera", f"{base}/CabCamera"],
            "camIndex": 0,
            "tramMirror": mirror_fields,
            # The map's gauge: needle scale up to 120 (km/h x 3.6) over a 260 degree sweep.
            "speedometer": {"maxSpeed": 120, "minSpeedArrowAngle": 130, "maxSpeedArrowAngle": -130},
        }
        if tram_fields:
            fields.update(tram_fields)
    components = [{"component": "BoxCollider", "center": vec(0, (roof + 0.3) / 2, (z0 + z1) / 2),
                   "size": vec(hw * 2, roof - 0.3, z1 - z0)}]
    if tram:
        components.append(fields)
        if shape["collector"] != "pantograph":
            components.append(trolley)
    # Layer 6: the vehicles' bodies, whose collisions with each other the options can
    # switch off ("DisableTrollCollisions").
    return obj(body_name, tag="Tram", layer=6, components=components, children=children), profile


# ------------------------------------------------------------------ models

T3SU = {
    "halfWidth": 1.25, "z0": -3.8, "z1": 10.2, "floor": 0.38, "roof": 3.08, "shoulder": 2.5,
    "bogieZ": 6.4, "doors": [-2.55, 3.2, 8.7], "collector": "pantograph", "collectorZ": 3.4,
    "windscreenY": 1.95, "maxSpeed": 7.5, "capMaterial": {"shader": "Standard", "name": "T3SU ends",
                                                          "color": [0.93, 0.89, 0.78, 1], "floats": {"_Glossiness": 0.5}},
    "colors": {"upper": (236, 226, 198), "lower": (196, 32, 36), "stripe": (120, 18, 20), "skirt": (70, 62, 60),
               "roof": (176, 176, 172), "under": (40, 40, 42), "glass": (38, 54, 70)},
    "lowerBand": 1.55, "windowBand": (1.62, 2.42),
}

LMLVS = {
    "halfWidth": 1.25, "z0": -3.5, "z1": 9.6, "floor": 0.3, "roof": 3.2, "shoulder": 2.6,
    "bogieZ": 6.8, "doors": [-2.3, 2.6, 8.1], "collector": "pantograph", "collectorZ": 2.4,
    "windscreenY": 2.0, "maxSpeed": 8.5, "rearCab": False,
    "capMaterial": {"shader": "Standard", "name": "LMLVS ends", "color": [0.2, 0.45, 0.75, 1],
                    "floats": {"_Glossiness": 0.5}},
    "colors": {"upper": (232, 236, 240), "lower": (40, 104, 176), "stripe": (250, 200, 40), "skirt": (52, 60, 70),
               "roof": (190, 194, 198), "under": (36, 38, 40), "glass": (30, 46, 62)},
    "lowerBand": 1.25, "windowBand": (1.35, 2.55),
}

ZIU9 = {
    "halfWidth": 1.25, "z0": -2.9, "z1": 8.9, "floor": 0.45, "roof": 3.05, "shoulder": 2.45,
    "bogieZ": 6.0, "doors": [-1.6, 3.0, 7.9], "collector": "poles", "collectorZ": -2.2,
    "windscreenY": 1.9, "maxSpeed": 9.0,
    "capMaterial": {"shader": "Standard", "name": "ZiU-9 ends", "color": [0.9, 0.9, 0.86, 1],
                    "floats": {"_Glossiness": 0.5}},
    "colors": {"upper": (232, 232, 224), "lower": (34, 120, 70), "stripe": (220, 220, 210), "skirt": (60, 66, 62),
               "roof": (186, 186, 182), "under": (36, 38, 36), "glass": (34, 50, 64)},
    "lowerBand": 1.45, "windowBand": (1.55, 2.45),
}


# The high-floor four-axle car of the seventies, in a white and red livery; runs coupled
# in trains of up to three cars like the T3SU.
M605 = {
    "halfWidth": 1.3, "z0": -3.9, "z1": 11.1, "floor": 0.5, "roof": 3.2, "shoulder": 2.55,
    "bogieZ": 7.2, "doors": [-2.7, 3.6, 9.8], "collector": "pantograph", "collectorZ": 3.6,
    "windscreenY": 2.05, "maxSpeed": 8.0,
    "capMaterial": {"shader": "Standard", "name": "605 ends", "color": [0.94, 0.93, 0.9, 1],
                    "floats": {"_Glossiness": 0.5}},
    "colors": {"upper": (238, 234, 226), "lower": (200, 52, 36), "stripe": (242, 196, 52), "skirt": (64, 58, 56),
               "roof": (182, 182, 178), "under": (38, 38, 40), "glass": (36, 52, 68)},
    "lowerBand": 1.6, "windowBand": (1.7, 2.45),
}

# The old single-ended car with two doors, cream over green; it runs alone.
MTV82 = {
    "halfWidth": 1.2, "z0": -3.7, "z1": 10.1, "floor": 0.5, "roof": 3.1, "shoulder": 2.45,
    "bogieZ": 6.6, "doors": [-2.4, 8.9], "collector": "pantograph", "collectorZ": 3.2,
    "windscreenY": 1.95, "maxSpeed": 6.5, "rearCab": False,
    "capMaterial": {"shader": "Standard", "name": "MTV-82 ends", "color": [0.88, 0.82, 0.62, 1],
                    "floats": {"_Glossiness": 0.4}},
    "colors": {"upper": (226, 208, 160), "lower": (46, 96, 64), "stripe": (200, 168, 88), "skirt": (54, 52, 46),
               "roof": (150, 146, 136), "under": (36, 36, 34), "glass": (34, 48, 60)},
    "lowerBand": 1.5, "windowBand": (1.6, 2.4),
}


def write_icon(model, shape, poles=False, section=None):
    """The model's button picture in the spawner window: the car seen from its right
    side in its livery colours, front to the right, on a clear background. `section`:
    (origin, shape) of an articulated car's rear section, in the car's coordinates."""
    width, height = 192, 72
    colors = shape["colors"]
    bodies = [(shape["z0"], shape["z1"], shape["doors"])]
    wheels = [shape["bogieZ"] + 0.95, shape["bogieZ"] - 0.95, 0.95, -0.95]
    if section:
        origin, sec = section
        bodies.append((origin + sec["z0"], origin + sec["z1"], [origin + d for d in sec["doors"]]))
        wheels += [origin + 0.95, origin - 0.95]
    windows, doors = [], []
    for z0, z1, body_doors in bodies:
        windows += windows_between(z0, z1, [(d - 0.7, d + 0.7) for d in body_doors])
        doors += [(d - 0.65, d + 0.65) for d in body_doors]
    z_lo = min(b[0] for b in bodies) - 0.4
    z_hi = max(b[1] for b in bodies) + 0.4
    scale = min((width - 8) / (z_hi - z_lo), (height - 10) / (shape["roof"] + (1.6 if poles else 0.4)))
    ground = 6  # rows above the bottom edge
    radius = 0.5 if poles else 0.33

    def pixel(x, y):
        z = z_lo + (x + 0.5 - 4) / scale
        h = (y + 0.5 - ground) / scale  # metres above the rail (y counts up from the bottom)
        for wz in wheels:
            if (z - wz) ** 2 + (h - radius) ** 2 <= radius ** 2:
                return (24, 24, 26, 255)
        if poles and shape["z0"] - 0.2 <= z <= shape["z0"] + 5.8:
            top = shape["roof"] + 0.25 + (z - shape["z0"]) * 0.3
            if abs(h - top) < 0.09:
                return (60, 60, 64, 255)
        inside = any(a <= z <= b for a, b, _ in bodies)
        if not inside or h < shape["floor"] - 0.1 or h > shape["roof"]:
            return (0, 0, 0, 0)
        if h > shape["shoulder"] + 0.35:
            return colors["roof"] + (255,)
        if in_any(z, doors) and h < shape["floor"] + 2.4:
            return (64, 70, 80, 255) if h > shape["floor"] + 0.9 else (48, 52, 58, 255)
        if shape["windowBand"][0] <= h <= shape["windowBand"][1] and in_any(z, windows):
            return colors["glass"] + (255,)
        if h < 0.75:
            return colors["skirt"] + (255,)
        if h < shape["lowerBand"]:
            return colors["lower"] + (255,)
        if abs(h - shape["lowerBand"]) < 0.06:
            return colors["stripe"] + (255,)
        return colors["upper"] + (255,)

    write_png(os.path.join(ASSETS, "textures", "ui", "icons", f"{model}.png"), width, height, pixel)


def write_livery(model, shape):
    windows = windows_between(shape["z0"], shape["z1"], [(d - 0.7, d + 0.7) for d in shape["doors"]])
    # The cab end has a wider windscreen zone and no side windows right at the end.
    doors = [(d - shape.get("doorWidth", 1.3) / 2, d + shape.get("doorWidth", 1.3) / 2) for d in shape["doors"]]
    door_top = shape["floor"] + 0.45 + 2.05
    paint = make_painter(shape["colors"], windows, doors, shape["windowBand"], shape["lowerBand"], door_top)
    profile = body_profile(shape["halfWidth"], shape["floor"], shape["roof"], shape.get("shoulder", 2.5))
    paint_livery(os.path.join(ASSETS, "textures", "liveries", f"{model}.png"), 1024, 512,
                 shape["z0"], shape["z1"], profile, paint)
    # The lining is the profile seen from inside (reversed), so left and right swap in
    # the picture; its openings must match the shell's.
    lining = {"upper": (222, 218, 204), "lower": (190, 186, 174), "stripe": (160, 156, 146), "skirt": (90, 90, 88),
              "roof": (236, 234, 226), "under": (40, 40, 40)}
    inner_paint = make_painter(lining, windows, doors, shape["windowBand"], 1.0, door_top)
    mirrored = [(-x, y) for (x, y) in reversed(profile)]
    paint_livery(os.path.join(ASSETS, "textures", "liveries", f"{model}Interior.png"), 512, 256,
                 shape["z0"] + 0.02, shape["z1"] - 0.02, [(x, y) for (x, y) in mirrored],
                 lambda side, z, y: inner_paint({"left": "right", "right": "left"}.get(side, side), z, y))


def single_car(model, shape, tyre=False, frame=True, wheel_radius=0.33):
    body, _ = car_body(model, shape)
    return {"root": obj(model, children=[
        body,
        bogie("FrontBogie", model, shape["bogieZ"], tyre=tyre, frame=frame, wheel_radius=wheel_radius),
        bogie("RearBogie", model, 0.0, tyre=tyre, frame=frame, wheel_radius=wheel_radius),
    ])}


# Where an articulated car's rear section stands, from the car's rear bogie: its hitch
# 0.55 m behind the body, the section's front 0.55 m behind that, its body 7 m long
# ahead of its own bogie.
SECTION_ORIGIN = LMLVS["z0"] - 0.55 - (7.0 + 0.55)


def articulated(model, shape):
    """A motor car with a rear section that hangs from a hitch behind it and runs on a
    bogie of its own."""
    hitch_z = shape["z0"] - 0.55
    section = dict(shape, z0=-3.0, z1=7.0, doors=[-1.7, 3.4], rearCab=True)
    base = f"{model}/{model}"
    extra = [
        obj("Hitch", position=(0, 0, hitch_z)),  # at rail height, so the section hangs level
        obj("JointPivot", position=(0, 0, hitch_z)),
    ]
    body, profile = car_body(model, shape, extra_children=extra, tram_fields={
        "animParts": {
            "doors": [f"{base}/Door{i}" for i in range(1, len(shape["doors"]) + 1)] +
                     [f"{model}/Section/Door{i}" for i in range(1, 3)],
            "pant": f"{base}/Pantograph", "doorSound": f"{base}/DoorSound",
            "scepkaFront": f"{base}/CouplerFront", "scepkaRear": f"{model}/Section/CouplerRear",
            "pantUp": True,
        },
        "tramRepaint": {"folderName": model, "repaintableMeshes": [f"{base}/Shell", f"{model}/Section/Shell"]},
        "doors": [f"{base}/DoorPoint{i}" for i in range(1, len(shape["doors"]) + 1)] +
                 [f"{model}/Section/DoorPoint{i}" for i in range(1, 3)],
    })
    # The section: no Tram of its own; the Pricep places it every fixed step.
    sec_body, _ = car_body(model, section, body_name="Section", tram=False, extra_children=[
        obj("Joint", position=(0, 0, section["z1"] + 0.55), children=[
            obj("Bellows", position=(0, 1.75, 0), components=[mesh_renderer(box((2.3, 2.7, 1.0)), BELLOWS)])]),
        coupler("CouplerRear", section["z0"] - 0.05, False),
    ] + rear_details(section["z0"], shape["halfWidth"]))
    section_length_to_hitch = section["z1"] + 0.55
    sec_body["position"] = vec(0, 0, hitch_z - section_length_to_hitch)
    sec_body["components"].append({
        "component": "Pricep", "tram": base, "uzelSochleneniya": f"{model}/Section/Joint",
        "uzelPivot": f"{base}/JointPivot", "lookTarget": f"{base}/Hitch", "bogie": f"{model}/SectionBogie",
        "doors": [f"{model}/Section/DoorPoint{i}" for i in range(1, 3)],
        "doorPoses": [f"{model}/Section/DoorPose{i}" for i in range(1, 3)],
    })
    sec_body["children"] += [obj(f"DoorPose{i}", position=(section["halfWidth"] + 0.9, 0, dz))
                             for i, dz in enumerate(section["doors"], start=1)]
    section_bogie = bogie("SectionBogie", model, hitch_z - section_length_to_hitch)
    return {"root": obj(model, children=[
        body,
        bogie("FrontBogie", model, shape["bogieZ"]),
        bogie("RearBogie", model, 0.0),
        sec_body,
        section_bogie,
    ])}


def unit_boxes(o):
    """A part that is only a plain box becomes the unit box scaled to its size, so the
    boxes of one material draw together whatever their sizes (the parts of a car, and
    every car of a model). Parts with children or other components keep their mesh:
    a scale would size those too."""
    comps = o.get("components", [])
    if (len(comps) == 1 and comps[0].get("component") == "MeshRenderer" and not o.get("children")
            and "scale" not in o and isinstance(comps[0]["mesh"].get("box"), list)):
        o["scale"] = comps[0]["mesh"]["box"]
        comps[0]["mesh"] = {"box": [1, 1, 1]}
    for c in o.get("children", []):
        unit_boxes(c)
    return o


def write_template(rel, doc):
    unit_boxes(doc["root"])
    print(write_json(rel, doc))


def main():
    for rel, mat in MATERIALS.items():
        write_json(rel, mat)
    write_livery("T3SU", T3SU)
    write_livery("LMLVS", LMLVS)
    write_livery("ZiU-9", ZIU9)
    write_livery("605", M605)
    write_livery("MTV-82", MTV82)
    write_icon("T3SU", T3SU)
    write_icon("LMLVS", LMLVS, section=(SECTION_ORIGIN, dict(LMLVS, z0=-3.0, z1=7.0, doors=[-1.7, 3.4])))
    write_icon("ZiU-9", ZIU9, poles=True)
    write_icon("605", M605)
    write_icon("MTV-82", MTV82)
    write_template("templates/T3SU.json", single_car("T3SU", T3SU))
    write_template("templates/LMLVS.json", articulated("LMLVS", LMLVS))
    write_template("templates/ZiU-9.json", single_car("ZiU-9", ZIU9, tyre=True, frame=False, wheel_radius=0.5))
    write_template("templates/605.json", single_car("605", M605))
    write_template("templates/MTV-82.json", single_car("MTV-82", MTV82))


if __name__ == "__main__":
    sys.exit(main())
