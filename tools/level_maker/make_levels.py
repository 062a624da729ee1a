#!/usr/bin/env python3
"""Writes the level scenes and their solutions from tools/level_maker/levels.json.

Every level scene shares one layout (camera, board, wallet, HUD, end panels); a level entry only
says what differs: its shapes, its birds, the hard-match threshold, the payout and the solution
as a list of moves ("shape i to board point x, z"). For each level this writes

  content/scenes/<name>.json      the scene
  content/solutions/<name>.json   an input script: the solution's drags, a tap on the win
                                  panel's next button, then quit

The solution is checked by the game itself: the scene is loaded by the real loader and the moves
are played through its touch path by tintwell-solve --plan (tools/level_tools), which writes the
script only when they win, so a level that cannot be won by its solution is never written. The
end-to-end tests then play every solution through the real executable. tintwell-solve must be
built first (cmake --build --preset dev --target tintwell-solve; TINTWELL_SOLVE names another
binary). Usage: make_levels.py [--check] (only check, write nothing).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# ---- screen and camera --------------------------------------------------------------------------

SCREEN_W, SCREEN_H = 540, 960       # the window the solutions are written for (the default)
REF_W, REF_H = 1080, 1920           # the HUD's design size
ORTHO = 5.0                         # camera half height, world units
HUD_SCALE = SCREEN_W / REF_W        # CanvasScaler at match 0.5 on a 9:16 screen

# ---- the solution, replayed by the game ---------------------------------------------------------

def solver_binary():
    """The built tintwell-solve: TINTWELL_SOLVE, else the dev or release build tree's."""
    env = os.environ.get("TINTWELL_SOLVE")
    candidates = [env] if env else [os.path.join(ROOT, "build", preset, "tools", "level_tools",
                                                 "tintwell-solve") for preset in ("dev", "release")]
    for c in candidates:
        if c and os.access(c, os.X_OK):
            return c
    raise SystemExit("tintwell-solve is not built: cmake --build --preset dev --target "
                     "tintwell-solve (or set TINTWELL_SOLVE)")

