/*
 * Keeps each skin's flags in the game data store under keys made from a prefix and the skin id,
 * and combines them with fixed default sets. A skin is first unlocked and then made valid, and
 * GetSkinState derives what to show from those two flags and the unlock way. One locked skin at a
 * time is the target of level progress; unlocking it moves the target to the next locked one.
 * Instance runs Init before handing the manager out, because the lists of locked and unlocked
 * skins are built from SkinIds.
 */
#include "progression/GameSkinManager.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "foundation/GameDataManager.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

// The size is a template parameter because the default sets differ in length.
template <size_t N>
bool Contains(const std::array<std::string_view, N>& set, std::string_view id) {
    return std::find(set.begin(), set.end(), id) != set.end();
}

}  // namespace

GameSkinManager& GameSkinManager::Instance() {
    GameSkinManager& manager = engine::Context::Current().Service<GameSkinManager>();
    if (!manager.Inited) manager.Init();
    return manager;
}

void GameSkinManager::Init() {
    if (Inited) return;
    Inited = true;
    // The ids come first: both later steps walk SkinIds, and with an empty list no unlock way
    // would be written and no locked skin found.
    InitDefaultIds();
    InitSkinUnlockWay();
    ConfigUnlockingSkin();
}

void GameSkinManager::InitDefaultIds() {
    SkinIds.clear();
    for (int i = 1; i <= SkinCount; ++i) SkinIds.push_back(std::to_string(i));
}

void GameSkinManager::InitSkinUnlockWay() {
    GameDataManager& data = GameDataManager::Instance();
    for (const std::string& id : SkinIds) {
        const int way = (id == "3" || id == "4") ? SkinUnlockWayCoin : SkinUnlockWayAd;
        const std::string key = GameDataManager::ItemKey(DataKey::SkinUnlockWayPre, id);
        // The ways never change: a store that already holds them is not written again at every start.
        if (data.GetIntValue(key, 0) != way) data.SetIntValue(key, way);
    }
}

// A stored target that is a skin id is kept together with its count, so progress survives a
// restart. Otherwise the first locked skin becomes the target with count 0; in a fresh store that
// is "6", since "1" to "5" are unlocked by default. With nothing locked the store is left as it
// is.
void GameSkinManager::ConfigUnlockingSkin() {
    const std::string unlocking = GetUnlockingSkinId();
    if (!unlocking.empty() && IsSkinId(unlocking)) return;
    if (!unlocking.empty()) {
        engine::Log::Error("GameSkinManager: the stored skin in progress \"" + unlocking +
                           "\" is not a skin id; progress starts on the first locked skin");
    }
    const std::vector<std::string> locked = GetLockSkinIds();
    if (locked.empty()) return;
    GameDataManager& data = GameDataManager::Instance();
    data.SetStringValue(DataKey::UnlockingSkin, locked.front());
    data.SetIntValue(DataKey::UnlockingSkinFinishLevels, 0);
}

// Accepts only the exact spelling used in the store keys: "7a" fails because parsing stops early,
// "25" is out of range, and "07" is refused for its leading zero. Empty text already fails in
// from_chars, so front() is not reached for it.
bool GameSkinManager::IsSkinId(std::string_view id) {
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    return error == std::errc() && end == id.data() + id.size() && value >= 1 && value <= SkinCount &&
           id.front() != '0';
}

bool GameSkinManager::IsSkinUnlock(std::string_view id) const {
    // Default skins need no stored flag, and a stored false cannot lock them.
    return Contains(DefaultUnlockSkins, id) ||
           GameDataManager::Instance().GetBoolValue(GameDataManager::ItemKey(DataKey::UnlockSkinPre, id));
}

bool GameSkinManager::IsSkinValid(std::string_view id) const {
    return Contains(DefaultValidSkins, id) ||
           GameDataManager::Instance().GetBoolValue(GameDataManager::ItemKey(DataKey::SkinStatusPre, id));
}

bool GameSkinManager::IsSkinHighlighted(std::string_view id) const {
    return Contains(DefaultHighlightedSkins, id) ||
           GameDataManager::Instance().GetBoolValue(GameDataManager::ItemKey(DataKey::SkinHighlightPre, id));
}

int GameSkinManager::GetSkinUnlockWay(std::string_view id) const {
    const int way = GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(DataKey::SkinUnlockWayPre, id),
                                                            SkinUnlockWayAd);
    // Any stored value other than the coin way reads as the advert way, so callers see only these
    // two.
    return way == SkinUnlockWayCoin ? SkinUnlockWayCoin : SkinUnlockWayAd;
}

