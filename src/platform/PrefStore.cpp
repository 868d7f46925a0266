#include "platform/PrefStore.hpp"

#include "platform/Files.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"

#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.hpp"
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <limits>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

StoreState& store() { return Platform::current().store; }

std::string errnoText(int err) { return std::strerror(err); }

// One copy of the game per data directory: an exclusive flock() on the directory itself,
// held until the store closes. The lock goes with the descriptor, so a killed copy never
// leaves a stale one behind.
std::optional<std::string> lockDir(const std::string& dir, int& fd) {
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing there to protect: saves will say what is wrong with the directory.
        if (errno != ENOENT) Debug::logError("Could not lock the data directory " + dir + ": " + errnoText(errno));
        return std::nullopt;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        fd = -1;
        if (err == EWOULDBLOCK) return "another copy of the game is using the data directory " + dir;
        // A file system without locks: go on as before, unguarded.
        Debug::logError("Could not lock the data directory " + dir + ": " + errnoText(err));
        return std::nullopt;
    }
    return std::nullopt;
}

void unlockDir(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

const char* const tempStems[] = {"prefs.json.tmp", "prefs.json.bak.tmp"};

// Temporary files that a stopped save left behind (this copy holds the lock, so no other
// copy is writing them). Links are removed, never followed; directories are left alone.
void removeLeftovers(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        bool ours = false;
        for (const char* stem : tempStems) ours = ours || name.rfind(stem, 0) == 0;
        struct stat st {};
        if (!ours || ::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlinkat(::dirfd(d), name.c_str(), 0);
    }
    ::closedir(d);
}

enum class ReadResult { Ok, Missing, Damaged, Unreadable };

// Reads and parses one file. why says what is wrong for Damaged and Unreadable; warning
// names entries that were dropped (not 32-bit integers nor texts), which does not make the
// file bad.
ReadResult readStoreFile(const std::string& path, std::map<std::string, PrefStore::Value>& out, std::string& why,
                         std::string& warning) {
    std::string text;
    switch (readRegularFile(path, PrefStore::maxFileBytes, text, why)) {
    case ReadStatus::Missing: return ReadResult::Missing;
    case ReadStatus::Unreadable: return ReadResult::Unreadable;
    case ReadStatus::TooLarge: why = "it holds " + why; return ReadResult::Damaged;
    case ReadStatus::Ok: break;
    }
    return parsePrefs(text, out, why, warning) ? ReadResult::Ok : ReadResult::Damaged;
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

// A name beside stem that no earlier save has used (removeLeftovers() knows the stems).
std::string tempName(const std::string& stem) {
    std::random_device random;
    return stem + "." + std::to_string(::getpid()) + "." + std::to_string(random());
}

// A temporary file of a name nothing has taken, created by this call: O_EXCL refuses any
// existing name, a link included, so nothing is ever written through a link or over
// another file.
int createTemp(const std::string& stem, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = tempName(stem);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes data into a new temporary file beside stem and makes it durable; empty on
// success, else what went wrong (nothing is left behind).
std::string writeTemp(const std::string& stem, const std::string& data, std::string& tmp) {
    const int fd = createTemp(stem, tmp);
    if (fd < 0) return "could not create a temporary file " + stem + ".*: " + errnoText(errno);
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) return {};
    ::unlink(tmp.c_str());
    return "could not write " + tmp + ": " + errnoText(err);
}

// 0, or the errno of the failure. A file system that cannot sync a directory (EINVAL) has
// nothing more to make durable.
int syncDir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return err;
}

// The current file is kept as the backup before the new one replaces it: a second name
// for it (a hard link, or a copy where links are not possible) is renamed over the old
// backup, so the main file is never missing, not even for a moment.
void keepBackup(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return; // nothing to keep: a first save
    const std::string bak = path + ".bak";
    std::string tmp, why;
    bool made = false;
    if (S_ISREG(st.st_mode)) {
        tmp = tempName(bak + ".tmp");
        made = ::link(path.c_str(), tmp.c_str()) == 0;
        if (!made) why = errnoText(errno);
    }
    if (!made) {
        std::string text, readWhy;
        if (readRegularFile(path, PrefStore::maxFileBytes, text, readWhy) != ReadStatus::Ok) {
            Debug::logError("Could not keep a backup of " + path + ": " + (readWhy.empty() ? why : readWhy));
            return;
        }
        why = writeTemp(bak + ".tmp", text, tmp);
        made = why.empty();
    }
    if (made && ::rename(tmp.c_str(), bak.c_str()) != 0) {
        why = errnoText(errno);
        ::unlink(tmp.c_str());
        made = false;
    }
    if (!made) Debug::logError("Could not keep a backup of " + path + ": " + why);
}

// Moves a damaged file out of the way under a name no earlier damaged file has taken, so
// that it is kept for inspection and never overwritten.
std::string setAside(const std::string& path) {
    std::string aside = path + ".damaged";
    struct stat st {};
    for (int n = 1; ::lstat(aside.c_str(), &st) == 0; ++n) aside = path + ".damaged." + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) return path + " (it could not be moved: " + errnoText(errno) + ")";
    return aside;
}

std::string cannotRead(const std::string& path, const std::string& why) {
    return "saved progress " + path + " cannot be read: " + why;
}

