/*
 * Checks that level JSON is read into LevelData and that bad input is refused with an error naming
 * the file, the field and the problem. Most tests start from one valid document built in memory,
 * change a single thing in it, dump it to text and hand that to parseLevelData(), so the values in
 * that document and the expectations further down must change together. Two parameterised suites
 * share one case type, one editing the plain level and one editing a level with spectators of the
 * present format. The last tests read real files: the shipped levels, their titles against the
 * string tables, and a small content folder written to a temporary directory.
 */
#include "content/level_data.h"

#include "platform/ui/localisation.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

namespace content {
namespace {

using Json = nlohmann::json;

// 38 start patches of 10 m from z -100, then four looping patches of 64 m: 256 together.
Json landScape() {
    // The error cases and ReadsEveryField rely on these exact edges, so a changed length or start
    // here moves the numbers they expect.
    Json start = Json::array(), loop = Json::array();
    // The kinds are dealt out in this order by index, which is why start patch 2 reads back as a
    // village and loop patch 3, at (3 + 1) % 6 = 4, as rocks.
    const char* kinds[] = {"stands", "fields", "village", "forest", "rocks", "lake"};
    // Each patch begins where the one before ends, as the reader demands: patch 4 ends at -90 + 40
    // = -50 and patch 5 starts at -100 + 50 = -50. Patch 37 ends at -90 + 370 = 280, where the
    // loop takes over.
    for (int i = 0; i < 38; ++i)
        start.push_back({{"kind", kinds[i % 6]}, {"fromZ", -100 + 10 * i}, {"toZ", -90 + 10 * i}});
    // Patch 3 runs from 280 + 192 = 472 to 344 + 192 = 536, so the whole loop covers 536 - 280 =
    // 256, the only span the reader accepts.
    for (int i = 0; i < 4; ++i)
        loop.push_back({{"kind", kinds[(i + 1) % 6]}, {"fromZ", 280 + 64 * i}, {"toZ", 344 + 64 * i}});
    // nlohmann reads a braced list as an object when each element is a pair that starts with a
    // string, and as an array otherwise. The outer braces therefore give an object, while the two
    // plain strings of soundShots give an array.
    return {
        {"startPatches", start}, {"loopPatches", loop}, {"soundShots", {"AMBIENT_BIRDS", "AMBIENT_CROWD"}}};
}

// A small level with one of everything, so every reader is exercised.
Json validLevel() {
    // Other tests depend on these values: the wall at x 0, z 120 and the point [12, 0, 40] are
    // searched for as text, the one object and three pickups count towards the limit on contents,
    // and the title is the key written into the temporary string tables. The spectators stand in
    // the first format, with bare arrays as points.
    Json level = Json::parse(R"({
        "format": 1,
        "scene": "Level_Test",
        "title": "level_test",
        "trackLength": 300,
        "trackWidth": 16,
        "vehicleStartZ": -60,
        "finishZ": 280,
        "music": "LEVEL_MUSIK_THEME_01",
        "ambience": "LEVEL_MUSIK_AMBIENT",
        "groundColour": [0.3, 0.5, 0.2],
        "skyColour": [0.5, 0.7, 0.9],
        "ramps": [{"z": -8, "length": 10, "height": 2.5, "width": 6}],
        "springBoards": [{"x": 0, "z": 40}],
        "landPatches": [{"fromZ": -60, "toZ": 300}],
        "walls": [{"x": 0, "z": 120, "columns": 10, "rows": 6, "reward": "coins_50",
                   "crashSound": "none", "velocity": [1, 0, 0]}],
        "objects": [{"kind": "barrel", "position": [2, 0, 90], "reward": "coins_10", "crashSound": "metal"}],
        "pickups": [{"kind": "jackpot", "position": [0, 3, 150], "jackpot": "jack_pod_50"},
                    {"kind": "loot", "position": [0, 1, 160], "withNitro": true},
                    {"kind": "nitro", "position": [0, 1, 170]}],
        "spectators": [{"count": 3, "path": [[12, 0, 0], [12, 0, 40]]}]
    })");
    // Added after parsing because its 42 patches are computed in loops rather than written out in
    // the text above.
    level["landScape"] = landScape();
    return level;
}

TEST(LevelData, ReadsEveryField) {
    // The document goes through dump() so that the reader sees text, as it would from a file. The
    // second argument only labels errors; no such file is created here.
    const LevelData d = parseLevelData(validLevel().dump(), "test.json");
    EXPECT_EQ(d.scene, "Level_Test");
    EXPECT_FLOAT_EQ(d.trackLength, 300.0f);
    EXPECT_FLOAT_EQ(d.vehicleStartZ, -60.0f);
    ASSERT_EQ(d.ramps.size(), 1u);
    EXPECT_FLOAT_EQ(d.ramps[0].height, 2.5f);
    ASSERT_EQ(d.walls.size(), 1u);
    EXPECT_EQ(d.walls[0].rows, 6);
    // The document names the reward "coins_50", and the reader stores its number, which has to
    // agree with the game's own enumeration.
    EXPECT_EQ(d.walls[0].reward, static_cast<int>(game::enum_CoinsReward::COINS_50));
    EXPECT_EQ(d.walls[0].velocity, glm::vec3(1, 0, 0));
    ASSERT_EQ(d.objects.size(), 1u);
    EXPECT_EQ(d.objects[0].kind, LevelObjectKind::Barrel);
    EXPECT_EQ(d.objects[0].crashSound, static_cast<int>(game::enum_CrashSound::CRASH_METAL));
    ASSERT_EQ(d.pickups.size(), 3u);
    // "jack_pod_50" is the second name in the order jack_pod_100, jack_pod_50, jack_pod_25, so it
    // is stored as 1.
    EXPECT_EQ(d.pickups[0].jackpot, 1);
    EXPECT_TRUE(d.pickups[1].withNitro);
    EXPECT_EQ(d.pickups[2].kind, LevelPickupKind::Nitro);
    ASSERT_EQ(d.spectators.size(), 1u);
    EXPECT_EQ(d.spectators[0].path.size(), 2u);
    // A bare [x, y, z] of the first format ends up in the same position member that the present
    // format fills from its "position" key.
    EXPECT_EQ(d.spectators[0].path[1].position, glm::vec3(12, 0, 40));
    ASSERT_EQ(d.landScape.startPatches.size(), 38u);
    EXPECT_EQ(d.landScape.startPatches[2].kind, LandScapeKind::Village);
    EXPECT_FLOAT_EQ(d.landScape.startPatches[37].toZ, 280.0f);
    ASSERT_EQ(d.landScape.loopPatches.size(), 4u);
    EXPECT_EQ(d.landScape.loopPatches[3].kind, LandScapeKind::Rocks);
    EXPECT_FLOAT_EQ(d.landScape.loopPatches[3].toZ, 536.0f);
    EXPECT_EQ(d.landScape.soundShots, (std::vector<std::string>{"AMBIENT_BIRDS", "AMBIENT_CROWD"}));
}

// `n` copies of `item`, with `field` set to `first`, `first + step`, ...
Json copies(int n, Json item, const char* field, int first, int step = 1) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        // The item was passed by value, so overwriting its field leaves the caller's document
        // alone. With first 100 and the default step, 65 copies get 100 to 164; with step 0 they
        // all get the same value.
        item[field] = first + step * i;
        list.push_back(item);
    }
    return list;
}

