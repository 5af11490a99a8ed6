#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "services/LocalPublisherServices.h"
#include "services/ServicesSettings.h"

// A fresh engine context on a virtual clock, a temporary data directory and the local provider in it;
// frames run through the real engine loop at 1/60 s.
class ServicesTest : public ::testing::Test {
protected:
    // A whole second, so offsets below read as whole seconds.
    static constexpr int64_t kStartMs = 1'767'225'600'000;

    void SetUp() override {
        engine::Log::SetQuiet(true);
        char pattern[] = "/tmp/tileduel-services-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        NewContext();
    }
    void TearDown() override {
        engine_.reset();
        context_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Replaces the process context, as a restart of the game would.
    void NewContext(int64_t startMs = kStartMs) {
        engine_.reset();
        context_.reset();
        context_ = std::make_unique<engine::Context>();
        auto clock = std::make_unique<engine::VirtualClock>(startMs);
        clock_ = clock.get();
        context_->SetClock(std::move(clock));
        engine_ = std::make_unique<engine::Engine>(*context_, platform_);
    }

    LocalPublisherServices& Provider() { return context_->Service<LocalPublisherServices>(); }
    // The provider with the test's settings; its interstitial frequency cap is off unless the test keeps
    // it (`frequencyCap`), so an interstitial the game asks for comes when the test expects it.
    LocalPublisherServices& InitProvider(const ServicesSettings& settings = ServicesSettings{}) {
        ServicesSettings used = settings;
        used.interstitialFrequencyCap = frequencyCap && settings.interstitialFrequencyCap;
        Provider().Init(dir_, used);
        return Provider();
    }
    bool frequencyCap = false;
    void RunSeconds(double seconds) {
        const long frames = std::lround(seconds * 60.0);
        for (long i = 0; i < frames; ++i) engine_->RunFrame();
    }

    std::string dir_;
    engine::HeadlessPlatform platform_;
    std::unique_ptr<engine::Context> context_;
    std::unique_ptr<engine::Engine> engine_;
    engine::VirtualClock* clock_ = nullptr;
};
