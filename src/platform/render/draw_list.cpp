#include "platform/render/draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"

namespace fb {

CameraView mainCameraView(float aspect) {
    CameraView v;
    if (Camera* c = Camera::main()) {
        v.view = c->viewMatrix();
        v.projection = c->projectionMatrix();
        v.position = c->position();
        v.background = c->backgroundColor;
        v.cullingMask = c->cullingMask;
    } else {
        v.position = Vec3(0, 1, -6);
        v.view = glm::lookAtLH(v.position, Vec3(0), kUp);
        v.projection = glm::perspectiveLH_NO(60.0f * kDeg2Rad, std::max(aspect, 1e-3f), 0.3f, 1000.0f);
    }
    v.viewProjection = v.projection * v.view;
    // The planes from the rows of the view-projection: clip-space -w <= x, y, z <= w.
    const Mat4& m = v.viewProjection;
    auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int axis = 0; axis < 3; ++axis) {
        v.frustum[axis * 2] = row(3) + row(axis);
        v.frustum[axis * 2 + 1] = row(3) - row(axis);
    }
    const Mat4 toWorld = glm::inverse(v.view);
    v.forward = glm::normalize(Vec3(toWorld * Vec4(0, 0, 1, 0)));
    v.right = glm::normalize(Vec3(toWorld * Vec4(1, 0, 0, 0)));
    v.up = glm::normalize(Vec3(toWorld * Vec4(0, 1, 0, 0)));
    return v;
}

bool CameraView::mayShow(const Bounds& box) const {
    for (const Vec4& plane : frustum) {
        // The corner furthest along the plane's normal.
        const Vec3 n(plane);
        const Vec3 far{n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                       n.z >= 0 ? box.max.z : box.min.z};
        if (glm::dot(n, far) + plane.w < 0) return false;
    }
    return true;
}

namespace {

// Depth along the camera's forward axis. One that is not a number (a broken pose) sorts as the
// farthest, so that the sorts below keep a strict order.
float depthOf(const CameraView& view, const Vec3& p) {
    const float d = glm::dot(p - view.position, view.forward);
    return std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
}

// Depth of the box's corner farthest along the camera's forward axis (sorted as `depthOf` is).
float farSideDepthOf(const CameraView& view, const Bounds& box) {
    const float d = depthOf(view, box.center()) + glm::dot(glm::abs(view.forward), box.size() * 0.5f);
    return std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
}

// Where a graphic is drawn: its own rectangle, or for a plain node (no rectangle of its own) the
// nearest rectangle above it, carried through the node's own transform.
bool graphicFrame(const Graphic& g, RectTransform::Rect& rect, Mat4& toCanvas) {
    if (RectTransform* rt = g.rectTransform()) {
        rect = rt->rect();
        toCanvas = rt->localToCanvas();
        return true;
    }
    for (SceneObject* o = g.object().parent(); o; o = o->parent())
        if (auto* rt = o->getComponent<RectTransform>()) {
            rect = rt->rect();
            toCanvas = rt->localToCanvas() * o->worldToLocal() * g.object().localToWorld();
            return true;
        }
    return false;
}

// Whether `m` flattens its x-y plane onto a line or a point (a scale of 0, as panels folded away
// are): nothing laid in that plane covers a pixel.
bool flattensPlane(const Mat4& m) {
    return !(glm::length(glm::cross(Vec3(m[0]), Vec3(m[1]))) > 0.0f);
}

bool shaped(const Image& img) {
    return img.sprite && img.sprite->shape;
}

// An image that shows a picture (a texture or a shape) rather than its plain colour.
bool pictured(const Image& img) {
    return img.sprite && (img.sprite->texture || img.sprite->shape);
}

// The shape an image is drawn as: its sprite's, when the whole sprite is drawn.
const SpriteShape* drawnShape(const Image& img) {
    if (!shaped(img) || !img.sprite->shape->valid()) return nullptr;
    if (img.type == Image::Type::Sliced || (img.type == Image::Type::Filled && img.fillAmount < 1.0f))
        return nullptr;
    return img.sprite->shape.get();
}

// What kind of graphic it is, and whether it shows at all.
bool drawnKind(Graphic& g, GraphicDraw::Kind& kind) {
    if (auto* img = SceneObject::as<Image>(&g)) {
        kind = GraphicDraw::Kind::Image;
        return img->drawColor().a > 0;
    }
    if (auto* raw = SceneObject::as<RawImage>(&g)) {
        kind = GraphicDraw::Kind::RawImage;
        return raw->drawColor().a > 0;
    }
    if (auto* text = SceneObject::as<Text>(&g)) {
        kind = GraphicDraw::Kind::Text;
        // Runs carry their own colours; the label's alpha, tint and groups scale them all.
        return text->groupAlpha() > 0 && text->color.a * text->tint.a > 0;
    }
    return false;
}

}  // namespace

