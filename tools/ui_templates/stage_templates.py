#!/usr/bin/env python3
"""Writes the challenge mode's templates: the stage map (content/ui/StageView.prefab) and the two
stage win pages (content/ui/views/UIStageWinningView1.prefab, ...2.prefab).

Run from the repository root after changing a layout: python3 tools/ui_templates/stage_templates.py
The child paths are the views' contract; keep them when moving things around."""
import json
import os

from prefab_parts import H, W, at, button, image, node, rgb, stretch, text


# --- the stage map ---------------------------------------------------------------------------

CARD_W, CARD_H = 200, 356


def section_card():
    return node("Section", at(351, -40, CARD_W, CARD_H, anchor=(0, 0.5)), [{"type": "SectionMgr"}], [
        node("CardShadow", at(8, -10, CARD_W, CARD_H), [image(rgb(0, 0, 0, 90))]),
        node("Bg", at(0, 0, CARD_W, CARD_H), [image(rgb(58, 96, 74), raycast=True), {"type": "Button"}], [
            node("RotationCircle", at(0, 0, 64, 64), [image(rgb(255, 255, 255, 200))]),
        ]),
        # Pictures of several images fade through their alpha group; their own colour is a tint.
        node("NormalPokerBack", at(0, 0, CARD_W, CARD_H), [image(sprite="btn_blue", raycast=True, sliced=True),
                                                          {"type": "CanvasGroup"}], [
            node("Inner", stretch(16, 16, 16, 16), [image(rgb(255, 255, 255, 40))]),
            node("Mark", at(0, 0, 120, 120), text("?", 96, rgb(225, 235, 255), True)),
        ]),
        node("Lock", at(0, 0, 100, 100), [image(sprite="panel_dark", raycast=True, sliced=True),
                                          {"type": "CanvasGroup"}], [
            node("Shackle", at(0, 22, 50, 44), [image(rgb(200, 205, 215))], [
                node("Hole", at(0, -4, 26, 36), [image(rgb(20, 24, 30))])]),
            node("Body", at(0, -18, 70, 50), [image(rgb(235, 190, 80))]),
        ]),
    ])


def chapter_item():
    normal = node("NormalItem", stretch(), [image(rgb(0, 0, 0, 70))], [
        node("TitleBg", at(0, 0, 0, 110, anchor=(0, 1), pivot=(0, 1)) | {"anchorMax": [1, 1]},
             [image(rgb(34, 102, 51))], [node("Title", stretch(40, 0, 40, 0), text("", 58, bold=True))]),
        node("Content", at(0, 0, 0, 0, anchor=(0, 0)) | {"anchorMax": [1, 1], "sizeDelta": [0, -110],
                                                        "anchoredPosition": [0, -55]}),
        node("CompleteMark", at(-24, -10, 270, 90, anchor=(1, 1), pivot=(1, 1)),
             [image(), {"type": "CanvasGroup"}],
             [node("Fill", stretch(6, 6, 6, 6), [image(rgb(214, 120, 40))],
                   [node("Text", stretch(), text(size=46, bold=True, i18n=102106))])]),
    ])
    coming = node("ComingSoonItem", stretch(), [image(rgb(0, 0, 0, 70))],
                  [node("Text", stretch(40, 0, 40, 0), text(size=58, color=rgb(255, 224, 138), i18n=102107))])
    classic = node("ClassicModeItem", stretch(), [image(rgb(0, 0, 0, 70))], [
        node("Button", at(0, 0, 640, 190), [image(rgb(40, 120, 200), raycast=True), {"type": "Button"}],
             [node("Text", stretch(), text(size=68, bold=True, i18n=102108))]),
    ])
    return node("ChapterItem", at(0, 0, 1144, 539, anchor=(0, 1), pivot=(0, 1)),
                [{"type": "ChapterUIMgr", "sectionTemplate": section_card()}], [normal, coming, classic])


