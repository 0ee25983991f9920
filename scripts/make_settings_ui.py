#!/usr/bin/env python3
"""Writes the settings screens and the interface sounds:

  templates/SettingsPages.json   the settings: a row of tabs and their pages (camera,
                                 sound, graphics, controls, options, language and log),
                                 each page a scrolled list of rows; it fills its parent
  templates/SettingsWindow.json  the same pages in a window (title, close button,
                                 dragging), for the pause menu of a map
  templates/InterfaceSounds.json the scene's UI_Sounds: the hover tick and the click,
                                 at the interface volume

The main menu places the pages in its settings screen (make_menu.py), every map's
pause menu the window (zelvgen.pause_menu). Every control is at least 48 units in
both directions and every text at least 16, so that the interface scaler's floors
(text 12 px, targets 9 mm) hold on small and dense screens; the pages scroll when the
screen leaves less room than they need.

Run from the repository root after changing the layout: python3 scripts/make_settings_ui.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fleetgen import MODELS as FLEET_MODELS  # noqa: E402
from zelvgen import image, label, rt, stretch, ui, write_json  # noqa: E402

BLUE = (0.22, 0.56, 0.92, 1)
GREY = (0.2, 0.23, 0.29, 1)
DARK = (0.09, 0.1, 0.13, 1)
ROW = (0.13, 0.15, 0.19, 0.9)
TEXT = (0.93, 0.94, 0.96, 1)
RED = (0.78, 0.24, 0.2, 1)

ROW_HEIGHT = 56
CONTROL_HEIGHT = 48
FONT = 18

# The vehicle models with a volume of their own (every model of the spawner's catalogue),
# and the sound groups (volume name, localization key of the label).
MODELS = [model for model, *_ in FLEET_MODELS]
SOUND_GROUPS = [("Doors", "громкостьдверей"), ("Horn", "громкостьгудка"), ("Interface", "громкостьинтерфейса"),
                ("Switch", "громкостьстрелок"), ("Compressor", "громкостькомпрессора")]
# The on/off options: settings key, label key, default.
OPTIONS = [
    ("EnableFPS", "показыватьчастотукадров", False),
    ("Mirrors", "зеркала", True),
    ("Markers", "маркеры", True),
    ("AutoBotSwitch", "автопереключениебота", False),
    ("SmoothMove", "плавноедвижение", False),
    ("ApplyRandomRepaints", "случайныеперекраски", False),
    ("DisableTrollCollisions", "отключитьстолкновения", False),
]
# The tabs: page name, label key.
TABS = [("Camera", "камера"), ("Sound", "звук"), ("Graphics", "графика"), ("Controls", "вкладкауправление"),
        ("Other", "прочее"), ("Language", "языкижурнал")]


def sounds():
    """The hover and click sounds on a control's object."""
    return [{"component": "WindowButtonsSound"}]


def text(caption, key=None, size=FONT, align="MiddleLeft", style="Normal", color=TEXT):
    return label(caption, size, color=color, align=align, style=style, key=key)


# ------------------------------------------------------------------ rows

def row(name, children, height=ROW_HEIGHT, components=()):
    return ui(name, rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, height)), components=[
        image(ROW, raycast=False), {"component": "LayoutElement", "preferredHeight": height, "minHeight": height},
    ] + list(components), children=children)


def row_label(caption, key=None, right=0.48):
    return ui("Label", rt((0, 0), (right, 1), (0, 0.5), (14, 0), (-14, 0)), components=text(caption, key))


def slider(path, lo, hi, value, whole=True):
    """A slider filling the right half of its row; its whole rectangle takes the finger."""
    return ui("Slider", rt((0.5, 0.5), (1, 0.5), (0.5, 0.5), (-8, 0), (-16, CONTROL_HEIGHT)), components=[
        {"component": "Slider", "minValue": lo, "maxValue": hi, "value": value, "wholeNumbers": whole,
         "fillRect": f"{path}/Slider/Fill Area/Fill", "handleRect": f"{path}/Slider/Handle Area/Handle",
         "targetGraphic": f"{path}/Slider/Handle Area/Handle:Image"},
        {"component": "Image", "color": [0, 0, 0, 0]},
    ] + sounds(), children=[
        ui("Background", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, 10)), components=[image((0.3, 0.33, 0.4, 1), raycast=False)]),
        ui("Fill Area", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (-14, 0), (-28, 10)), children=[
            ui("Fill", rt((0, 0), (0, 1), (0.5, 0.5), (0, 0), (14, 0)), components=[image(BLUE, raycast=False)])]),
        ui("Handle Area", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-28, 0)), children=[
            ui("Handle", rt((0, 0), (0, 1), (0.5, 0.5), (0, 0), (28, -8)), components=[image((0.93, 0.94, 0.96, 1))])]),
    ])


