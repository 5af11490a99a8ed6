#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Render.h"

namespace engine {
class ArtCatalog;
}

// One tile set of the art catalog.
struct Tiles {
    std::string Name;
    engine::Sprite Icon;
    // Index = a tile's TextureId.
    std::vector<engine::Sprite> Textures;
};

// The tile art catalog of the table scene: tile set ids to titles, icons and pictures, and plain-colour
// indexes to materials. Set id f (from 1) names Tiles[f - 1]; the ids after the last regular set name
// UATiles in order. Id 0, the blank tile, names no set.
class TileResourceManager : public engine::Component {
public:
    // Orders colours so that equal colour values share one cached material.
    struct ColorLess {
        bool operator()(const glm::vec4& a, const glm::vec4& b) const;
    };

    // The live catalog: the one that woke last and is not destroyed yet; nullptr when none.
    static TileResourceManager* Instance();

    std::vector<::Tiles> Tiles;
    std::vector<::Tiles> UATiles;
    // Index = TextureId of a blank tile.
    std::vector<glm::vec4> PureColors;
    // Base material from which each plain-colour material is made.
    engine::MaterialRef PureColorMaterial;
    // Top part of a picture tile.
    engine::MaterialRef TileWhiteMaterial;
    std::map<glm::vec4, engine::MaterialRef, ColorLess> ColorToColorMaterial;

    // The set of id f, nullptr (and an error line) for 0 or an id outside both lists.
    const ::Tiles* FindTiles(int flagId) const;
    const std::vector<engine::Sprite>& GetTileSprites(int flagId) const;
    // Textures[textureId] of the set; an invalid picture (and an error line) when there is none.
    engine::Sprite GetTileSprite(int flagId, int textureId) const;
    engine::Sprite GetTileIcon(int id) const;
    // The icon for an id given as decimal text (skin ids are stored as text); text that is not an id
    // logs an error and gives the icon of set 1.
    engine::Sprite GetTileIcon(std::string_view id) const;
    const std::string& GetTitleName(int id) const;
    // The material of plain colour id, made from PureColorMaterial on first use and shared by every
    // index of the same colour value.
    engine::MaterialRef GetPureColorMaterial(int id);
    // The colour-blind aid's symbol for plain colour id (1 and up), or an invalid sprite.
    engine::Sprite GetColorSymbol(int id) const;
    // One symbol per plain colour, from the icons "colorsymbol_<id>"; index 0 (the loose tile's colour) has none.
    std::vector<engine::Sprite> ColorSymbols;

    // Fills the catalog from the art table: the regular sets as Tiles, the capture sets as UATiles
    // (their pictures named "tiles/<id>/<index>", icons "tileicon/<id>"), the palette as PureColors,
    // and the two base materials when none are set. The cache starts empty again.
    void FillFromArtCatalog(const engine::ArtCatalog& catalog);
    // Sprite names of the art table's pictures and icons.
    static std::string TileSpriteName(int flagId, int textureId);
    static std::string TileIconName(int flagId);

protected:
    void Awake() override;
    void OnDestroy() override;
};
