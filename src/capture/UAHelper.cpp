/*
 * Turns a JSON capture file into a UAHelperSettings value and forces such a value onto the running
 * match. ReadFile loads a size-limited text and passes it to Parse, which finds a reader for each
 * member by name and hands the result over only when the whole text is accepted. UAHelper::Apply
 * then writes Settings into the scene objects and game switches. It runs on waking and again from
 * LateUpdate on each frame, so its steps must bear repetition. Apply also sets selfPlay_, which
 * decides whether LateUpdate goes on to dismiss the completed-column notice.
 */
#include "capture/UAHelper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "match/AI.h"
#include "match/CoinStack.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/TileResourceManager.h"
#include "match/TileTemplates.h"
#include "ui/CompletedColumnDialog.h"
#include "ui/DailyRewards.h"
#include "ui/TableInterface.h"

using DataKey = ZembrikGames::GameDataManager::DataKey;

// The order must match enum TileStyle, because the position found here is cast straight to the
// enumerator: "Fruit" at index 1 becomes TileStyle::Fruit. The same table supplies the names that
// Parse accepts and the ones Apply logs.
const char* const UAHelperSettings::TileStyleNames[UAHelperSettings::TileStyleCount] = {
    "Animal",     "Fruit",      "Ball",
    "Face",       "Food",       "Car",
    "Clothes",    "Dessert",    "Drink",
    "Flower",     "Hand",       "Instrument",
    "Shoes",      "Stationery", "Vegetable",
    "Bag",        "Bird",       "Dog",
    "Fish",       "Gun",        "Origami",
    "Profession", "Weapons",    "Zodiac",
    "TilesA",     "TilesB",     "TilesInSortColorsMode"};

namespace {

using Json = nlohmann::json;
using Reader = std::function<bool(const Json&, UAHelperSettings&, std::string&)>;

// Builds a reader bound to one field through a pointer to member, so a single body serves all the
// int settings. A number written as 3.0 is refused, since the JSON library stores it as floating
// point.
Reader Int(int UAHelperSettings::*field) {
    return [field](const Json& v, UAHelperSettings& s, std::string& error) {
        if (!v.is_number_integer()) {
            error = "must be a whole number";
            return false;
        }
        // The limit is tested on the wide type, before the cast to int: 1000001 is refused rather
        // than narrowed.
        const auto value = v.get<long long>();
        if (value < -1000000 || value > 1000000) {
            error = "is out of range";
            return false;
        }
        s.*field = static_cast<int>(value);
        return true;
    };
}
Reader Bool(bool UAHelperSettings::*field) {
    return [field](const Json& v, UAHelperSettings& s, std::string& error) {
        if (!v.is_boolean()) {
            error = "must be true or false";
            return false;
        }
        s.*field = v.get<bool>();
        return true;
    };
}
Reader Names(std::vector<std::string> UAHelperSettings::*field) {
    return [field](const Json& v, UAHelperSettings& s, std::string& error) {
        if (!v.is_array()) {
            error = "must be a list of names";
            return false;
        }
        // Names gather in a local list first, so a bad item halfway through leaves the field as it
        // was.
        std::vector<std::string> names;
        for (const Json& item : v) {
            if (!item.is_string()) {
                error = "must be a list of names";
                return false;
            }
            names.push_back(item.get<std::string>());
            if (names.back().size() > UAHelperSettings::MaxNameLength) {
                error = "holds a name longer than " + std::to_string(UAHelperSettings::MaxNameLength) + " bytes";
                return false;
            }
            // Tested after the push: a list of exactly MaxNames passes, and one more name refuses
            // the whole list instead of shortening it.
            if (names.size() > UAHelperSettings::MaxNames) {
                error = "holds more than " + std::to_string(UAHelperSettings::MaxNames) + " names";
                return false;
            }
        }
        s.*field = std::move(names);
        return true;
    };
}
// An enumeration by its name or its number.
template <typename E>
Reader Enum(E UAHelperSettings::*field, std::vector<std::string> names) {
    // Names and numbers both end as an index into `names`, which is cast to E, so the list must
    // follow E's values from zero upwards. The closure keeps its own copy of the list because it
    // outlives this call.
    return [field, names](const Json& v, UAHelperSettings& s, std::string& error) {
        // -1 means that nothing matched. With the 27 tile styles, 26 is accepted, while 27, -1 and
        // a misspelt name all fall through to the error.
        int index = -1;
        if (v.is_number_integer()) {
            const auto value = v.get<long long>();
            if (value >= 0 && value < static_cast<long long>(names.size())) index = static_cast<int>(value);
        } else if (v.is_string()) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i] == v.get<std::string>()) index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            error = "must be one of";
            for (size_t i = 0; i < names.size(); ++i) error += (i ? ", " : " ") + names[i];
            error += " (or its number)";
            return false;
        }
        s.*field = static_cast<E>(index);
        return true;
    };
}

