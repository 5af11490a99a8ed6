#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../services/ServicesTestFixture.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/PreferencesStore.h"
#include "engine/Scene.h"
#include "foundation/EventHandler.h"
#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"
#include "widgets/ToastCanvas.h"

// A "Game" scene with an interface canvas and the toast overlay, on the services fixture (virtual clock,
// temporary data directory with the preferences store in it, the local publisher provider). Every
// event the dialogs publish is recorded as "<name>" or "<name>:<text value>".
class DialogsTest : public ServicesTest {
protected:
    using Events = EasyMessageSystem::MessageSystemEvents::Game;

    void SetUp() override {
        ServicesTest::SetUp();
        StartScene();
    }
    // Sets what the scene builds and starts it again.
    void Build(std::function<void(engine::GameObject*)> build) {
        build_ = std::move(build);
        Restart();
    }

    // A restart of the game: a fresh context reading the same data directory, and the scene again.
    void Restart() {
        NewContext();
        StartScene();
    }

    // Loads the scene; build_ places the dialogs under test on its canvas.
    void StartScene() {
        std::string error;
        context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
        ASSERT_TRUE(error.empty()) << error;
        context_->scenes().Register("Game", [this](engine::Scene& scene) {
            canvas_ = scene.CreateObject("Canvas");
            canvas_->AddComponent<engine::Canvas>();
            canvas_->AddComponent<engine::RectTransform>()->SetStretch();
            if (build_) build_(canvas_);
            toast_ = BuildToastCanvas(canvas_);
        });
        ASSERT_TRUE(context_->scenes().LoadNow("Game"));
        published_.clear();
        for (std::string_view name : kRecorded) {
            const std::string recorded(name);
            EasyMessageSystem::EventManager::Instance().Register(
                name,
                EasyMessageSystem::EventHandler::FromFunction(
                    [this, recorded](const EasyMessageSystem::EventMessage& msg) {
                        published_.push_back(msg.HasParam() ? recorded + ":" + msg.GetParam<std::string>() : recorded);
                    },
                    this, 0));
        }
    }

    // The control inside `root` named `name` (or at that "/" path below root), as a button; fails the
    // test when there is none.
    static engine::Button* Control(engine::GameObject* root, std::string_view name) {
        engine::GameObject* object = name.find('/') != std::string_view::npos ? root->Find(name) : root->FindDeep(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? object->GetComponent<engine::Button>() : nullptr;
    }
    static bool Shown(engine::GameObject* root, std::string_view name) {
        engine::GameObject* object = root->FindDeep(name);
        return object && object->activeInHierarchy();
    }
    bool ToastShown() const { return toast_->Toast->activeInHierarchy(); }
    std::string ToastText() const { return toast_->ToastText->text; }

    static constexpr std::string_view kRecorded[] = {
        Events::ReloadGameScene,    Events::AddMoves,     Events::BackToDefaultMode,
        Events::PlaySortColorsMode, Events::PlayCoinMode, Events::LoadVoxelArtScene,
    };

    std::function<void(engine::GameObject*)> build_;
    engine::GameObject* canvas_ = nullptr;
    ZembrikGames::ToastCanvas* toast_ = nullptr;
    std::vector<std::string> published_;
};
