/*
 * Draws an eight-place knockout bracket in three columns and fills it with the player, the
 * opponents' names and their pictures. The builder lays the columns out from left to right, each
 * round's heights being the midpoints of the pairs before it, and hands the texts and pictures to
 * the board with placeholders in them. The caption component on the dialog's root does the rest:
 * whenever it is enabled it reads the saved tournament status, writes the stage line and has the
 * board refresh itself from the same data.
 */
#include "ui/MatchBoard.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "foundation/GameDataManager.h"
#include "progression/MatchManager.h"
#include "widgets/DialogStyle.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

const glm::vec4 kYouColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kUndecided = "?";

// The colour is set on every call, because a place that showed YOU in red may have to go back to
// an ink "?".
void SetPlace(engine::Text* text, const std::string& name, bool you) {
    if (!text) return;
    text->text = name;
    text->color = you ? kYouColor : DialogStyle::Colors::Ink;
}

// Place 0 is the player; places 1.. the opponents of the given slots, or "?" for all when undecided.
void FillRound(const std::vector<engine::Text*>& texts, bool decided,
               const std::vector<MatchManager::OpponentInfo>& infos, std::initializer_list<int> slots) {
    // An undecided round hides the player's own place too, so YOU appears only in decided rounds.
    if (!decided) {
        for (engine::Text* text : texts) SetPlace(text, kUndecided, false);
        return;
    }
    if (!texts.empty()) SetPlace(texts[0], "YOU", true);
    size_t place = 1;
    // Slots count from 1, so slot 3 reads infos[2]. A slot past the end of the list shows "?"
    // instead of reading out of range, and slots beyond the last text are dropped.
    for (const int slot : slots) {
        if (place >= texts.size()) break;
        const size_t index = static_cast<size_t>(slot - 1);
        SetPlace(texts[place++], index < infos.size() ? infos[index].Name : kUndecided, false);
    }
}

}  // namespace

void MatchBoard::Refresh() {
    const int status = GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus);
    const std::vector<MatchManager::OpponentInfo> infos = MatchManager::Instance().GetOpponentInfos();
    // The first column pairs up as (you, 1), (2, 3), (4, 5), (6, 7). The later slot of each
    // opponents' pair goes on: 3, 5 and 7 join the player in the second column, and 7 comes out of
    // (5, 7) into the last. The slot lists must keep this order, or the names would no longer
    // follow the lines that BuildRound draws.
    FillRound(Texts8, true, infos, {1, 2, 3, 4, 5, 6, 7});
    FillRound(Texts4, status > MatchManager::StatusQuarter, infos, {3, 5, 7});
    FillRound(Texts2, status >= MatchManager::StatusFinal, infos, {7});
    for (size_t place = 0; place < Models8.size(); ++place) {
        engine::Image* model = Models8[place];
        if (!model) continue;
        if (place == 0) {
            // Without a valid side icon the player's picture is hidden, so the star that
            // BuildRound put there as a placeholder doesn't show.
            const bool known = PlayerSideIcon && PlayerSideIcon->sprite.valid();
            model->gameObject()->SetActive(known);
            if (known) model->sprite = PlayerSideIcon->sprite;
            continue;
        }
        // Place 0 is the player, so place 1 takes infos[0] and seven infos fill places 1 to 7.
        const bool opponent = place <= infos.size();
        model->gameObject()->SetActive(opponent);
        if (opponent) model->sprite = engine::GetSprite("opponents/" + std::to_string(infos[place - 1].ModelIndex));
    }
}

void MatchBoard::RemapReferences(const engine::CloneMap& map) {
    for (auto* list : {&Texts8, &Texts4, &Texts2}) {
        // Bound by reference, so that the pointer stored in the list is the one remapped, not a
        // local copy.
        for (engine::Text*& text : *list) engine::RemapReference(text, map);
    }
    for (engine::Image*& model : Models8) engine::RemapReference(model, map);
    engine::RemapReference(PlayerSideIcon, map);
}

