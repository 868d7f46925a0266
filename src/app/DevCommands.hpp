#pragma once
// Development commands of automation scripts that the game itself never needs:
//   set-pref KEY VALUE   write an integer or a "quoted text" into the saved progress
//   flush-prefs          make the saved progress durable now
// They let soak and crash tests drive the store through the real binary.
namespace app {

void registerDevCommands();

} // namespace app
