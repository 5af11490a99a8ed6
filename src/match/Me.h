#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "foundation/InputHelper.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
class ColumnMarks;
class GameController;
class Player;
class Tile;

// Drives the human side: waits for its turn, turns a tap on one of its tiles into a push into that
// tile's column, shows the push tips to beginners, and plays pushes by itself while the robot booster
// runs or when the hint booster fires. Sits on the same object as the side's Player.
class Me : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // Seconds without a touch after which the push tips appear (from regular level 3 on).
    static constexpr float PushTipDelay = 5.0f;

    // The pointing-finger marker, hidden unless animating.
    engine::GameObject* Finger = nullptr;
    // Every tapped push is acted out by the finger first.
    bool UseFinger = false;
    Player* PlayerRef = nullptr;
    bool NeedShowPushTips = false;
    bool AlwaysShowPushTips = false;
    // Rest position of the finger, world space.
    glm::vec3 OriginFingerPosition{0.0f};
    // Seconds since the turn began or the last touch down.
    float PushTipTimeCounter = 0.0f;
    ZembrikGames::InputHelper PlayerInput;
    // Taps are read only while true: from the start of a human turn until a push is started.
    bool AcceptInput = false;
    // The match controller, whose duel model chooses the columns (set by it as it starts).
    GameController* Controller = nullptr;
    // The signs on the side's columns (a refused tap's cross); none in a scene without them.
    ColumnMarks* Marks = nullptr;

    // A push into the side's column chosen without a tap (the keyboard): the same path as a tap on that
    // column, so the duel takes it or refuses it with the same signs. False when refused or not now.
    bool TryPushColumn(int column);

    // The turn goes to side (the match controller hands every turn to it directly): on this side's own turn
    // it takes taps, or plays the robot's push; on the other's a finger still shown goes. Nothing for a
    // controller that was disabled when it woke.
    void TurnPlayer(Player* side);

    // Pushes the robot booster still has to play (the duel model counts them).
    int RobotCounter() const;
    // The loose tile this side pushes next: the match controller's (none without one).
    Tile* CurrentTile() const;

    // Plays one push by itself; withHand acts it out with the finger.
    void AutoProcess(bool withHand);
    // Starts the robot's pushes, the first at once (the model has counted them already).
    void StartRobot();
    // Ends the side's input as if it had pushed and announces the push ("Game.OnPushTile").
    void OnPushTile();
    // True while the finger is on its way to a push that has not happened yet.
    bool FingerBusy() const { return fingerBusy_; }

    // The finger animation shared by both sides: shows the finger if hidden, moves it to target,
    // presses, runs action at the press, and takes it back to rest. Routines run on owner.
    static void RunFingerAnimation(engine::Component& owner, engine::GameObject* finger, glm::vec3 rest,
                                   glm::vec3 target, std::function<void()> action);
    // Shrinks a visible finger to nothing in 0.2 s and hides it then.
    static void HideFinger(engine::Component& owner, engine::GameObject* finger);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnTouchDown(glm::vec3 position);
    void OnTouchUp(glm::vec3 position);
    void TryTappedPush(Tile* touched);
    // The push for a tap naming that column (-1: none of the side's), or its refusal; true when pushed.
    bool TryColumn(int tapped);
    // A tap the duel refused: the tapped column shakes and a red cross pops up on it (on the current tile
    // when the tap named none of the side's columns), the soft refusal sounds and, the first times in a
    // run, the guide text says why. The turn goes on.
    void Refuse(int tappedColumn);
    void OnPushFinish(Tile* tile);
    void RefreshPushTipPolicy();
    // Starts the push into column; false when the side refused it.
    bool PushInto(int column);
    void HidePushTipsIfShown();

    // Enabled when it woke: only then does it take turns.
    bool takesTurns_ = false;
    bool fingerBusy_ = false;
    // The push under way is one of the robot's.
    bool robotPush_ = false;
};
