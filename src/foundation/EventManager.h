#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Context.h"
#include "foundation/EventHandler.h"
#include "foundation/EventMessage.h"

namespace EasyMessageSystem {

// The process-wide publish/subscribe bus keyed by event name. Publication is synchronous and
// re-entrant: a handler may publish, register or unregister, and every publication calls the handler
// list as it stood when that publication began.
class EventManager {
public:
    using HandlerList = std::vector<EventHandler>;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // A list is shared with every publication that is walking it; a change while it is shared makes a
    // fresh copy (copy on write), so publishing allocates nothing in steady state.
    using ListenerMap = std::unordered_map<std::string, std::shared_ptr<HandlerList>, NameHash, std::equal_to<>>;

    static EventManager& Instance() { return engine::Context::Current().Service<EventManager>(); }

    // Appends `action` to the name's list, first taking out an equal handler (so it ends up once, last).
    void Register(std::string_view eventName, const EventHandler& action);
    // Takes the last handler equal to `action` off the name's list; the name stays known.
    void Unregister(std::string_view eventName, const EventHandler& action);
    // Calls every handler of the name, in order; nothing when the name is unknown or has no handlers.
    void Notify(std::string_view eventName);
    void Notify(std::string_view eventName, const EventMessage& msg);

    const ListenerMap& eventListeners() const { return eventListeners_; }
    // Handlers currently registered under the name (0 for an unknown name).
    std::size_t HandlerCount(std::string_view eventName) const;

private:
    // The name's list, ready to be changed: never one that a running publication holds.
    HandlerList& WritableList(std::shared_ptr<HandlerList>& list);

    ListenerMap eventListeners_;
};

}  // namespace EasyMessageSystem
