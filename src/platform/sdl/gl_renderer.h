#pragma once
// Draws the engine's rendering and UI models with OpenGL ES 3.0.
//
// What is drawn and in which order is the draw list's decision (platform/render/draw_list.h): this
// clears the drawable (the letterbox bars), then walks the list's passes and turns each item into
// GL calls. The model is only read here; nothing in the scene is changed by drawing.
//
// GPU copies of meshes and textures are cached by identity and version: a mesh or texture whose
// `version` changed is uploaded again, and copies of assets nobody holds any more are freed.
//
// The one change drawing makes to the model: a texture marked `releaseAfterUpload` lets go of its CPU
// copy once uploaded (the GL copy is then the only one), and gets it back, read from GL, when the
// renderer goes. Textures first drawn on a screen-space canvas (images and inline sprites) are
// uploaded without mip levels, as the UI shows them near their own size; the scene's (meshes,
// sprites, particles, world-space canvases) and the font's get them (uploaded again for them when
// the UI had them first and the pixels are still there).

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"
#include "platform/render/convex_faces.h"
#include "platform/render/draw_list.h"
#include "platform/render/flat_face.h"
#include "platform/render/ui_batch_plan.h"
#include "platform/render/view_cover.h"
#include "platform/sdl/text_layout.h"
#include "platform/sdl/viewport.h"

namespace fb {

class Engine;
class Material;
class SpriteRenderer;
class ParticleSystem;
class LineRenderer;
class Component;
class Graphic;
class SceneObject;
class Text;

class GlRenderer {
  public:
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        // Of the screen-space UI and the ad overlay: the runs of triangles that share a texture and
        // blend state in drawing order (each was a draw call of its own), and the draw calls made
        // of them once runs join earlier batches (see platform/render/ui_batch_plan.h).
        int uiRuns = 0;
        int uiDrawCalls = 0;
        // Textures whose new pixels were written into the texture they had.
        int texturesUpdated = 0;
        // Rows of flat faces drawn with their texture's top level read directly.
        int topLevelRows = 0;
        int meshesCached = 0;
        int texturesCached = 0;
        // Of those, the ones in GL (the others wait for their first draw), and of those the ones
        // held at half size for a screen of half the reference's density.
        int texturesUploaded = 0;
        int texturesAtHalfSize = 0;
        // Whether the frame filled the scene's viewport with the camera's colour first: it does
        // unless a cover or the opaque meshes' convex flat faces are sure to write every pixel.
        bool backgroundCleared = false;
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the built-in textures. Needs the context current.
    bool init(std::string& error);
    // The font for text labels; without one, labels are skipped.
    void setFont(std::shared_ptr<const FontAtlas> font) { font_ = std::move(font); }
    // Whether textures that handed their CPU copy over get it back when the renderer goes (the
    // default: another renderer, or a reader after the window closed, may need them). A program
    // that ends with its window turns it off: read back, the copies would only add to its peak.
    void setRestorePixelsOnClose(bool restore) { restorePixelsOnClose_ = restore; }
    // Whether flat faces read their texture's top level directly in the rows where no other level
    // can be chosen (the same pixels for less work; on by default). Off draws them in one piece.
    void setSplitFlatFaces(bool split) { splitFlatFaces_ = split; }
    // Whether a frame whose opaque meshes write every pixel of the scene leaves the colour clear
    // out (on by default: the same pixels for less work). Off clears every frame.
    void setOmitCoveredClears(bool omit) { omitCoveredClears_ = omit; }
    // Whether the outline program is built: for the first scene that holds an outline.
    bool outlinesReady() const { return outlineProgram_ != 0; }

