#include "platform/PrefStore.hpp"

#include "platform/Log.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct StoreState {
    std::map<std::string, PrefStore::Value> values;
    std::string dir, path;
    bool dirty = false;
};

StoreState& store() {
    static StoreState s;
    return s;
}

enum class ReadResult { Ok, Missing, Damaged };

// Reads and parses one file; warning names entries that were dropped (not 32-bit integers
// nor texts), which does not make the file bad.
ReadResult readFile(const std::string& path, std::map<std::string, PrefStore::Value>& out, std::string& why,
                    std::string& warning) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return ReadResult::Missing;
    if (std::size_t(st.st_size) > PrefStore::maxFileBytes) {
        why = "file is " + std::to_string(st.st_size) + " bytes, more than the limit of " +
              std::to_string(PrefStore::maxFileBytes);
        return ReadResult::Damaged;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return ReadResult::Damaged;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return ReadResult::Damaged;
    }
    if (!parsePrefs(ss.str(), out, why, warning)) return ReadResult::Damaged;
    return ReadResult::Ok;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

void syncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Moves a damaged file out of the way under a name no earlier damaged file has taken, so
// that it is kept for inspection and never overwritten.
std::string setAside(const std::string& path) {
    std::string aside = path + ".damaged";
    for (int n = 1; ::access(aside.c_str(), F_OK) == 0; ++n) aside = path + ".damaged." + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) return path + " (it could not be moved: " + std::strerror(errno) + ")";
    return aside;
}

} // namespace

bool parsePrefs(const std::string& text, std::map<std::string, PrefStore::Value>& out, std::string& error,
                std::string& warning) {
    out.clear();
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = text.empty() ? "file is empty" : "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "top level is not a JSON object";
        return false;
    }
    std::string dropped;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            const auto n = v.get<std::int64_t>();
            if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
                out[it.key()] = std::int32_t(n);
                continue;
            }
        } else if (v.is_number_unsigned()) {
            const auto n = v.get<std::uint64_t>();
            if (n <= std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
                out[it.key()] = std::int32_t(n);
                continue;
            }
        } else if (v.is_string()) {
            out[it.key()] = v.get<std::string>();
            continue;
        }
        dropped += (dropped.empty() ? "" : ", ") + it.key();
    }
    if (!dropped.empty()) warning = "ignored values that are neither 32-bit integers nor texts: " + dropped;
    return true;
}

std::string serializePrefs(const std::map<std::string, PrefStore::Value>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (auto& [k, v] : values) {
        if (auto* i = std::get_if<std::int32_t>(&v)) doc[k] = *i;
        else doc[k] = std::get<std::string>(v);
    }
    // A text that is not UTF-8 is saved with replacement characters rather than not at all.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::int32_t PrefStore::readInt(const std::string& key) {
    auto& v = store().values;
    auto it = v.find(key);
    if (it == v.end()) return 0;
    auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : 0;
}

void PrefStore::writeInt(const std::string& key, std::int32_t value) {
    store().values[key] = value;
    store().dirty = true;
}

std::string PrefStore::readString(const std::string& key) {
    auto& v = store().values;
    auto it = v.find(key);
    if (it == v.end()) return {};
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

void PrefStore::writeString(const std::string& key, const std::string& value) {
    store().values[key] = value;
    store().dirty = true;
}

bool PrefStore::contains(const std::string& key) { return store().values.count(key) > 0; }

bool PrefStore::flush() {
    auto& s = store();
    struct stat st {};
    if (s.path.empty() || (!s.dirty && ::stat(s.path.c_str(), &st) == 0)) {
        s.dirty = false; // nothing new: the file on disk already holds every value
        return true;
    }
    const std::string data = serializePrefs(s.values);
    const std::string tmp = s.path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) {
        Debug::logError(std::string("Could not save progress to ") + tmp + ": " + std::strerror(writeErrno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The current good file becomes the backup; a crash between the two renames leaves the
    // backup, which the next start loads.
    if (::stat(s.path.c_str(), &st) == 0 && ::rename(s.path.c_str(), (s.path + ".bak").c_str()) != 0) {
        Debug::logError(std::string("Could not keep a backup of ") + s.path + ": " + std::strerror(errno));
    }
    if (::rename(tmp.c_str(), s.path.c_str()) != 0) {
        Debug::logError(std::string("Could not save progress to ") + s.path + ": " + std::strerror(errno));
        return false;
    }
    syncDir(s.dir);
    s.dirty = false;
    return true;
}

void PrefStore::deleteAll() {
    store().values.clear();
    store().dirty = true;
}

void PrefStore::open(const std::string& dataDir) {
    auto& s = store();
    s.values.clear();
    s.dirty = false;
    s.dir = dataDir;
    s.path = dataDir.empty() ? std::string() : dataDir + "/prefs.json";
    if (s.path.empty()) return;
    std::string why, warning;
    switch (readFile(s.path, s.values, why, warning)) {
    case ReadResult::Ok:
        if (!warning.empty()) Debug::logError("Saved progress " + s.path + ": " + warning);
        return;
    case ReadResult::Damaged: {
        const std::string aside = setAside(s.path);
        std::map<std::string, Value> backup;
        std::string whyBak, warnBak;
        const bool haveBackup = readFile(s.path + ".bak", backup, whyBak, warnBak) == ReadResult::Ok;
        Debug::logError("Saved progress " + s.path + " is damaged (" + why + "); kept it as " + aside +
                        (haveBackup ? " and went on from the backup" : " and went on with an empty store"));
        s.values = std::move(backup);
        s.dirty = haveBackup; // put the good values back in place at the next flush
        return;
    }
    case ReadResult::Missing: {
        // No main file: either a first start, or a stop between the two renames of a save.
        const std::string bak = s.path + ".bak";
        std::string whyBak, warnBak;
        switch (readFile(bak, s.values, whyBak, warnBak)) {
        case ReadResult::Ok: return;
        case ReadResult::Missing: s.values.clear(); return;
        case ReadResult::Damaged:
            s.values.clear();
            Debug::logError("Saved progress backup " + bak + " is damaged (" + whyBak + "); kept it as " +
                            setAside(bak) + " and went on with an empty store");
            return;
        }
    }
    }
}

void PrefStore::close() {
    if (store().dirty) flush();
}

const std::string& PrefStore::path() { return store().path; }
bool PrefStore::dirty() { return store().dirty; }
const std::map<std::string, PrefStore::Value>& PrefStore::values() { return store().values; }

} // namespace platform
