#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/Context.h"
#include "foundation/BufferType.h"

namespace ZembrikGames {

// The one gateway between the game and the persisted preferences: every value that survives a restart
// is read and written here, under the key catalog of DataKey, with the defaults of its table.
class GameDataManager {
public:
    // A boxed default: an absent text (std::monostate), an integer, a boolean or a text.
    using DefaultValue = std::variant<std::monostate, int32_t, bool, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using DefaultsTable = std::unordered_map<std::string, DefaultValue, KeyHash, std::equal_to<>>;

    // The sound range of a stored integer: what a healthy game can have written there.
    struct IntRange {
        int32_t min = std::numeric_limits<int32_t>::min();
        int32_t max = std::numeric_limits<int32_t>::max();
    };
    using RangesTable = std::unordered_map<std::string, IntRange, KeyHash, std::equal_to<>>;

    // The key catalog. A constant ending in "Pre-" (or "Pre") is a prefix: the full key is the prefix
    // followed directly by the item's id (ItemKey).
    //
    // Every stored integer counter, time and index has its sound range in Ranges() (a prefix's range
    // holds for all its per-item keys). A stored value outside it (a damaged or hand-edited store) is
    // read clamped into it, with one log line per key; the stored value itself is left alone until
    // the game writes the key. Counters move only through AddIntSaturating, and values worked out
    // from others (the next level, the next match day) are written through SetIntClamped, so no
    // addition ever wraps. A new integer key gets its row in Ranges() and the same two helpers.
    struct DataKey {
        static constexpr std::string_view NextLevel = "GameDataManager.NextLevel";
        static constexpr std::string_view NextSortColorsLevel = "GameDataManager.NextSortColorsLevel";
        static constexpr std::string_view ChallengeBeginLevel = "GameDataManager.ChallengeBeginLevel";
        static constexpr std::string_view Currency = "GameDataManager.Currency";
        static constexpr std::string_view VoxelBlock = "GameDataManager.VoxelBlock";
        static constexpr std::string_view LastUpdateRankDate = "GameDataManager.LastUpdateRankDate";
        static constexpr std::string_view Rank = "GameDataManager.Rank";
        static constexpr std::string_view CurrentSkin = "GameDataManager.CurrentSkin";
        static constexpr std::string_view UnlockingSkin = "GameDataManager.UnlockingSkin";
        static constexpr std::string_view UnlockingSkinFinishLevels = "GameDataManager.UnlockingSkinFinishLevels";
        static constexpr std::string_view EnableVibrate = "GameDataManager.EnableVibrate";
        static constexpr std::string_view EnableVolume = "GameDataManager.EnableVolume";
        // A symbol on each plain-colour tile besides its colour.
        static constexpr std::string_view ColorBlindAid = "GameDataManager.ColorBlindAid";
        static constexpr std::string_view ChallengeTimer = "GameDataManager.ChallengeTimer";
        static constexpr std::string_view DailyRewardsDate = "GameDataManager.DailyRewardsDate";
        static constexpr std::string_view LastLoginDate = "GameDataManager.LastLoginDate";
        // A date far from the last visit, not yet taken as it (DailyRewardsCalendar::Decide).
        static constexpr std::string_view PendingLoginDate = "GameDataManager.PendingLoginDate";
        static constexpr std::string_view NextVoxelArtIndex = "GameDataManager.NextVoxelArtIndex";
        static constexpr std::string_view FinishedVoxelArtStep = "GameDataManager.FinishedVoxelArtStep";
        static constexpr std::string_view PlayerMatchStatus = "GameDataManager.PlayerMatchStatus";
        static constexpr std::string_view NextMatchDay = "GameDataManager.NextMatchDay";
        static constexpr std::string_view ChampionCount = "GameDataManager.ChampionCount";
        static constexpr std::string_view KeyCount = "GameDataManager.KeyCount";
        // The coins of a won level booked but not yet paid by its level-complete panel; paid at the next
        // start when the game closed before the panel paid them. 0 when nothing is owed.
        static constexpr std::string_view UnpaidLevelCoins = "GameDataManager.UnpaidLevelCoins";
        static constexpr std::string_view ChallengeCompletedCount = "GameDataManager.ChallengeCompletedCount";
        static constexpr std::string_view RaceBeginTime = "GameDataManager.RaceBeginTime";
        // No entry in the defaults: reads as 0 unless the caller passes a default.
        static constexpr std::string_view RaceBeginLevel = "GameDataManager.RaceBeginLevel";
        // The local date on which the player last turned a race down: one offer a day.
        static constexpr std::string_view RaceDeclinedDate = "GameDataManager.RaceDeclinedDate";
        static constexpr std::string_view LastIAPPopupShowTime = "GameDataManager.LastIAPPopupShowTime";
        static constexpr std::string_view LastIAPPopupShowLevel = "GameDataManager.LastIAPPopupShowLevel";
        static constexpr std::string_view IAPPopupShowCount = "GameDataManager.IAPPopupShowCount";

        static constexpr std::string_view UnlockSkinPre = "GameDataManager.UnlockSkinPre-";
        static constexpr std::string_view SkinStatusPre = "GameDataManager.SkinStatusPre-";
        static constexpr std::string_view SkinHighlightPre = "GameDataManager.SkinHighlightPre-";
        static constexpr std::string_view SkinUnlockWayPre = "GameDataManager.SkinUnlockWayPre-";
        static constexpr std::string_view UsedBufferCountPre = "GameDataManager.UsedBufferCountPre-";
        static constexpr std::string_view BufferCountPre = "GameDataManager.BufferCountPre-";
        // No dash: slot 3 is this prefix followed directly by "3".
        static constexpr std::string_view OpponentInfoPre = "GameDataManager.OpponentInfoPre";

