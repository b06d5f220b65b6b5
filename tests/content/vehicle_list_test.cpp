// The market's vehicle list: the shipped file loads with the look of every vehicle different, and a
// broken list names its file, field and problem like a broken level.
#include "content/level_data.h"

#include "platform/ui/localisation.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <tuple>

namespace content {
namespace {

using Json = nlohmann::json;

// Baseline the broken cases start from: the first vehicle is free and the second costs more, so a
// single edit is enough to break one rule. The text is parsed anew on a call, so an edit made by
// one case cannot reach another.
Json validList() {
    return Json::parse(R"({
        "format": 1,
        "vehicles": [
            {"name": "A", "price": 0, "paint": [1, 0, 0], "trim": [0.5, 0, 0], "chassisHeight": 0.45,
             "spoiler": false},
            {"name": "B", "price": 100, "paint": [0, 0, 1], "trim": [1, 1, 1], "chassisHeight": 0.35,
             "spoiler": true}
        ]
    })");
}

TEST(VehicleList, ReadsEveryField) {
    // The document is dumped back to text because the parser takes text; the second argument is
    // only the name that errors report.
    const std::vector<VehicleEntry> list = parseVehicleList(validList().dump(), "vehicles.json");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "B");
    EXPECT_EQ(list[1].price, 100);
    EXPECT_EQ(list[1].paint, glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(list[1].trim, glm::vec3(1.0f));
    EXPECT_FLOAT_EQ(list[1].chassisHeight, 0.35f);
    EXPECT_TRUE(list[1].spoiler);
    EXPECT_FALSE(list[0].spoiler);
}

// One way to spoil the valid list: `breakIt` edits the document in place, `field` is the exact
// path the error must carry, and `problem` is a fragment of its message.
struct BrokenList {
    const char* name;
    std::function<void(Json&)> breakIt;
    const char* field;
    const char* problem;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct, so it has to stay in the same namespace as BrokenList.
void PrintTo(const BrokenList& c, std::ostream* os) {
    *os << c.name;
}

class VehicleListBroken : public testing::TestWithParam<BrokenList> {};

// PriceNotRising, for example, sets the second price to 0, equal to the first; the parser must
// throw with field `vehicles[1].price` and a problem containing "greater than".
TEST_P(VehicleListBroken, NamesFileFieldAndProblem) {
    Json doc = validList();
    GetParam().breakIt(doc);
    try {
        parseVehicleList(doc.dump(), "content/vehicles.json");
        // Reached only when the parser accepted the broken list. An exception of another type is
        // not caught below, and GoogleTest then fails the test itself.
        FAIL() << "accepted";
    } catch (const LevelDataError& e) {
        EXPECT_EQ(e.file(), "content/vehicles.json");
        EXPECT_EQ(e.field(), GetParam().field);
        // Only a fragment is compared, so the wording around it may change without touching the
        // cases.
        EXPECT_NE(e.problem().find(GetParam().problem), std::string::npos) << e.what();
    }
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleListBroken,
    testing::Values(
        BrokenList{"OtherFormat", [](Json& d) { d["format"] = 2; }, "format", "must be 1"},
        BrokenList{"Empty", [](Json& d) { d["vehicles"] = Json::array(); }, "vehicles", "at least one"},
        BrokenList{"MissingPrice", [](Json& d) { d["vehicles"][1].erase("price"); }, "vehicles[1].price",
                   "missing"},
        BrokenList{"NegativePrice", [](Json& d) { d["vehicles"][1]["price"] = -5; }, "vehicles[1].price",
                   "between"},
        BrokenList{"FirstNotFree", [](Json& d) { d["vehicles"][0]["price"] = 10; }, "vehicles[0].price",
                   "must be 0"},
        BrokenList{"PriceNotRising", [](Json& d) { d["vehicles"][1]["price"] = 0; }, "vehicles[1].price",
                   "greater than"},
        BrokenList{"PaintOutOfRange", [](Json& d) { d["vehicles"][0]["paint"][2] = 2; },
                   "vehicles[0].paint[2]", "between"},
        BrokenList{"ChassisTooTall", [](Json& d) { d["vehicles"][1]["chassisHeight"] = 0.9; },
                   "vehicles[1].chassisHeight", "between"},
        BrokenList{"EmptyName", [](Json& d) { d["vehicles"][0]["name"] = ""; }, "vehicles[0].name", "empty"},
        BrokenList{"UnknownField", [](Json& d) { d["vehicles"][0]["mass"] = 3; }, "vehicles[0].mass",
                   "not a known field"}),
    [](const auto& info) { return std::string(info.param.name); });

// The market shows at least four vehicles, and no two look alike.
TEST(VehicleList, ShippedListLoadsWithDifferentLooks) {
    const std::vector<VehicleEntry> list =
        loadVehicleList(eng::ui::Localisation::defaultContentFolder() / "vehicles.json");
    ASSERT_GE(list.size(), 4u);
    // A set drops equal tuples, so its size matches the list only if no two looks coincide. Trim
    // is left out of the tuple: two vehicles that differ in trim alone count as alike and fail.
    std::set<std::tuple<float, float, float, float, bool>> looks;
    for (const VehicleEntry& v : list)
        looks.insert({v.paint.r, v.paint.g, v.paint.b, v.chassisHeight, v.spoiler});
    EXPECT_EQ(looks.size(), list.size());
}

} // namespace
} // namespace content
