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
#include "engine/backends/gl/SpriteAtlas.h"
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
#include "ui/DialogButtons.h"
#include "ui/GameLinks.h"
#include "ui/StorageNote.h"
#include "widgets/AudioManager.h"

namespace {

constexpr const char* kDataDir = "/tileduel";
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kLogFile = "/tmp/tileduel.log";
// A light haptic impact, and any other preset's pulse.
constexpr int kLightPulseMs = 12;
constexpr int kPulseMs = 25;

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
// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_save_data, (), {
    if (Module.tileduelSave) Module.tileduelSave();
});
// clang-format on

// The page is told when the table is first drawn (the loading line goes) and when it first takes a tap.
// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_report, (const char* what), {
    var name = UTF8ToString(what);
    if (name == 'table' && Module.tileduelReady) Module.tileduelReady();
    console.log('tileduel: ' + name + ' at ' + performance.now().toFixed(0) + ' ms');
});
// clang-format on

// Asks the browser to keep the page's storage when space runs low (or reads whether it does, `ask` 0);
// the answer comes back through tileduel_storage_answer.
// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_storage_persist, (int ask), {
    if (!navigator.storage || !navigator.storage.persist) return;
    var answer = function(granted) { Module._tileduel_storage_answer(granted ? 1 : 0, ask); };
    (ask ? navigator.storage.persist() : navigator.storage.persisted()).then(answer, function(e) {
        console.warn('tileduel: the browser did not answer about keeping the saves (' + e + ')');
    });
});
// clang-format on

GameController* ActiveGame() {
    engine::Scene* scene = g_game->context.scenes().activeScene();
    if (!scene || scene->name() != "Game") return nullptr;
    engine::GameObject* object = scene->root().FindDeep("GameController");
    return object ? object->GetComponent<GameController>() : nullptr;
}

// Frames between two looks at whether a level was won (to ask for persistent storage).
constexpr int64_t kWinCheckFrames = 30;

void Frame() {
    static bool tableShown = false, tappable = false, storageAsked = false;
    engine::Context& context = g_game->context;
    engine::WebPlatform& platform = *g_game->platform;
    g_game->loop->RunFrame();
    tileduel_save_data();
    if (!tableShown || !tappable) {
        engine::Scene* scene = context.scenes().activeScene();
        const bool onTable = scene && scene->name() == "Game";
        if (!tableShown && onTable && platform.frameDrew()) {
            tableShown = true;
            tileduel_report("table");
        }
        GameController* game = tableShown ? ActiveGame() : nullptr;
        // The first thing a person can tap: the table's start, or an answer a dialog over it asks for.
        if (!tappable && game && (scenes::StartTapPoint(*game) || ui::ChooseDialogAnswer(ui::AnswerPolicy{}))) {
            tappable = true;
            tileduel_report("tappable");
            if (const engine::SpriteAtlas* sprites = platform.sprites()) {
                engine::Log::Info("tileduel: " + std::to_string(sprites->cellsDrawn()) + " of " +
                                  std::to_string(sprites->cellCount()) + " sprite cells drawn for the first screen");
            }
        }
    }
    // Once a level is won the saves are worth keeping: the browser is asked once a run.
    if (!storageAsked && context.time().frameCount % kWinCheckFrames == 0 &&
        ZembrikGames::GameDataManager::Instance().GetIntValue(ZembrikGames::GameDataManager::DataKey::NextLevel) > 1) {
        storageAsked = true;
        tileduel_storage_persist(1);
    }
}

const char* StatusName(GameStatus status) {
    switch (status) {
        case GameStatus::Win:
            return "Win";
        case GameStatus::Fail:
            return "Fail";
        default:
            return "Playing";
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
    ServicesSettings services = ServicesSettings::ForAds(ServicesSettings::AdsPreset::Ready);
    // The local provider has no server to hear from: the table comes up without the stand-in wait.
    services.remoteConfigWaitSeconds = 0.0f;
    if (engine::WebPlatform::HasVibrator()) {
        services.hapticPulse = [](int preset) {
            engine::WebPlatform::Vibrate(preset == PublisherServices::HapticLightImpact ? kLightPulseMs : kPulseMs);
        };
    }
    PublisherServices::Instance().Init(kDataDir, services);

    scenes::SceneSettings settings;
    settings.dataDir = kDataDir;
    // JavaScript inside: kept as written.
    // clang-format off
    settings.developer = EM_ASM_INT({ return new URLSearchParams(location.search).has('developer') ? 1 : 0; }) != 0;
    // clang-format on
    scenes::RegisterScenes(context, settings);

    engine::WebPlatformOptions options;
    g_game->platform = engine::WebPlatform::Create(options, &error);
    if (!g_game->platform) {
        std::fprintf(stderr, "tileduel: cannot draw in this browser: %s\n", error.c_str());
        // Said on the page too (a throwaway context to test for WebGL 2 up front would cost the page a
        // quarter of a second on every start).
        // JavaScript inside: kept as written.
        // clang-format off
        EM_ASM({ var s = document.getElementById('status'); if (s) s.textContent = 'Tile Duel needs a browser with WebGL 2.'; });
        // clang-format on
        return 1;
    }
    AudioManager::UseBackend(engine::WebAudio::OpenOrSilent(AudioManager::Mixer()));
    GameLinks& links = GameLinks::Instance();
    links.OpenUrl = [](const std::string& url) { return engine::WebPlatform::OpenUrl(url); };
    // The site ships its own short pages beside the game.
    links.PrivacyPolicyUrl = "privacy.html";
    links.TermsOfUseUrl = "terms.html";
    tileduel_storage_persist(0);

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
    state["asleep"] = g_game->platform->asleep();
    state["scene"] = scene ? scene->name() : "";
    state["level"] = GameSceneData::Instance().CurrentLevelIndex;
    state["nextLevel"] =
        ZembrikGames::GameDataManager::Instance().GetIntValue(ZembrikGames::GameDataManager::DataKey::NextLevel);
    std::optional<glm::vec2> tap;
    const char* what = nullptr;
    if (GameController* game = ActiveGame()) {
        state["started"] = game->Started();
        state["status"] = StatusName(game->CurrentGameStatus());
        state["pushes"] = game->TotalPushCount();
        // A person answers whatever dialog or overlay asks first, then starts the level, then pushes.
        const std::optional<glm::vec2> column = scenes::ColumnTapPoint(*game);
        if (ui::PublisherOverlayUp() || !game->Started() || game->CurrentGameStatus() != GameStatus::Playing ||
            !column) {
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
        state["tap"] = {
            {"what", what}, {"x", tap->x / ratio}, {"y", (g_game->platform->drawableHeight() - tap->y) / ratio}};
    } else {
        state["tap"] = nullptr;
    }
    g_game->answer = state.dump();
    return g_game->answer.c_str();
}

// The browser's answer about keeping the page's storage, for the settings panel's note (`asked` 0: only read,
// where a page that has not asked says nothing unless it is already kept).
extern "C" EMSCRIPTEN_KEEPALIVE void tileduel_storage_answer(int granted, int asked) {
    if (!g_game) return;
    engine::Log::Info(std::string("tileduel: the browser ") + (granted ? "keeps" : "may clear") +
                      " the saved progress when space runs low" + (asked ? " (asked after a won level)" : ""));
    if (!granted && !asked) return;
    StorageNote::Instance().text = granted ? "Saved progress: kept by this browser"
                                           : "Saved progress: this browser may clear it when space runs low";
}

int main() {
    const int status = Run();
    if (status != 0) {
        engine::Log::CloseFile();
        return status;
    }
    g_game->platform->StartLoop(Frame);
    return 0;
}
