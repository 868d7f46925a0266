// Timber Haul: drive a truck and its load of logs to the finish before the time runs out.
#include "app/App.hpp"
#include "app/Options.hpp"

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // One malloc arena for every thread. The workers that build a level's land, its jeep's
    // ground, big collision shapes and the first sounds hand what they make to the main
    // thread; what they free is then used again there, not kept in arenas of their own (about
    // 6 MB of a level's peak memory). They allocate little while they run, so they seldom wait.
    mallopt(M_ARENA_MAX, 1);
#endif
    app::Options options;
    if (auto error = app::parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "timber-haul: %s\n", error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("timber-haul %s\n", TH_VERSION);
        return 0;
    }
    return app::run(options);
}