def slider_row(base, name, caption, key, lo, hi, value, whole=True):
    path = f"{base}/{name}"
    return row(name, [row_label(caption, key), slider(path, lo, hi, value, whole)])


def toggle_row(base, name, caption, key, on=False, interactable=True):
    """An on/off row: the whole row is the toggle, its box on the right."""
    path = f"{base}/{name}"
    toggle = {"component": "Toggle", "graphic": f"{path}/Box/Check:Image", "targetGraphic": f"{path}/Box:Image",
              "isOn": on}
    if not interactable:
        toggle["interactable"] = False
    return ui(name, rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, ROW_HEIGHT)), components=[
        image(ROW), {"component": "LayoutElement", "preferredHeight": ROW_HEIGHT, "minHeight": ROW_HEIGHT}, toggle,
    ] + sounds(), children=[
        row_label(caption, key, right=0.8),
        ui("Box", rt((1, 0.5), (1, 0.5), (1, 0.5), (-14, 0), (40, 40)), components=[image(GREY, raycast=False)],
           children=[ui("Check", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-12, -12)),
                        components=[image(BLUE, raycast=False)])]),
    ])


def dropdown(path, options, keys=None, interactable=True):
    """A dropdown filling the right half of its row, its list rows as tall as a finger."""
    item = f"{path}/Template/Viewport/Content/Item"
    comps = [
        image(GREY),
        {"component": "Dropdown", "template": f"{path}/Template", "captionText": f"{path}/Label:Text",
         "itemText": f"{item}/Item Label:Text", "targetGraphic": f"{path}:Image",
         "options": [{"text": t} for t in options]},
    ] + sounds()
    if not interactable:
        comps[1]["interactable"] = False
    if keys:
        comps.append({"component": "LocalizedDropdown", "entry": keys})
    return ui("Dropdown", rt((0.5, 0.5), (1, 0.5), (0.5, 0.5), (-8, 0), (-16, CONTROL_HEIGHT)), components=comps,
              children=[
        ui("Label", rt((0, 0), (1, 1), (0.5, 0.5), (-10, 0), (-44, 0)),
           components=text(options[0] if options else "", size=FONT, style="Bold")),
        ui("Arrow", rt((1, 0.5), (1, 0.5), (1, 0.5), (-10, 0), (24, 24)), components=text("▼", size=16, align="MiddleCenter")),
        ui("Template", rt((0, 0), (1, 0), (0.5, 1), (0, -2), (0, 240)), active=False, components=[
            image((0.16, 0.18, 0.23, 1)),
            {"component": "ScrollRect", "horizontal": False, "movementType": "Clamped",
             "content": f"{path}/Template/Viewport/Content", "viewport": f"{path}/Template/Viewport"}], children=[
            ui("Viewport", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-8, -8)), components=[{"component": "RectMask2D"}],
               children=[ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, CONTROL_HEIGHT)), children=[
                   ui("Item", rt((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (0, CONTROL_HEIGHT)), components=[{
                       "component": "Toggle", "targetGraphic": f"{item}/Item Background:Image",
                       "graphic": f"{item}/Item Checkmark:Image",
                       "colors": {"normalColor": [0.16, 0.18, 0.23, 1], "highlightedColor": [0.26, 0.32, 0.42, 1],
                                  "pressedColor": list(BLUE), "selectedColor": [0.26, 0.32, 0.42, 1]}}], children=[
                       ui("Item Background", stretch(), components=[{"component": "Image"}]),
                       ui("Item Checkmark", rt((0, 0.5), (0, 0.5), (0, 0.5), (8, 0), (6, 26)),
                          components=[{"component": "Image", "color": list(BLUE)}]),
                       ui("Item Label", rt((0, 0), (1, 1), (0.5, 0.5), (10, 0), (-40, 0)),
                          components=text("", size=FONT)),
                   ])])])]),
    ])


def dropdown_row(base, name, caption, key, options, keys=None, interactable=True):
    return row(name, [row_label(caption, key), dropdown(f"{base}/{name}/Dropdown", options, keys, interactable)])


def button(path, name, caption, key, calls, transform, color=BLUE, size=FONT):
    return ui(name, transform, components=[
        image(color), {"component": "Button", "targetGraphic": f"{path}/{name}:Image", "onClick": calls},
    ] + sounds(), children=[ui("Text", stretch(), components=text(caption, key, size=size, align="MiddleCenter",
                                                                  style="Bold", color=(1, 1, 1, 1)))])


