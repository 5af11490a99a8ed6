/*
 * Shows one side of the table and animates pushes into it, while the duel model answers the rule
 * questions. A push runs as a chain of callbacks: PushTile checks and stores it, Align lines the
 * loose tile up, Approach brings it to the front tile, Impact slides the column, and FinishPush
 * reorders CurrentTiles and reports the tile that fell out. The stored index, tile and callback
 * carry the push between those steps. CurrentTiles is what is displayed; the duel keeps its own
 * columns, and the two have to stay in step. Without a duel from ShowModel, pushes are refused.
 */
#include "match/Player.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/EventManager.h"
#include "foundation/EventMessage.h"
#include "foundation/GameConfig.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Animator.h"
#include "match/EngineRandomSource.h"
#include "match/Tile.h"
#include "match/rules/Duel.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

namespace {
constexpr float kAlignSeconds = 0.5f;
constexpr float kAlignDistance = 0.1f;
constexpr float kAlignDegrees = 1.0f;
constexpr float kSettleSeconds = 0.2f;
constexpr float kShuffleSeconds = 0.5f;
constexpr float kTipAhead = 0.8f;
constexpr float kCrushDelay = 0.5f;
constexpr float kCrushSeconds = 0.5f;
constexpr float kWaveDelay = 0.5f;
constexpr float kStaggerSeconds = 0.1f;
constexpr float kWinSpinSeconds = 0.5f;
// Wiggles of a column's shake.
constexpr float kColumnShakeTurns = 3.0f;

// The collide-sound hook of one engine context.
struct CollideSoundHook {
    std::function<void()> sound;
};

// Angle in degrees between two orientations (q and -q are the same orientation).
float AngleDegrees(const glm::quat& a, const glm::quat& b) {
    // Rounding can lift the dot product of two unit quaternions just above 1, where acos gives
    // NaN, hence the cap. For orientations a quarter turn apart the dot is about 0.7071, acos
    // gives 45 degrees and doubling gives 90.
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

std::function<void()>& Player::OnTilesCollideSound() {
    return engine::Context::Current().Service<CollideSoundHook>().sound;
}

glm::quat Player::Facing() const { return transform().rotation(); }

glm::vec3 Player::Forward() const { return transform().forward(); }

glm::vec3 Player::LayoutPosition(int column, int row, int columnCount) {
    // Centres the columns on x = 0, with row 0 in front and later rows going back along -z. Of 4
    // columns, column 0 sits at -1.5 * PitchX and column 3 at 1.5 * PitchX; row 2 lies at -2 *
    // PitchZ. Init uses the result as a position local to the tiles container.
    const float x = PitchX * (static_cast<float>(column) + 0.5f - static_cast<float>(columnCount) / 2.0f);
    return {x, 0.0f, -PitchZ * static_cast<float>(row)};
}

// --- Dealing ---

void Player::Init(const rules::Side& dealt) {
    const int flagId = dealt.FlagId;
    if (!TileTemplate || !TilesContainer) {
        engine::Log::Error("Player: cannot deal side " + std::to_string(flagId) +
                           " without a tile template and a tiles container");
        return;
    }
    const int n = dealt.ColumnCount();
    const glm::quat facing = Facing();
    // Columns are appended, so this marks where the new deal begins; the sprite and refresh passes
    // below start from it and leave earlier columns alone.
    const size_t first = CurrentTiles.size();
    for (int i = 0; i < n; ++i) {
        const rules::Column& values = dealt.CurrentTiles[static_cast<size_t>(i)];
        Column column;
        column.reserve(values.size());
        for (size_t j = 0; j < values.size(); ++j) {
            engine::GameObject* object = engine::Instantiate(*TileTemplate, TilesContainer, true);
            Tile* tile = object ? object->GetComponent<Tile>() : nullptr;
            if (!tile) {
                engine::Log::Error("Player: the tile template has no Tile component");
                if (object) engine::DestroyImmediate(object);
                return;
            }
            tile->TileColorMaterial = TileColorMaterial;
            object->transform().localPosition = LayoutPosition(i, static_cast<int>(j), n);
            object->transform().SetRotation(facing);
            tile->TowardUp = true;
            tile->FlagId = values[j].FlagId;
            tile->TextureId = values[j].TextureId;
            if (!values[j].TowardUp) tile->Rotate(false);
            column.push_back(tile);
        }
        CurrentTiles.push_back(std::move(column));
    }

    if (PushTipTemplate) {
        const glm::vec3 containerOffset = TilesContainer->transform().localPosition;
        for (int i = 0; i < n; ++i) {
            engine::GameObject* tip = engine::Instantiate(*PushTipTemplate, gameObject(), false);
            if (!tip) continue;
            tip->transform().SetRotation(facing);
            // Tips hang on the side object, not on the tiles container, so the container's offset
            // is added to line each tip up with its column, 0.8 ahead of row 0.
            tip->transform().localPosition =
                LayoutPosition(i, 0, n) + glm::vec3(0.0f, 0.0f, kTipAhead) + containerOffset;
            PushTips.push_back(tip);
        }
    } else {
        engine::Log::Error("Player: no push-tip template; side " + std::to_string(flagId) + " shows no push tips");
    }

    if (!ForceTileSprites.empty() && n > 0) {
        const size_t count = ForceTileSprites.size();
        const size_t rows = CurrentTiles[first].size();
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < static_cast<size_t>(n); ++c) {
                Column& column = CurrentTiles[first + c];
                // Sprites are dealt row by row and wrap around: with 4 columns and 6 sprites, row
                // 1, column 3 takes (1 * 4 + 3) % 6 = 1. The size test keeps a column shorter than
                // the first from being overrun.
                if (r < column.size())
                    column[r]->ForceTileSprite = ForceTileSprites[(r * static_cast<size_t>(n) + c) % count];
            }
        }
    }

