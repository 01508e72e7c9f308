#pragma once
#include <string>

namespace sol {

// The call stack of the caller, one frame per line, innermost first, skipping `skip` frames
// above the caller. Used for the trace of fatal lines and error reports.
std::string CurrentStackTrace(int skip = 0);

}  // namespace sol
