#include "content/assets/meshes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace content {

using fb::Mat4;
using fb::Vec2;
using fb::Vec3;
using fb::Vec4;

namespace {

constexpr float kTau = 2.0f * fb::kPi;

Mat4 place(Vec3 at, Vec3 eulerDegrees = Vec3(0), Vec3 scale = Vec3(1)) {
    Mat4 m = glm::translate(Mat4(1.0f), at);
    m *= glm::mat4_cast(fb::quatFromEuler(eulerDegrees));
    return glm::scale(m, scale);
}

// Turns a part built about +Y into one whose +Y runs towards -Z: tools modelled upright come out
// pointing along +Z with their body behind the origin.
Mat4 yTowardsMinusZ() {
    Mat4 m(1.0f);
    m[1] = Vec4(0, 0, -1, 0);
    m[2] = Vec4(0, 1, 0, 0);
    return m;
}

}  // namespace

Vec2 swatchUV(Swatch s) {
    int i = std::clamp(int(s), 0, kSwatchCount - 1);
    return {(float(i % kPaletteCells) + 0.5f) / float(kPaletteCells),
            (float(i / kPaletteCells) + 0.5f) / float(kPaletteCells)};
}

Vec4 swatchColor(Swatch s) {
    static const Vec4 colors[kSwatchCount] = {
        {0.80f, 0.83f, 0.87f, 1}, {0.38f, 0.41f, 0.46f, 1}, {0.16f, 0.17f, 0.20f, 1},
        {0.96f, 0.96f, 0.97f, 1}, {0.93f, 0.27f, 0.30f, 1}, {1.00f, 0.56f, 0.18f, 1},
        {1.00f, 0.82f, 0.22f, 1}, {0.35f, 0.80f, 0.42f, 1}, {0.26f, 0.56f, 0.96f, 1},
        {0.22f, 0.78f, 0.78f, 1}, {0.58f, 0.40f, 0.92f, 1}, {1.00f, 0.50f, 0.70f, 1},
        {0.99f, 0.93f, 0.80f, 1}, {0.78f, 0.55f, 0.33f, 1}, {1.00f, 0.25f, 0.25f, 1},
        {1.00f, 1.00f, 1.00f, 1},
    };
    return colors[std::clamp(int(s), 0, kSwatchCount - 1)];
}

uint32_t MeshBuilder::vertex(Vec3 p, Vec3 n, Vec2 uv) {
    positions_.push_back(p);
    float len = glm::length(n);
    normals_.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
    uvs_.push_back(uv);
    return uint32_t(positions_.size() - 1);
}

void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
    Vec3 ab = positions_[b] - positions_[a], ac = positions_[c] - positions_[a];
    Vec3 f = glm::cross(ab, ac);
    // A sliver is judged against its own size, so millimetre parts keep their triangles.
    float scale = glm::dot(ab, ab) + glm::dot(ac, ac);
    if (!(glm::length(f) > 1e-6f * scale) || !(scale > 0.0f)) return;
    if (glm::dot(f, normals_[a] + normals_[b] + normals_[c]) < 0) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

void MeshBuilder::append(const MeshBuilder& part, const Mat4& m) {
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    uint32_t base = uint32_t(positions_.size());
    for (size_t i = 0; i < part.positions_.size(); ++i)
        vertex(Vec3(m * Vec4(part.positions_[i], 1.0f)), normalMatrix * part.normals_[i], part.uvs_[i]);
    for (size_t i = 0; i + 2 < part.indices_.size(); i += 3)
        triangle(base + part.indices_[i], base + part.indices_[i + 1], base + part.indices_[i + 2]);
}

MeshBuilder& MeshBuilder::paint(Swatch s) {
    std::fill(uvs_.begin(), uvs_.end(), swatchUV(s));
    return *this;
}

fb::MeshRef MeshBuilder::build(std::string name) const {
    auto mesh = std::make_shared<fb::Mesh>();
    mesh->name = std::move(name);
    mesh->positions = positions_;
    mesh->normals = normals_;
    mesh->uvs = uvs_;
    mesh->indices = indices_;
    mesh->recalculateBounds();
    return mesh;
}

