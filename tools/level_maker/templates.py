"""Turns a level's whole object list into a scene that places shared templates and says only
what differs: the maker builds every level's objects in full (so the HUD code stays one
description), and `place` replaces each copy of a template by one placement entry with
overrides.

The scene format (docs/architecture.md, "Content"):

  {"id": 1, "template": "assets/templates/Hud.json", "overrides": {
      "3": {"active": false, "transform": {"sizeDelta": [0, 380]},
            "ShapeReSetter": {"isTutorialLevel": true}}}}

An override is keyed by the template object's id; inside it "active", "layer", "name" and
"tag" set the object's header, "transform" its transform's fields, and a component type (or
"Type[N]" for the N-th of a type, from 0) that component's fields; "components" lists
components the copy adds after the template's own. The level's own objects reach the
template's as "1/3" (placement id, then the template's id), in references and as their parent.
A placement takes the level id its template's root had, so "1" alone still names the root.
"""


class Ids:
    """Object ids of one file, from 1 in the order they are taken."""

    def __init__(self):
        self.next = 1

    def take(self):
        self.next += 1
        return self.next - 1


HEADER_DEFAULTS = {"layer": "Default", "active": True, "tag": "Untagged"}


class TemplateError(Exception):
    pass


class Instance:
    """Objects of a level that are one copy of a template: `ids` maps each level id to the id
    of the template object it copies. The placement takes the level id of the copy's root, so
    references to the root read as before."""

    def __init__(self, path, template_objects, ids):
        self.path = path
        self.objects = template_objects
        self.ids = ids
        root = [o["id"] for o in template_objects if o.get("parent") is None]
        self.root = root[0]
        self.placement = next(lid for lid, tid in ids.items() if tid == self.root)


def by_position(path, template_objects, level_objects):
    """The instance of a template whose level copy lists the same objects in the same order."""
    return Instance(path, template_objects,
                    {o["id"]: t["id"] for o, t in zip(level_objects, template_objects)})


class _Places:
    """Where each level id went: the level's own id, or "P/N" inside a placement."""

    def __init__(self, instances):
        self.of = {}
        for inst in instances:
            for lid, tid in inst.ids.items():
                self.of[lid] = (inst, tid)

    def path(self, lid):
        if lid not in self.of:
            return lid
        inst, tid = self.of[lid]
        return inst.placement if tid == inst.root else "%d/%d" % (inst.placement, tid)

    def retarget(self, value):
        """`value` as the placing file writes it: references ({"id": N, "component": ...}) to
        placed objects read "P/N"."""
        if isinstance(value, dict):
            if "id" in value and set(value) <= {"id", "component"} and value["id"] in self.of:
                return dict(value, id=self.path(value["id"]))
            return {k: self.retarget(v) for k, v in value.items()}
        if isinstance(value, list):
            return [self.retarget(v) for v in value]
        return value


def _in_template(value, ids):
    """`value` with references to the instance's objects in the template's ids, for comparing;
    references elsewhere cannot equal a template's."""
    if isinstance(value, dict):
        if "id" in value and set(value) <= {"id", "component"}:
            return dict(value, id=ids.get(value["id"], "outside %s" % value["id"]))
        return {k: _in_template(v, ids) for k, v in value.items()}
    if isinstance(value, list):
        return [_in_template(v, ids) for v in value]
    return value


def _fields_diff(where, wanted, base, inst, places):
    """The fields of `wanted` that differ from `base`; a field `base` has and `wanted` lacks
    cannot be said by an override."""
    missing = [k for k in base if k not in wanted]
    if missing:
        raise TemplateError("%s: the template sets %s, which this level leaves out; an override "
                            "can only set fields" % (where, ", ".join(missing)))
    return {k: places.retarget(v) for k, v in wanted.items()
            if k != "type" and base.get(k) != _in_template(v, inst.ids)}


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


def _object_diff(wanted, base, inst, places):
    where = "%s: object %r (id %d)" % (inst.path, base.get("name"), base["id"])
    if base["id"] != inst.root and inst.ids.get(wanted.get("parent")) != base.get("parent"):
        raise TemplateError("%s: a level cannot move a template object to another parent" % where)
    out = {}
    for key in ("name", "layer", "active", "tag"):
        have = wanted.get(key, HEADER_DEFAULTS.get(key))
        if have != base.get(key, HEADER_DEFAULTS.get(key)):
            out[key] = have
    t_wanted, t_base = wanted.get("transform", {}), base.get("transform", {})
    if t_wanted.get("type") != t_base.get("type"):
        raise TemplateError("%s: a level cannot change the transform's type" % where)
    t = _fields_diff(where + " transform", t_wanted, t_base, inst, places)
    if t:
        out["transform"] = t
    c_wanted, c_base = wanted.get("components", []), base.get("components", [])
    if [c["type"] for c in c_wanted[:len(c_base)]] != [c["type"] for c in c_base]:
        raise TemplateError("%s: a level cannot remove or reorder a template object's "
                            "components (it may add some after them)" % where)
    for key, cw, cb in zip(_component_keys(c_base), c_wanted, c_base):
        d = _fields_diff("%s %s" % (where, key), cw, cb, inst, places)
        if d:
            out[key] = d
    if len(c_wanted) > len(c_base):
        out["components"] = places.retarget(c_wanted[len(c_base):])
    return out


def place(objects, instances):
    """The level's scene objects: its own, in order, and each instance's placement where the
    instance's first object stood, with what differs from the template as overrides. The
    level's own objects may hang from placed objects and refer to them."""
    places = _Places(instances)
    by_id = {o["id"]: o for o in objects}
    entries = {}
    for inst in instances:
        gone = [t["name"] for t in inst.objects if t["id"] not in inst.ids.values()]
        if gone:
            raise TemplateError("%s: the level lacks the template's %s; a level cannot remove "
                                "template objects" % (inst.path, ", ".join(gone)))
        level_of = {tid: lid for lid, tid in inst.ids.items()}
        overrides = {}
        for t in inst.objects:
            d = _object_diff(by_id[level_of[t["id"]]], t, inst, places)
            if d:
                overrides[str(t["id"])] = d
        entry = {"id": inst.placement, "template": inst.path}
        parent = by_id[inst.placement].get("parent")
        if parent is not None:
            entry["parent"] = places.path(parent)
        if overrides:
            entry["overrides"] = overrides
        entries[id(inst)] = entry
    out, placed = [], set()
    for o in objects:
        if o["id"] in places.of:
            inst = places.of[o["id"]][0]
            if id(inst) not in placed:
                out.append(entries[id(inst)])
                placed.add(id(inst))
            continue
        own = places.retarget(o)
        if own.get("parent") in places.of:
            own["parent"] = places.path(own["parent"])
        out.append(own)
    return out
