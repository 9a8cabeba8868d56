#include "platform/sdl/gl_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/sdl/gl_util.h"
#include "platform/ui/ui.h"

namespace fb {

namespace {

// What shapes a text layout, folded into one number: a label is laid out again only when it changes.
struct LayoutKey {
    explicit LayoutKey(const std::string& text) : value(std::hash<std::string>{}(text)) {}
    void mix(uint64_t v) { value ^= v + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2); }
    void add(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        mix(u);
    }
    uint64_t value;
};

// Every shader runs at highp: the same frame gives the same pixels on every driver that has it.
// Lighting is worked out per vertex: exact for the diffuse term of a directional light on flat
// faces, smooth enough on the rounded bodies, and it keeps the per-pixel work (the bulk of a frame
// on a software renderer) to one texture read and a multiply.
const char* kMeshVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvST;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uGloss;
uniform vec3 uCamPos;
#ifdef PLAIN
out vec3 vLit;
#else
out vec2 vUv;
out vec3 vLight;
out vec3 vHighlight;
#endif
uniform vec4 uColor;
uniform float uUnlit;
void main() {
    vec3 world = (uModel * vec4(aPos, 1.0)).xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 toEye = normalize(uCamPos - world);
    // Meshes are drawn from both sides; light the side that faces the eye.
    if (dot(n, toEye) < 0.0) n = -n;
    vec3 toLight = -normalize(uLightDir);
    float diffuse = max(dot(n, toLight), 0.0);
    vec3 h = normalize(toLight + toEye);
    float highlight = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, uGloss)) * uGloss * 0.6;
#ifdef PLAIN
    // Without a texture the colour is the same all over: lit here, and only clamped per pixel.
    vLit = uUnlit > 0.5 ? uColor.rgb : uColor.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * highlight;
#else
    vLight = uAmbient + uLightColor * diffuse;
    vHighlight = uLightColor * highlight;
    // Mesh UVs count v down the image, as texture rows are stored: no flip.
    vUv = aUv * uUvST.xy + uUvST.zw;
#endif
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kMeshFs = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
out vec4 fragColor;
#ifdef PLAIN
// No texture of its own, or a plain white one: white times the colour is the colour, lit per
// vertex, so only the clamp is left per pixel (interpolating the lit colour is interpolating its
// terms: the same pixels as the textured path without a texture, up to rounding).
in vec3 vLit;
void main() { fragColor = vec4(min(vLit, vec3(1.0)), uColor.a); }
#else
in vec2 vUv;
in vec3 vLight;
in vec3 vHighlight;
uniform sampler2D uTex;
uniform float uUnlit;
void main() {
    vec4 base = texture(uTex, vUv) * uColor;
    vec3 lit = uUnlit > 0.5 ? base.rgb : base.rgb * vLight + vHighlight;
    fragColor = vec4(min(lit, vec3(1.0)), base.a);
}
#endif
)";

// The outline is the mesh pushed outwards on screen, away from the projected centre of its bounds,
// by a fixed number of pixels; the stencil keeps it off the mesh itself. That holds for any mesh
// seen from any side, flat ones included, and is exact for the convex shapes the game outlines.
const char* kOutlineVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
uniform vec3 uCentre;
uniform vec2 uViewport;
uniform float uWidth;
void main() {
    vec4 clip = uMvp * vec4(aPos, 1.0);
    vec4 centre = uMvp * vec4(uCentre, 1.0);
    vec2 dir = (clip.xy / max(clip.w, 1e-4) - centre.xy / max(centre.w, 1e-4)) * uViewport;
    float len = length(dir);
    vec2 offset = len > 1e-4 ? dir / len : vec2(0.0);
    clip.xy += offset * (2.0 * uWidth / uViewport) * clip.w;
    gl_Position = clip;
}
)";

const char* kOutlineFs = R"(#version 300 es
precision highp float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

const char* kBatchVs = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aRadius;
uniform mat4 uMvp;
// A shape drawn opaque over a gradient it hides: its colours laid over the gradient's at each
// point (uUnderAlong on the point gives the gradient's coordinate); off (0) for everything else.
uniform float uOverGradient;
uniform vec3 uUnderAlong;
uniform vec4 uUnderFrom;
uniform vec4 uUnderTo;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out float vRadius;
void main() {
    vUv = aUv;
    vec3 under = mix(uUnderFrom.rgb, uUnderTo.rgb, dot(uUnderAlong, vec3(aPos.xy, 1.0)));
    vColor = mix(aColor, vec4(mix(under, aColor.rgb, aColor.a), 1.0), uOverGradient);
    vShape = aShape;
    vRadius = aRadius;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kBatchFs = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in float vRadius;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
#ifdef PLAIN
    // The white texture: its colour is the vertex colour, without a texture read per pixel.
    vec4 c = vColor;
#else
    vec4 c = texture(uTex, vUv) * vColor;
#endif
#ifndef SQUARE
    // SQUARE: a batch without rounded corners, which needs neither the distance nor the discard
    // (a clear pixel blends to nothing).
    if (vRadius > 0.0) {
        // Rounded rectangle: signed distance to the edge, antialiased over one pixel.
        vec2 q = abs(vShape.xy) - vShape.zw + vec2(vRadius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
        float aa = max(fwidth(d), 1e-4);
        c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
#endif
    fragColor = c;
}
)";

uint8_t toByte(float v) {
    return uint8_t(std::lround(clamp01(v) * 255.0f));
}

// A picture's next mip level, by its format (see fb::halveRgba).
void halveLevel(const uint8_t* src, int w, int h, bool alpha8, std::vector<uint8_t>& out, int& nw, int& nh) {
    if (alpha8)
        fb::halveCoverage(src, w, h, out, nw, nh);
    else
        halveRgba(src, w, h, out, nw, nh);
}

// An Alpha8 picture is stored as one red channel and read through a swizzle as white with that
// channel as alpha, so the shaders see the same colours as from an RGBA one. WebGL 2 has no
// swizzle: there it goes up as white luminance with its alpha, two bytes a pixel.
#ifdef __EMSCRIPTEN__
constexpr bool kAlpha8Swizzled = false;
#else
constexpr bool kAlpha8Swizzled = true;
#endif

// Makes a level's storage, or with `replace` writes into the level the texture already has.
void uploadLevel(int level, int w, int h, const uint8_t* pixels, bool alpha8, bool replace) {
    auto upload = [&](GLint internal, GLenum format, const void* data) {
        if (replace)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, GL_UNSIGNED_BYTE, data);
        else
            glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, GL_UNSIGNED_BYTE, data);
    };
    if (!alpha8) {
        upload(GL_RGBA8, GL_RGBA, pixels);
    } else if (kAlpha8Swizzled) {
        upload(GL_R8, GL_RED, pixels);
    } else {
        std::vector<uint8_t> whiteAlpha(size_t(w) * h * 2, 255);
        for (size_t i = 0; i < size_t(w) * h; ++i) whiteAlpha[i * 2 + 1] = pixels[i];
        upload(GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, whiteAlpha.data());
    }
}