MeshBuilder lathe(std::span<const LatheKnot> profile, int segments) {
    MeshBuilder mb;
    size_t n = profile.size();
    if (n < 2) return mb;
    segments = std::max(segments, 3);
    std::vector<Vec2> segNormal(n - 1);
    std::vector<float> along(n, 0.0f);
    for (size_t i = 0; i + 1 < n; ++i) {
        Vec2 t(profile[i + 1].r - profile[i].r, profile[i + 1].y - profile[i].y);
        float len = glm::length(t);
        segNormal[i] = len > 1e-9f ? Vec2(t.y, -t.x) / len : Vec2(0);
        along[i + 1] = along[i] + len;
    }
    float total = std::max(along[n - 1], 1e-9f);
    auto knotNormal = [&](size_t knot, size_t seg) {
        const LatheKnot& k = profile[knot];
        if (!k.smooth) return segNormal[seg];
        Vec2 sum(0);
        if (knot > 0) sum += segNormal[knot - 1];
        if (knot + 1 < n) sum += segNormal[knot];
        // A smooth knot on the axis is the pole of a dome: its normal runs along the axis.
        if (k.r <= 1e-6f) return Vec2(0, segNormal[seg].y >= 0 ? 1.0f : -1.0f);
        float len = glm::length(sum);
        return len > 1e-9f ? sum / len : segNormal[seg];
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        if (segNormal[i] == Vec2(0)) continue;
        uint32_t ring[2] = {0, 0};
        for (int end = 0; end < 2; ++end) {
            size_t knot = i + size_t(end);
            const LatheKnot& k = profile[knot];
            Vec2 nn = knotNormal(knot, i);
            for (int s = 0; s <= segments; ++s) {
                float a = kTau * float(s) / float(segments);
                float c = std::cos(a), sn = std::sin(a);
                Vec2 uv = profile[i].swatch >= 0 ? swatchUV(Swatch(profile[i].swatch))
                                                 : Vec2(float(s) / float(segments), along[knot] / total);
                uint32_t v = mb.vertex({k.r * c, k.y, k.r * sn}, {nn.x * c, nn.y, nn.x * sn}, uv);
                if (s == 0) ring[end] = v;
            }
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a0 = ring[0] + uint32_t(s), a1 = a0 + 1;
            uint32_t b0 = ring[1] + uint32_t(s), b1 = b0 + 1;
            mb.quad(a0, a1, b1, b0);
        }
    }
    return mb;
}

RoundedBoxParams RoundedBoxParams::sanitized() const {
    constexpr float kMin = 0.001f;
    auto size = [kMin](float v) { return std::isfinite(v) ? std::max(v, kMin) : kMin; };
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    RoundedBoxParams q = *this;
    q.width = size(width);
    q.height = size(height);
    q.depth = size(depth);
    q.cornerRadius = std::clamp(finite(cornerRadius), 0.0f, 0.5f * std::min(q.width, q.height));
    q.bevel = std::clamp(finite(bevel), 0.0f, std::min(q.cornerRadius, 0.5f * q.depth));
    q.cornerSegments = std::clamp(cornerSegments, 1, 32);
    q.bevelSegments = std::clamp(bevelSegments, 1, 32);
    return q;
}

