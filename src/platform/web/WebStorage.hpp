#pragma once
// Saved progress in the browser: the data directory is an IndexedDB file system (mounted by
// the page before the game starts), kept in memory and written to IndexedDB on request.

namespace platform::web {

// Copies the data directory to IndexedDB; a save is durable in the browser once this copy
// has finished (the page counts them in Module.thSaves).
void persistSaves();

} // namespace platform::web
