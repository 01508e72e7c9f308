#pragma once
// The views, the table and the effects reach the event catalogue through the UI hooks' log hook,
// naming the operation and passing its arguments in order (by name where the caller names them).
// This turns such a call into the catalogue operation.
#include <string>

#include "ui/ui_hooks.h"

namespace sol {

class EventHookRouter {
public:
    // False (with a log line) for a name the catalogue does not know.
    static bool Route(const std::string& operation, const EventParams& params);
};

}  // namespace sol
