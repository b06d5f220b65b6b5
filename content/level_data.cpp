/*
 * Turns the JSON text of a level or of the vehicle list into checked plain data, and stops at the
 * first problem with a LevelDataError that names the file, the field and what is wrong. The load
 * functions read a file whole and pass its text to the parse functions, which build a JSON
 * document and walk it through ObjectReader. A reader remembers which keys it was asked for, so
 * its done() can refuse the rest and must come after the last read. Order matters for a level: the
 * track's measures come first, because the placements are checked against them, and the total size
 * is checked once the lists are filled.
 */
#include "content/level_data.h"

#include "audio/sound_bank.h"
#include "content/scene_names.h"
#include "platform/store/files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <utility>

namespace content {

// The base class is initialised before the members, so the message is joined while the three
// strings are still whole; only then are they moved. File "a.json", field "walls[0].x" and problem
// "is missing" give "a.json: walls[0].x: is missing".
LevelDataError::LevelDataError(std::string file, std::string field, std::string problem)
    : std::runtime_error(file + ": " + field + ": " + problem), m_file(std::move(file)),
      m_field(std::move(field)), m_problem(std::move(problem)) {}

namespace {

using Json = nlohmann::json;

// Largest coordinate a level may use: far beyond any track, small enough that float maths stays exact
// to the centimetre.
constexpr float kMaxCoordinate = 100000.0f;

// Reads the fields of one JSON object, naming each by its path for the error, and refuses the fields
// nobody asked for once the object is done.
class ObjectReader {
public:
    // Keeps references to the JSON value and the file name, so both must outlive the reader; only
    // the path is its own. Refusing anything but an object here lets the other methods search and
    // iterate without testing the type again.
    ObjectReader(const Json& json, const std::string& file, std::string path)
        : m_json(json), m_file(file), m_path(std::move(path)) {
        if (!m_json.is_object())
            fail(m_path.empty() ? "(document)" : m_path, "must be an object");
    }

    // Marked noreturn because callers rely on it: pickName ends in this call without a return, and
    // field() goes on to use its iterator after the check.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw LevelDataError(m_file, field, problem);
    }
    const std::string& file() const { return m_file; }
    // The document's own reader has an empty path, so its keys stand bare. Inside the third wall
    // the path is "walls[2]", and the key "x" becomes "walls[2].x".
    std::string name(std::string_view key) const {
        return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
    }

    // The typed reads find their value through here, and this is what marks a key as known for
    // done(). The reference returned points into the document and lasts only as long as it does.
    const Json& field(std::string_view key) {
        m_seen.insert(std::string(key));
        const auto it = m_json.find(key);
        // A key that is present with the value null is found here; it is refused later, by the
        // type test of whoever reads it.
        if (it == m_json.end())
            fail(name(key), "is missing");
        return *it;
    }

