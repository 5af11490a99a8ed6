/*
 * Keeps the player's progress, balances and settings in the context's preferences store, as 32-bit
 * integers and texts found by key. A read takes the stored value first and falls back on the
 * defaults table; ordinary integers are clamped to the range of their key both when written and
 * when read back. Flags are integers of 1 or 0, and times too large for 32 bits get a second,
 * textual key. Services of the context remember which keys were already logged and hold the
 * opponents' name list.
 */
#include "foundation/GameDataManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace ZembrikGames {

namespace {

engine::PreferencesStore& Store() { return engine::Context::Current().prefs(); }

// A boxed default read as another type than its own: booleans and integers convert as 1/0, anything
// else is logged and reads as the type's empty value.
void LogDefaultKind(std::string_view key, std::string_view wanted) {
    engine::Log::Error("GameDataManager: the default of \"" + std::string(key) + "\" is not " + std::string(wanted) +
                       "; it reads as empty");
}

int32_t DefaultAsInt(std::string_view key, const GameDataManager::DefaultValue& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) return *number;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
    // A listed key with no value (monostate) reads as 0 quietly; only a default of another kind,
    // such as a text, is logged.
    if (!std::holds_alternative<std::monostate>(value)) LogDefaultKind(key, "an integer");
    return 0;
}

std::string DefaultAsString(std::string_view key, const GameDataManager::DefaultValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (!std::holds_alternative<std::monostate>(value)) LogDefaultKind(key, "a text");
    return {};
}

// Cuts a UTF-8 text after maxChars characters (never inside one); true when it was longer.
bool CutToCharacters(std::string& text, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Continuation bytes were skipped above, so chars counts first bytes and the cut falls
        // where character maxChars + 1 begins. With maxChars 2, "aéb" takes four bytes: chars
        // reaches 2 at the é, and the b at byte 3 triggers the resize to 3 bytes, leaving "aé".
        if (chars++ == maxChars) {
            text.resize(i);
            return true;
        }
    }
    return false;
}

// The keys whose out-of-range stored value was logged: one line per key and process.
struct ClampedKeys {
    std::unordered_set<std::string, GameDataManager::KeyHash, std::equal_to<>> keys;
};

// The keys whose out-of-range write was logged: one line per key and process.
struct ClampedWrites {
    std::unordered_set<std::string, GameDataManager::KeyHash, std::equal_to<>> keys;
};

// The name list, loaded once per context: loaded is set even when the resource is missing, and
// hasName tells whether at least one entry is not empty.
struct NameListState {
    bool loaded = false;
    bool hasName = false;
    std::vector<std::string> names;
};

}  // namespace

// Built once on first use. The values spell out their types because the readers look at the
// variant's alternative: int32_t{1} satisfies DefaultAsInt, while a text there would be logged and
// read as 0. A default is returned without a range check, so it must itself lie inside the key's
// row in Ranges.
const GameDataManager::DefaultsTable& GameDataManager::DataKey::Defaults() {
    static const DefaultsTable table = [] {
        DefaultsTable t;
        t.emplace(NextLevel, int32_t{1});
        t.emplace(NextSortColorsLevel, int32_t{1});
        t.emplace(ChallengeBeginLevel, int32_t{1});
        t.emplace(Currency, int32_t{250});
        t.emplace(VoxelBlock, int32_t{20});
        t.emplace(LastUpdateRankDate, std::string());
        t.emplace(Rank, int32_t{15000});
        t.emplace(CurrentSkin, std::string("1"));
        t.emplace(UnlockingSkin, std::monostate{});
        t.emplace(UnlockingSkinFinishLevels, int32_t{-1});
        t.emplace(EnableVibrate, true);
        t.emplace(ColorBlindAid, false);
        t.emplace(EnableVolume, true);
        t.emplace(ChallengeTimer, int32_t{-1});
        t.emplace(DailyRewardsDate, std::string());
        t.emplace(LastLoginDate, std::string());
        t.emplace(PendingLoginDate, std::string());
        t.emplace(NextVoxelArtIndex, int32_t{0});
        t.emplace(FinishedVoxelArtStep, int32_t{0});
        t.emplace(PlayerMatchStatus, int32_t{-1});
        t.emplace(NextMatchDay, int32_t{-1});
        t.emplace(ChampionCount, int32_t{0});
        t.emplace(KeyCount, int32_t{0});
        t.emplace(UnpaidLevelCoins, int32_t{0});
        t.emplace(ChallengeCompletedCount, int32_t{0});
        t.emplace(RaceBeginTime, int32_t{-1});
        t.emplace(RaceDeclinedDate, std::string());
        t.emplace(LastIAPPopupShowTime, int32_t{0});
        t.emplace(LastIAPPopupShowLevel, int32_t{0});
        t.emplace(IAPPopupShowCount, int32_t{0});
        return t;
    }();
    return table;
}

