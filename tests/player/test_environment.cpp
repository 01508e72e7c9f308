// Every test of this program runs against a temporary data folder, never the user's own.
#include <gtest/gtest.h>

#include "foundation/prefs/kp_preferences.h"
#include "player_fixture.h"

namespace {

class TempDataFolder : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = sol::testing::MakeTempDir("env");
        engine::platform::SetDataDir(dir_);
        engine::Settings::ResetForTests();
        sol::KPPreferences::ResetForTests();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

[[maybe_unused]] ::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new TempDataFolder);

}  // namespace
