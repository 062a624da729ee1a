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
binary). The level files are named by their entry's place in levels.json (lessons
TutorialLevelNN, puzzles LevelNN after them), and content/build.json's level list is written in
the same order; files of names no longer written are removed.

What every level shares is written here too, once, as templates under
content/assets/templates/ (the HUD, a bird's look and recipe hint, the lessons' hand); each
scene places them and says only what differs for its level (see templates.py).

Usage: make_levels.py [--check]   (--check: play every solution, write nothing, and fail when
                                   content/ is not what levels.json makes)
       make_levels.py --flat DIR  (every scene with its templates written out in full, into
                                   DIR/scenes)
       make_levels.py --difficulty-table   (the solver's figures of content/, as a Markdown table)
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import templates
import tutorials

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONTENT = os.path.join(ROOT, "content")

# ---- screen, HUD bands and the framed board -----------------------------------------------------

SCREEN_W, SCREEN_H = 540, 960       # the window the solutions are written for (the default)
REF_W, REF_H = 1080, 1920           # the HUD's design size
HUD_SCALE = SCREEN_W / REF_W        # CanvasScaler at match 0.5 on a 9:16 screen

# The board: the rectangle of world (x, z) the camera frames on every screen; shapes and birds
# start inside it. The game's BoardFramer shows it as large as it fits in the HUD's free area.
BOARD_SIZE = (6.0, 8.4)

# Portrait HUD bands (reference units): the top bar holds two rows, and a third for the start
# hint on levels that teach; the bottom bar holds the soft-match bar and the shop.
TOP_BAR_H = 280
HINT_ROW_H = 100
BOTTOM_BAR_H = 260
FRAME_MARGIN = 16   # between the bands and the board
# Landscape: the bands become columns at the sides.
SIDE_W = 600

def top_bar_h(level):
    return TOP_BAR_H + (HINT_ROW_H if level.get("hint") else 0)

def off_board(x, z, half_x, half_z):
    return abs(x) + half_x > BOARD_SIZE[0] / 2 + 1e-6 or abs(z) + half_z > BOARD_SIZE[1] / 2 + 1e-6

# ---- scene building -----------------------------------------------------------------------------

PALETTE = ["Red", "Yellow", "Blue", "White", "Black"]

def colour_path(name):
    if name not in PALETTE:
        raise SystemExit("unknown colour %r (palette: %s)" % (name, ", ".join(PALETTE)))
    return "assets/colors/%s.json" % name

Ids = templates.Ids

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
    """A label whose text the game writes (numbers, prices): `text` is only what shows before."""
    return {"type": "Text", "text": text, "font": "fonts/ui_font.json", "fontSize": size,
            "color": colour, "alignment": align, "horizontalOverflow": "Overflow",
            "verticalOverflow": "Overflow"}

def words(key, size, colour, align="MiddleCenter"):
    """A label of words: the string table's text of `key` (content/strings), in the player's
    language."""
    return [label("", size, colour, align), {"type": "LocalizedText", "key": key}]

def image(colour, shape="Rectangle", raycast=True, **extra):
    c = {"type": "Image", "color": colour, "shape": shape, "raycastTarget": raycast}
    c.update(extra)
    return c

INK = "#3B3A45"
PAPER = "#FFFDF7"
TRACK = "#E4DCCB"
GREEN = "#2E7D46"     # dark enough for paper-coloured text at 4.5:1 and more
GOLD = "#F2B632"
MUTED_INK = "#5E5A6B"  # small print on the paper board (6.5:1)

# Touch targets: 150 reference units is about 50 CSS px on a phone of 360 to 412 CSS px width.
TARGET = 150

def land(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    """An element's placement on screens wider than tall (its RectTransform is the portrait one)."""
    return {"type": "LandscapeLayout", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}

def ui_obj(obj_id, name, parent, transform, components, active=True, landscape=None):
    o = {"id": obj_id, "name": name, "parent": parent, "layer": "UI", "transform": transform,
         "components": list(components) + ([landscape] if landscape else [])}
    if not active:
        o["active"] = False
    return o

def bar(ids, objects, name, parent, anchor, pos, size, fill_colour, extra_components, depth=0,
        landscape=None):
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
        objects.append(ui_obj(holder, name, parent,
                              rect(anchor, anchor, pos, size, pivot=(0, 0.5), z=depth),
                              extra_components(bar_id), landscape=landscape))
        objects.append(ui_obj(bar_id, "Bar", holder, rect((0, 0), (1, 1), (0, 0), (0, 0), z=-depth),
                              [slider]))
    else:
        objects.append(ui_obj(bar_id, name, parent, rect(anchor, anchor, pos, size, pivot=(0, 0.5)),
                              [slider] + extra_components(bar_id), landscape=landscape))
    objects.append(ui_obj(track_id, "Track", bar_id, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image(TRACK, "RoundedRectangle", False, cornerRadius=size[1] / 2)]))
    objects.append(ui_obj(fill_area_id, "Fill Area", bar_id,
                          rect((0, 0), (1, 1), (0, 0), (0, 0)), []))
    objects.append(ui_obj(fill_id, "Fill", fill_area_id, rect((0, 0), (0, 1), (0, 0), (0, 0)),
                          [image(fill_colour, "RoundedRectangle", False,
                                 cornerRadius=size[1] / 2)]))
    return bar_id

# A disabled button keeps its colour, a little greyed and fully opaque, so it still reads as a
# button whose price is out of reach rather than as a hole in the bar.
BUTTON_TINTS = {"normalColor": "#FFFFFF", "pressedColor": "#D0D0D0",
                "disabledColor": "#A8A8A8"}

def button(ids, objects, name, parent, transform, colour, key, text_size, extra=(),
           landscape=None, radius=48):
    b = ids.take()
    objects.append(ui_obj(b, name, parent, transform,
                          [image(colour, "RoundedRectangle", True, cornerRadius=radius),
                           {"type": "Button", "targetGraphic": ref(b, "Image"),
                            "colors": BUTTON_TINTS}] + list(extra), landscape=landscape))
    objects.append(ui_obj(ids.take(), "Label", b, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          words(key, text_size, PAPER)))
    return b

# The win panel's card and next button hang from one anchor, a fixed fraction of the screen
# height, so the solutions tap the button there on every window size and orientation.
NEXT_BUTTON_ANCHOR = (0.5, 0.38)
NEXT_BUTTON_SIZE = (440, TARGET)
# The panel enters once the last batch has flown to the bar and shrunk (at most 0.5 s of random
# delay, 0.25 s to the shrink and 0.5 s of it), so the winning move is seen before it is covered.
WIN_PANEL_DELAY = 1.3
WIN_PANEL_ENTRY = 0.45

# The shop bar: three buttons along the bottom of the screen under the soft-match bar; in
# landscape a column at the right. Each shows its item and its price next to a coin, the sign
# the wallet shows; the reset button puts the shapes back where the level starts them.
SOFT_BAR_Y = 215
SHOP_BUTTON_Y = 95
SHOP_BUTTON_SIZE = (290, TARGET)
SHOP_ITEMS = [
    # (object name, component, item label's key, colour, x)
    ("Rainbow Button", "RainbowButton", "shop.rainbow", "#6A45A8", -315),
    ("Re-roll Button", "ShapeReRoller", "shop.reroll", "#2A6BA3", 0),
    ("Reset Button", "ShapeReSetter", "shop.reset", "#A84A26", 315),
]

def layout_path(level):
    return "assets/layouts/%s.json" % level["name"]

def reset_layout(level):
    """The reset button's layout: every shape back at its start, measured from the board
    origin (anchored to the board, so the camera's pan and zoom and the screen size do not
    move it)."""
    return {"type": "ResetPositionData",
            "positions": [[s["pos"][0], 0, s["pos"][1]] for s in level["shapes"]],
            "origin": [0, 0, 0]}

# ---- the HUD, step by step ----------------------------------------------------------------------
#
# Everything the player touches sits inside "Safe Area", which the engine fits to the part of the
# screen no notch or home bar covers. The bands are opaque paper, so every label on them keeps its
# contrast whatever is dragged underneath. "Board Frame" is the free area between the bands; the
# camera's BoardFramer fits the board into it.

def bands(ids, objects, safe, level):
    """The two paper bands behind the HUD, first so that every element draws over them: top and
    bottom in portrait, left and right columns in landscape. They take presses, so a finger on a
    band never picks a shape under it."""
    objects.append(ui_obj(ids.take(), "Top Bar", safe,
                          rect((0, 1), (1, 1), (0, 0), (0, top_bar_h(level)), pivot=(0.5, 1)),
                          [image(PAPER, "Rectangle", True)],
                          landscape=land((0, 0), (0, 1), (0, 0), (SIDE_W, 0), pivot=(0, 0.5))))
    objects.append(ui_obj(ids.take(), "Bottom Bar", safe,
                          rect((0, 0), (1, 0), (0, 0), (0, BOTTOM_BAR_H), pivot=(0.5, 0)),
                          [image(PAPER, "Rectangle", True)],
                          landscape=land((1, 0), (1, 1), (0, 0), (SIDE_W, 0), pivot=(1, 0.5))))

def top_bar(ids, objects, safe, level, channels):
    """Retry, level label, settings, coins (first row); birds left and the level progress
    bar (second row). Landscape: a column at the left, the coins at the right."""
    row1, row2 = -95, -215
    retry = ids.take()
    objects.append(ui_obj(retry, "Retry Button", safe,
                          rect((0, 1), (0, 1), (95, row1), (TARGET, TARGET)),
                          [image(INK, "Circle", True),
                           {"type": "Button", "targetGraphic": ref(retry, "Image"),
                            "colors": BUTTON_TINTS},
                           {"type": "RetryOnButtonClick"}],
                          landscape=land((0, 1), (0, 1), (95, row1), (TARGET, TARGET))))
    objects.append(ui_obj(ids.take(), "Label", retry, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          words("hud.retry", 36, PAPER)))
    level_label = ids.take()
    # The level button (behind the label, filled in by modes_menu) opens the modes' menu.
    objects.append({"id": None, "name": "Level Button"})
    objects.append(ui_obj(level_label, "Level Label", safe,
                          rect((0, 1), (0, 1), (200, row1), (320, 110), pivot=(0, 0.5)),
                          [label("", 72, INK, "MiddleLeft"),
                           {"type": "LevelCounterUI",
                            "currentLevelText": ref(level_label, "Text")}],
                          landscape=land((0, 1), (0, 1), (200, row1), (320, 110),
                                         pivot=(0, 0.5))))
    # Birds left when the level started (the counter keeps that number all level), then the bar
    # that counts the solved ones.
    counter = ids.take()
    objects.append(ui_obj(ids.take(), "Bird Icon", safe,
                          rect((0.5, 1), (0.5, 1), (-430, row2), (48, 48)),
                          [image("#7FB7E6", "Circle", False)],
                          landscape=land((0, 1), (0, 1), (60, row2), (48, 48))))
    objects.append(ui_obj(counter, "Bird Counter", safe,
                          rect((0.5, 1), (0.5, 1), (-395, row2), (90, 60), pivot=(0, 0.5)),
                          [label("0", 46, INK, "MiddleLeft"),
                           {"type": "BirdCounter", "birdCountText": ref(counter, "Text"),
                            "onBirdCountChanged": channels["birds"]}],
                          landscape=land((0, 1), (0, 1), (95, row2), (90, 60), pivot=(0, 0.5))))
    bar(ids, objects, "Level Progress", safe, (0.5, 1), (-280, row2), (700, 36), GREEN,
        lambda me: [{"type": "LevelProgressionSlider", "slider": ref(me, "Slider"),
                     "onBirdCountChange": channels["birds"], "sliderMoveDuration": 0.3}],
        depth=9, landscape=land((0, 1), (0, 1), (190, row2), (370, 36), pivot=(0, 0.5)))
    coin_icon = ids.take()
    objects.append(ui_obj(coin_icon, "Coin Icon", safe,
                          rect((1, 1), (1, 1), (-400, row1), (64, 64)),
                          [image(GOLD, "Circle", False)],
                          landscape=land((1, 1), (1, 1), (-500, row1), (64, 64))))
    coins = ids.take()
    # The label counts to every new balance; its pool of coin images bursts from the card's
    # balance to the icon when a level is won.
    objects.append(ui_obj(coins, "Coin Label", safe,
                          rect((1, 1), (1, 1), (-355, row1), (170, 80), pivot=(0, 0.5)),
                          [label("0", 56, INK, "MiddleLeft"),
                           {"type": "CoinTween", "coinText": ref(coins, "Text"),
                            "coinPrefab": "ui/Coin.json",
                            "targetPos": ref(coin_icon, "RectTransform"), "maxCoins": 8,
                            "minAnimDuration": 0.5, "maxAnimDuration": 0.9,
                            "easeType": "InOutQuad", "maxSpread": 80}],
                          landscape=land((1, 1), (1, 1), (-455, row1), (200, 80),
                                         pivot=(0, 0.5))))
    return coins

def bottom_bar(ids, objects, safe, channels, layout):
    """The soft-match bar and the shop. Landscape: a column at the right."""
    bar(ids, objects, "Soft Match Bar", safe, (0.5, 0), (-330, SOFT_BAR_Y), (660, 36), GOLD,
        lambda me: [{"type": "SoftMatchSliderHandler", "slider": ref(me, "Slider"),
                     "softMatchEvent": channels["soft"], "thresholdEvent": channels["threshold"],
                     "sliderMoveDuration": 0.1}],
        landscape=land((1, 1), (1, 1), (-520, -215), (440, 36), pivot=(0, 0.5)))
    for n, (name, kind, item, colour, x) in enumerate(SHOP_ITEMS):
        b, price = ids.take(), ids.take()
        shop = {"type": kind, "button": ref(b, "Button"), "priceText": ref(price, "Text"),
                "isTutorialLevel": False}
        if kind == "RainbowButton":
            shop["rainbowPrefab"] = "assets/templates/Rainbow.json"
        if kind == "ShapeReSetter":
            shop["resetPositionData"] = layout
        objects.append(ui_obj(b, name, safe,
                              rect((0.5, 0), (0.5, 0), (x, SHOP_BUTTON_Y), SHOP_BUTTON_SIZE),
                              [image(colour, "RoundedRectangle", True, cornerRadius=40),
                               {"type": "Button", "targetGraphic": ref(b, "Image"),
                                "colors": BUTTON_TINTS}, shop],
                              landscape=land((1, 0), (1, 0), (-300, 95 + 190 * (2 - n)),
                                             (440, TARGET))))
        objects.append(ui_obj(ids.take(), "Label", b, rect((0, 0.5), (1, 1), (0, 0), (0, 0)),
                              words(item, 40, PAPER)))
        # The price under the item: a coin, then "$" and the price as the shop writes it.
        row = ids.take()
        objects.append(ui_obj(row, "Price Row", b, rect((0, 0), (1, 0.5), (0, 0), (0, 0)), []))
        objects.append(ui_obj(ids.take(), "Coin", row,
                              rect((0.5, 0.5), (0.5, 0.5), (-52, 4), (36, 36)),
                              [image(GOLD, "Circle", False)]))
        objects.append(ui_obj(price, "Price", row,
                              rect((0.5, 0.5), (0.5, 0.5), (-26, 4), (160, 60), pivot=(0, 0.5)),
                              [label("$0", 44, PAPER, "MiddleLeft")]))

def board_frame(ids, objects, safe, level):
    """The free area between the bands that the camera fits the board into (no graphic)."""
    frame_id = ids.take()
    m = FRAME_MARGIN
    objects.append(ui_obj(frame_id, "Board Frame", safe,
                          rect((0, 0), (1, 1), (0, (BOTTOM_BAR_H - top_bar_h(level)) / 2),
                               (-2 * m, -(top_bar_h(level) + BOTTOM_BAR_H + 2 * m))),
                          [], landscape=land((0, 0), (1, 1), (0, 0),
                                             (-2 * (SIDE_W + m), -2 * m))))
    return frame_id

def start_overlay(ids, objects, safe, level):
    """The first press off the HUD starts the level (analytics hear of it) and hides the
    overlay. Only a level that teaches shows the hint, in its own row of the top band, so it is
    never printed over a shape. Nothing in the overlay takes rays, so that press also picks a
    shape as usual."""
    overlay = ids.take()
    objects.append(ui_obj(overlay, "Start Overlay", safe, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [{"type": "MenuCanvasManager"}]))
    if not level.get("hint"):
        return
    # Its id is given once the rest of the HUD has its own (see hud), so that the HUD's ids do
    # not depend on whether a level teaches. It wraps: the landscape column is narrower than
    # the longer captions, which take two lines there.
    hint_words = words("hint.start", 48, INK)
    hint_words[0]["horizontalOverflow"] = "Wrap"
    objects.append(ui_obj(None, "Hint", overlay,
                          rect((0.5, 1), (0.5, 1), (0, -(TOP_BAR_H + HINT_ROW_H / 2 - 10)),
                               (900, HINT_ROW_H)),
                          hint_words +
                          [{"type": "GenericTweenUI", "posChange": False, "scaleChange": True,
                            "startScale": [0.96, 0.96, 1], "endScale": [1.04, 1.04, 1],
                            "animationTime": 0.8, "animationEase": "InOutSine",
                            "canLoop": True, "loopCount": -1, "loopType": "Yoyo"}],
                          landscape=land((0, 1), (0, 1), (SIDE_W / 2, -350), (SIDE_W - 40, 130))))

def knob(ids, objects, card, name, transform, component, is_on, on_colour="#2E9E57"):
    """A knob sliding on a track inside a transparent target a thumb can hit; the track turns
    `on_colour` when on. `component` (its type and own fields) stores and applies the switch."""
    toggle, track, knob_id = ids.take(), ids.take(), ids.take()
    knob_x = 38 if is_on else -38
    objects.append(ui_obj(toggle, name + " Toggle", card, transform,
                          [image("#FFFFFF00", "Rectangle", True),
                           {"type": "Toggle", "targetGraphic": ref(knob_id, "Image"), "isOn": is_on},
                           dict(component, handle=ref(knob_id, "RectTransform"),
                                toggleBackgroundImage=ref(track, "Image"), handleOnPosition=38,
                                handleOffPosition=-38, duration=0.2, onColor=on_colour)]))
    # The off colour is white, so an edge keeps the track visible on the paper card.
    objects.append(ui_obj(ids.take(), "Track Edge", toggle,
                          rect((0.5, 0.5), (0.5, 0.5), (0, 0), (180, 102)),
                          [image("#8E8A99", "RoundedRectangle", False, cornerRadius=51)]))
    objects.append(ui_obj(track, "Track", toggle, rect((0.5, 0.5), (0.5, 0.5), (0, 0), (170, 92)),
                          [image("#FFFFFF", "RoundedRectangle", False, cornerRadius=46)]))
    objects.append(ui_obj(knob_id, "Knob", toggle,
                          rect((0.5, 0.5), (0.5, 0.5), (knob_x, 0), (76, 76)),
                          [image(INK, "Circle", False)]))

def knob_switch(ids, objects, card, name, key, y, component, is_on=True):
    """A settings row: its label on the left and, on the right, a knob sliding on a track that
    turns green when on."""
    objects.append(ui_obj(ids.take(), name + " Label", card,
                          rect((0, 1), (0, 1), (70, y), (400, 100), pivot=(0, 0.5)),
                          words(key, 56, INK, "MiddleLeft")))
    knob(ids, objects, card, name, rect((1, 1), (1, 1), (-170, y), (200, TARGET)),
         {"type": component}, is_on)

def language_switch(ids, objects, card, y):
    """The language row: each language's name, in its own script, either side of a knob that
    slides to the one in use; neither side is "off", so the track stays white."""
    objects.append(ui_obj(ids.take(), "English Label", card,
                          rect((0.5, 1), (0.5, 1), (-125, y), (250, 100), pivot=(1, 0.5)),
                          words("settings.language.en", 52, INK, "MiddleRight")))
    knob(ids, objects, card, "Language", rect((0.5, 1), (0.5, 1), (0, y), (200, TARGET)),
         {"type": "LanguageToggler", "offLanguage": "en", "onLanguage": "zh-Hans"}, False,
         on_colour="#FFFFFF")
    objects.append(ui_obj(ids.take(), "Chinese Label", card,
                          rect((0.5, 1), (0.5, 1), (125, y), (250, 100), pivot=(0, 0.5)),
                          words("settings.language.zh", 52, INK, "MiddleLeft")))

# The settings card's rows, from its top edge: title, vibration, volume (its label, then the
# slider), colour assist, language; the close button sits on the bottom edge. The card is no
# taller than a landscape screen.
SETTINGS_CARD = (820, 1000)
SETTINGS_ROWS = {"title": -100, "vibration": -235, "volume label": -365, "volume": -455,
                 "colour assist": -610, "language": -765}
SETTINGS_CLOSE_Y = 80

def settings(ids, objects, safe, canvas):
    """The settings button and its panel: vibration, master volume, colour assist and language,
    stored as the player sets them (the boot scene applies the stored values before any panel opens)."""
    panel, card, open_b, close_b = ids.take(), ids.take(), ids.take(), ids.take()
    objects.append(ui_obj(open_b, "Settings Button", safe,
                          rect((1, 1), (1, 1), (-95, -95), (TARGET, TARGET)),
                          [image(INK, "Circle", True),
                           {"type": "Button", "targetGraphic": ref(open_b, "Image"),
                            "colors": BUTTON_TINTS},
                           {"type": "ObjectActivatorWithButton",
                            "rectToManipulate": ref(panel, "RectTransform"), "activate": True}],
                          landscape=land((0, 0), (0, 0), (95, 95), (TARGET, TARGET))))
    # A gear: a ring with a hub, drawn with the shapes the UI shader has.
    objects.append(ui_obj(ids.take(), "Gear", open_b, rect((0.5, 0.5), (0.5, 0.5), (0, 0), (76, 76)),
                          [image(PAPER, "DashedRing", False, ringThickness=14, dashCount=8,
                                 dashRatio=0.55)]))
    objects.append(ui_obj(ids.take(), "Hub", open_b, rect((0.5, 0.5), (0.5, 0.5), (0, 0), (58, 58)),
                          [image(PAPER, "Ring", False, ringThickness=12)]))

    objects.append(ui_obj(panel, "Settings Panel", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image("#00000080", "Rectangle", True)], active=False))
    row = SETTINGS_ROWS
    objects.append(ui_obj(card, "Card", panel,
                          rect((0.5, 0.5), (0.5, 0.5), (0, 0), SETTINGS_CARD),
                          [image(PAPER, "RoundedRectangle", True, cornerRadius=60)]))
    objects.append(ui_obj(ids.take(), "Title", card,
                          rect((0.5, 1), (0.5, 1), (0, row["title"]), (700, 110)),
                          words("settings.title", 80, INK)))
    # Row 1: vibration, a knob sliding on a track that turns green when on.
    knob_switch(ids, objects, card, "Vibration", "settings.vibration", row["vibration"],
                "HapticToggler")
    # Row 2: master volume, a slider with a handle big enough for a thumb.
    objects.append(ui_obj(ids.take(), "Volume Label", card,
                          rect((0, 1), (0, 1), (70, row["volume label"]), (400, 100),
                               pivot=(0, 0.5)),
                          words("settings.volume", 56, INK, "MiddleLeft")))
    slider, fill, handle = ids.take(), ids.take(), ids.take()
    fill_area, handle_area = ids.take(), ids.take()
    objects.append(ui_obj(slider, "Volume Slider", card,
                          rect((0.5, 1), (0.5, 1), (0, row["volume"]), (680, TARGET)),
                          [image("#FFFFFF00", "Rectangle", True),
                           {"type": "Slider", "fillRect": ref(fill, "RectTransform"),
                            "handleRect": ref(handle, "RectTransform"),
                            "targetGraphic": ref(handle, "Image"),
                            "minValue": 0, "maxValue": 1, "value": 1},
                           {"type": "VolumeSliderPresenter", "slider": ref(slider, "Slider")}]))
    objects.append(ui_obj(ids.take(), "Track", slider, rect((0, 0.5), (1, 0.5), (0, 0), (-60, 28)),
                          [image(TRACK, "RoundedRectangle", False, cornerRadius=14)]))
    objects.append(ui_obj(fill_area, "Fill Area", slider,
                          rect((0, 0.5), (1, 0.5), (0, 0), (-60, 28)), []))
    objects.append(ui_obj(fill, "Fill", fill_area, rect((0, 0), (0, 1), (0, 0), (0, 0)),
                          [image(GREEN, "RoundedRectangle", False, cornerRadius=14)]))
    objects.append(ui_obj(handle_area, "Handle Area", slider,
                          rect((0, 0), (1, 1), (0, 0), (-60, 0)), []))
    objects.append(ui_obj(handle, "Handle", handle_area, rect((0, 0), (0, 1), (0, 0), (70, -80)),
                          [image(INK, "Circle", False)]))
    # Row 3: colour assist, every paint marked by a symbol; off until the player turns it on.
    knob_switch(ids, objects, card, "Colour Assist", "settings.colourAssist", row["colour assist"],
                "ColorAssistToggler", is_on=False)
    # Row 4: the language, the device's until the player picks one here.
    language_switch(ids, objects, card, row["language"])
    # Then the close button.
    button(ids, objects, "Close Button", card,
           rect((0.5, 0), (0.5, 0), (0, SETTINGS_CLOSE_Y), (400, TARGET)), INK, "settings.close",
           60,
           extra=[{"type": "ObjectActivatorWithButton",
                   "rectToManipulate": ref(panel, "RectTransform"), "activate": False}])

