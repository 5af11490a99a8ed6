#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"

namespace engine {

// One loaded scene: a tree of objects under an invisible root.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    GameObject& root() { return *root_; }
    const GameObject& root() const { return *root_; }
    bool woken() const { return woken_; }

    // Creates an object at the top level, or under parent.
    GameObject* CreateObject(std::string objectName, GameObject* parent = nullptr);
    GameObject* Find(std::string_view path) const { return root_->Find(path); }

private:
    friend class SceneManager;
    std::string name_;
    std::unique_ptr<GameObject> root_;
    bool woken_ = false;
};

// Scenes registered by name with a builder; loading switches at the end of the frame.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void Register(const std::string& name, Builder builder);
    bool IsRegistered(std::string_view name) const;
    // Switches to the named scene at the end of this frame.
    void LoadScene(const std::string& name);
    // Switches one frame later than LoadScene would.
    void LoadSceneAsync(const std::string& name);
    bool loadPending() const { return !pendingName_.empty(); }

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // Moves a top-level object into the scene that survives loads.
    void DontDestroyOnLoad(GameObject* object);
    int loadCount() const { return loadCount_; }

    // Frame steps, called by the engine loop.
    void UpdateAll();
    void LateUpdateAll();
    void EndOfFrame();

    // Loads the named scene right now (start-up, tests).
    bool LoadNow(const std::string& name);
    void UnloadActive();

    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    // Tears down a subtree now: OnDisable, OnDestroy, routines and tweens of every object in it.
    static void Teardown(GameObject& object);

    // Every awake, enabled component of the active and persistent scenes, gathered this frame
    // (null where an object was destroyed immediately since).
    const std::vector<Component*>& frameComponents() const { return frameComponents_; }

private:
    friend void DestroyImmediate(GameObject* object);
    void GatherComponents(GameObject& object);
    void ProcessDestroyQueue();
    static void WakeTree(Scene& scene);
    static void MarkGoing(GameObject& object);
    static void RunTeardown(GameObject& object);
    // Forgets queued destroys and this frame's update entries inside a subtree that is freed now.
    void DropSubtree(const GameObject& subtree);

    std::unordered_map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pendingName_;
    int pendingFrames_ = 0;
    int loadCount_ = 0;
    std::vector<Component*> frameComponents_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<Component*> destroyingComponents_;
    std::vector<GameObject*> destroyTops_;
};

}  // namespace engine
