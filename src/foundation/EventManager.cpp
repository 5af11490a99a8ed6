/*
 * Keeps one shared handler list per event name and runs the handlers synchronously. A publication
 * takes its own reference to the list, and that extra reference tells a later change to copy the
 * list before editing it. A name stays in the map once registered, even when its list becomes
 * empty.
 */
#include "foundation/EventManager.h"

#include <algorithm>

namespace EasyMessageSystem {

namespace {
// A reverse iterator's base() lies one past its element, so stepping on once first makes base()
// point at the match itself.
void EraseLastEqual(EventManager::HandlerList& list, const EventHandler& action) {
    const auto last = std::find(list.rbegin(), list.rend(), action);
    if (last != list.rend()) list.erase(std::next(last).base());
}
}  // namespace

EventManager::HandlerList& EventManager::WritableList(std::shared_ptr<HandlerList>& list) {
    // A count above 1 means a publication is still walking the list, so the map gets a copy and
    // the walk keeps the old one.
    if (list.use_count() > 1) list = std::make_shared<HandlerList>(*list);
    return *list;
}

void EventManager::Register(std::string_view eventName, const EventHandler& action) {
    auto it = eventListeners_.find(eventName);
    if (it == eventListeners_.end()) {
        eventListeners_.emplace(std::string(eventName), std::make_shared<HandlerList>(1, action));
        return;
    }
    HandlerList& list = WritableList(it->second);
    EraseLastEqual(list, action);
    list.push_back(action);
}

void EventManager::Unregister(std::string_view eventName, const EventHandler& action) {
    auto it = eventListeners_.find(eventName);
    if (it == eventListeners_.end()) return;
    // Looking first avoids copying a shared list when there is nothing to remove.
    if (std::find(it->second->begin(), it->second->end(), action) == it->second->end()) return;
    EraseLastEqual(WritableList(it->second), action);
}

void EventManager::Notify(std::string_view eventName) { Notify(eventName, EventMessage::None()); }

void EventManager::Notify(std::string_view eventName, const EventMessage& msg) {
    const auto it = eventListeners_.find(eventName);
    if (it == eventListeners_.end() || it->second->empty()) return;
    // Holding the list keeps it unchanged for this publication while handlers change the bus.
    const std::shared_ptr<const HandlerList> snapshot = it->second;
    for (const EventHandler& handler : *snapshot) handler(msg);
}

std::size_t EventManager::HandlerCount(std::string_view eventName) const {
    const auto it = eventListeners_.find(eventName);
    return it == eventListeners_.end() ? 0 : it->second->size();
}

}  // namespace EasyMessageSystem