namespace {

using glm::vec2;

constexpr vec2 kPanelSize{980.0f, 1500.0f};
constexpr float kBoxHeight = 100.0f;
constexpr float kRowPitch = 130.0f;
constexpr float kTopRow = 420.0f;
constexpr float kColumnX[] = {-300.0f, 0.0f, 300.0f};
constexpr float kBoxWidth[] = {300.0f, 260.0f, 260.0f};
const glm::vec4 kBoxColor{0.93f, 0.88f, 0.80f, 1.0f};
const glm::vec4 kLineColor{0.72f, 0.62f, 0.50f, 1.0f};

engine::Image* Plain(engine::GameObject* parent, std::string name, vec2 size, vec2 position, glm::vec4 color,
                     float radius) {
    engine::Image* image = DialogStyle::RoundedPanel(parent, std::move(name), size, position, color, radius);
    image->raycastTarget = false;
    return image;
}

// One round's column of places at x, and the lines that join each pair to the next round's place.
std::vector<float> BuildRound(engine::GameObject* board, int round, const std::vector<float>& ys,
                              std::vector<engine::Text*>& texts, std::vector<engine::Image*>* models) {
    const float x = kColumnX[round];
    const float w = kBoxWidth[round];
    for (size_t i = 0; i < ys.size(); ++i) {
        engine::Image* box = Plain(board, "Place" + std::to_string(round) + "_" + std::to_string(i),
                                   vec2(w, kBoxHeight), vec2(x, ys[i]), kBoxColor, 30.0f);
        // With a model picture at its left, the name keeps to the rest of the box.
        const float picture = models ? kBoxHeight - 24.0f : 0.0f;
        // In the 300-wide first column the picture is 76 wide and spans -140 to -64 from the box
        // centre; the name is 204 wide and shifted by 38, so it runs from -64 to 140 and the two
        // just meet.
        texts.push_back(DialogStyle::Label(box->gameObject(), "Name", kUndecided, 36.0f,
                                           vec2(w - 20.0f - picture, 80.0f), vec2(picture * 0.5f, 0.0f),
                                           DialogStyle::Colors::Ink, true));
        if (models) {
            models->push_back(DialogStyle::Icon(box->gameObject(), "Model", "star", picture,
                                                vec2(-w * 0.5f + 10.0f + picture * 0.5f, 0.0f)));
        }
    }
    std::vector<float> next;
    // The last column joins to nothing, and stopping here keeps round + 1 inside the three-entry
    // tables.
    if (round == 2) return next;
    const float from = x + w * 0.5f;
    const float to = kColumnX[round + 1] - kBoxWidth[round + 1] * 0.5f;
    // Halfway across the gap between the boxes: round 0 has a gap from -150 to -130 and its joint
    // at -140.
    const float joint = (from + to) * 0.5f;
    for (size_t i = 0; i + 1 < ys.size(); i += 2) {
        const float a = ys[i];
        const float b = ys[i + 1];
        const float mid = (a + b) * 0.5f;
        next.push_back(mid);
        for (const float y : {a, b})
            Plain(board, "Line", vec2(joint - from, 6.0f), vec2((from + joint) * 0.5f, y), kLineColor, 0.0f);
        // The extra 6 units close the corners with the 6-thick horizontal lines: heights 385 and
        // 255 give 136, 3 past each end. The heights must run downwards, or a - b would be
        // negative.
        Plain(board, "Line", vec2(6.0f, a - b + 6.0f), vec2(joint, mid), kLineColor, 0.0f);
        Plain(board, "Line", vec2(to - joint, 6.0f), vec2((joint + to) * 0.5f, mid), kLineColor, 0.0f);
    }
    return next;
}

// The stage to play next and its level, read as the dialog opens.
class MatchBoardCaption : public engine::Component {
public:
    engine::Text* Stage = nullptr;
    MatchBoard* Board = nullptr;

protected:
    void OnEnable() override {
        const GameDataManager& data = GameDataManager::Instance();
        const int status = data.GetIntValue(DataKey::PlayerMatchStatus);
        if (Stage) {
            Stage->text = std::string(MatchManager::StageTitle(status)) + " at LEVEL " +
                          std::to_string(data.GetIntValue(DataKey::NextMatchDay));
        }
        if (Board) Board->Refresh();
    }
};

}  // namespace

engine::GameObject* BuildMatchBoardDialog(engine::GameObject* canvasParent) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* root =
        DialogStyle::ModalFrame(canvasParent, "MatchBoardDialog", "TOURNAMENT", kPanelSize, &panel);
    engine::GameObject* boardObject =
        DialogStyle::Element(panel, "MatchBoard", vec2(940.0f, 1100.0f), vec2(0.0f, -10.0f))->gameObject();
    auto* board = boardObject->AddComponent<MatchBoard>();
    std::vector<float> ys;
    // Gives 385 down to -525 in steps of 130; the next rounds then get 320, 60, -200, -460 and
    // finally 190, -330.
    for (int i = 0; i < 8; ++i) ys.push_back(kTopRow - kRowPitch * static_cast<float>(i) - 35.0f);
    ys = BuildRound(boardObject, 0, ys, board->Texts8, &board->Models8);
    ys = BuildRound(boardObject, 1, ys, board->Texts4, nullptr);
    BuildRound(boardObject, 2, ys, board->Texts2, nullptr);
    // Fits between the two boxes of the last column, whose facing edges are at 140 and -280.
    DialogStyle::Icon(boardObject, "Trophy", "trophy", 150.0f, vec2(kColumnX[2], -35.0f));
    // Placed on the root because that is the object the close button deactivates, so showing it
    // again runs OnEnable and refreshes the board.
    auto* caption = root->AddComponent<MatchBoardCaption>();
    caption->Board = board;
    caption->Stage = DialogStyle::Label(panel, "Stage", "", DialogStyle::BodyTextSize, vec2(880.0f, 80.0f),
                                        vec2(0.0f, -kPanelSize.y * 0.5f + 110.0f), DialogStyle::Colors::Ink, true);
    DialogStyle::CloseButton(panel)->AddListener([root] { root->SetActive(false); });
    return root;
}
