/*
 * Takes the per-user data folder from SDL without trailing slashes, empty when SDL gives none.
 */
#include "platform/PrefStore.hpp"

#include <SDL.h>

namespace platform {

std::string prefPath() {
    char* p = SDL_GetPrefPath("TimberHaul", "timber-haul");
    std::string dir = p ? p : "";
    SDL_free(p);
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

} // namespace platform
