#pragma once
#include <array>
#include <string_view>

#include "match/rules/Booster.h"

// The boosters: the rules' one enumeration (its None is no booster). The enumerator names are part of the
// persisted keys: never rename them.
using BufferType = rules::Booster;

inline constexpr std::array<BufferType, 5> kBufferTypes{BufferType::Hint, BufferType::TurnOverColumn, BufferType::Robot,
                                                        BufferType::FlipTiles, BufferType::ReplaceTheTile};

// The enumerator's name as text ("Hint", "TurnOverColumn", ...); empty for a value outside the enumeration.
constexpr std::string_view BufferTypeName(BufferType type) {
    switch (type) {
        case BufferType::Hint:
            return "Hint";
        case BufferType::TurnOverColumn:
            return "TurnOverColumn";
        case BufferType::Robot:
            return "Robot";
        case BufferType::FlipTiles:
            return "FlipTiles";
        case BufferType::ReplaceTheTile:
            return "ReplaceTheTile";
        case BufferType::None:
            break;
    }
    return {};
}
