#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Context.h"

// The rules and the persisted state of the 24 tile skins: which are unlocked, which are usable, which
// have been presented, how each is made usable (coins or an advert), the selected one, and the chain of
// skins that level progress unlocks one by one, always the first locked one.
class GameSkinManager {
public:
    static constexpr int SkinUnlockWayCoin = 1;
    static constexpr int SkinUnlockWayAd = 2;
    // Finished levels needed to unlock the skin in progress.
    static constexpr int UnlockSkinLevels = 4;
    static constexpr int SkinCount = 24;
    static constexpr std::array<std::string_view, 11> DefaultUnlockSkins = {"1",  "2",  "3",  "4",  "5", "8",
                                                                            "10", "15", "18", "21", "22"};
    static constexpr std::array<std::string_view, 2> DefaultValidSkins = {"1", "2"};
    static constexpr std::array<std::string_view, 10> DefaultHighlightedSkins = {"1",  "3",  "4",  "5",  "8",
                                                                                 "10", "15", "18", "21", "22"};

    // What a skin cell shows, from the skin's flags.
    enum class SkinState { Locked, ToBuy, ToClaim, Owned };

    // The process-wide manager, initialised on first use.
    static GameSkinManager& Instance();

    // "1" ... "24", in that order.
    std::vector<std::string> SkinIds;
    bool Inited = false;

    // Once: the ids, the unlock ways and the skin in level progress.
    void Init();

    bool IsSkinUnlock(std::string_view id) const;
    bool IsSkinValid(std::string_view id) const;
    bool IsSkinHighlighted(std::string_view id) const;
    // 1 (coins) or 2 (advert); an id whose way was never written reads as an advert skin.
    int GetSkinUnlockWay(std::string_view id) const;
    SkinState GetSkinState(std::string_view id) const;

    // Stores the unlocked flag and moves the level-progress chain on when the skin was its target.
    void UnlockSkin(std::string_view id);
    // Stores the valid (claimed, usable) flag.
    void EnableSkin(std::string_view id);
    // Selects the skin for the human side.
    void SetSkin(std::string_view id);
    void SetSkinHighlightStatus(std::string_view id, bool status);

    // Ids not unlocked / unlocked, in SkinIds order.
    std::vector<std::string> GetLockSkinIds() const;
    std::vector<std::string> GetUnlockSkinIds() const;
    // The skin level progress is unlocking; empty when none is left.
    std::string GetUnlockingSkinId() const;
    // Levels finished toward it; −1 when never written or when none is left.
    int GetUnlockingSkinFinishLevels() const;
    void AddUnlockingSkinFinishLevels(int n);

    // In coins: skin "3" costs 500, every other one 1000.
    int GetSkinPrice(std::string_view id) const;
    // The level shown on a locked skin's cell; 0 for an unlocked skin or when nothing is locked.
    int GetUnlockLevelIndex(std::string_view id) const;

    // The selected skin as the human side's flag id; a stored id that is not one of the skins reads as 1,
    // with a log line.
    int GetCurrentSkinFlag() const;

    // Whether the text names one of the 24 skins.
    static bool IsSkinId(std::string_view id);

private:
    void InitDefaultIds();
    void InitSkinUnlockWay();
    void ConfigUnlockingSkin();
    void OnUnlockSkin(std::string_view id);
    // Makes the first locked skin the one in progress (count 0), or clears the chain (count −1).
    void StartNextUnlockingSkin();
};
