#pragma once
// What a frame draws and in which order, decided from the scene, the UI and the ad service. A
// backend walks the lists in the order below and only issues its calls; nothing here touches a
// graphics API, so the decisions are tested headless.
//
// Order of a drawn frame:
//   1. the viewport cleared to the main camera's background (unless a cover paints all of it), and
//      the depth and stencil when anything below is depth-tested;
//   2. opaque mesh materials, nearest first by the far side of their bounds (the depth test then
//      throws away hidden pixels before they are shaded; by the far side, a mesh that others stand
//      on, such as the bench under everything, comes after them however near its centre is), lit
//      by the first directional light;
//   3. outlines around the outlined opaque meshes, in the same order;
//   4. everything transparent (sprites, transparent mesh materials, particles, lines), by sorting
//      order and, within one, back to front;
//   5. the canvases in the UI's drawing order: world-space canvases (hidden by nearer meshes), then
//      screen-space canvases on top of everything;
//   6. the ad service's placeholder overlay, above all of it (steps 2 to 5 leave out the rows its
//      opaque strips along the bottom or top edge paint over).
// Items that sort equal keep hierarchy order (parents before children, components in their order).
//
// What is left out: objects inactive in the hierarchy or destroyed, disabled components, objects
// on layers the camera does not draw (not what is below them), meshes whose bounds lie wholly
// outside the view's frustum (unless outlined: the outline reaches past the mesh), renderers with
// nothing to draw,
// graphics without a rectangle or fully transparent. An image on a screen-space canvas that covers
// the whole screen, unturned, with square corners, fully filled and fully opaque (its colour, its
// groups, and every pixel of its sprite's texture, if it has one) hides everything drawn before
// it: then steps 2 to 4, the world-space canvases and the graphics under it are left out (a
// software rasteriser pays for every covered pixel). An image drawn whole (not partly filled) whose
// sprite has a shape is drawn as that shape; an image whose sprite has one never covers, leaves a
// hole or counts as opaque. Graphics whose every pixel is opaque (plain images and raw images,
// fully opaque, with square corners) are marked so, and drawn without blending. An image of a
// linear ramp (a gradient texture, smooth along one axis and even across it) is marked as a
// gradient of vertex colours; one that fills the screen straight over an opaque plain image that
// fills it too is folded into it: the pair becomes one opaque gradient, the colours the blend would
// give, and the image below is left out. A shape whose fill hides the whole screen straight over
// such an opaque gradient takes the gradient in: it is drawn opaque, its colours laid over the
// gradient's, and the gradient is left out. A see-through plain image (a
// dimmer) that a later opaque image of its canvas partly covers leaves a hole under that image's
// core.
//
// Ownership: items point at components of the scene and hold copies of their matrices; they are
// good until the scene changes, i.e. for the drawing of the frame that gathered them. The lists
// are cleared and refilled by each `gather`, keeping their storage, so that gathering a scene of
// the same size again allocates nothing.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/assets.h"
#include "platform/services/ad_service.h"
#include "platform/ui/ui.h"

namespace fb {

class Engine;
class Component;
class MeshRenderer;
class Outline;
struct Sprite;

// The view the 3D pass and the world-space canvases are drawn with.
struct CameraView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0, 0, 0};
    // The camera's axes in world space.
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    Color background{0.93f, 0.95f, 0.97f, 1.0f};
    uint32_t cullingMask = 0xffffffffu;
    // The six planes of the view's frustum (left, right, bottom, top, near, far) in world space,
    // each (normal, distance) with the normal pointing in: a point p is inside a plane when
    // dot(normal, p) + distance >= 0.
    Vec4 frustum[6];

    // Whether any of the box could be seen: false only when it lies wholly outside one plane.
    bool mayShow(const Bounds& box) const;
};

// The main camera's view for a screen of the given aspect (width / height); without a main camera,
// a fixed view from behind the origin, so that something still shows.
CameraView mainCameraView(float aspect);