MeshBuilder roundedBoxParts(const RoundedBoxParams& params) {
    RoundedBoxParams p = params.sanitized();
    MeshBuilder mb;
    float hw = p.width * 0.5f, hh = p.height * 0.5f, hd = p.depth * 0.5f;
    float b = p.bevel, rc = p.cornerRadius - p.bevel;
    float iw = std::max(hw - b, 1e-6f), ih = std::max(hh - b, 1e-6f);

    // The outline of the flat faces, counter-clockwise from +x, with its outward normal.
    struct OutlinePoint {
        Vec2 p, n;
    };
    std::vector<OutlinePoint> outline;
    int cs = p.cornerSegments;
    for (int k = 0; k < 4; ++k) {
        float mid = (float(k) + 0.5f) * 0.5f * fb::kPi;
        Vec2 centre((std::cos(mid) > 0 ? 1.0f : -1.0f) * (hw - p.cornerRadius),
                    (std::sin(mid) > 0 ? 1.0f : -1.0f) * (hh - p.cornerRadius));
        for (int s = 0; s <= cs; ++s) {
            float a = (float(k) + float(s) / float(cs)) * 0.5f * fb::kPi;
            Vec2 n(std::cos(a), std::sin(a));
            outline.push_back({centre + rc * n, n});
        }
    }
    std::vector<float> u(outline.size() + 1, 0.0f);
    for (size_t i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& c = outline[(i + 1) % outline.size()];
        u[i + 1] = u[i] + glm::length((c.p + c.n * b) - (a.p + a.n * b));
    }
    float perimeter = std::max(u.back(), 1e-9f);

    // The rim: rings from the -Z face round the bevel, along the side, and round to the +Z face.
    int bs = p.bevelSegments;
    int rings = 2 * bs + 2;
    size_t cols = outline.size() + 1;
    uint32_t first = 0;
    for (int j = 0; j < rings; ++j) {
        float phi = j <= bs ? fb::kPi * 0.5f * (float(j) / float(bs) - 1.0f)
                            : fb::kPi * 0.5f * float(j - bs - 1) / float(bs);
        float zc = j <= bs ? -(hd - b) : (hd - b);
        for (size_t i = 0; i < cols; ++i) {
            const auto& o = outline[i % outline.size()];
            Vec3 pos(o.p + o.n * (b * std::cos(phi)), zc + b * std::sin(phi));
            Vec3 nrm(o.n * std::cos(phi), std::sin(phi));
            uint32_t v = mb.vertex(pos, nrm, {u[i] / perimeter, float(j) / float(rings - 1)});
            if (j == 0 && i == 0) first = v;
        }
    }
    for (int j = 0; j + 1 < rings; ++j)
        for (size_t i = 0; i + 1 < cols; ++i) {
            uint32_t a = first + uint32_t(size_t(j) * cols + i);
            uint32_t c = first + uint32_t(size_t(j + 1) * cols + i);
            mb.quad(a, a + 1, c + 1, c);
        }

    // The two flat faces, each mapped to the whole texture as seen from its own side.
    for (int side = 0; side < 2; ++side) {
        float z = side == 0 ? -hd : hd;
        Vec3 n(0, 0, side == 0 ? -1.0f : 1.0f);
        auto uvOf = [&](Vec2 q) {
            float uu = (q.x + iw) / (2 * iw);
            return Vec2(side == 0 ? uu : 1.0f - uu, (ih - q.y) / (2 * ih));
        };
        uint32_t centre = mb.vertex({0, 0, z}, n, uvOf({0, 0}));
        uint32_t ring = 0;
        for (size_t i = 0; i < outline.size(); ++i) {
            uint32_t v = mb.vertex(Vec3(outline[i].p, z), n, uvOf(outline[i].p));
            if (i == 0) ring = v;
        }
        for (size_t i = 0; i < outline.size(); ++i)
            mb.triangle(centre, ring + uint32_t(i), ring + uint32_t((i + 1) % outline.size()));
    }
    return mb;
}

fb::MeshRef makeRoundedBox(const RoundedBoxParams& p, std::string name) {
    return roundedBoxParts(p).build(std::move(name));
}

MeshBuilder boxParts(Vec3 size) {
    MeshBuilder mb;
    Vec3 h = glm::abs(size) * 0.5f;
    struct Face {
        Vec3 n, up;
    };
    static const Face faces[6] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                                  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}}};
    for (const auto& f : faces) {
        Vec3 right = glm::cross(f.up, -f.n);
        uint32_t v[4];
        static const Vec2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 4; ++k) {
            Vec2 c = corners[k];
            Vec3 pos = (f.n + right * c.x + f.up * c.y) * h;
            v[k] = mb.vertex(pos, f.n, {(c.x + 1) * 0.5f, (1 - c.y) * 0.5f});
        }
        mb.quad(v[0], v[1], v[2], v[3]);
    }
    return mb;
}