def stage_view():
    scroll = node("Scroll View", stretch(), [
        {"type": "ScrollRect", "vertical": True, "horizontal": False, "viewport": "Viewport",
         "content": "Viewport/Content"},
        {"type": "ScrollViewController", "item": chapter_item()},
    ], [node("Viewport", stretch(), [image(rgb(0, 0, 0, 0), raycast=True)], [
        node("Content", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, 0],
                         "sizeDelta": [0, H]}),
    ])])
    title = node("Title", at(0, -40, 900, 160, anchor=(0.5, 1), pivot=(0.5, 1)),
                 text(size=88, bold=True, color=rgb(255, 224, 138), i18n=102105))
    back = node("BackButton", at(40, -50, 150, 150, anchor=(0, 1), pivot=(0, 1)),
                [image(rgb(0, 0, 0, 110), raycast=True), {"type": "Button"}],
                [node("Text", stretch(), text("<", 96, bold=True))])
    cover = node("Cover", stretch(), [image(rgb(0, 0, 0, 0), raycast=True)])
    view = node("StageView", stretch(), [image(rgb(18, 62, 44)), {"type": "UIStageView"}],
                [scroll, title, back, cover])
    # The cover starts off: it only blocks taps while a chapter animates.
    cover["active"] = False
    return view


# --- the stage win pages ---------------------------------------------------------------------

def clip(length, tracks, events=()):
    c = {"length": length, "tracks": tracks}
    if events:
        c["events"] = [{"time": t, "function": f} for t, f in events]
    return c


def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": keys}


def win_animator(page):
    in_events = [(0.2, "AnimEventPlayParticle1"), (0.3, "AnimEventPlayParticle3"), (0.4, "AnimEventPlayParticle4"),
                 (0.5, "StartRefreshProcess")] if page == 1 else [(0.3, "AnimEventPlayParticle4"),
                                                                 (0.5, "OnViewInEnd")]
    hidden = [track("WinPage", "alpha", [[0, 0]]), track("UnlockPage", "active", [[0, 0]]),
              track("Dim", "alpha", [[0, 0]])]
    out = [track("WinPage", "alpha", [[0, 1], [0.3, 0]]), track("Dim", "alpha", [[0, 1], [0.3, 0]])]
    clips = {
        "idle": clip(0.05, hidden),
        "in": clip(0.5, [track("Dim", "alpha", [[0, 0], [0.25, 1]]), track("WinPage", "alpha", [[0, 0], [0.2, 1]]),
                         track("WinPage", "scale", [[0, 0.6, 0.6], [0.3, 1.05, 1.05], [0.45, 1, 1]])], in_events),
        "out": clip(0.3, out, [(0.3, "OnOutAnimationEnd")]),
        "unlockIn": clip(0.5, [track("WinPage", "alpha", [[0, 1], [0.25, 0]]),
                               track("UnlockPage", "active", [[0, 1]]),
                               track("UnlockPage", "scale", [[0, 0.5, 0.5], [0.35, 1.05, 1.05], [0.5, 1, 1]]),
                               track("UnlockPage", "alpha", [[0, 0], [0.25, 1]])]),
        "unlockOut": clip(0.3, [track("UnlockPage", "alpha", [[0, 1], [0.3, 0]]),
                                track("WinPage", "alpha", [[0, 0]]), track("Dim", "alpha", [[0, 1], [0.3, 0]])],
                          [(0.3, "OnOutAnimationEnd")]),
        "unlockChapterOut": clip(0.45, [track("WinPage", "scale", [[0, 1, 1], [0.45, 1.2, 1.2]])] + out,
                                 [(0.45, "OnOutAnimationEnd")]),
    }
    states = [{"name": n, "clip": n} for n in ["idle", "in", "out", "unlockIn", "unlockOut", "unlockChapterOut"]]
    triggers = {"In": "in", "Out": "out", "UnlockIn": "unlockIn", "UnlockOut": "unlockOut",
                "UnlockChapterOut": "unlockChapterOut"}
    return {"type": "Animator", "controller": {
        "parameters": {t: "trigger" for t in triggers}, "defaultState": "idle", "states": states, "clips": clips,
        "transitions": [{"from": "Any", "to": s, "trigger": t} for t, s in triggers.items()]}}