    // Drawn now rather than on the tiles' first frame, so the deal never shows one frame of template look.
    for (size_t c = first; c < CurrentTiles.size(); ++c) {
        for (Tile* tile : CurrentTiles[c]) tile->Refresh();
    }
}

// --- Rules: every answer is the model's ---

void Player::ShowModel(const rules::Duel* duel, int side) {
    model_ = duel;
    // Anything but the two known sides becomes -1, as does a missing duel; the push queries then
    // answer false or -1 instead of indexing the duel's sides. The duel is referred to, not
    // copied, so it must outlive its use here.
    side_ = duel && (side == rules::HumanSide || side == rules::ComputerSide) ? side : -1;
}

const rules::Side& Player::ModelSide() const {
    static const rules::Side none;
    return model_ && side_ >= 0 ? model_->Sides()[static_cast<size_t>(side_)] : none;
}

bool Player::CanPush(int index, const Tile* tile) const {
    if (!tile || !model_ || side_ < 0) return false;
    return model_->CanPush(side_, index);
}

int Player::CalUniqueTilesListIndex(const Tile* tile) const {
    if (!tile || !model_ || side_ < 0) return -1;
    return ModelSide().CalUniqueTilesListIndex(model_->CurrentTile());
}

int Player::CalTilesListIndex(const Tile* tile) const {
    if (!tile || !model_ || side_ < 0) return -1;
    EngineRandomSource random;
    // No level's own order: the forced column, else a uniform draw among the accepting columns.
    return model_->ChooseColumn(side_, rules::ColumnChoice{}, random);
}

int Player::GetTouchTilesIndex(const Tile* touchedTile) const {
    if (!touchedTile) return -1;
    for (size_t i = 0; i < CurrentTiles.size(); ++i) {
        const Column& column = CurrentTiles[i];
        if (std::find(column.begin(), column.end(), touchedTile) != column.end()) return static_cast<int>(i);
    }
    return -1;
}

bool Player::IsFinishedTiles(int index) const {
    const rules::Side& side = ModelSide();
    if (!model_ || index < 0 || index >= side.ColumnCount()) return false;
    return side.IsFinishedTiles(side.CurrentTiles[static_cast<size_t>(index)], model_->Config().Switches);
}

bool Player::CheckFinished() const {
    return model_ && side_ >= 0 && ModelSide().CheckFinished(model_->Config().Switches);
}