    // Draws the engine's scene into `viewport` of the bound framebuffer (drawable pixels). A draw
    // after the scenes gained objects (a scene load, a level built) prepares them first.
    void draw(Engine& engine, const ViewportRect& viewport, int drawableWidth, int drawableHeight);
    // Makes ready what the scenes can show, hidden objects included, so that nothing is done for
    // the first time while they play: uploads the meshes and the textures of meshes, sprites and
    // particles (a texture only hidden objects hold, with its pixels at hand, goes up at its first
    // draw, for which it is made ready), lays out every label once (which takes its storage) and
    // gives the draw list room for everything at once.
    void prepare(Engine& engine);
    // Reads a rectangle of what was last drawn (the viewport's pixels, lower-left origin, clipped
    // to the viewport) into `out`, rows from the top, opaque. False when nothing of it is on screen.
    bool readScreen(int x, int y, int width, int height, Texture& out) const;
    // Where the last frame was drawn, and the size of the game's screen it showed there: the same
    // but when the game keeps a screen of its own (a replay at its recorded size) shown scaled.
    const ViewportRect& viewport() const { return viewport_; }
    int drawnScreenWidth() const { return drawnScreenWidth_; }
    int drawnScreenHeight() const { return drawnScreenHeight_; }

    const Stats& stats() const { return stats_; }

    Color letterboxColor{0.16f, 0.18f, 0.21f, 1.0f};

