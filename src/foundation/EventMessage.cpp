/*
 * Supplies the untemplated part of EventMessage: one empty message shared by valueless events, and
 * the log line GetParam writes for mistyped reads.
 */
#include "foundation/EventMessage.h"

#include "engine/Log.h"

namespace EasyMessageSystem {

const EventMessage& EventMessage::None() {
    static const EventMessage none;
    return none;
}

void EventMessage::LogWrongType(const std::type_info& wanted) const {
    engine::Log::Error(std::string("EventMessage: param holds ") + param.type().name() + ", read as " + wanted.name() +
                       "; using the default");
}

}  // namespace EasyMessageSystem