int Player::TowardUpCount() const { return ModelSide().TowardUpCount(); }

// --- Pushing ---

bool Player::TryPushTile(Tile* touchedTile, Tile* tile, TileCallback onPushFinish) {
    return TryPushColumn(GetTouchTilesIndex(touchedTile), tile, std::move(onPushFinish));
}

bool Player::TryPushColumn(int tapped, Tile* tile, TileCallback onPushFinish) {
    if (!model_ || side_ < 0) return false;
    // The duel may answer with another column than the one tapped, because of its forced column; a
    // negative answer is a refusal, and nothing has been changed by then.
    const int index = model_->TappedColumn(side_, tapped);
    if (index < 0) return false;
    return PushTile(index, tile, std::move(onPushFinish));
}

// The checks come before any field is written, so a false return leaves a running push untouched
// and never calls onPushFinish. True means the animation has begun; the callback comes later, from
// FinishPush.
bool Player::PushTile(int index, Tile* tile, TileCallback onPushFinish) {
    if (index < 0 || index >= static_cast<int>(CurrentTiles.size())) {
        // Reached with the matching rules lifted by a tap outside this side's columns.
        engine::Log::Error("Player: refused a push into column " + std::to_string(index) + "; side " +
                           std::to_string(FlagId()) + " has " + std::to_string(CurrentTiles.size()) + " columns");
        return false;
    }
    if (!tile) {
        engine::Log::Error("Player: refused a push without a tile");
        return false;
    }
    if (IsPushing()) {
        engine::Log::Error("Player: refused a second push while one is under way on side " + std::to_string(FlagId()));
        return false;
    }
    if (!CanPush(index, tile)) return false;
    BePushedTilesIndex = index;
    TheTileBePushed = tile;
    OnPushFinishAction = std::move(onPushFinish);
    // A shake still running would fight the moves below.
    if (tile->AnimatorRef) tile->AnimatorRef->Stop();
    // Puts the column back at rest first: Impact computes each tile's new place from its current
    // localPosition, so a swing in progress would become a lasting offset.
    FinishColumnShake();
    Align();
    return true;
}

// Moves the loose tile along x to its column and turns it to the side's facing. A tile 0.05 off
// and half a degree turned is within both limits and goes straight to Approach; exceeding either
// one starts both tweens. They last equally long, so the move's completion alone leads on. The
// column must not be empty, since front() of an empty vector is undefined.
void Player::Align() {
    engine::GameObject* object = TheTileBePushed->gameObject();
    const Tile* front = CurrentTiles[static_cast<size_t>(BePushedTilesIndex)].front();
    const glm::vec3 position = object->transform().position();
    const glm::vec3 target(front->transform().position().x, position.y, position.z);
    const glm::quat facing = Facing();
    if (glm::distance(position, target) > kAlignDistance ||
        AngleDegrees(object->transform().rotation(), facing) > kAlignDegrees) {
        engine::tween::Move(object, target, kAlignSeconds).SetEase(engine::Ease::OutCubic).OnComplete([this] {
            Approach();
        });
        engine::tween::Rotate(object, facing, kAlignSeconds).SetEase(engine::Ease::OutCubic);
        return;
    }
    Approach();
}

void Player::Approach() {
    const Tile* front = CurrentTiles[static_cast<size_t>(BePushedTilesIndex)].front();
    const glm::vec3 target = front->transform().position() + Tile::Size.y * Forward();
    engine::tween::Move(TheTileBePushed->gameObject(), target, InsertSpeed)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { Impact(); });
}