MeshBuilder cylinderParts(float radius, float height, int segments) {
    float r = std::max(radius, 1e-4f), h = std::max(height, 1e-4f) * 0.5f;
    const LatheKnot profile[] = {{0, -h}, {r, -h}, {r, h}, {0, h}};
    return lathe(profile, segments);
}

MeshBuilder quadParts(Vec2 size) {
    MeshBuilder mb;
    Vec2 h = glm::abs(size) * 0.5f;
    Vec3 n(0, 0, -1);
    uint32_t a = mb.vertex({-h.x, h.y, 0}, n, {0, 0});
    uint32_t b = mb.vertex({h.x, h.y, 0}, n, {1, 0});
    uint32_t c = mb.vertex({h.x, -h.y, 0}, n, {1, 1});
    uint32_t d = mb.vertex({-h.x, -h.y, 0}, n, {0, 1});
    mb.quad(a, b, c, d);
    return mb;
}

MeshBuilder discParts(float radius, int segments) {
    MeshBuilder mb;
    float r = std::max(radius, 1e-4f);
    segments = std::max(segments, 3);
    Vec3 n(0, 0, -1);
    uint32_t centre = mb.vertex({0, 0, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) {
        float a = kTau * float(s) / float(segments);
        Vec2 q(std::cos(a), std::sin(a));
        mb.vertex(Vec3(q * r, 0), n, {0.5f + 0.5f * q.x, 0.5f - 0.5f * q.y});
    }
    for (int s = 0; s < segments; ++s)
        mb.triangle(centre, centre + 1 + uint32_t(s), centre + 1 + uint32_t((s + 1) % segments));
    return mb;
}

// A pan-head screw with a cross recess, modelled upright at a head diameter of 1 (head top at
// y = 0.28, underside at 0, tip at -1.15), then turned to point along +Z and scaled to the phones.
// Round it has 16 sides: a head is a few pixels across on screen (about 15 in the closest view),
// where 16 sides stray from the circle by less than a tenth of a pixel, and a phone holds up to
// eight screws whose every triangle the driver transforms and sets up each frame.
//
// The head (its underside from the shaft out, the rim, the top and the recess) and the threaded
// shaft are built apart; the whole screw is the two together, the same triangles. A seated screw
// shows only its head (the shaft is inside what it holds), and the shaft is two thirds of the
// triangles.
namespace {
constexpr int kScrewSides = 16;

// Upright, before the turn and the scale.
MeshBuilder screwShaftParts() {
    std::vector<LatheKnot> prof = {{0, -1.15f}, {0.1f, -1.05f}};
    for (int k = 0; k < 9; ++k) {
        float y = -0.95f + 0.1f * float(k);
        prof.push_back({0.2f, y});
        prof.push_back({0.165f, y + 0.05f});
    }
    prof.push_back({0.18f, 0.0f});  // where the head's underside starts
    return lathe(prof, kScrewSides);
}

MeshBuilder screwHeadParts() {
    const LatheKnot head[] = {{0.18f, 0.0f},       {0.49f, 0.0f},        {0.5f, 0.03f, true},
                              {0.5f, 0.13f, true}, {0.47f, 0.22f, true}, {0.41f, 0.28f, true},
                              {0.39f, 0.28f}};
    MeshBuilder mb = lathe(head, kScrewSides);
    // The top: an annulus from the recess outline out to the rim, the recess walls and its floor.
    constexpr float top = 0.28f, floorY = 0.14f, rim = 0.39f, arm = 0.07f, reach = 0.27f;
    const Vec2 cross[12] = {{reach, -arm}, {reach, arm},   {arm, arm},    {arm, reach},
                            {-arm, reach}, {-arm, arm},    {-reach, arm}, {-reach, -arm},
                            {-arm, -arm},  {-arm, -reach}, {arm, -reach}, {arm, -arm}};
    auto crossAt = [&](float a) {
        // Where a ray from the centre at angle a leaves the cross (which is star-shaped about it).
        Vec2 d(std::cos(a), std::sin(a));
        float best = 1e9f;
        for (int i = 0; i < 12; ++i) {
            Vec2 p0 = cross[i], e = cross[(i + 1) % 12] - p0;
            float den = d.x * e.y - d.y * e.x;
            if (std::abs(den) < 1e-9f) continue;
            float t = (p0.x * e.y - p0.y * e.x) / den;
            float s = (p0.x * d.y - p0.y * d.x) / den;
            if (t > 0 && s >= -1e-5f && s <= 1 + 1e-5f) best = std::min(best, t);
        }
        return d * best;
    };
    std::vector<float> angles;
    for (int s = 0; s < kScrewSides; ++s) angles.push_back(kTau * float(s) / float(kScrewSides));
    for (const Vec2& c : cross) {
        float a = std::atan2(c.y, c.x);
        angles.push_back(a < 0 ? a + kTau : a);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end(), [](float a, float b) { return b - a < 1e-5f; }),
                 angles.end());
    auto topUV = [](Vec2 q) { return Vec2(0.5f + q.x, 0.5f - q.y); };
    Vec3 up(0, 1, 0);
    for (size_t i = 0; i < angles.size(); ++i) {
        float a0 = angles[i], a1 = angles[(i + 1) % angles.size()];
        Vec2 in0 = crossAt(a0), in1 = crossAt(a1);
        Vec2 out0 = rim * Vec2(std::cos(a0), std::sin(a0)), out1 = rim * Vec2(std::cos(a1), std::sin(a1));
        uint32_t v0 = mb.vertex({in0.x, top, in0.y}, up, topUV(in0));
        uint32_t v1 = mb.vertex({out0.x, top, out0.y}, up, topUV(out0));
        uint32_t v2 = mb.vertex({out1.x, top, out1.y}, up, topUV(out1));
        uint32_t v3 = mb.vertex({in1.x, top, in1.y}, up, topUV(in1));
        mb.quad(v0, v1, v2, v3);
    }
    for (int i = 0; i < 12; ++i) {
        Vec2 p0 = cross[i], p1 = cross[(i + 1) % 12], e = p1 - p0;
        Vec3 inward = glm::normalize(Vec3(-e.y, 0, e.x));  // the cross runs counter-clockwise
        uint32_t a = mb.vertex({p0.x, top, p0.y}, inward, topUV(p0));
        uint32_t b = mb.vertex({p1.x, top, p1.y}, inward, topUV(p1));
        uint32_t c = mb.vertex({p1.x, floorY, p1.y}, inward, topUV(p1));
        uint32_t d = mb.vertex({p0.x, floorY, p0.y}, inward, topUV(p0));
        mb.quad(a, b, c, d);
    }
    uint32_t centre = mb.vertex({0, floorY, 0}, up, topUV({0, 0}));
    for (int i = 0; i < 12; ++i) {
        uint32_t a = mb.vertex({cross[i].x, floorY, cross[i].y}, up, topUV(cross[i]));
        uint32_t b =
            mb.vertex({cross[(i + 1) % 12].x, floorY, cross[(i + 1) % 12].y}, up, topUV(cross[(i + 1) % 12]));
        mb.triangle(centre, a, b);
    }
    return mb;
}

fb::MeshRef placedScrew(const MeshBuilder& upright, std::string name) {
    MeshBuilder out;
    out.append(upright, glm::scale(Mat4(1.0f), Vec3(0.06f)) * yTowardsMinusZ());
    return out.build(std::move(name));
}
}  // namespace

