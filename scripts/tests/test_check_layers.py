"""Tests of scripts/check-layers on small trees that use the real folder names.

Each case writes a tree with a CMakeLists.txt of plain add_library/target_link_libraries, configures
it, runs the check on it and compares every line it prints.
"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[1] / "check-layers"

PREAMBLE = "cmake_minimum_required(VERSION 3.25)\nproject(fixture LANGUAGES CXX)\n"

CLEAN = {
    "CMakeLists.txt": PREAMBLE + """\
add_library(eng_log STATIC platform/log/log.cpp)
add_library(eng_scene STATIC platform/scene/scene.cpp)
target_link_libraries(eng_scene PUBLIC eng_log)
add_library(eng_engine STATIC platform/engine/engine.cpp)
target_link_libraries(eng_engine PUBLIC eng_scene)
add_library(eng_gl STATIC platform/render/renderer.cpp)
target_link_libraries(eng_gl PUBLIC eng_engine)
add_library(game_core STATIC core/game.cpp)
target_link_libraries(game_core PUBLIC eng_log)
add_subdirectory(camera)
add_library(game_vehicle STATIC vehicle/car.cpp)
target_link_libraries(game_vehicle PUBLIC game_camera game_core)
add_library(game_content STATIC content/scenes.cpp content/dev/demo.cpp)
target_link_libraries(game_content PRIVATE game_vehicle eng_gl)
add_subdirectory(tests/support)
add_executable(game_vehicle_tests tests/vehicle/car_test.cpp)
target_link_libraries(game_vehicle_tests PRIVATE game_vehicle test_support)
""",
    # Header-only folders: their INTERFACE target stands for their headers.
    "camera/CMakeLists.txt": "add_library(game_camera INTERFACE)\n",
    "tests/support/CMakeLists.txt": "add_library(test_support INTERFACE)\n",
    "platform/log/log.h": "#pragma once\n",
    "platform/log/log.cpp": '#include "platform/log/log.h"\n',
    "platform/scene/scene.h": '#pragma once\n#include "platform/log/log.h"\n',
    "platform/scene/scene.cpp": '#include "platform/scene/scene.h"\n',
    "platform/engine/engine.h": '#pragma once\n#include "platform/scene/scene.h"\n',
    "platform/engine/engine.cpp": '#include "platform/engine/engine.h"\n',
    # The GL side of render sits above the engine.
    "platform/render/renderer.h": "#pragma once\n",
    "platform/render/renderer.cpp": '#  include "platform/engine/engine.h"\n',
    "core/coins.h": '#pragma once\n#include "platform/log/log.h"\n',
    "core/game.cpp": '#include "core/coins.h"\n',
    "camera/lerp.h": "#pragma once\n",
    # vehicle -> camera is the allow-listed pair on one step.
    "vehicle/car.h": '#pragma once\n#include "camera/lerp.h"\n#include "core/coins.h"\n',
    "vehicle/car.cpp": '#include "vehicle/car.h"\n',
    "content/scenes.h": "#pragma once\n",
    "content/scenes.cpp": '#include "content/scenes.h"\n',
    "content/dev/demo.cpp": '#include "content/scenes.h"\n#include "vehicle/car.h"\n#include "platform/engine/engine.h"\n',
    "ui/panel.h": "#pragma once\n",
    "tests/support/temp_dir.h": "#pragma once\n",
    "tests/vehicle/car_fixture.h": "#pragma once\n",
    # Commented-out includes of a higher folder do not count; "/*" in a string opens no comment.
    "tests/vehicle/car_test.cpp": """\
#include "vehicle/car.h"
#include "support/temp_dir.h"
#include "car_fixture.h"
// #include "ui/panel.h"
/* #include "ui/panel.h"
   #include "ui/panel.h" */
const char* levels = "levels/*.json";
#include "platform/log/log.h"
/* a comment after the string */
""",
}

UPWARD = {
    "CMakeLists.txt": PREAMBLE + """\
