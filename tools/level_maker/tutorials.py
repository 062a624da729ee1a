"""What make_levels.py adds to a level scene beyond the shared layout: the bird hints of every
level, and for the tutorial levels their lessons (hand pointers, scripts, triggers, the match
explanation) and the shop buttons they keep hidden until a lesson shows them.

Tutorial levels are framed like every other level (the board fitted to each screen), not on the
camera's fixed tutorial view: one fixed orthographic size cannot show a board whole on phones,
tablets and landscape windows alike.
"""

import os

from templates import Ids

INK = "#3B3A45"
PAPER = "#FFFDF7"
SKIN = "#FFE3C7"
SLEEVE = "#7FB7E6"

# Euler degrees of the hands. The world hand lies on the board (90 about x), tilted a little at
# rest; pressing straightens it and leans it into the board, which the top-down view shows as
# a shorter, upright hand.
WORLD_REST = [90, 0, 22]
WORLD_PRESS = [62, 0, 0]
# The shop hand comes from above, pointing down at its button: below the shop bar there is no
# room on a phone.
UI_REST = [0, 0, 200]
UI_PRESS = [0, 0, 184]
ROT_DURATION = 0.35
MOVE_DURATION = 0.9

SHOP_NAMES = {"rainbow": "Rainbow Button", "reroll": "Re-roll Button", "reset": "Reset Button"}


def is_tutorial(level):
    return "tutorial" in level


# ---- pieces ---------------------------------------------------------------------------------


def _rect(anchor, pos, size, pivot=(0.5, 0.5), **extra):
    t = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}
    t.update(extra)
    return t


def _img(colour, shape="RoundedRectangle", radius=None):
    c = {"type": "Image", "color": colour, "shape": shape, "raycastTarget": False}
    if radius is not None:
        c["cornerRadius"] = radius
    return c


def _obj(ids, name, parent, transform, components, layer="UI", active=True):
    o = {"id": ids.take(), "name": name, "parent": parent, "layer": layer,
         "transform": transform, "components": components}
    if not active:
        o["active"] = False
    return o


# A pointing hand in element units with the index fingertip at the origin, pointing up: the
# finger, three folded fingers, the palm, the thumb and a cuff, each drawn as an ink outline
# under a skin-coloured fill, all as the UI's own SDF shapes.
HAND_PARTS = [
    # (name, centre, size, rotation z, colour)
    ("Cuff", (30, -226), (118, 40), 0, SLEEVE),
    ("Thumb", (-34, -148), (40, 92), 38, SKIN),
    ("Palm", (30, -160), (124, 118), 0, SKIN),
    ("Finger 4", (100, -120), (38, 62), 0, SKIN),
    ("Finger 3", (72, -106), (40, 66), 0, SKIN),
    ("Finger 2", (42, -98), (42, 68), 0, SKIN),
    ("Index", (0, -62), (44, 128), 0, SKIN),
]
OUTLINE = 10


def hand(ids, parent, name, layer, root_transform, root_components, active):
    root = _obj(ids, name, parent, root_transform, root_components, layer=layer, active=active)
    objects = [root]
    for part, (x, y), (w, h), rot, _ in HAND_PARTS:
        objects.append(_obj(ids, part + " Outline", root["id"],
                            _rect((0.5, 0.5), (x, y), (w + 2 * OUTLINE, h + 2 * OUTLINE),
                                  rotation=[0, 0, rot]),
                            [_img(INK, radius=(min(w, h) + 2 * OUTLINE) / 2)], layer=layer))
    for part, (x, y), (w, h), rot, colour in HAND_PARTS:
        objects.append(_obj(ids, part, root["id"],
                            _rect((0.5, 0.5), (x, y), (w, h), rotation=[0, 0, rot]),
                            [_img(colour, radius=min(w, h) / 2)], layer=layer))
    # The fingertip's ring, so the point pressed reads at a glance.
    objects.append(_obj(ids, "Tip", root["id"], _rect((0.5, 0.5), (0, 0), (64, 64)),
                        [{"type": "Image", "color": "#FFFFFFC0", "shape": "Ring",
                          "ringThickness": 8, "raycastTarget": False}], layer=layer))
    return root["id"], objects