def end_panels(ids, objects, canvas, wallet):
    """The win panel, shown by LevelTransitionUI on a win: its backdrop fades in and its card
    rises once the last batch has flown, coins burst from the card's balance to the wallet, and
    its button loads the next level. The lose panel is never shown: no rule of the game loses a
    level."""
    win, lose, money = ids.take(), ids.take(), ids.take()
    entry = {"type": "GenericTweenUI", "animationTime": WIN_PANEL_ENTRY, "startDelay": WIN_PANEL_DELAY,
             "animationEase": "OutBack"}
    objects.append(ui_obj(win, "Win Panel", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image("#00000070", "Rectangle", True), {"type": "CanvasGroup"},
                           dict(entry, posChange=False, fadeChange=True, startAlpha=0,
                                endAlpha=1, animationEase="OutQuad"),
                           {"type": "CoinBurst", "wallet": ref(wallet, "CoinTween"),
                            "from": ref(money, "RectTransform"), "sound": "sounds/CoinBurst.json",
                            "delay": WIN_PANEL_DELAY + WIN_PANEL_ENTRY}],
                          active=False))
    card = ids.take()
    objects.append(ui_obj(card, "Card", win,
                          rect(NEXT_BUTTON_ANCHOR, NEXT_BUTTON_ANCHOR, (0, -110), (780, 580),
                               pivot=(0.5, 0)),
                          [image(PAPER, "RoundedRectangle", True, cornerRadius=60),
                           dict(entry, startPos=[0, -1400], endPos=[0, -110])]))
    objects.append(ui_obj(ids.take(), "Title", card,
                          rect((0.5, 1), (0.5, 1), (0, -110), (700, 120)),
                          words("win.title", 96, INK)))
    objects.append(ui_obj(ids.take(), "Coin Icon", card,
                          rect((0.5, 1), (0.5, 1), (-120, -250), (72, 72)),
                          [image(GOLD, "Circle", False)]))
    objects.append(ui_obj(money, "Balance", card,
                          rect((0.5, 1), (0.5, 1), (-60, -250), (300, 90), pivot=(0, 0.5)),
                          [label("$0", 64, INK, "MiddleLeft"),
                           {"type": "MoneyPresenter", "moneyText": ref(money, "Text")}]))
    earned = ids.take()
    objects.append(ui_obj(earned, "Level Earnings", card,
                          rect((0.5, 1), (0.5, 1), (0, -350), (600, 70)),
                          [label("", 48, INK),
                           {"type": "EarningsPresenter", "earnedText": ref(earned, "Text"),
                            "format": "win.earned"}]))
    next_b = button(ids, objects, "Next Button", win,
                    rect(NEXT_BUTTON_ANCHOR, NEXT_BUTTON_ANCHOR, (0, 0), NEXT_BUTTON_SIZE),
                    GREEN, "win.next", 72)
    # The button rises with the card (the same entry, the same distance).
    objects[-2]["components"].append(dict(entry, startPos=[0, -1290], endPos=[0, 0]))

    objects.append(ui_obj(lose, "Lose Panel", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                          [image("#00000070", "Rectangle", True), {"type": "RetryPanel"}],
                          active=False))
    lcard = ids.take()
    objects.append(ui_obj(lcard, "Card", lose,
                          rect(NEXT_BUTTON_ANCHOR, NEXT_BUTTON_ANCHOR, (0, -110), (780, 600),
                               pivot=(0.5, 0)),
                          [image(PAPER, "RoundedRectangle", True, cornerRadius=60)]))
    objects.append(ui_obj(ids.take(), "Title", lcard,
                          rect((0.5, 1), (0.5, 1), (0, -130), (700, 120)),
                          words("lose.title", 96, INK)))
    retry_b = button(ids, objects, "Retry Button", lose,
                     rect(NEXT_BUTTON_ANCHOR, NEXT_BUTTON_ANCHOR, (0, 0), NEXT_BUTTON_SIZE),
                     INK, "lose.retry", 72)
    return win, lose, next_b, retry_b

