#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

// Maps original objects and components of a template to their clones, so that a clone's references
// into its own subtree point at the copy.
using CloneMap = std::unordered_map<const void*, void*>;

template <class T>
void RemapReference(T*& pointer, const CloneMap& map) {
    if (!pointer) return;
    auto it = map.find(pointer);
    if (it != map.end()) pointer = static_cast<T*>(it->second);
}

// A behaviour attached to a GameObject. Lifecycle: Awake (once, when the object is first active in a
// woken scene), OnEnable, Start (before the first Update), Update, LateUpdate, OnDisable, OnDestroy.
class Component {
public:
    Component() = default;
    // Copies the settings of a component (for templates); lifecycle state is never copied.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    bool destroyed() const { return destroyed_; }

    // Starts a timed routine owned by this component: it dies with the component or when the object
    // is deactivated.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // A copy for a template clone; components that cannot be copied return nullptr.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Called on a clone after the whole subtree was copied.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class SceneManager;
    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunDestroy();
    void RunStartIfNeeded();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool destroyed_ = false;
};

// Gives a component a Clone() through its copy constructor.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