add_library(eng_engine STATIC platform/engine/engine.cpp)
add_library(eng_ui STATIC platform/ui/widget.cpp)
target_link_libraries(eng_ui PUBLIC eng_engine)
add_library(game_ui STATIC ui/panel.cpp)
add_library(game_core STATIC core/level.cpp)
target_link_libraries(game_core PUBLIC game_ui)
add_library(game_vehicle STATIC vehicle/car.cpp)
add_library(game_camera STATIC camera/view.cpp)
target_link_libraries(game_camera PUBLIC game_vehicle)
add_executable(game_core_tests tests/core/level_test.cpp)
target_link_libraries(game_core_tests PRIVATE game_core)
add_library(net STATIC net/socket.cpp)
target_link_libraries(net PRIVATE game_core)
""",
    "platform/engine/engine.h": "#pragma once\n",
    "platform/engine/engine.cpp": '#include "platform/engine/engine.h"\n',
    "platform/ui/widget.cpp": '#include "platform/engine/engine.h"\n',
    "ui/panel.h": "#pragma once\n",
    "ui/panel.cpp": '#include "ui/panel.h"\n',
    "core/level.h": "#pragma once\n",
    "core/level.cpp": '#include "core/level.h"\n#include "ui/panel.h"\n',
    "vehicle/car.h": "#pragma once\n",
    "vehicle/car.cpp": '#include "vehicle/car.h"\n',
    "camera/view.cpp": '#include "vehicle/car.h"\n',
    "tests/core/level_test.cpp": '#include "core/level.h"\n#include "ui/panel.h"\n',
    "net/socket.cpp": '#include "core/level.h"\n',
}

MISSING_LINK = {
    "CMakeLists.txt": PREAMBLE + """\
add_library(eng_log STATIC platform/log/log.cpp)
add_library(eng_render STATIC platform/render/mesh.cpp)
add_library(eng_gl STATIC platform/render/renderer.cpp)
target_link_libraries(eng_gl PUBLIC eng_render)
add_library(game_core STATIC core/game.cpp)
add_library(game_world STATIC world/pickup.cpp)
target_link_libraries(game_world PRIVATE eng_log)
add_library(game_content STATIC content/scene.cpp)
target_link_libraries(game_content PRIVATE eng_render)
add_subdirectory(camera)
add_subdirectory(tests/support)
add_executable(game_ads_tests tests/ads/ad_test.cpp)
target_link_libraries(game_ads_tests PRIVATE test_support)
""",
    "camera/CMakeLists.txt": "add_library(game_camera INTERFACE)\n",
    "tests/support/CMakeLists.txt": "add_library(test_support INTERFACE)\n",
    "platform/log/log.h": "#pragma once\n",
    "platform/log/log.cpp": '#include "platform/log/log.h"\n',
    "platform/render/mesh.h": "#pragma once\n",
    "platform/render/mesh.cpp": '#include "platform/render/mesh.h"\n',
    "platform/render/renderer.h": "#pragma once\n",
    "platform/render/renderer.cpp": '#include "platform/render/renderer.h"\n#include "platform/render/mesh.h"\n',
    "core/coins.h": "#pragma once\n",
    "core/game.cpp": '#include "core/coins.h"\n',
    "camera/lerp.h": "#pragma once\n",
    # A header of a header-only folder belongs to the folder's INTERFACE target.
    "world/pickup.cpp": '#include "platform/log/log.h"\n#include "core/coins.h"\n#include "camera/lerp.h"\n',
    # Linking the folder is not enough: renderer.h belongs to eng_gl, not eng_render.
    "content/scene.cpp": '#include "platform/render/mesh.h"\n#include "platform/render/renderer.h"\n',
    # A header no target builds is held to the targets whose sources include it.
    "tests/support/picture.h": '#pragma once\n#include "platform/render/renderer.h"\n',
    "tests/ads/ad_test.cpp": '#include "support/picture.h"\n',
}

CYCLE = {
    "CMakeLists.txt": PREAMBLE + """\