# The modes' menu: the puzzle of the day and the endless run with what each has stored, the way
# back to the level list, and a close button; a card no taller than a landscape screen, like the
# settings'. Rows from the card's top edge.
MODES_CARD = (820, 1000)
MODES_ROWS = {"title": -100, "message": -190, "daily": -285, "daily status": -390,
              "endless": -505, "endless status": -610, "levels": -735}
MODES_BUTTON_SIZE = (640, TARGET)
# Behind the level label, from the retry button to short of the coins: a tall phone's canvas is
# only about 980 units wide, which brings the coin icon in to 545.
LEVEL_BUTTON = {"x": 180, "size": (355, TARGET)}

def modes_menu(ids, objects, safe, canvas, at):
    """The level button in the top bar (its place kept in the list by top_bar) and the menu it
    opens, inserted at `at`, before the end panels. Their ids are taken after every other
    object's of every HUD (the start hint's excepted, which only some levels have, so the
    menu's ids are the same in all), so adding the menu moved no other object of the HUD."""
    panel, card = ids.take(), ids.take()
    level_b = ids.take()
    slot = next(i for i, o in enumerate(objects) if o["name"] == "Level Button" and o["id"] is None)
    objects[slot] = ui_obj(level_b, "Level Button", safe,
                           rect((0, 1), (0, 1), (LEVEL_BUTTON["x"], -95), LEVEL_BUTTON["size"],
                                pivot=(0, 0.5)),
                           [image(TRACK, "RoundedRectangle", True, cornerRadius=TARGET / 2),
                            {"type": "Button", "targetGraphic": ref(level_b, "Image"),
                             "colors": BUTTON_TINTS},
                            {"type": "ObjectActivatorWithButton",
                             "rectToManipulate": ref(panel, "RectTransform"), "activate": True}],
                           landscape=land((0, 1), (0, 1), (LEVEL_BUTTON["x"], -95),
                                          LEVEL_BUTTON["size"], pivot=(0, 0.5)))
    menu = []
    menu.append(ui_obj(panel, "Modes Panel", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                       [image("#00000080", "Rectangle", True)], active=False))
    row = MODES_ROWS
    menu.append(ui_obj(card, "Card", panel, rect((0.5, 0.5), (0.5, 0.5), (0, 0), MODES_CARD),
                       [image(PAPER, "RoundedRectangle", True, cornerRadius=60)]))
    menu.append(ui_obj(ids.take(), "Title", card,
                       rect((0.5, 1), (0.5, 1), (0, row["title"]), (700, 110)),
                       words("mode.title", 80, INK)))
    message = ids.take()
    failed = words("mode.failed", 36, "#A8332A")
    failed[0]["horizontalOverflow"] = "Wrap"
    menu.append(ui_obj(message, "Message", card,
                       rect((0.5, 1), (0.5, 1), (0, row["message"]), (740, 100)), failed,
                       active=False))
    def choice(name, key, y, colour):
        return button(ids, menu, name, card,
                      rect((0.5, 1), (0.5, 1), (0, y), MODES_BUTTON_SIZE), colour, key, 60)
    def status(name, y):
        t = ids.take()
        menu.append(ui_obj(t, name, card, rect((0.5, 1), (0.5, 1), (0, y), (700, 70)),
                           [label("", 46, MUTED_INK)]))
        return t
    daily = choice("Daily Button", "mode.daily", row["daily"], GREEN)
    daily_status = status("Daily Status", row["daily status"])
    endless = choice("Endless Button", "mode.endless", row["endless"], "#2A6BA3")
    endless_status = status("Endless Status", row["endless status"])
    levels = choice("Levels Button", "mode.levels", row["levels"], INK)
    button(ids, menu, "Close Button", card,
           rect((0.5, 0), (0.5, 0), (0, SETTINGS_CLOSE_Y), (400, TARGET)), INK, "mode.close", 60,
           extra=[{"type": "ObjectActivatorWithButton",
                   "rectToManipulate": ref(panel, "RectTransform"), "activate": False}])
    menu[1]["components"].append({"type": "ModeMenu",
                                  "dailyButton": ref(daily, "Button"),
                                  "endlessButton": ref(endless, "Button"),
                                  "levelsButton": ref(levels, "Button"),
                                  "dailyStatus": ref(daily_status, "Text"),
                                  "endlessStatus": ref(endless_status, "Text"),
                                  "message": message})
    objects[at:at] = menu

