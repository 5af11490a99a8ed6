/*
 * Holds the tile sets, plain colours and colour symbols that tiles are drawn from, and hands them
 * out by id. FillFromArtCatalog loads them and must run before the lookups can find anything. Set
 * lookups go through FindTiles, which maps one run of ids over two lists, and a bad id is logged
 * and answered with an empty result or a fallback. The instance registers itself in the engine
 * context when it awakes, which is how Instance finds it.
 */
#include "match/TileResourceManager.h"

#include <charconv>
#include <tuple>

#include "engine/ArtCatalog.h"
#include "engine/Context.h"
#include "engine/Log.h"

namespace {
// The live catalog of the current engine context.
struct LiveCatalog {
    TileResourceManager* instance = nullptr;
};

LiveCatalog& Live() { return engine::Context::Current().Service<LiveCatalog>(); }

// Empty results with static lifetime, so the getters that return references have something to
// refer to for an unknown id.
const std::vector<engine::Sprite> kNoSprites;
const std::string kNoName;

glm::vec4 ToColor(const engine::ArtColor& color) {
    const auto rgba = color.Rgba();
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

::Tiles ToTiles(const engine::ArtTileSet& set, int flagId) {
    ::Tiles tiles;
    tiles.Name = set.Name;
    tiles.Icon = engine::GetSprite(TileResourceManager::TileIconName(flagId));
    tiles.Textures.reserve(set.Textures.size());
    for (size_t i = 0; i < set.Textures.size(); ++i) {
        // The position in the set becomes the picture's id: the fifth picture of set 3 is loaded
        // as "tiles/3/4".
        tiles.Textures.push_back(engine::GetSprite(TileResourceManager::TileSpriteName(flagId, static_cast<int>(i))));
    }
    return tiles;
}
}  // namespace

// Compares r, g, b, then a, giving the material map a strict order in which only exactly equal
// colours share a key.
bool TileResourceManager::ColorLess::operator()(const glm::vec4& a, const glm::vec4& b) const {
    return std::tie(a.r, a.g, a.b, a.a) < std::tie(b.r, b.g, b.b, b.a);
}

// Returns null without an engine context as well as without a live catalog, so callers must check.
TileResourceManager* TileResourceManager::Instance() {
    engine::Context* context = engine::Context::TryCurrent();
    return context ? context->Service<LiveCatalog>().instance : nullptr;
}

void TileResourceManager::Awake() { Live().instance = this; }

void TileResourceManager::OnDestroy() {
    LiveCatalog& live = Live();
    // Clears the slot only if it is still this object's; a catalog that awoke later stays
    // registered when the older one is destroyed.
    if (live.instance == this) live.instance = nullptr;
}

// Ids count from 1 through Tiles and run on into UATiles. With 5 regular sets, id 5 is Tiles[4]
// and id 6 gives extra = 0, so UATiles[0]. Id 0 and negative ids match neither range and return
// null. The pointer lasts only until the lists are refilled.
const ::Tiles* TileResourceManager::FindTiles(int flagId) const {
    const int regular = static_cast<int>(Tiles.size());
    if (flagId >= 1 && flagId <= regular) return &Tiles[static_cast<size_t>(flagId - 1)];
    const int extra = flagId - regular - 1;
    if (flagId > regular && extra < static_cast<int>(UATiles.size())) return &UATiles[static_cast<size_t>(extra)];
    engine::Log::Error("TileResourceManager: no tile set with id " + std::to_string(flagId));
    return nullptr;
}

const std::vector<engine::Sprite>& TileResourceManager::GetTileSprites(int flagId) const {
    const ::Tiles* set = FindTiles(flagId);
    return set ? set->Textures : kNoSprites;
}

engine::Sprite TileResourceManager::GetTileSprite(int flagId, int textureId) const {
    const ::Tiles* set = FindTiles(flagId);
    if (!set) return {};
    if (textureId < 0 || textureId >= static_cast<int>(set->Textures.size())) {
        engine::Log::Error("TileResourceManager: tile set " + std::to_string(flagId) + " has no picture " +
                           std::to_string(textureId));
        return {};
    }
    return set->Textures[static_cast<size_t>(textureId)];
}

engine::Sprite TileResourceManager::GetTileIcon(int id) const {
    const ::Tiles* set = FindTiles(id);
    return set ? set->Icon : engine::Sprite{};
}

engine::Sprite TileResourceManager::GetTileIcon(std::string_view id) const {
    int value = 0;
    const char* first = id.data();
    const char* last = id.data() + id.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be a number in int range: "12a" parses 12 but stops before the end, so
    // it falls back to set 1, as does an empty text.
    if (error != std::errc() || end != last || id.empty()) {
        engine::Log::Error("TileResourceManager: tile set id \"" + std::string(id) +
                           "\" is not a number; showing set 1");
        value = 1;
    }
    return GetTileIcon(value);
}

const std::string& TileResourceManager::GetTitleName(int id) const {
    const ::Tiles* set = FindTiles(id);
    return set ? set->Name : kNoName;
}

// Materials are made on first use and cached by colour, not by id, so tiles of the same colour
// share one material and changing it changes them all.
engine::MaterialRef TileResourceManager::GetPureColorMaterial(int id) {
    if (PureColors.empty()) {
        engine::Log::Error("TileResourceManager: the plain-colour palette is empty");
        // With no palette the base material itself is returned, not a copy, and it may be null.
        return PureColorMaterial;
    }
    if (id < 0 || id >= static_cast<int>(PureColors.size())) {
        engine::Log::Error("TileResourceManager: no plain colour " + std::to_string(id) + "; using colour 0");
        id = 0;
    }
    const glm::vec4& color = PureColors[static_cast<size_t>(id)];
    auto it = ColorToColorMaterial.find(color);
    if (it != ColorToColorMaterial.end()) return it->second;
    // The base is copied before it is coloured, so its other settings carry over and the base
    // keeps its own colour.
    auto material = PureColorMaterial ? std::make_shared<engine::Material>(*PureColorMaterial)
                                      : std::make_shared<engine::Material>();
    material->color = color;
    ColorToColorMaterial.emplace(color, material);
    return material;
}

std::string TileResourceManager::TileSpriteName(int flagId, int textureId) {
    return "tiles/" + std::to_string(flagId) + "/" + std::to_string(textureId);
}

std::string TileResourceManager::TileIconName(int flagId) { return "tileicon/" + std::to_string(flagId); }

// Replaces the earlier contents, so it can run again. Tiles already drawn keep their old sprites
// and materials until they are refreshed.
void TileResourceManager::FillFromArtCatalog(const engine::ArtCatalog& catalog) {
    Tiles.clear();
    UATiles.clear();
    PureColors.clear();
    ColorToColorMaterial.clear();
    int flagId = 1;
    // One counter runs through both loops; the order, regular sets first, must match the ranges in
    // FindTiles, or ids and picture names would drift apart.
    for (const engine::ArtTileSet& set : catalog.Sets()) Tiles.push_back(ToTiles(set, flagId++));
    for (const engine::ArtTileSet& set : catalog.CaptureSets()) UATiles.push_back(ToTiles(set, flagId++));
    for (const engine::ArtColor& color : catalog.Palette()) PureColors.push_back(ToColor(color));
    // A short palette is only reported; loading goes on, and GetPureColorMaterial answers the ids
    // beyond it with colour 0.
    if (PureColors.size() < static_cast<size_t>(engine::ArtCatalog::kMinPaletteColors)) {
        engine::Log::Error("TileResourceManager: the palette has " + std::to_string(PureColors.size()) +
                           " colours, fewer than the sort-colors puzzle draws");
    }
    // The symbols run parallel to PureColors. Colour 0 is skipped and stays without one, as does a
    // colour whose icon the catalog lacks.
    ColorSymbols.assign(PureColors.size(), engine::Sprite{});
    for (size_t id = 1; id < PureColors.size(); ++id) {
        const std::string role = "colorsymbol_" + std::to_string(id);
        if (catalog.Icons().count(role) != 0) ColorSymbols[id] = engine::GetSprite("icons/" + role);
    }
    // Materials that are already set are kept; the defaults only fill gaps.
    if (!PureColorMaterial) PureColorMaterial = engine::MakeMaterial({1.0f, 1.0f, 1.0f, 1.0f});
    if (!TileWhiteMaterial) TileWhiteMaterial = engine::MakeMaterial({0.97f, 0.96f, 0.93f, 1.0f});
}

// An empty sprite means there is no symbol to show; this is a normal answer and is not logged.
engine::Sprite TileResourceManager::GetColorSymbol(int id) const {
    if (id <= 0 || static_cast<size_t>(id) >= ColorSymbols.size()) return {};
    return ColorSymbols[static_cast<size_t>(id)];
}