// One way to spoil a valid document and the error it must lead to. Both broken suites use it, each
// applying the edit to its own starting document.
struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Edits the document in place. It may replace the whole document, as NotAnObject does by
    // turning it into an array.
    std::function<void(Json&)> breakIt;
    // The full path expected from the error, compared exactly, with list indices counted from 0,
    // as in "walls[0].rows".
    const char* field;
    const char* problem; // a part of the problem text
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BrokenCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelDataBroken : public testing::TestWithParam<BrokenCase> {};

// Runs once for each case below. The field must match exactly, while the problem need only contain
// the expected part, so its wording can grow without breaking the test.
TEST_P(LevelDataBroken, NamesFileFieldAndProblem) {
    // Built anew for each case, so no edit can leak into the next one.
    Json doc = validLevel();
    GetParam().breakIt(doc);
    try {
        parseLevelData(doc.dump(), "levels/broken.json");
        // Reached only if the reader raised nothing. FAIL() records the failure and returns from
        // the test, so it does not land in the catch below; an exception of another type escapes
        // and fails the test too.
        FAIL() << "accepted";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.file(), "levels/broken.json");
        EXPECT_EQ(e.field(), GetParam().field);
        EXPECT_NE(e.problem().find(GetParam().problem), std::string::npos) << e.what();
        // what() puts the file in front of the rest, so that a message printed on its own still
        // tells which level is at fault.
        EXPECT_NE(std::string(e.what()).find("levels/broken.json: "), std::string::npos);
    }
}

