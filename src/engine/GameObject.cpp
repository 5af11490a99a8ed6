/*
 * Maintains the object tree and its activation state. Ownership runs down through children_, while
 * parent_ and scene_ are plain back pointers that must be updated with every move.
 * activeInHierarchy_ is a cache: RefreshActive recomputes it down the tree and, in a woken scene,
 * runs the component callbacks. Instantiate builds a detached copy, remaps its references, links
 * it and only then lets it wake. Destroy merely marks and queues, whereas DestroyImmediate
 * finishes the removal before it returns.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::wokenScene() const { return scene_ && scene_->woken(); }

// Ownership and the back pointer are in place before any callback, so Awake can already reach its
// object and siblings. If the scene is not woken or the object is inactive, no callback runs here;
// a later RefreshActive makes up for it.
void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (wokenScene() && activeInHierarchy_) {
        raw->RunAwake();
        if (raw->enabled()) raw->RunEnable();
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Without a parent there is nothing above to hold the object inactive, so its own flag decides
    // alone.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    const bool nowActive = parentActive && activeSelf_;
    // Stored before the callbacks so that they see the new state. A callback may call SetActive
    // and change it again, which is why the loop below compares it with the local nowActive.
    activeInHierarchy_ = nowActive;
    if (wokenScene()) {
        // Index loops: a callback may add components or children to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroyed_) continue;
            // If a callback switched the object off meanwhile, nowActive is still true but the
            // cache is false. Neither branch then runs, because the nested RefreshActive has
            // already disabled the components.
            if (nowActive && activeInHierarchy_) {
                c->RunAwake();
                // Tested again because Awake itself may have deactivated the object or disabled
                // the component.
                if (c->enabled() && activeInHierarchy_) c->RunEnable();
            } else if (!nowActive) {
                c->RunDisable();
                // This branch does not ask enabled(), so routines owned by a disabled component
                // are stopped as well.
                Context::Current().routines().StopOwner(c);
            }
        }
    }
    for (size_t i = 0; i < children_.size();) {
        GameObject* child = children_[i].get();
        const bool childWas = child->activeInHierarchy_;
        // A child whose own flag is off stays inactive when its parent is switched on: childWas
        // and childNow are both false, and the subtree is skipped.
        const bool childNow = activeInHierarchy_ && child->activeSelf_;
        // A subtree whose state does not change needs no walk, except while a scene wakes.
        if (childWas != childNow || (childNow && wokenScene())) child->RefreshActive(activeInHierarchy_);
        // A callback may have moved the child away (DontDestroyOnLoad in Awake): its next sibling is now at i.
        if (i < children_.size() && children_[i].get() == child) ++i;
    }
}

// Only rewrites pointers and runs no callbacks; SetParent and Instantiate call RefreshActive
// afterwards where waking is due.
void GameObject::SetSceneRecursive(Scene* newScene) {
    scene_ = newScene;
    for (auto& child : children_) child->SetSceneRecursive(newScene);
}

GameObject* GameObject::CreateChild(std::string childName) {
    auto child = std::make_unique<GameObject>(std::move(childName));
    GameObject* raw = child.get();
    raw->parent_ = this;
    raw->scene_ = scene_;
    // The new child has no components or children yet, so copying the flag is enough and no
    // RefreshActive is needed.
    raw->activeInHierarchy_ = activeInHierarchy_;
    children_.push_back(std::move(child));
    return raw;
}

// Hands ownership to the caller, so ignoring the result deletes the whole subtree. The scene
// pointer and cached active state stay as they were; a null result means the object is not a
// direct child.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (!parent_) return;  // the scene root never moves
    if (!newParent) newParent = scene_ ? &scene_->root() : nullptr;
    if (!newParent || newParent == parent_) return;
    // The walk starts at newParent itself, so parenting an object to itself is refused too. A
    // cycle would leave the subtree owning itself, cut off from the scene.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("GameObject::SetParent: refusing to parent an object under its own descendant");
            return;
        }
    }
    // World values must be read while the old parent is still linked, since they can't be
    // recovered from the local ones after the move.
    const glm::vec3 worldPos = transform_.position();
    const glm::quat worldRot = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();
    const bool wasWoken = wokenScene();
    // This local holds the only ownership between the two parents' lists; without it the detach
    // would delete the object.
    std::unique_ptr<GameObject> self = parent_->DetachChild(this);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (scene_ != newParent->scene_) SetSceneRecursive(newParent->scene_);
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
        const glm::vec3 parentScale = transform().parent() ? transform().parent()->lossyScale() : glm::vec3(1.0f);
        // On each axis, world scale 2 under parent scale -4 gives 2 / 4 * -1 = -0.5. The 1e-6
        // floor prevents division by zero; a parent scale of exactly 0 gives local scale 0,
        // because its sign is 0.
        transform_.localScale = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
    }
    // An object a scene builder moves into an already woken scene (DontDestroyOnLoad) wakes there.
    if (activeInHierarchy_ != (newParent->activeInHierarchy_ && activeSelf_) || (!wasWoken && wokenScene())) {
        RefreshActive(newParent->activeInHierarchy_);
    }
}

int GameObject::GetSiblingIndex() const {
    if (!parent_) return 0;
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
        if (parent_->children_[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    // Moves this entry to the end and keeps the order of the others: for B, [A, B, C, D] becomes
    // [A, C, D, B]. Only the owning pointers move, so object addresses stay valid.
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

// Takes the first child with a matching name at each level and never backtracks: if two siblings
// are both called "Top", only the first one's children are searched.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* node = this;
    while (!path.empty() && node) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : node->children_) {
            if (child->name == part) {
                next = child.get();
                break;
            }
        }
        node = next;
        // "Canvas/Top" leaves "Top" for the next round. A trailing slash leaves an empty path, so
        // "Top/" finds the same object as "Top".
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // node is still this only when the path was empty, and that counts as not found.
    return const_cast<GameObject*>(node == this ? nullptr : node);
}

// Each child's whole subtree is searched before its next sibling, so a deep match can win over a
// shallower one further along. The starting object itself is not tested.
GameObject* GameObject::FindDeep(std::string_view childName) const {
    for (const auto& child : children_) {
        if (child->name == childName) return child.get();
        if (GameObject* found = child->FindDeep(childName)) return found;
    }
    return nullptr;
}

std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& original, CloneMap& map,
                                                  std::vector<Component*>& clones) {
    auto copy = std::make_unique<GameObject>(original.name);
    copy->layer = original.layer;
    copy->transform_.localPosition = original.transform_.localPosition;
    copy->transform_.localRotation = original.transform_.localRotation;
    copy->transform_.localScale = original.transform_.localScale;
    copy->activeSelf_ = original.activeSelf_;
    // The copy starts inactive and without a scene, so no callback can run until Instantiate has
    // linked it and calls RefreshActive.
    copy->activeInHierarchy_ = false;
    map[&original] = copy.get();
    // Transforms are mapped as well as objects and components, so a reference to any of the three
    // can be redirected to its copy.
    map[&original.transform_] = &copy->transform_;
    for (const auto& c : original.components_) {
        std::unique_ptr<Component> cc = c->Clone();
        if (!cc) {
            Log::Error("Instantiate: a component of '" + original.name + "' cannot be copied and was left out");
            continue;
        }
        cc->gameObject_ = copy.get();
        map[c.get()] = cc.get();
        clones.push_back(cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (const auto& child : original.children_) {
        std::unique_ptr<GameObject> cc = CloneTree(*child, map, clones);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

GameObject* Instantiate(const GameObject& original, GameObject* parent, bool active) {
    if (!parent) parent = original.scene_ ? &original.scene_->root() : nullptr;
    if (!parent) {
        Log::Error("Instantiate: no parent and the template belongs to no scene");
        return nullptr;
    }
    CloneMap map;
    std::vector<Component*> clones;
    std::unique_ptr<GameObject> copy = GameObject::CloneTree(original, map, clones);
    // Overrides the flag of the copy's root only; descendants keep the template's own flags.
    copy->activeSelf_ = active;
    // Waits for the complete map, since a component may refer to one cloned after it, and comes
    // before waking so that Awake sees the remapped references.
    for (Component* c : clones) c->RemapReferences(map);
    GameObject* raw = copy.get();
    copy->parent_ = parent;
    copy->SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(copy));
    raw->RefreshActive(parent->activeInHierarchy_);
    return raw;
}

namespace {
// True when the object or one of its ancestors is already on its way out (queued or being torn down).
bool Going(const GameObject* object) {
    for (; object; object = object->parent()) {
        if (object->pendingDestroy()) return true;
    }
    return false;
}
}  // namespace

void Destroy(GameObject* object) {
    if (!object || object->isSceneRoot() || Going(object)) return;
    // Marked before queueing, so a repeated call, or one for a descendant, finds Going() true and
    // queues nothing more.
    object->pendingDestroy_ = true;
    Context::Current().scenes().QueueDestroy(object);
}

void Destroy(Component* component) {
    if (!component || component->destroyed() || Going(component->gameObject())) return;
    Context::Current().scenes().QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
    if (!object || object->isSceneRoot()) return;
    SceneManager::Teardown(*object);
    // The subtree leaves the destroy queue while its pointers are still valid. TryCurrent allows
    // for teardown with no current context.
    if (Context* ctx = Context::TryCurrent()) ctx->scenes().DropSubtree(*object);
    // The returned owner is discarded, which frees the object and its subtree; object must not be
    // used after this.
    if (object->parent_) object->parent_->DetachChild(object);
}

}  // namespace engine