void Player::Impact() {
    if (const auto& sound = OnTilesCollideSound()) sound();
    Column& column = CurrentTiles[static_cast<size_t>(BePushedTilesIndex)];
    EventManager::Instance().Notify(Events::OnGeneratePushCollision, EventMessage(std::vector<Tile*>(column)));
    // A handler may have changed the table; the push goes on with the column as it is now.
    Column& pushedInto = CurrentTiles[static_cast<size_t>(BePushedTilesIndex)];
    // The end point is read now, before the column's own tweens start: it is the place the front
    // tile is about to leave.
    engine::tween::Move(TheTileBePushed->gameObject(), pushedInto.front()->transform().position(), SlideSpeed)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .OnComplete([this] { StartCoroutine(engine::Routine::Delay(kSettleSeconds, [this] { FinishPush(); })); });
    // Each tile moves back one pitch, so the last ends one row beyond the layout, ready to drop
    // out in FinishPush.
    const glm::vec3 back(0.0f, 0.0f, -PitchZ);
    for (Tile* tile : pushedInto) {
        engine::GameObject* object = tile->gameObject();
        engine::tween::MoveLocal(object, object->transform().localPosition + back, SlideSpeed)
            .SetSpeedBased()
            .SetEase(engine::Ease::Linear);
    }
}

void Player::FinishPush() {
    const int index = BePushedTilesIndex;
    Tile* pushed = TheTileBePushed;
    // The push state is emptied before the callback runs, so the callback may start another push
    // without FinishPush wiping it afterwards.
    TileCallback done = std::move(OnPushFinishAction);
    OnPushFinishAction = nullptr;
    TheTileBePushed = nullptr;

    Column& column = CurrentTiles[static_cast<size_t>(index)];
    Tile* last = column.back();
    // The column keeps its length: pushing P into [A, B, C] leaves [P, A, B] and frees C, which
    // the callback receives. With a single tile, [A] becomes [P].
    column.insert(column.begin(), pushed);
    pushed->gameObject()->SetParent(TilesContainer, true);
    column.pop_back();
    last->gameObject()->SetParent(nullptr, true);

    if (done) done(last);

    // The callback may have started the next step of the turn; the finished-column test reads the table now.
    if (index >= static_cast<int>(CurrentTiles.size())) return;
    // Asks the duel, not the tiles on show, so the duel must have taken the push by now for the
    // answer to include it.
    if (!IsFinishedTiles(index)) return;
    EventManager::Instance().Notify(Events::OnPlayerFinishColumn, EventMessage(pushed));
    if (OnPlayerFinishColumn) OnPlayerFinishColumn(pushed);
    if (GameConfig::Instance().CrushAfterFinishAColumn) {
        CrushColumn(CurrentTiles[static_cast<size_t>(index)]);
        return;
    }
    if (CheckFinished()) return;
    // The tiles are copied into the closure because the next push may change the column within the
    // 0.5 s wait.
    StartCoroutine(engine::Routine::Delay(
        kWaveDelay, [this, tiles = CurrentTiles[static_cast<size_t>(index)]] { WaveTiles(tiles); }));
}

// Shrinks the tiles away between 0.5 s and 1 s from now. They stay in CurrentTiles, so the column
// keeps its size and index.
void Player::CrushColumn(const Column& column) {
    for (Tile* tile : column) {
        engine::GameObject* object = tile->gameObject();
        engine::tween::Scale(object, glm::vec3(0.0f), kCrushSeconds)
            .SetDelay(kCrushDelay)
            .SetEase(engine::Ease::OutCubic)
            .OnComplete([object] {
                // A box of no size cannot be tapped; leaving it would feed degenerate boxes to ray casts.
                if (auto* collider = object->GetComponent<engine::BoxCollider>()) collider->SetEnabled(false);
            });
    }
}

// --- Presentation ---

void Player::ShakeColumn(int index) {
    FinishColumnShake();
    if (index < 0 || index >= static_cast<int>(CurrentTiles.size())) return;
    for (Tile* tile : CurrentTiles[static_cast<size_t>(index)]) {
        engine::GameObject* object = tile->gameObject();
        // Taken after any earlier shake has ended, so this is where the tile lies at rest.
        const float restZ = object->transform().localPosition.z;
        // Only z moves: a wave (y) running at the same time keeps its own axis, and a push into the column
        // ends the shake before it slides the column.
        columnShake_.push_back(engine::Context::Current()
                                   .tweens()
                                   .Create(object, ColumnShakeSeconds,
                                           [object, restZ](float p, bool) {
                                               // A fading sine: exactly 0 at the end.
                                               const float swing =
                                                   std::sin(p * kColumnShakeTurns * glm::two_pi<float>()) * (1.0f - p);
                                               // Three full sine turns under a falling factor: at p
                                               // = 1/12 the sine is 1 and the offset is 11/12 of
                                               // ColumnShakeReach; at p = 0.5 the sine is 0 and the
                                               // tile passes its rest place.
                                               object->transform().localPosition.z = restZ + ColumnShakeReach * swing;
                                           })
                                   .SetEase(engine::Ease::Linear));
    }
}