// Some edits break more than one rule, and the expected field then fixes which is reported.
// Removing start patch 37 also leaves a gap before the loop, from 270 to 280, yet the count must
// be named. Moving the loop's start to 281 also shortens it to 255, yet the gap must be named.
// Ending loop patch 3 at 520 leaves 520 - 280 = 240, the number the message quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataBroken,
    testing::Values(
        BrokenCase{"MissingTopField", [](Json& d) { d.erase("trackLength"); }, "trackLength", "missing"},
        BrokenCase{"MisspeltField", [](Json& d) { d["trackLenght"] = 3; }, "trackLenght",
                   "not a known field"},
        BrokenCase{"WrongType", [](Json& d) { d["finishZ"] = "far"; }, "finishZ", "number"},
        BrokenCase{"FinishBeyondTrack", [](Json& d) { d["finishZ"] = 301; }, "finishZ", "between"},
        BrokenCase{"StartPastStartPoint", [](Json& d) { d["vehicleStartZ"] = -13; }, "vehicleStartZ",
                   "between"},
        BrokenCase{"OtherFormat", [](Json& d) { d["format"] = 2; }, "format", "must be 1"},
        BrokenCase{"TooManyRamps",
                   [](Json& d) { d["ramps"] = copies(65, {{"length", 1}, {"height", 0.5}, {"width", 2}}, "z", 100); },
                   "ramps", "at most 64"},
        BrokenCase{"TooManySpringBoards", [](Json& d) { d["springBoards"] = copies(65, {{"x", 0}}, "z", 100); },
                   "springBoards", "at most 64"},
        BrokenCase{"TooManyLandPatches",
                   [](Json& d) {
                       d["landPatches"] = copies(65, Json::object(), "fromZ", 0);
                       // copies() can vary just one field, so toZ is filled in here, one past each
                       // fromZ. The 65 patches are then well formed, running from 0 to 65, and
                       // only their number is wrong.
                       for (Json& patch : d["landPatches"])
                           patch["toZ"] = patch["fromZ"].get<int>() + 1;
                   },
                   "landPatches", "at most 64"},
        BrokenCase{"TooManySpectatorGroups",
                   [](Json& d) { d["spectators"] = copies(65, d["spectators"][0], "count", 1, 0); },
                   "spectators", "at most 64"},
        BrokenCase{"TooManyWalkers",
                   [](Json& d) { d["spectators"] = copies(17, d["spectators"][0], "count", 50, 0); },
                   "spectators", "850 spectators together"},
        BrokenCase{"SceneOfTheSplash", [](Json& d) { d["scene"] = "Splash"; }, "scene", "builds itself"},
        BrokenCase{"SceneOfTheMenu", [](Json& d) { d["scene"] = "GameMenu"; }, "scene", "builds itself"},
        BrokenCase{"SceneOfADemo", [](Json& d) { d["scene"] = "RenderTest"; }, "scene", "builds itself"},
        BrokenCase{"UnknownMusic", [](Json& d) { d["music"] = "polka"; }, "music", "LEVEL_MUSIK_THEME_01"},
        BrokenCase{"ColourOutOfRange", [](Json& d) { d["skyColour"][1] = 1.5; }, "skyColour[1]", "between"},
        BrokenCase{"ColourTooShort",
                   [](Json& d) {
                       // The braces hold plain numbers, so this is an array of two channels where
                       // three are required. The error names the list itself, not an index, since
                       // no single channel is wrong.
                       d["skyColour"] = {0.1, 0.2};
                   },
                   "skyColour", "three"},
        BrokenCase{"ListNotList", [](Json& d) { d["ramps"] = 3; }, "ramps", "list"},
        BrokenCase{"ItemFieldMissing", [](Json& d) { d["walls"][0].erase("rows"); }, "walls[0].rows",
                   "missing"},
        BrokenCase{"ItemFractionalCount", [](Json& d) { d["walls"][0]["rows"] = 2.5; }, "walls[0].rows",
                   "whole number"},
        BrokenCase{"RewardOutsideTable", [](Json& d) { d["walls"][0]["reward"] = 10; }, "walls[0].reward",
                   "between 0 and 9"},
        BrokenCase{"UnknownReward", [](Json& d) { d["walls"][0]["reward"] = "coins_55"; }, "walls[0].reward",
                   "must be one of coins_0, coins_10, coins_25, coins_50, coins_75, coins_100, coins_150, "
                   "coins_200, coins_250, coins_300, or its number from 0 to 9 (not \"coins_55\")"},
        BrokenCase{"RewardByItsCodeName", [](Json& d) { d["objects"][0]["reward"] = "COINS_50"; },
                   "objects[0].reward", "(not \"COINS_50\")"},
        BrokenCase{"FractionalReward", [](Json& d) { d["objects"][0]["reward"] = 2.5; }, "objects[0].reward",
                   "or its number from 0 to 9 (not 2.5)"},
        BrokenCase{"UnknownCrashSound", [](Json& d) { d["objects"][0]["crashSound"] = "glass"; },
                   "objects[0].crashSound", "must be one of none, wood, metal"},
        BrokenCase{"CrashSoundOutsideTable", [](Json& d) { d["walls"][0]["crashSound"] = 3; },
                   "walls[0].crashSound", "between 0 and 2"},
        BrokenCase{"UnknownJackpot", [](Json& d) { d["pickups"][0]["jackpot"] = "jack_pod_75"; },
                   "pickups[0].jackpot", "must be one of jack_pod_100, jack_pod_50, jack_pod_25"},
        BrokenCase{"UnknownKind", [](Json& d) { d["objects"][0]["kind"] = "piano"; }, "objects[0].kind",
                   "\"piano\""},
        BrokenCase{"ObjectOffTrack", [](Json& d) { d["objects"][0]["position"][2] = 900; },
                   "objects[0].position[2]", "on the track"},
        BrokenCase{"NitroOnJackpot", [](Json& d) { d["pickups"][0]["withNitro"] = true; },
                   "pickups[0].withNitro", "not a known field"},
        BrokenCase{"JackpotWithoutAmount", [](Json& d) { d["pickups"][0].erase("jackpot"); },
                   "pickups[0].jackpot", "missing"},
        BrokenCase{"BackwardsPatch", [](Json& d) { d["landPatches"][0]["toZ"] = -60; }, "landPatches[0].toZ",
                   "greater than fromZ"},
        BrokenCase{"NoLandPatch", [](Json& d) { d["landPatches"] = Json::array(); }, "landPatches",
                   "at least one"},
        BrokenCase{"ShortPath",
                   [](Json& d) {
                       // The outer braces hold one point, giving a path of length one. The first
                       // format needs two, unlike the present format, where a single waypoint is
                       // enough.
                       d["spectators"][0]["path"] = {{1, 0, 1}};
                   },
                   "spectators[0].path", "two points"},
        BrokenCase{"BadPathPoint",
                   [](Json& d) {
                       // Spoils the middle coordinate of the second point, so the expected path
                       // carries two indices: the point, then the coordinate within it.
                       d["spectators"][0]["path"][1] = {1, "x", 1};
                   },
                   "spectators[0].path[1][1]", "number"},
        BrokenCase{"NotAnObject", [](Json& d) { d = Json::array(); }, "(document)", "object"},
        BrokenCase{"NoLandScape", [](Json& d) { d.erase("landScape"); }, "landScape", "missing"},
        BrokenCase{"LandScapeMisspelt", [](Json& d) { d["landScape"]["loopPatch"] = 1; },
                   "landScape.loopPatch", "not a known field"},
        BrokenCase{"ThirtySevenStartPatches", [](Json& d) { d["landScape"]["startPatches"].erase(37); },
                   "landScape.startPatches", "must list 38 patches, not 37"},
        BrokenCase{"StartPatchGap", [](Json& d) { d["landScape"]["startPatches"][5]["fromZ"] = -49; },
                   "landScape.startPatches[5].fromZ", "must be -50, where landScape.startPatches[4] ends"},
        BrokenCase{"LoopAfterAGap", [](Json& d) { d["landScape"]["loopPatches"][0]["fromZ"] = 281; },
                   "landScape.loopPatches[0].fromZ", "where landScape.startPatches[37] ends"},
        BrokenCase{"LoopTooShort", [](Json& d) { d["landScape"]["loopPatches"][3]["toZ"] = 520; },
                   "landScape.loopPatches", "must span exactly 256 units of z, not 240"},
        BrokenCase{"LoopTooLong",
                   [](Json& d) {
                       // Has to be a reference: push_back on a copy would leave the document valid
                       // and the case would fail as accepted.
                       auto& loop = d["landScape"]["loopPatches"];
                       // Starts at 536, exactly where patch 3 ends, so there is no gap and only
                       // the span is wrong: 540 - 280 = 260.
                       loop.push_back({{"kind", "lake"}, {"fromZ", 536}, {"toZ", 540}});
                   },
                   "landScape.loopPatches", "not 260"},
        BrokenCase{"NoLoopPatches", [](Json& d) { d["landScape"]["loopPatches"] = Json::array(); },
                   "landScape.loopPatches", "at least one"},
        BrokenCase{"UnknownLandKind", [](Json& d) { d["landScape"]["startPatches"][3]["kind"] = "swamp"; },
                   "landScape.startPatches[3].kind", "\"swamp\""},
        BrokenCase{"UnknownSoundShot", [](Json& d) { d["landScape"]["soundShots"][1] = "AMBIENT_COWS"; },
                   "landScape.soundShots[1]", "AMBIENT_BIRDS"},
        BrokenCase{"SoundShotNotAName", [](Json& d) { d["landScape"]["soundShots"][0] = 3; },
                   "landScape.soundShots[0]", "must be one of"},
        BrokenCase{"BackwardsLandPatch", [](Json& d) { d["landScape"]["loopPatches"][1]["toZ"] = 344; },
                   "landScape.loopPatches[1].toZ", "greater than fromZ"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers past a double, which only the text can hold, name the field they stand in.
TEST(LevelData, ANumberBeyondTheRangeOfADoubleNamesItsField) {
    // These cases replace text instead of editing a Json value, because a double that has
    // overflowed is no longer the number that was written, and dump() would write an infinity as
    // null.
    struct Case {
        const char* original; // as the valid level holds it
        const char* value;
        const char* path;
    };
    // Each original must be the first match in the dumped text. dump() sorts the keys of an
    // object, which puts x directly before z, and z 120 tells the wall from the spring board at x
    // 0, z 40. The largest double is about 1.8e308, so all three values are past it, one of them
    // on the negative side.
    const Case cases[] = {
        {"\"trackLength\": 300", "\"trackLength\": 1e309", "trackLength"},
        {"\"x\": 0, \"z\": 120", "\"x\": -1e400, \"z\": 120", "walls[0].x"},
        {"[12, 0, 40]", "[12, 0, 4e999]", "spectators[0].path[1][2]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = validLevel().dump();
        std::string original = c.original;
        // dump() writes no spaces; compare against the compact form.
        original.erase(std::remove(original.begin(), original.end(), ' '), original.end());
        const auto where = text.find(original);
        // Stops here if the valid level no longer holds the text; replace() with npos as its
        // position would throw an unrelated exception.
        ASSERT_NE(where, std::string::npos) << original;
        text.replace(where, original.size(), c.value);
        try {
            parseLevelData(text, "levels/huge.json");
            FAIL() << "accepted";
        } catch (const LevelDataError& e) {
            EXPECT_EQ(e.field(), c.path) << e.what();
            EXPECT_NE(e.problem().find("beyond the range of a double"), std::string::npos) << e.what();
            // rfind() with position 0 can match only at the very start, so this asks that the
            // message begins with the file.
            EXPECT_EQ(std::string(e.what()).rfind("levels/huge.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(LevelData, ALevelHoldingTooMuchIsRefused) {
    // The level has one wall. Assigning through an index replaces wall 0 and then appends walls 1
    // to 3, since nlohmann grows an array when it is indexed past its end.
    Json doc = validLevel();
    // Four full walls are 9600 bricks, with the object and the three pickups 9604: still allowed.
    for (int i = 0; i < 4; ++i)
        doc["walls"][i] = {{"x", 0},      {"z", 100 + i},    {"columns", 60},        {"rows", 40},
                           {"reward", 0}, {"crashSound", 0}, {"velocity", {0, 0, 0}}};
    // Each wall counts as columns times rows, 60 * 40 = 2400, not as one entry.
    EXPECT_NO_THROW(parseLevelData(doc.dump(), "big.json"));
    // 9604 and these 396 make 10000, exactly on the limit, so the next check shows that the limit
    // itself is allowed and the pickup after it shows that one more is not.
    for (int i = 0; i < 396; ++i)
        doc["pickups"].push_back({{"kind", "nitro"}, {"position", {0, 1, 200}}});
    EXPECT_NO_THROW(parseLevelData(doc.dump(), "big.json")) << "10000 in all is the most";
    doc["pickups"].push_back({{"kind", "nitro"}, {"position", {0, 1, 200}}});
    try {
        parseLevelData(doc.dump(), "big.json");
        FAIL() << "accepted";
    } catch (const LevelDataError& e) {
        // The limit is on the sum, so the error names all three lists instead of blaming the one
        // that was read last.
        EXPECT_EQ(e.field(), "walls, objects, pickups");
        EXPECT_NE(e.problem().find("10001"), std::string::npos) << e.what();
        EXPECT_NE(e.problem().find("at most 10000"), std::string::npos) << e.what();
    }
}

// A spectators' group of the first format ("count" and points) and of the present one.
Json withSpectators(const char* groups) {
    Json d = validLevel();
    // Replaces the whole list, so indices used by later edits count within the given groups alone.
    // The text must be valid JSON itself, or parse() throws before the reader is reached.
    d["spectators"] = Json::parse(groups);
    return d;
}

// The npc group spells out "loop", while the player group leaves it out because the reader refuses
// it there. The broken cases index into both groups, and the three waypoints of the first are what
// give the range 0 to 2 for firstWaypoint.
constexpr const char* kExtendedGroups = R"([
    {"count": 4, "walker": "npc", "wait": false, "loop": false, "firstWaypoint": 1,
     "path": [{"position": [-12, 0, -30], "kind": "default"}, {"position": [-14, 0, 0], "kind": "breather"},
              {"position": [-12, 0, 30], "kind": "waiting"}]},
    {"count": 2, "walker": "player", "wait": true, "firstWaypoint": 0,
     "path": [{"position": [20, 0.5, 100], "kind": "default"}]}
])";

TEST(LevelData, ReadsSpectatorsOfBothFormats) {
    // The first format gives just a count and points, so the checks that follow pin down what the
    // reader fills in for everything else. Changing those defaults would change how existing
    // levels behave.
    const LevelData old = parseLevelData(validLevel().dump(), "test.json");
    ASSERT_EQ(old.spectators.size(), 1u);
    const LevelSpectators& plain = old.spectators[0];
    EXPECT_EQ(plain.walker, LevelWalkerKind::Npc);
    EXPECT_FALSE(plain.wait);
    EXPECT_TRUE(plain.loop) << "the first format's groups walk their points round";
    EXPECT_EQ(plain.firstWaypoint, 0);
    EXPECT_EQ(plain.path[0].kind, 0);

    const LevelData d = parseLevelData(withSpectators(kExtendedGroups).dump(), "test.json");
    ASSERT_EQ(d.spectators.size(), 2u);
    const LevelSpectators& walkers = d.spectators[0];
    EXPECT_EQ(walkers.count, 4);
    EXPECT_EQ(walkers.walker, LevelWalkerKind::Npc);
    EXPECT_FALSE(walkers.loop);
    EXPECT_EQ(walkers.firstWaypoint, 1);
    ASSERT_EQ(walkers.path.size(), 3u);
    EXPECT_EQ(walkers.path[1].position, glm::vec3(-14, 0, 0));
    // The names default, breather and waiting are stored as 0, 1 and 2, by their place in the
    // table.
    EXPECT_EQ((std::vector<int>{walkers.path[0].kind, walkers.path[1].kind, walkers.path[2].kind}),
              (std::vector<int>{0, 1, 2}));
    const LevelSpectators& standing = d.spectators[1];
    EXPECT_EQ(standing.walker, LevelWalkerKind::Player);
    EXPECT_TRUE(standing.wait);
    // The group's text says nothing about looping, so this is the value the reader supplies.
    EXPECT_TRUE(standing.loop);
}

// Each enumeration a level names is read by every name of its table and by every number, alike: row i
// of the table is the value i.
TEST(LevelData, ReadsEnumerationsByNameOrByNumber) {
    // One field under test: its label for failure messages, the names it accepts, and a pair of
    // functions that write it into the document and read it back from the parsed level.
    struct Case {
        const char* field;
        std::vector<std::string_view> names;
        std::function<void(Json&, const Json&)> set;
        std::function<int(const LevelData&)> get;
    };
    // Returns views, not copies of the text, so the tables given to it must outlive the cases.
    auto names = [](const auto& table) {
        std::vector<std::string_view> out;
        for (const auto& row : table)
            out.push_back(row.name);
        return out;
    };
    const Case cases[] = {
        {"walls[0].reward", names(game::kCoinsRewardNames),
         [](Json& d, const Json& v) { d["walls"][0]["reward"] = v; },
         [](const LevelData& d) { return d.walls[0].reward; }},
        {"walls[0].crashSound", names(game::kCrashSoundNames),
         [](Json& d, const Json& v) { d["walls"][0]["crashSound"] = v; },
         [](const LevelData& d) { return d.walls[0].crashSound; }},
        {"objects[0].reward", names(game::kCoinsRewardNames),
         [](Json& d, const Json& v) { d["objects"][0]["reward"] = v; },
         [](const LevelData& d) { return d.objects[0].reward; }},
        {"objects[0].crashSound", names(game::kCrashSoundNames),
         [](Json& d, const Json& v) { d["objects"][0]["crashSound"] = v; },
         [](const LevelData& d) { return d.objects[0].crashSound; }},
        {"pickups[0].jackpot", names(game::kJackPodTypeNames),
         [](Json& d, const Json& v) { d["pickups"][0]["jackpot"] = v; },
         [](const LevelData& d) { return d.pickups[0].jackpot; }},
        {"spectators[0].path[1].kind", names(game::kWayPointTypeNames),
         [](Json& d, const Json& v) { d["spectators"][0]["path"][1]["kind"] = v; },
         [](const LevelData& d) { return d.spectators[0].path[1].kind; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            // Tries the name and then its index, and both must read back as the index. For
            // rewards, "coins_50" and 3 both have to give 3.
            for (const Json& value : {Json(std::string(c.names[i])), Json(i)}) {
                // The present format is needed here because a bare point of the first format has
                // no "kind" to set.
                Json doc = withSpectators(kExtendedGroups);
                c.set(doc, value);
                EXPECT_EQ(c.get(parseLevelData(doc.dump(), "test.json")), static_cast<int>(i)) << value;
            }
        }
    }
}

// A suite of its own because its edits reach for things the plain level lacks, such as a second
// group, waypoint kinds and firstWaypoint.
class SpectatorsBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(SpectatorsBroken, NamesFileFieldAndProblem) {
    Json doc = withSpectators(kExtendedGroups);
    GetParam().breakIt(doc);
    try {
        parseLevelData(doc.dump(), "levels/broken.json");
        FAIL() << "accepted";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.field(), GetParam().field);
        EXPECT_NE(e.problem().find(GetParam().problem), std::string::npos) << e.what();
    }
}

// Taking "walker" away from a group that keeps its other new keys must be reported as a missing
// field, not read as the first format. A lone waypoint is allowed but an empty path is not, and a
// kind may be given by number only within its table.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpectatorsBroken,
    testing::Values(
        BrokenCase{"HalfExtended", [](Json& d) { d["spectators"][0].erase("walker"); },
                   "spectators[0].walker", "missing"},
        BrokenCase{"UnknownWalker", [](Json& d) { d["spectators"][0]["walker"] = "robot"; },
                   "spectators[0].walker", "one of npc, player"},
        BrokenCase{"LoopOnAPlayerWalker", [](Json& d) { d["spectators"][1]["loop"] = true; },
                   "spectators[1].loop", "not a known field"},
        BrokenCase{"NoWaypoint", [](Json& d) { d["spectators"][1]["path"] = Json::array(); },
                   "spectators[1].path", "at least one waypoint"},
        BrokenCase{"FirstWaypointPastTheEnd", [](Json& d) { d["spectators"][0]["firstWaypoint"] = 3; },
                   "spectators[0].firstWaypoint", "between 0 and 2"},
        BrokenCase{"NegativeFirstWaypoint", [](Json& d) { d["spectators"][0]["firstWaypoint"] = -1; },
                   "spectators[0].firstWaypoint", "between 0 and 2"},
        BrokenCase{"UnknownKind", [](Json& d) { d["spectators"][0]["path"][2]["kind"] = "sleeping"; },
                   "spectators[0].path[2].kind", "one of default, breather, waiting"},
        BrokenCase{"KindOutsideTable", [](Json& d) { d["spectators"][0]["path"][2]["kind"] = 3; },
                   "spectators[0].path[2].kind", "between 0 and 2"},
        BrokenCase{"OnTheTrack",
                   [](Json& d) {
                       // Half of trackWidth 16 is 8, so 8.5 is already past that and still
                       // refused, while 12, 14 and 20 in the valid documents pass. Walkers need
                       // some room beyond the half width.
                       d["spectators"][0]["path"][0]["position"] = {8.5, 0, 0};
                   },
                   "spectators[0].path[0].position[0]", "beside the track"},
        BrokenCase{"OldPointOnTheTrack",
                   [](Json& d) {
                       // A point of the first format must obey the same rule, but the error path
                       // then has no ".position" in it, only the point and the coordinate.
                       d["spectators"] = Json::parse(R"([{"count": 1,
                       "path": [[12, 0, 0], [-3, 0, 40]]}])");
                   },
                   "spectators[0].path[1][0]", "beside the track"},
        BrokenCase{"FarOut",
                   [](Json& d) {
                       // The distance is bounded outwards as well, and the message is the same one
                       // as for standing too close.
                       d["spectators"][0]["path"][0]["position"] = {-90, 0, 0};
                   },
                   "spectators[0].path[0].position[0]", "beside the track"},
        BrokenCase{"BeyondTheEnd",
                   [](Json& d) {
                       // The track is 300 long, so z 400 lies past its end.
                       d["spectators"][0]["path"][0]["position"] = {-12, 0, 400};
                   },
                   "spectators[0].path[0].position[2]", "along the track"},
        BrokenCase{"InTheAir",
                   [](Json& d) {
                       d["spectators"][0]["path"][0]["position"] = {-12, 30, 0};
                   },
                   "spectators[0].path[0].position[1]", "on the ground"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelData, RefusesTextThatIsNotJson) {
    try {
        // Cut off after a comma, so the parser fails before there is any field to name. The error
        // uses "(document)", as it does for a document that is not an object.
        parseLevelData("{ \"format\": 1, ", "cut.json");
        FAIL() << "accepted";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.field(), "(document)");
        EXPECT_NE(e.problem().find("not valid JSON"), std::string::npos);
    }
}

TEST(LevelData, MissingFileNamesTheFile) {
    test::TempDir dir;
    // A name inside a fresh temporary folder, so the file is sure to be absent.
    const auto file = dir.path() / "nowhere.json";
    try {
        loadLevelData(file);
        FAIL() << "accepted";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.file(), file.string());
        // Stands in place of a field when the file could not be read at all, which tells this
        // apart from the "(document)" errors about contents.
        EXPECT_EQ(e.field(), "(file)");
    }
}

// Every level the game ships loads, and no two claim the same scene name.
TEST(LevelData, ShippedLevelsLoad) {
    const auto folder = eng::ui::Localisation::defaultContentFolder() / "levels";
    // Iterating over a folder that does not exist would throw, so this gives a clear failure with
    // the path instead.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::set<std::string> scenes;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        // Declared outside the macro because ASSERT_NO_THROW puts its statement in a scope of its
        // own, and the checks after it need the value.
        LevelData d;
        ASSERT_NO_THROW(d = loadLevelData(entry.path()));
        // insert() reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(scenes.insert(d.scene).second) << "scene name used twice: " << d.scene;
        EXPECT_EQ(entry.path().stem().string(), d.scene) << "the file is named after its scene";
    }
    // Keeps the test from passing on a folder with no levels in it, where the loop would check
    // nothing.
    EXPECT_GE(scenes.size(), 5u);
}

// A level's title is the key of its name in the string tables. Checked here, where every level and
// every table can be loaded together, rather than at start-up: both are shipped files that change
// only with a build, the check loads all seven tables, and nothing shows a title yet.
struct TitleCheck {
    // The two counts let a caller notice an empty folder, which would otherwise look the same as
    // one without problems.
    int levels = 0;
    // Counts every table found, including one that failed to load.
    int languages = 0;
    // A table that does not load adds a single entry of its own, and no titles are checked against
    // it.
    std::vector<std::string> problems; // "file: title: problem", one per level and language lacking it
};

TitleCheck checkTitles(const std::filesystem::path& contentFolder) {
    TitleCheck out;
    std::vector<std::pair<std::string, std::string>> titles; // file, title
    // loadLevelData() throws on a bad level, and that is not caught here, so the whole check ends
    // with its error.
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder / "levels"))
        if (entry.path().extension() == ".json")
            titles.emplace_back(entry.path().string(), loadLevelData(entry.path()).title);
    // The order in which a directory is listed is unspecified. Sorting the files here and the
    // codes below makes the list of problems the same on every machine, by language first and then
    // by file.
    std::sort(titles.begin(), titles.end());
    std::vector<std::string> codes;
    for (const auto& entry : std::filesystem::directory_iterator(contentFolder / "strings"))
        if (entry.path().extension() == ".json")
            codes.push_back(entry.path().stem().string());
    std::sort(codes.begin(), codes.end());
    for (const std::string& code : codes) {
        // A new object for each language, so strings loaded for one cannot answer for the next.
        eng::ui::Localisation loc;
        loc.setContentFolder(contentFolder);
        // The folder must be set before this call, which looks for the table there.
        if (!loc.setLanguage(code)) {
            out.problems.push_back("strings/" + code + ".json: does not load");
            continue;
        }
        // LevelDataError is built only for its text and never thrown, so the entries read just
        // like the loader's own errors and the check can go on to collect the rest.
        for (const auto& [file, title] : titles)
            if (!loc.has(title))
                out.problems.push_back(
                    LevelDataError(file, "title",
                                   "\"" + title + "\" is missing from the " + code + " string table")
                        .what());
    }
    out.levels = static_cast<int>(titles.size());
    out.languages = static_cast<int>(codes.size());
    return out;
}

