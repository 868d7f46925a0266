#pragma once
// The saved progress and settings: integers and texts by key, durable in prefs.json in the
// data directory. flush() makes every value written so far durable: a new temporary file,
// written and synced; the current file kept as prefs.json.bak (a second name for it, so
// prefs.json never goes missing); the new file renamed over prefs.json; the directory
// synced. A damaged file is set aside and reported once; the game goes on from the backup
// or from an empty store and never overwrites a good file with defaults. A file that exists
// but cannot be read is not damage: open() refuses it and touches nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

class PrefStore {
public:
    using Value = std::variant<std::int32_t, std::string>;

    static std::int32_t readInt(const std::string& key);
    static void writeInt(const std::string& key, std::int32_t value);
    static std::string readString(const std::string& key);
    static void writeString(const std::string& key, const std::string& value);
    static bool contains(const std::string& key);
    // Goes up with every change that can alter a value (a write, deleteAll, open): a reader
    // may keep what it read until this moves.
    static std::uint64_t revision();
    static bool flush(); // false (and an error line) when the file could not be written
    static void deleteAll(); // tests only

    // Where the store lives: takes the data directory for this copy of the game alone and
    // loads what is there. An empty dir keeps the store in memory. Returns one line saying
    // why when the directory cannot be used (another copy of the game holds it, or a saved
    // file exists but cannot be read); the store is then empty, in memory, and nothing on
    // disk was touched.
    static std::optional<std::string> open(const std::string& dataDir);
    // Makes unflushed writes durable and lets the directory go (normal application exit);
    // false when they could not be saved (saveError() says why).
    static bool close();
    static const std::string& path();
    static const std::string& saveError(); // why the latest save failed; empty after a good one
    static bool dirty();
    static const std::map<std::string, Value>& values();

    // The largest file the store reads, and so the largest it writes.
    static constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;
};

// The system's per-user folder for the game's saved progress (created when missing),
// without a trailing slash; empty when the system has none.
std::string prefPath();

// Parsing used by the store and the fuzz target: returns false and an error text when the
// text is not a JSON object of 32-bit integers and texts (wrong-typed entries are dropped
// and named in the warning text, but do not make the file bad).
bool parsePrefs(const std::string& text, std::map<std::string, PrefStore::Value>& out,
                std::string& error, std::string& warning);
std::string serializePrefs(const std::map<std::string, PrefStore::Value>& values);

} // namespace platform
