#!/usr/bin/env python3
"""Writes the interface showcase: a canvas template with every widget kind
(assets/templates/ShowcaseCanvas.json) and the rounded panel sprite it uses
(assets/textures/UiPanel.png).

A scene shows it with {"template": "templates/ShowcaseCanvas.json"}; the raw image
can be given a texture there through "set": {"ShowcaseCanvas/Panel/Preview:RawImage":
{"texture": ...}}.

Run from the repository root: python3 scripts/make-showcase-canvas.py
"""
import json
import os
import sys
import struct
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.environ.get("ZELV_ASSETS_OUT") or os.path.join(ROOT, "assets")





def panel_pixel(x, y, size=32, radius=10):
    """White rounded square with a soft edge, for nine-slice panels and buttons."""
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
    a = max(0.0, min(1.0, radius - d + 0.5))
    return (255, 255, 255, int(round(a * 255)))


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"component": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(left=0, bottom=0, right=0, top=0):
    return rect((0, 0), (1, 1), (0.5, 0.5), ((left - right) / 2, (bottom - top) / 2), (-(left + right), -(bottom + top)))


PANEL = {"texture": "textures/UiPanel.png", "border": [10, 10, 10, 10]}
DARK = [0.13, 0.15, 0.19, 0.92]
ACCENT = [0.22, 0.56, 0.92, 1]
LIGHT = [0.93, 0.94, 0.96, 1]


def text(name, value, transform, size=20, style="Normal", align="MiddleLeft", color=LIGHT):
    return {"name": name, "transform": transform,
            "components": [{"component": "Text", "text": value, "font": "DejaVu Sans", "fontSize": size,
                            "fontStyle": style, "alignment": align, "color": color, "raycastTarget": False}]}


def row(name, height, children, components=None):
    return {"name": name, "transform": rect(size=(0, height)),
            "components": (components or []) + [{"component": "LayoutElement", "preferredHeight": height}],
            "children": children}


def button(name, label, path):
    return row(name, 44, [text("Text", label, stretch(), 20, "Bold", "MiddleCenter", [1, 1, 1, 1])],
               [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": ACCENT},
                {"component": "Button", "targetGraphic": path + ":Image"}])