// Inclusive limits for integer keys; a key without a row is bound only by int32_t. A lower limit
// of -1 makes room for the -1 these keys default to: raising it to 0 would make a stored -1 read
// as 0.
const GameDataManager::RangesTable& GameDataManager::DataKey::Ranges() {
    static const RangesTable table = [] {
        constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
        RangesTable t;
        t.emplace(NextLevel, IntRange{1, MaxLevel});
        t.emplace(NextSortColorsLevel, IntRange{1, MaxLevel});
        t.emplace(ChallengeBeginLevel, IntRange{1, MaxLevel});
        t.emplace(Currency, IntRange{0, kMax});
        t.emplace(VoxelBlock, IntRange{0, kMax});
        t.emplace(Rank, IntRange{1, kMax});
        t.emplace(UnlockingSkinFinishLevels, IntRange{-1, kMax});
        t.emplace(ChallengeTimer, IntRange{-1, kMax});
        t.emplace(NextVoxelArtIndex, IntRange{0, 1000});
        t.emplace(FinishedVoxelArtStep, IntRange{0, kMax});
        t.emplace(PlayerMatchStatus, IntRange{-1, 3});
        t.emplace(NextMatchDay, IntRange{-1, MaxLevel + 10});
        t.emplace(ChampionCount, IntRange{0, kMax});
        t.emplace(KeyCount, IntRange{0, 999});
        t.emplace(UnpaidLevelCoins, IntRange{0, kMax});
        t.emplace(ChallengeCompletedCount, IntRange{0, kMax});
        t.emplace(RaceBeginTime, IntRange{-1, kMax});
        t.emplace(RaceBeginLevel, IntRange{0, MaxLevel});
        t.emplace(LastIAPPopupShowTime, IntRange{0, kMax});
        t.emplace(LastIAPPopupShowLevel, IntRange{0, MaxLevel});
        t.emplace(IAPPopupShowCount, IntRange{0, kMax});
        // The last three rows are prefixes, not whole keys: RangeOf applies them to the per-item
        // keys that ItemKey builds.
        t.emplace(SkinUnlockWayPre, IntRange{0, 2});
        t.emplace(UsedBufferCountPre, IntRange{0, kMax});
        t.emplace(BufferCountPre, IntRange{0, kMax});
        return t;
    }();
    return table;
}

// Looks for an exact row first, then for a per-item prefix; nullptr means the key has no range.
// The pointer refers to the static table, so it stays valid.
const GameDataManager::IntRange* GameDataManager::RangeOf(std::string_view key) {
    const RangesTable& ranges = DataKey::Ranges();
    if (const auto it = ranges.find(key); it != ranges.end()) return &it->second;
    for (const std::string_view prefix :
         {DataKey::SkinUnlockWayPre, DataKey::UsedBufferCountPre, DataKey::BufferCountPre}) {
        // The result of find is dereferenced unchecked, so a prefix added to this list needs its
        // own row in Ranges.
        if (key.size() > prefix.size() && key.starts_with(prefix)) return &ranges.find(prefix)->second;
    }
    return nullptr;
}

std::string GameDataManager::ItemKey(std::string_view prefix, std::string_view itemId) {
    std::string key;
    key.reserve(prefix.size() + itemId.size());
    key.append(prefix).append(itemId);
    return key;
}

std::string GameDataManager::ItemKey(std::string_view prefix, int itemId) {
    return ItemKey(prefix, std::to_string(itemId));
}

std::string GameDataManager::ItemKey(std::string_view prefix, BufferType type) {
    return ItemKey(prefix, BufferTypeName(type));
}

// Replaces the whole defaults table, not single rows: a key absent from the new one reads as 0,
// false or empty even if DataKey::Defaults lists it. The ranges stay as they are.
void GameDataManager::Init(DefaultsTable defaults) {
    ownDefaults_ = std::move(defaults);
    defaults_ = &ownDefaults_;
}

const GameDataManager::DefaultValue* GameDataManager::FindDefault(std::string_view key) const {
    const auto it = defaults_->find(key);
    return it == defaults_->end() ? nullptr : &it->second;
}

void GameDataManager::SetIntValue(std::string_view key, int32_t value) { SetIntClamped(key, value); }