// Loads the store from its file, or from the backup. Returns an error text, touching
// nothing, when either file that it needs exists but cannot be read.
std::optional<std::string> load(StoreState& s) {
    const std::string bak = s.path + ".bak";
    std::string why, warning;
    switch (readStoreFile(s.path, s.values, why, warning)) {
    case ReadResult::Ok:
        if (!warning.empty()) Debug::logError("Saved progress " + s.path + ": " + warning);
        return std::nullopt;
    case ReadResult::Unreadable: return cannotRead(s.path, why);
    case ReadResult::Damaged: {
        std::map<std::string, PrefStore::Value> backup;
        std::string whyBak, warnBak;
        const ReadResult b = readStoreFile(bak, backup, whyBak, warnBak);
        if (b == ReadResult::Unreadable) return cannotRead(bak, whyBak);
        const bool haveBackup = b == ReadResult::Ok;
        const std::string aside = setAside(s.path);
        Debug::logError("Saved progress " + s.path + " is damaged (" + why + "); kept it as " + aside +
                        (haveBackup ? " and went on from the backup" : " and went on with an empty store"));
        s.values = std::move(backup);
        s.dirty = haveBackup; // put the good values back in place at the next flush
        return std::nullopt;
    }
    case ReadResult::Missing: {
        // No main file: a first start, or an older version stopped between two renames.
        std::string whyBak, warnBak;
        switch (readStoreFile(bak, s.values, whyBak, warnBak)) {
        case ReadResult::Ok:
        case ReadResult::Missing: return std::nullopt;
        case ReadResult::Unreadable: return cannotRead(bak, whyBak);
        case ReadResult::Damaged:
            s.values.clear();
            Debug::logError("Saved progress backup " + bak + " is damaged (" + whyBak + "); kept it as " +
                            setAside(bak) + " and went on with an empty store");
            return std::nullopt;
        }
    }
    }
    return std::nullopt;
}

// Writes the whole store to its file: a new temporary file made durable, the current file
// kept as the backup, then the new file renamed into place and the directory synced.
// Empty on success, else why nothing was saved.
std::string save(const StoreState& s) {
    const std::string data = serializePrefs(s.values);
    // Never write what the next start would refuse to read.
    if (data.size() > PrefStore::maxFileBytes)
        return "the progress takes " + std::to_string(data.size()) + " bytes, more than the limit of " +
               std::to_string(PrefStore::maxFileBytes);
    std::string tmp;
    if (std::string why = writeTemp(s.path + ".tmp", data, tmp); !why.empty()) return why;
    keepBackup(s.path);
    if (::rename(tmp.c_str(), s.path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return "could not rename " + tmp + " to " + s.path + ": " + errnoText(err);
    }
    if (const int err = syncDir(s.dir)) return "could not sync the directory " + s.dir + ": " + errnoText(err);
    return {};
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
    // Compact, so that a store as large as the read limit still fits in a file.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
    ++store().revision;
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
    ++store().revision;
}

bool PrefStore::contains(const std::string& key) { return store().values.count(key) > 0; }

std::uint64_t PrefStore::revision() { return store().revision; }

bool PrefStore::flush() {
    auto& s = store();
    struct stat st {};
    if (s.path.empty() || (!s.dirty && ::lstat(s.path.c_str(), &st) == 0)) {
        s.dirty = false; // nothing new: the file on disk already holds every value
        return true;
    }
    s.saveError = save(s);
    if (!s.saveError.empty()) {
        Debug::logError("Could not save progress to " + s.path + ": " + s.saveError);
        return false;
    }
    s.dirty = false;
#ifdef __EMSCRIPTEN__
    web::persistSaves();
#endif
    return true;
}

void PrefStore::deleteAll() {
    store().values.clear();
    store().dirty = true;
    ++store().revision;
}

std::optional<std::string> PrefStore::open(const std::string& dataDir) {
    auto& s = store();
    ++s.revision; // whatever happens below, the values may differ from before
    unlockDir(s.lockFd);
    s.values.clear();
    s.dirty = false;
    s.saveError.clear();
    s.dir.clear();
    s.path.clear();
    if (dataDir.empty()) return std::nullopt;
    if (auto why = lockDir(dataDir, s.lockFd)) return why;
    removeLeftovers(dataDir);
    s.dir = dataDir;
    s.path = dataDir + "/prefs.json";
    if (auto why = load(s)) {
        // Nothing on disk is touched; the store stays empty and in memory.
        unlockDir(s.lockFd);
        s.values.clear();
        s.dirty = false;
        s.dir.clear();
        s.path.clear();
        return why;
    }
#ifdef __EMSCRIPTEN__
    web::persistSaves(); // a damaged file set aside stays aside
#endif
    return std::nullopt;
}

bool PrefStore::close() {
    auto& s = store();
    const bool saved = !s.dirty || flush();
    unlockDir(s.lockFd);
    s.dir.clear();
    s.path.clear();
    return saved;
}

const std::string& PrefStore::path() { return store().path; }
const std::string& PrefStore::saveError() { return store().saveError; }
bool PrefStore::dirty() { return store().dirty; }
const std::map<std::string, PrefStore::Value>& PrefStore::values() { return store().values; }

} // namespace platform