// The light of the 3D pass: the first directional light in hierarchy order, or a soft default.
struct DrawLight {
    Vec3 direction{0, -1, 0};  // the way light travels, unit length
    Vec3 color{1, 1, 1};       // times the intensity
    Vec3 ambient{0, 0, 0};
};

// One opaque material of a mesh renderer (-1: a renderer without materials, drawn in white).
struct OpaqueDraw {
    MeshRenderer* renderer;
    int material;
    const Outline* outline;  // the enabled outline ringing it (it then marks the stencil), or null
    float depth;             // of its bounds' far side along the camera's forward axis
    uint32_t rank;           // hierarchy order, the tie-break of the sort
    Mat4 model;
};

// An outline ring around an opaque mesh renderer's mesh.
struct OutlineDraw {
    MeshRenderer* renderer;
    const Outline* outline;
    Mat4 model;
};

struct TransparentDraw {
    enum class Kind { Mesh, Sprite, Particles, Line };
    Kind kind;
    Component* component;  // MeshRenderer, SpriteRenderer, ParticleSystem or LineRenderer
    int material;          // for a mesh: the transparent material's slot
    int sortingOrder;
    float depth;    // along the camera's forward axis: of the bounds' centre for meshes, else the object
    uint32_t rank;  // hierarchy order, the tie-break of the sort
    Mat4 model;
};

struct GraphicDraw {
    enum class Kind { Image, RawImage, Text };
    Kind kind;
    Graphic* graphic;
    // Where it is drawn: a rectangle (pivot-relative) and its mapping to canvas space. A plain node
    // uses the nearest rectangle above it, carried through the node's own transform.
    RectTransform::Rect rect;
    Mat4 toCanvas;
    // Every pixel it draws is fully opaque (see `DrawList::drawnOpaque`): blending would change
    // nothing, so it is drawn without.
    bool opaque = false;
    // An image whose texture is a linear ramp is drawn as that ramp in vertex colours, without the
    // texture: `gradientFrom` at texture coordinate 0 and `gradientTo` at 1 along the ramp (v, down
    // from the top row, or u), its own colour included.
    bool gradient = false;
    bool gradientAlongV = true;
    Color gradientFrom{}, gradientTo{};
    // A see-through plain image drawn under an opaque image that a later graphic draws over part of
    // it (a dimmer under its pop-up's card) leaves out `holeRect` (in `rect`'s space): whatever it
    // would show there is painted over.
    bool hole = false;
    RectTransform::Rect holeRect{};
    // An image drawn whole whose sprite carries a shape is drawn as that shape's triangles, their
    // colours times its own, blended; the texture is not read.
    const SpriteShape* shape = nullptr;
    // A shape whose solid disc hides the whole screen, straight over an opaque gradient that fills
    // it, is drawn opaque with its fill, each point laid over the gradient's colour there, and the
    // gradient is left out: `underFrom` to `underTo` along `underAlong` · (x, y, 1), canvas space.
    bool overGradient = false;
    Vec3 underAlong{0.0f};
    Color underFrom{}, underTo{};
};

// One canvas and the range of `DrawList::graphics()` drawn on it.
struct CanvasDraw {
    Canvas* canvas;
    bool overlay;  // screen-space: drawn on top, without the depth test
    Mat4 toClip;   // canvas space to clip space
    size_t first;  // into `graphics()`
    size_t count;
};

class DrawList {
  public:
    // Decides the frame from the engine's scenes, UI and ad service for a screen of `aspect`.
    void gather(Engine& engine, float aspect);
    // Room for that many mesh draws (one per material), other scene items (sprites, particles,
    // lines), canvases and graphics, so that gathering a scene this size takes no storage.
    void reserve(size_t meshDraws, size_t items, size_t canvases, size_t graphics);
    // Whether an image of `tex` is drawn in vertex colours (the texture is a linear ramp) rather
    // than from the texture. Decided once per version of the pixels, by the same test the gather
    // uses, so asking first keeps the answer when the pixels are let go later.
    bool drawsAsRamp(const TextureRef& tex) { return tex && rampOf(tex).linear; }

