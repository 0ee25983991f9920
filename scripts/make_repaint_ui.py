#!/usr/bin/env python3
"""Writes the repaint and start-up interface templates:

  templates/RepaintLibrary.json  the repaint library window (RepaintsManager)
  templates/RepaintPreview.json  one preview item of that window
  templates/RepaintPicker.json   the map's repaint picker panel (Repaints)
  templates/Startup.json         FirstStart, AndroidPermissions, StartupManager
                                 with the intro and the import result panel

A scene places them with {"template": ...} and points their scene links with "set".
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import write_json, vec  # noqa: E402

PANEL = {"texture": "textures/UiPanel.png", "border": [10, 10, 10, 10]}
DARK = (0.1, 0.11, 0.14, 0.98)
BUTTON = (0.22, 0.56, 0.92, 1)
GREY = (0.25, 0.28, 0.35, 1)
RED = (0.78, 0.24, 0.2, 1)

MODELS = [("T3SU", "T3SU"), ("LMLVS", "LMLVS"), ("ZiU-9", "ZiU-9"), ("605", "605"), ("MTV-82", "MTV-82")]


def rt(anchor_min, anchor_max, pivot, pos, size):
    return {"component": "RectTransform", "anchorMin": vec(*anchor_min), "anchorMax": vec(*anchor_max),
            "pivot": vec(*pivot), "anchoredPosition": vec(*pos), "sizeDelta": vec(*size)}


def stretch(left=0, bottom=0, right=0, top=0):
    return {"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "anchoredPosition": [(left - right) / 2, (bottom - top) / 2], "sizeDelta": [-(left + right), -(bottom + top)]}


def ui(name, transform, components=None, children=None, **extra):
    o = {"name": name, "transform": transform}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color, raycast=True):
    c = {"component": "Image", "color": list(color), "sprite": PANEL, "type": "Sliced"}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, align="MiddleCenter", style="Bold", key=None, color=(1, 1, 1, 1)):
    comps = [{"component": "Text", "text": value, "font": "DejaVu Sans", "fontSize": size, "fontStyle": style,
              "alignment": align, "color": list(color), "raycastTarget": False}]
    if key:
        comps.append({"component": "LocalizedText", "entry": key})
    return comps


def button(name, path, transform, caption, key, calls, color=BUTTON, size=16, interactable=True):
    comps = [image(color), {"component": "Button", "targetGraphic": f"{path}/{name}:Image", "onClick": calls},
             {"component": "WindowButtonsSound"}]
    if not interactable:
        comps[1]["interactable"] = False
    return ui(name, transform, components=comps, children=[ui("Text", stretch(), components=text(caption, size, key=key))])


def call(target, component, method, argument=None):
    c = {"target": target, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


# ------------------------------------------------------------------ library window

def library():
    root = "RepaintLibrary"
    win = f"{root}/Window"
    mgr = lambda method, arg=None: [call(root, "RepaintsManager", method, arg)]  # noqa: E731
    models = ui("Models", rt((0, 1), (1, 1), (0.5, 1), (0, -56), (-32, 44)), children=[
        button(folder, f"{win}/Models", rt((0, 0.5), (0, 0.5), (0, 0.5), (i * 150, 0), (140, 44)), label, None,
               mgr("ReloadRepaintsList", folder), color=GREY)
        for i, (label, folder) in enumerate(MODELS)])
    grid = ui("List", rt((0, 0), (1, 1), (0.5, 0.5), (0, 6), (-32, -282)), components=[
        image((0.05, 0.06, 0.08, 0.7)),
        {"component": "ScrollRect", "content": f"{win}/List/Viewport/Content", "viewport": f"{win}/List/Viewport",
         "horizontal": False, "vertical": True, "movementType": "Clamped"},
    ], children=[ui("Viewport", stretch(8, 8, 8, 8), components=[{"component": "RectMask2D"}], children=[
        ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)), components=[
            {"component": "GridLayoutGroup", "cellSize": [176, 196], "spacing": [10, 10],
             "padding": {"left": 4, "right": 4, "top": 4, "bottom": 4}},
            {"component": "ContentSizeFitter", "verticalFit": "PreferredSize"}])])])
    bar = ui("Progress", rt((0, 0), (1, 0), (0.5, 0), (-110, 70), (-252, 18)), components=[
        image((0.05, 0.06, 0.08, 1), raycast=False),
        {"component": "Slider", "fillRect": f"{win}/Progress/Fill Area/Fill", "minValue": 0, "maxValue": 1,
         "value": 0, "interactable": False, "transition": "None"},
    ], children=[ui("Fill Area", stretch(2, 2, 2, 2), children=[
        ui("Fill", stretch(), components=[{"component": "Image", "color": [0, 1, 0, 1], "raycastTarget": False}])])])
    status = ui("Status", rt((0, 0), (1, 0), (0.5, 0), (-110, 16), (-252, 46)),
                components=text("", 13, align="UpperLeft", style="Normal"))
    path = ui("Path", rt((0, 1), (1, 1), (0.5, 1), (0, -104), (-32, 22)),
              components=text("", 12, align="MiddleLeft", style="Normal", color=(0.8, 0.84, 0.9, 1)))
    download = button("Download", win, rt((1, 0), (1, 0), (1, 0), (-16, 52), (210, 44)), "Скачать перекраски",
                      "скачатьперекраски", mgr("DownloadRepaints"))
    folder = button("OpenFolder", win, rt((1, 0), (1, 0), (1, 0), (-16, 8), (210, 36)), "Открыть папку", "открытьпапку",
                    mgr("OpenFolder"), color=GREY, size=14)
    close = button("Close", win, rt((1, 1), (1, 1), (1, 1), (-12, -10), (44, 36)), "✕", None, mgr("CloseWindow"),
                   color=RED)
    toggle = ui("RandomRepaints", rt((0, 0), (0, 0), (0, 0), (16, 96), (460, 30)), components=[
        {"component": "Toggle", "graphic": f"{win}/RandomRepaints/Box/Check:Image",
         "targetGraphic": f"{win}/RandomRepaints/Box:Image",
         "onValueChanged": [call(root, "RepaintsManager", "SetRandomRepaints")]},
    ], children=[
        ui("Box", rt((0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (26, 26)), components=[image(GREY)], children=[
            ui("Check", stretch(5, 5, 5, 5), components=[{"component": "Image", "color": [0.22, 0.56, 0.92, 1],
                                                          "raycastTarget": False}])]),
        ui("Label", rt((0, 0), (1, 1), (0, 0.5), (36, 0), (-36, 0)),
           components=text("Случайные перекраски", 15, align="MiddleLeft", style="Normal", key="случайныеперекраски")),
    ])
    title = ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -8), (-80, 40)),
               components=text("Библиотека перекрасок", 22, key="библиотекаперекрасок"))
    warn_path = f"{win}/DeleteWarn/Box"
    delete_warn = ui("DeleteWarn", stretch(), active=False, components=[image((0, 0, 0, 0.55))], children=[
        ui("Box", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (460, 180)), components=[image((0.14, 0.15, 0.19, 1))],
           children=[
               ui("Question", rt((0, 1), (1, 1), (0.5, 1), (0, -16), (-32, 80)),
                  components=text("", 17, style="Normal")),
               button("Yes", warn_path, rt((0.5, 0), (0.5, 0), (1, 0), (-8, 16), (170, 44)), "Да", "да",
                      mgr("AcceptDelete", True), color=RED),
               button("No", warn_path, rt((0.5, 0), (0.5, 0), (0, 0), (8, 16), (170, 44)), "Отмена", "отмена",
                      mgr("AcceptDelete", False), color=GREY),
           ])])
    window = ui("Window", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (980, 640)), active=False,
                components=[image(DARK)],
                children=[title, close, models, path, grid, toggle, bar, status, download, folder, delete_warn])
    doc = {"root": ui(root, {"component": "RectTransform"}, components=[
        {"component": "Canvas", "sortingOrder": 30},
        {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "matchWidthOrHeight": 0.5},
        {"component": "RepaintsManager", "repaintsPathText": f"{win}/Path:Text",
         "downloadProgressText": f"{win}/Status:Text", "repaintPreviewPrefab": "templates/RepaintPreview.json",
         "content": f"{win}/List/Viewport/Content", "openFolderButton": f"{win}/OpenFolder:Button",
         "downloadButton": f"{win}/Download:Button", "downloadProgressSlider": f"{win}/Progress:Slider",
         "deleteWarn": f"{win}/DeleteWarn", "deleteWarnText": f"{warn_path}/Question:Text", "window": win,
         "randomRepaintsToggle": f"{win}/RandomRepaints:Toggle"},
    ], children=[window])}
    write_json("templates/RepaintLibrary.json", doc)

    item = "RepaintPreview"
    preview = {"root": ui(item, rt((0, 1), (0, 1), (0, 1), (0, 0), (176, 196)), components=[
        image(GREY, raycast=False),
        {"component": "RepaintPreviewPrefab", "icon": f"{item}/Icon:Image", "label": f"{item}/Label:Text"},
    ], children=[
        ui("Icon", rt((0, 1), (1, 1), (0.5, 1), (0, -8), (-16, 120)),
           components=[{"component": "Image", "preserveAspect": True, "raycastTarget": False}]),
        ui("Label", rt((0, 0), (1, 0), (0.5, 0), (0, 40), (-12, 24)), components=text("", 14, style="Normal")),
        button("Delete", item, rt((0, 0), (1, 0), (0.5, 0), (0, 6), (-24, 30)), "Удалить", "удалить",
               [call(item, "RepaintPreviewPrefab", "DeleteRepaint")], color=RED, size=13),
    ])}
    write_json("templates/RepaintPreview.json", preview)


# ------------------------------------------------------------------ map picker

def livery_material(model):
    # The same value as the templates' livery, so it names the same shared material.
    return {"shader": "Standard", "name": f"{model} livery",
            "mainTexture": {"file": f"textures/liveries/{model}.png", "filter": "Trilinear", "anisoLevel": 4},
            "floats": {"_Glossiness": 0.5, "_Mode": 1, "_Cutoff": 0.5}}


def picker():
    """The map's repaint picker: a window over the driving screen (the driving screen's
    "Repaint" button opens it), draggable, closed at the start, every control finger-sized."""
    root = "RepaintPicker"
    dd = f"{root}/Dropdown"
    item = f"{dd}/Template/Viewport/Content/Item"
    props = [{"tramName": model, "material": livery_material(model), "folderName": folder,
              "default_texture": {"file": f"textures/liveries/{model}.png", "filter": "Trilinear", "anisoLevel": 4}}
             for model, folder in MODELS]
    # Controls as big as the driving screen's (64 units): the window lives on its canvas.
    dropdown = ui("Dropdown", rt((0, 1), (1, 1), (0.5, 1), (0, -84), (-32, 64)), components=[
        image(GREY),
        {"component": "Dropdown", "template": f"{dd}/Template", "captionText": f"{dd}/Label:Text",
         "itemText": f"{item}/Item Label:Text"},
        {"component": "WindowButtonsSound"},
    ], children=[
        ui("Label", stretch(12, 2, 32, 2), components=text("", 18, align="MiddleLeft", style="Normal")),
        ui("Arrow", rt((1, 0.5), (1, 0.5), (1, 0.5), (-10, 0), (20, 20)), components=text("▼", 16)),
        ui("Template", rt((0, 0), (1, 0), (0.5, 1), (0, 2), (0, 264)), active=False, components=[
            image((0.16, 0.18, 0.22, 1)),
            {"component": "ScrollRect", "content": f"{dd}/Template/Viewport/Content",
             "viewport": f"{dd}/Template/Viewport", "horizontal": False, "movementType": "Clamped"}],
           children=[ui("Viewport", stretch(2, 2, 2, 2), components=[{"component": "RectMask2D"}], children=[
               ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 64)), children=[
                   ui("Item", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 64)), components=[
                       {"component": "Toggle", "targetGraphic": f"{item}/Item Background:Image",
                        "graphic": f"{item}/Item Checkmark:Image",
                        "colors": {"normalColor": [0.2, 0.23, 0.29, 1], "highlightedColor": [0.3, 0.36, 0.46, 1],
                                   "pressedColor": [0.22, 0.56, 0.92, 1], "selectedColor": [0.3, 0.36, 0.46, 1]}}],
                      children=[
                          ui("Item Background", stretch(), components=[{"component": "Image"}]),
                          ui("Item Checkmark", rt((0, 0.5), (0, 0.5), (0, 0.5), (6, 0), (6, 24)),
                             components=[{"component": "Image", "color": [0.22, 0.56, 0.92, 1]}]),
                          ui("Item Label", stretch(20, 1, 6, 1), components=text("", 18, align="MiddleLeft",
                                                                                  style="Normal")),
                      ])])])])])
    doc = {"root": ui(root, rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (480, 380)), components=[
        image((0.1, 0.11, 0.14, 0.94)),
        {"component": "Repaints", "repaintProperties": props, "text": f"{root}/Path:Text", "dropdown": dd},
        {"component": "WindowsUI", "mustBeClosedAtStart": True},
        {"component": "MobileWindow", "windowSide": 1, "margin": 8},
    ], children=[
        ui("Title", rt((0, 1), (1, 1), (0.5, 1), (-76, -8), (-184, 64)),
           components=text("Перекраска", 20, align="MiddleLeft", key="перекраска")),
        button("Reload", root, rt((1, 1), (1, 1), (1, 1), (-82, -8), (64, 64)), "⟳", None,
               [call(root, "Repaints", "ReloadList")], color=GREY, size=24),
        button("Close", root, rt((1, 1), (1, 1), (1, 1), (-10, -8), (64, 64)), "✕", None,
               [call(root, "WindowsUI", "Close")], color=RED, size=24),
        dropdown,
        ui("Path", rt((0, 0), (1, 0), (0.5, 0), (0, 88), (-32, 120)),
           components=text("", 16, align="UpperLeft", style="Normal", color=(0.8, 0.84, 0.9, 1))),
        button("Apply", root, rt((0, 0), (1, 0), (0.5, 0), (0, 14), (-32, 64)), "Применить", "применить",
               [call(root, "Repaints", "ApplyRepaint")], size=18),
    ])}
    write_json("templates/RepaintPicker.json", doc)


# ------------------------------------------------------------------ start-up

def startup():
    root = "Startup"
    panel = f"{root}/ImportCanvas/ImportPanel"
    doc = {"root": ui(root, {"component": "RectTransform"}, components=[
        {"component": "FirstStart"},
        {"component": "AndroidPermissions"},
        {"component": "StartupManager", "introObject": f"{root}/AfterIntro", "importMessageObject": panel,
         "clip": "video/Intro.webm"},
    ], children=[
        # What the intro leads to; a scene points introObject at its own menu.
        ui("AfterIntro", {"component": "RectTransform"}, active=False),
        ui("ImportCanvas", {"component": "RectTransform"}, components=[
            {"component": "Canvas", "sortingOrder": 90},
            {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
             "matchWidthOrHeight": 0.5}],
           children=[ui("ImportPanel", stretch(), active=False, components=[image((0, 0, 0, 0.6))], children=[
               ui("Box", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (620, 320)), components=[image(DARK)],
                  children=[
                      ui("Headline", rt((0, 1), (1, 1), (0.5, 1), (0, -20), (-40, 48)), components=text("", 26)),
                      ui("Details", rt((0, 0), (1, 1), (0.5, 0.5), (0, 6), (-48, -150)),
                         components=text("", 14, align="UpperLeft", style="Normal")),
                      button("Continue", f"{panel}/Box", rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 18), (220, 46)),
                             "Продолжить", "продолжить", [call(root, "StartupManager", "CloseImportMessage")]),
                  ])])]),
    ])}
    write_json("templates/Startup.json", doc)


def main():
    library()
    picker()
    startup()
    print("wrote templates/RepaintLibrary.json, RepaintPreview.json, RepaintPicker.json, Startup.json")


if __name__ == "__main__":
    sys.exit(main())
