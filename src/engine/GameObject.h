#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Scene;

// A node of a scene's object tree: a transform, components and children. Scenes own their objects;
// other code keeps plain pointers that stay valid until the object is destroyed.
class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    // Collider layer index (0 = "Default"); see Physics for named layers.
    int layer = 0;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    Scene* scene() const { return scene_; }
    bool isSceneRoot() const { return parent_ == nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* GetChild(size_t index) const { return children_[index].get(); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool pendingDestroy() const { return pendingDestroy_; }

    // Creates an (active) child object.
    GameObject* CreateChild(std::string childName);
    // Moves this object under newParent (nullptr: the scene's top level), keeping its world pose
    // unless worldPositionStays is false.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds a descendant by a "/"-separated path of names ("Canvas/Top/Coins").
    GameObject* Find(std::string_view path) const;
    // Depth-first search of the subtree for the first object of that name.
    GameObject* FindDeep(std::string_view childName) const;

private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    void AttachComponent(std::unique_ptr<Component> component);
    // Brings the cached active-in-hierarchy state up to date and runs Awake/OnEnable/OnDisable.
    void RefreshActive(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<GameObject> DetachChild(GameObject* child);
    bool wokenScene() const;
    static std::unique_ptr<GameObject> CloneTree(const GameObject& original, CloneMap& map,
                                                 std::vector<Component*>& clones);
    friend GameObject* Instantiate(const GameObject& original, GameObject* parent, bool active);
    friend void Destroy(GameObject* object);
    friend void DestroyImmediate(GameObject* object);

    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
};

// Clones a prepared (usually inactive) template subtree under parent; the clone is active unless
// `active` is false. Components are copied through Component::Clone.
GameObject* Instantiate(const GameObject& original, GameObject* parent, bool active = true);

// Deferred destruction: the object (or component) is torn down at the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Immediate destruction, for teardown code that must not wait for the end of the frame.
void DestroyImmediate(GameObject* object);

}  // namespace engine
