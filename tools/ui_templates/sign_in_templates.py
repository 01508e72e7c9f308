#!/usr/bin/env python3
"""Writes the sign-in board with its reveal panel (content/ui/views/SignInView.prefab).

Run from the repository root after changing the layout: python3 tools/ui_templates/sign_in_templates.py
The child paths are the views' contract (Panel/dayN/iconBg/mask/icon, reward0..2 on the last day,
ClaimBtn, SignInRewardView/mask/icon/count, OKBtn, UseBtn, TapToContinue, particles); keep them
when moving things around."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from stage_templates import at, image, node, rgb, stretch, text  # noqa: E402

DAYS = 7
CELL_W, CELL_H = 330, 400
CLAIM_TEXT, OK_TEXT, USE_TEXT, TAP_TEXT, TITLE_TEXT = 102070, 1, 102073, 102074, 102072


def button(name, rect, sprite, i18n, active=True):
    n = node(name, rect, [image(sprite=sprite, raycast=True, sliced=True), {"type": "Button"}],
             [node("Text", stretch(), text(size=60, bold=True, i18n=i18n))])
    if not active:
        n["active"] = False
    return n


def hidden(n):
    n["active"] = False
    return n


def particle(name, rect, color, burst=True, radius=60, speed=(200, 480), count=36, loop=False):
    p = {"type": "ParticleSystem", "playOnAwake": False, "sprite": {"atlas": "ui_common", "name": "glow"},
         "blend": "add", "duration": 1.2, "loop": loop, "maxParticles": 120,
         "shape": {"type": "circle", "radius": radius}, "lifetime": [0.6, 1.1], "speed": list(speed),
         "size": [18, 36], "drag": 1.6, "startColor": [list(color), [1, 1, 1, 1]],
         "colorOverLife": [[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]], "sizeOverLife": [[0, 1], [1, 0.3]]}
    if burst:
        p["bursts"] = [{"time": 0, "count": count}]
    else:
        p["rate"] = count
    return hidden(node(name, rect, [p]))


def reward_icon(prefix_count_under_icon, w=210, h=210, y=30):
    """mask / mask/icon / (mask/count or mask/icon/count) and the shadow below the mask."""
    count = node("count", at(0, -h / 2 + 4, 220, 64), text("", 50, rgb(255, 255, 255), True))
    icon_children = [count] if prefix_count_under_icon else []
    icon = node("icon", at(0, 0, w, h), [image(rgb(255, 255, 255, 0))], icon_children)
    mask_children = [icon] + ([] if prefix_count_under_icon else [count])
    return [node("shadow", at(0, y - 6, w, h), [image(rgb(0, 0, 0, 90))]),
            node("mask", at(0, y, w, h), [image(rgb(255, 255, 255, 0))], mask_children)]


def badge_3d(x, y):
    return hidden(node("3d", at(x, y, 96, 60), [image(rgb(214, 60, 60))],
                       [node("Text", stretch(), text("3D", 40, bold=True))]))


def day_cell(day, x, y, w, h):
    last = day == DAYS
    if last:
        slots = []
        for i in range(3):
            slots.append(node("reward%d" % i, at((i - 1) * 320, -10, 300, 300), [], reward_icon(True, 210, 210, 0)))
        bg_children = slots + [badge_3d(w / 2 - 70, h / 2 - 60)]
    else:
        bg_children = reward_icon(False) + [badge_3d(w / 2 - 60, h / 2 - 60)]
    return node("day%d" % day, at(x, y, w, h), [], [
        hidden(node("light", at(0, 0, w + 70, h + 70), [image(rgb(255, 220, 120), sprite="glow")])),
        node("iconBg", at(0, 0, w, h), [image(), {"type": "CanvasGroup"}], bg_children),
        node("dayText", at(0, h / 2 - 40, w - 20, 60), text("", 44, rgb(120, 62, 20), True)),
        hidden(node("receiveMark", at(w / 2 - 56, -h / 2 + 56, 96, 96), [image(rgb(52, 160, 70))],
                    [node("Text", stretch(), text("\u2713", 70, bold=True))])),
    ])


def board_animator():
    return {"type": "Animator", "controller": {
        "parameters": {"Open": "trigger", "Close": "trigger"},
        "defaultState": "Idle",
        "states": [{"name": "Idle"}, {"name": "Claimed", "clip": "claim"}, {"name": "Closing", "clip": "close"}],
        "transitions": [{"from": "Idle", "to": "Claimed", "trigger": "Open"},
                        {"from": "Claimed", "to": "Closing", "trigger": "Close"}],
        "clips": {
            "claim": {"length": 0.8, "tracks": [
                {"path": "ClaimBtn", "property": "active", "keys": [[0, 1]]},
                {"path": "ClaimBtn", "property": "scale", "keys": [[0, 0.2, 0.2], [0.5, 1.12, 1.12], [0.8, 1, 1]]},
                {"path": "ClaimBtn", "property": "alpha", "keys": [[0, 0], [0.3, 1]]}]},
            "close": {"length": 0.45, "tracks": [
                {"path": "Panel", "property": "scale", "keys": [[0, 1, 1], [0.45, 0.85, 0.85]]},
                {"path": "Panel", "property": "alpha", "keys": [[0, 1], [0.45, 0]]},
                {"path": "desc", "property": "alpha", "keys": [[0, 1], [0.3, 0]]},
                {"path": "ClaimBtn", "property": "alpha", "keys": [[0, 1], [0.2, 0]]},
                {"path": "ClaimBtn", "property": "active", "keys": [[0, 1], [0.45, 0]]}],
                "events": [{"time": 0.45, "function": "OnClaimFinish"}]},
        }}}


def reveal_animator():
    return {"type": "Animator", "controller": {
        "parameters": {"Open": "trigger", "Close": "trigger", "DescOpen": "trigger", "DescClose": "trigger"},
        "defaultState": "Idle",
        "states": [{"name": "Idle"}, {"name": "Open", "clip": "open"}, {"name": "Close", "clip": "close"}],
        "transitions": [{"from": "Idle", "to": "Open", "trigger": "Open"},
                        {"from": "Close", "to": "Open", "trigger": "Open"},
                        {"from": "Open", "to": "Close", "trigger": "Close"}],
        "clips": {
            "open": {"length": 0.55, "tracks": [
                {"path": "Dim", "property": "active", "keys": [[0, 1]]},
                {"path": "desc", "property": "active", "keys": [[0, 1]]},
                {"path": "Light", "property": "active", "keys": [[0, 1]]},
                {"path": "Light", "property": "alpha", "keys": [[0, 0], [0.4, 1]]},
                {"path": "Light", "property": "rotation", "keys": [[0, 0], [0.55, 40]]},
                {"path": "mask", "property": "active", "keys": [[0, 1]]},
                {"path": "mask", "property": "scale", "keys": [[0, 0.2, 0.2], [0.35, 1.12, 1.12], [0.55, 1, 1]]},
                {"path": "mask", "property": "alpha", "keys": [[0, 0], [0.2, 1]]}],
                "events": [{"time": 0.3, "function": "ShowParticle_OnRewardShow"},
                           {"time": 0.55, "function": "OnRewardViewOpenFinish"}]},
            "close": {"length": 0.3, "tracks": [
                {"path": "TapToContinue", "property": "active", "keys": [[0, 0]]},
                {"path": "Light", "property": "alpha", "keys": [[0, 1], [0.3, 0]]},
                {"path": "mask", "property": "scale", "keys": [[0, 1, 1], [0.3, 0.3, 0.3]]},
                {"path": "mask", "property": "alpha", "keys": [[0, 1], [0.3, 0]]}],
                "events": [{"time": 0.3, "function": "OnRewardViewCloseFinish"}]},
        }}}


def reveal_panel():
    count = node("count", at(0, -280, 400, 110), text("", 96, rgb(255, 236, 160), True))
    mask = hidden(node("mask", at(0, 120, 600, 600), [image(rgb(255, 255, 255, 0))],
                       [node("icon", at(0, 0, 512, 512), [image(rgb(255, 255, 255, 0))], [count])]))
    particles = [particle("particle1", at(0, 120, 10, 10), (1, 0.85, 0.3, 1), speed=(300, 620)),
                 particle("particle2", at(0, 120, 10, 10), (1, 1, 0.7, 1), radius=200, speed=(40, 120)),
                 particle("particle3", at(-300, 420, 10, 10), (1, 0.6, 0.2, 1), count=24),
                 particle("particle4", at(300, 420, 10, 10), (0.5, 0.8, 1, 1), count=24),
                 particle("particle5", at(0, 120, 10, 10), (1, 1, 1, 1), burst=False, radius=280,
                          speed=(10, 40), count=30)]
    return node("SignInRewardView", stretch(), [{"type": "SignInRewardView"}, reveal_animator(), {"type": "Button"}], [
        hidden(node("Dim", stretch(), [image(rgb(6, 12, 30, 235), raycast=True)])),
        hidden(node("Light", at(0, 120, 1100, 1100), [image(rgb(255, 214, 120), sprite="glow")])),
        hidden(node("desc", at(0, 640, 1100, 200), text("", 64, rgb(255, 232, 150), True))),
        mask,
        hidden(node("TapToContinue", at(0, -620, 900, 90), text("", 48, rgb(220, 226, 240), i18n=TAP_TEXT))),
        button("OKBtn", at(-240, -560, 400, 170), "btn_blue", OK_TEXT, active=False),
        button("UseBtn", at(240, -560, 400, 170), "btn_green", USE_TEXT, active=False),
    ] + particles)


def sign_in_view():
    cells = []
    for d in range(1, DAYS):
        col, row = (d - 1) % 3, (d - 1) // 3
        cells.append(day_cell(d, (col - 1) * 350, 360 - row * 430, CELL_W, CELL_H))
    cells.append(day_cell(DAYS, 0, -500, 1030, CELL_H))
    panel = node("Panel", at(0, 0, 1140, 1560), [image(sprite="panel", sliced=True, color=rgb(255, 250, 240))], [
        node("Title", at(0, 700, 1000, 110), text("", 76, rgb(196, 92, 20), True, i18n=TITLE_TEXT))] + cells)
    particles = [particle("particle1_1", at(0, 0, 10, 10), (1, 0.85, 0.3, 1)),
                 particle("particle1_2", at(0, 0, 10, 10), (1, 1, 1, 1), radius=150, speed=(20, 80),
                          burst=False, count=24),
                 particle("particle2_1", at(0, -500, 10, 10), (1, 0.7, 0.2, 1), radius=420, count=60),
                 particle("particle2_2", at(0, -500, 10, 10), (1, 1, 1, 1), radius=480, speed=(20, 80),
                          burst=False, count=40)]
    return node("SignInView", stretch(), [
        {"type": "UIViewSettings", "openAnimationType": 0, "closeAnimationType": 0, "isBackKeyEnabled": True},
        board_animator()], [
        node("Dim", stretch(), [image(rgb(0, 0, 0, 170), raycast=True)]),
        panel,
        node("desc", at(0, 890, 1100, 120), text("", 52, rgb(255, 244, 214), True)),
        button("ClaimBtn", at(0, -900, 560, 170), "btn_orange", CLAIM_TEXT, active=False),
    ] + particles + [reveal_panel()])


def main():
    out = os.path.join("content", "ui", "views", "SignInView.prefab")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(sign_in_view(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
