#!/usr/bin/env python3
"""Writes templates/GraphicsProbe.json: the small scene that the first start draws at
each graphics quality level to pick the level the device runs at sixty frames a
second (game/settings/GraphicsWarmUp). It is made to cost what a map's view costs
the graphics device: the view from a car along a track on open ground (grass, the
ballast strip, a road beside it), the sun with soft shadows over trees, poles and
a few car bodies, and about as many separate draws as a map's frame.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import mesh_renderer, obj, write_json  # noqa: E402

LENGTH = 480  # metres of track ahead of the camera


def ground():
    grid = lambda w, l, tile: {"grid": {"size": [w, l], "cells": [1, max(1, round(l / 40))], "metresPerTile": tile}}
    return [
        obj("Ground", position=(0, -0.45, LENGTH / 2 - 60), components=[
            mesh_renderer({"grid": {"size": [900, 900], "cells": [18, 18], "metresPerTile": 6}},
                          "materials/Grass.json", shadows=False)]),
        obj("Ballast", position=(0, -0.3, LENGTH / 2), components=[
            mesh_renderer(grid(3.4, LENGTH, 3), "materials/Ballast.json", shadows=False)]),
        obj("Road", position=(-14, -0.4, LENGTH / 2), components=[
            mesh_renderer(grid(7, LENGTH, 7), "materials/Road.json", shadows=False)]),
        obj("RailLeft", position=(-0.76, -0.1, LENGTH / 2), components=[
            mesh_renderer({"box": [0.08, 0.16, LENGTH]}, {"shader": "Standard", "color": [0.45, 0.42, 0.4, 1]})]),
        obj("RailRight", position=(0.76, -0.1, LENGTH / 2), components=[
            mesh_renderer({"box": [0.08, 0.16, LENGTH]}, {"shader": "Standard", "color": [0.45, 0.42, 0.4, 1]})]),
    ]


def trees(rnd):
    crown = {"sphere": {"radius": 2.4, "segments": 10, "rings": 6}}
    trunk = {"cylinder": {"radius": 0.22, "height": 3.0, "segments": 6}}
    out = []
    for i in range(90):
        x = rnd.choice((-1, 1)) * rnd.uniform(9, 120)
        z = rnd.uniform(5, LENGTH)
        out.append(obj(f"Tree{i}", position=(x, 0, z), children=[
            obj("Trunk", position=(0, 1.5, 0), components=[mesh_renderer(trunk, "materials/Trunk.json")]),
            obj("Crown", position=(0, 4.6, 0), components=[mesh_renderer(crown, "materials/Tree.json")])]))
    return out


def poles_and_things(rnd):
    """Poles along the track and small objects of their own colours: a map's frame
    has a few hundred draws that do not group (signs, platforms, parts of cars)."""
    out = []
    for i in range(16):
        out.append(obj(f"Pole{i}", position=(2.6, 2.6, 8 + i * 30), components=[
            mesh_renderer({"cylinder": {"radius": 0.12, "height": 5.2, "segments": 8}},
                          {"shader": "Standard", "color": [0.3, 0.32, 0.34, 1]})]))
    for i in range(220):
        shade = [round(rnd.uniform(0.2, 0.9), 3) for _ in range(3)] + [1]
        x = rnd.choice((-1, 1)) * rnd.uniform(4, 40)
        z = rnd.uniform(4, 200)
        size = [round(rnd.uniform(0.3, 2.0), 2) for _ in range(3)]
        out.append(obj(f"Thing{i}", position=(x, size[1] / 2 - 0.45, z), components=[
            mesh_renderer({"box": size}, {"shader": "Standard", "color": shade, "floats": {"_Glossiness": 0.3}})]))
    return out


def car_bodies():
    livery = {"shader": "Standard", "name": "Livery", "floats": {"_Glossiness": 0.35},
              "mainTexture": {"file": "textures/liveries/T3SU.png", "filter": "Trilinear", "anisoLevel": 4}}
    return [obj(f"Car{i}", position=(0 if i % 2 == 0 else -14, 1.2, 6 + i * 16), components=[
        mesh_renderer({"box": [2.5, 3.0, 14]}, livery)]) for i in range(6)]


def main():
    rnd = random.Random(11)
    probe = obj("GraphicsProbe", children=[
        obj("Sun", rotation=(42, 140, 0), components=[
            {"component": "Light", "color": [1.0, 0.96, 0.88, 1], "intensity": 1.05, "shadows": "Soft",
             "shadowStrength": 0.8}]),
        obj("Camera", position=(0, 4.2, -8), rotation=(9, 0, 0), components=[
            {"component": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000}]),
        *ground(), *trees(rnd), *poles_and_things(rnd), *car_bodies()])
    write_json("templates/GraphicsProbe.json", {"root": probe})


if __name__ == "__main__":
    main()
