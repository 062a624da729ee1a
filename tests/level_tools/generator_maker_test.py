#!/usr/bin/env python3
"""A generated board kept as a hand level: tintwell-generate's entry, alone in a copy of
levels.json, is written by the level maker (which replays its solution in the game) and the
checker finds nothing wrong with the scene the maker wrote.

Needs TINTWELL_GENERATE, TINTWELL_SOLVE and TINTWELL_CHECK (the built tools)."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class GeneratedEntry(unittest.TestCase):
    def test_the_maker_writes_it_and_the_checker_passes_the_scene(self):
        with tempfile.TemporaryDirectory() as tree:
            # A checkout of its own: the maker writes into the content beside it.
            shutil.copytree(os.path.join(ROOT, "tools", "level_maker"),
                            os.path.join(tree, "tools", "level_maker"))
            shutil.copytree(os.path.join(ROOT, "content"), os.path.join(tree, "content"))
            entry = os.path.join(tree, "entry.json")
            run = subprocess.run([os.environ["TINTWELL_GENERATE"], "--seed", "5", "--difficulty",
                                  "4", "--out", entry, "--content", os.path.join(ROOT, "content")],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(entry, encoding="utf-8") as f:
                generated = json.load(f)
            self.assertTrue(generated["solution"])
            with open(os.path.join(tree, "tools", "level_maker", "levels.json"), "w",
                      encoding="utf-8") as f:
                json.dump({"levels": [generated]}, f)
            run = subprocess.run([sys.executable,
                                  os.path.join(tree, "tools", "level_maker", "make_levels.py")],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            run = subprocess.run([os.environ["TINTWELL_CHECK"], "--content",
                                  os.path.join(tree, "content"), "scenes/Level01.json"],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)


if __name__ == "__main__":
    unittest.main()
