#include "platform/paint/paintable_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/paint/paint_brush.h"
#include "platform/render/render_model.h"

namespace fb {

namespace {

constexpr int kMaxCanvasSide = 4096;
// Texels whose centres lie this far outside a triangle (in texels) still belong to it when no
// triangle covers them, so that filtering at the edge of a UV island reads painted texels.
constexpr float kSeamMargin = 0.75f;
// A later triangle takes a shared texel when it spreads the texel over at least this share of the
// surface the current owner does (equal faces: the later one wins).
constexpr float kOwnerTie = 0.99f;
// Marks, while the texels are shared out, an owner the first pass gave (charts number far fewer).
constexpr uint32_t kCoveredMark = 1u << 31;

std::vector<Ref<PaintableSurface>>& registry() {
    static std::vector<Ref<PaintableSurface>> surfaces;
    return surfaces;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

// Moves `from` towards `to` by `amount` of 65536, rounding half away from zero and by at least one
// step while they differ, so that a slow blend on 8-bit texels cannot stall short of its target.
uint8_t toward(uint8_t from, uint8_t to, int amount) {
    const int d = int(to) - int(from);
    if (d == 0) return to;
    int step = (d * amount + (d > 0 ? 32768 : -32768)) / 65536;
    if (step == 0) step = d > 0 ? 1 : -1;
    return uint8_t(int(from) + step);
}

float wrap01(float v) {
    return v - std::floor(v);
}

// One step along a repeating pattern of `width` texels, staying in [0, width); |step| < width.
float advance(float at, float step, float width) {
    at += step;
    if (at >= width) at -= width;
    if (at < 0) at += width;
    return at;
}

// The texture's colour at (u, v), rows from the top; bilinear when the texture filters linearly.
Color sampleTexture(const Texture& t, Vec2 uv) {
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() < size_t(t.width) * size_t(t.height) * 4)
        return Color::white();
    auto fold = [&](int i, int n) { return t.repeat ? ((i % n) + n) % n : std::clamp(i, 0, n - 1); };
    auto at = [&](int x, int y) {
        const uint8_t* p = t.pixel(fold(x, t.width), fold(y, t.height));
        return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    if (t.repeat) uv = {wrap01(uv.x), wrap01(uv.y)};
    const float fx = uv.x * float(t.width) - 0.5f, fy = uv.y * float(t.height) - 0.5f;
    Vec4 c;
    if (t.filterLinear) {
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float ax = fx - float(x0), ay = fy - float(y0);
        c = glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), ax),
                     glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), ax), ay);
    } else {
        c = at(int(std::floor(fx + 0.5f)), int(std::floor(fy + 0.5f)));
    }
    return {c.r, c.g, c.b, c.a};
}

// Surface along v over surface along u, as most of the mesh's area has it: the median over the
// triangles weighted by their area, so that a thin rim mapped across the picture does not sway it.
float meshAspect(const Mesh& mesh) {
    struct Sample {
        float ratio, area;
    };
    std::vector<Sample> samples;
    float total = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (std::max({a, b, c}) >= std::min(mesh.positions.size(), mesh.uvs.size())) continue;
        const Vec3 e1 = mesh.positions[b] - mesh.positions[a], e2 = mesh.positions[c] - mesh.positions[a];
        const Vec2 d1 = mesh.uvs[b] - mesh.uvs[a], d2 = mesh.uvs[c] - mesh.uvs[a];
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-12f) continue;
        const float alongU = glm::length((e1 * d2.y - e2 * d1.y) / det);
        const float alongV = glm::length((e2 * d1.x - e1 * d2.x) / det);
        const float area = 0.5f * glm::length(glm::cross(e1, e2));
        if (!(alongU > 0) || !(area > 0) || !std::isfinite(alongV / alongU)) continue;
        samples.push_back({alongV / alongU, area});
        total += area;
    }
    if (samples.empty()) return 1.0f;
    std::sort(samples.begin(), samples.end(),
              [](const Sample& x, const Sample& y) { return x.ratio < y.ratio; });
    float seen = 0;
    for (const Sample& s : samples) {
        seen += s.area;
        if (seen >= 0.5f * total) return s.ratio;
    }
    return samples.back().ratio;
}

}  // namespace

