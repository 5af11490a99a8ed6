#pragma once
#include <string_view>

namespace EasyMessageSystem {

// The names of every event of the game. The comment after a name is the value its message carries.
struct MessageSystemEvents {
    struct Game {
        static constexpr std::string_view ReloadGameScene = "Game.ReloadGameScene";  // none
        static constexpr std::string_view ReloadGameSceneWithAd =
            "Game.ReloadGameSceneWithAd";                                                    // text: advert location
        static constexpr std::string_view LoadVoxelArtScene = "Game.LoadVoxelArtScene";      // none
        static constexpr std::string_view ChangeGameStatus = "Game.ChangeGameStatus";        // GameStatus
        static constexpr std::string_view MakeCameraFollowObj = "Game.MakeCameraFollowObj";  // scene object or nothing
        static constexpr std::string_view SetFieldOfViewOffset = "Game.SetFieldOfViewOffset";  // float: degrees
        static constexpr std::string_view TurnPlayer = "Game.TurnPlayer";      // Player: the side to move
        static constexpr std::string_view OnPushTile = "Game.OnPushTile";      // Player: the side that starts a push
        static constexpr std::string_view OnPushedTile = "Game.OnPushedTile";  // Tile: the new current tile
        static constexpr std::string_view OnPlayerPushedTile = "Game.OnPlayerPushedTile";  // none
        static constexpr std::string_view OnPlayerFinish = "Game.OnPlayerFinish";          // Player: the finished side
        static constexpr std::string_view OnCharacterFinishedAColumn = "Game.OnCharacterFinishedAColumn";  // Tile
        static constexpr std::string_view UpdateCurrencyCount = "Game.UpdateCurrencyCount";                // none
        static constexpr std::string_view UpdateVoxelBlockCount = "Game.UpdateVoxelBlockCount";            // none
        static constexpr std::string_view OnSelectSkin = "Game.OnSelectSkin";                              // none
        static constexpr std::string_view TriggerBuffer = "Game.TriggerBuffer";                            // BufferType
        static constexpr std::string_view TapToStart = "Game.TapToStart";                                  // none
        static constexpr std::string_view ChallengeTimeUp = "Game.ChallengeTimeUp";                        // none
        static constexpr std::string_view PlaySortColorsMode = "Game.PlaySortColorsMode";  // text: "Button" or "Popup"
        static constexpr std::string_view PlayCoinMode = "Game.PlayCoinMode";              // text "Button", or none
        static constexpr std::string_view BackToDefaultMode = "Game.BackToDefaultMode";    // none
        static constexpr std::string_view OnHideDailyRewards = "Game.OnHideDailyRewards";  // none
        static constexpr std::string_view OnGeneratePushCollision = "Game.OnGeneratePushCollision";  // list of Tile
        static constexpr std::string_view AddMoves = "Game.AddMoves";                                // none
        static constexpr std::string_view UpdatePurchaseStatus = "Game.UpdatePurchaseStatus";        // none
        static constexpr std::string_view CheckoutRaceEvent = "Game.CheckoutRaceEvent";              // none
        static constexpr std::string_view ShowRaceEndedDialog = "Game.ShowRaceEndedDialog";  // bool: goal reached
        static constexpr std::string_view UpdateRaceEventProgress = "Game.UpdateRaceEventProgress";  // none
        static constexpr std::string_view OnPlayerFinishColumn = "Game.OnPlayerFinishColumn";        // Tile
        static constexpr std::string_view NextPlayer = "Game.NextPlayer";                            // none
    };
    struct UI {
        static constexpr std::string_view AddDialog = "UI.AddDialog";
        static constexpr std::string_view RemoveDialog = "UI.RemoveDialog";
        static constexpr std::string_view OnFirstTouchDown = "UI.OnFirstTouchDown";
    };
};

}  // namespace EasyMessageSystem
