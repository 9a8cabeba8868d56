#include "platform/render/assets.h"

#include <algorithm>

namespace fb {

bool Texture::allOpaque() const {
    if (pixelsReleased_) return releasedOpaque_;
    if (format != Format::Rgba8 || width <= 0 || height <= 0 || !hasPixels()) return false;
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

void Texture::releasePixels() {
    if (pixelsReleased_) return;
    releasedOpaque_ = allOpaque();
    pixelsReleased_ = true;
    std::vector<uint8_t>().swap(rgba);
}

bool Texture::park() {
    if (!remake || !parkable) return false;
    releasePixels();
    return true;
}

void Texture::restorePixels(std::vector<uint8_t> pixels) {
    rgba = std::move(pixels);
    pixelsReleased_ = false;
}

std::vector<uint8_t> halfSizePixels(const uint8_t* rgba, int width, int height) {
    const int w = width / 2, h = height / 2;
    std::vector<uint8_t> half(size_t(w) * size_t(h) * 4);
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* top = rgba + size_t(2 * y) * row + size_t(2 * x) * 4;
            const uint8_t* quad[4] = {top, top + 4, top + row, top + row + 4};
            int alpha = 0;
            for (const uint8_t* q : quad) alpha += q[3];
            uint8_t* out = &half[(size_t(y) * size_t(w) + size_t(x)) * 4];
            out[3] = uint8_t((alpha + 2) / 4);
            for (int c = 0; c < 3; ++c) {
                int weighed = 0, plain = 0;
                for (const uint8_t* q : quad) {
                    weighed += q[c] * q[3];
                    plain += q[c];
                }
                out[c] = alpha ? uint8_t((weighed + alpha / 2) / alpha) : uint8_t((plain + 2) / 4);
            }
        }
    return half;
}

bool SpriteShape::valid() const {
    if (colors.size() != points.size() || indices.empty() || indices.size() % 3 != 0) return false;
    if (fillFrom != SIZE_MAX && (fillFrom > indices.size() || fillFrom % 3 != 0)) return false;
    return std::all_of(indices.begin(), indices.end(), [this](uint16_t i) { return i < points.size(); });
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    bounds.min = bounds.max = positions[0];
    for (auto& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
}

}  // namespace fb