const std::vector<Ref<PaintableSurface>>& PaintableSurface::enabledSurfaces() {
    return registry();
}

void PaintableSurface::onEnable() {
    if (!prepare()) return;
    auto& list = registry();
    std::erase_if(list, [this](const Ref<PaintableSurface>& r) { return !r || r.get() == this; });
    list.push_back(this);
    if (changed_) {
        canvas_->touch();
        changed_ = false;
    }
}

void PaintableSurface::onDisable() {
    std::erase_if(registry(), [this](const Ref<PaintableSurface>& r) { return !r || r.get() == this; });
    if (changed_ && canvas_) canvas_->touch();
    changed_ = false;
}

void PaintableSurface::update() {
    dry(engine().time().deltaTime);
}

void PaintableSurface::lateUpdate() {
    if (changed_ && canvas_) canvas_->touch();
    changed_ = false;
}

// --- preparation

bool PaintableSurface::prepare() {
    MeshRenderer* renderer = preparable();
    if (!renderer) return false;
    long unlimited = std::numeric_limits<long>::max();
    advancePreparation(*renderer, unlimited);
    attach(*renderer);
    return true;
}

bool PaintableSurface::prepareAhead(long texels) {
    MeshRenderer* renderer = preparable();
    return renderer && advancePreparation(*renderer, texels);
}

MeshRenderer* PaintableSurface::preparable() {
    auto* renderer = object().getComponent<MeshRenderer>();
    if (!expect(renderer, "a mesh renderer on the paintable surface's object")) return nullptr;
    if (!expect(renderer->mesh, "a mesh on the paintable surface's renderer")) return nullptr;
    const Mesh& mesh = *renderer->mesh;
    if (!expectPresent(mesh.uvs.size() >= mesh.positions.size(), "UVs on the paintable surface's mesh"))
        return nullptr;
    return renderer;
}

// The steps, in order: the canvas made, its rows baked one by one, the triangles listed (again
// whenever the mesh changed), the texels given to triangles in two passes triangle by triangle,
// and the owners counted. Each step takes from `budget` about the texels it touched; the step that
// overdraws it still runs whole.
bool PaintableSurface::advancePreparation(MeshRenderer& renderer, long& budget) {
    // Steps that take fresh storage the size of the canvas count it against the budget: the first
    // touch of fresh memory costs about as much as working through it.
    if (!canvas_) {
        makeCanvas(renderer);
        bakedRows_ = 0;
        budget -= long(canvas_->rgba.size() / 4);
    }
    // Rows baked ahead are baked again when the material changed before the canvas was shown.
    const Material& material = renderer.material(0);
    const BakedLook look{material.mainTexture.get(), material.color, material.textureScale,
                         material.textureOffset};
    if (!shown_ && !(look == bakedLook_)) {
        bakedLook_ = look;
        bakedRows_ = 0;
    }
    const int w = canvas_->width, h = canvas_->height;
    while (bakedRows_ < h) {
        if (budget <= 0) return false;
        bakeRow(renderer, bakedRows_++);
        budget -= w;
        if (bakedRows_ == h) {
            base_ = canvas_->rgba;
            painted_.assign(size_t(w) * size_t(h), 0);
            paintedCount_ = 0;
            budget -= long(w) * h;
        }
    }
    const MeshRef& mesh = renderer.mesh;
    if (mesh != preparedMesh_ || mesh->version != preparedMeshVersion_) {
        if (budget <= 0) return false;
        buildTriangles(*mesh);
        preparedMesh_ = mesh;
        preparedMeshVersion_ = mesh->version;
        budget -= long(triangles_.size());
        owner_.clear();
        spread_.clear();
        texelPass_ = 0;
        texelTriangle_ = 0;
        texelsAssigned_ = false;
    }
    const size_t n = size_t(w) * size_t(h);
    if (!texelsAssigned_ && owner_.size() != n) {
        if (budget <= 0) return false;
        owner_.assign(n, 0);
        budget -= long(n);
    }
    if (!texelsAssigned_ && spread_.size() != n) {
        if (budget <= 0) return false;
        spread_.assign(n, 0.0f);
        budget -= long(n);
    }
    while (!texelsAssigned_) {
        if (budget <= 0) return false;
        if (texelTriangle_ < triangles_.size()) {
            budget -= assignTexels(triangles_[texelTriangle_++]);
        } else if (texelPass_ == 0) {
            // The seam pass fills only texels that no triangle covers: those the first pass gave
            // an owner carry a mark until the owners are counted.
            for (uint32_t& owner : owner_)
                if (owner) owner |= kCoveredMark;
            texelPass_ = 1;
            texelTriangle_ = 0;
            budget -= long(owner_.size());
        } else {
            countOwners();
            texelsAssigned_ = true;
            budget -= long(owner_.size());
        }
    }
    return true;
}

