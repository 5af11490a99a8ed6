#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/EventMessage.h"

namespace EasyMessageSystem {

// One handler on the bus. Two handlers are equal when they call the same method on the same object,
// so binding a component's method twice yields handlers that count as one. A handler made from a free
// callable is equal only to its own copies, or to another callable given the same owner and key.
class EventHandler {
public:
    using Function = std::function<void(const EventMessage&)>;

    EventHandler() = default;

    // `method` of `object`; the method takes the message, or nothing for events that carry no value.
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static EventHandler Bind(T* object, void (U::*method)(const EventMessage&)) {
        return BindMember<U>(static_cast<U*>(object), method);
    }
    template <class T, class U>
    requires std::is_base_of_v<U, T>
    static EventHandler Bind(T* object, void (U::*method)()) { return BindMember<U>(static_cast<U*>(object), method); }

    // A closure. With an owner and a key it equals every closure made with the same pair (so its owner
    // can take it off the bus again); without, it equals only its own copies.
    static EventHandler FromFunction(Function fn, const void* owner = nullptr, uintptr_t key = 0);

    void operator()(const EventMessage& msg) const {
        if (invoke_) invoke_(*this, msg);
    }
    explicit operator bool() const { return invoke_ != nullptr; }
    const void* object() const { return object_; }

    friend bool operator==(const EventHandler& a, const EventHandler& b) {
        if (a.object_ != b.object_ || a.method_ != b.method_) return false;
        if (a.methodType_ == b.methodType_) return true;
        return a.methodType_ && b.methodType_ && *a.methodType_ == *b.methodType_;
    }

private:
    // Room for a member-function pointer (two machine words on the Itanium ABI, one elsewhere).
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct FunctionTag {};

    template <class U, class M>
    static EventHandler BindMember(U* object, M method) {
        static_assert(sizeof(M) <= sizeof(MethodBytes), "member-function pointer too large");
        EventHandler h;
        h.object_ = object;
        h.methodType_ = &typeid(M);
        std::memcpy(h.method_.data(), &method, sizeof(M));
        h.invoke_ = &InvokeMember<U, M>;
        return h;
    }

    template <class U, class M>
    static void InvokeMember(const EventHandler& h, const EventMessage& msg) {
        M method;
        std::memcpy(&method, h.method_.data(), sizeof(M));
        U* target = static_cast<U*>(const_cast<void*>(h.object_));
        if constexpr (std::is_invocable_v<M, U*, const EventMessage&>) {
            (target->*method)(msg);
        } else {
            (void)msg;
            (target->*method)();
        }
    }

    static void InvokeFunction(const EventHandler& h, const EventMessage& msg) {
        if (h.function_) h.function_(msg);
    }

    const void* object_ = nullptr;
    const std::type_info* methodType_ = nullptr;
    MethodBytes method_{};
    void (*invoke_)(const EventHandler&, const EventMessage&) = nullptr;
    Function function_;
};

}  // namespace EasyMessageSystem
