#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "foundation/EventHandler.h"
#include "foundation/EventManager.h"

namespace EasyMessageSystem {

// Base of every scene component that subscribes to the bus. It registers at most one handler per name
// and takes them all off the bus when it is destroyed, so a reloaded scene leaves no handler behind.
//
//     void RaceButton::Awake() {
//         RegisterEvent(MessageSystemEvents::Game::TurnPlayer, &RaceButton::OnTurnPlayer);
//     }
class MessageSystemBehaviour : public engine::Component {
public:
    MessageSystemBehaviour() = default;
    // A template clone starts without subscriptions: it registers its own when it wakes.
    MessageSystemBehaviour(const MessageSystemBehaviour& other) : engine::Component(other) {}
    ~MessageSystemBehaviour() override;

    // Event name → the one handler this component registered under it.
    std::map<std::string, EventHandler, std::less<>> events;

    // Registers the handler on the bus and records it. A second handler under a name already held is
    // a programming error: it is logged and ignored, and the bus is left as it was.
    void RegisterEvent(std::string_view eventName, const EventHandler& action);
    void UnregisterEvent(std::string_view eventName, const EventHandler& action);

    // A method of the derived component, bound to this object.
    template <class U, class Method>
    requires std::is_member_function_pointer_v<Method U::*>
    void RegisterEvent(std::string_view eventName, Method U::*method) {
        if (U* self = Self<U>(eventName)) RegisterEvent(eventName, EventHandler::Bind(self, method));
    }
    template <class U, class Method>
    requires std::is_member_function_pointer_v<Method U::*>
    void UnregisterEvent(std::string_view eventName, Method U::*method) {
        if (U* self = Self<U>(eventName)) UnregisterEvent(eventName, EventHandler::Bind(self, method));
    }

protected:
    // Final, so no derived component can skip the unsubscription; derived clean-up goes in
    // OnDestroyBehaviour, which runs first, while the handlers are still registered.
    void OnDestroy() final;
    virtual void OnDestroyBehaviour() {}

private:
    template <class U>
    U* Self(std::string_view eventName) {
        U* self = dynamic_cast<U*>(this);
        if (!self) LogNotOwnMethod(eventName);
        return self;
    }
    void LogNotOwnMethod(std::string_view eventName) const;
    void UnregisterAll();
};

}  // namespace EasyMessageSystem
