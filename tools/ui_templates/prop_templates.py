#!/usr/bin/env python3
"""Writes the props' view templates: the shuffle and magic-bond dialogs (get and use) and the
magic-bond use view. Run from the repository root after a layout change."""
import json
import os

OUT = os.path.join("content", "ui", "views")


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    return {"anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(size, color, i18n=None, bold=False, wrap=False, value=""):
    comps = [{"type": "Text", "text": value, "fontSize": size, "color": color, "alignH": "center",
              "alignV": "middle", "bold": bold, "raycastTarget": False, "wrap": wrap}]
    if i18n:
        comps.append({"type": "LocalizationText", "I18N": i18n})
    return comps


def button(name, sprite, pos, size, label_id, icon=None):
    children = [{"name": "Text", "rect": rect(stretch=True),
                 "components": text(52, [1, 1, 1, 1], label_id, bold=True)}]
    if icon:
        children[0]["rect"] = rect((0.5, 0.5), (40, 0), (size[0] - 120, size[1]))
        children.append({"name": "Icon", "rect": rect((0, 0.5), (70, 0), (80, 80)),
                         "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": icon},
                                         "raycastTarget": False}]})
    return {"name": name, "rect": rect((0.5, 0), pos, size),
            "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": sprite},
                            "imageType": "sliced"}, {"type": "Button"}],
            "children": children}


def pop_animator():
    return {"type": "Animator", "controller": {
        "parameters": {}, "defaultState": "Pop", "states": [{"name": "Pop", "clip": "pop"}],
        "transitions": [], "clips": {"pop": {"length": 0.35, "tracks": [
            {"path": "Panel", "property": "scale", "keys": [[0, 0.7, 0.7], [0.2, 1.05, 1.05], [0.35, 1, 1]]},
            {"path": "Panel", "property": "alpha", "keys": [[0, 0], [0.15, 1]]},
            {"path": "Dim", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}], "events": []}}}}


def dialog(name, icon, title, content, use):
    panel_children = [
        {"name": "Title", "rect": rect((0.5, 1), (0, -90), (840, 110)),
         "components": text(64, [0.15, 0.2, 0.28, 1], title, bold=True)},
        {"name": "Icon", "rect": rect((0.5, 1), (0, -240), (150, 150)),
         "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": icon}, "color": [0.3, 0.45, 0.85, 1],
                         "raycastTarget": False}]},
        {"name": "Content", "rect": rect((0.5, 1), (0, -420), (780, 200)),
         "components": text(44, [0.45, 0.5, 0.58, 1], content, wrap=True)},
        {"name": "NoAdTip", "active": False, "rect": rect((0.5, 0), (0, 20), (820, 60)),
         "components": text(38, [0.85, 0.3, 0.25, 1], 102045)},
        button("BtnGet", "btn_orange", (0, 155), (620, 140), 102042, icon="icon_video"),
        button("BtnReplay", "btn_blue", (0, 95), (620, 140), 102044),
        {"name": "BtnClose", "rect": rect((1, 1), (-20, -20), (96, 96), pivot=(1, 1)),
         "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": "btn_close"}},
                        {"type": "Button"}]},
    ]
    if use:
        panel_children.insert(4, button("BtnUse", "btn_green", (0, 270), (620, 140), 102043))
    height = 1000 if use else 880
    return {"name": name, "rect": rect(stretch=True),
            "components": [{"type": "UIViewSettings", "openAnimationType": 0, "closeAnimationType": 0,
                            "isBackKeyEnabled": True}, pop_animator()],
            "children": [
                {"name": "Dim", "rect": rect(stretch=True),
                 "components": [{"type": "Image", "color": [0, 0, 0, 0.6]}]},
                {"name": "Panel", "rect": rect((0.5, 0.5), (0, 60), (940, height)),
                 "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": "panel"},
                                 "imageType": "sliced"}],
                 "children": panel_children}]}


