#include "platform/web/WebStorage.hpp"

#include "platform/Engine.hpp"
#include "platform/PrefStore.hpp"

#include <emscripten.h>

namespace platform::web {

void persistSaves() { EM_ASM(Module.thPersist()); }

} // namespace platform::web

// The page calls this when it is hidden or left (a phone's browser may drop a hidden page
// without another word): what was written and not saved yet is saved now.
extern "C" EMSCRIPTEN_KEEPALIVE void th_save_progress() {
    if (platform::Engine::hasCurrent()) platform::PrefStore::flush();
}
