#!/usr/bin/env python3
"""Writes the showcase scene (tests/samples/scenes/Showcase.json, a test scene, not
in the game's build list) and its textures (assets/textures/Showcase*.png).

The scene shows what the renderer does: a tram body with a livery texture on a
textured ground, lit by the sun with soft shadows, rails and sleepers, poles with an
overhead wire (line renderers), trees and sleepers drawn as instanced groups, a
monitor showing a second camera's picture (a render texture), a glowing spinning
marker, fog and falling snow.

Run from the repository root: python3 scripts/make-showcase.py
"""
import json
import math
import os
import sys
import random
import struct
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import write_png, value_noise, clamp8  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.environ.get("ZELV_ASSETS_OUT") or os.path.join(ROOT, "assets")
SAMPLES = os.environ.get("ZELV_SAMPLES_OUT") or os.path.join(ROOT, "tests", "samples", "scenes")











def ground_texture():
    n1, n2 = value_noise(1, 16), value_noise(2, 64)
    def px(x, y):
        u, v = x / 256.0, y / 256.0
        a = n1(u * 16, v * 16) * 0.6 + n2(u * 64, v * 64) * 0.4
        return (clamp8(70 + 50 * a), clamp8(105 + 60 * a), clamp8(50 + 25 * a), 255)
    write_png(os.path.join(ASSETS, "textures/ShowcaseGround.png"), 256, 256, px)


def ballast_texture():
    n = value_noise(3, 32)
    rnd = random.Random(4)
    speck = [[rnd.random() for _ in range(128)] for _ in range(128)]
    def px(x, y):
        a = n(x / 4.0, y / 4.0) * 0.7 + speck[y][x] * 0.3
        g = 95 + 70 * a
        return (clamp8(g), clamp8(g * 0.97), clamp8(g * 0.92), 255)
    write_png(os.path.join(ASSETS, "textures/ShowcaseBallast.png"), 128, 128, px)


# The body's cross-section (metres), counter-clockwise seen looking along the path:
# floor right, up the right side, over the roof, down the left side.
BODY_PROFILE = [[1.25, 0.0], [1.3, 0.4], [1.3, 2.3], [1.15, 2.75], [0.7, 3.0], [-0.7, 3.0],
                [-1.15, 2.75], [-1.3, 2.3], [-1.3, 0.4], [-1.25, 0.0]]
BODY_LENGTH = 14.0


def profile_u():
    """u (0..1 around the closed profile) at each profile point."""
    pts = BODY_PROFILE
    lengths = [math.dist(pts[i], pts[(i + 1) % len(pts)]) for i in range(len(pts))]
    total = sum(lengths)
    us, acc = [], 0.0
    for l in lengths:
        us.append(acc / total)
        acc += l
    return us, total


def livery_texture():
    us, total = profile_u()
    # Height on the side from u, for the right side (points 1..3) and left (6..8).
    def side_height(u):
        for a, b in ((1, 2), (7, 8)):
            ua, ub = us[a], us[b]
            if ua <= u <= ub:
                t = (u - ua) / (ub - ua)
                ha, hb = BODY_PROFILE[a][1], BODY_PROFILE[b][1]
                return ha + (hb - ha) * t
        return None
    def px(x, y):
        u, v = (x + 0.5) / 512.0, (y + 0.5) / 512.0
        along = v * BODY_LENGTH
        h = side_height(u)
        if h is None:
            if us[3] <= u <= us[7]:
                return (200, 202, 206, 255)   # roof
            if u >= us[9]:
                return (40, 40, 44, 255)      # floor
            return (214, 40, 38, 255)         # sloped skirt and shoulders
        if h < 0.9:
            return (214, 40, 38, 255)         # red skirt
        if h < 1.0:
            return (250, 250, 245, 255)
        if 1.2 < h < 2.1:
            # Windows every 1.6 m, doors at a third and two thirds.
            pos = along % 1.6
            door = abs(along - BODY_LENGTH / 3) < 0.7 or abs(along - 2 * BODY_LENGTH / 3) < 0.7
            if door or 0.15 < pos < 1.45:
                return (30, 45, 60, 255)
        if door_band(along) and 0.2 < h < 2.2:
            return (160, 30, 28, 255)
        return (245, 238, 215, 255)           # cream
    def door_band(along):
        return abs(along - BODY_LENGTH / 3) < 0.75 or abs(along - 2 * BODY_LENGTH / 3) < 0.75
    write_png(os.path.join(ASSETS, "textures/ShowcaseLivery.png"), 512, 512, px)


def euler_look(frm, to):
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 3), round(yaw, 3), 0]