// A new texture of the pixels, or with `into` the same pixels written into that texture, which
// was made by this function with the same size, format, filter, wrap and mip levels.
GLuint makeTexture(int w, int h, const uint8_t* rgba, bool linear, bool repeat, bool mipmaps,
                   Texture::Format format = Texture::Format::Rgba8, GLuint into = 0) {
    const bool alpha8 = format == Texture::Format::Alpha8;
    const bool replace = into != 0;
    GLuint id = into;
    if (!replace) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    uploadLevel(0, w, h, rgba, alpha8, replace);
    if (alpha8 && kAlpha8Swizzled) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    if (mipmaps && linear) {
        // Made here rather than by the driver: a software driver takes far longer, and start-up
        // time is the player's first impression.
        // Each level is made from the one before into the other of two buffers, kept between
        // uploads: a picture that changes while it is shown goes up again without allocating.
        thread_local std::vector<uint8_t> levels[2];
        const uint8_t* from = rgba;
        int lw = w, lh = h, index = 0;
        while (lw > 1 || lh > 1) {
            int nw = 0, nh = 0;
            std::vector<uint8_t>& to = levels[index % 2];
            halveLevel(from, lw, lh, alpha8, to, nw, nh);
            lw = nw;
            lh = nh;
            from = to.data();
            uploadLevel(++index, lw, lh, from, alpha8, replace);
        }
        // Bilinear within the nearest level: trilinear costs twice the texture reads per pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    }
    return id;
}

// Point where a ray from `c` (inside or on the unit square) at `degrees` leaves the square.
Vec2 squareExit(Vec2 c, float degrees) {
    const float a = degrees * kDeg2Rad;
    const Vec2 d{std::cos(a), std::sin(a)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (0.0f - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (0.0f - c.y) / d.y);
    if (t > 1e8f) t = 0;
    return glm::clamp(c + d * t, Vec2(0), Vec2(1));
}

}  // namespace

// A radial fill as a fan in the unit square: the centre first, then the boundary from the start
// angle to the end angle, through every square corner in between.
std::vector<Vec2> radialFillPolygon(Image::FillMethod method, int origin, bool clockwise, float amount) {
    std::vector<Vec2> pts;
    amount = clamp01(amount);
    if (amount <= 0) return pts;
    origin = ((origin % 4) + 4) % 4;
    Vec2 c;
    float lo = 0, span = 360;
    if (method == Image::FillMethod::Radial360) {
        c = {0.5f, 0.5f};
        static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        lo = kStart[origin];
        span = 360;
    } else if (method == Image::FillMethod::Radial180) {
        static constexpr Vec2 kCentre[4] = {
            {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
        static constexpr float kLo[4] = {0, -90, 180, 90};
        c = kCentre[origin];
        lo = kLo[origin];
        span = 180;
    } else {
        static constexpr Vec2 kCentre[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from lower left
        static constexpr float kLo[4] = {0, -90, 180, 90};
        c = kCentre[origin];
        lo = kLo[origin];
        span = 90;
    }
    const float sweep = span * amount;
    // A full circle starts where the origin points; half and quarter fills start at one end of
    // their span, the clockwise one at the far end.
    float a0, a1;
    if (method == Image::FillMethod::Radial360) {
        a0 = lo;
        a1 = clockwise ? lo - sweep : lo + sweep;
    } else {
        a0 = clockwise ? lo + span : lo;
        a1 = clockwise ? a0 - sweep : a0 + sweep;
    }
    pts.push_back(c);
    std::vector<float> angles{a0};
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float from = std::min(a0, a1), to = std::max(a0, a1);
    for (const Vec2& k : corners) {
        const Vec2 d = k - c;
        if (glm::length(d) < 1e-6f) continue;
        float ang = std::atan2(d.y, d.x) * kRad2Deg;
        // The corner can sit at this angle or a full turn away; take each one inside the sweep.
        for (float cand : {ang - 720, ang - 360, ang, ang + 360, ang + 720})
            if (cand > from + 1e-4f && cand < to - 1e-4f) angles.push_back(cand);
    }
    angles.push_back(a1);
    if (clockwise ? a1 < a0 : a1 > a0) {
        std::sort(angles.begin() + 1, angles.end() - 1);
        if (clockwise) std::reverse(angles.begin() + 1, angles.end() - 1);
    }
    for (float a : angles) pts.push_back(squareExit(c, a));
    return pts;
}

namespace {

// Room for a frame's test of the scene's cover: faces, their corners in all, and the corners of
// one face (a longer outline is left out of the test).
constexpr size_t kCoverFaces = 256, kCoverCorners = 4096, kFaceCorners = 64;

}  // namespace

GlRenderer::GlRenderer() {
    coverFaces_.reserve(kCoverFaces);
    coverCorners_.reserve(kCoverCorners);
    projectedFace_.reserve(kFaceCorners + 3);
    projectScratch_.reserve(4 * kFaceCorners + 6);
}

GlRenderer::~GlRenderer() {
    if (!batchPrograms_[batchProgram(kPlain, true)]) return;
    // Textures that live on get back the pixels they handed over (another renderer, or a reader
    // after the window closed, may need them), one at a time, each GL copy deleted as soon as it is
    // read so that the two copies of all of them are never held at once.
    for (auto& [k, t] : textures_) {
        if (t.holdsPixels && restorePixelsOnClose_)
            if (TextureRef tex = t.source.lock(); tex && tex->pixelsReleased() && tex->version == t.version)
                tex->restorePixels(readTexture(t, *tex));
        glDeleteTextures(1, &t.id);
    }
    for (auto& [k, m] : meshes_) release(m);
    for (auto& [k, sh] : shapes_) release(sh.buffers);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteSamplers(2, topLevelSamplers_);
    glDeleteTextures(1, &dotTexture_);
    glDeleteVertexArrays(1, &batchVao_);
    glDeleteBuffers(1, &batchVbo_);
    glDeleteBuffers(1, &batchIbo_);
    for (GLuint p : meshPrograms_) glDeleteProgram(p);
    glDeleteProgram(outlineProgram_);
    for (GLuint p : batchPrograms_) glDeleteProgram(p);
}

bool GlRenderer::outlineProgramReady() {
    if (outlineProgram_ || outlineProgramFailed_) return outlineProgram_ != 0;
    std::string error;
    outlineProgram_ = gl::buildProgram(kOutlineVs, kOutlineFs, error);
    if (!outlineProgram_) {
        outlineProgramFailed_ = true;
        logError("gl: outlines are not drawn: %s", error.c_str());
        return false;
    }
    auto loc = [this](const char* n) { return glGetUniformLocation(outlineProgram_, n); };
    ou_ = {loc("uMvp"), loc("uColor"), loc("uViewport"), loc("uWidth"), loc("uCentre")};
    glReleaseShaderCompiler();
    return true;
}

bool GlRenderer::init(std::string& error) {
    meshPrograms_[kTextured] = gl::buildProgram(kMeshVs, kMeshFs, error);
    if (!meshPrograms_[kTextured]) return false;
    // The variants are the same source with PLAIN (and SQUARE) defined just after the #version line.
    auto define = [](std::string source, const char* name) {
        return source.insert(source.find('\n') + 1, std::string("#define ") + name + "\n");
    };
    auto plain = [&define](std::string source) { return define(std::move(source), "PLAIN"); };
    meshPrograms_[kPlain] = gl::buildProgram(plain(kMeshVs).c_str(), plain(kMeshFs).c_str(), error);
    if (!meshPrograms_[kPlain]) return false;
    for (int k : {kTextured, kPlain})
        for (bool square : {false, true}) {
            std::string fs = k == kPlain ? plain(kBatchFs) : std::string(kBatchFs);
            if (square) fs = define(fs, "SQUARE");
            batchPrograms_[batchProgram(k, square)] = gl::buildProgram(kBatchVs, fs.c_str(), error);
            if (!batchPrograms_[batchProgram(k, square)]) return false;
        }

    auto loc = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    for (int k : {kTextured, kPlain}) {
        const GLuint p = meshPrograms_[k];
        mu_[k] = {loc(p, "uMvp"),     loc(p, "uModel"), loc(p, "uNormalMatrix"), loc(p, "uColor"),
                  loc(p, "uTex"),     loc(p, "uUvST"),  loc(p, "uLightDir"),     loc(p, "uLightColor"),
                  loc(p, "uAmbient"), loc(p, "uUnlit"), loc(p, "uGloss"),        loc(p, "uCamPos")};
    }
    for (int i = 0; i < 4; ++i) {
        batchMvp_[i] = loc(batchPrograms_[i], "uMvp");
        batchTex_[i] = loc(batchPrograms_[i], "uTex");
    }
    const GLuint shapes = batchPrograms_[batchProgram(kPlain, true)];
    shapeUnder_ = {loc(shapes, "uOverGradient"), loc(shapes, "uUnderAlong"), loc(shapes, "uUnderFrom"),
                   loc(shapes, "uUnderTo")};
    // Every program a frame needs is built: the driver may drop what it keeps for compiling more
    // (its library of built-in functions, megabytes). The outline program, built later, loads it
    // again for a moment.
    glReleaseShaderCompiler();

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = makeTexture(1, 1, white, true, false, false);
    glGenSamplers(2, topLevelSamplers_);
    for (int repeat : {0, 1}) {
        const GLuint sampler = topLevelSamplers_[repeat];
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    }
    {
        // A soft round dot for particles without a sprite.
        constexpr int n = 32;
        std::vector<uint8_t> px(size_t(n) * n * 4, 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float a = clamp01(1.0f - r);
                px[(size_t(y) * n + x) * 4 + 3] = toByte(std::sqrt(a));
            }
        dotTexture_ = makeTexture(n, n, px.data(), true, false, true);
    }

    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchIbo_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    setBatchLayout();
    glBindVertexArray(0);

    std::string glError = gl::takeError();
    if (!glError.empty()) {
        error = "setting up the renderer: " + glError;
        return false;
    }
    return true;
}

// --- caches

void GlRenderer::setBatchLayout() {
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)offsetof(Vertex, r));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, lx));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex, radius));
}

void GlRenderer::release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    m.vao = m.vbo = m.ibo = 0;
}

bool GlRenderer::atHalfSize(const Texture& tex) const {
    // Only a picture that can be drawn again: the whole one comes back if the screen grows.
    return halfDensity_ && tex.atReferenceScale && tex.remake && tex.filterLinear && !tex.repeat &&
           tex.width >= 2 && tex.height >= 2 && tex.width % 2 == 0 && tex.height % 2 == 0;
}