def info_row(name, label_id, y):
    return node(name + "Row", at(0, y, 760, 90), [], [
        node("Label", at(-200, 0, 340, 90), text(size=50, color=rgb(220, 230, 220), i18n=label_id, align="left")),
        node(name, at(200, 0, 340, 90), text("0", 56, bold=True, align="right")
),
    ])


# --- particles (engine fx; sprites of the effects atlas "fx") ---------------------------------

def particles(**effect):
    e = {"type": "ParticleSystem", "playOnAwake": False, "blend": "add", "space": "local"}
    e.update(effect)
    return e


def fx(name):
    return {"atlas": "fx", "name": name}


# What the page's clips and the slider start: a shower of paper, rays of light behind the title,
# stars, the chapter's burst, two side bursts, and sparks running with the slider.
PARTICLES = {
    "Paper": particles(duration=3.0, maxParticles=90, bursts=[{"time": 0, "count": 70}],
                       shape={"type": "box", "size": [1000, 10]}, lifetime=[2.2, 3.0], speed=[350, 750],
                       size=[7, 12], rotation=[0, 360], angularVelocity=[-300, 300],
                       startColor=[[1, 0.82, 0.3, 1], [0.45, 0.85, 1, 1]], gravity=700, drag=1.2,
                       colorOverLife=[[0, 1, 1, 1, 1], [0.8, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                       sprite=fx("ribbon"), blend="alpha", seed=2101),
    "light": particles(duration=1.2, maxParticles=6, bursts=[{"time": 0, "count": 3, "cycles": 2, "interval": 0.4}],
                       lifetime=[0.9, 1.1], speed=[0, 0], size=[420, 560],
                       startColor=[[1, 0.92, 0.6, 0.16]],
                       sizeOverLife=[[0, 0.6], [1, 1.1]], colorOverLife=[[0, 1, 1, 1, 0], [0.3, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                       sprite=fx("glow_large"), seed=2102),
    "star": particles(duration=1.4, maxParticles=40, bursts=[{"time": 0, "count": 24}],
                      shape={"type": "circle", "radius": 60}, lifetime=[0.8, 1.3], speed=[120, 420],
                      size=[24, 48], rotation=[0, 360], angularVelocity=[-180, 180],
                      startColor=[[1, 0.9, 0.45, 1], [1, 1, 1, 1]], drag=2,
                      sizeOverLife=[[0, 1], [1, 0.3]], colorOverLife=[[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                      sprite=fx("star"), seed=2103),
    "chapter": particles(duration=1.0, maxParticles=60, bursts=[{"time": 0, "count": 48}],
                         shape={"type": "circle", "radius": 20, "edge": True}, lifetime=[0.6, 1.0],
                         speed=[380, 700], size=[14, 26], startColor=[[1, 0.7, 0.3, 1], [1, 0.95, 0.6, 1]],
                         drag=2.5, sizeOverLife=[[0, 1], [1, 0.2]],
                         colorOverLife=[[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]], sprite=fx("dot"), seed=2104),
    "particle4": particles(duration=1.0, maxParticles=50, bursts=[{"time": 0, "count": 36}],
                           shape={"type": "cone", "angle": 35, "radius": 10}, lifetime=[0.7, 1.2],
                           speed=[300, 620], size=[16, 30], rotation=[0, 360],
                           startColor=[[0.6, 1, 0.5, 1], [1, 0.85, 0.35, 1]], gravity=520, drag=0.8,
                           sizeOverLife=[[0, 1], [1, 0.4]], colorOverLife=[[0, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                           sprite=fx("star"), seed=2105),
    "SliderParticle": particles(duration=1.0, loop=True, rate=60, maxParticles=100,
                                shape={"type": "line", "length": 740}, lifetime=[0.4, 0.8], speed=[30, 120],
                                size=[20, 36], startColor=[[1, 1, 0.75, 1], [0.7, 1, 0.6, 1]],
                                sizeOverLife=[[0, 1], [1, 0.2]],
                                colorOverLife=[[0, 1, 1, 1, 0], [0.2, 1, 1, 1, 1], [1, 1, 1, 1, 0]],
                                sprite=fx("glow"), seed=2106),
}


def win_page(page):
    content = [
        node("SliderTitle", at(0, -40 if page == 1 else 40, 800, 90), text("", 60, bold=True, color=rgb(255, 224, 138))),
        node("Slider", at(0, -140 if page == 1 else -60, 760, 44), [{"type": "Slider", "interactable": False}], [
            node("Background", stretch(), [image(rgb(0, 0, 0, 110))]),
            node("Fill Area", stretch(4, 4, 4, 4), [], [
                node("Fill", {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                              "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}, [image(rgb(120, 210, 90))])]),
        ]),
    ]
    if page == 1:
        content.insert(0, node("InfoCover", at(0, 220, 800, 330), [image(rgb(0, 0, 0, 60))], [
            info_row("Score", 100000, 105), info_row("Time", 100001, 0), info_row("Move", 100002, -105)]))
    win_children = [
        node("Header", at(0, -70, 900, 130, anchor=(0.5, 1), pivot=(0.5, 1)),
             text(size=80, bold=True, color=rgb(255, 224, 138), i18n=102111)),
        node("Content", stretch()),
    ]
    win_children[1]["children"] = content
    if page == 1:
        win_children.append(button("Button", at(0, 110, 560, 150, anchor=(0.5, 0)), "btn_green", 102109))
    win = node("WinPage", at(0, 0, 1000, 1150 if page == 1 else 720), [image(sprite="panel_dark", sliced=True)],
               win_children)
    unlock_panel = node("UIUnlockSectionView", at(0, 0, 900, 1500), [image(sprite="panel_dark", sliced=True),
                                                                      {"type": "UnlockSection"}], [
        node("Title", at(0, -60, 820, 120, anchor=(0.5, 1), pivot=(0.5, 1)),
             text(size=58, bold=True, color=rgb(255, 224, 138), i18n=102110)),
        node("picture", at(0, 40, 600, 1000), [image(rgb(255, 255, 255))], [
            node("BgMask", stretch(12, 12, 12, 12), [image(rgb(20, 40, 30))], [
                node("GameBackground", stretch(), [image(rgb(58, 96, 74))])])]),
        button("Button", at(0, 90, 520, 150, anchor=(0.5, 0)), "btn_orange", 102109),
    ])
    places = {"Paper": (0, 450), "light": (0, 420), "star": (0, 420), "chapter": (0, -140)}
    effects = [node("Particle_WinPage", stretch(), [], [node(n, at(*places[n], 10, 10), [PARTICLES[n]]) for n in
                                                        ["Paper", "light", "star", "chapter"]])] if page == 1 else []
    side = [node("particle4_%d" % (k + 1), at(x, 400, 10, 10), [PARTICLES["particle4"]]) for k, x in
            enumerate((-300, 300))]
    side[0]["rect"]["rotation"] = 30
    side[1]["rect"]["rotation"] = -30
    effects += side
    # The pages find the slider's sparks at their root; they lie over the slider.
    effects.append(node("SliderParticle", at(0, -140 if page == 1 else -60, 760, 44), [PARTICLES["SliderParticle"]]))
    # The emitters start off and are switched on by the clips' events; the container of the
    # first page's emitters stays on, or its emitters could never show.
    for p in effects:
        if "children" not in p:
            p["active"] = False
        for c in p.get("children", []):
            c["active"] = False
    unlock_page = node("UnlockPage", stretch(), [], [unlock_panel])
    unlock_page["active"] = False
    name = "UIStageWinningView%d" % page
    return node(name, stretch(), [
        {"type": "UIViewSettings", "openAnimationType": 0, "closeAnimationType": 0, "isBackKeyEnabled": False},
        win_animator(page),
    ], [node("Dim", stretch(), [image(rgb(0, 0, 0, 170), raycast=True)]), win,
        unlock_page] + effects)


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write(os.path.join("content", "ui", "StageView.prefab"), stage_view())
    for page in (1, 2):
        write(os.path.join("content", "ui", "views", "UIStageWinningView%d.prefab" % page), win_page(page))
