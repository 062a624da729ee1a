#!/usr/bin/env python3
"""The level maker's level list: file names follow the entries' places in levels.json, the build
list follows them, and files of names no longer made are found for removal."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "level_maker"))
import make_levels  # noqa: E402


def entry(label=None, tutorial=False):
    e = {"birds": [], "shapes": []}
    if label is not None:
        e["name"] = label
    if tutorial:
        e["tutorial"] = {"kind": "drag"}
    return e


class LevelList(unittest.TestCase):
    def test_names_come_from_places_and_labels_stay_labels(self):
        warnings = []
        levels = make_levels.name_levels(
            [entry("TutorialLevel01", True), entry(tutorial=True), entry("orange"),
             entry("Level15"), entry("Level03")], warnings.append)
        self.assertEqual([l["name"] for l in levels],
                         ["TutorialLevel01", "TutorialLevel02", "Level01", "Level02", "Level03"])
        self.assertEqual([l["label"] for l in levels],
                         ["TutorialLevel01", "TutorialLevel02", "orange", "Level15", "Level03"])
        # Only the label that reads as another place's file name is worth a word.
        self.assertEqual(len(warnings), 1)
        self.assertIn("'Level15' is written as Level02", warnings[0])

    def test_a_lesson_after_a_puzzle_is_refused(self):
        with self.assertRaises(SystemExit) as e:
            make_levels.name_levels([entry("a"), entry("b", True)], lambda _: None)
        self.assertIn("entry 2", str(e.exception))

    def test_build_list_keeps_other_scenes_and_lists_levels_in_play_order(self):
        levels = make_levels.name_levels([entry(tutorial=True), entry(), entry()], lambda _: None)
        current = ["scenes/Boot.json", "scenes/Level02.json", "scenes/TutorialLevel01.json",
                   "scenes/Level07.json", "scenes/Menu.json"]
        self.assertEqual(make_levels.build_list(levels, current),
                         ["scenes/Boot.json", "scenes/Menu.json", "scenes/TutorialLevel01.json",
                          "scenes/Level01.json", "scenes/Level02.json"])

    def test_files_of_levels_no_longer_made_are_stale(self):
        with tempfile.TemporaryDirectory() as root:
            for rel in ("scenes/Level01.json", "scenes/Level02.json", "scenes/Boot.json",
                        "solutions/Level02.json", "assets/layouts/Level02.json",
                        "scenes/RenderDemo.json"):
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                open(os.path.join(root, rel), "w").close()
            saved, make_levels.CONTENT = make_levels.CONTENT, root
            try:
                stale = make_levels.stale_files({"scenes/Level01.json"})
            finally:
                make_levels.CONTENT = saved
        self.assertEqual(stale, ["scenes/Level02.json", "solutions/Level02.json",
                                 "assets/layouts/Level02.json"])


if __name__ == "__main__":
    unittest.main()
