#!/usr/bin/env python3
"""Writes the templates of the engagement views: the background gift (UIGivingPresentView), the
login reward as a popup (UILoginRewardView), a gift box (UILoginRewardBoxView) and a spin reel
(UILoginRewardSpinView with its reel item SpinRewardItem), all under content/ui/views/.

Run from the repository root after changing a layout: python3 tools/ui_templates/engagement_templates.py
The child paths, triggers and animation events are the views' contract; keep them."""
import json
import os

from prefab_parts import at, image, node, stretch
from prefab_parts import button as parts_button
from prefab_parts import text as parts_text

GOLD = (1, 0.87, 0.45, 1)
DARK = (0.15, 0.2, 0.28, 1)
NAVY = (0.13, 0.17, 0.32, 1)


def raw(color=(1, 1, 1, 1)):
    return {"type": "RawImage", "color": list(color), "raycastTarget": False}


def text(value="", size=48, color=(1, 1, 1, 1), bold=False, i18n=None):
    return parts_text(value, size, color, bold, i18n, wrap=True)


def button(name, rect, sprite, i18n, size=58):
    return parts_button(name, rect, sprite, i18n, size)


def sparkles(name, x, y, seed, colour=GOLD, rate=18, loop=True, burst=0, active=True):
    ps = {"type": "ParticleSystem", "duration": 2.0, "loop": loop, "maxParticles": 80, "rate": rate,
          "shape": {"type": "circle", "radius": 260, "edge": False}, "lifetime": [0.8, 1.6], "speed": [30, 120],
          "size": [18, 40], "rotation": [0, 360], "startColor": [list(colour), [1, 1, 1, 1]], "gravity": -40,
          "colorOverLife": [[0, 1, 1, 1, 0], [0.2, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
          "sprite": {"atlas": "ui_common", "name": "glow"}, "blend": "add", "seed": seed, "playOnAwake": True}
    if burst:
        ps["bursts"] = [{"time": 0, "count": burst}]
    return node(name, at(x, y, 10, 10), [ps], active=active)


def fade_animator(extra_tracks_in=()):
    return {"type": "Animator", "controller": {
        "parameters": {"FadeState": "int"}, "defaultState": "Idle",
        "states": [{"name": "Idle"}, {"name": "FadeIn", "clip": "fade_in"}, {"name": "FadeOut", "clip": "fade_out"}],
        "transitions": [{"from": "Any", "to": "FadeIn", "int": "FadeState", "equals": 1},
                        {"from": "Any", "to": "FadeOut", "int": "FadeState", "equals": 2}],
        "clips": {
            "fade_in": {"length": 0.3, "tracks": [{"path": "", "property": "float:canvasAlpha", "keys": [[0, 0], [0.3, 1]]},
                                                   {"path": "Panel", "property": "scale",
                                                    "keys": [[0, 0.85, 0.85], [0.2, 1.04, 1.04], [0.3, 1, 1]]},
                                                   *extra_tracks_in],
                        "events": [{"time": 0.3, "function": "OnOpened"}]},
            "fade_out": {"length": 0.2, "tracks": [{"path": "", "property": "float:canvasAlpha", "keys": [[0, 1], [0.2, 0]]}],
                         "events": [{"time": 0.2, "function": "OnClosed"}]}}}}


def root(name, animator, children, open_fx=1, close_fx=1):
    return node(name, stretch(), [
        {"type": "UIViewSettings", "openAnimationType": open_fx, "closeAnimationType": close_fx, "isBackKeyEnabled": True},
        {"type": "UIFadeInOutAnimation", "canvasAlpha": 0}, animator], children)


def dim(alpha=0.65):
    return node("Dim", stretch(), [image((0, 0, 0, alpha), raycast=True)])


def next_day_note(y):
    # NextDesc is the whole note; NextDayNum ("in N days") or NextDayTommorrow shows inside it.
    return node("NextDesc", at(0, y, 860, 70), text(size=40, color=(0.9, 0.93, 1, 1), i18n=102052), [
        node("NextDayNum", at(0, -64, 860, 60), text(size=44, color=GOLD, bold=True), active=False),
        node("NextDayTommorrow", at(0, -64, 860, 60), text(size=44, color=GOLD, bold=True, i18n=102054), active=False),
    ], active=False)


def icon_pair(y, size=360):
    # IconBg / Icon for a flat animation, IconBg2 / Icon2 for a 3D one.
    return [node("IconBg", at(0, y, size + 60, size + 60), [raw()]),
            node("IconBg2", at(0, y, size + 60, size + 60), [raw()], active=False),
            node("Icon", at(0, y, size, size), [raw()]),
            node("Icon2", at(0, y, size, size), [raw()], active=False)]


def gift_view():
    panel = node("Panel", at(0, 60, 1000, 1500), [image(sprite="panel", sliced=True)], [
        node("Title", at(0, 640, 940, 120), text(size=56, color=DARK, bold=True, i18n=102033)),
        node("Frame", at(0, 110, 560, 960), [image(GOLD, sprite="panel", sliced=True)]),
        node("giftBackgroundImage", at(0, 110, 520, 920), [raw()]),
        node("content", at(0, -440, 900, 90), text(size=44, color=DARK)),
        button("okButton", at(-230, -600, 380, 130), "btn_blue", 1),
        button("refreshBackgroundButton", at(230, -600, 380, 130), "btn_green", 102035),
    ])
    return root("UIGivingPresentView", fade_animator(), [dim(), panel, sparkles("Sparkles", 0, 230, 3101, rate=8)])


def login_popup():
    panel = node("Panel", at(0, 40, 980, 1180), [image(NAVY, sprite="panel", sliced=True)], [
        node("Title", at(0, 480, 900, 110), text(size=66, color=GOLD, bold=True, i18n=102050)),
        node("Desc", at(0, 380, 900, 80), text(size=42, color=(0.9, 0.93, 1, 1), i18n=102059)),
        *icon_pair(90),
        node("AnimID", at(0, -150, 600, 60), text(size=36)),
        next_day_note(-250),
        button("ReceiveBtn", at(0, -470, 460, 140), "btn_green", 102051, 62),
    ])
    return root("UILoginRewardView", fade_animator(), [dim(), sparkles("Sparkles", 0, 130, 2901), panel])


def clip(length, tracks, events=()):
    return {"length": length, "tracks": tracks, "events": list(events)}


def box_view():
    holder = node("Holder", at(0, 60, 700, 700), children=[
        node("box1", at(0, -80, 520, 380), [image((0.85, 0.25, 0.25, 1), sprite="btn_orange", sliced=True)]),
        node("box2", at(0, 150, 580, 160), [image((0.95, 0.75, 0.3, 1), sprite="btn_orange", sliced=True)]),
    ])
    reward = node("Reward", at(0, 120, 420, 420), children=[
        node("rewardAnimIconBg", at(0, 0, 420, 420), [raw()]),
        node("rewardAnimIcon", at(0, 0, 360, 360), [raw()]),
    ])
    p1 = node("particleNode1", at(0, 60, 10, 10), children=[
        sparkles("particle1_11", 0, 0, 4011, active=False), sparkles("particle1_12", 0, 0, 4012, (1, 1, 1, 1), active=False)])
    p2 = node("particleNode2", at(0, 120, 10, 10), children=[
        sparkles("particle2_%d" % i, (i - 4) * 40, 0, 4020 + i, burst=40, loop=i > 6, active=False) for i in range(1, 9)])
    anim = {"type": "Animator", "controller": {
        "parameters": {"OpenBox": "trigger", "BoxJump": "trigger", "FadeOut": "trigger"}, "defaultState": "In",
        "states": [{"name": "In", "clip": "in"}, {"name": "boxJump", "clip": "jump", "loop": True},
                   {"name": "OpenBox", "clip": "open"}, {"name": "FadeOut", "clip": "fade_out"}],
        "transitions": [{"from": "In", "to": "boxJump", "trigger": "BoxJump"},
                        {"from": "boxJump", "to": "OpenBox", "trigger": "OpenBox"},
                        {"from": "Any", "to": "FadeOut", "trigger": "FadeOut"}],
        "clips": {
            "in": clip(0.4, [{"path": "", "property": "float:canvasAlpha", "keys": [[0, 0], [0.3, 1]]},
                             {"path": "Holder", "property": "scale", "keys": [[0, 0.3, 0.3], [0.3, 1.1, 1.1], [0.4, 1, 1]]}],
                       [{"time": 0.4, "function": "OnOpened"}, {"time": 0.4, "function": "AnimationEventInEnd"},
                        {"time": 0.4, "function": "AnimationEventParticle1_1"}]),
            "jump": clip(0.8, [{"path": "Holder", "property": "position", "keys": [[0, 0, 60], [0.4, 0, 100], [0.8, 0, 60]]}]),
            "open": clip(1.6, [{"path": "Holder/box2", "property": "position", "keys": [[0, 0, 150], [0.4, 0, 700]]},
                               {"path": "Holder/box2", "property": "active", "keys": [[0, 1], [0.4, 0]]},
                               {"path": "Reward", "property": "active", "keys": [[0, 0], [0.35, 1]]},
                               {"path": "Reward", "property": "scale", "keys": [[0.35, 0.2, 0.2], [0.8, 1.15, 1.15], [1.0, 1, 1]]},
                               {"path": "Holder/box1", "property": "float:alpha", "keys": [[0.4, 1], [0.9, 0]]}],
                         [{"time": 0.05, "function": "AnimationEventParticle1_2"},
                          {"time": 0.3, "function": "AnimationEventParticle2_1"},
                          {"time": 0.5, "function": "AnimationEventParticle2_2"},
                          {"time": 0.7, "function": "AnimationEventParticle2_3"},
                          {"time": 0.9, "function": "AnimationEventParticle2_4"},
                          {"time": 1.0, "function": "AnimationEventOpenBoxEnd"},
                          {"time": 1.6, "function": "AnimationEventReceiveReward"}]),
            "fade_out": clip(0.25, [{"path": "", "property": "float:canvasAlpha", "keys": [[0, 1], [0.25, 0]]}],
                             [{"time": 0.25, "function": "OnClosed"}]),
        }}}
    children = [dim(0.88), node("back", stretch(), [image((0, 0, 0, 0), raycast=True), {"type": "Button"}]),
                node("Title", at(0, 720, 1000, 120), text(size=70, color=GOLD, bold=True, i18n=102050)),
                node("descText", at(0, 560, 1000, 90), text(size=46, i18n=102053)),
                p1, holder, reward, p2, node("Note", at(0, -520, 900, 200), children=[next_day_note(0)])]
    reward["active"] = False
    return node("UILoginRewardBoxView", stretch(), [
        {"type": "UIViewSettings", "openAnimationType": 2, "closeAnimationType": 2, "isBackKeyEnabled": True},
        {"type": "UIFadeInOutAnimation", "canvasAlpha": 0}, anim], children)


ITEM_SPACE = 325


def spin_item():
    return node("SpinRewardItem", at(0, 0, 300, 300), [{"type": "SpinRewardItem"}], [
        node("bg", stretch(), [image((1, 1, 1, 0.12), sprite="panel", sliced=True)]),
        node("IconBg", at(0, 0, 280, 280), [raw()], active=False),
        node("icon", at(0, 0, 250, 250), children=[node("Icon", stretch(), [raw()], active=False)]),
    ])


def spin_view():
    # No clipping in the engine: the controller fades the items out away from the window.
    reel = node("Reel", at(0, 120, 380, 1000), [image((0.05, 0.08, 0.16, 1), sprite="panel", sliced=True)], [
        node("container", at(0, 0, 300, 300)),
        node("Window", at(0, 0, 360, 340), [image((1, 0.87, 0.45, 0.3), sprite="panel", sliced=True)]),
    ])
    groups = [node("particleNode%d" % g, at(0, 120, 10, 10), children=[
        sparkles("p%d_%d" % (g, i), (i - 1) * 120, 0, 5000 + g * 10 + i, loop=g != 3, burst=30 if g == 3 else 0)
        for i in range(3)], active=False) for g in (1, 2, 3)]
    reward = node("Reward", at(0, 120, 380, 380), children=[
        node("rewardAnimIconBg", stretch(), [raw()]), node("rewardAnimIcon", at(0, 0, 320, 320), [raw()])], active=False)
    anim = {"type": "Animator", "controller": {
        "parameters": {t: "trigger" for t in ("In", "Spin", "UpFrame", "BackRoundFast", "UpFrameStop", "SpinFinish", "FadeOut")},
        "defaultState": "Opening",
        "states": [{"name": "Opening", "clip": "opening"}, {"name": "Idle"}, {"name": "In", "clip": "in"},
                   {"name": "Spin", "clip": "spin"}, {"name": "Spinning", "clip": "frame_fast", "loop": True},
                   {"name": "Stop", "clip": "frame_stop"}, {"name": "Finish", "clip": "finish"},
                   {"name": "FadeOut", "clip": "fade_out"}],
        "transitions": [{"from": "Any", "to": "In", "trigger": "In"}, {"from": "Any", "to": "Spin", "trigger": "Spin"},
                        {"from": "Any", "to": "Spinning", "trigger": "BackRoundFast"},
                        {"from": "Any", "to": "Stop", "trigger": "UpFrameStop"},
                        {"from": "Any", "to": "Finish", "trigger": "SpinFinish"},
                        {"from": "Any", "to": "FadeOut", "trigger": "FadeOut"}],
        "clips": {
            "opening": clip(0.3, [{"path": "", "property": "float:canvasAlpha", "keys": [[0, 0], [0.3, 1]]}],
                            [{"time": 0.3, "function": "OnOpened"}]),
            "in": clip(0.3, [{"path": "Frame", "property": "scale", "keys": [[0, 0.9, 0.9], [0.2, 1.04, 1.04], [0.3, 1, 1]]}]),
            "spin": clip(0.3, [{"path": "spinBtn", "property": "scale", "keys": [[0, 1, 1], [0.15, 0.9, 0.9], [0.3, 1, 1]]}],
                         [{"time": 0.3, "function": "StartSpinInSpinView"}]),
            "frame_fast": clip(0.2, [{"path": "Frame/Lights", "property": "float:alpha", "keys": [[0, 1], [0.1, 0.3], [0.2, 1]]}]),
            "frame_stop": clip(0.2, [{"path": "Frame/Lights", "property": "float:alpha", "keys": [[0, 1], [0.2, 1]]}]),
            "finish": clip(1.2, [{"path": "Reward", "property": "active", "keys": [[0, 1]]},
                                 {"path": "Reward", "property": "scale", "keys": [[0, 0.3, 0.3], [0.5, 1.2, 1.2], [0.7, 1, 1]]}],
                           [{"time": 0.7, "function": "AnimationEventReceiveReward"},
                            {"time": 1.2, "function": "OnRewardFinish"}]),
            "fade_out": clip(0.25, [{"path": "", "property": "float:canvasAlpha", "keys": [[0, 1], [0.25, 0]]}],
                             [{"time": 0.25, "function": "OnClosed"}]),
        }}}
    frame = node("Frame", at(0, 120, 560, 1160), [image(NAVY)], [
        node("Lights", stretch(), [image((1, 0.87, 0.45, 0.12), sprite="panel", sliced=True)])])
    children = [dim(0.88), frame, reel, reward, *groups,
                node("Title", at(0, 860, 1000, 120), text(size=70, color=GOLD, bold=True, i18n=102050)),
                node("descText", at(0, 720, 1000, 90), text(size=46, i18n=102056)),
                node("particleButton", at(0, -620, 10, 10), children=[sparkles("glow", 0, 0, 5101, rate=10)], active=False),
                button("spinBtn", at(0, -620, 460, 150), "btn_orange", 102158, 64),
                node("Note", at(0, -800, 900, 200), children=[next_day_note(0)])]
    return node("UILoginRewardSpinView", stretch(), [
        {"type": "UIViewSettings", "openAnimationType": 2, "closeAnimationType": 2, "isBackKeyEnabled": True},
        {"type": "UIFadeInOutAnimation", "canvasAlpha": 0}, image((0, 0, 0, 0), raycast=True), {"type": "Button"},
        {"type": "SpinRewardController"}, anim], children)


def write(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    out = "content/ui/views"
    write(f"{out}/UIGivingPresentView.prefab", gift_view())
    write(f"{out}/UILoginRewardView.prefab", login_popup())
    write(f"{out}/UILoginRewardBoxView.prefab", box_view())
    write(f"{out}/UILoginRewardSpinView.prefab", spin_view())
    write(f"{out}/SpinRewardItem.prefab", spin_item())
