// tileduel in the browser: the same game and scenes as the desktop build, on the web backend. Progress lives
// in /tileduel, which the page mounts on IndexedDB before main runs and saves after every write batch.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backends/web/WebAudio.h"
#include "engine/backends/web/WebPlatform.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/GameStatus.h"
#include "match/GameController.h"
#include "scenes/Autoplay.h"
#include "scenes/SceneRegistry.h"
#include "services/PublisherServices.h"
#include "services/ServicesSettings.h"
#include "widgets/AudioManager.h"
#include "ui/DialogButtons.h"
#include "ui/GameLinks.h"

namespace {

constexpr const char* kDataDir = "/tileduel";
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kLogFile = "/tmp/tileduel.log";

// Everything lives on the heap: main returns to the browser once the main loop is set up.
struct WebGame {
    engine::Context context;
    std::unique_ptr<engine::WebPlatform> platform;
    std::unique_ptr<engine::Engine> loop;
    std::string answer;  // the last tileduel_query answer, alive until the next call
};
WebGame* g_game = nullptr;

// Saves the data folder to IndexedDB when something in it was written since the last save (the page's
// script tracks the writes; one save runs at a time).
EM_JS(void, tileduel_save_data, (), {
    if (Module.tileduelSave) Module.tileduelSave();
});

EM_JS(void, tileduel_report_ready, (), {
    if (Module.tileduelReady) Module.tileduelReady();
});

void Frame() {
    static bool firstFrame = true;
    g_game->loop->RunFrame();
    tileduel_save_data();
    if (firstFrame) {
        firstFrame = false;
        tileduel_report_ready();
    }
}

GameController* ActiveGame() {
    engine::Scene* scene = g_game->context.scenes().activeScene();
    if (!scene || scene->name() != "Game") return nullptr;
    engine::GameObject* object = scene->root().FindDeep("GameController");
    return object ? object->GetComponent<GameController>() : nullptr;
}

const char* StatusName(GameStatus status) {
    switch (status) {
        case GameStatus::Win: return "Win";
        case GameStatus::Fail: return "Fail";
        default: return "Playing";
    }
}

int Run() {
    g_game = new WebGame();
    engine::Context& context = g_game->context;
    context.resources().SetSearchPaths({kAssetsDir});
    std::string error;
    std::unique_ptr<engine::PreferencesStore> prefs = engine::PreferencesStore::Open(kDataDir, &error);
    if (!prefs) {
        std::fprintf(stderr, "tileduel: %s\n", error.c_str());
        return 1;
    }
    // The log's lines go to the browser's console; its file stays in memory, out of the saved folder, where
    // it would grow with every session and be written back whole after each write batch.
    if (!engine::Log::OpenFile(kLogFile)) engine::Log::Error(std::string("cannot open the log file ") + kLogFile);
    context.SetPrefs(std::move(prefs));
    PublisherServices::Instance().Init(kDataDir, ServicesSettings::ForAds(ServicesSettings::AdsPreset::Ready));

    scenes::SceneSettings settings;
    settings.dataDir = kDataDir;
    settings.developer = EM_ASM_INT({ return new URLSearchParams(location.search).has('developer') ? 1 : 0; }) != 0;
    scenes::RegisterScenes(context, settings);

    engine::WebPlatformOptions options;
    g_game->platform = engine::WebPlatform::Create(options, &error);
    if (!g_game->platform) {
        std::fprintf(stderr, "tileduel: cannot draw in this browser: %s\n", error.c_str());
        return 1;
    }
    AudioManager::UseBackend(engine::WebAudio::OpenOrSilent(AudioManager::Mixer()));
    GameLinks::Instance().OpenUrl = [](const std::string& url) { return engine::WebPlatform::OpenUrl(url); };

    if (!context.scenes().LoadNow(scenes::kFirstScene)) return 1;
    g_game->loop = std::make_unique<engine::Engine>(context, *g_game->platform);
    engine::Log::Info("tileduel: running in the browser");
    return 0;
}

}  // namespace

// What a test (or a curious player in the console) can read from the running game, as one JSON object:
// the scene, the level and its status, the persisted next level, and where a person would tap next (CSS
// pixels from the canvas's top left) and for what.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tileduel_query() {
    nlohmann::ordered_json state;
    if (!g_game || !g_game->loop) {
        return "{\"ready\":false}";
    }
    engine::Context& context = g_game->context;
    engine::Scene* scene = context.scenes().activeScene();
    state["ready"] = true;
    state["frame"] = context.time().frameCount;
    state["drawnFrames"] = g_game->platform->drawnFrames();
    state["scene"] = scene ? scene->name() : "";
    state["level"] = GameSceneData::Instance().CurrentLevelIndex;
    state["nextLevel"] = ZembrikGames::GameDataManager::Instance().GetIntValue(
        ZembrikGames::GameDataManager::DataKey::NextLevel);
    std::optional<glm::vec2> tap;
    const char* what = nullptr;
    if (GameController* game = ActiveGame()) {
        state["started"] = game->Started();
        state["status"] = StatusName(game->CurrentGameStatus());
        state["pushes"] = game->TotalPushCount();
        // A person answers whatever dialog or overlay asks first, then starts the level, then pushes.
        const std::optional<glm::vec2> column = scenes::ColumnTapPoint(*game);
        if (ui::PublisherOverlayUp() || !game->Started() || game->CurrentGameStatus() != GameStatus::Playing || !column) {
            if (const std::optional<ui::VisibleButton> answer = ui::ChooseDialogAnswer(ui::AnswerPolicy{})) {
                tap = answer->screenRect.center();
                what = "answer";
            }
        }
        if (!tap && (tap = scenes::StartTapPoint(*game))) what = "start";
        if (!tap && (tap = column)) what = "column";
    }
    if (tap) {
        const double ratio = g_game->platform->cssToPixels();
        state["tap"] = {{"what", what},
                        {"x", tap->x / ratio},
                        {"y", (g_game->platform->drawableHeight() - tap->y) / ratio}};
    } else {
        state["tap"] = nullptr;
    }
    g_game->answer = state.dump();
    return g_game->answer.c_str();
}

int main() {
    const int status = Run();
    if (status != 0) {
        engine::Log::CloseFile();
        return status;
    }
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