def heading(name, caption, key):
    return ui(name, rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 40)), components=[
        {"component": "LayoutElement", "preferredHeight": 40, "minHeight": 40}],
        children=[ui("Text", stretch(), components=text(caption, key, size=20, style="Bold",
                                                         color=(1, 0.9, 0.55, 1)))])


def page(root, name, rows, components=()):
    """A page of rows that scrolls when the screen leaves less room than it needs."""
    base = f"{root}/{name}"
    content = f"{base}/Viewport/Content"
    return ui(name, stretch(), components=[
        {"component": "ScrollRect", "content": content, "viewport": f"{base}/Viewport", "horizontal": False,
         "vertical": True, "movementType": "Clamped"},
    ] + list(components), children=[
        ui("Viewport", stretch(), components=[{"component": "RectMask2D"}, {"component": "Image", "color": [0, 0, 0, 0]}],
           children=[ui("Content", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0)), components=[
               {"component": "VerticalLayoutGroup", "spacing": 8, "childControlWidth": True, "childControlHeight": True,
                "childForceExpandHeight": False, "childForceExpandWidth": True,
                "padding": {"left": 4, "right": 14, "top": 4, "bottom": 8}},
               {"component": "ContentSizeFitter", "verticalFit": "PreferredSize"}], children=rows)]),
    ])


# ------------------------------------------------------------------ pages

def camera_page(root):
    base = f"{root}/Camera/Viewport/Content"
    rows = [
        slider_row(base, "RenderDistance", "Дальность прорисовки", None, 100, 1500, 500),
        slider_row(base, "FOV", "Угол обзора", None, 30, 100, 60),
        slider_row(base, "Sensitivity", "Чувствительность камеры", None, 1, 30, 10),
        toggle_row(base, "PostEffects", "Постэффекты", "постэффекты", interactable=False),
    ]
    return page(root, "Camera", rows, components=[{
        "component": "CamSettings",
        "rdist": f"{base}/RenderDistance/Slider:Slider", "fov": f"{base}/FOV/Slider:Slider",
        "sensitivity": f"{base}/Sensitivity/Slider:Slider",
        "rdistValue": f"{base}/RenderDistance/Label:Text", "fovValue": f"{base}/FOV/Label:Text",
        "sensitivityValue": f"{base}/Sensitivity/Label:Text",
        "postEffects": f"{base}/PostEffects:Toggle", "usePE": 0}])


def sound_page(root):
    base = f"{root}/Sound/Viewport/Content"
    rows = [heading("Vehicles", "Громкость", "громкость")]
    rows += [slider_row(base, f"Model_{m}", m, None, 0, 1, 0.75, whole=False) for m in MODELS]
    rows += [slider_row(base, f"Group_{g}", g, key, 0, 1, 1, whole=False) for g, key in SOUND_GROUPS]
    return page(root, "Sound", rows, components=[{
        "component": "Volume",
        "trollsVolumeProperties": [{"trollName": m, "volumeSlider": f"{base}/Model_{m}/Slider:Slider",
                                    "defaultVolume": 0.75} for m in MODELS],
        "otherVolumeProperties": [{"volumeName": g, "volumeSlider": f"{base}/Group_{g}/Slider:Slider",
                                   "defaultVolume": 1} for g, _ in SOUND_GROUPS]}])