def hud(ids, level, channels, layout):
    """The level's canvas: the safe area with the bands, the board frame, the start overlay and
    the settings; then the panels that cover the whole screen."""
    canvas, safe = ids.take(), ids.take()
    objects = [None,  # the canvas, filled in once the panels' ids are known
               ui_obj(safe, "Safe Area", canvas, rect((0, 0), (1, 1), (0, 0), (0, 0)),
                      [{"type": "SafeArea"}])]
    bands(ids, objects, safe, level)
    wallet = top_bar(ids, objects, safe, level, channels)
    bottom_bar(ids, objects, safe, channels, layout)
    frame_id = board_frame(ids, objects, safe, level)
    start_overlay(ids, objects, safe, level)
    settings(ids, objects, safe, canvas)
    menu_at = len(objects)
    win, lose, next_b, retry_b = end_panels(ids, objects, canvas, wallet)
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
    modes_menu(ids, objects, safe, canvas, menu_at)
    for o in objects:
        if o["id"] is None:
            o["id"] = ids.take()
    return objects, frame_id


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
         "components": [label(str(len(b["recipe"])), 30, MUTED_INK)]},
        # On a paper disc of its own, so the number reads over any shape dragged beneath it.
        {"id": number, "name": "Soft Match Number", "parent": canvas, "layer": "Bird",
         "transform": rect((0.5, 1), (0.5, 1), (0, 22), (58, 58)),
         "components": [image(PAPER, "Circle", False), label("", 46, INK)]},
    ]
    return objects

