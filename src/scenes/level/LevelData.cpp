/*
 * Turns a level's JSON file into a LevelData and refuses the file at the first wrong type, range
 * or unknown field. loadLevel makes the path, loadLevelFile reads the text under a size cap, and
 * parseLevel walks it with a Reader, which puts the error text in the caller's string and returns
 * false so that checks chain with &&. The order matters: the terrain's size bounds the road's
 * points, and the road's length bounds the positions in the traffic, water, obstacles, crossings
 * and jeep. A failed parse leaves the result partly filled, so use it only after true.
 */
#include "scenes/level/LevelData.hpp"

#include "scenes/level/LevelLook.hpp"

#include "platform/Assets.hpp"
#include "platform/Files.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <sstream>

namespace game {
using nlohmann::json;

// Sums the straight distances between neighbouring points: (0,0), (30,40), (30,100) gives 50 + 60
// = 110. Fewer than two points give 0.
float LevelData::polylineLength() const {
    float len = 0;
    for (std::size_t i = 1; i < road.points.size(); ++i) len += glm::distance(road.points[i - 1], road.points[i]);
    return len;
}

namespace {

// The message for a file over this cap in loadLevelFile spells out "4 MB"; change both together.
constexpr std::size_t maxLevelFileBytes = 4 * 1024 * 1024;

// Walks the parsed file with explicit type and range checks; the first problem wins.
class Reader {
public:
    // Keeps references to both strings, so they must outlive the Reader.
    Reader(const std::string& file, std::string& error) : file_(file), error_(error) {}

    // The result is false on purpose, so that a check can report and stop in one return. A message
    // reads like "level3.json: road.width: must be between 6 and 16".
    bool fail(const std::string& path, const std::string& why) {
        error_ = file_ + ": " + path + ": " + why;
        return false;
    }

    // Comes first for each object: it also proves that the value is an object before its fields
    // are looked up. Without the key check a misspelt optional field would be passed over and its
    // default used with no word to the level's author.
    bool onlyKnown(const json& o, const std::string& path, std::initializer_list<const char*> keys) {
        if (!o.is_object()) return fail(path, "expected an object");
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return fail(join(path, it.key()), "unknown field");
        }
        return true;
    }

    // An absent optional field leaves v alone, so the default already in the spec stands. v is
    // written only once every check has passed, and both bounds are allowed values.
    bool number(const json& o, const std::string& path, const char* key, float& v, float lo, float hi,
                bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) return required ? fail(join(path, key), "missing") : true;
        if (!it->is_number()) return fail(join(path, key), "expected a number");
        // The range is checked on the double, before it is narrowed to a float.
        const double d = it->get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return fail(join(path, key), "must be between " + fmt(lo) + " and " + fmt(hi));
        v = float(d);
        return true;
    }

