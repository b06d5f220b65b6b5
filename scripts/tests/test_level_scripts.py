"""Tests of the scripts that read the level files: scripts/soak's level list and scripts/land-patches'
land mix, both taken from the files of content/levels, so a sixth level needs no change to either.
"""

import importlib.machinery
import json
import shutil
import tempfile
import types
import unittest
from pathlib import Path

SCRIPTS = Path(__file__).resolve().parents[1]
LEVELS = SCRIPTS.parent / "content" / "levels"


def load(name):
    loader = importlib.machinery.SourceFileLoader(name.replace("-", "_"), str(SCRIPTS / name))
    module = types.ModuleType(loader.name)
    module.__file__ = loader.path
    loader.exec_module(module)
    return module


soak = load("soak")
land_patches = load("land-patches")


class TempFolder(unittest.TestCase):
    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="boostrun-scripts-"))
        self.addCleanup(shutil.rmtree, self.folder)


class SoakLevels(TempFolder):
    def test_levels_follow_the_file_names_as_the_quest_list_does(self):
        # Written out of order, and with scene names that would sort otherwise.
        for file, scene in [("Level_06.json", "Zebra"), ("Level_01.json", "Meadow"), ("Level_03.json", "Alps"),
                            ("Level_02.json", "Dunes"), ("Level_05.json", "Moon"), ("Level_04.json", "Canyon")]:
            (self.folder / file).write_text(json.dumps({"scene": scene}))
        (self.folder / "notes.txt").write_text("not a level")
        self.assertEqual(soak.quest_levels(self.folder), ["Meadow", "Dunes", "Alps", "Canyon", "Moon", "Zebra"])


class LandPatches(TempFolder):
    def test_rewriting_a_shipped_level_changes_nothing(self):
        # Each level's mix is read back from its own loop patches, so its block comes out as it is.
        for path in sorted(LEVELS.glob("*.json")):
            with self.subTest(path.name):
                copy = self.folder / path.name
                shutil.copy(path, copy)
                land_patches.rewrite(copy)
                self.assertEqual(copy.read_text(), path.read_text())

    def test_a_sixth_level_takes_the_mix_written_in_its_file(self):
        level = json.loads((LEVELS / "Level_01.json").read_text())
        level["scene"] = "Level_06"
        level["landScape"] = {"loopPatches": [{"kind": "rocks"}, {"kind": "lake"}, {"kind": "rocks"}]}
        path = self.folder / "Level_06.json"
        path.write_text(json.dumps(level, indent=2))
        land_patches.rewrite(path)
        land = json.loads(path.read_text())["landScape"]
        start = [p["kind"] for p in land["startPatches"]]
        self.assertEqual(start[:6], ["stands"] * 6)
        self.assertEqual(start[6:], (["rocks"] * 4 + ["lake"] * 4 + ["rocks"] * 4) * 2 + ["rocks"] * 4 + ["lake"] * 4)
        self.assertEqual([p["kind"] for p in land["loopPatches"]], ["rocks", "lake", "rocks"] * 2 + ["rocks", "lake"])
        self.assertEqual(land["soundShots"], ["AMBIENT_CROWD", "AMBIENT_WIND", "AMBIENT_WATER"])
        ends = [(p["fromZ"], p["toZ"]) for p in land["startPatches"] + land["loopPatches"]]
        self.assertEqual(ends[0][0], level["vehicleStartZ"] - 40)
        self.assertTrue(all(a[1] == b[0] for a, b in zip(ends, ends[1:])), "end to end")
        self.assertEqual(ends[-1][1] - land["loopPatches"][0]["fromZ"], 256)
        # Written once, the mix is now the loop patches' cycle and a second run keeps it.
        once = path.read_text()
        land_patches.rewrite(path)
        self.assertEqual(path.read_text(), once)

    def test_a_level_without_land_gets_the_default_mix(self):
        self.assertEqual(land_patches.mix_of({"scene": "Level_06"}), land_patches.DEFAULT_MIX)


if __name__ == "__main__":
    unittest.main()