void DrawList::gather(Engine& engine, float aspect) {
    view_ = mainCameraView(aspect);
    light_ = DrawLight{glm::normalize(Vec3(0.3f, -0.8f, 0.5f)), {1, 0.98f, 0.94f}, {0.45f, 0.47f, 0.52f}};
    lightFound_ = false;
    opaque_.clear();
    outlines_.clear();
    transparent_.clear();
    rank_ = 0;

    gatherCanvases(engine);
    if (!cover_)
        for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
            for (int i = 0; i < s->rootCount(); ++i) gatherScene(*s->root(i));

    // Nearest first; several materials of one renderer stay together in slot order.
    std::sort(opaque_.begin(), opaque_.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.rank < b.rank;
    });
    // The outline pass follows the opaque one, once per renderer.
    for (size_t i = 0; i < opaque_.size(); ++i) {
        const OpaqueDraw& d = opaque_[i];
        if (d.outline && (i == 0 || opaque_[i - 1].renderer != d.renderer))
            outlines_.push_back({d.renderer, d.outline, d.model});
    }
    std::sort(transparent_.begin(), transparent_.end(),
              [](const TransparentDraw& a, const TransparentDraw& b) {
                  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                  if (a.depth != b.depth) return a.depth > b.depth;
                  return a.rank < b.rank;
              });

    if (LocalAdService* ads = engine.services().localAds())
        ads->overlayShapes(adOverlay_);
    else
        adOverlay_.clear();
    hiddenByOverlay_ = {};
    const float width = float(kReferenceWidth), height = float(kReferenceHeight);
    for (const LocalAdService::OverlayShape& s : adOverlay_) {
        if (s.kind != LocalAdService::OverlayShape::Kind::Box || !(s.color.a >= 1.0f) || s.cornerRadius > 0 ||
            !(s.min.x <= 0 && s.max.x >= width) || !(s.max.y > s.min.y))
            continue;
        if (s.min.y <= 0)
            hiddenByOverlay_.bottom = std::max(hiddenByOverlay_.bottom, std::min(s.max.y, height));
        if (s.max.y >= height)
            hiddenByOverlay_.top = std::max(hiddenByOverlay_.top, height - std::max(s.min.y, 0.0f));
    }
}

bool DrawList::usesDepth() const {
    if (!opaque_.empty() || !outlines_.empty() || !transparent_.empty()) return true;
    return std::any_of(canvases_.begin(), canvases_.end(), [](const CanvasDraw& c) { return !c.overlay; });
}

void DrawList::reserve(size_t meshDraws, size_t items, size_t canvases, size_t graphics) {
    opaque_.reserve(meshDraws);
    outlines_.reserve(meshDraws);
    transparent_.reserve(meshDraws + items);
    canvases_.reserve(canvases);
    uiCanvases_.reserve(canvases);
    graphics_.reserve(graphics);
    uiGraphics_.reserve(graphics);
}