def placement(pattern, level_name):
    """Board points of a placement pattern, from tintwell-place (beside tintwell-solve):
    {"circle": [x, z], "radius": r, "interval": i, "resolution": n, "rings": k} or
    {"rectangle": [x, z], "width": w, "height": h, "xInterval": a, "yInterval": b}."""
    kind = "circle" if "circle" in pattern else "rectangle"
    if kind not in pattern:
        raise SystemExit("%s: a placement names \"circle\" or \"rectangle\"" % level_name)
    x, z = pattern[kind]
    flags = {"radius": "--radius", "interval": "--interval", "resolution": "--resolution",
             "rings": "--rings", "width": "--width", "height": "--height",
             "xInterval": "--x-interval", "yInterval": "--y-interval"}
    args = [os.path.join(os.path.dirname(solver_binary()), "tintwell-place"), kind, str(x), str(z)]
    for key, value in pattern.items():
        if key == kind:
            continue
        if key not in flags:
            raise SystemExit("%s: unknown placement field %r" % (level_name, key))
        args += [flags[key], str(value)]
    run = subprocess.run(args, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit("%s: placement: %s" % (level_name, run.stderr.strip()))
    return json.loads(run.stdout)

def lay_out(level):
    """Shapes without a "pos" take the points of the level's "placement" pattern, in order."""
    if "placement" not in level:
        return
    points = placement(level["placement"], level["name"])
    free = [s for s in level["shapes"] if "pos" not in s]
    if len(free) > len(points):
        raise SystemExit("%s: the placement has %d points for %d shapes without a pos"
                         % (level["name"], len(points), len(free)))
    for shape, point in zip(free, points):
        shape["pos"] = point

def scratch_content(folder):
    """A content root in `folder` that shows the real content except the scenes and layouts,
    which the maker writes there first, so --check never touches content/."""
    for entry in os.listdir(CONTENT):
        if entry not in ("scenes", "assets"):
            os.symlink(os.path.join(CONTENT, entry), os.path.join(folder, entry))
    os.makedirs(os.path.join(folder, "assets"))
    for entry in os.listdir(os.path.join(CONTENT, "assets")):
        if entry != "layouts":
            os.symlink(os.path.join(CONTENT, "assets", entry), os.path.join(folder, "assets", entry))
    for sub in ("scenes", "assets/layouts"):
        os.makedirs(os.path.join(folder, sub))

def replay(level, files, folder):
    """Plays the level's solution moves in the game; returns the written script's text."""
    for rel, text in files:
        with open(os.path.join(folder, rel), "w", encoding="utf-8") as out:
            out.write(text)
    plan = os.path.join(folder, level["name"] + ".plan.json")
    with open(plan, "w", encoding="utf-8") as out:
        json.dump([{"shape": m["shape"], "to": m["to"]} for m in level["solution"]], out)
    script = os.path.join(folder, level["name"] + ".solution.json")
    run = subprocess.run([solver_binary(), "--content", folder, "--plan", plan, "--out", script,
                          "scenes/%s.json" % level["name"]], capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit((run.stderr or run.stdout).strip())
    with open(script, encoding="utf-8") as f:
        return f.read()

# ---- scene building -----------------------------------------------------------------------------

PALETTE = ["Red", "Yellow", "Blue", "White", "Black"]

def colour_path(name):
    if name not in PALETTE:
        raise SystemExit("unknown colour %r (palette: %s)" % (name, ", ".join(PALETTE)))
    return "assets/colors/%s.json" % name

class Ids:
    def __init__(self):
        self.next = 1

    def take(self):
        self.next += 1
        return self.next - 1

def ref(obj_id, component):
    return {"id": obj_id, "component": component}

def rect(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5), **extra):
    t = {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    t.update(extra)
    return t

def ui(ids, name, parent, transform, components, active=True, layer="UI"):
    o = {"id": ids.take(), "name": name, "parent": parent, "layer": layer,
         "transform": transform, "components": components}
    if not active:
        o["active"] = False
    return o

def label(text, size, colour, align="MiddleCenter"):
    return {"type": "Text", "text": text, "font": "fonts/ui_font.json", "fontSize": size,
            "color": colour, "alignment": align, "horizontalOverflow": "Overflow",
            "verticalOverflow": "Overflow"}

def image(colour, shape="Rectangle", raycast=True, **extra):
    c = {"type": "Image", "color": colour, "shape": shape, "raycastTarget": raycast}
    c.update(extra)
    return c

INK = "#3B3A45"
PAPER = "#FFFDF7"
TRACK = "#E4DCCB"
GREEN = "#4CAF6A"
GOLD = "#F2B632"

def bar(ids, objects, name, parent, anchor, pos, size, fill_colour, extra_components, depth=0):
    """A horizontal bar: a slider the player cannot move, with a track and a fill. Its pivot is
    its left end, so the end of the fill is the pivot plus the filled width.

    With a `depth`, the bar's components sit on a holder that far from the camera and the
    slider's graphics on a child back at the overlay's plane (the overlay draws only there): a
    solved bird flying to the bar aims at the holder's position, so it stays in front of the
    board, in view, all the way."""
    holder = ids.take() if depth else None
    bar_id = ids.take()
    track_id, fill_area_id, fill_id = ids.take(), ids.take(), ids.take()
    slider = {"type": "Slider", "interactable": False, "fillRect": ref(fill_id, "RectTransform"),
              "minValue": 0, "maxValue": 1, "value": 0}
    if holder:
        objects.append({"id": holder, "name": name, "parent": parent, "layer": "UI",
                        "transform": rect(anchor, anchor, pos, size, pivot=(0, 0.5), z=depth),
                        "components": extra_components(bar_id)})
        objects.append({"id": bar_id, "name": "Bar", "parent": holder, "layer": "UI",
                        "transform": rect((0, 0), (1, 1), (0, 0), (0, 0), z=-depth),
                        "components": [slider]})
    else:
        objects.append({"id": bar_id, "name": name, "parent": parent, "layer": "UI",
                        "transform": rect(anchor, anchor, pos, size, pivot=(0, 0.5)),
                        "components": [slider] + extra_components(bar_id)})
    objects.append(ui_obj(track_id, "Track", bar_id, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image(TRACK, "RoundedRectangle", False, cornerRadius=size[1] / 2)]))
    objects.append(ui_obj(fill_area_id, "Fill Area", bar_id,
                          rect((0, 0), (1, 1), (0, 0), (0, 0)), []))
    objects.append(ui_obj(fill_id, "Fill", fill_area_id, rect((0, 0), (0, 1), (0, 0), (0, 0)),
                          [image(fill_colour, "RoundedRectangle", False,
                                 cornerRadius=size[1] / 2)]))
    return bar_id

def ui_obj(obj_id, name, parent, transform, components, active=True):
    o = {"id": obj_id, "name": name, "parent": parent, "layer": "UI", "transform": transform,
         "components": components}
    if not active:
        o["active"] = False
    return o

def button(ids, objects, name, parent, transform, colour, text, text_size, extra=()):
    b = ids.take()
    objects.append(ui_obj(b, name, parent, transform,
                          [image(colour, "RoundedRectangle", True, cornerRadius=48),
                           {"type": "Button", "targetGraphic": ref(b, "Image")}] + list(extra)))
    objects.append(ui_obj(ids.take(), "Label", b, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [label(text, text_size, PAPER)]))
    return b

# Where the win panel's next button sits (reference units from the screen centre).
NEXT_BUTTON_POS = (0, -170)
NEXT_BUTTON_SIZE = (440, 150)

# The shop bar: three buttons along the bottom of the screen, inside the bottom bar, under the
# soft-match bar (reference units). Each shows its item and its price; the reset button puts
# the shapes back where the level starts them.
SOFT_BAR_Y = 192
SHOP_BUTTON_Y = 84
SHOP_BUTTON_SIZE = (300, 150)
SHOP_ITEMS = [
    # (object name, component, item label, colour, x)
    ("Rainbow Button", "RainbowButton", "Rainbow", "#8A63C9", -340),
    ("Re-roll Button", "ShapeReRoller", "Re-roll", "#3F88C5", 0),
    ("Reset Button", "ShapeReSetter", "Reset", "#D9704A", 340),
]

def shop_bar(ids, objects, canvas, layout):
    for name, kind, item, colour, x in SHOP_ITEMS:
        b, price = ids.take(), ids.take()
        shop = {"type": kind, "button": ref(b, "Button"), "priceText": ref(price, "Text"),
                "isTutorialLevel": False}
        if kind == "RainbowButton":
            shop["rainbowPrefab"] = "assets/templates/Rainbow.json"
        if kind == "ShapeReSetter":
            shop["resetPositionData"] = layout
        objects.append(ui_obj(b, name, canvas,
                              rect((0.5, 0), (0.5, 0), (x, SHOP_BUTTON_Y), SHOP_BUTTON_SIZE),
                              [image(colour, "RoundedRectangle", True, cornerRadius=40),
                               {"type": "Button", "targetGraphic": ref(b, "Image")}, shop]))
        objects.append(ui_obj(ids.take(), "Label", b,
                              rect((0, 0.5), (1, 1), (0, 0), (0, 0)),
                              [label(item, 40, PAPER)]))
        objects.append(ui_obj(price, "Price", b, rect((0, 0), (1, 0.5), (0, 0), (0, 0)),
                              [label("$0", 44, PAPER)]))

def layout_path(level):
    return "assets/layouts/%s.json" % level["name"]

def reset_layout(level):
    """The reset button's layout: every shape back at its start, measured from the board
    origin (anchored to the board, so the camera's pan and zoom and the screen size do not
    move it)."""
    return {"type": "ResetPositionData",
            "positions": [[s["pos"][0], 0, s["pos"][1]] for s in level["shapes"]],
            "origin": [0, 0, 0]}

def hud(ids, channels, layout):
    objects = []
    canvas = ids.take()
    win, lose, next_b, retry_b = ids.take(), ids.take(), None, None
    objects.append(None)  # the canvas, filled in once the panels' ids are known

    # Top bar: retry, level label, bird counter, progress bar, coins.
    objects.append(ui_obj(ids.take(), "Top Bar", canvas,
                          rect((0, 1), (1, 1), (0, 0), (0, 250), pivot=(0.5, 1)),
                          [image("#FFFFFFB0", "Rectangle", True)]))
    retry = ids.take()
    objects.append(ui_obj(retry, "Retry Button", canvas,
                          rect((0, 1), (0, 1), (100, -85), (130, 130)),
                          [image(INK, "Circle", True),
                           {"type": "Button", "targetGraphic": ref(retry, "Image")},
                           {"type": "RetryOnButtonClick"}]))
    objects.append(ui_obj(ids.take(), "Label", retry, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [label("Retry", 34, PAPER)]))
    level_label = ids.take()
    objects.append(ui_obj(level_label, "Level Label", canvas,
                          rect((0.5, 1), (0.5, 1), (0, -80), (520, 100)),
                          [label("关卡", 72, INK),
                           {"type": "LevelCounterUI",
                            "currentLevelText": ref(level_label, "Text")}]))
    counter = ids.take()
    objects.append(ui_obj(ids.take(), "Bird Icon", canvas,
                          rect((0.5, 1), (0.5, 1), (-400, -185), (44, 44)),
                          [image("#7FB7E6", "Circle", False)]))
    objects.append(ui_obj(counter, "Bird Counter", canvas,
                          rect((0.5, 1), (0.5, 1), (-345, -185), (80, 60), pivot=(0, 0.5)),
                          [label("0", 44, INK, "MiddleLeft"),
                           {"type": "BirdCounter", "birdCountText": ref(counter, "Text"),
                            "onBirdCountChanged": channels["birds"]}]))
    bar(ids, objects, "Level Progress", canvas, (0.5, 1), (-260, -185), (620, 34), GREEN,
        lambda me: [{"type": "LevelProgressionSlider", "slider": ref(me, "Slider"),
                     "onBirdCountChange": channels["birds"], "sliderMoveDuration": 0.3}],
        depth=9)
    coin_icon = ids.take()
    objects.append(ui_obj(coin_icon, "Coin Icon", canvas,
                          rect((1, 1), (1, 1), (-250, -85), (64, 64)),
                          [image(GOLD, "Circle", False)]))
    coins = ids.take()
    # The label counts to every new balance; its pool of coin images is there for a burst
    # flying to the icon, which authored events may start.
    objects.append(ui_obj(coins, "Coin Label", canvas,
                          rect((1, 1), (1, 1), (-200, -85), (170, 80), pivot=(0, 0.5)),
                          [label("0", 56, INK, "MiddleLeft"),
                           {"type": "CoinTween", "coinText": ref(coins, "Text"),
                            "coinPrefab": "ui/Coin.json",
                            "targetPos": ref(coin_icon, "RectTransform"), "maxCoins": 8,
                            "minAnimDuration": 0.5, "maxAnimDuration": 0.9,
                            "easeType": "InOutQuad", "maxSpread": 80}]))

    # Under the board: the soft-match bar.
    objects.append(ui_obj(ids.take(), "Bottom Bar", canvas,
                          rect((0, 0), (1, 0), (0, 0), (0, 230), pivot=(0.5, 0)),
                          [image("#FFFFFFB0", "Rectangle", True)]))
    bar(ids, objects, "Soft Match Bar", canvas, (0.5, 0), (-330, SOFT_BAR_Y), (660, 36), GOLD,
        lambda me: [{"type": "SoftMatchSliderHandler", "slider": ref(me, "Slider"),
                     "softMatchEvent": channels["soft"], "thresholdEvent": channels["threshold"],
                     "sliderMoveDuration": 0.1}])
    shop_bar(ids, objects, canvas, layout)

    # The start overlay: the first press off the HUD starts the level (analytics hear of it)
    # and hides the hint. Nothing in it takes rays, so that press also picks a shape as usual.
    overlay = ids.take()
    objects.append(ui_obj(overlay, "Start Overlay", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [{"type": "MenuCanvasManager"}]))
    objects.append(ui_obj(ids.take(), "Hint", overlay,
                          rect((0.5, 0), (0.5, 0), (0, 330), (800, 90)),
                          [label("Drag the shapes onto the birds", 50, INK + "B0"),
                           {"type": "GenericTweenUI", "posChange": False, "scaleChange": True,
                            "startScale": [0.96, 0.96, 1], "endScale": [1.04, 1.04, 1],
                            "animationTime": 0.8, "animationEase": "InOutSine",
                            "canLoop": True, "loopCount": -1, "loopType": "Yoyo"}]))

    # The win panel: shown by LevelTransitionUI on a win; its button loads the next level.
    objects.append(ui_obj(win, "Win Panel", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image("#00000070", "Rectangle", True)], active=False))
    card = ids.take()
    objects.append(ui_obj(card, "Card", win, rect((0.5, 0.5), (0.5, 0.5), (0, 60), (780, 700)),
                          [image(PAPER, "RoundedRectangle", True, cornerRadius=60)]))
    objects.append(ui_obj(ids.take(), "Title", card,
                          rect((0.5, 1), (0.5, 1), (0, -130), (700, 120)),
                          [label("Well done!", 96, INK)]))
    money = ids.take()
    objects.append(ui_obj(ids.take(), "Coin Icon", card,
                          rect((0.5, 0.5), (0.5, 0.5), (-120, 40), (72, 72)),
                          [image(GOLD, "Circle", False)]))
    objects.append(ui_obj(money, "Balance", card,
                          rect((0.5, 0.5), (0.5, 0.5), (-60, 40), (300, 90), pivot=(0, 0.5)),
                          [label("$0", 64, INK, "MiddleLeft"),
                           {"type": "MoneyPresenter", "moneyText": ref(money, "Text")}]))
    next_b = button(ids, objects, "Next Button", win,
                    rect((0.5, 0.5), (0.5, 0.5), NEXT_BUTTON_POS, NEXT_BUTTON_SIZE),
                    GREEN, "Next", 72)

    # The lose panel: no rule of the game loses a level, so it is never shown.
    objects.append(ui_obj(lose, "Lose Panel", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image("#00000070", "Rectangle", True), {"type": "RetryPanel"}],
                          active=False))
    lcard = ids.take()
    objects.append(ui_obj(lcard, "Card", lose, rect((0.5, 0.5), (0.5, 0.5), (0, 60), (780, 600)),
                          [image(PAPER, "RoundedRectangle", True, cornerRadius=60)]))
    objects.append(ui_obj(ids.take(), "Title", lcard,
                          rect((0.5, 1), (0.5, 1), (0, -130), (700, 120)),
                          [label("Try again", 96, INK)]))
    retry_b = button(ids, objects, "Retry Button", lose,
                     rect((0.5, 0.5), (0.5, 0.5), NEXT_BUTTON_POS, NEXT_BUTTON_SIZE),
                     INK, "Retry", 72)

    objects[0] = {"id": canvas, "name": "HUD", "layer": "UI",
                  "transform": {"type": "RectTransform"},
                  "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay",
                                  "sortingOrder": 10},
                                 {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                                  "referenceResolution": [REF_W, REF_H],
                                  "matchWidthOrHeight": 0.5},
                                 {"type": "LevelTransitionUI", "winPanel": win,
                                  "losePanel": lose, "nextButton": ref(next_b, "Button"),
                                  "retryButton": ref(retry_b, "Button")}]}
    return objects