fb::MeshRef makeScrew() {
    MeshBuilder whole = screwShaftParts();
    whole.append(screwHeadParts(), Mat4(1.0f));
    return placedScrew(whole, "screw");
}

fb::MeshRef makeScrewHead() {
    return placedScrew(screwHeadParts(), "screw_head");
}

fb::MeshRef makeScrewShaft() {
    return placedScrew(screwShaftParts(), "screw_shaft");
}

// A trigger spray bottle for the cleaning liquid, standing on y = 0 with its nozzle towards +Z.
fb::MeshRef makeSprayBottle() {
    int teal = int(Swatch::Teal), white = int(Swatch::White);
    const LatheKnot body[] = {
        {0, 0, false, teal},          {0.27f, 0, false, teal},      {0.3f, 0.04f, true, teal},
        {0.3f, 0.12f, true, teal},    {0.27f, 0.5f, true, teal},    {0.3f, 0.86f, true, teal},
        {0.2f, 1.0f, true, teal},     {0.1f, 1.06f, true, teal},    {0.1f, 1.12f, false, white},
        {0.13f, 1.12f, false, white}, {0.13f, 1.22f, false, white}, {0, 1.22f, false, white}};
    MeshBuilder mb = lathe(body, 32);
    mb.append(roundedBoxParts({0.18f, 0.16f, 0.44f, 0.06f, 0.03f, 4, 2}).paint(Swatch::White),
              place({0, 1.3f, 0.08f}));
    mb.append(cylinderParts(0.045f, 0.1f, 16).paint(Swatch::Orange), place({0, 1.31f, 0.33f}, {90, 0, 0}));
    mb.append(roundedBoxParts({0.08f, 0.24f, 0.07f, 0.03f, 0.015f, 4, 2}).paint(Swatch::Orange),
              place({0, 1.12f, 0.22f}, {-12, 0, 0}));
    return mb.build("spray_bottle");
}

