#pragma once
// How scene and template files name render assets (shared: the same value anywhere
// gives the same asset, so equal meshes and materials draw together):
//
//   texture:        "textures/Grass.png"  or  {"file": ..., "filter": "Trilinear",
//                   "wrap": "Clamp", "anisoLevel": 8, "mipmaps": true}
//   render texture: {"renderTexture": "MirrorLeft", "width": 256, "height": 256,
//                   "depth": 24, "antiAliasing": 1}
//   material:       "materials/Body.json" (a file holding the object below) or
//                   {"shader": "Standard", "color": [1, 1, 1, 1], "mainTexture": texture,
//                    "mainTextureScale": [1, 1], "mainTextureOffset": [0, 0],
//                    "floats": {"_Glossiness": 0.2}, "colors": {"_EmissionColor": [1, 1, 0]},
//                    "textures": {"_Other": texture}, "keywords": ["_EMISSION"],
//                    "renderQueue": 3000, "name": "Body"}
//   mesh:           {"box": [x, y, z]} or {"box": {"size": [..], "center": [..]}},
//                   {"quad": [w, h]}, {"cylinder": {"radius", "height", "segments", "caps"}},
//                   {"grid": {"size": [x, z], "cells": [x, z], "metresPerTile": m}},
//                   {"sphere": {"radius", "segments", "rings"}},
//                   {"extrude": {"profile": [[x, y], ...], "path": [[x, y, z], ...],
//                                "closed": true, "caps": false, "up": [0, 1, 0], "metresPerV": 0,
//                                "uvAlongPath": false}}
namespace zelv {

// Lets scene files name textures, render textures, materials and meshes.
void RegisterRenderAssetLoaders();

}  // namespace zelv
