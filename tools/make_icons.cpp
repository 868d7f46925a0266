// Draws the desktop icon at each size given and writes DIR/<N>x<N>/apps/timber-haul.png,
// the layout of an icon theme (share/icons/hicolor). Run by the build.
#include "platform/render/Screenshot.hpp"
#include "scenes/menu/MenuArt.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

// Returns 2 for bad arguments and 1 for a failed write. Sizes are handled in turn, so icons
// written before a bad one stay on disk.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: th_make_icons DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        int size = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        // The whole argument must parse: "48px" yields 48 but leaves end at the p, so it is
        // refused.
        if (ec != std::errc() || end != arg.data() + arg.size() || size < 8 || size > 1024) {
            std::fprintf(stderr, "th_make_icons: '%s' is not a size from 8 to 1024\n", argv[i]);
            return 2;
        }
        const std::string dir = std::string(argv[1]) + "/" + arg + "x" + arg + "/apps";
        std::error_code made;
        std::filesystem::create_directories(dir, made);
        std::string error;
        // A directory that already exists sets no error, so reruns work; if creation fails, made
        // short-circuits the test and nothing is drawn.
        if (made || !platform::writePng(dir + "/timber-haul.png", size, size, game::menu::appIcon(size), error)) {
            std::fprintf(stderr, "th_make_icons: %s: %s\n", dir.c_str(), made ? made.message().c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