void DrawList::gatherScene(SceneObject& o) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    const int layer = o.layer();
    if (layer >= 0 && layer <= 31 && (view_.cullingMask & (1u << layer))) {
        for (int i = 0; i < o.componentCount(); ++i) {
            Component* c = o.componentAt(i);
            if (!c->isActiveAndEnabled()) continue;
            if (auto* mr = SceneObject::as<MeshRenderer>(c)) {
                if (!mr->mesh) continue;
                // An outline on an object rings its own meshes and those of everything below it (a
                // phone and its screen are one shape to the player).
                const Outline* outline = o.getComponentInParent<Outline>();
                if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
                const Bounds bounds = mr->worldBounds();
                if (!outline && !view_.mayShow(bounds)) continue;
                // Transparent materials sort by the centre, opaque ones by the far side.
                const float depth = depthOf(view_, bounds.center());
                const float farDepth = farSideDepthOf(view_, bounds);
                const Mat4& model = o.localToWorld();
                if (mr->materialCount() == 0) opaque_.push_back({mr, -1, outline, farDepth, rank_++, model});
                for (int m = 0; m < mr->materialCount(); ++m) {
                    const MaterialRef& mat = mr->sharedMaterial(m);
                    if (mat && mat->transparent)
                        transparent_.push_back(
                            {TransparentDraw::Kind::Mesh, mr, m, 0, depth, rank_++, model});
                    else
                        opaque_.push_back({mr, m, outline, farDepth, rank_++, model});
                }
            } else if (auto* sr = SceneObject::as<SpriteRenderer>(c)) {
                if (sr->sprite)
                    transparent_.push_back({TransparentDraw::Kind::Sprite, sr, 0, sr->sortingOrder,
                                            depthOf(view_, o.position()), rank_++, o.localToWorld()});
            } else if (auto* ps = SceneObject::as<ParticleSystem>(c)) {
                if (!ps->particles().empty())
                    transparent_.push_back({TransparentDraw::Kind::Particles, ps, 0, 0,
                                            depthOf(view_, o.position()), rank_++, o.localToWorld()});
            } else if (auto* lr = SceneObject::as<LineRenderer>(c)) {
                if (lr->positionCount() >= 2)
                    transparent_.push_back({TransparentDraw::Kind::Line, lr, 0, 0,
                                            depthOf(view_, o.position()), rank_++, o.localToWorld()});
            } else if (auto* dl = SceneObject::as<DirectionalLight>(c)) {
                if (lightFound_) continue;
                lightFound_ = true;
                Vec3 dir = dl->direction();
                if (glm::length(dir) < 1e-6f) dir = Vec3(0, -1, 0);
                light_.direction = glm::normalize(dir);
                light_.color = Vec3(dl->color.r, dl->color.g, dl->color.b) * dl->intensity;
                light_.ambient = Vec3(dl->ambient.r, dl->ambient.g, dl->ambient.b);
            }
        }
    }
    // A layer the camera leaves out hides that object only, not what is below it.
    for (int i = 0; i < o.childCount(); ++i) gatherScene(*o.child(i));
}