def scene():
    rnd = random.Random(7)
    objects = []
    ground_mat = {"shader": "Standard", "name": "Ground",
                  "mainTexture": {"file": "textures/ShowcaseGround.png", "filter": "Trilinear", "anisoLevel": 8},
                  "floats": {"_Glossiness": 0.05}}
    ballast_mat = {"shader": "Standard", "name": "Ballast",
                   "mainTexture": {"file": "textures/ShowcaseBallast.png", "filter": "Trilinear", "anisoLevel": 8},
                   "mainTextureScale": [1, 40], "floats": {"_Glossiness": 0.0}}
    rail_mat = {"shader": "Standard", "name": "Rail", "color": [0.55, 0.55, 0.58, 1], "floats": {"_Glossiness": 0.7}}
    sleeper_mat = {"shader": "Standard", "name": "Sleeper", "color": [0.35, 0.27, 0.2, 1], "floats": {"_Glossiness": 0.1}}
    body_mat = {"shader": "Standard", "name": "Livery",
                "mainTexture": {"file": "textures/ShowcaseLivery.png", "filter": "Trilinear", "anisoLevel": 4},
                "floats": {"_Glossiness": 0.55}}
    pole_mat = {"shader": "Standard", "name": "Pole", "color": [0.3, 0.33, 0.3, 1], "floats": {"_Glossiness": 0.3}}
    trunk_mat = {"shader": "Standard", "name": "Trunk", "color": [0.36, 0.26, 0.18, 1], "floats": {"_Glossiness": 0.0}}
    crown_mat = {"shader": "Standard", "name": "Crown", "color": [0.2, 0.45, 0.2, 1], "floats": {"_Glossiness": 0.05}}
    wire_mat = {"shader": "Unlit/Color", "name": "Wire", "color": [0.08, 0.08, 0.08, 1]}
    # Materials used by many objects live in files; the scene names them by path.
    def material_file(name, mat):
        path = "materials/Showcase%s.json" % name
        os.makedirs(os.path.join(ASSETS, "materials"), exist_ok=True)
        with open(os.path.join(ASSETS, path), "w", encoding="utf-8") as f:
            json.dump(mat, f, indent=2)
            f.write("\n")
        return path
    rail_mat = material_file("Rail", rail_mat)
    sleeper_mat = material_file("Sleeper", sleeper_mat)
    pole_mat = material_file("Pole", pole_mat)
    trunk_mat = material_file("Trunk", trunk_mat)
    crown_mat = material_file("Crown", crown_mat)

    cam_pos = [-9.5, 3.4, -12.0]
    objects.append({"name": "Main Camera", "tag": "MainCamera", "position": cam_pos,
                    "rotation": euler_look(cam_pos, [0, 1.4, 1.5]),
                    "components": [{"component": "Camera", "fieldOfView": 55, "farClipPlane": 600}]})
    objects.append({"name": "Sun", "rotation": [38, 128, 0],
                    "components": [{"component": "Light", "color": [1.0, 0.96, 0.88, 1], "intensity": 1.05,
                                    "shadows": "Soft", "shadowStrength": 0.85}]})
    objects.append({"name": "Render Settings",
                    "components": [{"component": "SceneRenderSettings", "ambientLight": [0.45, 0.48, 0.55, 1],
                                    "sun": "Sun", "fog": True, "fogMode": "Linear", "fogColor": [0.74, 0.8, 0.88, 1],
                                    "fogStartDistance": 60, "fogEndDistance": 420}]})
    objects.append({"name": "Ground", "components": [
        {"component": "MeshRenderer", "mesh": {"grid": {"size": [400, 400], "cells": [8, 8], "metresPerTile": 4}},
         "material": ground_mat, "shadowCastingMode": "Off"}]})

    track = {"name": "Track", "children": []}
    track["children"].append({"name": "Bed", "components": [
        {"component": "MeshRenderer",
         "mesh": {"extrude": {"profile": [[1.6, 0.0], [1.2, 0.18], [-1.2, 0.18], [-1.6, 0.0]],
                              "path": [[0, 0, -80], [0, 0, 80]], "closed": False}},
         "material": ballast_mat, "shadowCastingMode": "Off"}]})
    rail_profile = [[0.035, 0.0], [0.035, 0.1], [-0.035, 0.1], [-0.035, 0.0]]
    for side, x in (("Left", -0.7175), ("Right", 0.7175)):
        track["children"].append({"name": "Rail" + side, "position": [x, 0.3, 0], "components": [
            {"component": "MeshRenderer",
             "mesh": {"extrude": {"profile": rail_profile, "path": [[0, 0, -80], [0, 0, 80]], "caps": True}},
             "material": rail_mat}]})
    sleepers = {"name": "Sleepers", "children": []}
    z = -79.5
    i = 0
    while z < 80:
        sleepers["children"].append({"name": "Sleeper%d" % i, "position": [0, 0.23, round(z, 3)], "components": [
            {"component": "MeshRenderer", "mesh": {"box": [2.4, 0.1, 0.22]}, "material": sleeper_mat}]})
        z += 0.75
        i += 1
    track["children"].append(sleepers)
    objects.append(track)

    cab_mat = {"shader": "Standard", "name": "Cab", "color": [0.96, 0.93, 0.84, 1], "floats": {"_Glossiness": 0.55}}
    glass_mat = {"shader": "Standard", "name": "Windscreen", "color": [0.12, 0.17, 0.22, 1],
                 "floats": {"_Glossiness": 0.9}}
    bogie_mat = {"shader": "Standard", "name": "Bogie", "color": [0.15, 0.15, 0.16, 1], "floats": {"_Glossiness": 0.2}}
    body = {"name": "Tram", "position": [0, 0.55, -3], "components": [
        {"component": "MeshRenderer",
         "mesh": {"extrude": {"profile": BODY_PROFILE, "path": [[0, 0, 0], [0, 0, BODY_LENGTH]]}},
         "material": body_mat}], "children": []}
    for k, (zc, zg) in enumerate(((-0.04, -0.09), (BODY_LENGTH, BODY_LENGTH + 0.05))):
        body["children"].append({"name": "Cab%d" % k, "position": [0, 0, zc], "components": [
            {"component": "MeshRenderer",
             "mesh": {"extrude": {"profile": BODY_PROFILE, "path": [[0, 0, 0], [0, 0, 0.04]], "caps": True}},
             "material": cab_mat}]})
        body["children"].append({"name": "Windscreen%d" % k, "position": [0, 1.85, zg + (0.0 if k == 0 else 0.0)],
                                 "rotation": [0, 0 if k == 0 else 180, 0], "components": [
            {"component": "MeshRenderer", "mesh": {"quad": [2.1, 1.0]}, "material": glass_mat,
             "shadowCastingMode": "Off"}]})
    for k, zb in ((0, 2.5), (1, BODY_LENGTH - 2.5)):
        body["children"].append({"name": "Bogie%d" % k, "position": [0, -0.2, zb], "components": [
            {"component": "MeshRenderer", "mesh": {"box": [2.2, 0.5, 2.4]}, "material": bogie_mat}]})
    objects.append(body)

    poles = {"name": "Overhead", "children": []}
    pole_z = list(range(-75, 80, 25))
    for k, pz in enumerate(pole_z):
        poles["children"].append({"name": "Pole%d" % k, "position": [2.6, 3.25, pz], "components": [
            {"component": "MeshRenderer", "mesh": {"cylinder": {"radius": 0.12, "height": 6.5, "segments": 12}},
             "material": pole_mat}],
            "children": [{"name": "Arm", "position": [-1.45, 2.85, 0], "components": [
                {"component": "MeshRenderer", "mesh": {"box": [2.9, 0.1, 0.1]}, "material": pole_mat}]}]})
    for w, (x, h) in enumerate(((0.0, 6.0),)):
        pts = []
        for pz in pole_z:
            pts.append([x, h, pz])
        poles["children"].append({"name": "Wire%d" % w, "components": [
            {"component": "LineRenderer", "positions": pts, "startWidth": 0.035, "endWidth": 0.035, "material": wire_mat}]})
    objects.append(poles)

    trees = {"name": "Trees", "children": []}
    placed = 0
    while placed < 160:
        x = rnd.uniform(-120, 120)
        zt = rnd.uniform(-120, 160)
        if abs(x) < 7 or (abs(x) < 25 and zt < -5 and x < 0):
            continue
        s = rnd.uniform(0.8, 1.3)
        trees["children"].append({"name": "Tree%d" % placed, "position": [round(x, 2), 0, round(zt, 2)],
                                  "rotation": [0, round(rnd.uniform(0, 360), 1), 0], "scale": [s, s, s],
                                  "children": [
            {"name": "Trunk", "position": [0, 1.5, 0], "components": [
                {"component": "MeshRenderer", "mesh": {"cylinder": {"radius": 0.2, "height": 3, "segments": 8}},
                 "material": trunk_mat}]},
            {"name": "Crown", "position": [0, 4.2, 0], "scale": [1, 1.3, 1], "components": [
                {"component": "MeshRenderer", "mesh": {"sphere": {"radius": 1.8, "segments": 12, "rings": 8}},
                 "material": crown_mat}]}]})
        placed += 1
    objects.append(trees)

    monitor_rt = {"renderTexture": "ShowcaseMonitor", "width": 256, "height": 160}
    objects.append({"name": "Monitor Camera", "position": [9, 3.5, 5.5], "rotation": euler_look([9, 3.5, 5.5], [0, 1.6, 3]),
                    "components": [
        {"component": "Camera", "fieldOfView": 50, "farClipPlane": 200, "targetTexture": monitor_rt,
         "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.12, 0.15, 1]}]})
    monitor_pos = [-6.2, 2.9, -1.0]
    objects.append({"name": "Monitor", "position": monitor_pos,
                    "rotation": [0, round(math.degrees(math.atan2(monitor_pos[0] - cam_pos[0], monitor_pos[2] - cam_pos[2])), 2), 0],
                    "children": [
        {"name": "Frame", "position": [0, 0, 0.06], "components": [
            {"component": "MeshRenderer", "mesh": {"box": [3.3, 2.2, 0.1]},
             "material": {"shader": "Standard", "color": [0.1, 0.1, 0.1, 1]}}]},
        {"name": "Screen", "components": [
            {"component": "MeshRenderer", "mesh": {"quad": [3.0, 1.875]},
             "material": {"shader": "Unlit/Texture", "name": "MonitorScreen", "mainTexture": monitor_rt},
             "shadowCastingMode": "Off"}]},
        {"name": "Stand", "position": [0, -1.8, 0.1], "components": [
            {"component": "MeshRenderer", "mesh": {"cylinder": {"radius": 0.08, "height": 1.6}},
             "material": pole_mat}]}]})
    objects.append({"name": "Beacon", "position": [-3.0, 0, -6.5], "children": [
        {"name": "Post", "position": [0, 1.0, 0], "components": [
            {"component": "MeshRenderer", "mesh": {"cylinder": {"radius": 0.06, "height": 2}}, "material": pole_mat}]},
        {"name": "Light", "position": [0, 2.2, 0], "components": [
            {"component": "MeshRenderer", "mesh": {"box": [0.4, 0.4, 0.4]},
             "material": {"shader": "Standard", "color": [1, 0.7, 0.1, 1], "keywords": ["_EMISSION"],
                          "colors": {"_EmissionColor": [0.9, 0.5, 0.0, 1]}}},
            {"component": "SampleSpinner", "axis": [0, 1, 0], "degreesPerSecond": 60}]}]})

    objects.append({"name": "Snow", "position": [0, 22, 10], "components": [
        {"component": "ParticleSystem", "simulationSpace": "World", "shapeSize": [90, 1, 90],
         "direction": [0, -1, 0], "startSpeed": [1.6, 2.4], "startLifetime": 14, "startSize": [0.07, 0.13],
         "rateOverTime": 450, "maxParticles": 7000, "prewarm": True, "duration": 14, "swayStrength": 0.35,
         "swayFrequency": 0.3, "startColor": [1, 1, 1, 0.9], "randomSeed": 11}]})
    # The interface: a canvas with every widget kind; its preview shows the monitor
    # camera's picture too.
    objects.append({"template": "templates/ShowcaseCanvas.json", "name": "ShowcaseCanvas",
                    "set": {"Panel/Gauges/Preview:RawImage": {"texture": monitor_rt, "color": [1, 1, 1, 1]}}})
    return {"name": "Showcase",
            "comment": "Written by scripts/make-showcase.py; the renderer's features in one view.",
            "objects": objects}


def dump_object(obj, indent):
    """One object per line; children each on their own line below it."""
    pad = " " * indent
    kids = obj.get("children")
    if not kids:
        return pad + json.dumps(obj, ensure_ascii=False)
    head = {k: v for k, v in obj.items() if k != "children"}
    text = json.dumps(head, ensure_ascii=False)[:-1] + ', "children": [\n'
    text = pad + text + ",\n".join(dump_object(c, indent + 2) for c in kids) + "\n" + pad + "]}"
    return text


def main():
    ground_texture()
    ballast_texture()
    livery_texture()
    doc = scene()
    with open(os.path.join(SAMPLES, "Showcase.json"), "w", encoding="utf-8") as f:
        f.write("{\n")
        f.write(' "name": %s,\n "comment": %s,\n "objects": [\n' % (json.dumps(doc["name"]), json.dumps(doc["comment"])))
        f.write(",\n".join(dump_object(o, 2) for o in doc["objects"]))
        f.write("\n ]\n}\n")


if __name__ == "__main__":
    main()
