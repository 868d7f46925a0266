/*
 * Takes the program's folder from SDL without trailing slashes, keeping a lone root slash.
 */
#include "platform/Assets.hpp"

#include <SDL.h>

namespace platform {

std::string executableDir() {
    char* p = SDL_GetBasePath();
    std::string dir = p ? p : "";
    SDL_free(p);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace platform
