#pragma once
// Where the data files a program reads live, found from the running binary so that it can be
// run from its build tree or installed under any prefix and moved: assets/ beside the binary
// (the build tree), or the data folder of the prefix it is installed under
// (bin/../share/timber-haul, as the build sets it).
#include <string>
#include <vector>

namespace platform {

// The folder the data was found in (no trailing '/'), or empty when neither place has it.
// Looked up once, on first use.
const std::string& assetDir();
// The places looked at, in order, for a binary in exeDir.
std::vector<std::string> assetDirCandidates(const std::string& exeDir);
// The first of those that is a folder, or empty.
std::string findAssetDir(const std::string& exeDir);
// Why assetDir() is empty, as a sentence naming the places looked at and what to do.
std::string assetDirMissing();
// The folder of the running binary, without a trailing '/'; empty when it cannot be told.
std::string executableDir();

} // namespace platform