// An unstored key returns defaultValue as given, unclamped. A stored value outside the range is
// clamped for the caller only; this read does not correct the store. For example, a stored
// KeyCount of 1500 reads as 999.
int32_t GameDataManager::GetIntValue(std::string_view key, int32_t defaultValue) const {
    int32_t value = defaultValue;
    if (!Store().GetInt(key, &value)) return defaultValue;
    const IntRange* range = RangeOf(key);
    if (!range || (value >= range->min && value <= range->max)) return value;
    const int32_t clamped = std::clamp(value, range->min, range->max);
    auto& logged = engine::Context::Current().Service<ClampedKeys>().keys;
    if (logged.find(key) == logged.end()) {
        logged.emplace(key);
        engine::Log::Error("GameDataManager: the stored \"" + std::string(key) + "\" is " + std::to_string(value) +
                           ", outside " + std::to_string(range->min) + " to " + std::to_string(range->max) +
                           "; read as " + std::to_string(clamped));
    }
    return clamped;
}

bool GameDataManager::GetStoredIntValue(std::string_view key, int32_t* out) const { return Store().GetInt(key, out); }

// Starts from the stored value or the default and returns the total now held: with nothing stored,
// adding 50 to Currency gives 250 + 50 = 300 under the built-in defaults.
int32_t GameDataManager::AddIntSaturating(std::string_view key, int64_t delta) {
    // Saturating at the range is what a counter does at its limit, not a mistake: clamped here, unlogged.
    const IntRange* range = RangeOf(key);
    const int64_t low = range ? range->min : std::numeric_limits<int32_t>::min();
    const int64_t high = range ? range->max : std::numeric_limits<int32_t>::max();
    // The delta is cut to the width of the range before the addition, since a huge int64_t delta
    // could overflow the sum. KeyCount at 990 plus 5000: the delta becomes 999, the sum 1989, the
    // stored value 999.
    const int64_t sum =
        std::clamp<int64_t>(int64_t{GetIntValue(key)} + std::clamp<int64_t>(delta, -high + low, high - low), low, high);
    SetIntClamped(key, sum);
    return GetIntValue(key);
}

void GameDataManager::SetIntClamped(std::string_view key, int64_t value) {
    const IntRange* range = RangeOf(key);
    const int64_t low = range ? range->min : std::numeric_limits<int32_t>::min();
    const int64_t high = range ? range->max : std::numeric_limits<int32_t>::max();
    const int64_t stored = std::clamp(value, low, high);
    if (stored != value && range) {
        // A write outside the key's own range is the game's mistake, never the player's: logged once per key.
        auto& logged = engine::Context::Current().Service<ClampedWrites>().keys;
        if (logged.find(key) == logged.end()) {
            logged.emplace(key);
            engine::Log::Error("GameDataManager: " + std::to_string(value) + " for \"" + std::string(key) +
                               "\" is outside " + std::to_string(low) + " to " + std::to_string(high) + "; stored as " +
                               std::to_string(stored));
        }
    }
    Store().SetInt(key, static_cast<int32_t>(stored));
}

int32_t GameDataManager::GetIntValue(std::string_view key) const {
    const DefaultValue* boxed = FindDefault(key);
    return GetIntValue(key, boxed ? DefaultAsInt(key, *boxed) : 0);
}

// Stores seconds beyond 32 bits in two keys: 5000000000 leaves 2147483647 under the key and the
// full digits as text under the key plus TimeSecondsSuffix. A time that fits writes only the
// integer.
void GameDataManager::SetTimeValue(std::string_view key, int64_t seconds) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    const int64_t stored = std::clamp(seconds, kLow, kHigh);
    // The whole value first: the companion only counts once the 32-bit key agrees with it.
    if (stored != seconds) Store().SetString(ItemKey(key, TimeSecondsSuffix), std::to_string(seconds));
    Store().SetInt(key, static_cast<int32_t>(stored));
}

int64_t GameDataManager::GetTimeValue(std::string_view key, int64_t defaultValue) const {
    int32_t stored = 0;
    if (!Store().GetInt(key, &stored)) return defaultValue;
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min(), kHigh = std::numeric_limits<int32_t>::max();
    if (stored == kLow || stored == kHigh) {
        std::string whole;
        if (Store().GetString(ItemKey(key, TimeSecondsSuffix), &whole)) {
            int64_t seconds = 0;
            const char* end = whole.data() + whole.size();
            const auto [ptr, ec] = std::from_chars(whole.data(), end, seconds);
            // The text counts only if it is a number to its last character and clamps to the very
            // integer stored. "5000000000" clamps to 2147483647 and is returned in full; a text
            // such as "12" beside that integer is ignored.
            if (ec == std::errc() && ptr == end && std::clamp<int64_t>(seconds, kLow, kHigh) == stored) return seconds;
        }
    }
    // The key is known to be stored by now; reading it through GetIntValue applies the key's range
    // and its log line.
    return GetIntValue(key, static_cast<int32_t>(std::clamp<int64_t>(defaultValue, kLow, kHigh)));
}