  private:
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        uint64_t version = 0;
        GLuint id = 0;
        bool mipmapped = false;
        bool holdsPixels = false;   // the source released its CPU copy to this one
        bool halfSize = false;      // made from the source's next mip level
        bool remakeFailed = false;  // drawing it again for another density gave no picture
        // What it was made with: a new version of the same shape is written into it.
        int width = 0, height = 0;
        Texture::Format format = Texture::Format::Rgba8;
        bool linear = false, repeat = false;
    };
    struct GpuMesh {
        std::weak_ptr<Mesh> source;
        uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        FlatFace flat;  // of the uploaded indices
        ConvexFaces faces;
    };
    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t r, g, b, a;
        float lx, ly, hw, hh, radius;  // rounded-rectangle shape, in the quad's own units
    };
    static Vertex vertex(const Vec3& p, Vec2 uv, const Color& c);
    // A vertex of a rounded rectangle: where it lies from the centre, the half size and the radius.
    static Vertex shapedVertex(const Vec3& p, Vec2 uv, const Color& c, Vec2 fromCentre, Vec2 half,
                               float radius);

    // Where a texture is drawn: the UI samples it near its own size, the scene from any distance.
    enum class TextureUse { Ui, Scene };
    GLuint textureFor(const TextureRef& tex, TextureUse use);
    // What `prepare` does for a texture the scenes hold, shown (by an active object) or not.
    void prepareTexture(const TextureRef& tex, TextureUse use, bool shown);
    TextureUse graphicUse_ = TextureUse::Ui;  // of the canvas being drawn
    // The pixels of an uploaded texture, read back from GL (rows from the top, as uploaded).
    std::vector<uint8_t> readTexture(const GpuTexture& gt, const Texture& tex) const;
    GpuMesh* meshFor(const MeshRef& mesh);
    static void release(GpuMesh& m);
    // A shape's points in its unit square with their colours times `tint`, in the batch's layout.
    struct GpuShape {
        std::weak_ptr<const SpriteShape> source;
        Color tint{};
        GpuMesh buffers;
    };
    GpuShape* shapeFor(const std::shared_ptr<const SpriteShape>& shape, const Color& tint);
    // The batch's vertex layout, on the bound vertex array and array buffer.
    static void setBatchLayout();
    void sweepCaches();

    // Triangle batch shared by sprites, particles, lines and the UI.
    void setBatchMatrix(const Mat4& m);
    void setBatchTexture(GLuint tex);
    // Opaque batches are drawn without blending (the UI's opaque images); everything else blends.
    void setBatchOpaque(bool opaque);
    void pushTriangles(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni);
    void pushQuad(const Vertex quad[4]);
    // Draws what the batch holds; in the screen-space UI, every batch of the plan.
    void flush();
    // Ends the batch's run of one texture and blend state: drawn at once, or in the screen-space UI
    // placed in the plan.
    void endRun();
    void drawBatch(const std::vector<Vertex>& verts, const std::vector<uint16_t>& indices, GLuint texture,
                   bool opaque, bool rounded);
    // Turns placing runs in the plan on (screen-space canvases, the ad overlay) or off; what is
    // held is drawn first.
    void setUiBatching(bool on);

    // Whether the convex flat faces of the opaque meshes, seen from the side they are drawn from,
    // write every pixel of the scene's scissor (the viewport less the ad overlay's rows).
    bool opaqueFacesCoverScene();
    bool omitCoveredClears_ = true;
    ViewCover viewCover_;
    // A frame's projected faces: their corners one after another, and each face's run of them.
    struct CoverFace {
        uint32_t from, count;
        float area;
    };
    std::vector<CoverFace> coverFaces_;
    std::vector<Vec2> coverCorners_, projectedFace_;
    std::vector<Vec4> projectScratch_;

    // The passes of a frame, in order.
    void drawOpaque();
    void drawOutlines();
    void drawTransparent();
    void drawCanvases();
    void drawAdOverlay();

    void drawMeshMaterial(const Mat4& model, const GpuMesh& gm, const Material* mat);
    // Draws the mesh's flat face (see `FlatFace`) with its texture's top level read directly in the
    // rows where no other level can be chosen, then the rest; false, having drawn nothing, when
    // that leaves too few rows to be worth the extra draws.
    bool drawFlatFaceSplit(const GpuMesh& gm, const Mat4& mvp, const GpuTexture& texture, Vec2 uvScale);
    void drawSprite(const SpriteRenderer& sr, const Mat4& model);
    void drawParticles(const ParticleSystem& ps);
    void drawLine(const LineRenderer& lr, const Mat4& model);
    void drawImage(const GraphicDraw& d);
    // A shape is drawn from a buffer of its own, made at its first draw (and again when its tint
    // changes), moved into place by the draw's matrix: its points are not touched per frame.
    // A shaped image `d` over rectangle `r`: blended, or opaque over the gradient it takes in.
    void drawShape(const GraphicDraw& d, const RectTransform::Rect& r, const Color& tint);
    void drawRawImage(const GraphicDraw& d);
    void drawText(const GraphicDraw& d);
    // Quads of laid-out text, coloured by `tint` and `alpha` on top of their runs' colours;
    // inline sprites come from `label` (none without one).
    void pushTextQuads(const TextLayout& layout, const Mat4& toCanvas, const Color& tint, float alpha,
                       const Text* label);
    void drawBox(Vec2 min, Vec2 max, const Color& c, float radius);
    struct TextCache;
    // Lays `label` out into `cache` at `rect`, unless nothing that shapes it changed since.
    void layOut(const Text& label, const RectTransform::Rect& rect, TextCache& cache);
    // What `prepare` counts while it walks the scenes, for the draw list's room.
    struct PreparedCounts {
        size_t meshDraws = 0, items = 0, canvases = 0, graphics = 0;
        size_t uiVertices = 0, uiIndices = 0;  // at most, with room for labels that grow
    };
    // One pass of `prepare` over `object` and what is below it: the canvases' graphics, or the
    // scene's meshes, sprites, particles and lines. `use` is how the canvas above draws.
    void prepareObject(SceneObject& object, bool canvases, TextureUse use, PreparedCounts& counts);
    void prepareGraphic(Graphic& graphic, TextureUse use, PreparedCounts& counts);
    void prepareSceneItem(Component& item, PreparedCounts& counts);
    // A label of the ad overlay, laid out again only when it changes (`cache` keeps its layout).
    void drawLabel(const std::string& text, Vec2 min, Vec2 max, float size, const Color& c, bool bold,
                   TextCache& cache);

    // Meshes are drawn with the textured program, or with the plain one when the material has no
    // texture or a 1 x 1 white one (no texture read per pixel).
    static constexpr int kTextured = 0, kPlain = 1;
    static bool plainWhite(const TextureRef& tex);
    GLuint meshPrograms_[2] = {0, 0};
    // The batch, likewise: the plain program when the batch's texture is the white one, each in
    // two kinds: with rounded corners, or square (no corner distance, no discard: cheaper per
    // pixel), for batches in which no vertex has a corner radius.
    static constexpr int batchProgram(int kind, bool square) { return kind + (square ? 2 : 0); }
    GLuint outlineProgram_ = 0, batchPrograms_[4] = {0, 0, 0, 0};
    // The outline program is built for the first scene that holds an outline (few do): until then
    // the driver keeps one compiled program fewer. False, with an error said once, if it fails.
    bool outlineProgramReady();
    bool outlineProgramFailed_ = false;
    GLuint batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    // Bytes of storage the batch buffers have: they keep it from flush to flush and grow when a
    // batch needs more, so a frame only copies into them.
    size_t batchVboBytes_ = 0, batchIboBytes_ = 0;
    GLuint whiteTexture_ = 0, dotTexture_ = 0;
    // Linear samplers without mip levels, clamped and repeating, for the rows where a texture is
    // read from its top level (see `drawFlatFaceSplit`).
    GLuint topLevelSamplers_[2] = {0, 0};
    // The scissor of the passes before the ad overlay (the viewport less the rows it hides).
    ViewportRect sceneScissor_;
    struct MeshUniforms {
        GLint mvp, model, normalMatrix, color, tex, uvST, lightDir, lightColor, ambient, unlit, gloss, camPos;
    } mu_[2]{};
    struct OutlineUniforms {
        GLint mvp, color, viewport, width, centre;
    } ou_{};
    GLint batchMvp_[4] = {-1, -1, -1, -1}, batchTex_[4] = {-1, -1, -1, -1};
    // The gradient a shape is laid over (see GraphicDraw::overGradient), in the program that draws
    // shapes; its switch is 0, as a program starts, for every other batch.
    struct {
        GLint on = -1, along = -1, from = -1, to = -1;
    } shapeUnder_;

    DrawList list_;
    std::vector<Vertex> verts_;
    std::vector<uint16_t> indices_;
    std::vector<float> spriteAspects_;  // scratch of drawText
    // Scratch of single items (a line's strip, a radial fill's fan), kept for its storage.
    std::vector<Vec3> linePoints_;
    std::vector<Vertex> scratchVerts_;
    std::vector<uint16_t> scratchIndices_;
    Mat4 batchMatrix_{1.0f};
    GLuint batchTexture_ = 0;
    bool batchOpaque_ = false;
    bool batchRounded_ = false;  // a vertex of the batch has a corner radius
    // The screen-space UI's runs wait here, in the order they came, until the UI is drawn: the
    // plan gives each run its batch, and the flush gathers each batch's runs into `verts_` and
    // `indices_` and draws the batches in the plan's order. All runs share one pair of lists, which
    // keep their storage and get room for everything the scenes can show when they are prepared,
    // so a batch that grows in play takes none.
    struct UiRun {
        size_t batch;
        uint32_t vertFrom, vertCount, indexFrom, indexCount;
        bool rounded;
    };
    bool uiBatching_ = false;
    UiBatchPlan plan_;
    std::vector<UiRun> uiRuns_;
    std::vector<Vertex> uiRunVerts_;
    std::vector<uint16_t> uiRunIndices_;
    Vec2 runMin_{0}, runMax_{0};      // the run's box in canvas units
    bool releasedThisFrame_ = false;  // a texture let go of its CPU copy while drawing this frame

    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const SpriteShape*, GpuShape> shapes_;
    struct TextCache {
        uint64_t key = 0;
        TextLayout layout;
        bool laidOut = false;
        Ref<const Text> label;  // a label's entry goes with the label, hidden or not
    };
    std::unordered_map<uint64_t, TextCache> textCache_;
    std::vector<TextCache> overlayText_;  // one per shape of the ad overlay, by its index
    TextLayoutInput layoutInput_;         // the last label laid out again (its lists keep their storage)
    std::shared_ptr<const FontAtlas> font_;
    ViewportRect viewport_;
    int drawnScreenWidth_ = 0, drawnScreenHeight_ = 0;
    // The screen has half the reference's pixels or fewer along both axes: pictures drawn at
    // the reference's scale go up at half their size (see Texture::atReferenceScale).
    bool halfDensity_ = false;
    bool atHalfSize(const Texture& tex) const;
    uint64_t frames_ = 0;
    uint64_t preparedFor_ = 0;  // objectsMade() when the scenes were last prepared
    Stats stats_;
    bool restorePixelsOnClose_ = true;
    bool splitFlatFaces_ = true;
};

// The polygon of a radial image fill in the image's unit square (0,0 lower left to 1,1): a fan whose
// first point is the centre of the sweep. Empty for an amount of 0.
std::vector<Vec2> radialFillPolygon(Image::FillMethod method, int origin, bool clockwise, float amount);

}  // namespace fb