void PaintableSurface::makeCanvas(MeshRenderer& renderer) {
    const Material& material = renderer.material(0);
    const Texture* baseTexture = material.mainTexture.get();
    float shape = aspect;
    if (!(shape > 0)) {
        shape = baseTexture && baseTexture->width > 0 && baseTexture->height > 0
                    ? float(baseTexture->height) / float(baseTexture->width)
                    : meshAspect(*renderer.mesh);
    }
    const int w = std::clamp(resolution, 1, kMaxCanvasSide);
    const int h = std::clamp(int(std::lround(float(w) * shape)), 1, kMaxCanvasSide);
    canvas_ = std::make_shared<Texture>(object().name() + " (paint)", w, h);
    canvas_->filterLinear = baseTexture ? baseTexture->filterLinear : true;
    canvas_->repeat = false;
}

// The unpainted look of one row: the base picture as the material shows it, times the
// material's colour. The material is read before the surface attaches its canvas to it.
void PaintableSurface::bakeRow(MeshRenderer& renderer, int y) {
    const Material& material = renderer.material(0);
    const Texture* baseTexture = material.mainTexture.get();
    const int w = canvas_->width, h = canvas_->height;
    const Color tint = material.color;
    for (int x = 0; x < w; ++x) {
        const Vec2 uv((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
        const Color c = baseTexture
                            ? sampleTexture(*baseTexture, uv * material.textureScale + material.textureOffset)
                            : Color::white();
        uint8_t* p = canvas_->pixel(x, y);
        p[0] = toByte(c.r * tint.r);
        p[1] = toByte(c.g * tint.g);
        p[2] = toByte(c.b * tint.b);
        p[3] = toByte(c.a * tint.a);
    }
}

void PaintableSurface::attach(MeshRenderer& renderer) {
    shown_ = true;
    Material& material = renderer.material(0);
    if (material.mainTexture == canvas_) return;
    material.mainTexture = canvas_;
    material.color = Color::white();
    material.textureScale = {1, 1};
    material.textureOffset = {0, 0};
}

void PaintableSurface::buildTriangles(const Mesh& mesh) {
    const int width = canvas_->width, height = canvas_->height;
    const Vec2 texels{float(width), float(height)};
    triangles_.clear();
    charts_.clear();
    triangles_.reserve(mesh.indices.size() / 3);
    const size_t count = std::min(mesh.positions.size(), mesh.uvs.size());
    boundsMin_ = boundsMax_ = count ? mesh.positions[0] : Vec3(0);
    for (size_t i = 0; i < count; ++i) {
        boundsMin_ = glm::min(boundsMin_, mesh.positions[i]);
        boundsMax_ = glm::max(boundsMax_, mesh.positions[i]);
    }
    // Maps closer than this (anywhere on the canvas) are one chart.
    const float close = 1e-5f * std::max(glm::length(boundsMax_ - boundsMin_), 1e-6f);
    std::map<std::array<int64_t, 9>, int> chartOf;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (std::max({a, b, c}) >= count) continue;
        Triangle t;
        t.p0 = mesh.positions[a];
        t.e1 = mesh.positions[b] - t.p0;
        t.e2 = mesh.positions[c] - t.p0;
        t.boundsMin = glm::min(t.p0, glm::min(mesh.positions[b], mesh.positions[c]));
        t.boundsMax = glm::max(t.p0, glm::max(mesh.positions[b], mesh.positions[c]));
        t.chart = -1;
        const Vec2 q0 = mesh.uvs[a] * texels, q1 = mesh.uvs[b] * texels, q2 = mesh.uvs[c] * texels;
        const Vec2 d1 = q1 - q0, d2 = q2 - q0;
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-6f) {
            // No area on the canvas: the triangle can be hit but never painted.
            t.beta = t.gamma = t.alpha = t.slopes = Vec3(0);
            t.xMin = t.yMin = 1;
            t.xMax = t.yMax = 0;
            t.surfacePerTexel = 0;
            triangles_.push_back(t);
            continue;
        }
        const float bx = d2.y / det, by = -d2.x / det;
        const float gx = -d1.y / det, gy = d1.x / det;
        t.beta = {-(bx * q0.x + by * q0.y), bx, by};
        t.gamma = {-(gx * q0.x + gy * q0.y), gx, gy};
        t.alpha = Vec3(1, 0, 0) - t.beta - t.gamma;
        auto slope = [](const Vec3& weight) { return std::sqrt(weight.y * weight.y + weight.z * weight.z); };
        t.slopes = {slope(t.beta), slope(t.gamma), slope(t.alpha)};
        const Vec2 lo = glm::min(q0, glm::min(q1, q2)) - Vec2(kSeamMargin + 1.0f);
        const Vec2 hi = glm::max(q0, glm::max(q1, q2)) + Vec2(kSeamMargin + 1.0f);
        t.xMin = std::max(0, int(std::floor(lo.x)));
        t.xMax = std::min(width - 1, int(std::ceil(hi.x)));
        t.yMin = std::max(0, int(std::floor(lo.y)));
        t.yMax = std::min(height - 1, int(std::ceil(hi.y)));
        t.surfacePerTexel = glm::length(glm::cross(t.e1, t.e2)) / std::fabs(det);

        // Its map from texel point to local surface point, and the chart with that map.
        Chart map;
        map.origin = t.p0 + t.beta.x * t.e1 + t.gamma.x * t.e2;
        map.alongX = t.beta.y * t.e1 + t.gamma.y * t.e2;
        map.alongY = t.beta.z * t.e1 + t.gamma.z * t.e2;
        std::array<int64_t, 9> key;
        for (int k = 0; k < 3; ++k) {
            key[size_t(k)] = std::llround(map.origin[k] / close);
            key[size_t(k) + 3] = std::llround(map.alongX[k] * texels.x / close);
            key[size_t(k) + 6] = std::llround(map.alongY[k] * texels.y / close);
        }
        const Vec3 grow = glm::abs(map.alongX) + glm::abs(map.alongY);
        auto [found, fresh] = chartOf.try_emplace(key, int(charts_.size()));
        if (fresh) {
            map.boundsMin = t.boundsMin - grow;
            map.boundsMax = t.boundsMax + grow;
            map.xMin = t.xMin;
            map.xMax = t.xMax;
            map.yMin = t.yMin;
            map.yMax = t.yMax;
            map.owned = 0;
            charts_.push_back(map);
        } else {
            Chart& c = charts_[size_t(found->second)];
            c.boundsMin = glm::min(c.boundsMin, t.boundsMin - grow);
            c.boundsMax = glm::max(c.boundsMax, t.boundsMax + grow);
            c.xMin = std::min(c.xMin, t.xMin);
            c.xMax = std::max(c.xMax, t.xMax);
            c.yMin = std::min(c.yMin, t.yMin);
            c.yMax = std::max(c.yMax, t.yMax);
        }
        t.chart = found->second;
        triangles_.push_back(t);
    }
}