GLuint GlRenderer::textureFor(const TextureRef& tex, TextureUse use) {
    if (!tex) return whiteTexture_;
    auto found = textures_.find(tex.get());
    // The same address may be a new texture after the old one was freed: the weak handle tells.
    if (found != textures_.end() && found->second.source.lock() != tex) {
        // A batch of the UI's plan may still name it: drawn before the name can be given again.
        if (uiBatching_) flush();
        glDeleteTextures(1, &found->second.id);
        textures_.erase(found);
        found = textures_.end();
    }
    const bool mip = use == TextureUse::Scene && tex->filterLinear && (tex->width > 64 || tex->height > 64);
    const bool half = atHalfSize(*tex);
    // An entry without a texture is one made ready for a first draw (see `prepareTexture`).
    if (found != textures_.end() && found->second.id) {
        const GpuTexture& e = found->second;
        if (e.version == tex->version && (e.mipmapped || !mip) && e.halfSize == half) return e.id;
        // Nothing new to upload: a texture whose CPU copy is released is the picture already held
        // (it keeps the mip levels it was first uploaded with). Only a change of the screen's
        // density draws a parked one again.
        if (!tex->hasPixels() && !(e.halfSize != half && tex->parked() && !e.remakeFailed)) return e.id;
    } else if (!tex->hasPixels() && !tex->parked()) {
        return whiteTexture_;
    }
    // A parked texture's pixels are drawn again for this upload and go when it is done; the GL
    // copy is then the only one, and nothing needs handing back (they can be drawn again).
    std::vector<uint8_t> remade;
    if (!tex->hasPixels()) {
        remade = tex->remake();
        const size_t needed = size_t(tex->width) * size_t(tex->height) * size_t(tex->bytesPerPixel());
        if (remade.size() < needed) {
            // One held already (drawn again for another density) goes on showing, and is not drawn
            // again: better the picture at the other size than none.
            const bool holds = found != textures_.end() && found->second.id;
            logError("gl: the texture \"%s\" was drawn again with %zu bytes, not %zu; %s", tex->name.c_str(),
                     remade.size(), needed, holds ? "keeping the one shown" : "showing white");
            if (!holds) return whiteTexture_;
            found->second.remakeFailed = true;
            return found->second.id;
        }
    }
    GpuTexture& e = textures_[tex.get()];
    // A batch of the UI's plan may still name it, drawn with what it held before.
    if (e.id && uiBatching_) flush();
    // A picture that changes while it is shown (a surface being scrubbed) is written into the
    // texture it has when nothing of its shape changed; anything else gets a new texture.
    const bool sameShape = e.id && e.width == tex->width && e.height == tex->height &&
                           e.format == tex->format && e.mipmapped == mip && e.linear == tex->filterLinear &&
                           e.repeat == tex->repeat && e.halfSize == half;
    if (e.id && !sameShape) glDeleteTextures(1, &e.id);
    const uint8_t* pixels = remade.empty() ? tex->rgba.data() : remade.data();
    if (half) {
        // The picture's next mip level, made as its mip levels are.
        std::vector<uint8_t> halved;
        int hw = 0, hh = 0;
        halveLevel(pixels, tex->width, tex->height, tex->format == Texture::Format::Alpha8, halved, hw, hh);
        e.id = makeTexture(hw, hh, halved.data(), tex->filterLinear, tex->repeat, mip, tex->format,
                           sameShape ? e.id : 0);
    } else {
        e.id = makeTexture(tex->width, tex->height, pixels, tex->filterLinear, tex->repeat, mip, tex->format,
                           sameShape ? e.id : 0);
    }
    e.halfSize = half;
    if (sameShape) ++stats_.texturesUpdated;
    e.width = tex->width;
    e.height = tex->height;
    e.format = tex->format;
    e.linear = tex->filterLinear;
    e.repeat = tex->repeat;
    e.source = tex;
    e.version = tex->version;
    e.mipmapped = mip;
    // Only a copy that cannot be drawn again is handed back when the renderer goes.
    e.holdsPixels = tex->releaseAfterUpload && !tex->remake;
    if (tex->releaseAfterUpload && !tex->pixelsReleased()) tex->releasePixels();
    if (!remade.empty() || tex->releaseAfterUpload) releasedThisFrame_ = true;
    return e.id;
}

std::vector<uint8_t> GlRenderer::readTexture(const GpuTexture& gt, const Texture& tex) const {
    // Through a framebuffer with the texture as its colour: GL ES reads pixels from framebuffers
    // only. An Alpha8 texture (one red channel) is read as one byte a pixel where the driver offers
    // that, else as RGBA with its red bytes kept.
    const bool alpha8 = tex.format == Texture::Format::Alpha8;
    const size_t n = size_t(tex.width) * size_t(tex.height);
    std::vector<uint8_t> pixels;
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gt.id, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        GLint format = 0, type = 0;
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &format);
        glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &type);
        if (alpha8 && format == GL_RED && type == GL_UNSIGNED_BYTE) {
            pixels.resize(n);
            glReadPixels(0, 0, tex.width, tex.height, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        } else {
            pixels.resize(n * 4);
            glReadPixels(0, 0, tex.width, tex.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            if (alpha8) {
                for (size_t i = 0; i < n; ++i) pixels[i] = pixels[i * 4];
                pixels.resize(n);
                pixels.shrink_to_fit();
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return pixels;
}

GlRenderer::GpuMesh* GlRenderer::meshFor(const MeshRef& mesh) {
    if (!mesh || mesh->positions.empty() || mesh->indices.empty()) return nullptr;
    auto& e = meshes_[mesh.get()];
    if (e.vao && (e.source.lock() != mesh || e.version != mesh->version)) release(e);
    if (e.vao) return &e;

    const size_t n = mesh->positions.size();
    std::vector<Vec3> normals = mesh->normals;
    if (normals.size() != n) {
        // No normals given: smooth ones from the triangles.
        normals.assign(n, Vec3(0));
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;
            Vec3 f =
                glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
            normals[a] += f;
            normals[b] += f;
            normals[c] += f;
        }
        for (auto& v : normals) v = glm::length(v) > 0 ? glm::normalize(v) : Vec3(0, 1, 0);
    }
    std::vector<float> data;
    data.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = mesh->positions[i];
        const Vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vec2(0);
        data.insert(data.end(), {p.x, p.y, p.z, normals[i].x, normals[i].y, normals[i].z, uv.x, uv.y});
    }
    // Indices that point past the vertices would read out of bounds on the GPU: they are dropped
    // with their triangle.
    std::vector<uint32_t> idx;
    idx.reserve(mesh->indices.size());
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
        if (mesh->indices[i] < n && mesh->indices[i + 1] < n && mesh->indices[i + 2] < n)
            idx.insert(idx.end(), {mesh->indices[i], mesh->indices[i + 1], mesh->indices[i + 2]});
    e.flat = FlatFace::find(mesh->positions, mesh->uvs, idx);
    e.faces = ConvexFaces::find(mesh->positions, idx);

    glGenVertexArrays(1, &e.vao);
    glGenBuffers(1, &e.vbo);
    glGenBuffers(1, &e.ibo);
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
    glBindVertexArray(0);
    e.indexCount = GLsizei(idx.size());
    e.source = mesh;
    e.version = mesh->version;
    return &e;
}

GlRenderer::GpuShape* GlRenderer::shapeFor(const std::shared_ptr<const SpriteShape>& shape,
                                           const Color& tint) {
    GpuShape& e = shapes_[shape.get()];
    // The same address may be a new shape after the old one was freed: the weak handle tells.
    const bool same = e.buffers.vao && e.source.lock() == shape;
    if (same && e.tint == tint) return &e;
    // The colours as the batch would have them: each point's times the tint, rounded to bytes.
    scratchVerts_.clear();
    for (size_t i = 0; i < shape->points.size(); ++i) {
        const Color& c = shape->colors[i];
        scratchVerts_.push_back(vertex(Vec3(shape->points[i], 0), {0, 0},
                                       {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}));
    }
    const auto vertexBytes = GLsizeiptr(scratchVerts_.size() * sizeof(Vertex));
    if (same) {
        // A new tint (a fade): the same points, new colours, into the storage the buffer has.
        glBindBuffer(GL_ARRAY_BUFFER, e.buffers.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, scratchVerts_.data());
    } else {
        if (e.buffers.vao) release(e.buffers);
        glGenVertexArrays(1, &e.buffers.vao);
        glGenBuffers(1, &e.buffers.vbo);
        glGenBuffers(1, &e.buffers.ibo);
        glBindVertexArray(e.buffers.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.buffers.vbo);
        glBufferData(GL_ARRAY_BUFFER, vertexBytes, scratchVerts_.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.buffers.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(shape->indices.size() * sizeof(uint16_t)),
                     shape->indices.data(), GL_STATIC_DRAW);
        setBatchLayout();
        glBindVertexArray(0);
        e.buffers.indexCount = GLsizei(shape->indices.size());
        e.source = shape;
    }
    e.tint = tint;
    return &e;
}

void GlRenderer::sweepCaches() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = shapes_.begin(); it != shapes_.end();) {
        if (it->second.source.expired()) {
            release(it->second.buffers);
            it = shapes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textCache_.begin(); it != textCache_.end();)
        it = !it->second.label ? textCache_.erase(it) : std::next(it);
}

namespace {
constexpr size_t kSpareQuads = 8;
}

