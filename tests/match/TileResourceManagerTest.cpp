/*
 * Checks the catalog component that resolves tile-set ids to titles, icons and pictures and colour
 * indices to materials. Each test starts with a new harness, an empty scene and one catalog
 * component; most then fill the catalog's public lists, by hand or from the art table, and query
 * it. Bad ids have to yield a fallback or an empty value plus a logged error, so several checks
 * compare the error count before and after. The last test covers the static instance as catalogs
 * come and go.
 */
#include "match/TileResourceManager.h"

#include <gtest/gtest.h>

#include <string>

#include "../engine/EngineHarness.h"
#include "engine/ArtCatalog.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace {

class TileResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        scene = &h.EmptyScene();
        object = scene->CreateObject("TileResourceManager");
        catalog = object->AddComponent<TileResourceManager>();
    }

    // n sets named "Set<id>" whose icon and first picture are sprites named after the set.
    static std::vector<Tiles> Sets(int first, int n) {
        std::vector<Tiles> sets;
        for (int id = first; id < first + n; ++id) {
            const std::string name = "Set" + std::to_string(id);
            // Each set gets a single picture, so picture 0 is the only index that resolves.
            // Sets(21, 2) gives Set21 and Set22, which keeps names in step with ids when a second
            // list continues the first.
            sets.push_back({name, engine::GetSprite("icon/" + name), {engine::GetSprite("pic/" + name)}});
        }
        return sets;
    }

    enginetest::Harness h;
    engine::Scene* scene = nullptr;
    engine::GameObject* object = nullptr;
    TileResourceManager* catalog = nullptr;
};

// Ids count from 1 and run on through both lists: with 20 regular sets, 20 is the last of Tiles,
// 21 the first of UATiles and 22 its second.
TEST_F(TileResourceManagerTest, IdsAfterTheLastRegularSetNameTheExtraSets) {
    catalog->Tiles = Sets(1, 20);
    catalog->UATiles = Sets(21, 2);
    struct Row {
        int id;
        const char* name;
    };
    for (const Row& row : {Row{1, "Set1"}, Row{20, "Set20"}, Row{21, "Set21"}, Row{22, "Set22"}}) {
        EXPECT_EQ(catalog->GetTitleName(row.id), row.name) << row.id;
        EXPECT_EQ(catalog->GetTileIcon(row.id), engine::GetSprite(std::string("icon/") + row.name)) << row.id;
        EXPECT_EQ(catalog->GetTileSprite(row.id, 0), engine::GetSprite(std::string("pic/") + row.name)) << row.id;
    }
    // Ids outside both lists and pictures outside a set are content errors: logged, never a crash.
    const int errors = engine::Log::Count(engine::Log::Level::Error);
    EXPECT_EQ(catalog->GetTitleName(23), "");
    EXPECT_TRUE(catalog->GetTileSprites(0).empty());
    EXPECT_FALSE(catalog->GetTileSprite(3, 9).valid());
    // One error for each of the three lookups above: 23 lies past both lists, 0 lies before the
    // first id, and set 3 has no picture 9.
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 3);
}

TEST_F(TileResourceManagerTest, IconIdsGivenAsTextParseOrFallBackToTheFirstSet) {
    catalog->Tiles = Sets(1, 8);
    EXPECT_EQ(catalog->GetTileIcon("7"), catalog->GetTileIcon(7));
    // The whole text must be a number: leading or trailing letters and a leading space are
    // refused, and the last value does not fit a 32-bit int. Each logs exactly one error.
    for (const char* bad : {"", "x7", "7x", " 7", "99999999999"}) {
        const int errors = engine::Log::Count(engine::Log::Level::Error);
        EXPECT_EQ(catalog->GetTileIcon(bad), catalog->GetTileIcon(1)) << '"' << bad << '"';
        EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 1) << '"' << bad << '"';
    }
}

TEST_F(TileResourceManagerTest, EqualColoursShareOneMaterialMadeFromTheBase) {
    catalog->PureColorMaterial = engine::MakeMaterial({1, 1, 1, 1});
    catalog->PureColorMaterial->unlit = true;
    // Entries 0 and 2 hold the same red, so they must share a material although their indices
    // differ.
    catalog->PureColors = {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}};
    const engine::MaterialRef red = catalog->GetPureColorMaterial(0);
    EXPECT_EQ(catalog->GetPureColorMaterial(0), red);
    EXPECT_EQ(catalog->GetPureColorMaterial(2), red);
    EXPECT_NE(catalog->GetPureColorMaterial(1), red);
    EXPECT_EQ(red->color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(red->unlit);
    // The base must stay a separate object, since colouring it directly would change what later
    // colours are made from.
    EXPECT_NE(red, catalog->PureColorMaterial);
    EXPECT_EQ(catalog->GetPureColorMaterial(17), red) << "an unknown index draws colour 0";
}

TEST_F(TileResourceManagerTest, FillsFromTheArtTableWithSpriteNamesOfTheAtlas) {
    const engine::ArtCatalog art;
    catalog->FillFromArtCatalog(art);
    ASSERT_EQ(catalog->Tiles.size(), static_cast<size_t>(engine::ArtCatalog::kRegularSetCount));
    ASSERT_EQ(catalog->UATiles.size(), engine::ArtCatalog::kCaptureSetNames.size());
    EXPECT_GE(catalog->PureColors.size(), 9u);
    EXPECT_EQ(catalog->GetTitleName(2), art.TitleName(2));
    EXPECT_EQ(catalog->GetTitleName(25), "TilesA");
    EXPECT_EQ(catalog->GetTileSprite(2, 3), engine::GetSprite("tiles/2/3"));
    EXPECT_EQ(catalog->GetTileIcon(27), engine::GetSprite("tileicon/27"));
    EXPECT_EQ(catalog->GetTileSprites(5).size(), static_cast<size_t>(art.PictureCount(5)));
    EXPECT_TRUE(catalog->PureColorMaterial && catalog->TileWhiteMaterial);
}

TEST_F(TileResourceManagerTest, InstanceIsTheWokenCatalogUntilItIsDestroyed) {
    EXPECT_EQ(TileResourceManager::Instance(), catalog);
    engine::GameObject* second = scene->CreateObject("Reloaded");
    TileResourceManager* newer = second->AddComponent<TileResourceManager>();
    EXPECT_EQ(TileResourceManager::Instance(), newer);
    engine::Destroy(object);
    // The frame after Destroy lets the removal take effect before Instance is read again.
    h.Frames(1);
    EXPECT_EQ(TileResourceManager::Instance(), newer) << "an older catalog leaving does not clear the newer one";
    engine::Destroy(second);
    h.Frames(1);
    EXPECT_EQ(TileResourceManager::Instance(), nullptr);
}

}  // namespace
