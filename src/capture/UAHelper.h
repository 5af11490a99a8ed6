#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "foundation/LevelType.h"

namespace engine {
class GameObject;
}
class AI;
class CoinStack;
class GameController;
class Me;
class Player;
class TableInterface;
class TileResourceManager;

// The capture switchboard's settings, as a capture file gives them (one JSON member per field).
struct UAHelperSettings {
    // The tile families, in order; style s draws tile set s + 1.
    enum class TileStyle {
        Animal,
        Fruit,
        Ball,
        Face,
        Food,
        Car,
        Clothes,
        Dessert,
        Drink,
        Flower,
        Hand,
        Instrument,
        Shoes,
        Stationery,
        Vegetable,
        Bag,
        Bird,
        Dog,
        Fish,
        Gun,
        Origami,
        Profession,
        Weapons,
        Zodiac,
        TilesA,
        TilesB,
        TilesInSortColorsMode
    };
    static constexpr int TileStyleCount = 27;
    static const char* const TileStyleNames[TileStyleCount];

    int TileColumnsCount = 4;
    int TileRowsCount = 4;
    LevelType GameLevelType = LevelType::Default;
    int MoneyCountMin = 3;
    int MoneyCountMax = 6;
    int MoneyRate = 5;
    bool EnableLimitedSortColorsMode = false;
    int DifficultyForSortColorsMode = 0;
    int LimitedMoveForSortColorsMode = 0;
    bool UseTextureInSortColorsMode = false;
    bool ShowTileTexturesInSortColorsMode = false;
    bool PuzzleMode = false;
    // Sprite names ("tiles/3/5", "icons/coin").
    std::vector<std::string> TilesInSortColorsMode, TilesA, TilesB, PuzzleBlocks;
    TileStyle MyTileStyle = TileStyle::Animal;
    TileStyle OpponentStyle = TileStyle::Fruit;
    bool ShowStatusLabel = true;
    bool ShowFinger = false;
    bool RemovingCompletedTiles = false;
    bool ShowFirstRow = false;
    bool MayFail = false;
    bool ShowIntroAnimation = false;
    bool AutoPlay = false;
    // Interface objects hidden while recording (by name), but "TopBar" and "WorldPositionUI".
    std::vector<std::string> ObjectsToHide;

    // Reads a capture file's JSON text. Every member must be a field above with a value of its type
    // (levels and styles by name or number); false with `error` naming the member otherwise.
    // Nesting deeper than MaxDepth is refused before it is parsed; coin counts are clamped to the table's
    // cells and name lists to MaxNames names of MaxNameLength bytes; names in errors have their control
    // characters escaped.
    static bool Parse(const std::string& text, UAHelperSettings& out, std::string& error);
    // Reads and parses a capture file: only a regular file of at most MaxFileBytes, never waiting on it
    // (a FIFO or a device is refused at once). false with one line in `error`.
    static bool ReadFile(const std::string& path, UAHelperSettings& out, std::string& error);

    static constexpr std::size_t MaxFileBytes = 1u << 20;
    static constexpr int MaxDepth = 8;
    static constexpr std::size_t MaxNames = 1000;
    static constexpr std::size_t MaxNameLength = 200;
};

// Restyles and automates the "Game" scene for recording promotional footage: forces its settings onto the
// match controller, both sides, the tile catalog and the game switches when it wakes and on every frame.
class UAHelper : public engine::Cloneable<UAHelper> {
public:
    UAHelperSettings Settings;
    GameController* GameControllerRef = nullptr;
    TableInterface* GameUIControllerRef = nullptr;
    Player* PlayerMe = nullptr;
    Player* PlayerAI = nullptr;
    Me* MeRef = nullptr;
    AI* AIRef = nullptr;
    // The computer controller on the human side: it plays that side while "AutoPlay" is on.
    AI* PlayerMeAI = nullptr;
    TileResourceManager* TileResourceManagerRef = nullptr;
    std::vector<engine::GameObject*> ObjectsToHide;
    engine::GameObject* PushTipTemplate = nullptr;
    engine::GameObject* TileTemplate = nullptr;
    // The coin template, with its children "CoinModel" and "DollarModel".
    engine::GameObject* CoinTemplate = nullptr;
    // The coin piles; the scene builds them as they are, so their labels stand for the pile template's.
    std::vector<CoinStack*> CoinStacks;
    // The coin piles' counters on the interface.
    std::vector<engine::GameObject*> CoinStacksTexts;

    // Seconds a hands-free capture leaves the completed-column notice up before dismissing it, as a player
    // reading it would.
    static constexpr float NoticeSeconds = 1.5f;

    // Forces every setting once.
    void Apply();
    // True while "AutoPlay" has the human side played by its computer controller.
    bool SelfPlaying() const { return selfPlay_; }

protected:
    void Awake() override { Apply(); }
    // After the frame's updates, routines and tweens: nothing they showed or booked reaches the screen or
    // outlives the frame.
    void LateUpdate() override;

private:
    // Dismisses the completed-column notice once it has been read, through its own control's path.
    void DismissCompletedColumnNotice();

    bool reportedMissing_ = false;
    bool selfPlay_ = false;
    float noticeSeconds_ = 0.0f;
};