// A spray-paint can standing on y = 0, nozzle towards +Z; its label band is the tint swatch.
fb::MeshRef makeSprayCan() {
    int steel = int(Swatch::Steel), tint = int(Swatch::Tint), cap = int(Swatch::Rubber);
    const LatheKnot body[] = {
        {0, 0, false, steel},        {0.22f, 0, false, steel},     {0.24f, 0.02f, true, steel},
        {0.24f, 0.1f, false, tint},  {0.24f, 0.75f, false, steel}, {0.24f, 0.8f, true, steel},
        {0.19f, 0.9f, true, steel},  {0.1f, 0.95f, true, steel},   {0.1f, 0.98f, false, cap},
        {0.075f, 0.98f, false, cap}, {0.075f, 1.06f, true, cap},   {0, 1.08f, true, cap}};
    MeshBuilder mb = lathe(body, 32);
    mb.append(cylinderParts(0.02f, 0.05f, 12).paint(Swatch::White), place({0, 1.03f, 0.075f}, {90, 0, 0}));
    return mb.build("spray_can");
}

fb::MeshRef makeClothPad() {
    return makeRoundedBox({0.5f, 0.34f, 0.07f, 0.11f, 0.033f, 8, 4}, "cloth_pad");
}

// Tip at the origin pointing along +Z, handle behind; 1.77 long.
fb::MeshRef makeScrewdriver() {
    int steel = int(Swatch::Steel), orange = int(Swatch::Orange), rubber = int(Swatch::Rubber);
    const LatheKnot prof[] = {
        {0, 0, false, steel},         {0.03f, 0.07f, false, steel},  {0.035f, 0.1f, false, steel},
        {0.035f, 0.9f, false, steel}, {0.06f, 0.92f, false, steel},  {0.06f, 1.0f, false, orange},
        {0.11f, 1.03f, true, orange}, {0.13f, 1.1f, true, rubber},   {0.135f, 1.2f, true, orange},
        {0.13f, 1.45f, true, rubber}, {0.135f, 1.58f, true, orange}, {0.12f, 1.7f, true, orange},
        {0.07f, 1.76f, true, orange}, {0, 1.77f, true, orange}};
    MeshBuilder mb;
    mb.append(lathe(prof, 28), yTowardsMinusZ());
    return mb.build("screwdriver");
}

// Nozzle at the origin pointing along +Z, barrel behind, handle below.
fb::MeshRef makeHeatGun() {
    int dark = int(Swatch::DarkSteel), red = int(Swatch::Red), rubber = int(Swatch::Rubber);
    const LatheKnot barrel[] = {{0, 0.02f, false, rubber},    {0.07f, 0.02f, false, dark},
                                {0.09f, 0, false, dark},      {0.09f, 0.26f, false, dark},
                                {0.16f, 0.34f, true, red},    {0.2f, 0.42f, true, red},
                                {0.22f, 0.9f, true, rubber},  {0.2f, 0.98f, true, rubber},
                                {0.12f, 1.04f, true, rubber}, {0, 1.06f, true, rubber}};
    MeshBuilder mb;
    mb.append(lathe(barrel, 32), yTowardsMinusZ());
    mb.append(roundedBoxParts({0.15f, 0.6f, 0.2f, 0.07f, 0.04f, 6, 3}).paint(Swatch::Red),
              place({0, -0.42f, -0.74f}, {-14, 0, 0}));
    mb.append(roundedBoxParts({0.07f, 0.16f, 0.08f, 0.03f, 0.015f, 4, 2}).paint(Swatch::Rubber),
              place({0, -0.26f, -0.6f}, {-14, 0, 0}));
    return mb.build("heat_gun");
}