def graphics_page(root):
    base = f"{root}/Graphics/Viewport/Content"
    dd = f"{base}/{{}}/Dropdown:Dropdown"
    rows = [
        dropdown_row(base, "Preset", "Качество", "качество", ["—"]),
        dropdown_row(base, "Shadows", "Тени", "тени", ["—"]),
        dropdown_row(base, "ShadowResolution", "Разрешение теней", "разрешениетеней", ["—"]),
        dropdown_row(base, "AntiAliasing", "Сглаживание", "сглаживание", ["—"]),
        dropdown_row(base, "Textures", "Текстуры", "текстуры", ["—"]),
        dropdown_row(base, "Anisotropic", "Анизотропия", "анизотропия", ["—"]),
        dropdown_row(base, "ResolutionScale", "Разрешение", "разрешение", ["100%"]),
        dropdown_row(base, "Vegetation", "Растительность", "растительность", ["Выкл", "Мало", "Средне", "Много"],
                     keys=["выкл", "мало", "средне", "много"]),
        toggle_row(base, "VSync", "Вертикальная синхронизация", "вертикальнаясинхронизация", interactable=False),
        toggle_row(base, "FullScreen", "Полный экран", "полныйэкран", interactable=False),
        row("Buttons", [
            button(f"{base}/Buttons", "Apply", "Применить", "применить",
                   [], rt((0, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (-12, 52))),
            button(f"{base}/Buttons", "Revert", "Сбросить", "сбросить",
                   [], rt((0.5, 0.5), (1, 0.5), (0.5, 0.5), (0, 0), (-12, 52)), color=GREY),
        ], height=64),
    ]
    return page(root, "Graphics", rows, components=[
        {"component": "QualitySettingsMenu",
         "resolutionScale": dd.format("ResolutionScale"), "qualityPreset": dd.format("Preset"),
         "antiAliasing": dd.format("AntiAliasing"), "shadowQuality": dd.format("Shadows"),
         "shadowRes": dd.format("ShadowResolution"), "textureRes": dd.format("Textures"),
         "anisotropic": dd.format("Anisotropic"), "applyButton": f"{base}/Buttons/Apply:Button",
         "revertButton": f"{base}/Buttons/Revert:Button", "fullscreenToggle": f"{base}/FullScreen:Toggle",
         "vSyncToggle": f"{base}/VSync:Toggle"},
        {"component": "VegParam", "disableVegetation": dd.format("Vegetation")},
    ])


def controls_page(root):
    base = f"{root}/Controls/Viewport/Content"
    rows = [
        dropdown_row(base, "SteerType", "Экранное управление", "типуправления", ["Стрелки", "Руль", "Только тормоз"],
                     keys=["стрелки", "руль", "толькотормоз"]),
        slider_row(base, "HandleSensitivity", "Скорость контроллера", None, 25, 200, 100),
        toggle_row(base, "UseJoy", "Джойстик", "джойстик"),
        ui("Bindings", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 560)), components=[
            image(ROW, raycast=False), {"component": "LayoutElement", "preferredHeight": 560, "minHeight": 560}],
           children=[ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-28, -20)),
                        components=text("", size=17, align="UpperLeft"))]),
    ]
    return page(root, "Controls", rows, components=[
        {"component": "ControlSettings", "steerType": f"{base}/SteerType/Dropdown:Dropdown",
         "handleSensitivity": f"{base}/HandleSensitivity/Slider:Slider",
         "handleSensitivityValue": f"{base}/HandleSensitivity/Label:Text", "bindings": f"{base}/Bindings/Text:Text"},
        {"component": "OtherSettings", "otherSettings": [
            {"settingName": "UseJoy", "toggle": f"{base}/UseJoy:Toggle", "defaultValue": False}]},
    ])


def other_page(root):
    base = f"{root}/Other/Viewport/Content"
    rows = [toggle_row(base, key, key, label_key, on=default) for key, label_key, default in OPTIONS]
    return page(root, "Other", rows, components=[{"component": "OtherSettings", "otherSettings": [
        {"settingName": key, "toggle": f"{base}/{key}:Toggle", "defaultValue": default}
        for key, _, default in OPTIONS]}])


# The languages, each named in itself (LanguageButtons takes the buttons by these names).
LANGUAGES = [("Russian", "Русский"), ("Ukrainian", "Українська"), ("Belorussian", "Беларуская"),
             ("English", "English"), ("German", "Deutsch"), ("Polish", "Polski")]


def language_buttons(path):
    """Two columns of three; the language in use is the one that cannot be pressed."""
    out = []
    for i, (name, native) in enumerate(LANGUAGES):
        col, line = i % 2, i // 2
        out.append(button(path, name, native, None, [],
                          rt((0.5 * col, 1), (0.5 * col + 0.5, 1), (0.5, 1), (-4 if col == 0 else 4, -line * 60),
                             (-8, 52)), color=(0.2, 0.42, 0.72, 1), size=20))
    return out


def language_page(root):
    base = f"{root}/Language/Viewport/Content"
    export = f"{base}/LogExport"
    rows = [
        heading("LanguageTitle", "Язык", "язык"),
        ui("Languages", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 3 * 52 + 2 * 8)), components=[
            {"component": "LayoutElement", "preferredHeight": 3 * 52 + 2 * 8, "minHeight": 3 * 52 + 2 * 8},
            {"component": "LanguageButtons"}], children=language_buttons(f"{base}/Languages")),
        heading("LogTitle", "Журнал", "журнал"),
        ui("LogExport", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 140)), components=[
            image(ROW, raycast=False), {"component": "LayoutElement", "preferredHeight": 140, "minHeight": 140},
            {"component": "SendLog", "text": f"{export}/Where:Text"}], children=[
            ui("Where", rt((0, 1), (1, 1), (0.5, 1), (0, -8), (-24, 64)), components=text("", size=16, align="UpperLeft")),
            button(export, "Export", "Экспортировать журнал", "экспортироватьжурнал",
                   [{"target": export, "component": "SendLog", "method": "SendLogFile"}],
                   rt((0, 0), (1, 0), (0.5, 0), (0, 12), (-24, 52))),
        ]),
    ]
    return page(root, "Language", rows)