inline bool PaintableSurface::rowSpan(const Triangle& t, float y, float margin, Span& out) {
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    // Each barycentric weight, affine in x along the row, must stay above -margin texels' worth.
    auto clip = [&](const Vec3& weight, float slope) {
        const float k = weight.x + weight.z * y + margin * slope;
        if (std::fabs(weight.y) < 1e-12f) return k >= 0;
        const float x = -k / weight.y;
        if (weight.y > 0)
            lo = std::max(lo, x);
        else
            hi = std::min(hi, x);
        return true;
    };
    if (!clip(t.beta, t.slopes.x) || !clip(t.gamma, t.slopes.y) || !clip(t.alpha, t.slopes.z)) return false;
    out = {lo, hi};
    return lo <= hi;
}

long PaintableSurface::assignTexels(const Triangle& t) {
    const int w = canvas_->width;
    const bool seams = texelPass_ == 1;
    const float margin = seams ? kSeamMargin : 0.0f;
    long touched = 0;
    for (int y = t.yMin; y <= t.yMax; ++y) {
        ++touched;
        Span s;
        if (!rowSpan(t, float(y) + 0.5f, margin, s)) continue;
        const int x0 = std::max(0, int(std::ceil(s.lo - 0.5f)));
        const int x1 = std::min(w - 1, int(std::floor(s.hi - 0.5f)));
        touched += std::max(0, x1 - x0 + 1);
        for (int x = x0; x <= x1; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (seams && (owner_[i] & kCoveredMark)) continue;
            if (owner_[i] && t.surfacePerTexel < kOwnerTie * spread_[i]) continue;
            owner_[i] = uint32_t(t.chart + 1);
            spread_[i] = t.surfacePerTexel;
        }
    }
    return touched;
}

