/*
 * Manages the CPU copy of a texture's pixels, halves pictures for the next mip level, validates
 * sprite triangles and measures mesh bounds. Parking goes through `releasePixels`, which records
 * the opacity before the bytes go; `restorePixels` makes `allOpaque` scan the bytes again.
 */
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
    // Must run before the flag is set and the bytes are freed: afterwards `allOpaque` only repeats
    // the recorded answer.
    releasedOpaque_ = allOpaque();
    pixelsReleased_ = true;
    // Swapping with an empty temporary gives the storage back, where `clear` would keep the
    // capacity.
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

void halveRgba(const uint8_t* src, int w, int h, std::vector<uint8_t>& out, int& nw, int& nh) {
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    // `src` must not point into `out`, since resizing may move or cut its storage.
    out.resize(size_t(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            float rgb[3] = {0, 0, 0}, alpha = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The clamp matters for a side of 1, where the same row or column is read
                    // twice.
                    const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                    const uint8_t* p = &src[(size_t(sy) * w + sx) * 4];
                    const float a = p[3] / 255.0f;
                    for (int k = 0; k < 3; ++k) rgb[k] += p[k] * a;
                    alpha += a;
                }
            uint8_t* o = &out[(size_t(y) * nw + x) * 4];
            // One opaque red pixel among three clear ones stays red 255, with alpha 255 / 4
            // rounded to 64.
            for (int k = 0; k < 3; ++k)
                o[k] = alpha > 0 ? uint8_t(std::min(255.0f, rgb[k] / alpha + 0.5f)) : 0;
            o[3] = uint8_t(std::min(255.0f, alpha / 4 * 255 + 0.5f));
        }
}

void halveCoverage(const uint8_t* src, int w, int h, std::vector<uint8_t>& out, int& nw, int& nh) {
    nw = std::max(1, w / 2);
    nh = std::max(1, h / 2);
    out.resize(size_t(nw) * nh);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            int sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    sum += src[size_t(std::min(h - 1, y * 2 + dy)) * w + size_t(std::min(w - 1, x * 2 + dx))];
            // Adding 2 rounds to the nearest: a sum of 255 gives 64, not 63.
            out[size_t(y) * nw + x] = uint8_t((sum + 2) / 4);
        }
}

bool SpriteShape::valid() const {
    if (colors.size() != points.size() || indices.empty() || indices.size() % 3 != 0) return false;
    // A fill may start right at the end of the indices, which leaves it empty.
    if (fillFrom != SIZE_MAX && (fillFrom > indices.size() || fillFrom % 3 != 0)) return false;
    return std::all_of(indices.begin(), indices.end(), [this](uint16_t i) { return i < points.size(); });
}

void Mesh::recalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real point, not zero, keeps the origin out of the bounds of a mesh that lies
    // away from it.
    bounds.min = bounds.max = positions[0];
    for (auto& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
}

}  // namespace fb