def hand_template():
    """The hand as the lessons' template: a world hand's root without its components (each
    lesson's copy adds its own: a world-space canvas, or the shop button's tutorial)."""
    k = 0.0095
    return hand(Ids(), None, "Tutorial Hand", "Default",
                _rect((0.5, 0.5), (0, 0), (0, 0), rotation=WORLD_REST, scale=[k, k, k]), [],
                False)[1]


def hand_copies(objects):
    """Each lesson hand in a level's objects: its root and its parts, as hand() lists them."""
    size = 2 * len(HAND_PARTS) + 2
    return [objects[i:i + size] for i, o in enumerate(objects) if o["name"] == "Tutorial Hand"]


def world_hand(ids, name):
    """A hand lying on the board, above the shapes, hidden until its tutorial shows it."""
    k = 0.0095
    return hand(ids, None, name, "Default",
                _rect((0.5, 0.5), (0, 0), (0, 0), rotation=WORLD_REST, scale=[k, k, k]),
                [{"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 6}], False)


def board_point(p, height=0.5):
    return [p[0], height, p[1]]


# ---- every level: bird hints ----------------------------------------------------------------


HINT_DOT = "ui/HintDot.json"
# The colour-assist marks by symbol number, as the dots show them (tools/art/make_assist_marks.py).
ASSIST_MARKS = ["textures/assist/%s.png" % s for s in ("Dot", "Triangle", "Plus", "Ring", "Square")]
DOT_WIDTH = 58


def add_collider(body):
    """The press ray finds the bird by this collider: the size of the drawn body."""
    body["components"].append({"type": "SphereCollider", "radius": 0.5})


def recipe_hint(ids, canvas):
    """The recipe's dots above a bird, under its canvas: exists (and listens) from the start,
    seen only on a tap."""
    panel = ids.take()
    dots = ids.take()
    return [{"id": panel, "name": "Recipe Hint", "parent": canvas, "layer": "Bird",
             "transform": _rect((0.5, 1), (0, 62), (DOT_WIDTH, 64)),
             "components": [_img(PAPER + "F0", radius=32),
                            {"type": "HintPresenter",
                             "backgroundPanelRect": {"id": dots, "component": "RectTransform"},
                             "rectToManipulate": {"id": panel, "component": "RectTransform"},
                             "presenterCirclePrefab": HINT_DOT,
                             "widthPerColor": DOT_WIDTH, "height": 64,
                             "peakTime": 2, "assistMarks": ASSIST_MARKS},
                            {"type": "ObjectActivatorOnStart", "status": False}]},
            {"id": dots, "name": "Dots", "parent": panel, "layer": "Bird",
             "transform": {"type": "RectTransform", "anchorMin": [0, 0],
                           "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             "components": [{"type": "HorizontalLayoutGroup", "spacing": 0}]}]


def add_hints(ids, objects):
    """The hint controller, and every bird's collider and recipe hint; returns each bird's
    recipe hint objects."""
    objects.append({"id": ids.take(), "name": "Hints",
                    "components": [{"type": "HintController", "birdRayDistance": 50,
                                    "birdLayer": ["Bird"]}]})
    bodies = [o for o in objects if any(c["type"] == "Bird" for c in o.get("components", []))]
    hints = []
    for body in bodies:
        add_collider(body)
        canvas = next(o for o in objects if o.get("parent") == body["id"]
                      and o["name"] == "Bird UI")
        hints.append(recipe_hint(ids, canvas["id"]))
        objects += hints[-1]
    return hints


# ---- tutorial levels ------------------------------------------------------------------------


def _find(objects, name):
    return next(o for o in objects if o["name"] == name)


def _component(obj, kind):
    return next(c for c in obj["components"] if c["type"] == kind)


def _shop(objects, tutorial):
    shown = set(tutorial.get("shop", []))
    for key, name in SHOP_NAMES.items():
        button = _find(objects, name)
        if key not in shown:
            button["active"] = False
        shop = next(c for c in button["components"]
                    if c["type"] in ("RainbowButton", "ShapeReRoller", "ShapeReSetter"))
        shop["isTutorialLevel"] = True


def _captions(objects, steps):
    """The lesson's captions, one per step, on the hint; it outlives the start overlay."""
    hint = _find(objects, "Hint")
    hint["parent"] = _find(objects, "Start Overlay")["parent"]
    # Out of the HUD's run of objects, so the scene that places the HUD template builds the same
    # tree as the level written in full; drawn last, the caption stays over the HUD.
    objects.remove(hint)
    objects.append(hint)
    _component(hint, "Text")["text"] = steps[0]["text"]
    hint["components"].append({"type": "LessonCaption", "steps": steps})


def _button_tutorial(ids, objects, button_key, trigger_kind, next_id=None):
    button = _find(objects, SHOP_NAMES[button_key])
    button["active"] = False
    hand_id, hand_objects = hand(
        ids, button["id"], "Tutorial Hand", "UI",
        _rect((0.5, 0.5), (0, 24), (0, 0), rotation=UI_REST, scale=[0.9, 0.9, 0.9]),
        [{"type": "ButtonTutorial", "initialRotation": UI_REST, "secondRotation": UI_PRESS,
          "rotDuration": ROT_DURATION, "nextTutorial": next_id}], True)
    objects += hand_objects
    field = "rainbow" if trigger_kind == "RainbowTutorialTrigger" else "reShape"
    objects.append({"id": ids.take(), "name": "Tutorial Trigger",
                    "components": [{"type": trigger_kind,
                                    field: {"id": button["id"], "component": "Button"}}]})


def _marker(ids, name, at, radius, tutorial_fields, active):
    """The place a drag tutorial wants the shape dropped: a dashed ring on the board, and the
    collider the release ray looks for."""
    k = 0.01
    marker = ids.take()
    objects = [{"id": marker, "name": name, "layer": "Tutorial",
                "transform": {"position": board_point(at, 0.02)},
                "components": [{"type": "SphereCollider", "radius": radius},
                               {"type": "TutorialPosition"},
                               {"type": "Tutorial", **tutorial_fields}]}]
    if not active:
        objects[0]["active"] = False
    size = radius * 2 / k
    objects.append({"id": ids.take(), "name": "Ring", "parent": marker, "layer": "Tutorial",
                    "transform": _rect((0.5, 0.5), (0, 0), (size, size), rotation=[90, 0, 0],
                                       scale=[k, k, k]),
                    "components": [{"type": "Canvas", "renderMode": "WorldSpace",
                                    "sortingOrder": 0},
                                   {"type": "Image", "color": INK + "90", "shape": "DashedRing",
                                    "ringThickness": 10, "dashCount": 20, "dashRatio": 0.55,
                                    "raycastTarget": False}]})
    return marker, objects


def script_path(level):
    return "assets/tutorials/%s.json" % level["name"]


def script_asset(level):
    """The shared script a drag or colour-mix level names, at the scene's size."""
    t = level["tutorial"]
    if t["kind"] == "drag":
        return {"type": "DragTutorial",
                "description": "Shows the first drag of %s until the level is won." % level["name"],
                "firstPosition": board_point(t["from"]),
                "secondPosition": board_point(t["to"]),
                "initialRotation": WORLD_REST, "secondRotation": WORLD_PRESS,
                "moveDuration": MOVE_DURATION, "rotDuration": ROT_DURATION}
    if t["kind"] == "colormix":
        return {"type": "ColorMixTutorial",
                "description": "Shows both circles of %s onto the bird, one after the other."
                % level["name"],
                "firstTarget": board_point(t["first"]),
                "secondTarget": board_point(t["second"]),
                "duration": MOVE_DURATION}
    return None


def add_tutorial(ids, objects, level):
    t = level["tutorial"]
    kind = t["kind"]
    _shop(objects, t)
    if "captions" in t:
        _captions(objects, t["captions"])
    if kind in ("drag", "colormix"):
        hand_id, hand_objects = world_hand(ids, "Tutorial Hand")
        objects += hand_objects
        objects.append({"id": ids.take(), "name": "Tutorial",
                        "components": [{"type": "TutorialPresenter",
                                        "tutorialObject": {"id": hand_id,
                                                           "component": "RectTransform"},
                                        "delegate": script_path(level)}]})
    elif kind == "hold":
        bird = level["birds"][t["bird"]]
        hand_id, hand_objects = world_hand(ids, "Tutorial Hand")
        objects += hand_objects
        start = ids.take()
        objects.append({"id": start, "name": "Drag Start",
                        "transform": {"position": board_point(t["from"])}})
        marker, marker_objects = _marker(
            ids, "Drag Target", t["to"], 0.6,
            {"hand": {"id": hand_id, "component": "RectTransform"},
             "initialTransform": {"id": start, "component": "Transform"},
             "initialRotation": WORLD_REST, "secondRotation": WORLD_PRESS,
             "moveDuration": MOVE_DURATION, "rotDuration": ROT_DURATION,
             "vennLayerMask": ["Draggable"], "tutorialPosLayerMask": ["Tutorial"]}, False)
        objects += marker_objects
        objects.append({"id": ids.take(), "name": "Tap Tutorial",
                        "transform": {"position": board_point(bird["pos"])},
                        "components": [{"type": "HoldTutorial",
                                        "nextTutorial": {"id": marker, "component": "Tutorial"},
                                        "hand": {"id": hand_id, "component": "RectTransform"},
                                        "initialRotation": WORLD_REST,
                                        "secondRotation": WORLD_PRESS,
                                        "rotDuration": ROT_DURATION}]})
    elif kind == "match":
        bar = next(o for o in objects if any(c["type"] == "SoftMatchSliderHandler"
                                             for c in o.get("components", [])))
        canvas = bar["parent"]
        panel = ids.take()
        objects.append({"id": panel, "name": "Match Panel", "parent": canvas, "layer": "UI",
                        "transform": _rect((0.5, 0), (0, 360), (860, 150)),
                        "components": [_img(PAPER, radius=44),
                                       {"type": "LandscapeLayout", "anchorMin": [1, 1],
                                        "anchorMax": [1, 1], "pivot": [0.5, 1],
                                        "anchoredPosition": [-300, -270],
                                        "sizeDelta": [540, 240]}]})
        objects.append(_obj(ids, "Text", panel, {"type": "RectTransform", "anchorMin": [0, 0],
                                                 "anchorMax": [1, 1], "sizeDelta": [-40, 0]},
                            [{"type": "Text", "text": t["panel"], "font": "fonts/ui_font.json",
                              "fontSize": 44, "color": INK, "alignment": "MiddleCenter",
                              "horizontalOverflow": "Wrap", "verticalOverflow": "Overflow"}]))
        objects.append({"id": ids.take(), "name": "Match Tutorial",
                        "components": [{"type": "MatchTutorial",
                                        "softMatchSlider": {"id": bar["id"],
                                                            "component": "SoftMatchSliderHandler"},
                                        "softMatchPanel": panel, "sliderLoopCount": 6,
                                        "sliderTweenScale": 1.12, "sliderTweenDuration": 0.5,
                                        "panelActivationDuration": 0.25}]})
    elif kind == "rainbow":
        hand_id, hand_objects = world_hand(ids, "Rainbow Hand")
        drag = ids.take()
        objects += hand_objects + [{"id": drag, "name": "Rainbow Drag", "active": False,
                                    "components": [{"type": "RainbowDragTutorial",
                                                    "hand": {"id": hand_id,
                                                             "component": "RectTransform"},
                                                    "initialRotation": WORLD_REST,
                                                    "secondRotation": WORLD_PRESS,
                                                    "moveDuration": MOVE_DURATION,
                                                    "rotDuration": ROT_DURATION}]}]
        _button_tutorial(ids, objects, "rainbow", "RainbowTutorialTrigger", drag)
    elif kind == "button":
        _button_tutorial(ids, objects, t["button"], "ButtonTutorialTrigger")
    else:
        raise SystemExit("%s: unknown tutorial kind %r" % (level["name"], kind))


def finish_scene(level, objects, ids):
    """Adds the hints and the lesson; returns each bird's recipe hint objects."""
    hints = add_hints(ids, objects)
    if is_tutorial(level):
        add_tutorial(ids, objects, level)
    return hints


def write_assets(level, content, compact):
    asset = script_asset(level) if is_tutorial(level) else None
    if asset is None:
        return
    path = os.path.join(content, script_path(level))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(compact(asset))


# ---- solutions: taps ------------------------------------------------------------------------


def tap_step(level, move, frame):
    """A solution step that taps a bird (a board point) or a shop button (by name, wherever the
    layout puts it on the window that plays the script)."""
    tap = move["tap"]
    if "bird" in tap:
        x, z = level["birds"][tap["bird"]]["pos"]
        return {"frame": frame, "space": "board", "tap": {"at": [x, z]}}
    if "button" in tap:
        return {"frame": frame, "tap": {"on": SHOP_NAMES[tap["button"]]}}
    raise SystemExit("%s: a tap names a bird or a button" % level["name"])