void DrawList::gatherCanvases(Engine& engine) {
    canvases_.clear();
    graphics_.clear();
    cover_ = nullptr;
    size_t coverCanvas = 0, coverGraphic = 0;
    const Mat4 overlayToClip =
        glm::ortho(0.0f, float(kReferenceWidth), 0.0f, float(kReferenceHeight), -1.0f, 1.0f);
    engine.ui().canvasesInDrawOrder(uiCanvases_);
    for (Canvas* canvas : uiCanvases_) {
        if (!canvas->isActiveAndEnabled() || canvas->object().destroyed()) continue;
        CanvasDraw cd{canvas, canvas->isOverlay(), overlayToClip, graphics_.size(), 0};
        if (!cd.overlay && flattensPlane(canvas->object().localToWorld())) continue;
        if (!cd.overlay) {
            // World-space canvas space has its origin at the rectangle's lower-left corner.
            const Vec2 size = canvas->size();
            cd.toClip = view_.viewProjection * canvas->object().localToWorld() *
                        glm::translate(Mat4(1.0f), Vec3(-size.x * 0.5f, -size.y * 0.5f, 0));
        }
        engine.ui().graphicsInDrawOrder(*canvas, uiGraphics_);
        for (Graphic* g : uiGraphics_) {
            GraphicDraw gd{GraphicDraw::Kind::Image, g, {}, Mat4(1.0f)};
            if (!drawnKind(*g, gd.kind) || !graphicFrame(*g, gd.rect, gd.toCanvas) ||
                flattensPlane(gd.toCanvas))
                continue;
            gd.opaque = drawnOpaque(*g, gd.kind);
            if (gd.kind == GraphicDraw::Kind::Image) {
                gd.shape = drawnShape(static_cast<const Image&>(*g));
                if (!gd.shape)
                    markGradient(gd, cd.first, engine);
                else if (cd.overlay)
                    markOverGradient(gd, cd.first, engine);
            }
            // The last cover in drawing order hides all the others.
            if (cd.overlay && gd.kind == GraphicDraw::Kind::Image &&
                coversScreen(static_cast<Image&>(*g), engine)) {
                cover_ = g;
                coverCanvas = canvases_.size();
                coverGraphic = graphics_.size();
            }
            graphics_.push_back(gd);
        }
        cd.count = graphics_.size() - cd.first;
        markHoles(cd.first, graphics_.size());
        canvases_.push_back(cd);
    }
    if (!cover_) return;
    // Drop everything drawn before the cover: the canvases before its own and the graphics under it.
    canvases_.erase(canvases_.begin(), canvases_.begin() + long(coverCanvas));
    graphics_.erase(graphics_.begin(), graphics_.begin() + long(coverGraphic));
    for (CanvasDraw& c : canvases_) {
        const size_t end = c.first + c.count;
        c.first = c.first > coverGraphic ? c.first - coverGraphic : 0;
        c.count = end - coverGraphic - c.first;
    }
}

// A plain, opaque image (no see-through pixel, square corners, fully filled) that covers the whole
// screen without a turn: nothing drawn before it can show.
bool DrawList::coversScreen(const Image& img, const Engine& engine) {
    if (img.drawColor().a < 1.0f || shaped(img)) return false;
    if (img.sprite && !spriteOpaque(*img.sprite)) return false;
    return fillsScreen(img, engine);
}

// Square corners, fully filled, its whole sprite stretched (no aspect kept) over the whole screen,
// unturned.
bool DrawList::fillsScreen(const Image& img, const Engine& engine) {
    if (img.cornerRadius > 0.0f) return false;
    if (img.type == Image::Type::Filled && img.fillAmount < 1.0f) return false;
    if (img.sprite && img.preserveAspect) return false;
    const RectTransform* rt = img.rectTransform();
    if (!rt) return false;
    Vec2 c[4];
    rt->screenCorners(c);
    const float eps = 0.5f;
    // Lower-left, upper-left, upper-right, lower-right, axis-aligned.
    if (std::abs(c[0].x - c[1].x) > eps || std::abs(c[2].x - c[3].x) > eps ||
        std::abs(c[0].y - c[3].y) > eps || std::abs(c[1].y - c[2].y) > eps)
        return false;
    const float w = float(engine.screenWidth()), h = float(engine.screenHeight());
    return std::min(c[0].x, c[2].x) <= eps && std::max(c[0].x, c[2].x) >= w - eps &&
           std::min(c[0].y, c[1].y) <= eps && std::max(c[0].y, c[1].y) >= h - eps;
}

// An image or raw image whose colour (with its groups) is fully opaque, with square corners (their
// rounding fades the edge), showing no texture or a fully opaque one. Text never is: glyph edges
// fade.
bool DrawList::drawnOpaque(Graphic& g, GraphicDraw::Kind kind) {
    if (kind == GraphicDraw::Kind::Image) {
        const auto& img = static_cast<const Image&>(g);
        if (img.cornerRadius > 0.0f || img.drawColor().a < 1.0f || shaped(img)) return false;
        return !img.sprite || !img.sprite->texture || spriteOpaque(*img.sprite);
    }
    if (kind == GraphicDraw::Kind::RawImage) {
        const auto& raw = static_cast<const RawImage&>(g);
        return raw.drawColor().a >= 1.0f && (!raw.texture || textureOpaque(raw.texture));
    }
    return false;
}