// The table of accepted member names, built on the first call and shared afterwards. Parse refuses
// a name that has no row here, so a new settings field needs a row before a capture file can set
// it.
const std::map<std::string, Reader>& Readers() {
    using S = UAHelperSettings;
    static const std::map<std::string, Reader> readers = [] {
        const std::vector<std::string> styles(S::TileStyleNames, S::TileStyleNames + S::TileStyleCount);
        const std::vector<std::string> levels{"Default", "SortColors", "DoubleMoney"};
        std::map<std::string, Reader> r;
        r["TileColumnsCount"] = Int(&S::TileColumnsCount);
        r["TileRowsCount"] = Int(&S::TileRowsCount);
        r["GameLevelType"] = Enum(&S::GameLevelType, levels);
        r["MoneyCountMin"] = Int(&S::MoneyCountMin);
        r["MoneyCountMax"] = Int(&S::MoneyCountMax);
        r["MoneyRate"] = Int(&S::MoneyRate);
        r["EnableLimitedSortColorsMode"] = Bool(&S::EnableLimitedSortColorsMode);
        r["DifficultyForSortColorsMode"] = Int(&S::DifficultyForSortColorsMode);
        r["LimitedMoveForSortColorsMode"] = Int(&S::LimitedMoveForSortColorsMode);
        r["UseTextureInSortColorsMode"] = Bool(&S::UseTextureInSortColorsMode);
        r["ShowTileTexturesInSortColorsMode"] = Bool(&S::ShowTileTexturesInSortColorsMode);
        r["PuzzleMode"] = Bool(&S::PuzzleMode);
        r["TilesInSortColorsMode"] = Names(&S::TilesInSortColorsMode);
        r["TilesA"] = Names(&S::TilesA);
        r["TilesB"] = Names(&S::TilesB);
        r["PuzzleBlocks"] = Names(&S::PuzzleBlocks);
        r["MyTileStyle"] = Enum(&S::MyTileStyle, styles);
        r["OpponentStyle"] = Enum(&S::OpponentStyle, styles);
        r["ShowStatusLabel"] = Bool(&S::ShowStatusLabel);
        r["ShowFinger"] = Bool(&S::ShowFinger);
        r["RemovingCompletedTiles"] = Bool(&S::RemovingCompletedTiles);
        r["ShowFirstRow"] = Bool(&S::ShowFirstRow);
        r["MayFail"] = Bool(&S::MayFail);
        r["ShowIntroAnimation"] = Bool(&S::ShowIntroAnimation);
        r["AutoPlay"] = Bool(&S::AutoPlay);
        r["ObjectsToHide"] = Names(&S::ObjectsToHide);
        return r;
    }();
    return readers;
}

// Gives one sprite per name, in the same order. Apply relies on the equal lengths when it compares
// a set's texture count with its name count.
std::vector<engine::Sprite> Sprites(const std::vector<std::string>& names) {
    std::vector<engine::Sprite> sprites;
    sprites.reserve(names.size());
    for (const std::string& name : names) sprites.push_back(engine::GetSprite(name));
    return sprites;
}

