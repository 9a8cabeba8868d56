#include "platform/paint/paintable_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

std::vector<Ref<PaintableSurface>>& registry() {
    static std::vector<Ref<PaintableSurface>> surfaces;
    return surfaces;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

// Moves `from` towards `to` by `amount` (0..1), at least one step while they differ, so that a
// slow blend on 8-bit texels cannot stall short of its target.
uint8_t toward(uint8_t from, uint8_t to, float amount) {
    if (amount >= 1.0f || from == to) return to;
    const int d = int(to) - int(from);
    int step = int(std::lround(float(d) * amount));
    if (step == 0) step = d > 0 ? 1 : -1;
    return uint8_t(int(from) + step);
}

float wrap01(float v) {
    return v - std::floor(v);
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
    auto* renderer = object().getComponent<MeshRenderer>();
    if (!expect(renderer, "a mesh renderer on the paintable surface's object")) return false;
    if (!expect(renderer->mesh, "a mesh on the paintable surface's renderer")) return false;
    const MeshRef& mesh = renderer->mesh;
    if (!expectPresent(mesh->uvs.size() >= mesh->positions.size(), "UVs on the paintable surface's mesh"))
        return false;
    if (!canvas_) buildCanvas(*renderer);
    if (mesh != preparedMesh_ || mesh->version != preparedMeshVersion_) {
        buildTriangles(*mesh);
        assignTexels();
        preparedMesh_ = mesh;
        preparedMeshVersion_ = mesh->version;
    }
    attach(*renderer);
    return true;
}

void PaintableSurface::buildCanvas(MeshRenderer& renderer) {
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
    // The unpainted look: the base picture as the material shows it, times the material's colour.
    const Color tint = material.color;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec2 uv((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
            const Color c =
                baseTexture ? sampleTexture(*baseTexture, uv * material.textureScale + material.textureOffset)
                            : Color::white();
            uint8_t* p = canvas_->pixel(x, y);
            p[0] = toByte(c.r * tint.r);
            p[1] = toByte(c.g * tint.g);
            p[2] = toByte(c.b * tint.b);
            p[3] = toByte(c.a * tint.a);
        }
    base_ = canvas_->rgba;
    painted_.assign(size_t(w) * size_t(h), 0);
    paintedCount_ = 0;
}

void PaintableSurface::attach(MeshRenderer& renderer) {
    Material& material = renderer.material(0);
    if (material.mainTexture == canvas_) return;
    material.mainTexture = canvas_;
    material.color = Color::white();
    material.textureScale = {1, 1};
    material.textureOffset = {0, 0};
}

void PaintableSurface::buildTriangles(const Mesh& mesh) {
    const float w = float(canvas_->width), h = float(canvas_->height);
    triangles_.clear();
    triangles_.reserve(mesh.indices.size() / 3);
    const size_t count = std::min(mesh.positions.size(), mesh.uvs.size());
    bool first = true;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        if (std::max({a, b, c}) >= count) continue;
        Triangle t;
        t.p0 = mesh.positions[a];
        t.e1 = mesh.positions[b] - t.p0;
        t.e2 = mesh.positions[c] - t.p0;
        t.boundsMin = glm::min(t.p0, glm::min(mesh.positions[b], mesh.positions[c]));
        t.boundsMax = glm::max(t.p0, glm::max(mesh.positions[b], mesh.positions[c]));
        boundsMin_ = first ? t.boundsMin : glm::min(boundsMin_, t.boundsMin);
        boundsMax_ = first ? t.boundsMax : glm::max(boundsMax_, t.boundsMax);
        first = false;
        const Vec2 q0 = mesh.uvs[a] * Vec2(w, h), q1 = mesh.uvs[b] * Vec2(w, h),
                   q2 = mesh.uvs[c] * Vec2(w, h);
        const Vec2 d1 = q1 - q0, d2 = q2 - q0;
        const float det = d1.x * d2.y - d2.x * d1.y;
        if (std::fabs(det) < 1e-6f) {
            // No area on the canvas: the triangle can be hit but never painted.
            t.beta = t.gamma = Vec3(0);
            t.yMin = 1;
            t.yMax = 0;
            t.surfacePerTexel = 0;
            triangles_.push_back(t);
            continue;
        }
        const float bx = d2.y / det, by = -d2.x / det;
        const float gx = -d1.y / det, gy = d1.x / det;
        t.beta = {-(bx * q0.x + by * q0.y), bx, by};
        t.gamma = {-(gx * q0.x + gy * q0.y), gx, gy};
        const float lo = std::min({q0.y, q1.y, q2.y}) - kSeamMargin - 1.0f;
        const float hi = std::max({q0.y, q1.y, q2.y}) + kSeamMargin + 1.0f;
        t.yMin = std::clamp(int(std::floor(lo)), 0, canvas_->height - 1);
        t.yMax = std::clamp(int(std::ceil(hi)), 0, canvas_->height - 1);
        if (hi < 0 || lo > h) t.yMax = t.yMin - 1;
        t.surfacePerTexel = glm::length(glm::cross(t.e1, t.e2)) / std::fabs(det);
        triangles_.push_back(t);
    }
}

bool PaintableSurface::rowSpan(const Triangle& t, float y, float margin, Span& out) {
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    // Each barycentric weight, affine in x along the row, must stay above -margin texels' worth.
    auto clip = [&](float c0, float cx, float cy) {
        const float k = c0 + cy * y + margin * std::sqrt(cx * cx + cy * cy);
        if (std::fabs(cx) < 1e-12f) return k >= 0;
        const float x = -k / cx;
        if (cx > 0)
            lo = std::max(lo, x);
        else
            hi = std::min(hi, x);
        return true;
    };
    const Vec3 a = Vec3(1, 0, 0) - t.beta - t.gamma;
    if (!clip(t.beta.x, t.beta.y, t.beta.z) || !clip(t.gamma.x, t.gamma.y, t.gamma.z) || !clip(a.x, a.y, a.z))
        return false;
    out = {lo, hi};
    return lo <= hi;
}

void PaintableSurface::assignTexels() {
    const int w = canvas_->width, h = canvas_->height;
    const size_t n = size_t(w) * size_t(h);
    owner_.assign(n, 0);
    std::vector<float> spread(n, 0.0f);
    // First the texels a triangle covers, then the seam texels around the islands that none covers.
    for (int pass = 0; pass < 2; ++pass) {
        const float margin = pass == 0 ? 0.0f : kSeamMargin;
        const std::vector<uint32_t> covered = pass == 0 ? std::vector<uint32_t>() : owner_;
        for (size_t ti = 0; ti < triangles_.size(); ++ti) {
            const Triangle& t = triangles_[ti];
            for (int y = t.yMin; y <= t.yMax; ++y) {
                Span s;
                if (!rowSpan(t, float(y) + 0.5f, margin, s)) continue;
                const int x0 = std::max(0, int(std::ceil(s.lo - 0.5f)));
                const int x1 = std::min(w - 1, int(std::floor(s.hi - 0.5f)));
                for (int x = x0; x <= x1; ++x) {
                    const size_t i = size_t(y) * size_t(w) + size_t(x);
                    if (pass == 1 && covered[i]) continue;
                    if (owner_[i] && t.surfacePerTexel < kOwnerTie * spread[i]) continue;
                    owner_[i] = uint32_t(ti + 1);
                    spread[i] = t.surfacePerTexel;
                }
            }
        }
    }
    mappedCount_ = 0;
    paintedCount_ = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!owner_[i]) continue;
        ++mappedCount_;
        paintedCount_ += painted_[i] ? 1 : 0;
    }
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
    float amount = 1.0f;
    if (brush.blend == PaintBrush::Blend::Color) {
        const float rate = brush.strength * clamp01(brush.color.a);
        if (!(rate > 0) || !(dt > 0)) return;
        amount = std::isinf(rate) ? 1.0f : 1.0f - std::exp(-rate * dt);
    } else if (!brush.texture || brush.texture->width <= 0 || brush.texture->height <= 0 ||
               brush.texture->rgba.size() <
                   size_t(brush.texture->width) * size_t(brush.texture->height) * 4) {
        return;
    }
    const float drySeconds = brush.drySeconds();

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

    const int w = canvas_->width, h = canvas_->height;
    const double r2 = double(worldRadius) * double(worldRadius);
    for (size_t ti = 0; ti < triangles_.size(); ++ti) {
        const Triangle& t = triangles_[ti];
        if (t.yMax < t.yMin) continue;
        if (glm::any(glm::lessThan(hi, t.boundsMin)) || glm::any(glm::greaterThan(lo, t.boundsMax))) continue;
        // The texel point (x, y) of this triangle lies at world A + x B + y C; the texels within the
        // sphere form an ellipse in (x, y), walked row by row.
        const glm::dvec3 w0 = glm::dvec3(Vec3(toWorld * Vec4(t.p0, 1.0f)));
        const glm::dvec3 we1 = glm::dvec3(linear * t.e1), we2 = glm::dvec3(linear * t.e2);
        const glm::dvec3 a = w0 + double(t.beta.x) * we1 + double(t.gamma.x) * we2 - glm::dvec3(worldCentre);
        const glm::dvec3 b = double(t.beta.y) * we1 + double(t.gamma.y) * we2;
        const glm::dvec3 c = double(t.beta.z) * we1 + double(t.gamma.z) * we2;
        const double bb = glm::dot(b, b), bc = glm::dot(b, c), cc = glm::dot(c, c);
        const double det = bb * cc - bc * bc;
        if (!(det > 1e-12 * bb * cc) || !(bb > 0)) continue;
        const double gx = glm::dot(a, b), gy = glm::dot(a, c);
        const double cx = -(cc * gx - bc * gy) / det, cy = -(bb * gy - bc * gx) / det;
        const double rho2 = r2 - (glm::dot(a, a) + gx * cx + gy * cy);
        if (!(rho2 > 0)) continue;
        const double halfHeight = std::sqrt(rho2 * bb / det);
        const int y0 = std::max(t.yMin, int(std::ceil(cy - halfHeight - 0.5)));
        const int y1 = std::min(t.yMax, int(std::floor(cy + halfHeight - 0.5)));
        const uint32_t tag = uint32_t(ti + 1);
        for (int y = y0; y <= y1; ++y) {
            const double dy = double(y) + 0.5 - cy;
            const double disc = bb * rho2 - det * dy * dy;
            if (disc < 0) continue;
            const double root = std::sqrt(disc);
            Span s;
            if (!rowSpan(t, float(y) + 0.5f, kSeamMargin, s)) continue;
            const double xLo = std::max(double(s.lo), cx + (-bc * dy - root) / bb);
            const double xHi = std::min(double(s.hi), cx + (-bc * dy + root) / bb);
            const int x0 = std::max(0, int(std::ceil(xLo - 0.5)));
            const int x1 = std::min(w - 1, int(std::floor(xHi - 0.5)));
            const float v = (float(y) + 0.5f) / float(h);
            for (int x = x0; x <= x1; ++x) {
                const uint32_t i = uint32_t(y) * uint32_t(w) + uint32_t(x);
                if (owner_[i] != tag) continue;
                paintTexel(i, (float(x) + 0.5f) / float(w), v, brush, amount, drySeconds);
            }
        }
    }
    markChanged();
}

