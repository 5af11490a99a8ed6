#pragma once
#include <bitset>
#include <cstddef>

// The parts of the table scene that belong to subsystems built later. Each place that would run one calls
// Later(hook), which logs once per scene that the part was skipped; the subsystem replaces the call.
class LaterHooks {
public:
    enum class Hook {
        Skins,
        DailyRewards,
        Key,
        StoreOffers,
        Count
    };
    void Later(Hook hook);

private:
    std::bitset<static_cast<size_t>(Hook::Count)> logged_;
};