def build():
    base = "ShowcaseCanvas/Panel"
    items = []
    items.append(text("Title", "Настройки", rect(size=(0, 40)), 28, "Bold", "MiddleLeft"))
    items[-1]["components"].append({"component": "LayoutElement", "preferredHeight": 40})
    items.append(text("Hint", "Курсив: перетащите ползунок", rect(size=(0, 26)), 17, "Italic", "MiddleLeft",
                      [0.75, 0.8, 0.88, 1]))
    items[-1]["components"].append({"component": "LayoutElement", "preferredHeight": 26})
    items.append(button("Pause", "Пауза", base + "/Pause"))

    toggle = row("Mirrors", 34, [
        {"name": "Box", "transform": rect((0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (30, 30)),
         "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": LIGHT}],
         "children": [{"name": "Check", "transform": stretch(6, 6, 6, 6),
                       "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": ACCENT,
                                       "raycastTarget": False}]}]},
        text("Label", "Зеркала", rect((0, 0), (1, 1), (0, 0.5), (42, 0), (-42, 0)), 20)],
        [{"component": "Toggle", "isOn": True, "targetGraphic": base + "/Mirrors/Box:Image",
          "graphic": base + "/Mirrors/Box/Check:Image"}])
    items.append(toggle)

    slider = row("Volume", 30, [
        {"name": "Background", "transform": rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 10)),
         "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": [0.3, 0.33, 0.4, 1]}]},
        {"name": "Fill Area", "transform": rect((0, 0.5), (1, 0.5), (0.5, 0.5), (-10, 0), (-20, 10)),
         "children": [{"name": "Fill", "transform": rect((0, 0), (0.7, 1), (0.5, 0.5), (5, 0), (10, 0)),
                       "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": ACCENT}]}]},
        {"name": "Handle Area", "transform": stretch(10, 0, 10, 0),
         "children": [{"name": "Handle", "transform": rect((0.7, 0), (0.7, 1), (0.5, 0.5), (0, 0), (24, 0)),
                       "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": LIGHT}]}]}],
        [{"component": "Slider", "minValue": 0, "maxValue": 1, "value": 0.7,
          "fillRect": base + "/Volume/Fill Area/Fill", "handleRect": base + "/Volume/Handle Area/Handle",
          "targetGraphic": base + "/Volume/Handle Area/Handle:Image"}])
    items.append(slider)

    dd = base + "/Quality"
    dropdown = row("Quality", 40, [
        text("Label", "Высоко", stretch(12, 2, 30, 2), 20),
        text("Arrow", "▼", rect((1, 0.5), (1, 0.5), (1, 0.5), (-8, 0), (20, 20)), 16, "Normal", "MiddleCenter"),
        {"name": "Template", "active": False, "transform": rect((0, 0), (1, 0), (0.5, 1), (0, 2), (0, 170)),
         "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": [0.2, 0.23, 0.29, 1]},
                        {"component": "ScrollRect", "horizontal": False, "movementType": "Clamped",
                         "content": dd + "/Template/Viewport/Content", "viewport": dd + "/Template/Viewport"}],
         "children": [{"name": "Viewport", "transform": stretch(4, 4, 4, 4),
                       "components": [{"component": "RectMask2D"}],
                       "children": [{"name": "Content", "transform": rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 32)),
                                     "children": [{"name": "Item", "transform": rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 32)),
                                                   "components": [{"component": "Toggle",
                                                                   "targetGraphic": dd + "/Template/Viewport/Content/Item/Item Background:Image",
                                                                   "graphic": dd + "/Template/Viewport/Content/Item/Item Checkmark:Image",
                                                                   "colors": {"normalColor": [0.2, 0.23, 0.29, 1],
                                                                              "highlightedColor": [0.3, 0.36, 0.46, 1],
                                                                              "pressedColor": [0.22, 0.56, 0.92, 1],
                                                                              "selectedColor": [0.3, 0.36, 0.46, 1]}}],
                                                   "children": [{"name": "Item Background", "transform": stretch(),
                                                                 "components": [{"component": "Image"}]},
                                                                {"name": "Item Checkmark", "transform": rect((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (6, 18)),
                                                                 "components": [{"component": "Image", "color": ACCENT}]},
                                                                text("Item Label", "Вариант", stretch(22, 1, 8, 1), 19)]}]}]}]}],
        [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": [0.25, 0.28, 0.35, 1]},
         {"component": "Dropdown", "template": dd + "/Template", "captionText": dd + "/Label:Text",
          "itemText": dd + "/Template/Viewport/Content/Item/Item Label:Text", "value": 3,
          "options": [{"text": t} for t in ["Минимум", "Низко", "Средне", "Высоко", "Очень высоко", "Максимум"]]}])
    items.append(dropdown)

    field = base + "/SaveName"
    items.append(row("SaveName", 40, [
        text("Placeholder", "Имя сохранения", stretch(10, 2, 10, 2), 19, "Italic", "MiddleLeft", [0.6, 0.64, 0.7, 1]),
        text("Text", "", stretch(10, 2, 10, 2), 19, "Normal", "MiddleLeft", [0.1, 0.1, 0.12, 1])],
        [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": LIGHT},
         {"component": "InputField", "textComponent": field + "/Text:Text", "placeholder": field + "/Placeholder:Text",
          "characterLimit": 32}]))

    routes = base + "/Routes"
    entries = []
    for i in range(1, 13):
        entries.append(row("Route %d" % i, 36, [text("Text", "Маршрут %d" % i, stretch(12, 0, 8, 0), 18)],
                           [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": [0.25, 0.28, 0.35, 1]},
                            {"component": "Button"}]))
    items.append(row("Routes", 150, [
        {"name": "Viewport", "transform": stretch(0, 0, 16, 0), "components": [{"component": "RectMask2D"}],
         "children": [{"name": "Content", "transform": rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)),
                       "components": [{"component": "VerticalLayoutGroup", "spacing": 4, "childControlWidth": True,
                                       "childControlHeight": True, "childForceExpandHeight": False},
                                      {"component": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
                       "children": entries}]},
        {"name": "Scrollbar", "transform": rect((1, 0), (1, 1), (1, 0.5), (0, 0), (10, 0)),
         "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": [0.3, 0.33, 0.4, 1]},
                        {"component": "Scrollbar", "direction": "BottomToTop",
                         "handleRect": routes + "/Scrollbar/Area/Handle",
                         "targetGraphic": routes + "/Scrollbar/Area/Handle:Image"}],
         "children": [{"name": "Area", "transform": stretch(),
                       "children": [{"name": "Handle", "transform": stretch(),
                                     "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced",
                                                     "color": LIGHT}]}]}]}],
        [{"component": "ScrollRect", "horizontal": False, "content": routes + "/Viewport/Content",
          "viewport": routes + "/Viewport", "verticalScrollbar": routes + "/Scrollbar"}]))

    items.append(row("Gauges", 70, [
        {"name": "Dial", "transform": rect((0, 0.5), (0, 0.5), (0, 0.5), (0, 0), (64, 64)),
         "components": [{"component": "Image", "sprite": PANEL, "type": "Filled", "fillMethod": "Radial360",
                         "fillOrigin": 0, "fillAmount": 0.62, "color": [0.95, 0.7, 0.2, 1]}]},
        {"name": "Preview", "transform": rect((0, 0.5), (0, 0.5), (0, 0.5), (80, 0), (112, 64)),
         "components": [{"component": "RawImage", "color": [0.55, 0.75, 0.6, 1]}]},
        text("Speed", "79 км/ч", rect((0, 0.5), (1, 0.5), (0, 0.5), (206, 0), (-206, 40)), 26, "BoldAndItalic")]))

    panel = {"name": "Panel", "transform": rect((1, 0), (1, 1), (1, 0.5), (-16, 0), (400, -32)),
             "components": [{"component": "Image", "sprite": PANEL, "type": "Sliced", "color": DARK},
                            {"component": "VerticalLayoutGroup", "padding": {"left": 16, "right": 16, "top": 14, "bottom": 14},
                             "spacing": 10, "childControlWidth": True, "childControlHeight": True,
                             "childForceExpandHeight": False}],
             "children": items}
    return {"root": {"name": "ShowcaseCanvas", "transform": {"component": "RectTransform"},
                     "components": [{"component": "Canvas", "sortingOrder": 10},
                                    {"component": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                                     "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}],
                     "children": [panel]}}


def main():
    write_png(os.path.join(ASSETS, "textures", "UiPanel.png"), 32, 32, panel_pixel)
    with open(os.path.join(ASSETS, "templates", "ShowcaseCanvas.json"), "w", encoding="utf-8") as f:
        json.dump(build(), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