def particles(name, seed, color, rate_burst):
    return {"name": name, "active": False, "rect": rect((0.5, 0.5), (0, 0), (10, 10)),
            "components": [{"type": "ParticleSystem", "duration": 1.2, "maxParticles": 80,
                            "playOnAwake": False,
                            "bursts": [{"time": 0, "count": rate_burst}, {"time": 0.5, "count": rate_burst}],
                            "shape": {"type": "circle", "radius": 110, "edge": True},
                            "lifetime": [0.5, 0.9], "speed": [120, 360], "size": [20, 40],
                            "rotation": [0, 360], "angularVelocity": [-360, 360],
                            "startColor": color, "drag": 2.0,
                            "sizeOverLife": [[0, 1], [1, 0.2]],
                            "colorOverLife": [[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                            "sprite": {"atlas": "fx", "name": "star"}, "blend": "add", "seed": seed}]}


def magic_bond_view():
    # The button starts in the middle of the table and lands on the front panel's magic-bond
    # button (bottom centre -470, 330 + half its 150 px).
    home = [-470, -1104 + 330 + 75]
    track_btn = [
        {"path": "btnMagicBond", "property": "position", "keys": [[0, 0, 0], [0.9, 0, 0], [1.4, home[0], home[1]]]},
        {"path": "btnMagicBond", "property": "scale", "keys": [[0, 0.2, 0.2], [0.3, 1.6, 1.6], [0.9, 1.4, 1.4],
                                                               [1.4, 1, 1]]},
        {"path": "btnMagicBond", "property": "alpha", "keys": [[0, 0], [0.2, 1], [1.4, 1], [1.6, 0]]},
        {"path": "Particle1", "property": "position", "keys": [[0, 0, 0], [0.9, 0, 0], [1.4, home[0], home[1]]]},
        {"path": "Particle2", "property": "position", "keys": [[0, 0, 0]]},
    ]
    return {"name": "UIMagicBondView", "rect": rect(stretch=True),
            "components": [{"type": "UIViewSettings", "openAnimationType": 0, "closeAnimationType": 0,
                            "isBackKeyEnabled": False},
                           {"type": "Animator", "controller": {
                               "parameters": {}, "defaultState": "Use",
                               "states": [{"name": "Use", "clip": "use"}], "transitions": [],
                               "clips": {"use": {"length": 1.7, "tracks": track_btn, "events": [
                                   {"time": 0.6, "function": "StartUseMagicBond"},
                                   {"time": 1.4, "function": "MagicBondBtnFadeIn"},
                                   {"time": 1.7, "function": "MagicBondAnimEnd"}]}}}}],
            "children": [
                particles("Particle2", 81412, [[1, 0.85, 0.3, 1], [1, 1, 0.7, 1]], 30),
                particles("Particle1", 81411, [[0.55, 0.6, 1, 1], [0.9, 0.8, 1, 1]], 24),
                {"name": "btnMagicBond", "rect": rect((0.5, 0.5), (0, 0), (150, 150)),
                 "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": "panel_dark"},
                                 "imageType": "sliced", "raycastTarget": False}],
                 "children": [
                     {"name": "Icon", "rect": rect((0.5, 0.5), (0, 0), (90, 90)),
                      "components": [{"type": "Image", "sprite": {"atlas": "ui_common", "name": "icon_magic"},
                                      "raycastTarget": False}]},
                     {"name": "Text", "rect": rect((1, 0), (-6, 6), (90, 46), pivot=(1, 0)),
                      "components": text(36, [1, 1, 1, 1], bold=True, value="0")}]}]}


def write(name, tree):
    with open(os.path.join(OUT, name + ".prefab"), "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    write("UIShufflePropGetDialog", dialog("UIShufflePropGetDialog", "icon_shuffle", 102057, 102058, False))
    write("UIShufflePropUseDialog", dialog("UIShufflePropUseDialog", "icon_shuffle", 102057, 102058, True))
    write("UIMagicBondGetDialog", dialog("UIMagicBondGetDialog", "icon_magic", 102040, 102041, False))
    write("UIMagicBondUseDialog", dialog("UIMagicBondUseDialog", "icon_magic", 102040, 102041, True))
    write("UIMagicBondView", magic_bond_view())


if __name__ == "__main__":
    main()