    const CameraView& view() const { return view_; }
    const DrawLight& light() const { return light_; }
    std::span<const OpaqueDraw> opaque() const { return opaque_; }
    std::span<const OutlineDraw> outlines() const { return outlines_; }
    std::span<const TransparentDraw> transparent() const { return transparent_; }
    std::span<const CanvasDraw> canvases() const { return canvases_; }
    std::span<const GraphicDraw> graphics() const { return graphics_; }
    std::span<const GraphicDraw> graphics(const CanvasDraw& c) const {
        return std::span<const GraphicDraw>(graphics_).subspan(c.first, c.count);
    }
    // The placeholder ads, in reference-canvas pixels.
    std::span<const LocalAdService::OverlayShape> adOverlay() const { return adOverlay_; }
    // How far in from the bottom and the top edge of the screen the ad overlay's opaque strips
    // reach (reference-canvas pixels; plain, square boxes across the whole width): everything
    // drawn before the overlay is painted over there.
    struct HiddenBands {
        float bottom = 0, top = 0;
    };
    const HiddenBands& hiddenByOverlay() const { return hiddenByOverlay_; }
    // The opaque full-screen image that hides everything before it, or null.
    const Graphic* cover() const { return cover_; }
    // Whether the frame paints every pixel of the viewport opaque before anything reads them (a
    // cover is drawn first): what the viewport held before needs no clearing.
    bool coversViewport() const { return cover_ != nullptr; }
    // Whether anything of the frame reads the depth or stencil buffer: meshes, outlines and the
    // transparent items are depth-tested, and so are world-space canvases. The screen-space UI
    // and the ad overlay never are.
    bool usesDepth() const;

  private:
    void gatherScene(SceneObject& o);
    void gatherCanvases(Engine& engine);
    bool coversScreen(const Image& img, const Engine& engine);
    static bool fillsScreen(const Image& img, const Engine& engine);
    // A texture that is a linear ramp: its colours at texture coordinate 0 and 1 along the axis.
    struct Ramp {
        bool linear = false;
        bool alongV = true;
        Color from, to;
    };
    const Ramp& rampOf(const TextureRef& tex);
    void markGradient(GraphicDraw& gd, size_t canvasFirst, const Engine& engine);
    void markOverGradient(GraphicDraw& gd, size_t canvasFirst, const Engine& engine);
    void markHoles(size_t first, size_t end);
    bool spriteOpaque(const Sprite& sprite);
    bool textureOpaque(const TextureRef& tex);
    bool drawnOpaque(Graphic& g, GraphicDraw::Kind kind);

    CameraView view_;
    DrawLight light_;
    std::vector<OpaqueDraw> opaque_;
    std::vector<OutlineDraw> outlines_;
    std::vector<TransparentDraw> transparent_;
    std::vector<CanvasDraw> canvases_;
    std::vector<GraphicDraw> graphics_;
    std::vector<LocalAdService::OverlayShape> adOverlay_;
    HiddenBands hiddenByOverlay_;
    const Graphic* cover_ = nullptr;
    bool lightFound_ = false;
    uint32_t rank_ = 0;
    // Scratch of the gather, kept for its storage.
    std::vector<Canvas*> uiCanvases_;
    std::vector<Graphic*> uiGraphics_;
    // Whether a sprite's whole texture is opaque, by texture and its version (a scan of every
    // pixel, done again only when the pixels change).
    struct OpaqueTexture {
        std::weak_ptr<Texture> texture;
        uint64_t version = 0;
        bool opaque = false;
    };
    std::unordered_map<const Texture*, OpaqueTexture> opaqueTextures_;
    struct RampTexture {
        std::weak_ptr<Texture> texture;
        uint64_t version = 0;
        Ramp ramp;
    };
    std::unordered_map<const Texture*, RampTexture> rampTextures_;
};

}  // namespace fb