void GlRenderer::prepare(Engine& engine) {
    preparedFor_ = objectsMade();
    // The canvases first: a game shows its UI (a title, a menu) before its scene, so a texture
    // that both use goes up as the UI first drew it, without mip levels (and gets them later, as
    // before, only if it still has its pixels when the scene draws it).
    PreparedCounts counts;
    for (bool canvases : {true, false})
        for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
            for (int i = 0; i < s->rootCount(); ++i)
                prepareObject(*s->root(i), canvases, TextureUse::Ui, counts);
    list_.reserve(counts.meshDraws, counts.items, counts.canvases, counts.graphics);
    uiRuns_.reserve(counts.graphics);
    uiRunVerts_.reserve(counts.uiVertices);
    uiRunIndices_.reserve(counts.uiIndices);
    verts_.reserve(counts.uiVertices);
    indices_.reserve(counts.uiIndices);
}

void GlRenderer::prepareObject(SceneObject& o, bool canvases, TextureUse use, PreparedCounts& counts) {
    if (o.destroyed()) return;
    for (int i = 0; i < o.componentCount(); ++i) {
        Component* c = o.componentAt(i);
        if (auto* canvas = SceneObject::as<Canvas>(c)) {
            // What lies below a canvas is drawn on it: a world-space one is seen as the scene is.
            use = canvas->isOverlay() ? TextureUse::Ui : TextureUse::Scene;
            counts.canvases += canvases;
        } else if (auto* g = dynamic_cast<Graphic*>(c)) {
            if (canvases) prepareGraphic(*g, use, counts);
        } else if (!canvases) {
            prepareSceneItem(*c, counts);
        }
    }
    for (int i = 0; i < o.childCount(); ++i) prepareObject(*o.child(i), canvases, use, counts);
}

void GlRenderer::prepareGraphic(Graphic& g, TextureUse use, PreparedCounts& counts) {
    ++counts.graphics;
    // An image is at most nine slices (16 points, 54 indices); a label is counted below.
    constexpr size_t kImageVertices = 16, kImageIndices = 54;
    if (auto* img = SceneObject::as<Image>(&g)) {
        // A ramp is drawn in vertex colours and never needs its texture.
        if (img->sprite && img->sprite->texture && !list_.drawsAsRamp(img->sprite->texture))
            prepareTexture(img->sprite->texture, use, g.object().activeInHierarchy());
        counts.uiVertices += kImageVertices;
        counts.uiIndices += kImageIndices;
    } else if (auto* raw = SceneObject::as<RawImage>(&g)) {
        if (raw->texture) prepareTexture(raw->texture, use, g.object().activeInHierarchy());
        counts.uiVertices += 4;
        counts.uiIndices += 6;
    } else if (auto* t = SceneObject::as<Text>(&g); t && font_) {
        for (const SpriteRef& sprite : t->spriteAsset)
            if (sprite && sprite->texture) textureFor(sprite->texture, use);
        // Laid out unwrapped, a label makes every quad it can show at any width: the storage it
        // takes is what the first layout where it is drawn needs, and a few quads more for a text
        // that changes in play (a count, a percentage, a word of praise). A label prepared before
        // keeps its layout.
        TextCache& cache = textCache_[t->instanceId()];
        if (!cache.laidOut) {
            cache.label = t;
            layOut(*t, {0, 0, 0, 0}, cache);
            cache.layout.quads.reserve(cache.layout.quads.size() + kSpareQuads);
        }
        counts.uiVertices += cache.layout.quads.capacity() * 4;
        counts.uiIndices += cache.layout.quads.capacity() * 6;
    }
}

void GlRenderer::prepareTexture(const TextureRef& tex, TextureUse use, bool shown) {
    // A picture that only hidden objects hold and whose pixels are at hand goes up at its first
    // draw, if it ever has one (the tools of other jobs, a panel not opened): until then it takes
    // no room in the driver. Its entry is made now, so that upload allocates nothing of ours; a
    // picture that would have to be drawn again first goes up now, as one that shows.
    if (shown || !tex->hasPixels()) {
        textureFor(tex, use);
        return;
    }
    GpuTexture& e = textures_[tex.get()];
    if (!e.id) e.source = tex;
}

void GlRenderer::prepareSceneItem(Component& c, PreparedCounts& counts) {
    const bool shown = c.object().activeInHierarchy();
    auto sceneTexture = [this, shown](const SpriteRef& sprite) {
        if (sprite && sprite->texture) prepareTexture(sprite->texture, TextureUse::Scene, shown);
    };
    if (auto* mr = SceneObject::as<MeshRenderer>(&c)) {
        meshFor(mr->mesh);
        for (int m = 0; m < mr->materialCount(); ++m)
            if (const MaterialRef& mat = mr->sharedMaterial(m); mat && !plainWhite(mat->mainTexture))
                prepareTexture(mat->mainTexture, TextureUse::Scene, shown);
        counts.meshDraws += size_t(std::max(1, mr->materialCount()));
    } else if (auto* sr = SceneObject::as<SpriteRenderer>(&c)) {
        sceneTexture(sr->sprite);
        ++counts.items;
    } else if (auto* ps = SceneObject::as<ParticleSystem>(&c)) {
        sceneTexture(ps->sprite);
        ++counts.items;
    } else if (auto* later = SceneObject::as<SpritesShownLater>(&c)) {
        for (const SpriteRef& sprite : later->sprites)
            if (sprite && sprite->texture) textureFor(sprite->texture, TextureUse::Scene);
    } else if (SceneObject::as<LineRenderer>(&c)) {
        ++counts.items;
    } else if (SceneObject::as<Outline>(&c)) {
        // Built while the scene is made rather than at the first highlight, in the middle of play.
        outlineProgramReady();
    }
}

// --- batch

void GlRenderer::setBatchMatrix(const Mat4& m) {
    if (m == batchMatrix_) return;
    flush();
    batchMatrix_ = m;
}

void GlRenderer::setBatchTexture(GLuint tex) {
    if (tex == batchTexture_) return;
    endRun();
    batchTexture_ = tex;
}

void GlRenderer::pushTriangles(const Vertex* v, size_t nv, const uint16_t* idx, size_t ni) {
    if (nv == 0) return;
    if (verts_.size() + nv > UiBatchPlan::kMaxVertices) endRun();
    if (verts_.empty()) {
        runMin_ = Vec2(v[0].x, v[0].y);
        runMax_ = runMin_;
    }
    const auto base = uint16_t(verts_.size());
    verts_.insert(verts_.end(), v, v + nv);
    for (size_t i = 0; i < nv; ++i) {
        batchRounded_ = batchRounded_ || v[i].radius > 0;
        runMin_ = glm::min(runMin_, Vec2(v[i].x, v[i].y));
        runMax_ = glm::max(runMax_, Vec2(v[i].x, v[i].y));
    }
    for (size_t i = 0; i < ni; ++i) indices_.push_back(uint16_t(base + idx[i]));
}

void GlRenderer::pushQuad(const Vertex q[4]) {
    static constexpr uint16_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    pushTriangles(q, 4, kIdx, 6);
}

