/*
 * Turns up to 16 return addresses into lines of text, leaving out frame 0, which is this function
 * itself.
 */
#include "foundation/log/stack_trace.h"

#include <execinfo.h>

#include <cstdlib>

namespace sol {

std::string CurrentStackTrace(int skip) {
    void* frames[16];
    int count = ::backtrace(frames, 16);
    char** symbols = ::backtrace_symbols(frames, count);
    std::string text;
    if (symbols == nullptr) return text;
    for (int i = 1 + skip; i < count; ++i) {
        text += symbols[i];
        text += '\n';
    }
    // backtrace_symbols returns one block holding both pointers and texts, so one free releases it
    // all.
    std::free(symbols);
    return text;
}

}  // namespace sol