// Lens at the origin pointing along +Z; 1.07 long with a button on top.
fb::MeshRef makeLaserPen() {
    int glow = int(Swatch::Glow), steel = int(Swatch::Steel), purple = int(Swatch::Purple);
    const LatheKnot prof[] = {
        {0, 0, false, glow},          {0.025f, 0, false, glow},       {0.03f, 0.01f, false, steel},
        {0.05f, 0.08f, false, steel}, {0.058f, 0.12f, false, purple}, {0.06f, 0.14f, true, purple},
        {0.06f, 0.98f, true, purple}, {0.055f, 1.04f, true, steel},   {0, 1.07f, true, steel}};
    MeshBuilder mb;
    mb.append(lathe(prof, 24), yTowardsMinusZ());
    mb.append(roundedBoxParts({0.04f, 0.1f, 0.03f, 0.018f, 0.01f, 4, 2}).paint(Swatch::Red),
              place({0, 0.06f, -0.3f}, {90, 0, 0}));
    mb.append(roundedBoxParts({0.03f, 0.3f, 0.02f, 0.012f, 0.008f, 4, 2}).paint(Swatch::Steel),
              place({0, 0.07f, -0.8f}, {90, 0, 0}));
    return mb.build("laser_pen");
}

// A bench top 4 wide and 2.4 deep whose top face lies at y = 0, mapped to the whole texture with
// the texture's top towards +Z; repeat the wood texture through the material's scale.
fb::MeshRef makeWorkbench() {
    constexpr float depth = 0.12f;
    Mat4 m(1.0f);
    m[1] = Vec4(0, 0, 1, 0);
    m[2] = Vec4(0, -1, 0, 0);
    m[3] = Vec4(0, -depth * 0.5f, 0, 1);
    MeshBuilder mb;
    mb.append(roundedBoxParts({4.0f, 2.4f, depth, 0.08f, 0.03f, 6, 3}), m);
    return mb.build("workbench");
}

// The screw bowl: a shallow dish standing on y = 0.
fb::MeshRef makeBowl() {
    const LatheKnot prof[] = {{0, 0},
                              {0.32f, 0},
                              {0.42f, 0.03f, true},
                              {0.55f, 0.14f, true},
                              {0.6f, 0.24f, true},
                              {0.59f, 0.27f, true},
                              {0.56f, 0.26f, true},
                              {0.5f, 0.15f, true},
                              {0.38f, 0.07f, true},
                              {0.2f, 0.045f, true},
                              {0, 0.04f, true}};
    return lathe(prof, 40).build("bowl");
}

// A small cooling fan facing -Z: a hub and seven pitched blades, 0.3 across.
fb::MeshRef makeFan() {
    MeshBuilder mb;
    mb.append(cylinderParts(0.05f, 0.05f, 20).paint(Swatch::DarkSteel), place({0, 0, 0}, {90, 0, 0}));
    MeshBuilder blade = roundedBoxParts({0.07f, 0.11f, 0.008f, 0.03f, 0.004f, 4, 1}).paint(Swatch::White);
    for (int k = 0; k < 7; ++k) {
        Mat4 m = glm::rotate(Mat4(1.0f), kTau * float(k) / 7.0f, Vec3(0, 0, 1));
        m = glm::translate(m, Vec3(0, 0.095f, 0));
        m = glm::rotate(m, 0.45f, Vec3(0, 1, 0));
        mb.append(blade, m);
    }
    return mb.build("fan");
}

}  // namespace content