BIRD_UI_SCALE = 0.01  # canvas units to the bird's local units

def bird(ids, index, b):
    body = ids.take()
    canvas, flat, dash, hint, number = ids.take(), ids.take(), ids.take(), ids.take(), ids.take()
    colours = [colour_path(c) for c in b["recipe"]]
    ring = 128
    objects = [
        {"id": body, "name": b.get("name", "Bird %d" % (index + 1)), "layer": "Bird",
         "transform": {"position": [b["pos"][0], 0.05, b["pos"][1]], "scale": [1.1, 1, 1.1]},
         "components": [
             {"type": "MeshFilter", "mesh": "assets/meshes/BoardQuad.json"},
             {"type": "MeshRenderer", "material": "assets/materials/BirdBody.json",
              "sortingOrder": 2},
             {"type": "CustomColorPicker", "rend": ref(body, "MeshRenderer"), "colors": colours},
             {"type": "Bird", "audioAsset": "sounds/BirdChirp.json",
              "countHintText": ref(hint, "Text"), "flatOutline": ref(flat, "Image"),
              "dashOutline": ref(dash, "Image"), "softMatchCountText": ref(number, "Text"),
              "radius": b["radius"], "scaleDownEase": "InBack", "scaleDownDuration": 0.5,
              "softMatchOutlineTweenDuration": 0.2, "hardMatchDelayDuration": 0.25,
              "BirdCountInLevel": index},
             # Each bird idles at its own pace, so a flock does not sway in step.
             {"type": "Animator", "runtimeAnimatorController": "anim/Bird.controller.json",
              "speed": round(0.85 + 0.1 * ((index * 7) % 4), 2)},
             {"type": "BirdAnimator"}]},
        {"id": canvas, "name": "Bird UI", "parent": body, "layer": "Bird",
         "transform": rect((0.5, 0.5), (0.5, 0.5), (0, 0), (ring, ring),
                           rotation=[90, 0, 0], scale=[BIRD_UI_SCALE] * 3),
         "components": [{"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 1}]},
        {"id": flat, "name": "Flat Outline", "parent": canvas, "layer": "Bird",
         "transform": rect((0, 0), (1, 1), (0, 0), (0, 0)),
         "components": [image("#FFFFFFE0", "Ring", False, ringThickness=7, imageType="Filled",
                              fillMethod="Radial360", fillOrigin=2, fillAmount=1)]},
        {"id": dash, "name": "Dash Outline", "parent": canvas, "layer": "Bird",
         "transform": rect((0, 0), (1, 1), (0, 0), (12, 12)),
         # Sixteen dashes a little longer than their gaps: about 16 by 10 pixels on the
         # default window, so they read as dashes, not as a shimmer, on a phone.
         "components": [image(INK, "DashedRing", False, ringThickness=12, dashCount=16,
                              dashRatio=0.6, imageType="Filled", fillMethod="Radial360",
                              fillOrigin=2, fillAmount=0)]},
        {"id": hint, "name": "Count Hint", "parent": canvas, "layer": "Bird",
         "transform": rect((1, 0), (1, 0), (-6, 6), (44, 44)),
         "components": [label(str(len(b["recipe"])), 30, "#8A8694")]},
        {"id": number, "name": "Soft Match Number", "parent": canvas, "layer": "Bird",
         "transform": rect((0.5, 1), (0.5, 1), (0, 18), (60, 50)),
         "components": [label("", 52, INK)]},
    ]
    return objects

def scene(level):
    ids = Ids()
    channels = {"soft": "ui/channels/SoftMatchCount.json",
                "threshold": "ui/channels/HardMatchThreshold.json",
                "birds": "ui/channels/BirdCount.json"}
    shapes = [{"Position": [s["pos"][0], 0, s["pos"][1], 0], "Size": list(s["size"]),
               "ColorData": colour_path(s["color"]), "shapeType": s["kind"]}
              for s in level["shapes"]]
    if len(shapes) > 13:
        raise SystemExit("%s: %d shapes; the board has 13 slots" % (level["name"], len(shapes)))
    objects = [
        {"id": ids.take(), "name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": ORTHO,
                         "backgroundColor": "#D9CCB6"},
                        {"type": "CameraBrain"}]},
        # The rig places the camera 10 above the view object, which one finger pans and two
        # pinch-zoom; at rest it is the fixed camera the solutions are written for.
        {"id": ids.take(), "name": "Camera Rig", "transform": {"rotation": [90, 0, 0]},
         "components": [{"type": "VirtualCamera", "followOffset": [0, 10, 0],
                         "lens": {"orthographicSize": ORTHO}},
                        {"type": "CameraSetTarget", "followTargetEnable": True},
                        {"type": "LockCameraAxis", "lockedAxis": "Y", "lockedPosition": 10}]},
        {"id": ids.take(), "name": "View",
         "components": [{"type": "CameraTarget"},
                        {"type": "CameraController", "tutorialLocked": False,
                         "cameraMoveThreshold": 0.05, "zoomSens": 0.004,
                         "moveSensFormulaXCoefficient": 60, "moveSensFormulaConstant": 0,
                         "zoomMin": ORTHO * 0.7, "zoomMax": ORTHO * 1.15,
                         "zoomFOVMin": 30, "zoomFOVMax": 70,
                         "initialZoom": ORTHO, "initialZoomDuration": 0.6,
                         "horizontalClamp": 1.2, "verticalClampTop": 1.5,
                         "verticalClampBottom": -1.5,
                         "cameraLockEvent": "ui/channels/CameraLock.json"}]},
        {"id": ids.take(), "name": "Event System", "components": [{"type": "EventSystem"}]},
        {"id": ids.take(), "name": "Input", "components": [{"type": "InputManager"}]},
        {"id": ids.take(), "name": "Wallet", "components": [{"type": "CoinManager"}]},
        {"id": ids.take(), "name": "Board", "layer": "Board",
         "transform": {"scale": [5.4, 1, 8.4]},
         "components": [{"type": "Background"},
                        {"type": "MeshFilter", "mesh": "assets/meshes/BoardQuad.json"},
                        {"type": "MeshRenderer"}]},
        {"id": ids.take(), "name": "Controller",
         "components": [{"type": "ShaderController", "shader": "shaders/board.glsl",
                         "tinctaTex": "textures/pigment_lut.png", "baseColor": "#F3EBDC"},
                        {"type": "GameController",
                         "softMatchCount": channels["soft"],
                         "thresholdBroadCaster": channels["threshold"],
                         "onBirdCountChanged": channels["birds"],
                         "hardMatchThreshold": level["threshold"],
                         "moneyPerColorIngredient": level["money"],
                         "triangleMesh": "assets/meshes/Triangle.json",
                         "draggablePrefab": "assets/templates/Draggable.json",
                         "gameSuccessAudioAsset": "sounds/LevelSuccess.json",
                         "shapes": shapes, "draggableLayer": ["Draggable"]}]},
    ]
    for i, b in enumerate(level["birds"]):
        for c in b["recipe"]:
            colour_path(c)
        objects += bird(ids, i, b)
    objects += hud(ids, channels, layout_path(level))
    return {"objects": objects}

def compact(data):
    """One object (or input step) per line: diffs of a level stay readable."""
    key = "objects" if "objects" in data else "steps"
    if key not in data:  # a plain asset (the reset layout): one line
        return json.dumps(data) + "\n"
    head = {k: v for k, v in data.items() if k != key}
    lines = ["{"]
    for k, v in head.items():
        lines.append("  %s: %s," % (json.dumps(k), json.dumps(v, ensure_ascii=False)))
    lines.append("  %s: [" % json.dumps(key))
    items = [json.dumps(o, ensure_ascii=False) for o in data[key]]
    lines += ["    " + it + ("," if i + 1 < len(items) else "") for i, it in enumerate(items)]
    lines += ["  ]", "}", ""]
    return "\n".join(lines)

def main():
    check_only = "--check" in sys.argv[1:]
    with open(os.path.join(HERE, "levels.json"), encoding="utf-8") as f:
        levels = json.load(f)["levels"]
    folder = tempfile.mkdtemp(prefix="tw_level_maker_")
    try:
        scratch_content(folder)
        for level in levels:
            for b in level["birds"]:
                b.setdefault("radius", 0.4)
            lay_out(level)
            files = [("scenes/%s.json" % level["name"], compact(scene(level))),
                     ("assets/layouts/%s.json" % level["name"], compact(reset_layout(level)))]
            script = replay(level, files, folder)
            print("%-8s %d birds, %d shapes, threshold %d: the %d moves win"
                  % (level["name"], len(level["birds"]), len(level["shapes"]), level["threshold"],
                     len(level["solution"])))
            if check_only:
                continue
            for rel, text in files + [("solutions/%s.json" % level["name"], script)]:
                path = os.path.join(CONTENT, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as out:
                    out.write(text)
    finally:
        shutil.rmtree(folder, ignore_errors=True)

if __name__ == "__main__":
    main()
