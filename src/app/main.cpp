// Timber Haul: drive a truck and its load of logs to the finish before the time runs out.
#include "app/App.hpp"
#include "app/Options.hpp"

#include <cstdio>

int main(int argc, char** argv) {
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
