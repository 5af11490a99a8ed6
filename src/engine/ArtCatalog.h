#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One emoji: a single codepoint or a sequence (a flag's two regional indicators, a ZWJ sequence).
using Codepoints = std::vector<char32_t>;

// A tile set of the art table: its title, its icon and its pictures (index = a tile's pattern id).
struct ArtTileSet {
    std::string Name;
    Codepoints Icon;
    std::vector<Codepoints> Textures;
};

// A named emoji: an opponent flag (named by its country code), an opponent model, a voxel picture.
struct ArtEntry {
    std::string name;
    Codepoints emoji;
};

struct ArtColor {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    std::array<float, 4> Rgba() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const ArtColor&) const = default;
};

// The game's art table (assets/tile_art.json): which emoji draw the tile sets, icons, flags and voxel
// pictures, and the plain-colour palette. A missing or invalid table logs one error and is replaced as a
// whole by a built-in table of generated entries, so the game always has complete art to draw.
class ArtCatalog {
public:
    static constexpr int kRegularSetCount = 24;
    // The widest table has 8 columns, and a set's picture ids run up to the column count - 1; the
    // plain-colour puzzle draws colours 0 to 8.
    static constexpr int kMinPictures = 8;
    static constexpr int kMinPaletteColors = 9;
    static constexpr int kVoxelPictureCount = 17;
    static constexpr int kOpponentModelCount = 5;
    // The capture sets, in id order after the regular sets (ids 25, 26, 27).
    static constexpr std::array<std::string_view, 3> kCaptureSetNames = {"TilesA", "TilesB", "TilesInSortColorsMode"};
    // Icon roles every table must name.
    static constexpr std::array<std::string_view, 5> kRequiredIconRoles = {"coin", "key", "chest", "gear", "hint"};

    // Starts with the built-in table.
    ArtCatalog();

    // Loads the table from a file; on any fault logs an error, keeps the built-in table and returns false.
    bool LoadFromFile(const std::string& path);
    // Loads the table from JSON text; `origin` names the source in error lines.
    bool LoadFromText(std::string_view json, std::string_view origin = "art table");
    void UseBuiltIn();
    bool IsBuiltIn() const { return builtIn_; }

    const std::vector<ArtTileSet>& Sets() const { return content_.sets; }
    const std::vector<ArtTileSet>& CaptureSets() const { return content_.captureSets; }
    int SetCount() const { return static_cast<int>(content_.sets.size() + content_.captureSets.size()); }
    // Tile set id f from 1: the regular sets first, then the capture sets; nullptr for 0 or out of range.
    const ArtTileSet* FindSet(int flagId) const;
    const ArtTileSet* FindCaptureSet(std::string_view name) const;
    // Title of tile set `flagId`, empty when there is none.
    std::string_view TitleName(int flagId) const;
    int PictureCount(int flagId) const;

    const std::vector<ArtEntry>& Flags() const { return content_.flags; }
    const std::vector<ArtEntry>& OpponentModels() const { return content_.opponentModels; }
    const std::vector<ArtEntry>& VoxelPictures() const { return content_.voxelPictures; }
    const std::map<std::string, Codepoints, std::less<>>& Icons() const { return content_.icons; }
    // The icon drawn for a role ("coin", "key", "chest", ...), nullptr when the table names none.
    const Codepoints* Icon(std::string_view role) const;

    const std::vector<ArtColor>& Palette() const { return content_.palette; }
    // Palette colour `index`; out of range gives the colour 0 so a bad index still draws.
    ArtColor PaletteColor(int index) const;

    // "1F1EF 1F1F5", "U+1F436", "1f9d1-200d-1f680": hex codepoints separated by spaces, '-', '_' or ','.
    static std::optional<Codepoints> ParseCodepoints(std::string_view text);
    static std::string FormatCodepoints(const Codepoints& codepoints);
    // "#RRGGBB" or "#RRGGBBAA".
    static std::optional<ArtColor> ParseColor(std::string_view text);

    // Everything the table holds; replaced as a whole so a bad table never leaves a mix behind.
    struct Content {
        std::vector<ArtTileSet> sets, captureSets;
        std::vector<ArtEntry> flags, opponentModels, voxelPictures;
        std::map<std::string, Codepoints, std::less<>> icons;
        std::vector<ArtColor> palette;
    };

private:
    bool builtIn_ = true;
    Content content_;
};

}  // namespace engine
