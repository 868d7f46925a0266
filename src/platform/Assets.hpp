#pragma once
// Where the game's data (its level files) lives, found from the running binary so that the
// game can be run from its build tree or installed under any prefix and moved: beside the
// binary in assets/ (the build tree), or in share/timber-haul/ of the prefix it is
// installed under (bin/../share/timber-haul).
#include <string>
#include <vector>

namespace platform {

// The folder the game's data was found in (no trailing '/'), or empty when neither place
// holds it. Looked up once, on first use.
const std::string& assetDir();
// The places looked at, in order, for a binary in exeDir.
std::vector<std::string> assetDirCandidates(const std::string& exeDir);
// The first of those that holds a levels/ folder, or empty.
std::string findAssetDir(const std::string& exeDir);
// Why assetDir() is empty, as a sentence naming the places looked at and what to do.
std::string assetDirMissing();
// The folder of the running binary, without a trailing '/'; empty when it cannot be told.
std::string executableDir();

} // namespace platform