    bool integer(const json& o, const std::string& path, const char* key, int& v, int lo, int hi,
                 bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) return required ? fail(join(path, key), "missing") : true;
        // A number written as 3.0 is refused too: the parser keeps it as a floating-point value.
        if (!it->is_number_integer()) return fail(join(path, key), "expected a whole number");
        // Read wide and checked before the cast: cut to a 32-bit int at once, 4294967297 would
        // turn into 1 and pass.
        const long long n = it->get<long long>();
        if (n < lo || n > hi) return fail(join(path, key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        v = int(n);
        return true;
    }

    // An empty allowed list lets any text through, up to the length limit below; required asks
    // only that the field is there, not that it says something.
    bool text(const json& o, const std::string& path, const char* key, std::string& v,
              std::initializer_list<const char*> allowed, bool required = false) {
        auto it = o.find(key);
        if (it == o.end()) return required ? fail(join(path, key), "missing") : true;
        if (!it->is_string()) return fail(join(path, key), "expected a text");
        const std::string s = it->get<std::string>();
        if (allowed.size() > 0) {
            bool ok = false;
            std::string list;
            for (const char* a : allowed) {
                ok = ok || s == a;
                list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
            }
            if (!ok) return fail(join(path, key), "must be one of " + list);
        }
        // Counts bytes, so a letter outside ASCII uses up more than one of the 200.
        if (s.size() > 200) return fail(join(path, key), "too long");
        v = s;
        return true;
    }

    // The file's top level has an empty path, which gives "mood" there and "road.width" further
    // in, with no leading dot.
    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
    static std::string fmt(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }
    const std::string& file_;
    std::string& error_;
};

bool readTerrain(Reader& r, const json& j, TerrainSpec& t) {
    const std::string p = "terrain";
    // Reaches t.seed even when the file names no seed, so 1 is the default here whatever
    // TerrainSpec starts with.
    int seed = 1;
    // The assignment of the seed sits in the chain with a comma and true so that it never stops
    // it. The cell count comes last, when size and cell have passed their own ranges: 4000 / 4 =
    // 1000 passes, 4000 / 3 is refused.
    return r.onlyKnown(j, p, {"size", "cell", "hillHeight", "hillWavelength", "seed"}) &&
           r.number(j, p, "size", t.size, 200, 4000, true) && r.number(j, p, "cell", t.cell, 1, 10) &&
           r.number(j, p, "hillHeight", t.hillHeight, 0, 60) &&
           r.number(j, p, "hillWavelength", t.hillWavelength, 20, 2000) &&
           r.integer(j, p, "seed", seed, 0, 1 << 30) && (t.seed = std::uint32_t(seed), true) &&
           (t.size / t.cell <= 1000 || r.fail(p, "more than 1000 cells a side"));
}

// Appends to road.points, so they must be empty on entry, and terrainSize must already have been
// checked.
bool readRoad(Reader& r, const json& j, RoadSpec& road, float terrainSize) {
    const std::string p = "road";
    if (!r.onlyKnown(j, p, {"width", "points"}) || !r.number(j, p, "width", road.width, 6, 16)) return false;
    auto it = j.find("points");
    if (it == j.end()) return r.fail("road.points", "missing");
    if (!it->is_array() || it->size() < 4) return r.fail("road.points", "expected a list of at least 4 [x, z] points");
    if (it->size() > 2000) return r.fail("road.points", "more than 2000 points");
    // Coordinates run both ways from 0, hence half the size: a terrain of 1000 allows -460 to 460,
    // the smallest one of 200 allows -60 to 60.
    const float limit = terrainSize * 0.5f - 40;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& q = (*it)[i];
        const std::string qp = Reader::at("road.points", i);
        if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number())
            return r.fail(qp, "expected [x, z]");
        const glm::vec2 v{q[0].get<double>(), q[1].get<double>()};
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || std::abs(v.x) > limit || std::abs(v.y) > limit)
            return r.fail(qp, "lies outside the terrain (keep 40 m from its edge)");
        // Also keeps out repeated neighbouring points, which would make a stretch of no length.
        // The first point has none before it to compare with.
        if (!road.points.empty() && glm::distance(road.points.back(), v) < 5)
            return r.fail(qp, "closer than 5 m to the point before");
        road.points.push_back(v);
    }
    return true;
}

// A missing list is fine and leaves out empty. Each entry starts as a fresh T, so fields it omits
// keep that type's defaults, and it joins the list only after readOne accepts it.
template <class T, class Fn>
bool readList(Reader& r, const json& j, const char* key, std::vector<T>& out, std::size_t max, Fn readOne) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return r.fail(key, "expected a list");
    if (it->size() > max) return r.fail(key, "more than " + std::to_string(max) + " entries");
    for (std::size_t i = 0; i < it->size(); ++i) {
        T item;
        if (!readOne((*it)[i], Reader::at(key, i), item)) return false;
        out.push_back(item);
    }
    return true;
}

bool within(Reader& r, const std::string& path, float along, float length) {
    return along <= length || r.fail(path, "lies beyond the end of the road (" + std::to_string(int(length)) + " m)");
}

} // namespace