add_library(game_audio STATIC audio/sound.cpp)
add_library(game_ads STATIC ads/banner.cpp)
target_link_libraries(game_audio PUBLIC game_ads)
target_link_libraries(game_ads PUBLIC game_audio)
""",
    "audio/sound.h": "#pragma once\n",
    "audio/sound.cpp": '#include "audio/sound.h"\n#include "ads/banner.h"\n',
    "ads/banner.h": "#pragma once\n",
    "ads/banner.cpp": '#include "ads/banner.h"\n#include "audio/sound.h"\n',
}

CASES = [
    {
        "name": "clean tree passes",
        "tree": CLEAN,
        "code": 0,
        "stdout": ["layering: ok (19 includes in 20 files checked)"],
        "stderr": [],
    },
    {
        "name": "upward and same-step includes, in sources, the platform and tests",
        "tree": UPWARD,
        "code": 1,
        "stdout": [],
        "stderr": [
            "camera/view.cpp:1: same-step include: camera includes vehicle/car.h, but camera and vehicle share "
            "a step of the layer order and the pair is not in the allow-list",
            "core/level.cpp:2: upward include: core includes ui/panel.h, but ui is above core in the layer order",
            "net/socket.cpp: unknown folder: net is not in the layer order "
            "(add it to LAYERS or PLATFORM_LAYERS in scripts/check-layers)",
            "platform/ui/widget.cpp:1: upward include: platform/ui includes platform/engine/engine.h, "
            "but platform/engine is above platform/ui in the platform order",
            "tests/core/level_test.cpp:2: upward include: tests/core includes ui/panel.h, but ui is above core "
            "in the layer order (tests/core may include core, what is below it, their tests and support/)",
            "layering: 5 problems (10 includes in 12 files checked)",
        ],
    },
    {
        "name": "include of a folder the target does not link",
        "tree": MISSING_LINK,
        "code": 1,
        "stdout": [],
        "stderr": [
            "content/scene.cpp:2: missing link: includes platform/render/renderer.h, but target game_content "
            "does not link a target of folder platform/render (renderer.h belongs to eng_gl)",
            "tests/support/picture.h:2: missing link: includes platform/render/renderer.h, but target "
            "game_ads_tests does not link a target of folder platform/render (renderer.h belongs to eng_gl; "
            "game_ads_tests compiles it from tests/ads/ad_test.cpp)",
            "world/pickup.cpp:2: missing link: includes core/coins.h, but target game_world does not link "
            "a target of folder core (coins.h belongs to game_core)",
            "world/pickup.cpp:3: missing link: includes camera/lerp.h, but target game_world does not link "
            "a target of folder camera (lerp.h belongs to game_camera)",
            "layering: 4 problems (12 includes in 13 files checked)",
        ],
    },
    {
        "name": "cycle between two folders and between their targets",
        "tree": CYCLE,
        "code": 1,
        "stdout": [],
        "stderr": [
            "ads/banner.cpp:2: same-step include: ads includes audio/sound.h, but ads and audio share a step "
            "of the layer order and the pair is not in the allow-list",
            "audio/sound.cpp:2: same-step include: audio includes ads/banner.h, but audio and ads share a step "
            "of the layer order and the pair is not in the allow-list",
            "include cycle: ads -> audio -> ads (ads/banner.cpp:2 includes audio/sound.h; "
            "audio/sound.cpp:2 includes ads/banner.h)",
            "target link cycle: game_ads -> game_audio -> game_ads "
            "(game_ads: CMakeLists.txt:4, game_audio: CMakeLists.txt:3)",
            "layering: 4 problems (4 includes in 4 files checked)",
        ],
    },
]


def write_tree(root, tree):
    for path, text in tree.items():
        file = root / path
        file.parent.mkdir(parents=True, exist_ok=True)
        file.write_text(text)


def run_check(root, build):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root), "--build-dir", str(build)],
                          capture_output=True, text=True)


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        for case in CASES:
            with self.subTest(case["name"]), tempfile.TemporaryDirectory() as tmp:
                root = Path(tmp)
                write_tree(root, case["tree"])
                configured = subprocess.run(["cmake", "-S", str(root), "-B", str(root / "build"), *generator],
                                            capture_output=True, text=True)
                self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
                done = run_check(root, root / "build")
                self.assertEqual(done.stdout.splitlines(), case["stdout"], done.stderr)
                self.assertEqual(done.stderr.splitlines(), case["stderr"])
                self.assertEqual(done.returncode, case["code"])

    def test_unconfigured_build_dir_is_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            write_tree(root, CYCLE)
            done = run_check(root, root / "build")
            self.assertEqual(done.returncode, 2)
            self.assertIn("is not a configured build directory", done.stderr)


if __name__ == "__main__":
    unittest.main()
