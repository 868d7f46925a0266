/*
 * Tries the candidate folders in order and remembers the first that exists; the error text is
 * built from the same list, so the two agree.
 */
#include "platform/Assets.hpp"

#include <filesystem>
#include <sys/stat.h>

namespace platform {
namespace {

bool isDir(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::vector<std::string> assetDirCandidates(const std::string& exeDir) {
    const std::filesystem::path exe(exeDir);
    return {(exe / "assets").lexically_normal().string(), (exe / TH_DATA_FROM_BIN).lexically_normal().string()};
}

std::string findAssetDir(const std::string& exeDir) {
    // An empty path would turn the candidates into paths relative to the working directory.
    if (exeDir.empty()) return "";
    for (const auto& dir : assetDirCandidates(exeDir))
        if (isDir(dir)) return dir;
    return "";
}

const std::string& assetDir() {
    // An empty result is kept too, so a folder created later goes unnoticed until restart.
    static const std::string dir = findAssetDir(executableDir());
    return dir;
}

std::string assetDirMissing() {
    const auto places = assetDirCandidates(executableDir());
    return "cannot find the game's data: neither " + places[0] + " nor " + places[1] +
           " is there; reinstall the game, or build it again";
}

} // namespace platform
