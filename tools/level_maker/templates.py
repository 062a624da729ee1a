"""Turns a level's whole object list into a scene that places a shared template and says only
what differs: the maker builds every level's objects in full (so the HUD code stays one
description), and `place` replaces the objects the template holds by one placement entry with
overrides.

The scene format (docs/architecture.md, "Content"):

  {"id": 1, "template": "assets/templates/Hud.json", "overrides": {
      "3": {"active": false, "transform": {"sizeDelta": [0, 380]},
            "ShapeReSetter": {"isTutorialLevel": true}}}}

An override is keyed by the template object's id; inside it "active", "layer", "name" and
"tag" set the object's header, "transform" its transform's fields, and a component type (or
"Type[N]" for the N-th of a type, from 0) that component's fields. The level's own objects
reach the template's as "1/3" (placement id, then the template's id), in references and as
their parent.
"""

PLACEMENT_ID = 1
HEADER_DEFAULTS = {"layer": "Default", "active": True, "tag": "Untagged"}


class TemplateError(Exception):
    pass


def _inside(placement, obj_id):
    return "%d/%d" % (placement, obj_id)


def _retarget(value, ids, placement):
    """A copy of `value` whose references ({"id": N, "component": ...}) to template objects
    read "P/N"."""
    if isinstance(value, dict):
        if "id" in value and set(value) <= {"id", "component"} and value["id"] in ids:
            return dict(value, id=_inside(placement, value["id"]))
        return {k: _retarget(v, ids, placement) for k, v in value.items()}
    if isinstance(value, list):
        return [_retarget(v, ids, placement) for v in value]
    return value


def _fields_diff(where, wanted, base, ids, placement):
    """The fields of `wanted` that differ from `base`; a field `base` has and `wanted` lacks
    cannot be said by an override."""
    missing = [k for k in base if k not in wanted]
    if missing:
        raise TemplateError("%s: the template sets %s, which this level leaves out; an override "
                            "can only set fields" % (where, ", ".join(missing)))
    return {k: _retarget(v, ids, placement) for k, v in wanted.items()
            if k != "type" and base.get(k) != v}


def _component_keys(components):
    """"Type" for a type's only component on the object, else "Type[N]"."""
    counts, seen, keys = {}, {}, []
    for c in components:
        counts[c["type"]] = counts.get(c["type"], 0) + 1
    for c in components:
        n = seen.get(c["type"], 0)
        seen[c["type"]] = n + 1
        keys.append(c["type"] if counts[c["type"]] == 1 else "%s[%d]" % (c["type"], n))
    return keys


def _object_diff(wanted, base, ids, placement):
    where = "object %r (id %d)" % (base.get("name"), base["id"])
    if wanted.get("parent") != base.get("parent"):
        raise TemplateError("%s: a level cannot move a template object to another parent" % where)
    out = {}
    for key in ("name", "layer", "active", "tag"):
        have = wanted.get(key, HEADER_DEFAULTS.get(key))
        if have != base.get(key, HEADER_DEFAULTS.get(key)):
            out[key] = have
    t_wanted, t_base = wanted.get("transform", {}), base.get("transform", {})
    if t_wanted.get("type") != t_base.get("type"):
        raise TemplateError("%s: a level cannot change the transform's type" % where)
    t = _fields_diff(where + " transform", t_wanted, t_base, ids, placement)
    if t:
        out["transform"] = t
    c_wanted, c_base = wanted.get("components", []), base.get("components", [])
    if [c["type"] for c in c_wanted] != [c["type"] for c in c_base]:
        raise TemplateError("%s: a level cannot add or remove a template object's components"
                            % where)
    for key, cw, cb in zip(_component_keys(c_base), c_wanted, c_base):
        d = _fields_diff("%s %s" % (where, key), cw, cb, ids, placement)
        if d:
            out[key] = d
    return out


def place(objects, template_objects, template_path, placement=PLACEMENT_ID):
    """The level's scene objects: its own, in order, with one placement of the template where
    the template's first object stood. Every template object must be in `objects` under its
    template id; the level's own objects may hang from template objects and refer to them."""
    base = {o["id"]: o for o in template_objects}
    ids = set(base)
    mine = {o["id"]: o for o in objects if o["id"] in ids}
    gone = [o["name"] for o in template_objects if o["id"] not in mine]
    if gone:
        raise TemplateError("the level lacks the template's %s; a level cannot remove template "
                            "objects" % ", ".join(gone))
    if any(o["id"] == placement for o in objects if o["id"] not in ids):
        raise TemplateError("id %d is the template's placement and cannot be a level object's"
                            % placement)
    overrides = {}
    for o in template_objects:
        d = _object_diff(mine[o["id"]], o, ids, placement)
        if d:
            overrides[str(o["id"])] = d
    entry = {"id": placement, "template": template_path}
    if overrides:
        entry["overrides"] = overrides
    out, placed = [], False
    for o in objects:
        if o["id"] in ids:
            if not placed:
                out.append(entry)
                placed = True
            continue
        own = _retarget(o, ids, placement)
        if own.get("parent") in ids:
            own["parent"] = _inside(placement, own["parent"])
        out.append(own)
    return out