GameSkinManager::SkinState GameSkinManager::GetSkinState(std::string_view id) const {
    // The lock is tested first, so a valid flag on a locked skin does not make it Owned. With only
    // the defaults, "1" is Owned, "3" is ToBuy, "5" is ToClaim and "6" is Locked.
    if (!IsSkinUnlock(id)) return SkinState::Locked;
    if (IsSkinValid(id)) return SkinState::Owned;
    return GetSkinUnlockWay(id) == SkinUnlockWayCoin ? SkinState::ToBuy : SkinState::ToClaim;
}

void GameSkinManager::UnlockSkin(std::string_view id) {
    // The flag must be stored before the chain moves on; otherwise this skin would still be the
    // first locked one and be chosen again.
    GameDataManager::Instance().SetBoolValue(GameDataManager::ItemKey(DataKey::UnlockSkinPre, id), true);
    OnUnlockSkin(id);
}

void GameSkinManager::EnableSkin(std::string_view id) {
    GameDataManager::Instance().SetBoolValue(GameDataManager::ItemKey(DataKey::SkinStatusPre, id), true);
}

void GameSkinManager::SetSkin(std::string_view id) {
    GameDataManager::Instance().SetStringValue(DataKey::CurrentSkin, id);
}

void GameSkinManager::SetSkinHighlightStatus(std::string_view id, bool status) {
    GameDataManager::Instance().SetBoolValue(GameDataManager::ItemKey(DataKey::SkinHighlightPre, id), status);
}

void GameSkinManager::OnUnlockSkin(std::string_view id) {
    // Unlocking a skin that is not the target leaves the target and its count alone.
    if (id != GetUnlockingSkinId()) return;
    StartNextUnlockingSkin();
}

// Takes the lowest locked id, not the one after the old target. From the defaults the chain runs
// "6", "7", "9", because "8" is already unlocked.
void GameSkinManager::StartNextUnlockingSkin() {
    GameDataManager& data = GameDataManager::Instance();
    const std::vector<std::string> locked = GetLockSkinIds();
    if (locked.empty()) {
        data.SetStringValue(DataKey::UnlockingSkin, "");
        data.SetIntValue(DataKey::UnlockingSkinFinishLevels, -1);
        return;
    }
    data.SetStringValue(DataKey::UnlockingSkin, locked.front());
    data.SetIntValue(DataKey::UnlockingSkinFinishLevels, 0);
}

std::vector<std::string> GameSkinManager::GetLockSkinIds() const {
    std::vector<std::string> ids;
    for (const std::string& id : SkinIds) {
        if (!IsSkinUnlock(id)) ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> GameSkinManager::GetUnlockSkinIds() const {
    std::vector<std::string> ids;
    for (const std::string& id : SkinIds) {
        if (IsSkinUnlock(id)) ids.push_back(id);
    }
    return ids;
}

std::string GameSkinManager::GetUnlockingSkinId() const {
    return GameDataManager::Instance().GetStringValue(DataKey::UnlockingSkin);
}

int GameSkinManager::GetUnlockingSkinFinishLevels() const {
    return GameDataManager::Instance().GetIntValue(DataKey::UnlockingSkinFinishLevels);
}

// Only the count changes here: reaching UnlockSkinLevels does not itself unlock the skin or move
// the target.
void GameSkinManager::AddUnlockingSkinFinishLevels(int n) {
    GameDataManager::Instance().AddIntSaturating(DataKey::UnlockingSkinFinishLevels, n);
}

int GameSkinManager::GetSkinPrice(std::string_view id) const { return id == "3" ? 500 : 1000; }

int GameSkinManager::GetUnlockLevelIndex(std::string_view id) const {
    if (IsSkinUnlock(id)) return 0;
    const std::vector<std::string> locked = GetLockSkinIds();
    const auto found = std::find(locked.begin(), locked.end(), id);
    // Reached with an id that is not in SkinIds, which is neither unlocked nor in the locked list.
    if (found == locked.end()) return 0;
    // The place in the queue, counted from 1, as each skin ahead costs another full set of levels.
    const int k = static_cast<int>(found - locked.begin()) + 1;
    GameDataManager& data = GameDataManager::Instance();
    const int finished = GetUnlockingSkinFinishLevels();
    const int nextLevel = data.GetIntValue(DataKey::NextLevel);
    // Steps back to the level before the current count began, then adds 4 levels per place. With
    // next level 10 and 1 finished, the base is 8, so the first locked skin shows 12 and the
    // second 16.
    return nextLevel - finished - 1 + UnlockSkinLevels * k;
}

int GameSkinManager::GetCurrentSkinFlag() const {
    const std::string skin = GameDataManager::Instance().GetStringValue(DataKey::CurrentSkin);
    // The check also guards std::stoi, which would throw on text without a number; empty text
    // takes the fallback below.
    if (IsSkinId(skin)) return std::stoi(skin);
    engine::Log::Error("GameSkinManager: the stored skin \"" + skin + "\" is not a skin id; playing skin 1");
    return 1;
}
