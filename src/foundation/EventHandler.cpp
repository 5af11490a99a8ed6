#include "foundation/EventHandler.h"

namespace EasyMessageSystem {

EventHandler EventHandler::FromFunction(Function fn, const void* owner, uintptr_t key) {
    // Closures without an owner get a key of their own, so only copies of one closure are equal.
    static uintptr_t nextAnonymousKey = 1;
    EventHandler h;
    h.object_ = owner;
    h.methodType_ = &typeid(FunctionTag);
    if (!owner) key = nextAnonymousKey++;
    std::memcpy(h.method_.data(), &key, sizeof key);
    h.function_ = std::move(fn);
    h.invoke_ = &InvokeFunction;
    return h;
}

}  // namespace EasyMessageSystem
