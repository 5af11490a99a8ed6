/*
 * Keeps a knock-out tournament going from persisted values: a stage number, the level of the next
 * stage and one string per opponent. Init decides whether the stored tournament still stands or a
 * new one is drawn, OnStageWon moves it forward, and the getters parse the opponent strings afresh
 * at each call. The object itself holds no state, so whatever OpponentInfo2String writes must stay
 * readable by String2OpponentInfo.
 */
#include "progression/MatchManager.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/GameDataManager.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

std::string SlotKey(int slot) { return GameDataManager::ItemKey(DataKey::OpponentInfoPre, slot); }

}  // namespace

void MatchManager::Init() {
    GameDataManager& data = GameDataManager::Instance();
    const int level = data.GetIntValue(DataKey::NextLevel);
    const int day = data.GetIntValue(DataKey::NextMatchDay);
    int status = data.GetIntValue(DataKey::PlayerMatchStatus);
    if (status < StatusNone || status > StatusChampion) {
        engine::Log::Error("MatchManager: the stored tournament stage " + std::to_string(status) +
                           " is not a stage; a new tournament is drawn");
        // Only the local copy changes here; it forces the redraw below, whose last write replaces
        // the stored stage.
        status = StatusNone;
    }
    // A stage's level that has gone by unwon (skipped, or the level counter moved past it) abandons the
    // tournament, as does a finished one.
    if (status != StatusNone && status != StatusChampion && day >= level) return;
    ResetMatch();
    // Integer division drops the remainder, so level 27 gives 30. Level 20 also gives 30: a
    // tournament drawn on a multiple of ten starts ten levels later, not at once.
    data.SetIntValue(DataKey::NextMatchDay, NextMatchDayAfter(level));
    data.SetIntValue(DataKey::PlayerMatchStatus, StatusQuarter);
}

void MatchManager::ResetMatch() {
    GameDataManager& data = GameDataManager::Instance();
    engine::Random& random = engine::Context::Current().random();
    for (int slot = 1; slot <= OpponentCount; ++slot) {
        OpponentInfo info;
        info.Name = GameDataManager::Name::GetRandomName();
        // The upper bound is left out, so the index runs from 0 to 4, the range
        // String2OpponentInfo accepts.
        info.ModelIndex = random.Range(0, ModelCount);
        data.SetStringValue(SlotKey(slot), OpponentInfo2String(info));
    }
}

std::vector<MatchManager::OpponentInfo> MatchManager::GetOpponentInfos() const {
    const GameDataManager& data = GameDataManager::Instance();
    std::vector<OpponentInfo> infos;
    infos.reserve(OpponentCount);
    for (int slot = 1; slot <= OpponentCount; ++slot) {
        // An unreadable entry still takes its place with fallback values, so index i holds slot i
        // + 1.
        infos.push_back(String2OpponentInfo(data.GetStringValue(SlotKey(slot), "")));
    }
    return infos;
}

std::optional<MatchManager::OpponentInfo> MatchManager::GetOpponentInfo() const {
    const int slot = OpponentSlot(GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus));
    if (slot == 0) return std::nullopt;
    return String2OpponentInfo(GameDataManager::Instance().GetStringValue(SlotKey(slot), ""));
}

void MatchManager::OnStageWon() {
    GameDataManager& data = GameDataManager::Instance();
    // Winning the final takes the stage from 2 to 3, which counts a championship. The opponents
    // stay stored until Init sees the finished tournament and redraws.
    const int status = data.AddIntSaturating(DataKey::PlayerMatchStatus, 1);
    if (status > StatusFinal) data.AddIntSaturating(DataKey::ChampionCount, 1);
    data.SetIntClamped(DataKey::NextMatchDay, NextMatchDayAfter(data.GetIntValue(DataKey::NextLevel)));
}

// The stages before a draw and after a title share the quarter-final's slot, so GetOpponentInfo
// comes back empty only for numbers outside -1 to 3.
int MatchManager::OpponentSlot(int status) {
    switch (status) {
        case StatusNone:
        case StatusQuarter:
        case StatusChampion:
            return 1;
        case StatusSemiFinal:
            return 3;
        case StatusFinal:
            return 7;
        default:
            return 0;
    }
}

const char* MatchManager::StageTitle(int status) {
    if (status == StatusSemiFinal) return "Semi-Final";
    if (status == StatusFinal) return "Final";
    return "Quarter";
}

std::string MatchManager::OpponentInfo2String(const OpponentInfo& info) {
    return info.Name + "," + std::to_string(info.ModelIndex);
}

MatchManager::OpponentInfo MatchManager::String2OpponentInfo(std::string_view text) {
    OpponentInfo info;
    info.Name = std::string(GameDataManager::Name::FallbackName);
    // The model index follows the last comma, so a name that holds a comma still reads whole.
    const size_t comma = text.rfind(',');
    const std::string_view number = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    int model = 0;
    // Parsing must use up the whole text after the comma: "Ann,3" gives model 3, while "Ann,3x"
    // stops early and is rejected.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), model);
    if (comma == std::string_view::npos || number.empty() || error != std::errc() ||
        end != number.data() + number.size()) {
        engine::Log::Error("MatchManager: the stored opponent \"" + std::string(text) +
                           "\" is not a name and a model number; it reads as \"" + info.Name + "\", model 0");
        return info;
    }
    // The name is taken before the range check, so "Ann,9" keeps Ann and loses only its model;
    // ",2" keeps the fallback name with model 2.
    if (comma > 0) info.Name = std::string(text.substr(0, comma));
    if (model < 0 || model >= ModelCount) {
        engine::Log::Error("MatchManager: the stored opponent \"" + std::string(text) +
                           "\" has no model of that number; it reads as model 0");
        model = 0;
    }
    info.ModelIndex = model;
    return info;
}
