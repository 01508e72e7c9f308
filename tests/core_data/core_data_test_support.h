#pragma once
// The card core's player-data side on top of the card play fixture: a settings file of its own
// in a temporary folder and the core's clock put back after each test.
#include <filesystem>
#include <memory>
#include <string>

#include "core/prefs/game_prefs_store.h"
#include "engine/platform/settings.h"
#include "foundation/time/kp_clock.h"
#include "tests/core/core_test_support.h"

namespace sol::test {

class CoreDataTest : public CoreTest {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("sol_core_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        settings_ = std::make_unique<engine::Settings>(dir_ / "settings.json");
        GamePrefsStore::SetStoreForTests(settings_.get());
        KPClock::ResetForTests();
        CoreTest::SetUp();
    }
    void TearDown() override {
        CoreTest::TearDown();
        GamePrefsStore::SetStoreForTests(nullptr);
        KPClock::ResetForTests();
        settings_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Settings> settings_;
};

}  // namespace sol::test
