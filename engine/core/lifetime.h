#pragma once
// Owners of routines, timers and tweens are identified by address; when the scene destroys an
// object it announces it here and every scheduler drops what that owner held.
#include <functional>

namespace engine {

using OwnerId = const void*;

void NotifyOwnerDestroyed(OwnerId owner);
int AddOwnerDestroyedListener(std::function<void(OwnerId)> listener);
void RemoveOwnerDestroyedListener(int token);

}  // namespace engine