bool Player::IsShakingColumn() const {
    return std::any_of(columnShake_.begin(), columnShake_.end(), [](const engine::Tween& t) { return t.IsActive(); });
}

void Player::FinishColumnShake() {
    std::vector<engine::Tween> running;
    // Swapped out first, so code run by ending a tween finds an empty list and cannot disturb this
    // loop.
    running.swap(columnShake_);
    for (engine::Tween& tween : running) tween.Kill(true);
}

// Calls action(0) at once and action(k) when k * 0.1 s have passed, in index order. A long frame
// catches up: with a count of 3, a first frame of 0.25 s runs 1 and 2 together. The table can
// change between steps, so action must own or recheck what it uses.
void Player::Staggered(int count, std::function<void(int)> action) {
    if (count <= 0) return;
    action(0);
    if (count == 1) return;
    float elapsed = 0.0f;
    int next = 1;
    engine::Routine routine;
    routine.step = [elapsed, next, count, action = std::move(action)](const engine::Time& time) mutable {
        elapsed += time.deltaTime;
        // The small allowance keeps frame sums like 6 x 1/60 from landing one frame late.
        while (next < count && elapsed + 1e-4f >= kStaggerSeconds * static_cast<float>(next)) action(next++);
        return next >= count;
    };
    StartCoroutine(std::move(routine));
}

void Player::WaveTiles(std::span<Tile* const> tiles) {
    Staggered(static_cast<int>(tiles.size()),
              [list = std::vector<Tile*>(tiles.begin(), tiles.end())](int k) { list[static_cast<size_t>(k)]->Wave(); });
}

// Returns the time allotted to the whole spin: 4 columns make 4 * 0.1 + 0.5 = 0.9 s. When finished
// columns are crushed, nothing turns and the result is 0.
float Player::RotateForWin() {
    if (GameConfig::Instance().CrushAfterFinishAColumn) return 0.0f;
    const int n = static_cast<int>(CurrentTiles.size());
    Staggered(n, [this](int c) {
        if (c >= static_cast<int>(CurrentTiles.size())) return;
        for (Tile* tile : CurrentTiles[static_cast<size_t>(c)]) {
            tile->TileColorMaterial = TileColorMaterial;
            tile->Refresh();
            tile->TurnAround();
        }
    });
    return static_cast<float>(n) * kStaggerSeconds + kWinSpinSeconds;
}

void Player::ShowPushTips(const Tile* /*tile*/) {
    ShowedPushTips = true;
    // A tip stands on each column a tap would push the model's current tile into (the forced column alone
    // while it takes the tile; the accepting ones when it is finished).
    for (size_t i = 0; i < PushTips.size(); ++i) {
        const int index = static_cast<int>(i);
        // A tap can be redirected, so a tip shows only where the answer is the column itself. If
        // taps on columns 0 and 2 both yield 2, tip 0 stays hidden and tip 2 shows.
        const bool show = model_ && side_ >= 0 && model_->TappedColumn(side_, index) == index;
        if (PushTips[i]) PushTips[i]->SetActive(show);
    }
}

void Player::HidePushTips() {
    ShowedPushTips = false;
    for (engine::GameObject* tip : PushTips) {
        if (tip) tip->SetActive(false);
    }
}

void Player::OnDestroy() {
    // The pushed tile lies outside this side until the push ends; its pending steps call back into this side.
    if (TheTileBePushed && !TheTileBePushed->destroyed()) {
        if (engine::Context* context = engine::Context::TryCurrent()) {
            context->tweens().KillTarget(TheTileBePushed->gameObject());
        }
    }
    TheTileBePushed = nullptr;
    // Dropped without being called: a push cut short by destruction reports no finish.
    OnPushFinishAction = nullptr;
}
