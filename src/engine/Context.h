#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Time;
class Input;
class Random;
class Clock;
class SceneManager;
class RoutineScheduler;
class TweenManager;
class Resources;
class PreferencesStore;
class EventSystem;

// One process context: every engine subsystem and every process-wide single instance of the game.
// A test creates a fresh one (ContextScope), so no state leaks from one test into the next.
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& Current();
    static Context* TryCurrent();

    Time& time() { return *time_; }
    Input& input() { return *input_; }
    Random& random() { return *random_; }
    Clock& clock() { return *clock_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    Resources& resources() { return *resources_; }
    EventSystem& eventSystem() { return *eventSystem_; }

    void SetClock(std::unique_ptr<Clock> clock);
    // The preferences store may be absent (tests without a data directory): then an in-memory one is made.
    PreferencesStore& prefs();
    void SetPrefs(std::unique_ptr<PreferencesStore> prefs);

    // A process-wide single instance of T, created on first use, destroyed with the context (newest first).
    template <class T>
    T& Service() {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end()) return *static_cast<T*>(it->second);
        auto owned = std::make_unique<Holder<T>>();
        T* raw = &owned->value;
        services_.emplace(std::type_index(typeid(T)), raw);
        serviceOrder_.push_back(std::move(owned));
        return *raw;
    }
    template <class T>
    bool HasService() const {
        return services_.count(std::type_index(typeid(T))) != 0;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value;
    };

    Context* previous_ = nullptr;
    std::unique_ptr<Time> time_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<PreferencesStore> prefs_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::unique_ptr<HolderBase>> serviceOrder_;
    // Declared last: scenes are destroyed first, while every other subsystem still exists.
    std::unique_ptr<SceneManager> scenes_;
};

}  // namespace engine