CHANNELS = {"soft": "ui/channels/SoftMatchCount.json",
            "threshold": "ui/channels/HardMatchThreshold.json",
            "birds": "ui/channels/BirdCount.json"}

# The templates every level places. The HUD is the one of a puzzle that does not teach (the
# first puzzle's reset layout stands in; every level names its own). A bird's look (its canvas
# with the outlines, the count hint and the soft-match number) and its recipe hint hang from the
# bird, which stays the level's own object; they are those of a one-colour bird. The lessons'
# pointing hand is one too. A level's copies differ by overrides.
HUD_TEMPLATE = "assets/templates/Hud.json"
HAND_TEMPLATE = "assets/templates/Hand.json"
BIRD_LOOK_TEMPLATE = "assets/templates/BirdLook.json"
RECIPE_HINT_TEMPLATE = "assets/templates/RecipeHint.json"
TEMPLATE_BIRD = {"pos": [0, 0], "recipe": ["Red"], "radius": 0.4}

def template_files():
    """Each template's path and objects, as the maker writes them."""
    hud_objects, _ = hud(Ids(), {"name": PUZZLE_NAME % 1}, CHANNELS,
                         layout_path({"name": PUZZLE_NAME % 1}))
    look = bird(Ids(), 0, TEMPLATE_BIRD)[1:]
    look[0] = dict(look[0], parent=None)
    return {HUD_TEMPLATE: hud_objects, BIRD_LOOK_TEMPLATE: look,
            HAND_TEMPLATE: tutorials.hand_template(),
            RECIPE_HINT_TEMPLATE: tutorials.recipe_hint(Ids(), None)}

