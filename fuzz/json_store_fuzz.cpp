// The JSON key-value stores read from a file of any content: the engine's stored settings and
// the framework's preferences. Whatever the file held, reads answer, writes land and a reopened
// store sees them.
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/settings.h"
#include "engine/platform/store_writer.h"
#include "foundation/prefs/kp_preferences.h"
#include "fuzz_support.h"

namespace {

std::vector<std::string> KeysOf(std::string_view text) {
    std::vector<std::string> keys = {"", "GameMode", "missing"};
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_object())
        for (auto it = doc.begin(); it != doc.end() && keys.size() < 32; ++it) keys.push_back(it.key());
    return keys;
}

void Write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Both stores answer the same typed reads.
template <class Store>
void ReadAll(Store& store, const std::vector<std::string>& keys) {
    for (const auto& k : keys) {
        (void)store.GetInt(k, 1);
        (void)store.GetFloat(k, 1.5f);
        (void)store.GetString(k, "d");
        (void)store.HasKey(k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    const std::string_view text = fuzz::Text(data, size);
    const auto keys = KeysOf(text);
    const auto dir = fuzz::FreshDir("json_store");

    Write(dir / "settings.json", text);
    {
        engine::Settings settings(dir / "settings.json");
        ReadAll(settings, keys);
        settings.SetInt("fuzz_int", 7);
        settings.SetString("fuzz_text", "纸牌");
        fuzz::Check(settings.Save());
        engine::Settings reopened(dir / "settings.json");
        fuzz::Check(reopened.GetInt("fuzz_int", 0) == 7 && reopened.GetString("fuzz_text", "") == "纸牌");
    }
    Write(dir / "kp_default_prefs", text);
    {
        sol::KPDesktopPreferences prefs(dir / "kp_default_prefs");
        ReadAll(prefs, keys);
        prefs.SetInt("fuzz_int", 7);
        prefs.SetFloat("fuzz_float", 0.25f);
        // Changes reach the file in batches; the reopen must see this one.
        fuzz::Check(engine::platform::StoreWriter::Instance().FlushAll());
        sol::KPDesktopPreferences reopened(dir / "kp_default_prefs");
        fuzz::Check(reopened.GetInt("fuzz_int", 0) == 7 && reopened.GetFloat("fuzz_float", 0) == 0.25f);
    }
    return 0;
}