int64_t GameDataManager::GetTimeValue(std::string_view key) const {
    const DefaultValue* boxed = FindDefault(key);
    return GetTimeValue(key, boxed ? DefaultAsInt(key, *boxed) : 0);
}

void GameDataManager::SetStringValue(std::string_view key, std::string_view value) { Store().SetString(key, value); }

std::string GameDataManager::GetStringValue(std::string_view key, std::string_view defaultValue) const {
    std::string value;
    if (Store().GetString(key, &value)) return value;
    return std::string(defaultValue);
}

std::string GameDataManager::GetStringValue(std::string_view key) const {
    std::string value;
    if (Store().GetString(key, &value)) return value;
    const DefaultValue* boxed = FindDefault(key);
    return boxed ? DefaultAsString(key, *boxed) : std::string();
}

void GameDataManager::SetBoolValue(std::string_view key, bool trueOrFalse) { SetIntValue(key, trueOrFalse ? 1 : 0); }

bool GameDataManager::GetBoolValue(std::string_view key, bool defaultValue) const {
    // Only 1 is true; a stored 2, for instance, reads as false.
    return GetIntValue(key, defaultValue ? 1 : 0) == 1;
}

bool GameDataManager::GetBoolValue(std::string_view key) const {
    const DefaultValue* boxed = FindDefault(key);
    return GetBoolValue(key, boxed && DefaultAsInt(key, *boxed) == 1);
}

const std::vector<std::string>& GameDataManager::Name::NameList() {
    NameListState& state = engine::Context::Current().Service<NameListState>();
    if (state.loaded) return state.names;
    // Set before loading, so a missing resource is tried and logged once, not at each call.
    state.loaded = true;
    if (const auto text = engine::Context::Current().resources().LoadText("NameList")) {
        std::size_t begin = 0;
        for (;;) {
            const std::size_t end = text->find('\n', begin);
            // Blank lines stay in the list as empty names, and a text ending in a newline adds one
            // more at the end: the lines A and B, each closed by a newline, give A, B and an empty
            // name.
            state.names.emplace_back(text->substr(begin, end == std::string::npos ? std::string::npos : end - begin));
            if (end == std::string::npos) break;
            begin = end + 1;
        }
    }
    int cut = 0;
    for (auto& name : state.names) {
        cut += CutToCharacters(name, MaxNameLength) ? 1 : 0;
        state.hasName = state.hasName || !name.empty();
    }
    if (cut > 0) {
        engine::Log::Error("GameDataManager: " + std::to_string(cut) + " names in \"NameList\" are longer than " +
                           std::to_string(MaxNameLength) + " characters; cut to that length");
    }
    if (!state.hasName) {
        engine::Log::Error("GameDataManager: the \"NameList\" resource holds no names; opponents are called \"" +
                           std::string(FallbackName) + "\"");
    }
    return state.names;
}

std::string GameDataManager::Name::GetRandomName() {
    const std::vector<std::string>& names = NameList();
    // NameList must run first, because it fills hasName. This test also keeps an empty list away
    // from the draw and the indexing below.
    if (!engine::Context::Current().Service<NameListState>().hasName) return std::string(FallbackName);
    const int index = engine::Context::Current().random().Range(0, static_cast<int>(names.size()));
    return names[static_cast<std::size_t>(index)];
}

// The price is picked by the enumerator's number, so reordering rules::Booster moves the prices.
// Number 2 costs 600; a number outside 0 to 4 costs 0.
int GameDataManager::Price::GetBufferPrice(BufferType type) {
    static constexpr std::array<int, 5> kPrices{100, 400, 600, 800, 500};
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= static_cast<int32_t>(kPrices.size())) return 0;
    return kPrices[static_cast<std::size_t>(index)];
}

int GameDataManager::Reward::MarkToCurrency(int mark) { return 10 * mark; }

// Draws afresh on each call, so a caller that needs the amount twice must keep the result. A mark
// of 5 asks for a number between 40 and 80.
int GameDataManager::Reward::MarkToRank(int mark) {
    return engine::Context::Current().random().Range(8 * mark, 16 * mark);
}

}  // namespace ZembrikGames
