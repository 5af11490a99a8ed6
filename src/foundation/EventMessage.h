#pragma once
#include <any>
#include <string>
#include <typeinfo>
#include <utility>

namespace EasyMessageSystem {

// The optional value an event carries: a scene object pointer, a text, an enumeration value, a flag,
// a number or a list. Small values (pointers, enumerations, numbers) are stored without allocation.
class EventMessage {
public:
    EventMessage() = default;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, EventMessage>) explicit EventMessage(T&& value)
        : param(std::forward<T>(value)) {}

    std::any param;

    bool HasParam() const { return param.has_value(); }

    // The value as a T; T's default (no object, 0, false, 0.0, empty) when the message carries none.
    // A value of another type is a programming error: it is logged and read as T's default, so a
    // wrong publisher never takes the game down.
    template <class T>
    T GetParam() const {
        if (!param.has_value()) return T{};
        if (const T* value = std::any_cast<T>(&param)) return *value;
        LogWrongType(typeid(T));
        return T{};
    }

    // The shared message of events published without a value.
    static const EventMessage& None();

private:
    void LogWrongType(const std::type_info& wanted) const;
};

}  // namespace EasyMessageSystem
