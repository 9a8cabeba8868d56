#pragma once
// Small meshes, textures and objects for the painting tests: flat quads with known UVs, a slab
// whose two faces share one picture, surfaces made with the settings a test asks for, and brushes
// that paint only when a test says so.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/engine.h"
#include "platform/paint/paint.h"
#include "platform/render/render_model.h"
#include "support/engine_fixture.h"

namespace fbtest {

// A parallelogram: UV (0, 0) at `topLeft`, u runs along `alongU`, v along `alongV`.
inline void addQuad(fb::Mesh& m, fb::Vec3 topLeft, fb::Vec3 alongU, fb::Vec3 alongV, fb::Vec2 uv0 = {0, 0},
                    fb::Vec2 uv1 = {1, 1}) {
    const uint32_t first = uint32_t(m.positions.size());
    const fb::Vec3 n = glm::normalize(glm::cross(alongV, alongU));
    m.positions.insert(m.positions.end(),
                       {topLeft, topLeft + alongU, topLeft + alongU + alongV, topLeft + alongV});
    m.normals.insert(m.normals.end(), {n, n, n, n});
    m.uvs.insert(m.uvs.end(), {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

// A `width` x `height` quad in the XY plane about the origin, facing -Z, its picture upright.
inline fb::MeshRef quadMesh(float width = 1.0f, float height = 1.0f) {
    auto m = std::make_shared<fb::Mesh>();
    addQuad(*m, {-width / 2, height / 2, 0}, {width, 0, 0}, {0, -height, 0});
    m->recalculateBounds();
    return m;
}

inline fb::TextureRef solidTexture(int w, int h, fb::Color c) {
    auto t = std::make_shared<fb::Texture>("solid", w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = t->pixel(x, y);
            p[0] = uint8_t(c.r * 255 + 0.5f);
            p[1] = uint8_t(c.g * 255 + 0.5f);
            p[2] = uint8_t(c.b * 255 + 0.5f);
            p[3] = uint8_t(c.a * 255 + 0.5f);
        }
    return t;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline Rgb rgbOf(const uint8_t* p) {
    return {p[0], p[1], p[2]};
}
inline Rgb rgbOf(fb::Color c) {
    return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
}

class PaintTest : public EngineTest {
  public:
    struct Look {
        Look(fb::Color c = fb::Color::white(), fb::TextureRef t = nullptr)
            : color(c), texture(std::move(t)) {}
        fb::Color color;
        fb::TextureRef texture;
    };

    // A paintable surface on a new object, set up before it first wakes (and, unless `enabled`,
    // disabled before then: nothing prepared yet).
    fb::PaintableSurface& makeSurface(fb::MeshRef mesh, Look look = {}, int resolution = 64, float aspect = 0,
                                      const std::string& name = "Surface", bool enabled = true) {
        fb::SceneObject& o = e().createObject(name);
        o.setActive(false);
        auto& renderer = o.addComponent<fb::MeshRenderer>();
        renderer.mesh = std::move(mesh);
        renderer.setSharedMaterial(std::make_shared<fb::Material>("look", look.color, look.texture));
        auto& surface = o.addComponent<fb::PaintableSurface>();
        surface.resolution = resolution;
        surface.aspect = aspect;
        surface.setEnabled(enabled);
        o.setActive(true);
        return surface;
    }

    // A brush that paints only through `paintSphere` calls (its own per-frame ray is off).
    fb::PaintBrush& handBrush(fb::Color color, float strength = INFINITY) {
        auto& b = e().createObject("Hand Brush").addComponent<fb::PaintBrush>();
        b.color = color;
        b.strength = strength;
        b.setEnabled(false);
        return b;
    }

    // The canvas texel under UV (u, v), rows from the top.
    static uint8_t* texel(fb::PaintableSurface& s, fb::Vec2 uv) {
        const fb::Texture& t = *s.canvas();
        const int x = std::min(t.width - 1, int(uv.x * float(t.width)));
        const int y = std::min(t.height - 1, int(uv.y * float(t.height)));
        return s.canvas()->pixel(x, y);
    }
    // Canvas texels that differ from the unpainted look.
    static int changedTexels(const fb::PaintableSurface& s) {
        const auto& now = s.canvas()->rgba;
        const auto& base = s.unpainted();
        int n = 0;
        for (size_t i = 0; i < now.size(); i += 4)
            n += now[i] != base[i] || now[i + 1] != base[i + 1] || now[i + 2] != base[i + 2];
        return n;
    }
};

}  // namespace fbtest
