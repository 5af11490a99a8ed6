#include <gtest/gtest.h>

#include <vector>

#include "GameSceneFixture.h"
#include "engine/Canvas.h"
#include "foundation/GameDataManager.h"
#include "progression/RaceManager.h"
#include "ui/RaceButton.h"

namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

class RaceButtonLayoutTest : public gametest::GameSceneTest {
protected:
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // What else the start screen shows: buttons, texts and pictures, but not the screen-wide layers under
    // everything and not the race button's own parts or the groups that hold it.
    static void CollectOthers(const engine::GameObject& object, const engine::GameObject& race, glm::vec2 screen,
                              std::vector<std::pair<const engine::GameObject*, engine::Rect>>& out) {
        if (!object.activeInHierarchy() || &object == &race) return;
        const auto* rect = object.GetComponent<engine::RectTransform>();
        const auto* text = object.GetComponent<engine::Text>();
        const auto* image = object.GetComponent<engine::Image>();
        const bool shows =
            object.GetComponent<engine::Button>() || (text && !text->text.empty()) || (image && image->color.a > 0.0f);
        if (rect && shows) {
            const engine::Rect r = rect->ScreenRect();
            if (r.size().x * r.size().y < 0.8f * screen.x * screen.y) out.emplace_back(&object, r);
        }
        for (size_t i = 0; i < object.childCount(); ++i) CollectOthers(*object.GetChild(i), race, screen, out);
    }
};

TEST_F(RaceButtonLayoutTest, TheRaceButtonCoversNothingOnTheStartScreenInPortraitAndLandscape) {
    // Phones tall and short, a tablet, and landscape windows; regular and tournament levels of growing tables.
    const glm::vec2 screens[] = {{540.0f, 960.0f},   {1080.0f, 1920.0f}, {1080.0f, 2400.0f}, {1080.0f, 1660.0f},
                                 {1536.0f, 2048.0f}, {1920.0f, 1080.0f}, {960.0f, 540.0f}};
    for (const glm::vec2 screen : screens) {
        for (const int level : {12, 20, 45, 90}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " at " << screen.x << " x " << screen.y);
            context_->input().screenSize = screen;
            context_->input().safeArea = glm::vec4(0.0f, 0.0f, screen);
            // Five levels into a race with an hour gone.
            const int64_t begin = ZembrikGames::TimeUtil::GetTimestampSeconds() - 3600;
            Data().SetTimeValue(DataKey::RaceBeginTime, begin);
            Data().SetIntValue(DataKey::RaceBeginLevel, level - 5);
            Load(level);
            Seconds(1.0);
            engine::GameObject& canvas = *context_->scenes().activeScene()->root().Find("Canvas");
            // The store's offer may stand over the start screen first; the player closes it.
            if (engine::GameObject* popup = canvas.FindDeep("StorePopup")) popup->SetActive(false);
            engine::GameObject* race = canvas.FindDeep("RaceButton");
            ASSERT_NE(race, nullptr);
            ASSERT_TRUE(race->activeInHierarchy());
            EXPECT_EQ(race->GetComponentInChildren<engine::Text>()->text,
                      RaceButton::TimeLeftText(begin + RaceManager::LastTime -
                                               ZembrikGames::TimeUtil::GetTimestampSeconds()));
            const engine::Rect rect = race->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(rect.min.x, 0.0f);
            EXPECT_GE(rect.min.y, 0.0f);
            EXPECT_LE(rect.max.x, screen.x);
            EXPECT_LE(rect.max.y, screen.y);
            for (const engine::Rect& tile : TileScreenRects()) EXPECT_FALSE(Overlap(rect, tile)) << "covers a tile";
            std::vector<std::pair<const engine::GameObject*, engine::Rect>> others;
            CollectOthers(canvas, *race, screen, others);
            for (const auto& [object, other] : others) {
                // The groups it stands in hold it: the canvas and the safe-area root.
                bool holds = false;
                for (const engine::GameObject* o = race->parent(); o; o = o->parent()) holds = holds || o == object;
                if (holds) continue;
                EXPECT_FALSE(Overlap(rect, other)) << "covers " << object->name;
            }
        }
    }
}

}  // namespace
