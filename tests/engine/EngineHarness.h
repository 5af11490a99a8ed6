#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backends/headless/HeadlessPlatform.h"

namespace enginetest {

// A fresh context driven by the headless loop at 1/60 s per frame.
struct Harness {
    Harness() { engine::Log::SetQuiet(true); }

    engine::Context ctx;
    engine::HeadlessPlatform platform;
    engine::Engine engine{ctx, platform};

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.RunFrame();
    }
    engine::Scene& scene() { return *ctx.scenes().activeScene(); }
    // Loads an empty scene named "Test" so that objects created in it wake at once.
    engine::Scene& EmptyScene() {
        ctx.scenes().Register("Test", [](engine::Scene&) {});
        ctx.scenes().LoadNow("Test");
        return scene();
    }
};

// Writes "<tag>.<event>" to a shared journal for every lifecycle call; hooks let a test act inside one.
class Probe : public engine::Cloneable<Probe> {
public:
    Probe(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    std::function<void(Probe&)> onAwake, onUpdate, onDestroy;
    int updates = 0;

protected:
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++updates;
        Hook("Update", onUpdate);
    }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }

private:
    void Record(const char* event) {
        if (journal_) journal_->push_back(tag_ + "." + event);
    }
    void Hook(const char* event, const std::function<void(Probe&)>& hook) {
        Record(event);
        // A copy runs, so a hook may clear itself.
        if (auto run = hook) run(*this);
    }
    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace enginetest
