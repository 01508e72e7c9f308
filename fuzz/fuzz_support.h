#pragma once
// Shared set-up of the fuzz targets: quiet logs, a private scratch folder, input helpers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "foundation/log/kp_log.h"

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits at NUL bytes: the first piece and up to `max` more.
inline std::vector<std::string_view> Pieces(std::string_view text, size_t max) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (out.size() <= max) {
        size_t cut = text.find('\0', start);
        out.push_back(
            text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return out;
}

// Logs go nowhere (an empty sink list silences KPLog; the console is muted).
inline void Quiet() {
    engine::SetConsoleOutputEnabled(false);
    sol::KPLog::Init(sol::KPLogType::Log, {});
}

inline void QuietOnce() {
    static const bool done = (Quiet(), true);
    (void)done;
}

// An empty folder of this process, made anew on each call.
inline std::filesystem::path FreshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               ("sol_fuzz_" + std::string(name) + "_" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// A broken promise of the code under test: abort so the fuzzer keeps the input.
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace fuzz
