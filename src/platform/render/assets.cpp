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
    if (!remake) return false;
    releasePixels();
    return true;
}

void Texture::restorePixels(std::vector<uint8_t> pixels) {
    rgba = std::move(pixels);
    pixelsReleased_ = false;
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