TEST(LevelData, ShippedTitlesAreKeysOfEveryStringTable) {
    const TitleCheck check = checkTitles(eng::ui::Localisation::defaultContentFolder());
    EXPECT_GE(check.levels, 5);
    // An exact count, so a table that is added or goes missing has to be acknowledged here.
    EXPECT_EQ(check.languages, 7);
    // Comparing with an empty list, rather than testing empty(), makes a failure print every
    // missing title.
    EXPECT_EQ(check.problems, std::vector<std::string>{});
}

TEST(LevelData, ATitleMissingFromATableNamesTheFileTheKeyAndTheLanguage) {
    test::TempDir dir;
    // An ofstream does not create folders, so both have to exist before write() is used.
    std::filesystem::create_directories(dir.path() / "levels");
    std::filesystem::create_directories(dir.path() / "strings");
    auto write = [&](const std::filesystem::path& file, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before checkTitles() reads it.
        std::ofstream(dir.path() / file) << text;
    };
    write("levels/Level_Test.json", validLevel().dump());
    write("strings/EN.json", R"({"format": 1, "language": "EN", "strings": {"level_test": "Test"}})");
    // This table loads but lacks "level_test", so the problem must be about the title and not
    // about the table.
    write("strings/DE.json", R"({"format": 1, "language": "DE", "strings": {"level_other": "Andere"}})");
    const TitleCheck check = checkTitles(dir.path());
    EXPECT_EQ(check.levels, 1);
    EXPECT_EQ(check.languages, 2);
    // EN has the key and adds nothing, so exactly one entry remains, in the form file, field,
    // problem.
    EXPECT_EQ(check.problems,
              std::vector<std::string>{(dir.path() / "levels/Level_Test.json").string() +
                                       ": title: \"level_test\" is missing from the DE string table"});
}

} // namespace
} // namespace content
