#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The boosters. The enumerator names are part of the persisted keys: never rename them.
enum class BufferType : int32_t {
    Hint = 0,
    TurnOverColumn = 1,
    Robot = 2,
    FlipTiles = 3,
    ReplaceTheTile = 4,
};

inline constexpr std::array<BufferType, 5> kBufferTypes{BufferType::Hint, BufferType::TurnOverColumn, BufferType::Robot,
                                                        BufferType::FlipTiles, BufferType::ReplaceTheTile};

// The enumerator's name as text ("Hint", "TurnOverColumn", ...); empty for a value outside the enumeration.
constexpr std::string_view BufferTypeName(BufferType type) {
    switch (type) {
        case BufferType::Hint: return "Hint";
        case BufferType::TurnOverColumn: return "TurnOverColumn";
        case BufferType::Robot: return "Robot";
        case BufferType::FlipTiles: return "FlipTiles";
        case BufferType::ReplaceTheTile: return "ReplaceTheTile";
    }
    return {};
}
