"""Parts of view templates shared by the template writers of this folder: nodes, rects, images,
texts and buttons as the prefab loader reads them."""

W, H = 1242, 2208


def node(name, rect=None, components=None, children=None, active=True):
    n = {"name": name, "rect": rect or stretch()}
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def stretch(l=0, b=0, r=0, t=0):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [(l - r) / 2, (b - t) / 2],
            "sizeDelta": [-(l + r), -(b + t)]}


def at(x, y, w, h, anchor=(0.5, 0.5), pivot=None):
    r = {"anchorMin": list(anchor), "anchorMax": list(anchor), "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def image(color=(1, 1, 1, 1), sprite=None, raycast=False, sliced=False):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = {"atlas": "ui_common", "name": sprite}
        if sliced:
            c["imageType"] = "sliced"
    return c


def text(value="", size=48, color=(1, 1, 1, 1), bold=False, i18n=None, align="center", wrap=False):
    t = [{"type": "Text", "text": value, "fontSize": size, "color": list(color), "alignH": align,
          "alignV": "middle", "bold": bold, "raycastTarget": False}]
    if wrap:
        t[0]["wrap"] = True
    if i18n:
        t.append({"type": "LocalizationText", "I18N": i18n})
    return t


def rgb(r, g, b, a=255):
    return (round(r / 255, 3), round(g / 255, 3), round(b / 255, 3), round(a / 255, 3))


def button(name, rect, sprite, i18n, size=60):
    return node(name, rect, [image(sprite=sprite, raycast=True, sliced=True), {"type": "Button"}],
                [node("Text", stretch(), text(size=size, bold=True, i18n=i18n))])
