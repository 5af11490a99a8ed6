#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// A rendered frame read back from the GPU: RGBA, 4 bytes a pixel, rows top first with no padding.
struct FrameImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    // The pixel at (x, y) counted from the top-left corner; {0, 0, 0, 0} outside the image.
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const std::uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

}  // namespace engine
