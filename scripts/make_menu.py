#!/usr/bin/env python3
"""Writes assets/scenes/Menu.json (and its pictures): the main menu, the first scene
of the build list.

The menu: a backdrop of pictures that take turns, the title, a column of buttons on
the left and, on the right, one screen at a time (MenuScreens): the map chooser, the
settings. The changelog opens once per new entry, the build label sits bottom right,
a link button bottom left, the warning for unsupported devices and, on a fresh
install, the language choice over everything.

Adding a screen (statistics, repaints...): append a (button name, key, caption,
screen object) entry to EXTRA_SCREENS below, or call add_screen() from another
script before main(); the button goes into the column and the screen under
the screens' panel (SCREENS), and MenuScreens shows it when the button is pressed.

Map entries come from MAPS: the localization keys of the name and description, the
scene name (its build index is read from the build list) and the picture the map's
script draws.

Run from the repository root after changing the layout: python3 scripts/make_menu.py
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zelvgen import (ASSETS, PANEL, Raster, canvas, clamp8, column, fade, image, label, menu_button, obj, rt,  # noqa: E402
                     stats_window, stretch, ui, value_noise, write_json)

# The maps of the chooser, in dropdown order.
MAPS = [
    {"scene": "FirstMap", "name": "картакольцо", "description": "описаниекартыкольцо",
     "picture": "textures/maps/FirstMap.png"},
    {"scene": "CityMap", "name": "картагород", "description": "описаниекартыгород",
     "picture": "textures/maps/CityMap.png"},
    {"scene": "WinterMap", "name": "картазимнийгород", "description": "описаниекартызимнийгород",
     "picture": "textures/maps/WinterMap.png"},
]

# The changelog: localization keys, oldest first. Add a key at the end for each
# release; the window then opens once more for every player.
CHANGELOG = ["изменения1", "изменения2", "изменения3", "изменения4", "изменения5"]

# Where "Rate the game" leads: the game's page in the store, by its package name.
RATE_URL = "https://play.google.com/store/apps/details?id=com.zelv.game"

# Screens that other parts of the game add: (button name, key, caption, screen object).
EXTRA_SCREENS = []

M = "Menu"
# On a dense screen the canvas floors leave fewer reference units than the 1280 x 720
# layout needs, so the left column (title, buttons, links) and the screens beside it
# each scroll in a view of their own; at 1280 x 720 both fit and stand as laid out.
SIDE_WIDTH = 360
SIDE_TOP = 170  # the column's view begins under the title and the tagline
SIDE = f"{M}/Side/Viewport/Content"
SCREENS = f"{M}/ScreensView/Viewport/Content/Screens"
# The menu's smallest text (the version) and control (the rate link), for the floors.
MENU_FONT = 16
MENU_TARGET = 48
BLUE = (0.2, 0.42, 0.72, 0.95)
DARK = (0.1, 0.11, 0.14, 0.9)


def add_screen(button_name, key, caption, screen):
    EXTRA_SCREENS.append((button_name, key, caption, screen))


def build_indices():
    with open(os.path.join(ASSETS, "scenes", "BuildList.json"), encoding="utf-8") as f:
        scenes = json.load(f)["scenes"]
    return {s["name"]: i for i, s in enumerate(scenes)}


# ------------------------------------------------------------------ backdrop pictures

def paint_backdrop(path, seed, sky_top, sky_bottom, ground, skyline, vehicle, snow=False, trolley=False, sun=None):
    """A street at the edge of town: sky, a skyline, the overhead line and a tram or a
    trolleybus on it, painted flat like a poster."""
    w, h = 640, 360
    rnd = random.Random(seed)
    pic = Raster(w, h, (0, 0, 0, 255))
    horizon = 236
    pic.vertical_gradient(sky_top + (255,), sky_bottom + (255,), 0, horizon)
    if sun:
        sx, sy, sr, sc = sun
        for k in range(6, 0, -1):
            pic.disc(sx, sy, sr * (1 + k * 0.35), sc + (26,))
        pic.disc(sx, sy, sr, sc + (255,))
    # Two rows of buildings, the far one paler.
    for row, (base, tint, top) in enumerate([(horizon, 0.55, 90), (horizon, 1.0, 130)]):
        x = -10
        while x < w:
            bw = rnd.randint(34, 80)
            bh = rnd.randint(top - 60, top) if row else rnd.randint(40, top)
            c = tuple(clamp8(skyline[k] * tint + sky_bottom[k] * (1 - tint)) for k in range(3)) + (255,)
            pic.rect(x, base - bh, x + bw, base, c)
            if row:
                for wy in range(base - bh + 10, base - 12, 16):
                    for wx in range(x + 6, x + bw - 8, 14):
                        if rnd.random() < 0.55:
                            lit = (255, 214, 120, 230) if rnd.random() < 0.3 else (c[0] + 25, c[1] + 25, c[2] + 30, 255)
                            pic.rect(wx, wy, wx + 6, wy + 8, tuple(clamp8(v) for v in lit))
            x += bw + rnd.randint(0, 6)
    pic.rect(0, horizon, w, h, ground + (255,))
    noise = value_noise(seed, 32)
    for y in range(horizon, h):
        for x in range(0, w, 2):
            n = noise(x / 24.0, y / 10.0)
            pic.blend(x, y, (255, 255, 255, 40) if snow else (0, 0, 0, 30), n)
    # The road or the rails, running to the right.
    road_top, road_bottom = 272, 330
    pic.rect(0, road_top, w, road_bottom, (92, 94, 100, 255) if not snow else (176, 182, 192, 255))
    if trolley:
        for x in range(0, w, 46):
            pic.rect(x, 299, x + 24, 303, (236, 236, 230, 255))
    else:
        for x in range(0, w, 9):
            pic.rect(x, 312, x + 5, 320, (86, 64, 46, 255))
        pic.rect(0, 311, w, 313, (200, 200, 206, 255))
        pic.rect(0, 318, w, 320, (200, 200, 206, 255))
    # Poles and the overhead line.
    wires = [124, 131] if trolley else [126]
    for x in range(30, w, 150):
        pic.rect(x, 108, x + 5, road_top + 2, (52, 54, 60, 255))
        pic.rect(x, 116, x + 70, 119, (52, 54, 60, 255))
    for wy in wires:
        pts = []
        for x in range(0, w + 1, 10):
            sag = 3.5 * math.sin(math.pi * ((x - 30) % 150) / 150.0)
            pts.append((x, wy + sag))
        pic.polyline(pts, 1.6, (30, 30, 34, 255))
    # The vehicle: body, windows, doors, roof gear.
    bx0, bx1, by0, by1 = 150, 470, 196, 306
    body, stripe = vehicle
    pic.rect(bx0, by0, bx1, by1, body + (255,))
    pic.rect(bx0, by0 + 58, bx1, by0 + 66, stripe + (255,))
    for wx in range(bx0 + 18, bx1 - 30, 44):
        pic.rect(wx, by0 + 12, wx + 34, by0 + 50, (40, 56, 72, 255))
        pic.rect(wx + 2, by0 + 14, wx + 14, by0 + 30, (120, 150, 180, 120))
    pic.rect(bx1 - 24, by0 + 10, bx1 - 4, by0 + 56, (40, 56, 72, 255))
    for dx in (bx0 + 84, bx0 + 214):
        pic.rect(dx, by0 + 10, dx + 26, by1 - 6, (60, 70, 84, 255))
    for wx in (bx0 + 40, bx1 - 60):
        pic.disc(wx, by1 + 4, 11, (28, 28, 30, 255))
    pic.rect(bx1 - 8, by0 + 74, bx1, by0 + 84, (255, 240, 190, 255))
    if trolley:
        for k, wy in enumerate(wires):
            pic.polyline([(bx0 + 90 + k * 8, by0), (bx0 + 230 + k * 10, wy + 2)], 2.2, (40, 40, 44, 255))
    else:
        pic.polyline([(bx0 + 150, by0), (bx0 + 180, 150), (bx0 + 160, wires[0] + 2)], 2.2, (40, 40, 44, 255))
        pic.rect(bx0 + 140, wires[0] + 1, bx0 + 190, wires[0] + 4, (40, 40, 44, 255))
    if snow:
        flakes = random.Random(seed + 1)
        for _ in range(900):
            pic.disc(flakes.uniform(0, w), flakes.uniform(0, h), flakes.uniform(0.6, 1.8), (255, 255, 255, 210))
    pic.save(path)


def make_backdrops():
    paint_backdrop("textures/menu/Fon0.png", 1, (66, 128, 204), (176, 210, 236), (88, 128, 70), (70, 80, 96),
                   ((214, 52, 44), (238, 226, 196)), sun=(520, 70, 26, (255, 246, 210)))
    paint_backdrop("textures/menu/Fon1.png", 2, (58, 44, 96), (238, 140, 82), (70, 74, 60), (40, 34, 52),
                   ((60, 116, 180), (236, 236, 236)), trolley=True, sun=(110, 200, 34, (255, 196, 120)))
    paint_backdrop("textures/menu/Fon2.png", 3, (120, 136, 160), (206, 214, 224), (232, 236, 242), (92, 98, 112),
                   ((226, 200, 60), (196, 52, 40)), snow=True)
    return ["textures/menu/Fon0.png", "textures/menu/Fon1.png", "textures/menu/Fon2.png"]


def backdrop(pictures):
    fons = [ui(f"Fon{i}", stretch(), components=[{"component": "Image", "sprite": p, "raycastTarget": False}])
            for i, p in enumerate(pictures)]
    perehod = ui("Perehod", stretch(), components=[
        {"component": "Image", "color": [0, 0, 0, 0], "raycastTarget": False},
        {"component": "Animator", "updateMode": "Normal", "controller": {
            "name": "Perehod", "defaultState": "In",
            "states": [
                {"name": "In", "parameter": "In", "duration": 1.0, "easing": "EaseIn",
                 "tracks": [{"property": "Float", "floatName": "alpha", "from": [0, 0, 0], "to": [0, 0, 0]}]},
                {"name": "Out", "parameter": "Out", "duration": 1.0, "easing": "EaseOut",
                 "tracks": [{"property": "Float", "floatName": "alpha", "from": [0, 0, 0], "to": [1, 0, 0]}]},
            ]}},
    ])
    # A dark veil behind the buttons and the screens keeps the text readable on any picture.
    veil = ui("Veil", stretch(), components=[{"component": "Image", "color": [0.02, 0.03, 0.05, 0.35],
                                               "raycastTarget": False}])
    return canvas("Backdrop", 0, [
        ui("Pictures", stretch(), components=[{
            "component": "MenuFonImages", "perehod": "Backdrop/Perehod",
            "speed": f"{SCREENS}/Settings/Backdrop/Speed:Slider",
            "speedLabel": f"{SCREENS}/Settings/Backdrop/Label:Text"}], children=fons),
        perehod, veil])


# ------------------------------------------------------------------ widgets

def text_block(name, key, caption, transform, size=18, align="UpperLeft", style="Normal", color=(1, 1, 1, 1)):
    return ui(name, transform, components=label(caption, size, color=color, align=align, style=style, key=key))


def dropdown(name, path, options, width=420, height=48):
    """A dropdown after the look of the rest of the menu, with `options` as its first texts."""
    item = f"{path}/Template/Viewport/Content/Item"
    return ui(name, rt((0, 1), (0, 1), (0, 1), (0, 0), (width, height)), components=[
        image((0.2, 0.23, 0.29, 1)),
        {"component": "Dropdown", "template": f"{path}/Template", "captionText": f"{path}/Label:Text",
         "itemText": f"{item}/Item Label:Text", "targetGraphic": f"{path}:Image",
         "options": [{"text": t} for t in options]},
        {"component": "LayoutElement", "preferredHeight": height},
    ], children=[
        ui("Label", rt((0, 0), (1, 1), (0.5, 0.5), (-10, 0), (-44, 0)), components=label(options[0], 20, align="MiddleLeft")),
        ui("Arrow", rt((1, 0.5), (1, 0.5), (1, 0.5), (-12, 0), (24, 24)), components=label("▼", 16)),
        ui("Template", rt((0, 0), (1, 0), (0.5, 1), (0, -2), (0, 180)), active=False, components=[
            image((0.16, 0.18, 0.23, 1)),
            {"component": "ScrollRect", "horizontal": False, "movementType": "Clamped",
             "content": f"{path}/Template/Viewport/Content", "viewport": f"{path}/Template/Viewport"}], children=[
            ui("Viewport", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-8, -8)), components=[{"component": "RectMask2D"}],
               children=[ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, MENU_TARGET)), children=[
                   ui("Item", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, MENU_TARGET)), components=[{
                       "component": "Toggle", "targetGraphic": f"{item}/Item Background:Image",
                       "graphic": f"{item}/Item Checkmark:Image",
                       "colors": {"normalColor": [0.16, 0.18, 0.23, 1], "highlightedColor": [0.26, 0.32, 0.42, 1],
                                  "pressedColor": list(BLUE), "selectedColor": [0.26, 0.32, 0.42, 1]}}], children=[
                       ui("Item Background", stretch(), components=[{"component": "Image"}]),
                       ui("Item Checkmark", rt((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (6, 22)),
                          components=[{"component": "Image", "color": list(BLUE)}]),
                       ui("Item Label", rt((0, 0), (1, 1), (0.5, 0.5), (10, 0), (-40, 0)),
                          components=label("", 20, align="MiddleLeft", style="Normal")),
                   ])])])]),
    ])


def slider(name, path, lo, hi, value, width=420):
    return ui(name, rt((0, 1), (0, 1), (0, 1), (0, 0), (width, 48)), components=[
        {"component": "Slider", "minValue": lo, "maxValue": hi, "value": value, "wholeNumbers": True,
         "fillRect": f"{path}/Fill Area/Fill", "handleRect": f"{path}/Handle Area/Handle",
         "targetGraphic": f"{path}/Handle Area/Handle:Image"},
        # The whole rectangle takes the finger, not only the thin track.
        {"component": "Image", "color": [0, 0, 0, 0]},
        {"component": "WindowButtonsSound"},
        {"component": "LayoutElement", "preferredHeight": 48}], children=[
        ui("Background", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 10)), components=[image((0.3, 0.33, 0.4, 1))]),
        ui("Fill Area", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (-12, 0), (-24, 10)), children=[
            ui("Fill", rt((0, 0), (0, 1), (0.5, 0.5), (0, 0), (12, 0)), components=[image(BLUE)])]),
        ui("Handle Area", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, 0)), children=[
            ui("Handle", rt((0, 0), (0, 1), (0.5, 0.5), (0, 0), (28, 0)), components=[image((0.93, 0.94, 0.96, 1))])]),
    ])


def window(name, size, children, active=True, components=()):
    return ui(name, rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), size), active=active,
              components=[image((0.09, 0.1, 0.13, 0.97))] + list(components), children=children)


# ------------------------------------------------------------------ screens

def maps_screen(indices):
    base = f"{SCREENS}/Maps"
    props = []
    for m in MAPS:
        if m["scene"] not in indices:
            print(f"make_menu: the build list has no scene {m['scene']} yet; the chooser leaves it out")
            continue
        props.append({"mapName": m["name"], "description": m["description"], "mapAvailable": True,
                      "sceneNumber": indices[m["scene"]], "picture": m["picture"]})
    return ui("Maps", stretch(), components=[
        image(DARK),
        {"component": "SingleMapDescription", "properties": props, "text": f"{base}/Description:Text",
         "dropdown": f"{base}/Chooser", "selectMapButton": f"{base}/Start", "LoadindIndicator": "Loading/Indicator",
         "waitTimer": 1.0, "picture": f"{base}/Picture:Image"}], children=[
        text_block("Title", "выборкарты", "Выбор карты", rt((0, 1), (1, 1), (0.5, 1), (0, -16), (-48, 40)), 28,
                   align="MiddleLeft", style="Bold"),
        dict(dropdown("Chooser", f"{base}/Chooser", ["Кольцо", "Город", "Зимний город"]),
             transform=rt((0, 1), (0, 1), (0, 1), (24, -68), (380, 48))),
        ui("Picture", rt((1, 1), (1, 1), (1, 1), (-24, -68), (340, 230)), components=[
            {"component": "Image", "preserveAspect": True, "raycastTarget": False}]),
        text_block("Description", "", "", rt((0, 1), (0, 1), (0, 1), (24, -132), (380, 200)), 19),
        dict(menu_button("Start", f"{base}/Start", "начать", "Начать",
                         [{"target": base, "component": "SingleMapDescription", "method": "SelectMap"}],
                         size=(260, 60), color=(0.18, 0.56, 0.32, 0.97), font=24),
             transform=rt((1, 0), (1, 0), (1, 0), (-24, 24), (260, 60))),
    ])


def settings_screen():
    """The menu's own settings screen: the backdrop's speed. The game's settings open over
    it in their window (settings_canvas)."""
    base = f"{SCREENS}/Settings"
    return ui("Settings", stretch(), components=[image(DARK)], children=[
        text_block("Title", "настройки", "Настройки", rt((0, 1), (1, 1), (0.5, 1), (0, -16), (-48, 40)), 28,
                   align="MiddleLeft", style="Bold"),
        ui("Backdrop", rt((0, 1), (0, 1), (0, 1), (24, -66), (420, 100)), components=[column(6)], children=[
            text_block("Label", "", "Смена фона каждые 10 секунд", rt((0, 1), (0, 1), (0, 1), (0, 0), (420, 40)), 20,
                       align="MiddleLeft"),
            slider("Speed", f"{base}/Backdrop/Speed", 3, 30, 10, width=420),
        ]),
        dict(menu_button("Open", f"{base}/Open", "настройки", "Настройки", open_settings(), size=(300, 56)),
             transform=rt((0, 1), (0, 1), (0, 1), (24, -190), (300, 56))),
    ])


def open_settings():
    return [{"target": "SettingsCanvas/SettingsWindow", "component": "GameObject", "method": "SetActive",
             "argument": True}]


def settings_canvas():
    """The game's settings (templates/SettingsWindow.json, from make_settings_ui.py) on a
    canvas of their own, which keeps text and controls readable on small screens."""
    return canvas("SettingsCanvas", 40, [{"template": "templates/SettingsWindow.json"}], smallest_font=16,
                  smallest_target=48)


def main_buttons(screens):
    base = f"{SIDE}/Buttons"

    def show(screen):
        return [{"target": SCREENS, "component": "MenuScreens", "method": "Show", "argument": screen}]

    items = [
        menu_button("Play", f"{base}/Play", "играть", "Играть", show("Maps"), size=(300, 60), font=24,
                    color=(0.18, 0.56, 0.32, 0.97)),
        menu_button("Settings", f"{base}/Settings", "настройки", "Настройки", show("Settings") + open_settings(),
                    size=(300, 56)),
        # The statistics window opens over the menu, as it does in the pause menu.
        menu_button("Statistics", f"{base}/Statistics", "статистика", "Статистика",
                    [{"target": f"{M}/StatsWindow", "component": "GameObject", "method": "SetActive", "argument": True}],
                    size=(300, 56)),
    ]
    for button_name, key, caption, screen in screens:
        items.append(menu_button(button_name, f"{base}/{button_name}", key, caption, show(screen["name"]),
                                 size=(300, 56)))
    # The repaint library window (templates/RepaintLibrary.json, from make_repaint_ui.py).
    items.append(menu_button("Repaints", f"{base}/Repaints", "перекраски", "Перекраски",
                             [{"target": "RepaintLibrary", "component": "RepaintsManager", "method": "OpenWindow"}],
                             size=(300, 56)))
    items.append(menu_button("Quit", f"{base}/Quit", "выход", "Выход",
                             [{"target": f"{base}/Quit", "component": "ExitButton", "method": "ExitGame"}],
                             size=(300, 56), color=(0.45, 0.2, 0.2, 0.95), extra=[{"component": "ExitButton"}]))
    return ui("Buttons", rt((0, 1), (0, 1), (0, 1), (48, SIDE_TOP - 190), (300, 420)), components=[column(14)], children=items)


def changelog_window():
    base = f"{M}/Changelog"
    win = f"{base}/Window"
    # Over a dimmed menu, so it reads as a message to close before playing.
    return ui("Changelog", stretch(), components=[
        {"component": "Image", "color": [0.02, 0.03, 0.05, 0.7]},
        {"component": "Changelog", "text": f"{win}/Scroll/Viewport/Content/Text:Text",
         "contentRect": f"{win}/Scroll/Viewport/Content", "scrollRect": f"{win}/Scroll", "changelog": CHANGELOG}],
        children=[window("Window", (660, 480), components=[{"component": "MobileWindow"}], children=[
            text_block("Title", "списокизменений", "Что нового", rt((0, 1), (1, 1), (0.5, 1), (0, -14), (-40, 40)), 26,
                       align="MiddleLeft", style="Bold"),
            ui("Scroll", rt((0, 0), (1, 1), (0.5, 0.5), (0, 14), (-40, -156)), components=[
                {"component": "ScrollRect", "horizontal": False, "movementType": "Clamped",
                 "content": f"{win}/Scroll/Viewport/Content", "viewport": f"{win}/Scroll/Viewport"}], children=[
                ui("Viewport", stretch(), components=[{"component": "RectMask2D"}, image((0.06, 0.07, 0.09, 0.6))],
                   children=[ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 300)), children=[
                       text_block("Text", "", "", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, -16)), 18)])])]),
            dict(menu_button("Close", f"{win}/Close", "закрыть", "Закрыть",
                             [{"target": base, "component": "Changelog", "method": "Close"}], size=(220, 52)),
                 transform=rt((0.5, 0), (0.5, 0), (0.5, 0), (0, 18), (220, 52))),
        ])])


def device_warning():
    """A notice in the top right corner: it does not stand in the way of playing."""
    base = f"{M}/DeviceWarning"
    return ui("DeviceWarning", rt((1, 1), (1, 1), (1, 1), (-40, -24), (560, 112)), active=False,
              components=[image((0.42, 0.28, 0.08, 0.95))], children=[
        text_block("Text", "несовместимоеустройство", "", rt((0, 0), (1, 1), (0, 0.5), (16, 0), (-196, -16)), 17,
                   align="MiddleLeft"),
        dict(menu_button("Ok", f"{base}/Ok", "понятно", "Понятно",
                         [{"target": "DeviceCheck", "component": "UncompatibleDeviceInformer", "method": "Close"}],
                         size=(150, 52), color=(0.2, 0.2, 0.22, 0.95)),
             transform=rt((1, 0.5), (1, 0.5), (1, 0.5), (-16, 0), (150, 52))),
    ])


def first_language():
    """Over everything on a fresh install: the six languages, each in its own name."""
    return canvas("FirstLanguage", 60, [
        ui("Dim", stretch(), components=[{"component": "Image", "color": [0.02, 0.03, 0.05, 0.88]}]),
        # On a screen too low for the panel it shrinks to fit and its list scrolls.
        window("Panel", (420, 500), components=[{"component": "MobileWindow"}], children=[
            ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -16), (-32, 64)), components=label(
                "Язык · Мова · Мова\nLanguage · Sprache · Język", 20, align="MiddleCenter")),
            scroll_view("FirstLanguage/Panel", "List", rt((0, 0), (1, 1), (0.5, 0.5), (0, -36), (-64, -120)),
                        ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 6 * 52 + 5 * 10)), children=[
                            ui("Languages", stretch(), components=[
                                {"component": "LanguageButtons", "buttonHeight": 52, "spacing": 10,
                                 "fontSize": 22}])]), False),
        ]),
    ], components=[{"component": "FirstStartLanguage", "hideWhileChoosing": [f"{M}/Changelog"]}],
        smallest_font=20, smallest_target=52)


def scroll_view(path, name, transform, content, horizontal):
    """A view that scrolls `content` (a child named "Content") when it does not fit."""
    viewport = [{"component": "RectMask2D"}, {"component": "Image", "color": [0, 0, 0, 0]}]
    return ui(name, transform, components=[
        {"component": "ScrollRect", "content": f"{path}/{name}/Viewport/Content", "viewport": f"{path}/{name}/Viewport",
         "horizontal": horizontal, "vertical": True, "movementType": "Clamped"}], children=[
        ui("Viewport", stretch(), components=viewport, children=[content])])


def menu_canvas(indices):
    screens = [maps_screen(indices), settings_screen()] + [s[3] for s in EXTRA_SCREENS]
    # Under the title: the buttons and the links, as high as a 1280 x 720 screen leaves.
    side = ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 720 - SIDE_TOP)), children=[
        main_buttons(EXTRA_SCREENS),
        ui("Links", rt((0, 0), (0, 0), (0, 0), (48, 24), (300, 48)), components=[column(8)], children=[
            menu_button("Rate", f"{SIDE}/Links/Rate", "оценитьигру", "Оценить игру",
                        [{"target": f"{SIDE}/Links/Rate", "component": "OpenLink", "method": "OpenURL",
                          "argument": RATE_URL}], size=(300, MENU_TARGET), color=(0.24, 0.26, 0.32, 0.95), font=18,
                        extra=[{"component": "OpenLink"}])]),
    ])
    # The screens' panel, 760 x 500, 40 from the right and 150 from the top of a
    # 1280 x 720 screen; its view begins where the column ends.
    screens_width = 1280 - SIDE_WIDTH
    screens_content = ui("Content", rt((0, 1), (0, 1), (0, 1), (0, 0), (screens_width, 650)), children=[
        ui("Screens", rt((0, 1), (0, 1), (0, 1), (screens_width - 40 - 760, -150), (760, 500)),
           components=[{"component": "MenuScreens", "defaultScreen": "Maps"}], children=screens)])
    return canvas(M, 10, [
        ui("Title", rt((0, 1), (0, 1), (0, 1), (48, -40), (600, 84)), components=label(
            "ZELV", 72, align="MiddleLeft", color=(1, 0.9, 0.55, 1))),
        text_block("Tagline", "слоган", "Трамваи и троллейбусы", rt((0, 1), (0, 1), (0, 1), (52, -122), (600, 40)), 22,
                   align="MiddleLeft", color=(0.9, 0.92, 0.96, 1)),
        scroll_view(M, "Side", rt((0, 0), (0, 1), (0, 1), (0, -SIDE_TOP), (SIDE_WIDTH, -SIDE_TOP)), side, False),
        scroll_view(M, "ScreensView", rt((0, 0), (1, 1), (0, 1), (SIDE_WIDTH, 0), (-SIDE_WIDTH, 0)),
                    screens_content, True),
        ui("Version", rt((1, 0), (1, 0), (1, 0), (-24, 14), (400, 30)), components=label(
            "", MENU_FONT, align="MiddleRight", style="Normal", color=(0.85, 0.87, 0.9, 0.9)) + [
            {"component": "MenuGameVersion", "type": "Alpha"}]),
        device_warning(),
        stats_window(M),
        changelog_window(),
    ], smallest_font=MENU_FONT, smallest_target=MENU_TARGET)


def loading_indicator():
    return canvas("Loading", 101, [
        ui("Indicator", rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (600, 60)), active=False,
           components=label("Загрузка...", 30, key="загрузка"))])


def main():
    indices = build_indices()
    pictures = make_backdrops()
    scene = {
        "name": "Menu",
        "comment": "Generated by scripts/make_menu.py; edit the script, not this file.",
        "objects": [
            obj("Log", components=[{"component": "Logging"}]),
            {"template": "templates/FontTable.json"},
            obj("Lang", components=[{"component": "Lang"}]),
            obj("Render Settings", components=[{"component": "SceneRenderSettings",
                                                "ambientLight": [0.46, 0.5, 0.56, 1]}]),
            # The language choice first: on a fresh install it holds the changelog back.
            first_language(),
            backdrop(pictures),
            menu_canvas(indices),
            settings_canvas(),
            obj("DeviceCheck", components=[{"component": "UncompatibleDeviceInformer",
                                            "informWindow": f"{M}/DeviceWarning"}]),
            fade(),
            loading_indicator(),
            # The repaint library, and the start-up: the intro (or a shared file's import) before the menu.
            {"template": "templates/RepaintLibrary.json"},
            # The interface's hover and click sounds, and the settings' defaults.
            {"template": "templates/InterfaceSounds.json"},
            obj("StartSettings", components=[{"component": "StartSettings"}]),
            # The intro plays over the menu, which starts behind it as always.
            {"template": "templates/Startup.json"},
        ],
    }
    out = write_json("scenes/Menu.json", scene)
    print(f"wrote {out}: {len(MAPS)} maps")


if __name__ == "__main__":
    sys.exit(main())