def placed_scene(level, template_objects):
    """The level's scene as shipped: its own objects and the templates placed with what
    differs (templates.place)."""
    objects, copies = build_level(level)
    instances = [templates.by_position(path, template_objects[path], level_objects)
                 for path, level_objects in copies]
    try:
        return {"objects": templates.place(objects, instances)}
    except templates.TemplateError as e:
        raise SystemExit("%s: %s" % (level["name"], e))

def scene(level):
    """The level's whole object list, every template written out in full: what the scene that
    places them builds."""
    return {"objects": build_level(level)[0]}

def build_level(level):
    """The level's whole object list, and the copies of templates in it: (template path, the
    copy's objects in the template's order)."""
    ids = Ids()
    channels = CHANNELS
    shapes = [{"Position": [s["pos"][0], 0, s["pos"][1], 0], "Size": list(s["size"]),
               "ColorData": colour_path(s["color"]), "shapeType": s["kind"]}
              for s in level["shapes"]]
    slots = board_facts()["slots"]
    if len(shapes) > slots:
        raise SystemExit("%s: %d shapes; the board has %d slots" % (level["name"], len(shapes),
                                                                    slots))
    # The HUD goes last in the file (it draws over the board) but is built first: the camera's
    # framer refers to its board frame.
    hud_objects, frame_id = hud(ids, level, channels, layout_path(level))
    objects = [
        {"id": ids.take(), "name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [0, 10, 0], "rotation": [90, 0, 0]},
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5,
                         "backgroundColor": "#D9CCB6"},
                        {"type": "CameraBrain"}]},
        # The rig places the camera 10 above the view object, which one finger pans and two
        # pinch-zoom. The view's framer sets the lens, the rest position and the zoom and pan
        # limits from the board and the HUD's free area on whatever screen the game runs.
        {"id": ids.take(), "name": "Camera Rig", "transform": {"rotation": [90, 0, 0]},
         "components": [{"type": "VirtualCamera", "followOffset": [0, 10, 0],
                         "lens": {"orthographicSize": 5}},
                        {"type": "CameraSetTarget", "followTargetEnable": True},
                        {"type": "LockCameraAxis", "lockedAxis": "Y", "lockedPosition": 10}]},
        {"id": ids.take(), "name": "View",
         "components": [{"type": "CameraTarget"},
                        {"type": "BoardFramer", "boardCenter": [0, 0],
                         "boardSize": list(BOARD_SIZE), "frame": ref(frame_id, "RectTransform"),
                         "zoomInLimit": 0.7, "zoomOutLimit": 1.15},
                        {"type": "CameraController", "tutorialLocked": False,
                         "cameraMoveThreshold": 0.05, "zoomSens": 0.004,
                         "moveSensFormulaXCoefficient": 60, "moveSensFormulaConstant": 0,
                         "zoomMin": 3.5, "zoomMax": 5.75,
                         "zoomFOVMin": 30, "zoomFOVMax": 70,
                         "initialZoom": 5, "initialZoomDuration": 0.6,
                         "horizontalClamp": 1.2, "verticalClampTop": 1.5,
                         "verticalClampBottom": -1.5,
                         "cameraLockEvent": "ui/channels/CameraLock.json"}]},
        {"id": ids.take(), "name": "Event System", "components": [{"type": "EventSystem"}]},
        {"id": ids.take(), "name": "Input", "components": [{"type": "InputManager"}]},
        {"id": ids.take(), "name": "Wallet", "components": [{"type": "CoinManager"}]},
        {"id": ids.take(), "name": "Board", "layer": "Board",
         "transform": {"scale": [BOARD_SIZE[0], 1, BOARD_SIZE[1]]},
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
    copies = [(HUD_TEMPLATE, [o for o in hud_objects if o["name"] != "Hint"])]
    for i, b in enumerate(level["birds"]):
        for c in b["recipe"]:
            colour_path(c)
        objects += bird(ids, i, b)
        copies.append((BIRD_LOOK_TEMPLATE, objects[-5:]))
    objects += hud_objects
    copies += [(RECIPE_HINT_TEMPLATE, hint) for hint in tutorials.finish_scene(level, objects, ids)]
    copies += [(HAND_TEMPLATE, h) for h in tutorials.hand_copies(objects)]
    return objects, copies

# ---- solutions, played by the game ----------------------------------------------------------

# A bird's look around its centre (world units): the ring, and above it the soft-match number.
BIRD_RING = 128 / 2 * BIRD_UI_SCALE * 1.1
BIRD_NUMBER_TOP = (22 + 58 / 2) * BIRD_UI_SCALE * 1.1

_BOARD_FACTS = {}

def board_facts():
    """What the game's code says of the board, asked of it once (tintwell-place board): its
    slot count ("slots") and the corners of a triangle of side 1 at the origin ("triangle")."""
    if not _BOARD_FACTS:
        place = os.path.join(os.path.dirname(solver_binary()), "tintwell-place")
        run = subprocess.run([place, "board"], capture_output=True, text=True)
        if run.returncode != 0:
            raise SystemExit("tintwell-place board: %s" % run.stderr.strip())
        _BOARD_FACTS.update(json.loads(run.stdout))
    return _BOARD_FACTS

def shape_extent(s):
    """Half extents (x, z) of a shape's drawn bounds around its position, and the offset of
    their centre (a triangle's corners are the game's, so it sits above its position)."""
    sx, sy = s["size"]
    if s["kind"] == "Circle":
        return sx, sx, 0
    if s["kind"] == "Rectangle":
        return sx, sy, 0
    xs = [x * abs(sx) for x, _ in board_facts()["triangle"]]
    zs = [z * abs(sx) for _, z in board_facts()["triangle"]]
    return (max(xs) - min(xs)) / 2, (max(zs) - min(zs)) / 2, (max(zs) + min(zs)) / 2

def check_on_board(level):
    """Every shape and bird starts on the board, which the camera keeps in view clear of the
    HUD on every screen; so nothing starts cut off or under a bar."""
    for n, s in enumerate(level["shapes"]):
        hx, hz, dz = shape_extent(s)
        if off_board(s["pos"][0], s["pos"][1] + dz, hx, hz):
            raise SystemExit("%s: shape %d at %s reaches off the board (%.1f x %.1f)"
                             % (level["name"], n, s["pos"], *BOARD_SIZE))
    for n, b in enumerate(level["birds"]):
        x, z = b["pos"]
        up = BIRD_RING + BIRD_NUMBER_TOP
        if off_board(x, z + (up - BIRD_RING) / 2, BIRD_RING, (up + BIRD_RING) / 2):
            raise SystemExit("%s: bird %d at %s (with its ring and number) reaches off the board"
                             % (level["name"], n + 1, b["pos"]))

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

# Folders the maker writes into; the scratch content has its own copies of them, so --check
# never touches content/ (their shipped files are linked in one by one and replaced on write).
OWN_FOLDERS = ("scenes", "assets/layouts", "assets/tutorials", "assets/templates")

def scratch_content(folder):
    """A content root in `folder` that shows the real content, with OWN_FOLDERS its own."""
    def mirror(src, dst, rel):
        os.makedirs(dst, exist_ok=True)
        for entry in os.listdir(src):
            sub = (rel + "/" + entry) if rel else entry
            if sub in OWN_FOLDERS:
                os.makedirs(os.path.join(dst, entry))
                if sub != "scenes":
                    for f in os.listdir(os.path.join(src, entry)):
                        os.symlink(os.path.join(src, entry, f), os.path.join(dst, entry, f))
            elif any(o.startswith(sub + "/") for o in OWN_FOLDERS):
                mirror(os.path.join(src, entry), os.path.join(dst, entry), sub)
            else:
                os.symlink(os.path.join(src, entry), os.path.join(dst, entry))
    mirror(CONTENT, folder, "")
    for sub in OWN_FOLDERS:
        os.makedirs(os.path.join(folder, sub), exist_ok=True)

def write(root, rel, text):
    path = os.path.join(root, rel)
    if os.path.islink(path):  # a shipped file linked into the scratch content
        os.unlink(path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)

def solution(level, folder):
    """Plays the level's solution in the game (tintwell-solve --plan on the scratch content,
    where the level's files already are); returns the script it wrote."""
    check_on_board(level)
    plan = []
    for move in level["solution"]:
        if "tap" in move:
            step = tutorials.tap_step(level, move, 0)
            del step["frame"]
            plan.append({"step": step})
        else:
            plan.append({"shape": move["shape"], "to": move["to"]})
    plan_path = os.path.join(folder, level["name"] + ".plan.json")
    with open(plan_path, "w", encoding="utf-8") as out:
        json.dump(plan, out)
    script = os.path.join(folder, level["name"] + ".solution.json")
    run = subprocess.run([solver_binary(), "--content", folder, "--plan", plan_path, "--out",
                          script, "scenes/%s.json" % level["name"]], capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit((run.stderr or run.stdout).strip())
    with open(script, encoding="utf-8") as f:
        return f.read()

MOVE_LINE = re.compile(r"^\s+\d+\. shape\s+(\d+) to \((-?[\d.]+), (-?[\d.]+)\)")

def solver_win(level, folder):
    """The solver's win of a level whose files are in the scratch content, as entry moves."""
    run = subprocess.run([solver_binary(), "--content", folder, "scenes/%s.json" % level["name"]],
                         capture_output=True, text=True)
    moves = [{"shape": int(m.group(1)), "to": [float(m.group(2)), float(m.group(3))]}
             for m in map(MOVE_LINE.match, run.stdout.splitlines()) if m]
    if run.returncode != 0 or not moves:
        raise SystemExit("%s (%s): no solution given and the solver finds none: %s"
                         % (level["name"], level["label"], (run.stdout or run.stderr).strip()))
    return moves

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

# ---- the difficulty table ---------------------------------------------------------------------

SOLVED_LINE = re.compile(r"^scenes/(\S+)\.json: difficulty ([\d.]+): (\d+) moves, (\d+) of (\d+) "
                         r"batch plans work, (\d+) decoys, (\d+) red herrings, (\d+) reused, "
                         r"(\d+) shared, (\d+) clears, \d+ choices \(\d+ states searched\), "
                         r"tolerance ([\d.]+)$")

def difficulty_table(levels):
    """Prints docs/levels.md's table of the shipped levels, as tintwell-solve finds them in
    content/ (run the maker first), in play order."""
    run = subprocess.run([solver_binary(), "--content", CONTENT]
                         + ["scenes/%s.json" % level["name"] for level in levels],
                         capture_output=True, text=True)
    found = {}
    for line in run.stdout.splitlines():
        m = SOLVED_LINE.match(line)
        if m:
            found[m.group(1)] = m.groups()[1:]
    print("| Level | Idea | Difficulty | Batch plans that work | Decoys | Reused | Shared "
          "| Clears | Idle shapes | Moves | Smallest tolerance |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for level in levels:
        row = found.get(level["name"])
        label = level["label"] if level["label"] != level["name"] else ""
        if row is None:
            print("| %s | %s | no win | | | | | | | | |" % (level["name"], label))
            continue
        (difficulty, moves, working, plans, decoys, herrings, reused, shared, clears,
         tolerance) = row
        print("| %s | %s | %s | %s of %s | %s | %s | %s | %s | %s | %s | %s |"
              % (level["name"], label, difficulty, working, plans, decoys, reused, shared,
                 clears, herrings, moves, tolerance))

# ---- the level list ------------------------------------------------------------------------------

# A level's files are named by its place in levels.json: lessons (entries with a "tutorial")
# count on their own, puzzles after them, so moving an entry is all it takes to reorder.
TUTORIAL_NAME = "TutorialLevel%02d"
PUZZLE_NAME = "Level%02d"
GENERATED_NAME = re.compile(r"^(Tutorial)?Level\d+$")

def name_levels(levels, warn):
    """Gives every entry its file name from its place in the list. An entry's own "name" is a
    designer's label only; one that reads like a file name of another place is worth a word,
    since the label no longer says where the level plays."""
    lessons = puzzles = 0
    for n, level in enumerate(levels):
        if "tutorial" in level:
            if puzzles:
                raise SystemExit("entry %d (%s): a tutorial level after a puzzle; the lessons "
                                 "open the list" % (n + 1, level.get("name", "no label")))
            lessons += 1
            name = TUTORIAL_NAME % lessons
        else:
            puzzles += 1
            name = PUZZLE_NAME % puzzles
        label = level.get("name")
        if label is not None and not isinstance(label, str):
            raise SystemExit("entry %d: \"name\" is a label and must be text" % (n + 1))
        if label and GENERATED_NAME.match(label) and label != name:
            warn("entry %d labelled %r is written as %s (its place in levels.json)"
                 % (n + 1, label, name))
        level["label"] = label or name
        level["name"] = name
    return levels

def build_list(levels, current):
    """content/build.json's scenes: the scenes that are not levels of the maker (the boot
    scene) in their order, then every level in play order."""
    keep = [s for s in current if not GENERATED_NAME.match(os.path.splitext(os.path.basename(s))[0])]
    return keep + ["scenes/%s.json" % level["name"] for level in levels]

# Where the maker's files live; a file of a level name it no longer writes is a level that moved
# or went, and is removed so it cannot be played or checked by mistake.
GENERATED_FOLDERS = ("scenes", "solutions", "assets/layouts", "assets/tutorials")

def stale_files(written):
    out = []
    for folder in GENERATED_FOLDERS:
        full = os.path.join(CONTENT, folder)
        if not os.path.isdir(full):
            continue
        for f in sorted(os.listdir(full)):
            rel = folder + "/" + f
            stem, ext = os.path.splitext(f)
            if ext == ".json" and GENERATED_NAME.match(stem) and rel not in written:
                out.append(rel)
    return out

def load_levels(warn):
    with open(os.path.join(HERE, "levels.json"), encoding="utf-8") as f:
        return name_levels(json.load(f)["levels"], warn)

def main():
    args = sys.argv[1:]
    if "--difficulty-table" in args:
        difficulty_table(load_levels(lambda _: None))
        return
    if "--flat" in args:
        write_flat(load_levels(lambda _: None), args[args.index("--flat") + 1])
        return
    check_only = "--check" in args
    levels = load_levels(lambda m: print("warning: " + m, file=sys.stderr))
    written, outputs, solved = set(), [], []
    template_objects = template_files()
    for path, objs in template_objects.items():
        outputs.append((path, compact({"type": "Prefab", "objects": objs})))
    folder = tempfile.mkdtemp(prefix="tw_level_maker_")
    try:
        scratch_content(folder)
        for rel, text in outputs:
            write(folder, rel, text)
        for level in levels:
            for b in level["birds"]:
                b.setdefault("radius", 0.4)
            lay_out(level)
            # The level's own files go into the scratch content first; the game plays them there.
            staging = tempfile.mkdtemp(dir=folder)
            tutorials.write_assets(level, staging, compact)
            files = [("scenes/%s.json" % level["name"],
                      compact(placed_scene(level, template_objects))),
                     (layout_path(level), compact(reset_layout(level)))]
            for dirpath, _, names in os.walk(staging):
                for n in names:
                    full = os.path.join(dirpath, n)
                    with open(full, encoding="utf-8") as f:
                        files.append((os.path.relpath(full, staging), f.read()))
            shutil.rmtree(staging)
            for rel, text in files:
                write(folder, rel, text)
            if "solution" not in level:
                # A designer may leave the moves to the solver; they are kept in levels.json.
                level["solution"] = solver_win(level, folder)
                solved.append(level)
            script = solution(level, folder)
            print("%-15s %-28s %d birds, %d shapes, threshold %d: the %d moves win"
                  % (level["name"], level["label"], len(level["birds"]), len(level["shapes"]),
                     level["threshold"], len(level["solution"])))
            outputs += files + [("solutions/%s.json" % level["name"], script)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    build_path = os.path.join(CONTENT, "build.json")
    with open(build_path, encoding="utf-8") as f:
        build = json.load(f)
    scenes = build_list(levels, build["scenes"])
    for rel, _ in outputs:
        written.add(rel.replace(os.sep, "/"))
    if check_only:
        # The shipped files must be what the entries make, or a merge or a hand edit has left
        # content behind levels.json.
        behind = [rel for rel, text in outputs if read_or_none(os.path.join(CONTENT, rel)) != text]
        behind += stale_files(written)
        if scenes != build["scenes"]:
            behind.append("build.json")
        if behind:
            raise SystemExit("content is out of step with levels.json (run make_levels.py): "
                             + ", ".join(behind))
        return
    # Written only once every level has won: a failing level leaves the content as it was.
    for rel, text in outputs:
        write(CONTENT, rel, text)
    for rel in stale_files(written):
        os.remove(os.path.join(CONTENT, rel))
        print("removed %s (no entry of levels.json writes it now)" % rel)
    build["scenes"] = scenes
    with open(build_path, "w", encoding="utf-8") as out:
        out.write(json.dumps(build, indent=2) + "\n")
    if solved:
        store_solutions(solved)

def write_flat(levels, folder):
    """Every level's scene with its templates written out in full, under `folder`/scenes/:
    what the shipped scenes must build (the tree test compares the two)."""
    for level in levels:
        for b in level["birds"]:
            b.setdefault("radius", 0.4)
        lay_out(level)
        write(folder, "scenes/%s.json" % level["name"], compact(scene(level)))

def store_solutions(solved):
    """Writes the solver's moves into the entries that had none (found by their place)."""
    path = os.path.join(HERE, "levels.json")
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    places = {level["name"]: n for n, level in enumerate(name_levels(
        json.loads(json.dumps(data["levels"])), lambda _: None))}
    for level in solved:
        data["levels"][places[level["name"]]]["solution"] = level["solution"]
        print("%s (%s): the solver's %d moves stored in levels.json"
              % (level["name"], level["label"], len(level["solution"])))
    with open(path, "w", encoding="utf-8") as out:
        out.write(json.dumps(data, indent=1) + "\n")

def read_or_none(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return None

if __name__ == "__main__":
    main()