// A name from the file as it may be shown on a terminal: control characters escaped, at most 80 bytes.
std::string Shown(const std::string& name) {
    // The cut to 80 bytes happens before escaping, so the result can be longer than 80 characters:
    // a newline alone turns into the four characters \x0a.
    std::string out;
    for (const char c : name.substr(0, 80)) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, pass the
        // test below 0x20 and have UTF-8 letters escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return name.size() > 80 ? out + "..." : out;
}

// The deepest nesting of arrays and objects in a JSON text (strings skipped).
int NestingDepth(const std::string& text) {
    // Scans the text once without recursion, so deep nesting costs no stack here. For [{"a":"["}]
    // the result is 2, as the bracket inside the string does not count.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character too, so that \" does not end the string early.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            // Unmatched closing brackets can take the depth below zero; such text is malformed,
            // and the parser refuses it afterwards.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

// Each way out after a successful open closes the descriptor. Problems with the file itself are
// reported here, while problems with its content come from Parse through the same `error`.
bool UAHelperSettings::ReadFile(const std::string& path, UAHelperSettings& out, std::string& error) {
    // O_NONBLOCK: a FIFO without a writer would otherwise hold the game at open for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor rather than the path, so the answer concerns the very file
    // that is read below, even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return false;
    }
    // An early refusal from the recorded size. The file may still grow before it is read, which is
    // why the length is checked again after the loop.
    if (static_cast<std::uint64_t>(st.st_size) > MaxFileBytes) {
        ::close(fd);
        error = "is larger than " + std::to_string(MaxFileBytes / 1024) + " KB";
        return false;
    }
    // One byte more than the limit lets the loop tell a file of exactly MaxFileBytes, which is
    // accepted, from a longer one, without reading the rest of it.
    std::string text(MaxFileBytes + 1, '\0');
    std::size_t length = 0;
    // A read may deliver fewer bytes than asked for, so the loop continues until the end of the
    // file or a full buffer.
    while (length < text.size()) {
        const ssize_t got = ::read(fd, text.data() + length, text.size() - length);
        // A signal arriving before any data is not a failure; the read is simply repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The message is built before the close, which could overwrite errno.
            error = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (length > MaxFileBytes) {
        error = "is larger than " + std::to_string(MaxFileBytes / 1024) + " KB";
        return false;
    }
    // Drops the unused zero bytes so that Parse receives just what was read.
    text.resize(length);
    return Parse(text, out, error);
}

bool UAHelperSettings::Parse(const std::string& text, UAHelperSettings& out, std::string& error) {
    // Exactly MaxDepth levels pass: with a limit of 8, a text nested 9 deep stops here.
    if (NestingDepth(text) > MaxDepth) {
        error = "nests deeper than " + std::to_string(MaxDepth) + " levels";
        return false;
    }
    // The last argument turns exceptions off, so malformed text yields a discarded value, which
    // the next test catches.
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled separately so that `out` stays untouched on failure. Members missing from the text
    // take the struct's defaults, not whatever `out` held before.
    UAHelperSettings settings;
    for (const auto& [name, value] : root.items()) {
        // Members starting with an underscore are the file's own notes.
        if (!name.empty() && name[0] == '_') continue;
        const auto reader = Readers().find(name);
        if (reader == Readers().end()) {
            error = "unknown member \"" + Shown(name) + "\"";
            return false;
        }
        std::string why;
        if (!reader->second(value, settings, why)) {
            // The name equals a key of the readers' table at this point, so it is printed without
            // the escaping that an unknown name needs.
            error = "member \"" + name + "\" " + why;
            return false;
        }
    }
    // Checked after the loop because the members may come in any order or be absent, and a default
    // may be combined with a given value.
    if (settings.TileColumnsCount < 1 || settings.TileRowsCount < 1 || settings.TileColumnsCount > 12 ||
        settings.TileRowsCount > 12) {
        error = "members \"TileColumnsCount\" and \"TileRowsCount\" must lie in 1 to 12";
        return false;
    }
    if (settings.MoneyCountMin > settings.MoneyCountMax) {
        error = "member \"MoneyCountMin\" must not exceed \"MoneyCountMax\"";
        return false;
    }
    // More coins a refill than the table has cells cannot be shown: clamped to the cells.
    const int cells = settings.TileColumnsCount * settings.TileRowsCount;
    for (int* count : {&settings.MoneyCountMin, &settings.MoneyCountMax}) {
        // On a 4 x 4 table with 16 cells, a range of 3 to 40 becomes 3 to 16, and a negative count
        // becomes 0. Clamping both ends to the same limits keeps the minimum from passing the
        // maximum. The change is logged but does not fail the parse.
        const int clamped = std::clamp(*count, 0, cells);
        if (clamped != *count) {
            engine::Log::Error("capture: a coin count of " + std::to_string(*count) + " is clamped to " +
                               std::to_string(clamped) + " (the table's cells)");
            *count = clamped;
        }
    }
    out = std::move(settings);
    return true;
}

namespace {
// The flag of the capture set "TilesInSortColorsMode", the last of the tile families.
constexpr int kSortColorsCaptureFlag = 27;
constexpr float kPuzzlePictureScale = 0.6f;
}  // namespace

// Pushes Settings into whichever objects are connected; a null reference just skips its part. Both
// states of most switches are written, so a setting changed between two calls takes effect on the
// next one.
void UAHelper::Apply() {
    const UAHelperSettings& s = Settings;
    const bool sortColors = s.GameLevelType == LevelType::SortColors;
    // Walks the helper's own object pointers, not the names held in Settings.ObjectsToHide.
    for (engine::GameObject* object : ObjectsToHide) {
        if (!object) continue;
        const bool shown = object->name == "TopBar" || object->name == "WorldPositionUI";
        // The table lays out its labels when the day's calendar goes; a calendar hidden here has gone too.
        const bool calendarGoes = !shown && object->activeSelf() && object->GetComponent<DailyRewards>();
        // The calendar's active state had to be read before this call, which would otherwise hide
        // the fact that it was showing. On later frames it is already inactive, so the event is
        // not sent again unless something reopens it.
        object->SetActive(shown);
        if (calendarGoes) {
            EasyMessageSystem::EventManager::Instance().Notify(
                EasyMessageSystem::MessageSystemEvents::Game::OnHideDailyRewards);
        }
    }
    if (PushTipTemplate && PushTipTemplate->childCount() > 0) PushTipTemplate->GetChild(0)->SetActive(false);
    // The puzzle look lets its pieces fill the tiles edge to edge: no corners, a larger picture.
    const bool puzzle =
        sortColors && s.UseTextureInSortColorsMode && s.ShowTileTexturesInSortColorsMode && s.PuzzleMode;
    if (TileTemplate) {
        // The ordinary values are written as well, so the template loses the puzzle look once the
        // puzzle conditions no longer hold.
        SetTileCorners(*TileTemplate, !puzzle);
        SetTilePictureScale(*TileTemplate, puzzle ? kPuzzlePictureScale : TilePictureScale);
    }

    ZembrikGames::GameDataManager& data = ZembrikGames::GameDataManager::Instance();
    // Compared first because this runs on each frame: once the value is 4, nothing is stored
    // again.
    if (data.GetIntValue(DataKey::NextLevel) != 4) data.SetIntValue(DataKey::NextLevel, 4);
    if (data.GetIntValue(DataKey::NextSortColorsLevel) != 4) data.SetIntValue(DataKey::NextSortColorsLevel, 4);

    // Coin levels are recorded with banknotes and without the numbers over the piles.
    for (CoinStack* stack : CoinStacks) {
        // A zero scale makes the label vanish without changing its active state.
        if (stack && stack->Label) stack->Label->transform().localScale = glm::vec3(0.0f);
    }
    if (CoinTemplate) {
        if (engine::GameObject* model = CoinTemplate->FindDeep("CoinModel")) model->SetActive(false);
        if (engine::GameObject* model = CoinTemplate->FindDeep("DollarModel")) model->SetActive(true);
    }
    // The coin mode shows the counters as play starts and places them; other tables never show them.
    if (s.GameLevelType != LevelType::DoubleMoney) {
        for (engine::GameObject* text : CoinStacksTexts) {
            if (text) text->SetActive(false);
        }
    }

    GameConfig& config = GameConfig::Instance();
    config.CrushAfterFinishAColumn = s.RemovingCompletedTiles;
    config.ShowTopTile = s.ShowFirstRow;
    config.EnableLimitedMoves = s.EnableLimitedSortColorsMode;
    config.JustPush = puzzle;

    if (GameUIControllerRef) {
        GameUIControllerRef->NeedChangeStatusPosition = false;
        for (TableInterface::StatusLabel* label : {&GameUIControllerRef->MeStatus, &GameUIControllerRef->AIStatus}) {
            if (label->Rect) label->Rect->gameObject()->SetActive(s.ShowStatusLabel);
        }
    }
    if (GameController* game = GameControllerRef) {
        game->EnableVoxelArt = false;
        game->Setup.NeedInitDesk = false;
        game->Setup.AutoInitCamera = false;
        game->TapToStartAuto = true;
        // Columns come first, then rows.
        game->Setup.TileCount = {s.TileColumnsCount, s.TileRowsCount};
        game->Setup.WinControlFactor = s.MayFail ? 0.0f : 0.2f;
        // Set ids count from one and styles from zero, so Animal (0) gives 1 and
        // TilesInSortColorsMode (26) gives 27, the same id as kSortColorsCaptureFlag. The human
        // side comes first.
        game->Setup.GivenFlagIds = {static_cast<int>(s.MyTileStyle) + 1, static_cast<int>(s.OpponentStyle) + 1};
        game->ForceLevelMode = true;
        game->TargetForceLevelMode = s.GameLevelType;
        game->ShowShuffleAnimation = s.ShowIntroAnimation;
        game->GenerateCoinsCount = {s.MoneyCountMin, s.MoneyCountMax};
        // The other level types: the forced scramble and budget, the capture tile set, the mirrored piles.
        LevelModes& modes = game->Modes;
        modes.ForceSortingColorsDifficulty = s.DifficultyForSortColorsMode;
        modes.ForceSortingColorsMoves = s.LimitedMoveForSortColorsMode;
        // No style maps to 0, as the ids start at 1, so 0 names none of the capture sets.
        modes.ForceFlagIdInSortingColors = s.UseTextureInSortColorsMode ? kSortColorsCaptureFlag : 0;
        // This needs tile textures off, while `puzzle` needs them on, so hiding the tiles and
        // skipping the shuffle are never both requested.
        modes.HideTilesInSortingColors =
            sortColors && s.UseTextureInSortColorsMode && !s.ShowTileTexturesInSortColorsMode;
        modes.DontShuffleInSortingColors = puzzle;
        modes.RevertCoinStackPositionX = true;
        // A static member: the rate applies to all coin piles at once.
        CoinStack::CoinRate = s.MoneyRate;
    }
    // A sort-colors table is a puzzle the computer controller cannot solve: it stays with the player.
    // Without a computer controller on the human side the human controller keeps the side playable.
    const bool selfPlay = s.AutoPlay && !sortColors && PlayerMeAI;
    // Kept for LateUpdate and SelfPlaying, which run outside this method.
    selfPlay_ = selfPlay;
    if (MeRef) {
        // The opposite of what PlayerMeAI receives below, so that the two controllers of the human
        // side are not both enabled.
        MeRef->SetEnabled(!selfPlay);
        MeRef->UseFinger = s.ShowFinger;
        if (PlayerMeAI) MeRef->Finger = PlayerMeAI->Finger;
    }
    for (AI* ai : {AIRef, PlayerMeAI}) {
        if (!ai) continue;
        ai->OrderInsert = true;
        ai->UseFinger = s.ShowFinger;
    }
    if (PlayerMeAI) PlayerMeAI->SetEnabled(selfPlay);
    if (PlayerMe) {
        // Wider than the puzzle look: PuzzleMode is not required here.
        PlayerMe->AlwaysCanPush = sortColors && s.UseTextureInSortColorsMode && s.ShowTileTexturesInSortColorsMode;
        if (puzzle) {
            PlayerMe->ForceTileSprites = Sprites(s.PuzzleBlocks);
        } else {
            // Removes the blocks left from an earlier puzzle setting.
            PlayerMe->ForceTileSprites.clear();
        }
    }
    if (TileResourceManagerRef) {
        for (::Tiles& set : TileResourceManagerRef->UATiles) {
            const std::vector<std::string>* names = set.Name == "TilesA"                  ? &s.TilesA
                                                    : set.Name == "TilesB"                ? &s.TilesB
                                                    : set.Name == "TilesInSortColorsMode" ? &s.TilesInSortColorsMode
                                                                                          : nullptr;
            if (!names) continue;
            // Sprites are looked up only while the counts differ. With six names and an empty set
            // the first call fills it, and the next finds 6 equal to 6 and leaves it alone.
            if (set.Textures.size() != names->size()) set.Textures = Sprites(*names);
            // An empty name list leaves no first texture to take, hence the blank icon.
            set.Icon = set.Textures.empty() ? engine::Sprite{} : set.Textures.front();
        }
    }
    // Apply runs on each frame, so this flag limits the messages to the first call; they describe
    // the settings as they stood then.
    if (!reportedMissing_) {
        reportedMissing_ = true;
        // Switches whose parts this table does not have yet are kept but cannot act.
        if (s.AutoPlay && !sortColors && !PlayerMeAI) {
            engine::Log::Error(
                "UAHelper: \"AutoPlay\" needs a computer controller on the human side, which this "
                "table has not; the human side stays with the player");
        } else if (s.AutoPlay && sortColors) {
            engine::Log::Info("UAHelper: \"AutoPlay\" leaves a sort-colors table to the player");
        }
        engine::Log::Info("UAHelper: capture settings applied: " + std::to_string(s.TileColumnsCount) + " x " +
                          std::to_string(s.TileRowsCount) + ", styles " +
                          UAHelperSettings::TileStyleNames[static_cast<int>(s.MyTileStyle)] + " and " +
                          UAHelperSettings::TileStyleNames[static_cast<int>(s.OpponentStyle)]);
    }
}

void UAHelper::LateUpdate() {
    // Must come first, as it refreshes the selfPlay_ that the next line tests.
    Apply();
    if (selfPlay_) DismissCompletedColumnNotice();
}

void UAHelper::DismissCompletedColumnNotice() {
    CompletedColumnDialog* notice = GameUIControllerRef ? GameUIControllerRef->CompletedColumnDialogRef : nullptr;
    if (!notice || !notice->gameObject()->activeInHierarchy()) {
        // Restarting the count while no notice is visible gives each new showing its full reading
        // time.
        noticeSeconds_ = 0.0f;
        return;
    }
    // Adds up frame times: at half a second per frame, the third call reaches 1.5 and dismisses
    // the notice. The sum is not reset here, so the dismissal repeats on each frame until the
    // notice is gone.
    noticeSeconds_ += engine::Context::Current().time().deltaTime;
    // The notice ignores a second dismissal while its interstitial is up.
    if (noticeSeconds_ >= NoticeSeconds) notice->NextPlayer();
}
