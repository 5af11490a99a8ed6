#include "engine/Scene.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {

Scene::Scene(std::string sceneName) : name_(std::move(sceneName)), root_(std::make_unique<GameObject>(name_)) {
    root_->scene_ = this;
}

Scene::~Scene() {
    if (woken_) SceneManager::Teardown(*root_);
}

GameObject* Scene::CreateObject(std::string objectName, GameObject* parent) {
    return (parent ? parent : root_.get())->CreateChild(std::move(objectName));
}

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    persistent_->woken_ = true;
    frameComponents_.reserve(1024);
}

SceneManager::~SceneManager() {
    active_.reset();
    persistent_.reset();
}

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) const { return builders_.count(std::string(name)) != 0; }

void SceneManager::LoadScene(const std::string& name) {
    pendingName_ = name;
    pendingFrames_ = 0;
}

void SceneManager::LoadSceneAsync(const std::string& name) {
    pendingName_ = name;
    pendingFrames_ = 1;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->scene() == persistent_.get()) return;
    object->SetParent(&persistent_->root(), true);
}

void SceneManager::Teardown(GameObject& object) {
    // The whole subtree counts as going before any handler runs, so that an OnDestroy destroying an
    // object of it (a child, a sibling during a scene unload) does not queue what is about to be freed.
    MarkGoing(object);
    RunTeardown(object);
}

void SceneManager::MarkGoing(GameObject& object) {
    object.pendingDestroy_ = true;
    for (auto& child : object.children_) MarkGoing(*child);
}

void SceneManager::RunTeardown(GameObject& object) {
    // Index loops: a handler may add components or children on its way out.
    for (size_t i = 0; i < object.components_.size(); ++i) object.components_[i]->RunDestroy();
    for (size_t i = 0; i < object.children_.size(); ++i) {
        object.children_[i]->pendingDestroy_ = true;
        RunTeardown(*object.children_[i]);
    }
    object.activeInHierarchy_ = false;
    if (Context* ctx = Context::TryCurrent()) ctx->tweens().KillTarget(&object);
}

void SceneManager::DropSubtree(const GameObject& subtree) {
    auto inside = [&subtree](const GameObject* o) {
        for (; o; o = o->parent_) {
            if (o == &subtree) return true;
        }
        return false;
    };
    std::erase_if(destroyObjects_, inside);
    std::erase_if(destroyComponents_, [&](const Component* c) { return inside(c->gameObject()); });
    // Lists walked by index right now are nulled instead of shortened.
    auto forget = [&inside](std::vector<Component*>& list) {
        for (Component*& c : list) {
            if (c && inside(c->gameObject())) c = nullptr;
        }
    };
    forget(frameComponents_);
    forget(destroyingComponents_);
    for (GameObject*& o : destroyTops_) {
        if (o && inside(o)) o = nullptr;
    }
}

void SceneManager::UnloadActive() {
    if (!active_) return;
    // The old scene is gone before the new one is built, so its bus handlers are off first.
    std::unique_ptr<Scene> old = std::move(active_);
    DropSubtree(old->root());
    old.reset();
}

void SceneManager::WakeTree(Scene& scene) {
    scene.woken_ = true;
    scene.root_->RefreshActive(true);
}

bool SceneManager::LoadNow(const std::string& name) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        Log::Error("SceneManager: no scene named '" + name + "'");
        return false;
    }
    ProcessDestroyQueue();
    UnloadActive();
    // This load supersedes a switch asked for earlier (or by the scene just torn down); the new
    // scene's builder may still ask for the next one.
    pendingName_.clear();
    pendingFrames_ = 0;
    active_ = std::make_unique<Scene>(name);
    ++loadCount_;
    Log::Info("SceneManager: loading scene '" + name + "'");
    it->second(*active_);
    WakeTree(*active_);
    return true;
}

void SceneManager::GatherComponents(GameObject& object) {
    if (!object.activeInHierarchy_) return;
    for (auto& c : object.components_) {
        if (c->enabled_ && c->awoken_ && !c->destroyed_) frameComponents_.push_back(c.get());
    }
    for (auto& child : object.children_) GatherComponents(*child);
}

void SceneManager::UpdateAll() {
    frameComponents_.clear();
    GatherComponents(persistent_->root());
    if (active_) GatherComponents(active_->root());
    // Every Start of the frame runs before the first Update, as a freshly woken scene expects.
    for (size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i];
        if (c && !c->started_ && c->isActiveAndEnabled()) c->RunStartIfNeeded();
    }
    for (size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i];
        if (c && c->isActiveAndEnabled()) c->Update();
    }
}

void SceneManager::LateUpdateAll() {
    for (size_t i = 0; i < frameComponents_.size(); ++i) {
        Component* c = frameComponents_[i];
        if (c && c->isActiveAndEnabled()) c->LateUpdate();
    }
}

void SceneManager::QueueDestroy(GameObject* object) { destroyObjects_.push_back(object); }

void SceneManager::QueueDestroy(Component* component) {
    // Queued twice, it would be freed by the first entry and read through the second.
    if (std::find(destroyComponents_.begin(), destroyComponents_.end(), component) != destroyComponents_.end()) return;
    destroyComponents_.push_back(component);
}

void SceneManager::ProcessDestroyQueue() {
    // Repeat: OnDestroy handlers may destroy further objects. The working lists are members, so that a
    // frame that destroys something allocates nothing for the queue.
    for (int guard = 0; guard < 8 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++guard) {
        destroyingComponents_.swap(destroyComponents_);
        // Index loops over entries DropSubtree may null: a handler may destroy a later one immediately.
        for (size_t i = 0; i < destroyingComponents_.size(); ++i) {
            Component* c = destroyingComponents_[i];
            if (!c) continue;
            GameObject* owner = c->gameObject();
            bool ownerGoing = false;
            for (GameObject* o = owner; o; o = o->parent_) ownerGoing = ownerGoing || o->pendingDestroy_;
            if (ownerGoing || c->destroyed_) continue;
            c->RunDestroy();
            std::erase_if(owner->components_, [&](const auto& p) { return p.get() == c; });
        }
        destroyingComponents_.clear();
        // Only the topmost of the queued objects are torn down; their subtrees go with them.
        destroyTops_.clear();
        for (GameObject* o : destroyObjects_) {
            bool ancestorGoing = false;
            for (GameObject* p = o->parent_; p; p = p->parent_) ancestorGoing = ancestorGoing || p->pendingDestroy_;
            if (!ancestorGoing && std::find(destroyTops_.begin(), destroyTops_.end(), o) == destroyTops_.end()) {
                destroyTops_.push_back(o);
            }
        }
        destroyObjects_.clear();
        for (size_t i = 0; i < destroyTops_.size(); ++i) {
            if (destroyTops_[i]) Teardown(*destroyTops_[i]);
        }
        for (size_t i = 0; i < destroyTops_.size(); ++i) {
            GameObject* o = destroyTops_[i];
            if (o && o->parent_) o->parent_->DetachChild(o);
        }
        destroyTops_.clear();
    }
}

void SceneManager::EndOfFrame() {
    frameComponents_.clear();
    ProcessDestroyQueue();
    if (pendingName_.empty()) return;
    if (pendingFrames_ > 0) {
        --pendingFrames_;
        return;
    }
    const std::string name = std::move(pendingName_);
    pendingName_.clear();
    LoadNow(name);
}

}  // namespace engine