void PaintableSurface::paintTexel(uint32_t index, float u, float v, const PaintBrush& brush, float amount,
                                  float drySeconds) {
    uint8_t* p = &canvas_->rgba[size_t(index) * 4];
    if (drySeconds > 0)
        startDrying(index, drySeconds);
    else if (!dryLeft_.empty())
        dryLeft_[index] = 0;  // lasting paint over a drying stroke: it stays
    Color target = brush.color;
    if (brush.blend == PaintBrush::Blend::ReplaceWithTexture) {
        const Texture& tex = *brush.texture;
        const Vec4& ch = brush.channels;
        const float su = wrap01(u * ch.x + ch.z);
        const float sv = wrap01(v * ch.y * float(canvas_->height) / float(canvas_->width) + ch.w);
        const int tx = std::min(tex.width - 1, int(su * float(tex.width)));
        const int ty = std::min(tex.height - 1, int(sv * float(tex.height)));
        const uint8_t* s = tex.pixel(tx, ty);
        target = {s[0] / 255.0f * brush.color.r, s[1] / 255.0f * brush.color.g,
                  s[2] / 255.0f * brush.color.b};
    }
    p[0] = toward(p[0], toByte(target.r), amount);
    p[1] = toward(p[1], toByte(target.g), amount);
    p[2] = toward(p[2], toByte(target.b), amount);
    if (drySeconds <= 0 && !painted_[index]) {
        painted_[index] = 1;
        ++paintedCount_;
    }
}