// A sprite hides what is behind it when every pixel of its whole texture is opaque: filtering and
// the smaller mip levels read past the sprite's own rectangle, so that alone would not do.
bool DrawList::spriteOpaque(const Sprite& sprite) {
    return textureOpaque(sprite.texture);
}

void DrawList::markGradient(GraphicDraw& gd, size_t canvasFirst, const Engine& engine) {
    const auto& img = static_cast<const Image&>(*gd.graphic);
    if (!img.sprite || !img.sprite->texture) return;
    const Ramp& ramp = rampOf(img.sprite->texture);
    if (!ramp.linear) return;
    const Color tint = img.drawColor();
    gd.gradient = true;
    gd.gradientAlongV = ramp.alongV;
    auto tinted = [&tint](const Color& c) {
        return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    };
    gd.gradientFrom = tinted(ramp.from);
    gd.gradientTo = tinted(ramp.to);
    // Folded into the opaque plain image straight below it when both fill the screen: what the
    // blend gives is linear along the ramp as well.
    if (graphics_.size() <= canvasFirst) return;
    const GraphicDraw& below = graphics_.back();
    const auto* base = SceneObject::as<Image>(below.graphic);
    if (!base || !below.opaque || below.gradient || pictured(*base)) return;
    if (!fillsScreen(img, engine) || !fillsScreen(*base, engine)) return;
    const Color under = base->drawColor();
    auto over = [&under](const Color& c) {
        const Vec3 rgb = glm::mix(Vec3(under.r, under.g, under.b), Vec3(c.r, c.g, c.b), clamp01(c.a));
        return Color(rgb.x, rgb.y, rgb.z, 1.0f);
    };
    gd.gradientFrom = over(gd.gradientFrom);
    gd.gradientTo = over(gd.gradientTo);
    gd.opaque = true;
    if (cover_ == below.graphic) cover_ = &img;
    graphics_.pop_back();
}

namespace {

// The map from canvas space to the unit square of `r` under `toCanvas` (its part in the canvas's
// plane), as a matrix on (x, y, 1); false when it flattens the rectangle.
bool canvasToUnit(const Mat4& toCanvas, const RectTransform::Rect& r, glm::mat3& out) {
    const Mat4 m =
        toCanvas * glm::scale(glm::translate(Mat4(1.0f), Vec3(r.x, r.y, 0)), Vec3(r.width, r.height, 1));
    const glm::mat3 a(Vec3(m[0][0], m[0][1], 0), Vec3(m[1][0], m[1][1], 0), Vec3(m[3][0], m[3][1], 1));
    if (std::abs(glm::determinant(a)) < 1e-9f) return false;
    out = glm::inverse(a);
    return true;
}

}  // namespace

