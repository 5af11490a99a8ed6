/*
 * Checks separate pieces of the interface on the canvas of DialogsTest: a glide, a repeating
 * shine, the dialog host, the link filter and the buttons of the dialogs. The tests build objects
 * under the canvas, let time pass with RunSeconds and compare positions, copies or raycast hits
 * with worked-out values. The link handler and the current level type live in shared instances, so
 * a test sets them before relying on them, and the handler that points at a test's locals is taken
 * back at its end.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "foundation/GameSceneData.h"
#include "ui/CoinModeDialog.h"
#include "ui/DialogManager.h"
#include "ui/GameFailDialog.h"
#include "ui/GameLinks.h"
#include "ui/IDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/ShineMask.h"
#include "ui/SimpleUI.h"
#include "ui/SortColorsChallengeDialog.h"
#include "widgets/UIElementMover.h"

namespace {

class UIPiecesTest : public DialogsTest {
protected:
    engine::RectTransform* Element(const char* name, glm::vec2 position) {
        engine::GameObject* object = canvas_->CreateChild(name);
        auto* rect = object->AddComponent<engine::RectTransform>();
        rect->anchoredPosition = position;
        return rect;
    }
};

TEST_F(UIPiecesTest, TheMoverGlidesWithAnEaseOutCurveAndANewGlideReplacesTheOld) {
    engine::RectTransform* rect = Element("Badge", glm::vec2(0.0f));
    UIElementMover* mover = UIElementMover::Of(rect->gameObject());
    // A second request on the same object finds the first mover, so two movers cannot fight over
    // one position.
    EXPECT_EQ(UIElementMover::Of(rect->gameObject()), mover);
    mover->StartMove(100.0f, -200.0f, 1.0f);
    RunSeconds(0.25);
    // A linear glide would stand at 25 after a quarter of its second. A cubic ease-out gives 100 *
    // (1 - 0.75^3), about 58, while a quadratic one reaches only 44 and would fail here.
    EXPECT_GT(rect->anchoredPosition.x, 50.0f) << "ease-out covers most of the way early";
    EXPECT_LT(rect->anchoredPosition.x, 100.0f);
    RunSeconds(0.8);
    // 1.05 s have passed; exact equality needs the last step to land on the target itself, not
    // near it.
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(100.0f, -200.0f));
    EXPECT_FALSE(mover->IsMoving());

    mover->StartMove(0.0f, 0.0f, 1.0f);
    RunSeconds(0.5);
    mover->StartMove(300.0f, 0.0f, 0.5f);
    RunSeconds(0.6);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(300.0f, 0.0f));
}

TEST_F(UIPiecesTest, TheShineSweepsPausesAndSweepsAgainAndStandsStillWhileTheClockIsStopped) {
    engine::RectTransform* lighting = Element("Lighting", glm::vec2(0.0f));
    auto* shine = canvas_->CreateChild("Button")->AddComponent<ShineMask>();
    shine->AnimationTime = 0.5f;
    shine->Delay = 1.0f;
    shine->PositionA = glm::vec2(-300.0f, 0.0f);
    shine->PositionB = glm::vec2(300.0f, 0.0f);
    shine->Lighting = lighting;

    // A cycle is 0.5 s of sweep and 1 s of pause: 0.6 s and 1.4 s both fall in the first pause,
    // and 1.7 s is 0.2 s into the second sweep.
    RunSeconds(0.6);  // first sweep done
    EXPECT_EQ(lighting->anchoredPosition, glm::vec2(300.0f, 0.0f));
    RunSeconds(0.8);  // still pausing
    EXPECT_EQ(lighting->anchoredPosition, glm::vec2(300.0f, 0.0f));
    RunSeconds(0.3);  // the next sweep has begun from PositionA
    EXPECT_LT(lighting->anchoredPosition.x, 300.0f);

    context_->time().timeScale = 0.0f;
    const glm::vec2 held = lighting->anchoredPosition;
    RunSeconds(2);
    EXPECT_EQ(lighting->anchoredPosition, held);
    context_->time().timeScale = 1.0f;

    // Hidden during a pause and shown again, it carries on sweeping.
    RunSeconds(0.6);
    // At 2.3 s of shine time the pause has about 0.7 s left. Neither waiting that out nor letting
    // the cycle run on while hidden would have the highlight off PositionB 0.1 s after it is shown
    // again.
    shine->gameObject()->SetActive(false);
    RunSeconds(2);
    shine->gameObject()->SetActive(true);
    RunSeconds(0.1);
    EXPECT_LT(lighting->anchoredPosition.x, 300.0f);
}

class ParamsDialog : public engine::Cloneable<ParamsDialog>, public IDialog {
public:
    void SetDialogParams(const Params& paramsDictionary) override {
        // any_cast throws unless the value was stored as exactly an int, which the plain 250 in
        // the test is.
        received = std::any_cast<int>(paramsDictionary.at("coins"));
    }
    int received = 0;
};

TEST_F(UIPiecesTest, TheDialogHostPlacesACopyUnderItsContainerAndHandsItTheParameters) {
    DialogManager* host = BuildDialogManager(canvas_);
    RunSeconds(1.0 / 60.0);
    ASSERT_EQ(DialogManager::Instance(), host);

    engine::GameObject* dialogTemplate = canvas_->CreateChild("RewardDialogTemplate");
    // The template stays inactive, yet its copy has to come out active; the zero left in the
    // template shows that the parameters went to the copy alone.
    dialogTemplate->SetActive(false);
    dialogTemplate->AddComponent<ParamsDialog>();
    engine::GameObject* placed = host->AddDialog(*dialogTemplate, {{"coins", std::any(250)}});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->parent(), host->DialogsContainer);
    EXPECT_TRUE(placed->activeInHierarchy());
    EXPECT_EQ(placed->GetComponent<ParamsDialog>()->received, 250);
    EXPECT_EQ(dialogTemplate->GetComponent<ParamsDialog>()->received, 0);

    host->DialogsContainer = nullptr;
    EXPECT_EQ(host->AddDialog(*dialogTemplate, {}), nullptr);
}

TEST_F(UIPiecesTest, OnlyPlainHttpsAddressesAndTheSitesOwnPagesAreOpened) {
    struct Row {
        const char* url;
        bool opened;
    };
    // Two shapes pass: a lower-case https address with a host, and a bare page name. The refused
    // rows cover other schemes, a missing host, a blank, quote or line break inside the address, a
    // leading blank, and page names with a path, a query or nothing before the dot.
    const Row rows[] = {
        {"https://tileduel.example/privacy-policy", true},
        {"https://tileduel.example/store/details?id=com.tileduel.game", true},
        {"http://tileduel.example/privacy-policy", false},
        {"HTTPS://tileduel.example/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://tileduel.example/a b", false},
        {"https://tileduel.example/\"; rm -rf ~", false},
        {"https://tileduel.example/\nsecond", false},
        {" https://tileduel.example/", false},
        // The pages the web site ships beside the game, by their plain names only.
        {"privacy.html", true},
        {"terms-of-use.html", true},
        {"../privacy.html", false},
        {"javascript:alert(1)//.html", false},
        {"privacy.html?x=1", false},
        {".html", false},
    };
    std::vector<std::string> opened;
    GameLinks& links = GameLinks::Instance();
    // Stands in for the browser. It captures the local vector by reference while the GameLinks
    // instance outlives the test, so it has to be removed before the test returns.
    links.OpenUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        opened.clear();
        EXPECT_EQ(links.Open(row.url), row.opened);
        EXPECT_EQ(opened.size(), row.opened ? 1u : 0u);
    }
    links.OpenUrl = nullptr;
    EXPECT_FALSE(links.Open("https://tileduel.example/privacy-policy")) << "no browser: logged only";
}

// Every control a player sees in each dialog is on screen, at least 140 canvas units tall, and the
// topmost thing under its centre, so a tap there reaches it.
TEST_F(UIPiecesTest, EveryShownControlIsBigOnScreenAndTheFirstThingATapAtItsCentreHits) {
    struct Row {
        const char* dialog;
        std::function<engine::GameObject*(engine::GameObject*)> build;
        // Rows that leave this out get Default, so the type of an earlier row never carries over.
        LevelType type = LevelType::Default;
    };
    const Row rows[] = {
        {"fail, regular", [](engine::GameObject* c) { return BuildGameFailDialog(c)->gameObject(); },
         LevelType::Default},
        {"fail, sort colors", [](engine::GameObject* c) { return BuildGameFailDialog(c)->gameObject(); },
         LevelType::SortColors},
        {"fail, coins", [](engine::GameObject* c) { return BuildGameFailDialog(c)->gameObject(); },
         LevelType::DoubleMoney},
        {"settings", [](engine::GameObject* c) { return BuildSettingsDialog(c)->gameObject(); }},
        {"sort colors intro", [](engine::GameObject* c) { return BuildSortColorsChallengeDialog(c)->gameObject(); }},
        {"coin intro", [](engine::GameObject* c) { return BuildCoinModeDialog(c)->gameObject(); }},
        {"simple fail", [](engine::GameObject* c) { return BuildSimpleFailDialog(c)->gameObject(); }},
        {"simple finish", [](engine::GameObject* c) { return BuildSimpleFinishDialog(c)->gameObject(); }},
        {"all levels", [](engine::GameObject* c) { return BuildSimpleFinishAllLevelDialog(c)->gameObject(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dialog);
        engine::GameObject* root = nullptr;
        Build([&](engine::GameObject* canvas) { root = row.build(canvas); });
        EXPECT_FALSE(root->activeSelf()) << "dialogs start hidden";
        // Set before the dialog is activated, so that it opens for this row's level type and not
        // for the one before.
        GameSceneData::Instance().CurrentLevelType = row.type;
        root->SetActive(true);
        RunSeconds(1.2);

        std::vector<engine::Button*> buttons;
        root->GetComponentsInChildren(buttons);
        // With no buttons found, the loop below would check nothing and still pass.
        EXPECT_FALSE(buttons.empty());
        const engine::Rect screen{glm::vec2(0.0f), context_->input().screenSize};
        for (engine::Button* button : buttons) {
            SCOPED_TRACE(button->gameObject()->name);
            const engine::Rect rect = button->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_GE(rect.size().y, 140.0f);
            // Both rectangles are axis-aligned, so two opposite corners inside mean the whole
            // button is inside.
            EXPECT_TRUE(screen.Contains(rect.min) && screen.Contains(rect.max));
            engine::Graphic* hit = context_->eventSystem().Raycast(rect.center());
            ASSERT_NE(hit, nullptr);
            // The topmost graphic may be a label or icon inside the button, so the search goes up
            // from it to the nearest Button.
            EXPECT_EQ(hit->gameObject()->GetComponentInParent<engine::Button>(), button);
        }
    }
}

}  // namespace
