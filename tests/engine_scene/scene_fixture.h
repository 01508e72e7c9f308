/*
 * Runs tests against a real Application in headless mode and captures component hooks as text. A
 * test attaches probes that append to one shared vector, steps frames by hand, then asserts on the
 * entries and their order. Process-wide state is reset before the application is built and again
 * after it is gone, so one test's leftovers do not reach the next.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace enginetest {

using Log = std::vector<std::string>;

// Records its hooks as "<id>.<hook>"; optional actions run inside Update.
struct Probe : engine::Component {
    // Leaves log null, and Rec then records nothing; enough when a test only needs some component
    // as an owner.
    Probe() = default;
    Probe(Log* l, std::string i) : log(l), id(std::move(i)) {}
    Log* log = nullptr;
    std::string id;
    std::function<void(Probe&)> onUpdate;
    void Rec(const char* hook) {
        if (log) log->push_back(id + "." + hook);
    }
    void Awake() override { Rec("Awake"); }
    void Start() override { Rec("Start"); }
    void OnEnable() override { Rec("OnEnable"); }
    void OnDisable() override { Rec("OnDisable"); }
    void Update() override {
        Rec("Update");
        // Runs after the entry is recorded, so "<id>.Update" precedes whatever the action itself
        // causes to be logged.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Rec(f ? "Focus" : "Blur"); }
    void OnApplicationPause(bool p) override { Rec(p ? "Pause" : "Resume"); }
};

inline Probe* AddProbe(engine::Node* n, Log& log, std::string id) {
    return n->AddComponent<Probe>(&log, std::move(id));
}

// The real frame loop, headless, with a fresh scene per test.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        engine::ProcessState::ResetAll();
        engine::AppOptions o;
        o.headless = true;
        app_ = std::make_unique<engine::Application>(o);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test steps an
        // application that did not start.
        ASSERT_TRUE(app_->Init());
    }
    void TearDown() override {
        // Destroyed before the reset, so that its shutdown still runs against the state it was
        // using.
        app_.reset();
        engine::ProcessState::ResetAll();
        engine::SetConsoleOutputEnabled(true);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) app_->StepFrame();
    }
    engine::Scene& scene() { return engine::Scene::Instance(); }

    std::unique_ptr<engine::Application> app_;
    Log log;  // outlives the scene: the tear-down's destroy hooks still write to it
};

}  // namespace enginetest