namespace {

// Copies `bytes` into the bound buffer, growing its storage (to twice what it had, at least what is
// asked) only when it is too small.
void fillBatchBuffer(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    if (bytes > capacity) {
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace

void GlRenderer::setBatchOpaque(bool opaque) {
    if (opaque == batchOpaque_) return;
    endRun();
    batchOpaque_ = opaque;
}

void GlRenderer::endRun() {
    if (indices_.empty()) {
        verts_.clear();
        return;
    }
    if (!uiBatching_) {
        drawBatch(verts_, indices_, batchTexture_, batchOpaque_, batchRounded_);
    } else {
        ++stats_.uiRuns;
        const size_t at = plan_.place({batchTexture_, batchOpaque_}, runMin_, runMax_, verts_.size());
        uiRuns_.push_back({at, uint32_t(uiRunVerts_.size()), uint32_t(verts_.size()),
                           uint32_t(uiRunIndices_.size()), uint32_t(indices_.size()), batchRounded_});
        uiRunVerts_.insert(uiRunVerts_.end(), verts_.begin(), verts_.end());
        uiRunIndices_.insert(uiRunIndices_.end(), indices_.begin(), indices_.end());
    }
    verts_.clear();
    indices_.clear();
    batchRounded_ = false;
}

void GlRenderer::flush() {
    endRun();
    if (!uiBatching_) return;
    for (size_t i = 0; i < plan_.size(); ++i) {
        // Whichever program a batch gets, a square vertex draws the same pixels.
        bool rounded = false;
        for (const UiRun& r : uiRuns_) {
            if (r.batch != i) continue;
            const auto base = uint16_t(verts_.size());
            verts_.insert(verts_.end(), uiRunVerts_.begin() + r.vertFrom,
                          uiRunVerts_.begin() + r.vertFrom + r.vertCount);
            for (uint32_t k = r.indexFrom; k < r.indexFrom + r.indexCount; ++k)
                indices_.push_back(uint16_t(base + uiRunIndices_[k]));
            rounded = rounded || r.rounded;
        }
        const UiBatchPlan::Key& key = plan_.key(i);
        drawBatch(verts_, indices_, key.texture, key.opaque, rounded);
        ++stats_.uiDrawCalls;
        verts_.clear();
        indices_.clear();
    }
    uiRuns_.clear();
    uiRunVerts_.clear();
    uiRunIndices_.clear();
    plan_.clear();
}

void GlRenderer::setUiBatching(bool on) {
    if (on == uiBatching_) return;
    flush();
    uiBatching_ = on;
}

void GlRenderer::drawBatch(const std::vector<Vertex>& verts, const std::vector<uint16_t>& indices,
                           GLuint texture, bool opaque, bool rounded) {
    if (indices.empty()) return;
    const int k = texture == 0 || texture == whiteTexture_ ? kPlain : kTextured;
    const int program = batchProgram(k, !rounded);
    glUseProgram(batchPrograms_[program]);
    glUniformMatrix4fv(batchMvp_[program], 1, GL_FALSE, glm::value_ptr(batchMatrix_));
    if (k == kTextured) {
        glUniform1i(batchTex_[program], 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    // Blending is set per batch: every pass that uses the batch blends, except for opaque UI.
    if (opaque)
        glDisable(GL_BLEND);
    else
        glEnable(GL_BLEND);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    fillBatchBuffer(GL_ARRAY_BUFFER, verts.data(), verts.size() * sizeof(Vertex), batchVboBytes_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    fillBatchBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(uint16_t),
                    batchIboBytes_);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    ++stats_.drawCalls;
    stats_.triangles += int(indices.size() / 3);
}

// --- the frame

namespace {

GlRenderer::Stats zeroStats(const GlRenderer::Stats& s) {
    GlRenderer::Stats z;
    z.meshesCached = s.meshesCached;
    z.texturesCached = s.texturesCached;
    z.texturesUploaded = s.texturesUploaded;
    z.texturesAtHalfSize = s.texturesAtHalfSize;
    return z;
}

Mat4 referenceCanvasToClip() {
    return glm::ortho(0.0f, float(kReferenceWidth), 0.0f, float(kReferenceHeight), -1.0f, 1.0f);
}

}  // namespace

GlRenderer::Vertex GlRenderer::vertex(const Vec3& p, Vec2 uv, const Color& c) {
    return Vertex{p.x,         p.y,         p.z, uv.x, uv.y, toByte(c.r), toByte(c.g),
                  toByte(c.b), toByte(c.a), 0,   0,    0,    0,           0};
}

GlRenderer::Vertex GlRenderer::shapedVertex(const Vec3& p, Vec2 uv, const Color& c, Vec2 fromCentre,
                                            Vec2 half, float radius) {
    Vertex v = vertex(p, uv, c);
    v.lx = fromCentre.x;
    v.ly = fromCentre.y;
    v.hw = half.x;
    v.hh = half.y;
    v.radius = std::max(0.0f, radius);
    return v;
}

void GlRenderer::draw(Engine& engine, const ViewportRect& vp, int drawableWidth, int drawableHeight) {
    ++frames_;
    // Before anything goes up this frame: the pictures' sizes follow the screen's.
    halfDensity_ =
        2 * engine.screenWidth() <= kReferenceWidth && 2 * engine.screenHeight() <= kReferenceHeight;
    if (objectsMade() != preparedFor_) prepare(engine);
    stats_ = zeroStats(stats_);
    viewport_ = vp;
    drawnScreenWidth_ = engine.screenWidth();
    drawnScreenHeight_ = engine.screenHeight();
    list_.gather(engine, float(vp.width) / float(std::max(1, vp.height)));
    const CameraView& cam = list_.view();

    // Letterbox bars, then the game's screen. A clear writes every pixel it reaches (on a software
    // rasteriser, a fifth of a plain frame's cost), so a frame clears only what it shows or reads:
    // the bars when the viewport leaves any, the viewport's colour unless a cover paints over all
    // of it first or the opaque meshes' convex flat faces are sure to write every pixel, and depth
    // and stencil (together: one fill of the packed buffer) only when something is depth-tested.
    // Whatever a frame leaves uncleared it neither shows nor reads.
    const bool bars = vp.x > 0 || vp.y > 0 || vp.width < drawableWidth || vp.height < drawableHeight;
    // The rows the ad overlay's opaque strips paint over are left out of everything before it:
    // those whose pixel centres lie inside a strip, less one for rounding.
    const DrawList::HiddenBands& hidden = list_.hiddenByOverlay();
    auto hiddenRows = [&vp](float band) {
        return std::max(0, int(std::floor(band / float(kReferenceHeight) * float(vp.height) - 0.5f)));
    };
    const int hiddenBottom = hiddenRows(hidden.bottom), hiddenTop = hiddenRows(hidden.top);
    sceneScissor_ = vp;
    if (hiddenBottom > 0 || hiddenTop > 0)
        sceneScissor_ = {vp.x, vp.y + hiddenBottom, vp.width,
                         std::max(0, vp.height - hiddenBottom - hiddenTop)};
    const bool background = !list_.coversViewport() && !(omitCoveredClears_ && opaqueFacesCoverScene());
    stats_.backgroundCleared = background;
    const GLbitfield depth = list_.usesDepth() ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0;
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    if (bars) {
        glClearColor(letterboxColor.r, letterboxColor.g, letterboxColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | depth);
    }
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    if (!background && !bars) {
        // Every pixel is written before it is shown: what the last frame left need not be kept
        // (a tiled GPU then neither clears nor loads the colour).
        const GLenum colour = GL_COLOR;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &colour);
    }
    const GLbitfield viewportClear = (background ? GL_COLOR_BUFFER_BIT : 0) | (bars ? 0 : depth);
    if (viewportClear) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
        glClear(viewportClear);
    }
    glScissor(sceneScissor_.x, sceneScissor_.y, sceneScissor_.width, sceneScissor_.height);

    drawOpaque();
    drawOutlines();
    drawTransparent();
    drawCanvases();
    flush();
    glScissor(vp.x, vp.y, vp.width, vp.height);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    graphicUse_ = TextureUse::Ui;
    setUiBatching(true);
    drawAdOverlay();
    setUiBatching(false);

    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    batchMatrix_ = Mat4(1.0f);
    batchTexture_ = 0;
    batchOpaque_ = false;
    if (frames_ % 120 == 0) sweepCaches();
#if defined(__GLIBC__)
    // The pages of the CPU copies let go of this frame go back to the system now, rather than
    // staying with the allocator's free lists (they are large and come back whole).
    if (releasedThisFrame_) malloc_trim(0);
#endif
    releasedThisFrame_ = false;
    stats_.meshesCached = int(meshes_.size());
    stats_.texturesCached = int(textures_.size());
    stats_.texturesUploaded = 0;
    stats_.texturesAtHalfSize = 0;
    for (const auto& [source, t] : textures_) {
        stats_.texturesUploaded += t.id != 0;
        stats_.texturesAtHalfSize += t.id != 0 && t.halfSize;
    }
}

bool GlRenderer::plainWhite(const TextureRef& tex) {
    if (!tex) return true;
    return tex->width == 1 && tex->height == 1 && tex->format == Texture::Format::Rgba8 &&
           tex->rgba.size() >= 4 && tex->rgba[0] == 255 && tex->rgba[1] == 255 && tex->rgba[2] == 255 &&
           tex->rgba[3] == 255;
}

void GlRenderer::drawMeshMaterial(const Mat4& model, const GpuMesh& gm, const Material* mat) {
    const Mat4 mvp = list_.view().viewProjection * model;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const GLuint texture = mat && !plainWhite(mat->mainTexture)
                               ? textureFor(mat->mainTexture, TextureUse::Scene)
                               : whiteTexture_;
    const int k = texture == whiteTexture_ ? kPlain : kTextured;
    const MeshUniforms& mu = mu_[k];
    glUseProgram(meshPrograms_[k]);
    glUniformMatrix4fv(mu.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    const Color col = mat ? mat->color : Color::white();
    glUniform4f(mu.color, col.r, col.g, col.b, col.a);
    const Vec2 st = mat ? mat->textureScale : Vec2(1), off = mat ? mat->textureOffset : Vec2(0);
    glUniform4f(mu.uvST, st.x, st.y, off.x, off.y);
    glUniform1f(mu.unlit, mat && mat->unlit ? 1.0f : 0.0f);
    glUniform1f(mu.gloss, mat ? clamp01(mat->glossiness) : 0.3f);
    if (k == kTextured) glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(gm.vao);
    stats_.triangles += gm.indexCount / 3;
    if (k == kTextured && splitFlatFaces_ && !gm.flat.empty())
        if (auto found = textures_.find(mat->mainTexture.get());
            found != textures_.end() && found->second.id == texture && found->second.mipmapped &&
            drawFlatFaceSplit(gm, mvp, found->second, st))
            return;
    glDrawElements(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

bool GlRenderer::drawFlatFaceSplit(const GpuMesh& gm, const Mat4& mvp, const GpuTexture& texture,
                                   Vec2 uvScale) {
    // Levels are chosen to the nearest, so the top one holds below sqrt(2) texels a pixel; the
    // margin covers the rows between those the split reads and the blocks' own differences.
    constexpr float kTopLevelRate = 1.3f;
    // A run this short saves less than the extra draws cost.
    constexpr int kFewestRows = 16;
    const ViewportRect& sc = sceneScissor_;
    const FlatFace::Split split =
        gm.flat.split(mvp, viewport_.x, viewport_.y, viewport_.width, viewport_.height,
                      {float(texture.width) * uvScale.x, float(texture.height) * uvScale.y}, kTopLevelRate,
                      {sc.y, sc.y + sc.height});
    if (split.topLevel.count() < kFewestRows) return false;
    // The mesh in its own order: the triangles before the face, the face, those after it.
    const size_t first = gm.flat.firstIndex(), face = gm.flat.indexCount();
    auto drawIndices = [this](size_t from, size_t count) {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(from * sizeof(uint32_t)));
        ++stats_.drawCalls;
    };
    auto drawFaceIn = [&](FlatFace::Rows rows) {
        if (rows.count() <= 0) return;
        glScissor(sc.x, rows.begin, sc.width, rows.count());
        drawIndices(first, face);
    };
    drawIndices(0, first);
    glBindSampler(0, topLevelSamplers_[texture.repeat ? 1 : 0]);
    drawFaceIn(split.topLevel);
    stats_.topLevelRows += split.topLevel.count();
    glBindSampler(0, 0);
    drawFaceIn({split.spanned.begin, split.topLevel.begin});
    drawFaceIn({split.topLevel.end, split.spanned.end});
    glScissor(sc.x, sc.y, sc.width, sc.height);
    drawIndices(first + face, size_t(gm.indexCount) - first - face);
    return true;
}

bool GlRenderer::opaqueFacesCoverScene() {
    const auto& opaque = list_.opaque();
    if (opaque.empty()) return false;
    const ViewportRect& sc = sceneScissor_;
    if (sc.width <= 0 || sc.height <= 0) return false;
    // What must be covered: the centres of the scissor's pixels. Faces are shrunk by a margin
    // wider than the rasteriser's rounding of their corners to its grid.
    constexpr float kMargin = 1.0f / 16.0f;
    const float regionArea = float(sc.width) * float(sc.height);
    const Vec4 viewport(float(viewport_.x), float(viewport_.y), float(viewport_.width),
                        float(viewport_.height));
    coverFaces_.clear();
    coverCorners_.clear();
    for (const OpaqueDraw& d : opaque) {
        const GpuMesh* gm = meshFor(d.renderer->mesh);
        if (!gm) continue;
        const Mat4 clipFromObject = list_.view().viewProjection * d.model;
        for (const ConvexFaces::Outline& outline : gm->faces.outlines()) {
            const float area =
                ViewCover::project(outline, clipFromObject, viewport, projectScratch_, projectedFace_);
            // The opaque pass culls the faces GL calls front-facing (counter-clockwise on screen);
            // faces of little area only cut the pieces into more.
            if (!(-area > regionArea * 0.01f) || coverFaces_.size() == coverFaces_.capacity() ||
                coverCorners_.size() + projectedFace_.size() > coverCorners_.capacity())
                continue;
            coverFaces_.push_back({uint32_t(coverCorners_.size()), uint32_t(projectedFace_.size()), -area});
            coverCorners_.insert(coverCorners_.end(), projectedFace_.begin(), projectedFace_.end());
        }
    }
    // The largest first: they take most away, and leave the fewest pieces for the rest.
    std::sort(coverFaces_.begin(), coverFaces_.end(),
              [](const CoverFace& a, const CoverFace& b) { return a.area > b.area; });
    viewCover_.reset({float(sc.x) + 0.5f, float(sc.y) + 0.5f},
                     {float(sc.x + sc.width) - 0.5f, float(sc.y + sc.height) - 0.5f});
    for (const CoverFace& f : coverFaces_) {
        viewCover_.subtract(std::span<const Vec2>(coverCorners_.data() + f.from, f.count), kMargin);
        if (viewCover_.covered()) return true;
        if (viewCover_.gaveUp()) return false;
    }
    return false;
}

void GlRenderer::drawOpaque() {
    const DrawLight& light = list_.light();
    // The light holds for the frame in both mesh programs (the transparent pass draws with them too).
    for (int k : {kTextured, kPlain}) {
        glUseProgram(meshPrograms_[k]);
        glUniform3fv(mu_[k].lightDir, 1, glm::value_ptr(light.direction));
        glUniform3fv(mu_[k].lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(mu_[k].ambient, 1, glm::value_ptr(light.ambient));
        glUniform3fv(mu_[k].camPos, 1, glm::value_ptr(list_.view().position));
        if (k == kTextured) glUniform1i(mu_[k].tex, 0);
    }
    glActiveTexture(GL_TEXTURE0);

    // Outlined meshes mark the stencil so that their outline only shows outside them.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Opaque meshes are closed shapes whose outward faces wind the way GL calls back-facing here
    // (the world is left-handed): culling GL_FRONT drops the faces turned away from the camera
    // before they are rasterised. Only this pass culls; every later one draws both sides.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glDisable(GL_BLEND);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const OpaqueDraw& d : list_.opaque()) {
        GpuMesh* gm = meshFor(d.renderer->mesh);
        if (!gm) continue;
        // Only outlined meshes touch the stencil; the test costs per pixel on a software renderer.
        if (d.outline) {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_ALWAYS, 1, 0xFF);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        drawMeshMaterial(d.model, *gm, d.renderer->sharedMaterial(d.material).get());
    }
    glDisable(GL_CULL_FACE);
}

void GlRenderer::drawOutlines() {
    if (!list_.outlines().empty() && outlineProgramReady()) {
        glEnable(GL_STENCIL_TEST);
        glUseProgram(outlineProgram_);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilMask(0x00);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform2f(ou_.viewport, float(viewport_.width), float(viewport_.height));
        for (const OutlineDraw& d : list_.outlines()) {
            const GpuMesh* gm = meshFor(d.renderer->mesh);
            if (!gm) continue;
            const Mat4 mvp = list_.view().viewProjection * d.model;
            glUniformMatrix4fv(ou_.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
            const Color& c = d.outline->color;
            glUniform4f(ou_.color, c.r, c.g, c.b, c.a);
            // The width is in reference-canvas pixels, so an outline looks the same at any window size.
            glUniform1f(ou_.width,
                        std::max(0.0f, d.outline->width) * float(viewport_.height) / float(kReferenceHeight));
            const Vec3 centre = d.renderer->mesh->bounds.center();
            glUniform3f(ou_.centre, centre.x, centre.y, centre.z);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
            ++stats_.drawCalls;
        }
        glBindVertexArray(0);
        glStencilMask(0xFF);
    }
    glDisable(GL_STENCIL_TEST);
}

void GlRenderer::drawTransparent() {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setBatchMatrix(list_.view().viewProjection);
    for (const TransparentDraw& t : list_.transparent()) {
        switch (t.kind) {
            case TransparentDraw::Kind::Mesh: {
                flush();
                auto* mr = static_cast<MeshRenderer*>(t.component);
                if (GpuMesh* gm = meshFor(mr->mesh))
                    drawMeshMaterial(t.model, *gm, mr->sharedMaterial(t.material).get());
                break;
            }
            case TransparentDraw::Kind::Sprite:
                drawSprite(*static_cast<SpriteRenderer*>(t.component), t.model);
                break;
            case TransparentDraw::Kind::Particles:
                drawParticles(*static_cast<ParticleSystem*>(t.component));
                break;
            case TransparentDraw::Kind::Line:
                drawLine(*static_cast<LineRenderer*>(t.component), t.model);
                break;
        }
    }
}

void GlRenderer::drawSprite(const SpriteRenderer& sr, const Mat4& model) {
    const Sprite& sp = *sr.sprite;
    const float ppu = sp.pixelsPerUnit > 0 ? sp.pixelsPerUnit : 100.0f;
    const float w = float(sp.width) / ppu, h = float(sp.height) / ppu;
    const float x0 = -sp.pivot.x * w, y0 = -sp.pivot.y * h;
    Sprite::Uv uv = sp.uv();
    if (sr.flipX) std::swap(uv.u0, uv.u1);
    if (sr.flipY) std::swap(uv.vTop, uv.vBottom);
    auto world = [&](float x, float y) { return Vec3(model * Vec4(x, y, 0, 1)); };
    setBatchTexture(textureFor(sp.texture, TextureUse::Scene));
    const Vertex q[4] = {vertex(world(x0, y0), {uv.u0, uv.vBottom}, sr.color),
                         vertex(world(x0 + w, y0), {uv.u1, uv.vBottom}, sr.color),
                         vertex(world(x0 + w, y0 + h), {uv.u1, uv.vTop}, sr.color),
                         vertex(world(x0, y0 + h), {uv.u0, uv.vTop}, sr.color)};
    pushQuad(q);
}

void GlRenderer::drawParticles(const ParticleSystem& ps) {
    // Each particle is a quad facing the camera, turned by its spin.
    const Sprite::Uv uv = ps.sprite && ps.sprite->texture ? ps.sprite->uv() : Sprite::Uv{};
    setBatchTexture(ps.sprite && ps.sprite->texture ? textureFor(ps.sprite->texture, TextureUse::Scene)
                                                    : dotTexture_);
    const Vec3 camRight = list_.view().right, camUp = list_.view().up;
    for (const auto& p : ps.particles()) {
        const float half = p.size * 0.5f;
        const float cs = std::cos(p.spin * kDeg2Rad) * half, sn = std::sin(p.spin * kDeg2Rad) * half;
        const Vec3 r = camRight * cs + camUp * sn;
        const Vec3 u = -camRight * sn + camUp * cs;
        const Vertex q[4] = {vertex(p.position - r - u, {uv.u0, uv.vBottom}, p.color),
                             vertex(p.position + r - u, {uv.u1, uv.vBottom}, p.color),
                             vertex(p.position + r + u, {uv.u1, uv.vTop}, p.color),
                             vertex(p.position - r + u, {uv.u0, uv.vTop}, p.color)};
        pushQuad(q);
    }
}

void GlRenderer::drawLine(const LineRenderer& lr, const Mat4& model) {
    // A strip of quads that turns its face to the camera along the whole line.
    setBatchTexture(whiteTexture_);
    std::vector<Vec3>& pts = linePoints_;
    pts.clear();
    for (const Vec3& p : lr.positions) pts.push_back(lr.useWorldSpace ? p : Vec3(model * Vec4(p, 1)));
    if (lr.loop && pts.size() > 2) pts.push_back(pts.front());
    const size_t n = pts.size();
    if (n * 2 >= 65000) return;
    const Vec3 eye = list_.view().position, camRight = list_.view().right;
    scratchVerts_.clear();
    scratchIndices_.clear();
    for (size_t i = 0; i < n; ++i) {
        const float f = n > 1 ? float(i) / float(n - 1) : 0.0f;
        Vec3 tangent = i + 1 < n ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
        if (i > 0 && i + 1 < n) tangent = pts[i + 1] - pts[i - 1];
        Vec3 side = glm::cross(tangent, eye - pts[i]);
        side = glm::length(side) > 1e-8f ? glm::normalize(side) : camRight;
        const float half = lerp(lr.startWidth, lr.endWidth, f) * 0.5f;
        const Color c = lerp(lr.startColor, lr.endColor, f);
        scratchVerts_.push_back(vertex(pts[i] - side * half, {0, 0}, c));
        scratchVerts_.push_back(vertex(pts[i] + side * half, {1, 0}, c));
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const auto a = uint16_t(i * 2);
        scratchIndices_.insert(scratchIndices_.end(),
                               {a, uint16_t(a + 1), uint16_t(a + 3), a, uint16_t(a + 3), uint16_t(a + 2)});
    }
    pushTriangles(scratchVerts_.data(), scratchVerts_.size(), scratchIndices_.data(), scratchIndices_.size());
}

void GlRenderer::drawCanvases() {
    for (const CanvasDraw& c : list_.canvases()) {
        // World-space canvases are part of the scene: hidden behind nearer meshes, drawn after
        // them. Screen-space canvases follow, on top of everything.
        if (c.overlay && !uiBatching_) {
            flush();
            glDisable(GL_DEPTH_TEST);
        }
        // Screen-space canvases share one matrix and no depth: their runs are placed in one plan
        // across canvases, and drawn when the UI ends (or the matrix changes).
        setUiBatching(c.overlay);
        // A world-space canvas is seen from any distance, as the scene is.
        graphicUse_ = c.overlay ? TextureUse::Ui : TextureUse::Scene;
        setBatchMatrix(c.toClip);
        for (const GraphicDraw& g : list_.graphics(c)) {
            switch (g.kind) {
                case GraphicDraw::Kind::Image:
                    drawImage(g);
                    break;
                case GraphicDraw::Kind::RawImage:
                    drawRawImage(g);
                    break;
                case GraphicDraw::Kind::Text:
                    drawText(g);
                    break;
            }
        }
    }
}

// --- UI

void GlRenderer::drawImage(const GraphicDraw& d) {
    const Image& img = static_cast<const Image&>(*d.graphic);
    setBatchOpaque(d.opaque);
    RectTransform::Rect r = d.rect;
    const Color col = img.drawColor();
    Sprite::Uv uv;
    GLuint tex = whiteTexture_;
    if (img.sprite) {
        const Sprite& sp = *img.sprite;
        if (sp.texture) {
            uv = sp.uv();
            // A ramp is drawn in the vertex colours alone.
            if (!d.gradient) tex = textureFor(sp.texture, graphicUse_);
        }
        if (img.preserveAspect && sp.width > 0 && sp.height > 0 && r.width > 0 && r.height > 0) {
            const float want = float(sp.width) / float(sp.height);
            if (r.width / r.height > want) {
                const float w = r.height * want;
                r.x += (r.width - w) * 0.5f;
                r.width = w;
            } else {
                const float h = r.width / want;
                r.y += (r.height - h) * 0.5f;
                r.height = h;
            }
        }
    }
    if (d.shape) {
        drawShape(d, r, col);
        return;
    }
    const float radius = std::min({img.cornerRadius, r.width * 0.5f, r.height * 0.5f});
    const Vec2 centre = r.center(), half{r.width * 0.5f, r.height * 0.5f};
    // A point of the unit square of the rectangle, as a vertex.
    auto at = [&](Vec2 n) {
        const Vec2 local{r.x + n.x * r.width, r.y + n.y * r.height};
        const Vec4 p = d.toCanvas * Vec4(local, 0, 1);
        const Vec2 t{lerp(uv.u0, uv.u1, n.x), lerp(uv.vBottom, uv.vTop, n.y)};
        const Color c = d.gradient ? lerp(d.gradientFrom, d.gradientTo, d.gradientAlongV ? t.y : t.x) : col;
        return shapedVertex(Vec3(p), t, c, local - centre, half, radius);
    };
    setBatchTexture(tex);
    const float fill = clamp01(img.fillAmount);
    if (d.hole) {
        // The bands around the hole: below, above, left and right of it.
        const Vec2 h0{(d.holeRect.x - r.x) / r.width, (d.holeRect.y - r.y) / r.height};
        const Vec2 h1{h0.x + d.holeRect.width / r.width, h0.y + d.holeRect.height / r.height};
        const Vec2 bands[4][2] = {
            {{0, 0}, {1, h0.y}}, {{0, h1.y}, {1, 1}}, {{0, h0.y}, {h0.x, h1.y}}, {{h1.x, h0.y}, {1, h1.y}}};
        for (const auto& b : bands) {
            const Vertex q[4] = {at(b[0]), at({b[1].x, b[0].y}), at(b[1]), at({b[0].x, b[1].y})};
            pushQuad(q);
        }
        return;
    }
    if (img.type != Image::Type::Filled || fill >= 1.0f) {
        const Vertex q[4] = {at({0, 0}), at({1, 0}), at({1, 1}), at({0, 1})};
        pushQuad(q);
        return;
    }
    if (fill <= 0) return;
    using FM = Image::FillMethod;
    if (img.fillMethod == FM::Horizontal || img.fillMethod == FM::Vertical) {
        const bool fromFar = img.fillOrigin == 1;
        float a = fromFar ? 1 - fill : 0, b = fromFar ? 1 : fill;
        Vertex q[4];
        if (img.fillMethod == FM::Horizontal) {
            q[0] = at({a, 0}), q[1] = at({b, 0}), q[2] = at({b, 1}), q[3] = at({a, 1});
        } else {
            q[0] = at({0, a}), q[1] = at({1, a}), q[2] = at({1, b}), q[3] = at({0, b});
        }
        pushQuad(q);
        return;
    }
    const std::vector<Vec2> fan = radialFillPolygon(img.fillMethod, img.fillOrigin, img.fillClockwise, fill);
    if (fan.size() < 3) return;
    scratchVerts_.clear();
    scratchIndices_.clear();
    for (const Vec2& p : fan) scratchVerts_.push_back(at(p));
    for (size_t i = 1; i + 1 < fan.size(); ++i)
        scratchIndices_.insert(scratchIndices_.end(), {0, uint16_t(i), uint16_t(i + 1)});
    pushTriangles(scratchVerts_.data(), scratchVerts_.size(), scratchIndices_.data(), scratchIndices_.size());
}

void GlRenderer::drawShape(const GraphicDraw& d, const RectTransform::Rect& r, const Color& tint) {
    const auto& shape = static_cast<const Image&>(*d.graphic).sprite->shape;
    const GpuShape* gs = shapeFor(shape, tint);
    // What the batch holds is drawn first, as the shape comes after it.
    flush();
    const Mat4 toCanvas =
        d.toCanvas * glm::scale(glm::translate(Mat4(1.0f), Vec3(r.x, r.y, 0)), Vec3(r.width, r.height, 1));
    const int program = batchProgram(kPlain, true);
    glUseProgram(batchPrograms_[program]);
    glUniformMatrix4fv(batchMvp_[program], 1, GL_FALSE, glm::value_ptr(batchMatrix_ * toCanvas));
    GLsizei count = GLsizei(shape->blendedIndexCount());
    if (d.overGradient) {
        // The gradient's coordinate, given on canvas points, taken onto the shape's points.
        const Vec3 u = d.underAlong;
        const Vec3 along(u.x * toCanvas[0][0] + u.y * toCanvas[0][1],
                         u.x * toCanvas[1][0] + u.y * toCanvas[1][1],
                         u.x * toCanvas[3][0] + u.y * toCanvas[3][1] + u.z);
        glUniform1f(shapeUnder_.on, 1.0f);
        glUniform3fv(shapeUnder_.along, 1, glm::value_ptr(along));
        glUniform4f(shapeUnder_.from, d.underFrom.r, d.underFrom.g, d.underFrom.b, 1.0f);
        glUniform4f(shapeUnder_.to, d.underTo.r, d.underTo.g, d.underTo.b, 1.0f);
        glDisable(GL_BLEND);
        count = gs->buffers.indexCount;
    } else {
        glEnable(GL_BLEND);
    }
    glBindVertexArray(gs->buffers.vao);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, nullptr);
    glBindVertexArray(0);
    // The program also draws plain batches, which must not be laid over anything.
    if (d.overGradient) glUniform1f(shapeUnder_.on, 0.0f);
    ++stats_.drawCalls;
    stats_.triangles += count / 3;
}

void GlRenderer::drawRawImage(const GraphicDraw& d) {
    const RawImage& img = static_cast<const RawImage&>(*d.graphic);
    setBatchOpaque(d.opaque);
    const RectTransform::Rect& r = d.rect;
    const Color col = img.drawColor();
    setBatchTexture(img.texture ? textureFor(img.texture, graphicUse_) : whiteTexture_);
    auto at = [&](float nx, float ny) {
        const Vec4 p = d.toCanvas * Vec4(r.x + nx * r.width, r.y + ny * r.height, 0, 1);
        // uvRect counts v from the bottom of the picture; texture rows are stored from the top.
        const float u = img.uvRect.x + nx * img.uvRect.z;
        const float v = 1.0f - (img.uvRect.y + ny * img.uvRect.w);
        return vertex(Vec3(p), {u, v}, col);
    };
    const Vertex q[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    pushQuad(q);
}

void GlRenderer::drawText(const GraphicDraw& d) {
    if (!font_) return;
    const Text& t = static_cast<const Text&>(*d.graphic);
    TextCache& cache = textCache_[t.instanceId()];
    cache.label = &t;
    layOut(t, d.rect, cache);
    // Runs carry the label's colour and alpha; the button tint and the canvas groups apply on top.
    const Color tint = t.tint;
    pushTextQuads(cache.layout, d.toCanvas, tint, t.groupAlpha(), &t);
}

void GlRenderer::layOut(const Text& t, const RectTransform::Rect& r, TextCache& cache) {
    // Layouts are cached per label and rebuilt only when something that shapes them changes.
    LayoutKey key(t.text);
    for (float f : {t.fontSize, r.x, r.y, r.width, r.height, t.color.r, t.color.g, t.color.b, t.color.a})
        key.add(f);
    key.mix(uint64_t(t.alignment) | uint64_t(t.wrap) << 8 | uint64_t(t.richText) << 9 |
            uint64_t(t.bold) << 10);
    // Kept in a member so that a label drawn from its cache costs no allocation.
    std::vector<float>& aspects = spriteAspects_;
    aspects.clear();
    for (const SpriteRef& s : t.spriteAsset) {
        aspects.push_back(s && s->height > 0 ? float(s->width) / float(s->height) : 1.0f);
        key.add(aspects.back());
    }
    if (cache.laidOut && cache.key == key.value) return;
    // The input is a member so that its lists keep their storage from one layout to the next.
    TextLayoutInput& in = layoutInput_;
    t.runs(in.runs);
    in.rect = r;
    in.alignment = t.alignment;
    in.wrap = t.wrap;
    in.fontSize = t.fontSize;
    in.baseColor = t.color;
    in.spriteAspect = aspects;
    layoutText(*font_, in, cache.layout);
    cache.key = key.value;
    cache.laidOut = true;
}

void GlRenderer::pushTextQuads(const TextLayout& layout, const Mat4& toCanvas, const Color& tint, float alpha,
                               const Text* label) {
    setBatchOpaque(false);
    // The glyphs keep their mip levels everywhere: labels are drawn at a fraction of the size the
    // glyphs are rasterised at.
    const GLuint atlas = textureFor(font_->texture(), TextureUse::Scene);
    for (const TextQuad& q : layout.quads) {
        Sprite::Uv uv{q.uvMin.x, q.uvMax.y, q.uvMax.x, q.uvMin.y};
        if (q.sprite >= 0) {
            if (!label) continue;
            Text::Run probe{};
            probe.sprite = q.sprite;
            const SpriteRef spr = label->spriteFor(probe);
            if (!spr || !spr->texture) continue;
            uv = spr->uv();
            setBatchTexture(textureFor(spr->texture, graphicUse_));
        } else {
            setBatchTexture(atlas);
        }
        const Color c{q.color.r * tint.r, q.color.g * tint.g, q.color.b * tint.b, q.color.a * tint.a * alpha};
        const float h = q.max.y - q.min.y;
        auto at = [&](float x, float y, float u, float v) {
            return vertex(Vec3(toCanvas * Vec4(x, y, 0, 1)), {u, v}, c);
        };
        const Vertex v[4] = {at(q.min.x, q.min.y, uv.u0, uv.vBottom), at(q.max.x, q.min.y, uv.u1, uv.vBottom),
                             at(q.max.x + q.shear * h, q.max.y, uv.u1, uv.vTop),
                             at(q.min.x + q.shear * h, q.max.y, uv.u0, uv.vTop)};
        pushQuad(v);
    }
}

// --- placeholder ads

void GlRenderer::drawBox(Vec2 min, Vec2 max, const Color& c, float radius) {
    const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    const float r = std::min({radius, half.x, half.y});
    // A square box of a solid colour is drawn without blending (the same pixels), in a batch of
    // its own kind: a rounded neighbour would otherwise give it the corner test at every pixel.
    setBatchOpaque(c.a >= 1.0f && !(r > 0.0f));
    auto v = [&](float x, float y) {
        return shapedVertex({x, y, 0}, {0, 0}, c, Vec2(x, y) - centre, half, r);
    };
    setBatchTexture(whiteTexture_);
    const Vertex q[4] = {v(min.x, min.y), v(max.x, min.y), v(max.x, max.y), v(min.x, max.y)};
    pushQuad(q);
}

void GlRenderer::drawLabel(const std::string& text, Vec2 min, Vec2 max, float size, const Color& c, bool bold,
                           TextCache& cache) {
    if (!font_ || text.empty()) return;
    LayoutKey key(text);
    for (float f : {min.x, min.y, max.x, max.y, size, c.r, c.g, c.b, c.a}) key.add(f);
    key.mix(uint64_t(bold));
    const bool laidOut = cache.laidOut && cache.key == key.value;
    if (laidOut) {
        pushTextQuads(cache.layout, Mat4(1.0f), Color::white(), 1.0f, nullptr);
        return;
    }
    TextLayoutInput in;
    Text::Run run{};
    run.text = text;
    run.color = c;
    run.size = size;
    run.bold = bold;
    in.runs = {run};
    in.rect = {min.x, min.y, max.x - min.x, max.y - min.y};
    in.fontSize = size;
    layoutText(*font_, in, cache.layout);
    cache.key = key.value;
    cache.laidOut = true;
    pushTextQuads(cache.layout, Mat4(1.0f), Color::white(), 1.0f, nullptr);
}

void GlRenderer::drawAdOverlay() {
    if (list_.adOverlay().empty()) return;
    setBatchMatrix(referenceCanvasToClip());
    // One layout kept per shape of the overlay: the same ad is drawn for many frames.
    const auto& shapes = list_.adOverlay();
    if (overlayText_.size() < shapes.size()) overlayText_.resize(shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        const LocalAdService::OverlayShape& s = shapes[i];
        if (s.kind == LocalAdService::OverlayShape::Kind::Box)
            drawBox(s.min, s.max, s.color, s.cornerRadius);
        else
            drawLabel(s.text, s.min, s.max, s.textSize, s.color, s.bold, overlayText_[i]);
    }
}

// --- reading back

bool GlRenderer::readScreen(int x, int y, int width, int height, Texture& out) const {
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(viewport_.width, x + width), y1 = std::min(viewport_.height, y + height);
    if (x1 <= x0 || y1 <= y0) return false;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<uint8_t> rows(size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport_.x + x0, viewport_.y + y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    out.width = w;
    out.height = h;
    out.rgba.resize(rows.size());
    // GL reads from the bottom row up; textures keep rows from the top.
    for (int r = 0; r < h; ++r)
        std::memcpy(&out.rgba[size_t(r) * w * 4], &rows[size_t(h - 1 - r) * w * 4], size_t(w) * 4);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    out.touch();
    return true;
}

}  // namespace fb
