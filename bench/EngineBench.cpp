#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/backends/headless/HeadlessPlatform.h"

// Every allocation of the process is counted, so a benchmark can report what one frame allocates.
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// These pair malloc with free on purpose; g++ cannot see that once they are inlined into callers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// A small per-frame behaviour: drifts its object and counts its frames.
class Drifter : public engine::Component {
public:
    int frames = 0;

protected:
    void Update() override {
        ++frames;
        transform().localPosition.x += engine::Context::Current().time().deltaTime * 0.01f;
    }
};

constexpr int kObjects = 500;
constexpr int kTweens = 200;

// One headless frame of a scene with kObjects updating objects and kTweens running tweens.
// Arg 0: all objects at the top level; arg 1: 50 groups of 10 (the shape of a table of tiles).
void BM_EngineFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Context ctx;
    engine::HeadlessPlatform platform;
    engine::Engine loop(ctx, platform);
    const bool nested = state.range(0) == 1;
    ctx.scenes().Register("Bench", [nested](engine::Scene& scene) {
        engine::GameObject* group = nullptr;
        for (int i = 0; i < kObjects; ++i) {
            if (nested && i % 10 == 0) group = scene.CreateObject("Group");
            engine::GameObject* o = scene.CreateObject("Tile", nested ? group : nullptr);
            o->AddComponent<Drifter>();
        }
    });
    ctx.scenes().LoadNow("Bench");
    engine::Scene& scene = *ctx.scenes().activeScene();
    std::vector<engine::GameObject*> objects;
    for (const auto& top : scene.root().children()) {
        if (nested) {
            for (const auto& child : top->children()) objects.push_back(child.get());
        } else {
            objects.push_back(top.get());
        }
    }
    float sink = 0.0f;
    for (int i = 0; i < kTweens; ++i) {
        engine::GameObject* o = objects[static_cast<size_t>(i)];
        if (i % 2 == 0) {
            engine::tween::MoveLocal(o, glm::vec3(0.0f, 1.0f, 0.0f), 0.5f + 0.01f * i)
                .SetLoops(-1, engine::LoopType::Yoyo);
        } else {
            engine::tween::Float(o, 0.0f, 1.0f, 0.75f, [&sink](float v) { sink += v; })
                .SetEase(engine::Ease::OutCubic)
                .SetLoops(-1);
        }
    }
    loop.Run(10);  // every Start has run; the frame is in its steady state

    const long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) loop.RunFrame();
    const long long allocations = g_allocations.load(std::memory_order_relaxed) - before;

    benchmark::DoNotOptimize(sink);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["tweens"] = static_cast<double>(ctx.tweens().count());
}
BENCHMARK(BM_EngineFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

// Synthesising the sound effects (at start-up) and one piece of music (the first time it plays), against the
// floor of filling as many seconds of samples with a plain table sine.
#include <memory>

#include "engine/SoundBank.h"

static void BM_SoundBankEffects(benchmark::State& state) {
    for (auto _ : state) {
        engine::SoundBank bank;
        benchmark::DoNotOptimize(bank.Get(engine::SoundClip::WinSound).samples.data());
    }
}
BENCHMARK(BM_SoundBankEffects)->Unit(benchmark::kMillisecond);

static void BM_MusicRender(benchmark::State& state) {
    const auto piece = static_cast<engine::MusicPiece>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto bank = std::make_unique<engine::SoundBank>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(bank->Music(piece).samples.data());
        state.PauseTiming();
        bank.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MusicRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One hit test of the interface (what a press or release asks), on a canvas of 40 panels of 8 buttons with
// 2 texts each (the size of the table scene's interface with its dialogs), every fourth panel scaled as a
// dialog growing in. Arg 0: a point over the last panel's last button; arg 1: a point over nothing.
#include "engine/Canvas.h"
#include "engine/Input.h"

static void BM_InterfaceHitTest(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Context ctx;
    ctx.input().screenSize = glm::vec2(540.0f, 960.0f);
    ctx.scenes().Register("Bench", [](engine::Scene& scene) {
        engine::GameObject* canvasObject = scene.CreateObject("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::RectTransform>()->SetStretch();
        for (int p = 0; p < 40; ++p) {
            engine::GameObject* panel = canvasObject->CreateChild("Panel");
            auto* rt = panel->AddComponent<engine::RectTransform>();
            rt->sizeDelta = glm::vec2(800.0f, 800.0f);
            panel->AddComponent<engine::Image>();
            if (p % 4 == 0) panel->transform().localScale = glm::vec3(0.8f);
            for (int b = 0; b < 8; ++b) {
                engine::GameObject* button = panel->CreateChild("Button");
                auto* brt = button->AddComponent<engine::RectTransform>();
                brt->anchoredPosition = glm::vec2(0.0f, -300.0f + 80.0f * static_cast<float>(b));
                brt->sizeDelta = glm::vec2(400.0f, 70.0f);
                button->AddComponent<engine::Image>();
                button->AddComponent<engine::Button>();
                for (int t = 0; t < 2; ++t) {
                    engine::GameObject* label = button->CreateChild("Text");
                    label->AddComponent<engine::RectTransform>()->SetStretch();
                    label->AddComponent<engine::Text>()->text = "PLAY";
                }
            }
        }
    });
    ctx.scenes().LoadNow("Bench");
    const glm::vec2 point = state.range(0) == 0 ? glm::vec2(270.0f, 480.0f + 0.5f * 260.0f) : glm::vec2(5.0f, 5.0f);
    const long long before = g_allocations.load(std::memory_order_relaxed);
    for (auto _ : state) benchmark::DoNotOptimize(ctx.eventSystem().Raycast(point));
    const long long allocations = g_allocations.load(std::memory_order_relaxed) - before;
    state.counters["allocs_per_test"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InterfaceHitTest)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