def settings_pages(root="SettingsPages"):
    """The tab row over the pages; `root` is the path of the object that holds them."""
    tabs = f"{root}/Tabs"
    pages = f"{root}/Pages"
    tab_buttons = [
        ui(name, rt((0, 0), (0, 0), (0, 0), (0, 0), (0, 0)), components=[
            image(GREY), {"component": "Button", "targetGraphic": f"{tabs}/{name}:Image"},
            {"component": "LayoutElement", "preferredHeight": CONTROL_HEIGHT, "minHeight": CONTROL_HEIGHT,
             "flexibleWidth": 1}] + sounds(),
           children=[ui("Text", rt((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-8, 0)), components=text(
               name, key, size=FONT, align="MiddleCenter", style="Bold", color=(1, 1, 1, 1)))])
        for name, key in TABS]
    return ui("SettingsPages", stretch(), children=[
        ui("Tabs", rt((0, 1), (1, 1), (0.5, 1), (0, 0), (0, CONTROL_HEIGHT)), components=[
            {"component": "HorizontalLayoutGroup", "spacing": 6, "childControlWidth": True, "childControlHeight": True,
             "childForceExpandWidth": True, "childForceExpandHeight": True},
            {"component": "SettingsTabs", "pages": f"{pages}:MenuScreens",
             "tabs": [f"{tabs}/{name}:Button" for name, _ in TABS]}], children=tab_buttons),
        ui("Pages", rt((0, 0), (1, 1), (0.5, 0.5), (0, -(CONTROL_HEIGHT + 10) / 2), (0, -(CONTROL_HEIGHT + 10))),
           components=[{"component": "MenuScreens", "defaultScreen": "Camera"}], children=[
            camera_page(pages), sound_page(pages), graphics_page(pages), controls_page(pages), other_page(pages),
            language_page(pages)]),
    ])


def settings_window():
    """The pages in a window: a title bar that drags it, a close button; it starts closed."""
    root = "SettingsWindow"
    return ui(root, rt((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (940, 600)), components=[
        image(DARK), {"component": "WindowsUI", "mustBeClosedAtStart": True},
        {"component": "MobileWindow", "windowSide": 1, "margin": 8},
    ], children=[
        ui("Title", rt((0, 1), (1, 1), (0.5, 1), (0, -8), (-32, CONTROL_HEIGHT)),
           components=text("Настройки", "настройки", size=24, style="Bold", color=(1, 0.9, 0.55, 1))),
        button(root, "Close", "✕", None, [{"target": root, "component": "WindowsUI", "method": "Close"}],
               rt((1, 1), (1, 1), (1, 1), (-8, -8), (56, CONTROL_HEIGHT)), color=RED, size=22),
        ui("Body", rt((0, 0), (1, 1), (0.5, 0.5), (0, -(CONTROL_HEIGHT + 8) / 2), (-32, -(CONTROL_HEIGHT + 8) - 24)),
           children=[{"template": "templates/SettingsPages.json"}]),
    ])


def interface_sounds():
    return {"name": "InterfaceSounds", "components": [
        {"component": "AudioSource", "playOnAwake": False, "spatialBlend": 0, "ignoreListenerPause": True},
        # The interface volume setting ("Volume_Interface").
        {"component": "TrollVolume", "type": "Interface"},
        {"component": "UI_Sounds", "pointerEnter": "HoverTick", "pointerClick": "Click"}]}


def main():
    write_json("templates/SettingsPages.json", {
        "comment": "Generated by scripts/make_settings_ui.py: the settings' tabs and pages; they fill their parent.",
        "root": settings_pages()})
    write_json("templates/SettingsWindow.json", {
        "comment": "Generated by scripts/make_settings_ui.py: the settings pages in a window that starts closed.",
        "root": settings_window()})
    write_json("templates/InterfaceSounds.json", {
        "comment": "Generated by scripts/make_settings_ui.py: the scene's hover and click sounds.",
        "root": interface_sounds()})
    print("wrote templates/SettingsPages.json, templates/SettingsWindow.json, templates/InterfaceSounds.json")


if __name__ == "__main__":
    sys.exit(main())