    // The range is tested on the double, before narrowing, so a number too large for a float is
    // refused instead of becoming infinity.
    float number(std::string_view key, float lo, float hi) {
        const Json& v = field(key);
        if (!v.is_number())
            fail(name(key), "must be a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            fail(name(key), "must be between " + text(lo) + " and " + text(hi));
        return static_cast<float>(d);
    }

    // A literal such as 3.0 is held as a floating number and is refused, although its value is
    // whole. The range is tested as long long before the cast, so 4294967297 is refused rather
    // than wrapping round to 1.
    int integer(std::string_view key, int lo, int hi) {
        const Json& v = field(key);
        if (!v.is_number_integer())
            fail(name(key), "must be a whole number");
        const auto i = v.get<long long>();
        if (i < lo || i > hi)
            fail(name(key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return static_cast<int>(i);
    }

    bool boolean(std::string_view key) {
        const Json& v = field(key);
        if (!v.is_boolean())
            fail(name(key), "must be true or false");
        return v.get<bool>();
    }

    std::string string(std::string_view key) {
        const Json& v = field(key);
        if (!v.is_string())
            fail(name(key), "must be a text");
        return v.get<std::string>();
    }

    glm::vec3 vec3(std::string_view key, float lo, float hi) { return vec3Of(field(key), name(key), lo, hi); }

    // Three numbers in [lo, hi], as a JSON list; `what` names it in the error.
    glm::vec3 vec3Of(const Json& v, const std::string& what, float lo, float hi) const {
        if (!v.is_array() || v.size() != 3)
            fail(what, "must be a list of three numbers");
        glm::vec3 out{0.0f};
        for (int i = 0; i < 3; ++i) {
            const Json& c = v[static_cast<std::size_t>(i)];
            // An element that is not a number becomes NaN, so the one test below refuses wrong
            // types and values out of range with the same message, naming the element by its
            // index.
            const double d = c.is_number() ? c.get<double>() : std::numeric_limits<double>::quiet_NaN();
            if (!std::isfinite(d) || d < lo || d > hi)
                fail(what + "[" + std::to_string(i) + "]",
                     "must be a number between " + text(lo) + " and " + text(hi));
            out[i] = static_cast<float>(d);
        }
        return out;
    }

    // A list of objects, each read by `read(reader)`.
    template <typename T, typename Read> std::vector<T> list(std::string_view key, Read read) {
        const Json& v = field(key);
        if (!v.is_array())
            fail(name(key), "must be a list");
        std::vector<T> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Each item gets a reader of its own, with its own set of seen keys and a path such as
            // "walls[2]". Its done() runs straight after the read, so a misspelt name inside an
            // item is refused there and `read` need not call it.
            ObjectReader item(v[i], m_file, name(key) + "[" + std::to_string(i) + "]");
            out.push_back(read(item));
            item.done();
        }
        return out;
    }

    // Looks without marking the key as seen. A field found this way must still be read, or done()
    // refuses it.
    bool has(std::string_view key) const { return m_json.contains(key); }

    // Refuses fields that were never asked for: most likely a misspelt name.
    void done() const {
        for (auto it = m_json.begin(); it != m_json.end(); ++it)
            if (!m_seen.contains(it.key()))
                fail(name(it.key()), "is not a known field");
    }

private:
    // A stream prints up to six significant digits without trailing zeros, so a limit shows as 0.5
    // where std::to_string would give 0.500000.
    static std::string text(float v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    const Json& m_json;
    const std::string& m_file;
    std::string m_path;
    std::set<std::string, std::less<>> m_seen;
};

// A kind, by its name in `names`.
template <typename E>
E pickName(ObjectReader& r, std::string_view key, std::span<const game::NamedValue<E>> names) {
    const std::string value = r.string(key);
    if (const std::optional<E> e = game::valueNamed(names, value))
        return *e;
    r.fail(r.name(key), "must be one of " + game::nameList(names) + " (not \"" + value + "\")");
}

// One of the game's enumerations, by its name in `names` or by its number as older files give it.
template <typename E>
int pickNameOrNumber(ObjectReader& r, std::string_view key, std::span<const game::NamedValue<E>> names) {
    // Fetched here to see which form it has; the integer branch fetches it again, which is
    // harmless because the seen keys are a set.
    const Json& v = r.field(key);
    // A number is returned as it stands, limited only by the size of the table, so this form
    // relies on the enumeration's values running from 0 without gaps. With four names, 0 to 3 are
    // accepted.
    if (v.is_number_integer())
        return r.integer(key, 0, static_cast<int>(names.size()) - 1);
    if (v.is_string())
        if (const std::optional<E> e = game::valueNamed(names, v.get<std::string>()))
            return static_cast<int>(*e);
    // Reached by a text that names nothing and by values of other types alike; dump() can print
    // either for the message.
    r.fail(r.name(key), "must be one of " + game::nameList(names) + ", or its number from 0 to " +
                            std::to_string(names.size() - 1) + " (not " + v.dump() + ")");
}

// Positions across the track stay within a generous verge on either side.
constexpr float kMaxSide = 200.0f;

// Where things may stand on a level's track, for the lists that place them: along it from the
// vehicle's start to its end, across it within its width.
struct TrackArea {
    float zMin;
    float zMax;
    float width;

    float along(ObjectReader& item, std::string_view key) const { return item.number(key, zMin, zMax); }
    // The middle of the track is x = 0, so a width of 10 allows -5 to 5.
    float across(ObjectReader& item, std::string_view key) const {
        return item.number(key, -0.5f * width, 0.5f * width);
    }
    // The first, wide range check deals with wrong types and names the single coordinate at fault;
    // the tests after it are the real limits. Unlike across(), this lets x go beyond the track's
    // edge, up to kMaxSide, so things can stand beside it.
    glm::vec3 position(ObjectReader& item) const {
        glm::vec3 p = item.vec3("position", -kMaxCoordinate, kMaxCoordinate);
        if (p.z < zMin || p.z > zMax)
            item.fail(item.name("position") + "[2]",
                      "must lie on the track, between vehicleStartZ and trackLength");
        if (std::abs(p.x) > kMaxSide || p.y < -10.0f || p.y > 500.0f)
            item.fail(item.name("position"), "is too far from the track");
        return p;
    }
};

// Where the parser is, as a field path ("walls[2].x"), so an error it throws can name the field.
class ParsePath {
public:
    // Called by the JSON parser as it goes. Returning true tells it to keep the value; false would
    // drop it from the document. For {"walls":[{},{},{"x":1e999}]} the two empty objects move the
    // list's index to 2, then the key "x" is noted, and the number fails before its value event,
    // so text() gives "walls[2].x".
    bool onEvent(Json::parse_event_t event, const Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            m_frames.push_back({false, {}, 0});
            break;
        case Json::parse_event_t::array_start:
            m_frames.push_back({true, {}, 0});
            break;
        // The key arrives before its value and stays until the next key replaces it, so it still
        // names the field if reading the value throws.
        case Json::parse_event_t::key:
            if (!m_frames.empty() && parsed.is_string())
                m_frames.back().key = parsed.get<std::string>();
            break;
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            if (!m_frames.empty())
                m_frames.pop_back();
            // The closed object or list may itself be an element of a list around it. Its frame
            // has to be popped first, so that the index moved on is the outer one.
            nextElement();
            break;
        case Json::parse_event_t::value:
            nextElement();
            break;
        }
        return true;
    }

    // Joins the open frames from the outermost in. An object whose first key has not come yet adds
    // nothing, and the first key gets no dot before it.
    std::string text() const {
        std::string out;
        for (const auto& frame : m_frames) {
            if (frame.array)
                out += "[" + std::to_string(frame.index) + "]";
            else if (!frame.key.empty())
                out += (out.empty() ? "" : ".") + frame.key;
        }
        return out.empty() ? "(document)" : out;
    }

private:
    // One object or list still open. An object uses only `key`, a list only `index`, which is the
    // place of the element being read now, not of the last one finished.
    struct Frame {
        bool array;
        std::string key;
        std::size_t index;
    };
    // Does nothing inside an object, where the next key event says what comes next.
    void nextElement() {
        if (!m_frames.empty() && m_frames.back().array)
            ++m_frames.back().index;
    }
    std::vector<Frame> m_frames;
};

Json parseJson(std::string_view text, const std::string& fileName) {
    // Declared outside the try block so that the handlers can still read how far the parser came.
    // The handlers for parse_error and out_of_range must stand before the one for Json::exception,
    // their base class, or it would catch everything.
    ParsePath path;
    try {
        return Json::parse(
            text, [&](int, Json::parse_event_t event, Json& parsed) { return path.onEvent(event, parsed); });
    } catch (const Json::parse_error& e) {
        throw LevelDataError(fileName, "(document)", std::string("is not valid JSON: ") + e.what());
    } catch (const Json::out_of_range&) {
        // The only one the parser throws: a number literal beyond the range of a double.
        throw LevelDataError(fileName, path.text(), "is a number beyond the range of a double");
    } catch (const Json::exception& e) {
        throw LevelDataError(fileName, path.text(), std::string("cannot be read: ") + e.what());
    }
}

// What one level may hold in bricks, objects and pickups together: several times the largest shipped
// level, far below what would take minutes and gigabytes to build.
constexpr long long kMaxThings = 10000;

// A wall counts as its bricks, not as one thing. A wall of the largest size, 60 by 40, has 2400,
// so four of them make 9600 and leave room for 400 objects and pickups, while five make 12000 and
// are refused.
void checkSize(ObjectReader& r, const LevelData& d) {
    long long things = static_cast<long long>(d.objects.size()) + static_cast<long long>(d.pickups.size());
    for (const auto& wall : d.walls)
        things += static_cast<long long>(wall.columns) * wall.rows;
    if (things > kMaxThings)
        r.fail("walls, objects, pickups",
               "hold " + std::to_string(things) +
                   " bricks, objects and pickups together; a level may hold at most " +
                   std::to_string(kMaxThings));
}

// Accepts a wide range of whole numbers first, so that a file of another format is told which
// format is needed rather than given a range.
void checkFormat(ObjectReader& r) {
    if (r.integer("format", 0, std::numeric_limits<int>::max()) != LevelData::kFormat)
        r.fail("format", "must be " + std::to_string(LevelData::kFormat));
}

// Must run before readPlacements, which takes the track's start, length and width from `d`.
void readTrack(ObjectReader& r, LevelData& d) {
    d.scene = r.string("scene");
    if (d.scene.empty())
        r.fail("scene", "must not be empty");
    if (std::find(kBuiltInScenes.begin(), kBuiltInScenes.end(), d.scene) != kBuiltInScenes.end())
        r.fail("scene", "\"" + d.scene + "\" is the name of a scene the game builds itself");
    d.title = r.string("title");
    d.trackLength = r.number("trackLength", 50.0f, kMaxCoordinate);
    // At the widest, 400, the track's edge lies 200 from the middle, which is just as far as
    // TrackArea::position lets things stand.
    d.trackWidth = r.number("trackWidth", 4.0f, 2.0f * kMaxSide);
    d.vehicleStartZ = r.number("vehicleStartZ", -1000.0f, kStartPointZ - 1.0f);
    // Bounded by the length read above, so trackLength has to be read first; on a track of 500 the
    // finish lies from 0 to 500.
    d.finishZ = r.number("finishZ", 0.0f, d.trackLength);
}

void readSounds(ObjectReader& r, LevelData& d) {
    d.music = r.string("music");
    if (!isLevelMusicName(d.music))
        r.fail("music", "must be " + std::string(game::kClipTheme01) + " or " + game::kClipTheme02);
    d.ambience = r.string("ambience");
    if (!isLevelAmbienceName(d.ambience))
        r.fail("ambience",
               "must be \"\", " + std::string(game::kClipAmbient) + " or " + game::kClipStartAmbient);
}

void readColours(ObjectReader& r, LevelData& d) {
    d.groundColour = r.vec3("groundColour", 0.0f, 1.0f);
    d.skyColour = r.vec3("skyColour", 0.0f, 1.0f);
}

LevelRamp readRamp(ObjectReader& item, const TrackArea& track) {
    LevelRamp ramp;
    ramp.z = track.along(item, "z");
    ramp.length = item.number("length", 1.0f, 500.0f);
    ramp.height = item.number("height", 0.1f, 100.0f);
    // A track is at least 4 wide, so the range from 1 to its width is never empty.
    ramp.width = item.number("width", 1.0f, track.width);
    return ramp;
}

LevelSpringBoard readSpringBoard(ObjectReader& item, const TrackArea& track) {
    LevelSpringBoard board;
    board.x = track.across(item, "x");
    board.z = track.along(item, "z");
    return board;
}

// Both ends must lie on the track, and the patch must have some length: toZ equal to fromZ is
// refused too.
LevelLandPatch readLandPatch(ObjectReader& item, const TrackArea& track) {
    LevelLandPatch patch;
    patch.fromZ = track.along(item, "fromZ");
    patch.toZ = track.along(item, "toZ");
    if (patch.toZ <= patch.fromZ)
        item.fail(item.name("toZ"), "must be greater than fromZ");
    return patch;
}

// The limits on columns and rows bound a single wall at 2400 bricks; checkSize bounds all the
// walls together with the objects and pickups.
LevelWall readWall(ObjectReader& item, const TrackArea& track) {
    LevelWall wall;
    wall.x = track.across(item, "x");
    wall.z = track.along(item, "z");
    wall.columns = item.integer("columns", 1, 60);
    wall.rows = item.integer("rows", 1, 40);
    wall.reward = pickNameOrNumber<game::enum_CoinsReward>(item, "reward", game::kCoinsRewardNames);
    wall.crashSound = pickNameOrNumber<game::enum_CrashSound>(item, "crashSound", game::kCrashSoundNames);
    wall.velocity = item.vec3("velocity", -50.0f, 50.0f);
    return wall;
}

LevelObject readObject(ObjectReader& item, const TrackArea& track) {
    LevelObject object;
    object.kind = pickName<LevelObjectKind>(item, "kind", kLevelObjectKinds);
    object.position = track.position(item);
    object.reward = pickNameOrNumber<game::enum_CoinsReward>(item, "reward", game::kCoinsRewardNames);
    object.crashSound = pickNameOrNumber<game::enum_CrashSound>(item, "crashSound", game::kCrashSoundNames);
    return object;
}

LevelPickup readPickup(ObjectReader& item, const TrackArea& track) {
    LevelPickup pickup;
    // Read first, because it decides which further field is asked for. A field that is not asked
    // for keeps the default LevelPickup gives it.
    pickup.kind = pickName<LevelPickupKind>(item, "kind", kLevelPickupKinds);
    pickup.position = track.position(item);
    // The kind decides which of the two extra fields belongs to it; the other would be ignored,
    // so it is refused like any unknown field.
    if (pickup.kind == LevelPickupKind::Jackpot)
        pickup.jackpot = pickNameOrNumber<game::enumJackPodType>(item, "jackpot", game::kJackPodTypeNames);
    if (pickup.kind == LevelPickupKind::Loot)
        pickup.withNitro = item.boolean("withNitro");
    return pickup;
}

// Takes a value already fetched, so the plain path's bare lists and the waypoints' "position"
// fields go through the same check. Testing the absolute x allows both sides and keeps the track
// itself, and a clearance beside it, free of spectators.
glm::vec3 spectatorPoint(const ObjectReader& item, const Json& v, const std::string& what,
                         const TrackArea& track) {
    const glm::vec3 p = item.vec3Of(v, what, -kMaxCoordinate, kMaxCoordinate);
    const float edge = 0.5f * track.width + kSpectatorClearance;
    if (std::abs(p.x) < edge || std::abs(p.x) > 0.5f * track.width + kSpectatorVerge)
        item.fail(what + "[0]", "must lie beside the track, between " +
                                    std::to_string(static_cast<int>(edge)) + " and " +
                                    std::to_string(static_cast<int>(0.5f * track.width + kSpectatorVerge)) +
                                    " m from its middle");
    // Spectators may stand before the start and past the end by kSpectatorVerge, where the objects
    // and pickups must keep within the track's ends.
    if (p.z < track.zMin - kSpectatorVerge || p.z > track.zMax + kSpectatorVerge)
        item.fail(what + "[2]", "must lie along the track, within " +
                                    std::to_string(static_cast<int>(kSpectatorVerge)) + " m of its ends");
    if (p.y < -1.0f || p.y > 10.0f)
        item.fail(what + "[1]", "must be on the ground, between -1 and 10");
    return p;
}

LevelWaypoint readWaypoint(ObjectReader& item, const TrackArea& track) {
    LevelWaypoint w;
    w.position = spectatorPoint(item, item.field("position"), item.name("position"), track);
    w.kind = pickNameOrNumber<game::enum_WayPointType>(item, "kind", game::kWayPointTypeNames);
    return w;
}

// The first format: a count and a list of points, walked in a loop.
void readPlainPath(ObjectReader& item, LevelSpectators& group, const TrackArea& track) {
    const Json& path = item.field("path");
    if (!path.is_array() || path.size() < 2)
        item.fail(item.name("path"), "must be a list of at least two points");
    // This format has no kinds, so each point gets kind 0, and the group's walker, wait, loop and
    // firstWaypoint keep the defaults of LevelSpectators.
    for (std::size_t i = 0; i < path.size(); ++i)
        group.path.push_back(
            {spectatorPoint(item, path[i], item.name("path") + "[" + std::to_string(i) + "]", track), 0});
}

LevelSpectators readSpectators(ObjectReader& item, const TrackArea& track) {
    LevelSpectators group;
    group.count = item.integer("count", 1, 50);
    // Any one of these keys selects the extended format, and the others then become required as
    // well: a group with only "wait" is refused because "walker" is missing. This keeps a
    // half-converted group from being read as a plain one.
    const bool extended =
        item.has("walker") || item.has("wait") || item.has("loop") || item.has("firstWaypoint");
    if (!extended) {
        readPlainPath(item, group, track);
        return group;
    }
    group.walker = pickName<LevelWalkerKind>(item, "walker", kLevelWalkerKinds);
    group.wait = item.boolean("wait");
    // A Player walker always loops; a "loop" there would be ignored, so it is refused as unknown.
    if (group.walker == LevelWalkerKind::Npc)
        group.loop = item.boolean("loop");
    group.path =
        item.list<LevelWaypoint>("path", [&](ObjectReader& point) { return readWaypoint(point, track); });
    if (group.path.empty())
        item.fail(item.name("path"), "must hold at least one waypoint: the group stands at its first");
    // The upper limit is the last index, so three waypoints allow 0 to 2. The check for an empty
    // path must come before it, or the limit would be -1.
    group.firstWaypoint = item.integer("firstWaypoint", 0, static_cast<int>(group.path.size()) - 1);
    return group;
}

// Measured against kMaxCoordinate and not the track, so scenery can begin before the vehicle's
// start and run on past the track's end.
LevelLandScapePatch readLandScapePatch(ObjectReader& item) {
    LevelLandScapePatch patch;
    patch.kind = pickName<LandScapeKind>(item, "kind", kLandScapeKinds);
    patch.fromZ = item.number("fromZ", -kMaxCoordinate, kMaxCoordinate);
    patch.toZ = item.number("toZ", -kMaxCoordinate, kMaxCoordinate);
    if (patch.toZ <= patch.fromZ)
        item.fail(item.name("toZ"), "must be greater than fromZ");
    return patch;
}

// Prints as ObjectReader's own text() does, which is private to that class.
std::string zText(float z) {
    std::ostringstream out;
    out << z;
    return out.str();
}

// Each patch begins where the one before it ended (`previousEnd` for the first), so the land has no
// gaps or overlaps.
void checkEndToEnd(const ObjectReader& r, const std::vector<LevelLandScapePatch>& patches,
                   const std::string& list, float previousEnd, const std::string& previousName) {
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const std::string before = i == 0 ? previousName : list + "[" + std::to_string(i - 1) + "]";
        // An exact comparison of floats works here because equal numbers in the file are read to
        // equal floats. After a patch from 0 to 100 the next must say 100; 100.5 would leave a gap
        // and 99.5 an overlap.
        if (patches[i].fromZ != previousEnd)
            r.fail(list + "[" + std::to_string(i) + "].fromZ",
                   "must be " + zText(previousEnd) + ", where " + before + " ends");
        previousEnd = patches[i].toZ;
    }
}

void readLandScape(ObjectReader& r, LevelData& d) {
    // Fetching "landScape" through `r` marks it as known there. The new reader keeps its own seen
    // keys, so it needs the done() at the end of this function, which list() would otherwise have
    // called.
    ObjectReader land(r.field("landScape"), r.file(), r.name("landScape"));
    LevelLandScape& out = d.landScape;
    out.startPatches = land.list<LevelLandScapePatch>("startPatches", readLandScapePatch);
    const std::string start = land.name("startPatches");
    // Also makes sure front() and back() below have a patch to refer to.
    if (out.startPatches.size() != static_cast<std::size_t>(kLandStartPatches))
        land.fail(start, "must list " + std::to_string(kLandStartPatches) + " patches, not " +
                             std::to_string(out.startPatches.size()));
    // Passing the first patch's own fromZ makes its test pass, so the land may begin at any z;
    // only the patches after it are bound.
    checkEndToEnd(land, out.startPatches, start, out.startPatches.front().fromZ, start + "[0]");
    out.loopPatches = land.list<LevelLandScapePatch>("loopPatches", readLandScapePatch);
    const std::string loop = land.name("loopPatches");
    if (out.loopPatches.empty())
        land.fail(loop, "must hold at least one patch");
    // Continues from the end of the last start patch, so the looping land joins the start land
    // without a seam.
    checkEndToEnd(land, out.loopPatches, loop, out.startPatches.back().toZ,
                  start + "[" + std::to_string(kLandStartPatches - 1) + "]");
    // The patches are known to lie end to end by now, so the distance from the first start to the
    // last end is the sum of their lengths. Run before checkEndToEnd, this could accept a loop
    // with a gap in it.
    const float span = out.loopPatches.back().toZ - out.loopPatches.front().fromZ;
    if (span != kLandLoopSpan)
        land.fail(loop, "must span exactly " + zText(kLandLoopSpan) + " units of z, not " + zText(span) +
                            ", so a recycled patch lands directly after the last one");
    const Json& shots = land.field("soundShots");
    const std::string shotsName = land.name("soundShots");
    if (!shots.is_array())
        land.fail(shotsName, "must be a list");
    for (std::size_t i = 0; i < shots.size(); ++i) {
        // An entry that is not a text is tested as an empty one, so get() never meets a value of
        // another type.
        const std::string name = shots[i].is_string() ? shots[i].get<std::string>() : std::string();
        if (!game::isAmbienceShotName(name)) {
            std::string known;
            for (const char* n : game::ambienceShotNames())
                known += known.empty() ? n : std::string(", ") + n;
            land.fail(shotsName + "[" + std::to_string(i) + "]", "must be one of " + known);
        }
        out.soundShots.push_back(name);
    }
    land.done();
}

// What one level may hold of the things each step walks or each load builds one by one: far more
// than a level needs, and a level at every cap still loads and plays at its pace.
constexpr std::size_t kMaxRamps = 64;
constexpr std::size_t kMaxSpringBoards = 64;
constexpr std::size_t kMaxLandPatches = 64;
constexpr std::size_t kMaxSpectatorGroups = 64;
// Needed beside the limit on groups: 64 groups of 50 would make 3200 walkers.
constexpr long long kMaxWalkers = 800;

// Exactly `most` entries pass; with a limit of 64, the 65th is refused.
void checkCount(ObjectReader& r, const char* field, std::size_t count, std::size_t most) {
    if (count > most)
        r.fail(field, "holds " + std::to_string(count) + " entries; a level may hold at most " + std::to_string(most));
}

// The lists of things on the track, each item checked against the track read before them.
void readPlacements(ObjectReader& r, LevelData& d) {
    // Copies the values readTrack stored; built any earlier it would hold only the defaults of
    // LevelData.
    const TrackArea track{d.vehicleStartZ, d.trackLength, d.trackWidth};
    d.ramps = r.list<LevelRamp>("ramps", [&](ObjectReader& item) { return readRamp(item, track); });
    d.springBoards = r.list<LevelSpringBoard>(
        "springBoards", [&](ObjectReader& item) { return readSpringBoard(item, track); });
    d.landPatches =
        r.list<LevelLandPatch>("landPatches", [&](ObjectReader& item) { return readLandPatch(item, track); });
    if (d.landPatches.empty())
        r.fail("landPatches", "must hold at least one patch, or the driver is never thrown by a landing");
    d.walls = r.list<LevelWall>("walls", [&](ObjectReader& item) { return readWall(item, track); });
    d.objects = r.list<LevelObject>("objects", [&](ObjectReader& item) { return readObject(item, track); });
    d.pickups = r.list<LevelPickup>("pickups", [&](ObjectReader& item) { return readPickup(item, track); });
    d.spectators = r.list<LevelSpectators>("spectators",
                                           [&](ObjectReader& item) { return readSpectators(item, track); });
    checkCount(r, "ramps", d.ramps.size(), kMaxRamps);
    checkCount(r, "springBoards", d.springBoards.size(), kMaxSpringBoards);
    checkCount(r, "landPatches", d.landPatches.size(), kMaxLandPatches);
    checkCount(r, "spectators", d.spectators.size(), kMaxSpectatorGroups);
    // Added up over the groups, since each group's own count was checked only against 50.
    long long walkers = 0;
    for (const LevelSpectators& group : d.spectators)
        walkers += group.count;
    if (walkers > kMaxWalkers)
        r.fail("spectators", "hold " + std::to_string(walkers) + " spectators together; a level may hold at most " +
                                 std::to_string(kMaxWalkers));
}

} // namespace

bool isLevelMusicName(std::string_view name) {
    return name == game::kClipTheme01 || name == game::kClipTheme02;
}

// Unlike the music, the ambience may be left empty.
bool isLevelAmbienceName(std::string_view name) {
    return name.empty() || name == game::kClipAmbient || name == game::kClipStartAmbient;
}

// `fileName` serves only the error messages; no file is opened here. The readers refer into `doc`,
// which lives until the return, while the result holds copies and outlasts it. A LevelDataError
// from a reader is not a Json::exception, so it passes the handler below unchanged.
LevelData parseLevelData(std::string_view text, const std::string& fileName) {
    try {
        const Json doc = parseJson(text, fileName);
        ObjectReader r(doc, fileName, "");
        // First of all checks, so a file of another format fails on its format and not on some
        // field that differs.
        checkFormat(r);
        LevelData d;
        readTrack(r, d);
        readSounds(r, d);
        readColours(r, d);
        readPlacements(r, d);
        readLandScape(r, d);
        checkSize(r, d);
        // The document's own reader is not made by list(), so it is closed by hand, after the last
        // function that reads from it.
        r.done();
        return d;
    } catch (const Json::exception& e) {
        // The readers test every value's type before taking it; this is the net under that rule.
        throw LevelDataError(fileName, "(document)", std::string("cannot be read: ") + e.what());
    }
}

namespace {

// Far larger than a level at every cap, or the vehicle list; a larger file is not read.
constexpr std::size_t kMaxDataFileBytes = 8 << 20;

std::string readDataFile(const std::filesystem::path& file) {
    const eng::ReadResult read = eng::readWholeFile(file, kMaxDataFileBytes);
    // Tested before the bytes, so a file that is not there gets its own message instead of the
    // general read error.
    if (read.missing)
        throw LevelDataError(file.string(), "(file)", "cannot be opened: there is no such file");
    if (!read.bytes)
        throw LevelDataError(file.string(), "(file)", read.error);
    return std::string(read.bytes->begin(), read.bytes->end());
}

// Far more than a player can win, small enough that a price and a coin count stay in 32 bits.
constexpr int kMaxVehiclePrice = 1000000000;

// Checks one vehicle on its own. A price of 0 passes here; parseVehicleList decides where in the
// list it may stand.
VehicleEntry readVehicle(ObjectReader& item) {
    VehicleEntry v;
    v.name = item.string("name");
    if (v.name.empty())
        item.fail(item.name("name"), "must not be empty");
    v.price = item.integer("price", 0, kMaxVehiclePrice);
    v.paint = item.vec3("paint", 0.0f, 1.0f);
    v.trim = item.vec3("trim", 0.0f, 1.0f);
    // Low enough to stay under the driver's seat, high enough to be seen.
    v.chassisHeight = item.number("chassisHeight", 0.3f, 0.6f);
    v.spoiler = item.boolean("spoiler");
    return v;
}

} // namespace

LevelData loadLevelData(const std::filesystem::path& file) {
    return parseLevelData(readDataFile(file), file.string());
}

// Adds the rules that hold between vehicles once each has been read. The first must cost 0 and
// each later one more than the one before, so 0, 500, 900 passes, while 0, 500, 500 is refused at
// vehicles[2].price. It follows that only the first can be free.
std::vector<VehicleEntry> parseVehicleList(std::string_view text, const std::string& fileName) {
    try {
        const Json doc = parseJson(text, fileName);
        ObjectReader r(doc, fileName, "");
        if (r.integer("format", 0, std::numeric_limits<int>::max()) != kVehicleListFormat)
            r.fail("format", "must be " + std::to_string(kVehicleListFormat));
        std::vector<VehicleEntry> list = r.list<VehicleEntry>("vehicles", readVehicle);
        // Must come before front() is used below, which needs at least one entry.
        if (list.empty())
            r.fail("vehicles", "must hold at least one vehicle");
        if (list.front().price != 0)
            r.fail("vehicles[0].price", "must be 0: the first vehicle is owned from the start");
        // Vehicles are bought in order, so each must cost more than the one before it.
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i].price <= list[i - 1].price)
                r.fail("vehicles[" + std::to_string(i) + "].price",
                       "must be greater than the price before it (" + std::to_string(list[i - 1].price) +
                           ")");
        r.done();
        return list;
    } catch (const Json::exception& e) {
        throw LevelDataError(fileName, "(document)", std::string("cannot be read: ") + e.what());
    }
}

std::vector<VehicleEntry> loadVehicleList(const std::filesystem::path& file) {
    return parseVehicleList(readDataFile(file), file.string());
}

} // namespace content