bool parseLevel(std::string_view text, const std::string& fileName, LevelData& out, std::string& error) {
    // Clears what an earlier level left: absent optional fields must fall back to defaults, and
    // the readers below append to their lists.
    out = LevelData{};
    out.file = fileName;
    Reader r(fileName, error);
    json j;
    try {
        j = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) { // parse errors, and numbers too large for a double
        return r.fail("(file)", std::string("not valid JSON: ") + e.what());
    }
    // A new top-level field has to be named here as well as read below, or files that use it are
    // refused.
    if (!r.onlyKnown(j, "", {"name", "mood", "look", "terrain", "road", "traffic", "obstacles", "crossings", "water", "jeep", "trees",
                      "rocks"}))
        return false;
    if (!r.text(j, "", "name", out.name, {}, true) ||
        !r.text(j, "", "mood", out.mood, {"morning", "noon", "evening", "overcast"}) ||
        !r.text(j, "", "look", out.look, {}) ||
        !r.integer(j, "", "trees", out.trees, 0, 5000) || !r.integer(j, "", "rocks", out.rocks, 0, 2000))
        return false;
    // An empty look, the same as none given, skips the lookup. The message takes its names from
    // lookNames, so it needs no edit when a look is added.
    if (!out.look.empty() && !findLook(out.look)) {
        std::string list;
        for (const std::string& n : lookNames()) list += (list.empty() ? "\"" : ", \"") + n + "\"";
        return r.fail("look", "must be one of " + list);
    }
    // Asked before j["terrain"], because [] on a json that isn't const adds a null for a missing
    // key, and the error would then be about the type.
    if (!j.contains("terrain")) return r.fail("terrain", "missing");
    if (!readTerrain(r, j["terrain"], out.terrain)) return false;
    if (!j.contains("road")) return r.fail("road", "missing");
    if (!readRoad(r, j["road"], out.road, out.terrain.size)) return false;
    const float length = out.polylineLength();

    // The lane's range lets 0 through, so it is refused on its own. The 50 m rule also catches a
    // reversed stretch: from 300 to 100 gives -200.
    auto traffic = [&](const json& o, const std::string& p, TrafficSpec& t) {
        return r.onlyKnown(o, p, {"tag", "from", "to", "lane", "speed", "count"}) &&
               r.text(o, p, "tag", t.tag, {"Traffic", "TrafficCar"}, true) &&
               r.number(o, p, "from", t.from, 0, 1e5f, true) && r.number(o, p, "to", t.to, 0, 1e5f, true) &&
               r.integer(o, p, "lane", t.lane, -1, 1, true) && (t.lane != 0 || r.fail(p + ".lane", "must be -1 or 1")) &&
               r.number(o, p, "speed", t.speed, 1, 30) && r.integer(o, p, "count", t.count, 1, 20) &&
               (t.to - t.from >= 50 || r.fail(p + ".to", "must be at least 50 m beyond from")) &&
               within(r, p + ".to", t.to, length);
    };
    auto obstacle = [&](const json& o, const std::string& p, ObstacleSpec& s) {
        return r.onlyKnown(o, p, {"along", "side", "kind"}) && r.number(o, p, "along", s.along, 0, 1e5f, true) &&
               r.number(o, p, "side", s.side, -30, 30, true) && r.integer(o, p, "kind", s.kind, 0, 4) &&
               within(r, p + ".along", s.along, length);
    };
    auto crossing = [&](const json& o, const std::string& p, CrossingSpec& c) {
        return r.onlyKnown(o, p, {"along", "speed", "reach", "pause"}) &&
               r.number(o, p, "along", c.along, 30, 1e5f, true) && r.number(o, p, "speed", c.speed, 2, 20) &&
               r.number(o, p, "reach", c.reach, 15, 120) && r.number(o, p, "pause", c.pause, 0, 60) &&
               within(r, p + ".along", c.along, length);
    };
    // Points here are [along, side], measured by the road, not [x, z] as in the road's own list.
    // Of the kind only the lake flag is kept.
    auto water = [&](const json& o, const std::string& p, WaterPlan& w) {
        std::string kind;
        if (!r.onlyKnown(o, p, {"kind", "points", "width", "depth"}) ||
            !r.text(o, p, "kind", kind, {"river", "lake"}, true) || !r.number(o, p, "width", w.width, 4, 60) ||
            !r.number(o, p, "depth", w.depth, 0.5f, 8))
            return false;
        w.lake = kind == "lake";
        // A lake needs three points to enclose an area; a river is a line, and two will do.
        const std::size_t least = w.lake ? 3 : 2;
        auto it = o.find("points");
        if (it == o.end()) return r.fail(p + ".points", "missing");
        if (!it->is_array() || it->size() < least || it->size() > 500)
            return r.fail(p + ".points", "expected a list of " + std::to_string(least) + " to 500 [along, side] points");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& q = (*it)[i];
            const std::string qp = Reader::at(p + ".points", i);
            if (!q.is_array() || q.size() != 2 || !q[0].is_number() || !q[1].is_number())
                return r.fail(qp, "expected [along, side]");
            // Narrowed to float first, so the isfinite checks below also stop a number that only a
            // double can hold.
            const glm::vec2 v{q[0].get<double>(), q[1].get<double>()};
            if (!std::isfinite(v.x) || v.x < 0 || v.x > length) return r.fail(qp, "along must lie on the road (0 to " + std::to_string(int(length)) + " m)");
            if (!std::isfinite(v.y) || std::abs(v.y) > 400) return r.fail(qp, "side must be between -400 and 400");
            w.points.push_back(v);
        }
        return true;
    };
    if (!readList<TrafficSpec>(r, j, "traffic", out.traffic, 40, traffic)) return false;
    if (!readList<WaterPlan>(r, j, "water", out.water, 8, water)) return false;
    if (!readList<ObstacleSpec>(r, j, "obstacles", out.obstacles, 100, obstacle)) return false;
    if (!readList<CrossingSpec>(r, j, "crossings", out.crossings, 20, crossing)) return false;
    // A single optional object, not a list. Unlike traffic, nothing orders its two positions:
    // toAlong may be smaller than along.
    if (j.contains("jeep")) {
        const json& o = j["jeep"];
        JeepSpec& s = out.jeep;
        const std::string p = "jeep";
        if (!r.onlyKnown(o, p, {"along", "side", "toAlong", "toSide"}) || !r.number(o, p, "along", s.along, 0, 1e5f, true) ||
            !r.number(o, p, "side", s.side, -200, 200, true) || !r.number(o, p, "toAlong", s.toAlong, 0, 1e5f, true) ||
            !r.number(o, p, "toSide", s.toSide, -200, 200, true) || !within(r, "jeep.along", s.along, length) ||
            !within(r, "jeep.toAlong", s.toAlong, length))
            return false;
    }
    return true;
}

// Number 3 gives "levels/level3.json" under the asset folder. The number isn't checked; one with
// no file shows up as a missing file on loading.
std::string levelFilePath(int number) {
    return platform::assetDir() + "/levels/level" + std::to_string(number) + ".json";
}

bool loadLevel(int number, LevelData& out, std::string& error) { return loadLevelFile(levelFilePath(number), out, error); }

// When the file can't be read, out keeps its old contents; parseLevel, once reached, resets it
// even if it then fails.
bool loadLevelFile(const std::string& path, LevelData& out, std::string& error) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::string text, why;
    // Missing puts its own reason in why, Unreadable keeps the one the read gave, and both go on
    // to the shared message below; the other two return from here.
    switch (platform::readRegularFile(path, maxLevelFileBytes, text, why)) {
    case platform::ReadStatus::Ok: return parseLevel(text, name, out, error);
    case platform::ReadStatus::Missing: why = "there is no such file"; break;
    case platform::ReadStatus::Unreadable: break;
    case platform::ReadStatus::TooLarge: error = name + ": larger than 4 MB"; return false;
    }
    error = name + ": cannot be read (" + path + ": " + why + ")";
    return false;
}

} // namespace game