// The gradient straight below hides nothing of the shape and the shape's solid disc holds every
// corner of the screen (a screen-space canvas's space is the screen): the shape paints every pixel
// the gradient would, so it takes the gradient's colours in and the gradient is not drawn.
void DrawList::markOverGradient(GraphicDraw& gd, size_t canvasFirst, const Engine& engine) {
    const SpriteShape& shape = *gd.shape;
    if (shape.solidRadius <= 0.0f || graphics_.size() <= canvasFirst) return;
    const GraphicDraw& below = graphics_.back();
    const auto* base = SceneObject::as<Image>(below.graphic);
    if (!base || !below.opaque || !below.gradient || !fillsScreen(*base, engine)) return;
    const auto& img = static_cast<const Image&>(*gd.graphic);
    // The points run over the image's rectangle as drawn: a kept aspect that narrows it would
    // move them.
    const RectTransform::Rect& r = gd.rect;
    const Sprite& sp = *img.sprite;
    if (img.preserveAspect && sp.width > 0 && sp.height > 0 && r.height > 0 &&
        std::abs(r.width / r.height - float(sp.width) / float(sp.height)) > 1e-4f * r.width / r.height)
        return;
    glm::mat3 toShape, toRamp;
    if (!canvasToUnit(gd.toCanvas, r, toShape) || !canvasToUnit(below.toCanvas, below.rect, toRamp)) return;
    const float w = float(kReferenceWidth), h = float(kReferenceHeight);
    for (Vec2 corner : {Vec2(0, 0), Vec2(w, 0), Vec2(0, h), Vec2(w, h)}) {
        const Vec3 s = toShape * Vec3(corner, 1);
        if (glm::length(Vec2(s) - shape.solidCentre) > shape.solidRadius) return;
    }
    // The ramp's texture coordinate as the gradient's image draws it (see GraphicDraw::gradient).
    const Sprite::Uv uv = base->sprite->uv();
    const int axis = below.gradientAlongV ? 1 : 0;
    const float at0 = below.gradientAlongV ? uv.vBottom : uv.u0, at1 = below.gradientAlongV ? uv.vTop : uv.u1;
    const Vec3 row(toRamp[0][axis], toRamp[1][axis], toRamp[2][axis]);
    gd.overGradient = true;
    gd.underAlong = row * (at1 - at0) + Vec3(0, 0, at0);
    gd.underFrom = below.gradientFrom;
    gd.underTo = below.gradientTo;
    gd.opaque = true;
    if (cover_ == below.graphic) cover_ = gd.graphic;
    graphics_.pop_back();
}

