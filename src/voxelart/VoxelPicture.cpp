/*
 * Turns the picture file's JSON text into grids of float colours, and those grids into RGBA bytes
 * for drawing. All fills a table held by the current context on its first call: it hands the
 * file's text to Parse and, if no pictures come back, fills the whole set from StandIn. Parse is
 * all or nothing, so one bad picture rejects the list and real and generated pictures never mix.
 * Grids keep their bottom row first; Parse flips the file's rows on the way in and AsPixelPictures
 * flips them back on the way out.
 */
#include "voxelart/VoxelPicture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace {

// `loaded` is set before the file is read, so a failed read is not tried again in the same
// context.
struct VoxelPictureTable {
    std::vector<VoxelPicture> pictures;
    bool loaded = false;
};

// Takes "#" and six hex digits in either case, and leaves `out` untouched on failure. "#FF8000"
// gives red 255/255 = 1, green 128/255 = about 0.502, blue 0 and alpha 1.
bool ParseColour(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 || text[0] != '#') return false;
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        value = value * 16 + digit;
    }
    out = {float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f, float(value & 0xFF) / 255.0f,
           1.0f};
    return true;
}

// A character's position here is its palette index: 'a' is 0, 'A' is 26, '0' is 52 and '9' is 61.
// Palette entries past the 62nd cannot be named by a row. '.' must stay out of this list because
// it marks an empty cell.
const std::string kKeys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

}  // namespace

std::vector<VoxelPicture> VoxelPictures::Parse(const std::string& text, std::string& error) {
    std::vector<VoxelPicture> result;
    // The false argument turns exceptions off: malformed text gives a discarded value, which the
    // next check reports through `error`.
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("pictures") || !root["pictures"].is_array()) {
        error = "not a JSON object with a \"pictures\" list";
        return {};
    }
    const nlohmann::json& list = root["pictures"];
    if (list.size() != static_cast<size_t>(Count)) {
        error = "needs exactly " + std::to_string(Count) + " pictures, has " + std::to_string(list.size());
        return {};
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        const std::string where = "picture " + std::to_string(i);
        // Each contains() has to come before the lookup of its key, since operator[] on a const
        // JSON object must not be given a missing key.
        if (!entry.is_object() || !entry.contains("width") || !entry["width"].is_number_integer() ||
            !entry.contains("height") || !entry["height"].is_number_integer() || !entry.contains("palette") ||
            !entry["palette"].is_array() || !entry.contains("rows") || !entry["rows"].is_array()) {
            error = where + " needs an integer width and height, a palette and rows";
            return {};
        }
        VoxelPicture picture;
        picture.name = entry.contains("name") && entry["name"].is_string() ? entry["name"].get<std::string>() : where;
        picture.width = entry["width"].get<int>();
        picture.height = entry["height"].get<int>();
        if (picture.width < 1 || picture.height < 1 || picture.width > 128 || picture.height > 128 ||
            entry["rows"].size() != static_cast<size_t>(picture.height)) {
            error = where + " has a bad size";
            return {};
        }
        std::vector<glm::vec4> palette;
        for (const nlohmann::json& colour : entry["palette"]) {
            glm::vec4 value;
            if (!colour.is_string() || !ParseColour(colour.get<std::string>(), value)) {
                error = where + " has a palette colour that is not \"#RRGGBB\"";
                return {};
            }
            palette.push_back(value);
        }
        // Every cell starts transparent, so a '.' below only has to be skipped.
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, glm::vec4(0.0f));
        // The file's rows run top first; the picture's row 0 is the bottom one.
        for (int r = 0; r < picture.height; ++r) {
            const nlohmann::json& row = entry["rows"][static_cast<size_t>(r)];
            if (!row.is_string() || row.get<std::string>().size() != static_cast<size_t>(picture.width)) {
                error =
                    where + " row " + std::to_string(r) + " is not a text of width " + std::to_string(picture.width);
                return {};
            }
            const std::string cells = row.get<std::string>();
            // With height 12, file row 0 lands in y = 11 and file row 11 in y = 0.
            const int y = picture.height - 1 - r;
            for (int x = 0; x < picture.width; ++x) {
                if (cells[static_cast<size_t>(x)] == '.') continue;
                const size_t key = kKeys.find(cells[static_cast<size_t>(x)]);
                // A valid letter can still point past this picture's own palette: with three
                // colours, 'd' is index 3 and is refused.
                if (key == std::string::npos || key >= palette.size()) {
                    error = where + " row " + std::to_string(r) + " names a colour not in its palette";
                    return {};
                }
                picture.pixels[static_cast<size_t>(y) * picture.width + x] = palette[key];
            }
        }
        result.push_back(std::move(picture));
    }
    return result;
}

VoxelPicture VoxelPictures::StandIn(int index) {
    // A diamond in a colour of its own per index, so the stand-ins still tell the pictures apart.
    VoxelPicture picture;
    picture.name = "Picture " + std::to_string(index + 1);
    picture.width = picture.height = 12;
    // Dividing by Count keeps hue below 1: index 0 gives 0 and index 16 gives 16/17, so the
    // colours differ until the index reaches Count and they repeat.
    const float hue = float(index % Count) / float(Count);
    const glm::vec4 colour{0.4f + 0.6f * hue, 0.9f - 0.5f * hue, 0.3f + 0.4f * (1.0f - hue), 1.0f};
    picture.pixels.assign(144, glm::vec4(0.0f));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // Doubling the coordinates keeps the centre, between cells 5 and 6, in whole numbers.
            // Cell (5, 5) gives 1 + 1 = 2 and is white; (2, 5) gives 7 + 1 = 8 and takes the
            // colour; (0, 5) gives 11 + 1 = 12 and stays transparent.
            const int d = std::abs(2 * x - 11) + std::abs(2 * y - 11);
            if (d <= 11) picture.pixels[static_cast<size_t>(y) * 12 + x] = d <= 5 ? glm::vec4(1.0f) : colour;
        }
    }
    return picture;
}

const std::vector<VoxelPicture>& VoxelPictures::All() {
    VoxelPictureTable& table = engine::Context::Current().Service<VoxelPictureTable>();
    if (table.loaded) return table.pictures;
    table.loaded = true;
    const std::string path = engine::Context::Current().resources().Find("voxel_pictures.json");
    // This message stands only if no path is found; otherwise it is cleared and Parse writes its
    // own reason.
    std::string error = "assets/voxel_pictures.json not found";
    if (!path.empty()) {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        error.clear();
        table.pictures = Parse(text.str(), error);
    }
    if (table.pictures.empty()) {
        engine::Log::Error("VoxelPictures: " + error + "; generated pictures stand in");
        for (int i = 0; i < Count; ++i) table.pictures.push_back(StandIn(i));
    }
    return table.pictures;
}

std::vector<engine::PixelPicture> VoxelPictures::AsPixelPictures() {
    // Rounding, not truncating, brings a colour parsed from byte n back to exactly n. Clamping
    // first keeps the result within 0 to 255.
    const auto byte = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    std::vector<engine::PixelPicture> out;
    for (const VoxelPicture& picture : All()) {
        engine::PixelPicture pixels{picture.width, picture.height, {}};
        pixels.rgba.reserve(picture.pixels.size() * 4);
        for (int y = picture.height - 1; y >= 0; --y) {
            for (int x = 0; x < picture.width; ++x) {
                const glm::vec4& c = picture.At(x, y);
                for (const float channel : {c.r, c.g, c.b, c.a}) pixels.rgba.push_back(byte(channel));
            }
        }
        out.push_back(std::move(pixels));
    }
    return out;
}