void PaintableSurface::countOwners() {
    mappedCount_ = 0;
    paintedCount_ = 0;
    for (Chart& c : charts_) c.owned = 0;
    for (size_t i = 0; i < owner_.size(); ++i) {
        owner_[i] &= ~kCoveredMark;
        if (!owner_[i]) continue;
        ++charts_[owner_[i] - 1].owned;
        ++mappedCount_;
        paintedCount_ += painted_[i] ? 1 : 0;
    }
    // Only the preparation reads these.
    std::vector<float>().swap(spread_);
}

// --- hits and paint

bool PaintableSurface::raycast(const Ray& worldRay, float maxDistance, Vec3& worldHit) const {
    if (triangles_.empty() || !(maxDistance >= 0)) return false;
    const float len = glm::length(worldRay.direction);
    if (!(len > 0)) return false;
    const Vec3 dir = worldRay.direction / len;
    const Mat4 toLocal = object().worldToLocal();
    const Vec3 o = Vec3(toLocal * Vec4(worldRay.origin, 1.0f));
    // The local direction keeps the world's parameter: local point o + t d is world origin + t dir.
    const Vec3 d = glm::mat3(toLocal) * dir;
    // Whole-mesh box first.
    float tMin = 0, tMax = maxDistance;
    for (int k = 0; k < 3; ++k) {
        if (std::fabs(d[k]) < 1e-12f) {
            if (o[k] < boundsMin_[k] || o[k] > boundsMax_[k]) return false;
            continue;
        }
        float t0 = (boundsMin_[k] - o[k]) / d[k], t1 = (boundsMax_[k] - o[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    float best = maxDistance;
    bool found = false;
    for (const Triangle& t : triangles_) {
        const Vec3 p = glm::cross(d, t.e2);
        const float det = glm::dot(t.e1, p);
        if (det == 0.0f) continue;
        const float inv = 1.0f / det;
        const Vec3 s = o - t.p0;
        const float u = glm::dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        const Vec3 q = glm::cross(s, t.e1);
        const float v = glm::dot(d, q) * inv;
        if (v < 0 || u + v > 1) continue;
        const float dist = glm::dot(t.e2, q) * inv;
        if (dist < 0 || dist > best) continue;
        best = dist;
        found = true;
    }
    if (found) worldHit = worldRay.origin + dir * best;
    return found;
}

void PaintableSurface::paintSphere(Vec3 worldCentre, float worldRadius, const PaintBrush& brush, float dt) {
    if (!canvas_ || !(worldRadius > 0)) return;
    Stroke stroke;
    if (brush.blend == PaintBrush::Blend::Color) {
        const float rate = brush.strength * clamp01(brush.color.a);
        if (!(rate > 0) || !(dt > 0)) return;
        const int amount =
            std::isinf(rate) ? 65536 : int(std::lround(65536.0f * (1.0f - std::exp(-rate * dt))));
        if (amount <= 0) return;
        stroke.pattern = nullptr;
        const uint8_t target[3] = {toByte(brush.color.r), toByte(brush.color.g), toByte(brush.color.b)};
        for (int k = 0; k < 3; ++k)
            for (int old = 0; old < 256; ++old)
                stroke.table[k][old] = toward(uint8_t(old), target[k], amount);
    } else {
        const Texture* t = brush.texture.get();
        if (!t || t->width <= 0 || t->height <= 0 ||
            t->rgba.size() < size_t(t->width) * size_t(t->height) * 4)
            return;
        stroke.pattern = t;
        const float tint[3] = {brush.color.r, brush.color.g, brush.color.b};
        for (int k = 0; k < 3; ++k)
            for (int value = 0; value < 256; ++value)
                stroke.table[k][value] = toByte(float(value) / 255.0f * tint[k]);
        stroke.repeatsU = brush.channels.x;
        stroke.repeatsV = brush.channels.y * float(canvas_->height) / float(canvas_->width);
        stroke.offsetU = brush.channels.z;
        stroke.offsetV = brush.channels.w;
    }
    const float wetSeconds = brush.drySeconds();
    stroke.wetTicks =
        wetSeconds > 0 ? uint16_t(std::clamp(std::lround(wetSeconds * kTicksPerSecond), 1L, 65535L)) : 0;

    const Mat4& toWorld = object().localToWorld();
    const glm::mat3 linear(toWorld);
    if (std::fabs(glm::determinant(linear)) < 1e-30f) return;
    const glm::mat3 inverse = glm::inverse(linear);
    const Vec3 localCentre = inverse * (worldCentre - Vec3(toWorld[3]));
    // The sphere's box in local space: each local axis reaches radius * |row of the inverse|.
    Vec3 reach;
    for (int k = 0; k < 3; ++k)
        reach[k] = worldRadius * glm::length(Vec3(inverse[0][k], inverse[1][k], inverse[2][k]));
    const Vec3 lo = localCentre - reach, hi = localCentre + reach;
    if (glm::any(glm::lessThan(hi, boundsMin_)) || glm::any(glm::greaterThan(lo, boundsMax_))) return;

    using RowPainter = void (PaintableSurface::*)(int, int, int, uint32_t, const Stroke&);
    const bool wet = stroke.wetTicks > 0;
    if (wet) prepareWet();
    const RowPainter paintRowOf =
        stroke.pattern
            ? (wet ? &PaintableSurface::paintRow<true, true> : &PaintableSurface::paintRow<true, false>)
            : (wet ? &PaintableSurface::paintRow<false, true> : &PaintableSurface::paintRow<false, false>);
    const double r2 = double(worldRadius) * double(worldRadius);
    for (size_t ci = 0; ci < charts_.size(); ++ci) {
        const Chart& chart = charts_[ci];
        if (chart.owned == 0) continue;
        if (glm::any(glm::lessThan(hi, chart.boundsMin)) || glm::any(glm::greaterThan(lo, chart.boundsMax)))
            continue;
        // Texel point (x, y) of this chart lies at world a + x b + y c (a taken from the centre);
        // the texels within the sphere form an ellipse in (x, y), walked row by row.
        const glm::dvec3 a = glm::dvec3(Vec3(toWorld * Vec4(chart.origin, 1.0f))) - glm::dvec3(worldCentre);
        const glm::dvec3 b = glm::dvec3(linear * chart.alongX), c = glm::dvec3(linear * chart.alongY);
        const double bb = glm::dot(b, b), bc = glm::dot(b, c), cc = glm::dot(c, c);
        const double det = bb * cc - bc * bc;
        if (!(det > 1e-12 * bb * cc) || !(bb > 0)) continue;
        const double gx = glm::dot(a, b), gy = glm::dot(a, c);
        const double cx = -(cc * gx - bc * gy) / det, cy = -(bb * gy - bc * gx) / det;
        const double rho2 = r2 - (glm::dot(a, a) + gx * cx + gy * cy);
        if (!(rho2 > 0)) continue;
        const double halfHeight = std::sqrt(rho2 * bb / det);
        const int y0 = std::max(chart.yMin, int(std::ceil(cy - halfHeight - 0.5)));
        const int y1 = std::min(chart.yMax, int(std::floor(cy + halfHeight - 0.5)));
        const uint32_t tag = uint32_t(ci + 1);
        for (int y = y0; y <= y1; ++y) {
            const double dy = double(y) + 0.5 - cy;
            const double disc = bb * rho2 - det * dy * dy;
            if (disc < 0) continue;
            const double root = std::sqrt(disc), mid = cx - bc * dy / bb;
            const int x0 = std::max(chart.xMin, int(std::ceil(mid - root / bb - 0.5)));
            const int x1 = std::min(chart.xMax, int(std::floor(mid + root / bb - 0.5)));
            if (x0 <= x1) (this->*paintRowOf)(y, x0, x1, tag, stroke);
        }
    }
    markChanged();
}

template <bool kPattern, bool kWet>
void PaintableSurface::paintRow(int y, int x0, int x1, uint32_t tag, const Stroke& stroke) {
    const int w = canvas_->width;
    const size_t first = size_t(y) * size_t(w);
    const uint32_t* owner = owner_.data() + first;
    uint8_t* pixels = canvas_->rgba.data() + first * 4;
    uint8_t* painted = painted_.data() + first;
    Wet* wet = wet_.empty() ? nullptr : wet_.data() + first;
    const uint8_t *red = stroke.table[0], *green = stroke.table[1], *blue = stroke.table[2];
    // The pattern's row, and where along it (in its texels, wrapped into [0, width)) texel x0 reads.
    const uint8_t* patternRow = nullptr;
    float along = 0, step = 0, patternWidth = 1;
    if constexpr (kPattern) {
        const Texture& tex = *stroke.pattern;
        const float v = (float(y) + 0.5f) / float(canvas_->height);
        const int ty =
            std::min(tex.height - 1, int(wrap01(v * stroke.repeatsV + stroke.offsetV) * float(tex.height)));
        patternRow = tex.pixel(0, ty);
        patternWidth = float(tex.width);
        step = std::fabs(stroke.repeatsU) / float(w) * patternWidth;
        along = wrap01(((float(x0) + 0.5f) / float(w) * stroke.repeatsU + stroke.offsetU)) * patternWidth;
        if (step >= patternWidth) step = std::fmod(step, patternWidth);
        if (stroke.repeatsU < 0) step = -step;
    }
    int newlyPainted = 0;
    for (int x = x0; x <= x1; ++x, along = advance(along, step, patternWidth)) {
        if (owner[x] != tag) continue;
        uint8_t* p = pixels + size_t(x) * 4;
        const uint32_t index = uint32_t(first) + uint32_t(x);
        if constexpr (kWet) {
            // The colour to dry back to is the one under the first of a run of wet strokes.
            if (wet[x].left == 0) {
                std::copy_n(p, 3, wet[x].to);
                ++wetCount_;
                const uint32_t tile = uint32_t(y / kTile) * uint32_t(tilesAcross_) + uint32_t(x / kTile);
                if (tileWet_[tile]++ == 0 && !tileListed_[tile]) {
                    tileListed_[tile] = 1;
                    wetTiles_.push_back(tile);
                }
            }
        } else if (wet && wet[x].left > 0) {
            stopWet(index);  // lasting paint over a wet stroke: it stays
        }
        if constexpr (kPattern) {
            const int tx = std::min(int(along), int(patternWidth) - 1);
            const uint8_t* s = patternRow + size_t(tx) * 4;
            p[0] = red[s[0]];
            p[1] = green[s[1]];
            p[2] = blue[s[2]];
        } else {
            p[0] = red[p[0]];
            p[1] = green[p[1]];
            p[2] = blue[p[2]];
        }
        if constexpr (kWet) {
            wet[x].left = stroke.wetTicks;
        } else if (!painted[x]) {
            painted[x] = 1;
            ++newlyPainted;
        }
    }
    paintedCount_ += newlyPainted;
}

// The colour to dry back to is the one under the first of a run of wet strokes.
void PaintableSurface::prepareWet() {
    if (!wet_.empty()) return;
    const size_t n = size_t(canvas_->width) * size_t(canvas_->height);
    tilesAcross_ = (canvas_->width + kTile - 1) / kTile;
    const size_t tiles = size_t(tilesAcross_) * size_t((canvas_->height + kTile - 1) / kTile);
    wet_.assign(n, Wet{});
    tileWet_.assign(tiles, 0);
    tileListed_.assign(tiles, 0);
    wetTiles_.reserve(tiles);
}

void PaintableSurface::stopWet(uint32_t index) {
    const uint32_t w = uint32_t(canvas_->width);
    wet_[index].left = 0;
    --wetCount_;
    --tileWet_[(index / w / kTile) * uint32_t(tilesAcross_) + (index % w) / kTile];
}

void PaintableSurface::dry(float dt) {
    if (wetTiles_.empty()) return;
    if (wetCount_ == 0) {
        for (const uint32_t t : wetTiles_) tileListed_[t] = 0;
        wetTiles_.clear();
        std::fill(std::begin(pendingTicks_), std::end(pendingTicks_), 0.0f);
        return;
    }
    if (!(dt > 0)) return;
    for (float& t : pendingTicks_) t += dt * kTicksPerSecond;
    dryTurn_ = (dryTurn_ + 1) % uint32_t(kDryTurns);
    const int elapsed = int(std::min(pendingTicks_[dryTurn_], 65535.0f));
    pendingTicks_[dryTurn_] -= float(elapsed);
    const int w = canvas_->width, h = canvas_->height;
    uint8_t* pixels = canvas_->rgba.data();
    Wet* records = wet_.data();
    int dried = 0;
    size_t kept = 0;
    for (const uint32_t tile : wetTiles_) {
        int left = tileWet_[tile];
        const uint32_t tx = tile % uint32_t(tilesAcross_), ty = tile / uint32_t(tilesAcross_);
        if (left > 0 && ((tx + 2 * ty) % uint32_t(kDryTurns) != dryTurn_ || elapsed == 0)) {
            wetTiles_[kept++] = tile;
            continue;
        }
        const int x0 = int(tx) * kTile, y0 = int(ty) * kTile;
        const int x1 = std::min(w, x0 + kTile), y1 = std::min(h, y0 + kTile);
        for (int y = y0; y < y1 && left > 0; ++y)
            for (size_t i = size_t(y) * size_t(w) + size_t(x0), end = i + size_t(x1 - x0); i < end; ++i) {
                Wet& r = records[i];
                if (r.left == 0) continue;
                uint8_t* p = pixels + i * 4;
                if (r.left <= elapsed) {
                    std::copy_n(r.to, 3, p);
                    r.left = 0;
                    --left;
                    ++dried;
                    continue;
                }
                // The share of the way back that this much of the time left covers. Rounding may
                // leave a texel a level off on the way; it lands on its colour when its time is up.
                const int amount = int(65536.0f * float(elapsed) / float(r.left));
                for (int c = 0; c < 3; ++c)
                    p[c] = uint8_t(p[c] + (((int(r.to[c]) - int(p[c])) * amount + 32768) >> 16));
                r.left = uint16_t(r.left - elapsed);
            }
        tileWet_[tile] = uint16_t(left);
        if (left > 0)
            wetTiles_[kept++] = tile;
        else
            tileListed_[tile] = 0;
    }
    wetTiles_.resize(kept);
    wetCount_ -= dried;
    markChanged();
}

float PaintableSurface::paintedFraction() const {
    return mappedCount_ > 0 ? float(paintedCount_) / float(mappedCount_) : 0.0f;
}

void PaintableSurface::resetPaint() {
    if (!canvas_) return;
    canvas_->rgba = base_;
    std::fill(painted_.begin(), painted_.end(), uint8_t(0));
    paintedCount_ = 0;
    for (Wet& r : wet_) r.left = 0;
    std::fill(tileWet_.begin(), tileWet_.end(), uint16_t(0));
    std::fill(tileListed_.begin(), tileListed_.end(), uint8_t(0));
    wetTiles_.clear();
    wetCount_ = 0;
    std::fill(std::begin(pendingTicks_), std::end(pendingTicks_), 0.0f);
    markChanged();
}

void PaintableSurface::markChanged() {
    if (!canvas_) return;
    if (engine().framePhase() == 0)
        canvas_->touch();
    else
        changed_ = true;
}

}  // namespace fb
