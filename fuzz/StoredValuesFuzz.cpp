// libFuzzer target for the parsers of stored values: whatever bytes lie under the catalog's keys, every
// reader of the store must give a sound value without crashing (AddressSanitizer and UBSan watch).
// Build and run: see docs/reliability.md (clang, -DTILEDUEL_FUZZ=ON).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <variant>

#include "engine/Context.h"
#include "engine/Log.h"
#include "foundation/BufferType.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "match/LevelSetup.h"
#include "progression/GameSkinManager.h"
#include "progression/MatchManager.h"

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    // The first four bytes are the integer every integer key holds; the rest is the text of every text key.
    std::int32_t number = 0;
    if (size >= sizeof number) std::memcpy(&number, data, sizeof number);
    const std::string_view text(reinterpret_cast<const char*>(data) + (size >= 4 ? 4 : 0), size >= 4 ? size - 4 : 0);

    engine::Context context;
    GameDataManager& store = GameDataManager::Instance();
    for (const auto& [key, value] : Key::Defaults()) {
        if (std::holds_alternative<std::string>(value) || std::holds_alternative<std::monostate>(value)) {
            store.SetStringValue(key, text);
        } else {
            store.SetIntValue(key, number);
        }
    }
    for (const auto& [key, range] : Key::Ranges()) {
        const bool prefix = key.ends_with("Pre-");
        const std::string full = prefix ? key + std::string(text.substr(0, 16)) : key;
        store.SetIntValue(full, number);
        const std::int32_t read = store.GetIntValue(full);
        if (read < range.min || read > range.max) __builtin_trap();
    }
    for (const BufferType type : kBufferTypes)
        store.SetIntValue(GameDataManager::ItemKey(Key::BufferCountPre, type), number);
    for (int slot = 1; slot <= MatchManager::OpponentCount; ++slot) {
        store.SetStringValue(GameDataManager::ItemKey(Key::OpponentInfoPre, slot), text);
    }

    (void)MatchManager::String2OpponentInfo(text);
    (void)MatchManager::Instance().GetOpponentInfos();
    (void)MatchManager::Instance().GetOpponentInfo();
    (void)ZembrikGames::TimeUtil::ParseDay(text);
    if (LevelSetup::CurrentSkinFlag() < 1) __builtin_trap();
    (void)GameSkinManager::Instance().GetCurrentSkinFlag();
    store.AddIntSaturating(Key::Currency, number);
    store.SetTimeValue(Key::ChallengeTimer, std::int64_t{number} * 4096);
    return 0;
}