void PaintableSurface::startDrying(uint32_t index, float seconds) {
    if (dryLeft_.empty()) {
        const size_t n = size_t(canvas_->width) * size_t(canvas_->height);
        dryLeft_.assign(n, 0.0f);
        dryTo_.assign(n * 4, 0);
        listed_.assign(n, 0);
        drying_.reserve(n);
    }
    // The colour to dry back to is the one under the first of a run of wet strokes.
    if (!(dryLeft_[index] > 0)) std::copy_n(&canvas_->rgba[size_t(index) * 4], 4, &dryTo_[size_t(index) * 4]);
    dryLeft_[index] = seconds;
    if (!listed_[index]) {
        listed_[index] = 1;
        drying_.push_back(index);
    }
}

void PaintableSurface::dry(float dt) {
    if (drying_.empty() || !(dt > 0)) return;
    size_t kept = 0;
    for (const uint32_t i : drying_) {
        float& left = dryLeft_[i];
        if (!(left > 0)) {  // stopped by lasting paint
            listed_[i] = 0;
            continue;
        }
        uint8_t* p = &canvas_->rgba[size_t(i) * 4];
        const uint8_t* to = &dryTo_[size_t(i) * 4];
        if (dt >= left) {
            std::copy_n(to, 3, p);
            left = 0;
            listed_[i] = 0;
            continue;
        }
        const float share = dt / left;
        for (int k = 0; k < 3; ++k) p[k] = toward(p[k], to[k], share);
        left -= dt;
        drying_[kept++] = i;
    }
    drying_.resize(kept);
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
    for (const uint32_t i : drying_) {
        dryLeft_[i] = 0;
        listed_[i] = 0;
    }
    drying_.clear();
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