        // The defaults of the catalog, built once.
        static const DefaultsTable& Defaults();
        // The sound range of each integer key or prefix, built once.
        static const RangesTable& Ranges();
        // The highest level index of any level type that the store keeps.
        static constexpr int32_t MaxLevel = 1'000'000;
    };

    // The prefix followed directly by the item's id ("GameDataManager.SkinStatusPre-" + "7").
    static std::string ItemKey(std::string_view prefix, std::string_view itemId);
    static std::string ItemKey(std::string_view prefix, int itemId);
    // A per-booster key: the prefix followed by the enumerator's name ("...BufferCountPre-Hint").
    static std::string ItemKey(std::string_view prefix, BufferType type);

    static GameDataManager& Instance() { return engine::Context::Current().Service<GameDataManager>(); }
    GameDataManager() = default;
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    // The defaults the one-argument getters use.
    const DefaultsTable& Defaults() const { return *defaults_; }
    // Replaces the defaults table of the one-argument getters.
    void Init(DefaultsTable defaults);

    // Every integer write goes through the key's range: a value outside it is stored clamped into it
    // (one log line per key), so the store never holds what the game itself could not have meant.
    void SetIntValue(std::string_view key, int32_t value);
    // Adds delta to the stored integer (read within its range), saturating at the key's range (or at
    // the 32-bit limits for a key without one); writes and returns the new value.
    int32_t AddIntSaturating(std::string_view key, int64_t delta);
    // Writes value clamped into the key's range (or the 32-bit limits): for values worked out from
    // others, such as the current level + 1.
    void SetIntClamped(std::string_view key, int64_t value);
    // The range of the key (its own row, else its prefix's), or nullptr.
    static const IntRange* RangeOf(std::string_view key);
    // The stored integer, or the default when the key was never written (or holds a text).
    int32_t GetIntValue(std::string_view key, int32_t defaultValue) const;
    int32_t GetIntValue(std::string_view key) const;
    // The integer exactly as stored, outside any range (for checks of the store itself); false when the
    // key holds no integer.
    bool GetStoredIntValue(std::string_view key, int32_t* out) const;
    // Stores a time in whole seconds. The key itself keeps the 32-bit format older builds read; a time
    // past it (after 2038-01-19T03:14:07Z) is stored there clamped, and whole under the key followed by
    // TimeSecondsSuffix, as decimal text.
    void SetTimeValue(std::string_view key, int64_t seconds);
    // The time stored by SetTimeValue, in 64 bits: the whole value when the companion key agrees with the
    // 32-bit one (an older build that wrote the key since leaves them disagreeing, and its value wins),
    // else the 32-bit value read within the key's range; defaultValue when the key was never written.
    int64_t GetTimeValue(std::string_view key, int64_t defaultValue) const;
    int64_t GetTimeValue(std::string_view key) const;
    static constexpr std::string_view TimeSecondsSuffix = ".Seconds64";
    void SetStringValue(std::string_view key, std::string_view value);
    std::string GetStringValue(std::string_view key, std::string_view defaultValue) const;
    std::string GetStringValue(std::string_view key) const;
    // Stored as the integer 1 or 0; reads true only when the stored integer is exactly 1.
    void SetBoolValue(std::string_view key, bool trueOrFalse);
    bool GetBoolValue(std::string_view key, bool defaultValue) const;
    bool GetBoolValue(std::string_view key) const;

    // The opponent names, from the text resource "NameList", one per line.
    class Name {
    public:
        // Every line of the resource, in order, empty lines kept; loaded once, on first use.
        static const std::vector<std::string>& NameList();
        // A uniformly drawn name; "Player" when the list holds no name at all.
        static std::string GetRandomName();
        static constexpr std::string_view FallbackName = "Player";
        // Names longer than this many characters are cut when the list is read: a name is shown on
        // the table, the bracket and the ladder, and a runaway line must not become a runaway label.
        static constexpr std::size_t MaxNameLength = 32;
    };

    // Booster prices in coins.
    class Price {
    public:
        // 0 for a value outside the enumeration.
        static int GetBufferPrice(BufferType type);
    };

    // The regular level index from which each booster is offered.
    class Buffer {
    public:
        static constexpr int HintBufferUnlockLevel = 3;
        static constexpr int TurnOverColumnBufferUnlockLevel = 5;
        static constexpr int FlipTilesBufferUnlockLevel = 7;
        static constexpr int ReplaceTheTileBufferUnlockLevel = 8;
        static constexpr int RobotBufferUnlockLevel = 10;
    };

    // The rewards of a won regular level, from its mark (column count × row count).
    class Reward {
    public:
        static int MarkToCurrency(int mark);
        // Uniform in [8 × mark, 16 × mark), drawn from the engine's generator.
        static int MarkToRank(int mark);
    };

private:
    const DefaultValue* FindDefault(std::string_view key) const;

    const DefaultsTable* defaults_ = &DataKey::Defaults();
    DefaultsTable ownDefaults_;
};

}  // namespace ZembrikGames
