/*
 * Keeps a component's own record of handlers in step with the event bus. Registering writes to
 * both, unregistering removes from both, and destruction walks the record to take what is left off
 * the bus.
 */
#include "foundation/MessageSystemBehaviour.h"

#include "engine/Log.h"

namespace EasyMessageSystem {

MessageSystemBehaviour::~MessageSystemBehaviour() {
    // A component torn down without OnDestroy (never woken) must not leave a dangling handler.
    if (events.empty()) return;
    // At shutdown the context or its bus may already be gone; then there is nothing to unregister
    // from.
    engine::Context* ctx = engine::Context::TryCurrent();
    if (ctx && ctx->HasService<EventManager>()) UnregisterAll();
}

void MessageSystemBehaviour::RegisterEvent(std::string_view eventName, const EventHandler& action) {
    // Checked before the bus is touched, so a refused handler ends up in neither place.
    if (events.find(eventName) != events.end()) {
        engine::Log::Error("MessageSystemBehaviour: a handler for \"" + std::string(eventName) +
                           "\" is already registered by this component; the second one is ignored");
        return;
    }
    EventManager::Instance().Register(eventName, action);
    events.emplace(std::string(eventName), action);
}

void MessageSystemBehaviour::UnregisterEvent(std::string_view eventName, const EventHandler& action) {
    EventManager::Instance().Unregister(eventName, action);
    const auto it = events.find(eventName);
    if (it == events.end()) return;
    // Forgetting a different handler than the one registered would leave that one on the bus for good.
    if (!(it->second == action)) {
        engine::Log::Error("MessageSystemBehaviour: \"" + std::string(eventName) +
                           "\" was registered with another handler; it stays registered");
        return;
    }
    events.erase(it);
}

void MessageSystemBehaviour::OnDestroy() {
    // Derived clean-up runs while events can still reach the component, so it must leave its
    // members fit for a handler call.
    OnDestroyBehaviour();
    UnregisterAll();
}

void MessageSystemBehaviour::UnregisterAll() {
    EventManager& bus = EventManager::Instance();
    for (const auto& [name, handler] : events) bus.Unregister(name, handler);
    // The empty record makes the destructor return early after a normal OnDestroy.
    events.clear();
}

void MessageSystemBehaviour::LogNotOwnMethod(std::string_view eventName) const {
    engine::Log::Error("MessageSystemBehaviour: the handler for \"" + std::string(eventName) +
                       "\" is a method of another class than this component; ignored");
}

}  // namespace EasyMessageSystem