namespace {

// The canvas-space rectangle of `r` under `toCanvas` when that only scales and moves it.
bool straightRect(const Mat4& toCanvas, const RectTransform::Rect& r, RectTransform::Rect& out) {
    if (toCanvas[0][1] != 0 || toCanvas[1][0] != 0 || toCanvas[0][0] <= 0 || toCanvas[1][1] <= 0)
        return false;
    const Vec4 lo = toCanvas * Vec4(r.x, r.y, 0, 1),
               hi = toCanvas * Vec4(r.x + r.width, r.y + r.height, 0, 1);
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

bool inside(const RectTransform::Rect& a, const RectTransform::Rect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}

}  // namespace

// For each see-through plain image, the first later opaque image of the canvas whose core (its
// rectangle less the rounded corners' height at the top and bottom) lies inside it: drawn over
// everything before it there, that core is a hole in the image below.
void DrawList::markHoles(size_t first, size_t end) {
    for (size_t i = first; i < end; ++i) {
        GraphicDraw& under = graphics_[i];
        const auto* dim = SceneObject::as<Image>(under.graphic);
        if (!dim || under.opaque || under.gradient || pictured(*dim) || dim->cornerRadius > 0 ||
            (dim->type == Image::Type::Filled && dim->fillAmount < 1.0f))
            continue;
        RectTransform::Rect area;
        if (!straightRect(under.toCanvas, under.rect, area)) continue;
        for (size_t j = i + 1; j < end; ++j) {
            const GraphicDraw& over = graphics_[j];
            const auto* top = SceneObject::as<Image>(over.graphic);
            // Opaque inside its rounded corners (which the core leaves out).
            if (!top || top->drawColor().a < 1.0f || pictured(*top) ||
                (top->type == Image::Type::Filled && top->fillAmount < 1.0f))
                continue;
            const float radius =
                std::min({top->cornerRadius, over.rect.width * 0.5f, over.rect.height * 0.5f});
            const RectTransform::Rect core{over.rect.x, over.rect.y + radius, over.rect.width,
                                           over.rect.height - 2 * radius};
            RectTransform::Rect hole;
            if (!straightRect(over.toCanvas, core, hole) || !inside(hole, area)) continue;
            // Into the image's own space, where it is drawn.
            const Mat4 toLocal = glm::inverse(under.toCanvas);
            const Vec4 lo = toLocal * Vec4(hole.x, hole.y, 0, 1);
            const Vec4 hi = toLocal * Vec4(hole.x + hole.width, hole.y + hole.height, 0, 1);
            under.hole = true;
            under.holeRect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            break;
        }
    }
}

// A linear ramp: Rgba8, filtered linearly, not repeated (the edges would blend with the far side),
// and along one axis every line across it the same colour (within the dither of one level) while
// the lines' colours lie on a straight line (within one level) from one end to the other.
const DrawList::Ramp& DrawList::rampOf(const TextureRef& tex) {
    RampTexture& e = rampTextures_[tex.get()];
    if (e.texture.lock() == tex && e.version == tex->version) return e.ramp;
    e.texture = tex;
    e.version = tex->version;
    e.ramp = {};
    if (tex->format != Texture::Format::Rgba8 || !tex->hasPixels() || !tex->filterLinear || tex->repeat ||
        tex->width < 2 || tex->height < 2)
        return e.ramp;
    for (bool alongV : {true, false}) {
        const int lines = alongV ? tex->height : tex->width, across = alongV ? tex->width : tex->height;
        auto texel = [&](int line, int i) { return alongV ? tex->pixel(i, line) : tex->pixel(line, i); };
        // The mean colour of each line, every texel within a level of it.
        std::vector<Vec4> means(static_cast<size_t>(lines));
        bool even = true;
        for (int l = 0; l < lines && even; ++l) {
            Vec4 sum(0);
            for (int i = 0; i < across; ++i) {
                const uint8_t* p = texel(l, i);
                sum += Vec4(p[0], p[1], p[2], p[3]);
            }
            means[size_t(l)] = sum / float(across);
            for (int i = 0; i < across && even; ++i) {
                const uint8_t* p = texel(l, i);
                for (int k = 0; k < 4; ++k)
                    even = even && std::abs(float(p[k]) - means[size_t(l)][k]) <= 1.0f;
            }
        }
        if (!even) continue;
        // A least-squares line through the means, over the lines' centres in texture coordinates.
        double st = 0, stt = 0;
        Vec4 sv(0), stv(0);
        for (int l = 0; l < lines; ++l) {
            const float t = (float(l) + 0.5f) / float(lines);
            st += t;
            stt += double(t) * t;
            sv += means[size_t(l)];
            stv += means[size_t(l)] * t;
        }
        const float n = float(lines), d = float(n * stt - st * st);
        const Vec4 slope = (stv * n - sv * float(st)) / d, at0 = (sv - slope * float(st)) / n;
        bool straight = glm::length(slope) > 1.0f;
        for (int l = 0; l < lines && straight; ++l) {
            const Vec4 fit = at0 + slope * ((float(l) + 0.5f) / float(lines));
            for (int k = 0; k < 4; ++k) straight = straight && std::abs(fit[k] - means[size_t(l)][k]) <= 1.0f;
        }
        if (!straight) continue;
        const Vec4 from = glm::clamp(at0, Vec4(0), Vec4(255)) / 255.0f;
        const Vec4 to = glm::clamp(at0 + slope, Vec4(0), Vec4(255)) / 255.0f;
        e.ramp = {true, alongV, Color(from.x, from.y, from.z, from.w), Color(to.x, to.y, to.z, to.w)};
        return e.ramp;
    }
    return e.ramp;
}

bool DrawList::textureOpaque(const TextureRef& tex) {
    if (!tex) return false;
    // A texture whose pixels a backend holds remembers what they were.
    if (tex->pixelsReleased()) return tex->allOpaque();
    if (!tex->hasPixels()) return false;
    OpaqueTexture& e = opaqueTextures_[tex.get()];
    // The same address may be a new texture after the old one was freed: the weak handle tells.
    if (e.texture.lock() != tex || e.version != tex->version) {
        e.texture = tex;
        e.version = tex->version;
        e.opaque = tex->allOpaque();
    }
    return e.opaque;
}

}  // namespace fb
