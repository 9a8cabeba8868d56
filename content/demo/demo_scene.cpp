/*
 * Builds a small workshop scene in code, with its own painted textures, a chime, 3D objects and a
 * UI, and then keeps it moving. The shaped pictures are made pixel by pixel: a signed distance in
 * pixels becomes coverage in `edge`, and `over` blends the colour in, from back to front.
 * registerDemoScene gives the engine a callback to buildDemoScene, which creates the objects first
 * and the two behaviours last. From then on those behaviours drive the scene in each update
 * through Ref handles, which they test before use so that an empty one is skipped.
 */
#include "content/demo/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/assets/meshes.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

namespace content::demo {

using fb::Color;
using fb::Vec2;
using fb::Vec3;

namespace {

// --- textures made here (the demo's own pictures; the game's come from the asset kit)

float edge(float signedDistance) {
    // Turns a distance in pixels into coverage, with a ramp one pixel wide for a smooth outline:
    // -0.5 or less gives 1, 0 gives 0.5, and 0.5 or more gives 0.
    return fb::clamp01(0.5f - signedDistance);
}

// Negative inside, zero on the outline, positive outside. The rectangle is shrunk by the radius,
// measured, and grown back, which rounds the corners, so the radius must not exceed the smaller
// half size. With half {70, 22} and radius 20, a point 70 right of the centre gives q = {20, -2}
// and 20 + 0 - 20 = 0, right on the edge.
float roundedRectDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

void over(uint8_t* px, Color c, float coverage) {
    const float a = c.a * coverage;
    // Most calls miss the shape entirely; an opaque hit simply replaces the pixel.
    if (a <= 0) return;
    if (a >= 1) {
        px[0] = uint8_t(fb::clamp01(c.r) * 255 + 0.5f);
        px[1] = uint8_t(fb::clamp01(c.g) * 255 + 0.5f);
        px[2] = uint8_t(fb::clamp01(c.b) * 255 + 0.5f);
        px[3] = 255;
        return;
    }
    const float src[3] = {c.r, c.g, c.b};
    const float dstA = px[3] / 255.0f;
    // The stored colours are not multiplied by their alpha, so the blend weighs each side by its
    // alpha and divides by the total. On an empty pixel dstA is 0 and the source colour comes out
    // unchanged, which keeps the black of the blank texture out of soft edges.
    const float outA = a + dstA * (1 - a);
    for (int i = 0; i < 3; ++i) {
        const float d = px[i] / 255.0f;
        const float v = outA > 0 ? (src[i] * a + d * dstA * (1 - a)) / outA : 0;
        px[i] = uint8_t(std::lround(fb::clamp01(v) * 255));
    }
    px[3] = uint8_t(std::lround(fb::clamp01(outA) * 255));
}

fb::TextureRef blank(const char* name, int w, int h) {
    auto t = std::make_shared<fb::Texture>(name, w, h);
    std::fill(t->rgba.begin(), t->rgba.end(), uint8_t(0));
    return t;
}

fb::TextureRef screenTexture() {
    auto t = blank("demo_screen", 256, 512);
    const Color top = Color::rgb8(120, 200, 255), bottom = Color::rgb8(178, 150, 255);
    const Color icons[] = {Color::rgb8(255, 120, 110), Color::rgb8(255, 196, 80),
                           Color::rgb8(110, 215, 140), Color::rgb8(90, 160, 250),
                           Color::rgb8(200, 120, 240), Color::rgb8(255, 150, 200)};
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            uint8_t* p = t->pixel(x, y);
            over(p, fb::lerp(top, bottom, float(y) / float(t->height - 1)), 1);
            const Vec2 q{x + 0.5f, y + 0.5f};
            // Clock band, a grid of app icons and the dock.
            over(p, Color(1, 1, 1, 0.85f), edge(roundedRectDistance(q, {128, 70}, {70, 22}, 20)));
            // The icon under this pixel, if any: the grid has a pitch of 72 x 76 pixels.
            const int col = int(std::floor((q.x - 20.0f) / 72.0f)),
                      row = int(std::floor((q.y - 112.0f) / 76.0f));
            // Using floor gives -1 and not 0 just left of x = 20, so those pixels fail this test.
            // An icon is 48 pixels wide in a cell of 72 by 76 and cannot reach into its neighbour,
            // so checking one icon per pixel is enough.
            if (col >= 0 && col < 3 && row >= 0 && row < 4) {
                // The first cell spans 20 to 92 across and 112 to 188 down, which puts its centre
                // at 56, 150. These numbers must move together with the grid origin above.
                const Vec2 c{56.0f + float(col) * 72.0f, 150.0f + float(row) * 76.0f};
                over(p, icons[(row * 3 + col) % 6], edge(roundedRectDistance(q, c, {24, 24}, 10)));
            }
            over(p, Color(1, 1, 1, 0.45f), edge(roundedRectDistance(q, {128, 470}, {108, 28}, 22)));
        }
    return t;
}

fb::TextureRef pegboardTexture() {
    auto t = blank("demo_pegboard", 128, 128);
    const Color board = Color::rgb8(214, 236, 230), hole = Color::rgb8(150, 184, 176);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            uint8_t* p = t->pixel(x, y);
            over(p, board, 1);
            const Vec2 q{x + 0.5f, y + 0.5f};
            // The holes are 64 apart, half the tile, so the spacing also holds across a seam: from
            // 96 to the next tile's 32 + 128 = 160 is 64 again.
            for (Vec2 c : {Vec2{32, 32}, Vec2{96, 32}, Vec2{32, 96}, Vec2{96, 96}})
                over(p, hole, edge(glm::length(q - c) - 7.0f));
        }
    t->repeat = true;
    return t;
}

fb::TextureRef woodTexture() {
    // Light beech: long grain lines wobbling along x, a few darker streaks; tiles in both directions.
    auto t = blank("demo_wood", 256, 256);
    auto hash = [](int x) {
        uint32_t h = uint32_t(x) * 2654435761u;
        h ^= h >> 15;
        return float(h & 0xffff) / 65535.0f;
    };
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            // fx makes one full turn across the width, and the wobble uses it with the whole
            // factors 1 and 3, so the grain lines meet where the left and right edges join.
            const float fx = float(x) / 256.0f * 2 * fb::kPi, fy = float(y) / 256.0f;
            const float wobble = std::sin(fx + fy * 6) * 0.006f + std::sin(fx * 3) * 0.002f;
            const float grain = 0.5f + 0.5f * std::sin((fy + wobble) * 2 * fb::kPi * 22);
            const float streak = hash(int((fy + wobble) * 64)) > 0.85f ? 0.05f : 0.0f;
            // The cube keeps the grain lines narrow: a value of 1 darkens by 0.07, but 0.5 by less
            // than 0.01. Together with a streak the wood gets no darker than 0.88 of its base
            // colour.
            const float k = 1.0f - 0.07f * grain * grain * grain - streak;
            over(t->pixel(x, y), Color(0.91f * k, 0.76f * k, 0.56f * k), 1);
        }
    t->repeat = true;
    return t;
}

fb::AudioClipRef chimeClip() {
    // A short bell: two partials with a quick attack and an exponential tail.
    const int n = fb::kClipRate * 2 / 5;
    std::vector<float> samples(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(fb::kClipRate);
        // The attack climbs from 0 to full in 5 ms, as 0.005 * 200 = 1, so the sound does not
        // start with a click. By the end at 0.4 s the tail is down to about 0.03.
        const float env = std::min(1.0f, t * 200.0f) * std::exp(-t * 9.0f);
        samples[size_t(i)] =
            0.35f * env * (std::sin(2 * fb::kPi * 1320 * t) + 0.5f * std::sin(2 * fb::kPi * 1980 * t + 0.3f));
    }
    return fb::makeClip("demo_chime", samples);
}

fb::TextureRef paletteTexture() {
    auto t = blank("demo_palette", kPaletteCells, kPaletteCells);
    for (int i = 0; i < kSwatchCount; ++i) {
        const fb::Vec4 c = swatchColor(Swatch(i));
        // One pixel per swatch, filled row by row, so kSwatchCount must not exceed kPaletteCells
        // squared. Cells left over stay transparent.
        uint8_t* p = t->pixel(i % kPaletteCells, i / kPaletteCells);
        for (int k = 0; k < 4; ++k) p[k] = uint8_t(std::lround(fb::clamp01(c[k]) * 255));
    }
    // Neighbouring pixels are unrelated colours, and linear filtering would mix them at the
    // borders of a cell.
    t->filterLinear = false;
    return t;
}

// A five-pointed star: inside when the point is within the star polygon (even-odd by edges).
fb::SpriteRef starSprite() {
    auto t = blank("demo_star", 128, 128);
    Vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        const float a = (90.0f + 36.0f * float(i)) * fb::kDeg2Rad;
        // Even points are the tips and odd ones the notches, 36 degrees apart. The first is at 90
        // degrees, and y is subtracted because rows run downwards, so it lands at the top at {64,
        // 4}.
        const float r = i % 2 ? 26.0f : 60.0f;
        pts[i] = {64 + r * std::cos(a), 64 - r * std::sin(a)};
    }
    auto dist = [&](Vec2 q) {
        float d = 1e9f;
        bool inside = false;
        // j trails i by one and starts at 9, so the first edge runs from the last point to the
        // first and closes the outline.
        for (int i = 0, j = 9; i < 10; j = i++) {
            const Vec2 a = pts[j], b = pts[i];
            const Vec2 ab = b - a;
            // The nearest place on the edge, as a fraction from a to b. Without the clamp the edge
            // would count as an endless line and the distance past its ends would be too small.
            const float h = fb::clamp01(glm::dot(q - a, ab) / glm::dot(ab, ab));
            d = std::min(d, glm::length(q - a - ab * h));
            // Counts the edges crossed by a ray going right from q; an odd number means inside.
            // The first test lets through only edges with ends on either side of q.y, so b.y - a.y
            // is not zero in the division.
            if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) / (b.y - a.y) * ab.x) inside = !inside;
        }
        return inside ? -d : d;
    };
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const float d = dist({x + 0.5f, y + 0.5f});
            uint8_t* p = t->pixel(x, y);
            over(p, Color::rgb8(255, 255, 255), edge(d - 4));  // white sticker rim
            over(p, Color::rgb8(255, 200, 40), edge(d));
            // Adding 9 to the distance shrinks the star by 9 pixels, which leaves a darker border
            // round this lighter middle. The three layers must stay in this order, as each covers
            // part of the one before.
            over(p, Color::rgb8(255, 228, 120), edge(d + 9) * 0.8f);
        }
    return fb::spriteFromTexture(t, "star");
}

fb::SpriteRef coinSprite() {
    auto t = blank("demo_coin", 96, 96);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const float r = glm::length(Vec2{x + 0.5f, y + 0.5f} - Vec2{48, 48});
            uint8_t* p = t->pixel(x, y);
            over(p, Color::rgb8(222, 150, 20), edge(r - 44));
            over(p, Color::rgb8(255, 200, 50), edge(r - 36));
            // The absolute value makes a ring: it covers the radii from 22 - 4 = 18 to 22 + 4 =
            // 26.
            over(p, Color::rgb8(255, 230, 130), edge(std::abs(r - 22) - 4));
        }
    return fb::spriteFromTexture(t, "coin");
}

fb::TextureRef photoTexture() {
    // The "last job" snapshot: a small phone on a blue card.
    auto t = blank("demo_photo", 160, 160);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x) {
            const Vec2 q{x + 0.5f, y + 0.5f};
            uint8_t* p = t->pixel(x, y);
            over(p, fb::lerp(Color::rgb8(255, 236, 210), Color::rgb8(255, 206, 170), float(y) / 159.0f), 1);
            over(p, Color::rgb8(60, 70, 90), edge(roundedRectDistance(q, {80, 84}, {34, 62}, 12)));
            over(p, Color::rgb8(120, 200, 255), edge(roundedRectDistance(q, {80, 84}, {28, 54}, 7)));
            over(p, Color::rgb8(110, 215, 140), edge(glm::length(q - Vec2{122, 34}) - 16));
            over(p, Color::rgb8(255, 255, 255), edge(std::abs(glm::length(q - Vec2{122, 34}) - 9) - 2.2f));
        }
    return t;
}

// --- behaviours

// Turns the phone under the finger and settles it back when let go.
class PhoneTurner : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> phone;
    float yaw = 0;
    float baseTilt = 12;

    void update() override {
        fb::Engine& e = engine();
        const fb::Input& in = e.input();
        // A press that the UI has taken, such as one on the button, must not turn the phone as
        // well.
        if (in.pointerHeld() && !e.ui().ownsPress()) {
            // A drag across the whole screen would be 360 degrees, so on a screen 1080 wide the
            // limit of 75 comes after 225 pixels. The lower bound of 1 avoids dividing by a zero
            // width.
            yaw += in.pointerDelta().x * 360.0f / float(std::max(1, e.screenWidth()));
            yaw = std::clamp(yaw, -75.0f, 75.0f);
        } else {
            yaw = fb::smoothDamp(yaw, 0.0f, velocity_, 0.35f, e.time().deltaTime);
        }
        if (fb::SceneObject* p = phone.get()) {
            const float bob = std::sin(float(e.time().time) * 1.3f) * 0.04f;
            p->setLocalEulerAngles({baseTilt, yaw, 0});
            // Position and angles are written in full on each update, so a place given to the
            // phone elsewhere is lost at the next one.
            p->setLocalPosition({0, 1.72f + bob, 0.5f});
        }
    }

  private:
    // The speed that smoothDamp carries from one update to the next; a fresh zero each time would
    // spoil the easing.
    float velocity_ = 0;
};

// The demo's clockwork: the light swings, the fills run, the hint breathes.
class DemoDirector : public fb::Component {
  public:
    fb::Ref<fb::SceneObject> sun;
    fb::Ref<fb::SceneObject> sticker;
    fb::Ref<fb::Image> progress, timer, battery;
    fb::Ref<fb::Text> progressLabel, timerLabel;
    fb::Ref<fb::CanvasGroup> hint;
    // Shows a capture of the drawn phone, renewed every few seconds, where the screen can be read
    // back (the drawing one made at the end of the frame); headless it keeps its picture.
    fb::Ref<fb::RawImage> snapshot;

    void update() override {
        const float t = float(engine().time().time);
        if (t >= nextSnapshot_) {
            // Counts on from now and not from the planned time, so a long pause is followed by one
            // capture and not by a burst of late ones.
            nextSnapshot_ = t + 6.0f;
            takeSnapshot();
        }
        // Swings the light between -90 and 20 degrees of yaw. At t = 0 this gives 48, -35, the
        // same as the angles set in buildDemoScene, so the light does not jump at the start.
        if (fb::SceneObject* s = sun.get()) s->setLocalEulerAngles({48, -35 + 55 * std::sin(t * 0.45f), 0});
        if (fb::SceneObject* s = sticker.get()) {
            s->setLocalPosition({-1.3f, 2.95f + std::sin(t * 2.0f) * 0.1f, 0.2f});
            s->setLocalEulerAngles({0, 0, std::sin(t * 1.4f) * 12});
        }
        // Runs from 0 up to just under 1 every 8 seconds, so the label shows 0 to 99: at t = 6 it
        // is 0.75 and 75%.
        const float p = std::fmod(t / 8.0f, 1.0f);
        if (progress) progress->fillAmount = p;
        if (progressLabel) progressLabel->text = "Repair <b>" + std::to_string(int(p * 100)) + "%</b>";
        // Stays above 0 and reaches 15 at most. Rounded up for the label it counts from 15 to 1
        // without showing 0: at t = 14.2 there is 0.8 left, shown as 1s.
        const float left = 15.0f - std::fmod(t, 15.0f);
        if (timer) timer->fillAmount = left / 15.0f;
        if (timerLabel) timerLabel->text = std::to_string(int(std::ceil(left))) + "s";
        if (battery) battery->fillAmount = 0.55f + 0.4f * std::sin(t * 0.7f);
        if (hint) hint->alpha = 0.55f + 0.45f * std::sin(t * 2.2f);
    }

  private:
    void takeSnapshot() {
        fb::ScreenCapture& capture = engine().services().capture();
        if (!snapshot || dynamic_cast<fb::PlainCaptureProvider*>(&capture.provider())) return;
        const int w = engine().screenWidth(), h = engine().screenHeight();
        const int side = w * 3 / 5;
        // A square three fifths of the screen wide, centred across and with its middle at 0.55 of
        // the height. On 1080 by 1920 the side is 648 and the corner is at 216, 732.
        const fb::PixelRect rect{(w - side) / 2, int(float(h) * 0.55f) - side / 2, side, side};
        // The callback holds a Ref and not a pointer or `this`, because the picture may arrive
        // after the image is gone.
        capture.requestCapture(rect,
                               [target = snapshot](const std::vector<uint8_t>& rgba, int width, int height) {
                                   fb::RawImage* image = target.get();
                                   if (!image || width <= 0 || height <= 0) return;
                                   // Each capture gets a texture of its own, which replaces the
                                   // last one whole. The pixels are copied because they arrive as
                                   // a const reference.
                                   auto tex = std::make_shared<fb::Texture>("snapshot", width, height);
                                   tex->rgba = rgba;
                                   image->texture = std::move(tex);
                               });
    }
    float nextSnapshot_ = 2.0f;
};

// --- building helpers

fb::SceneObject& meshObject(fb::Engine& e, const char* name, fb::MeshRef mesh, fb::MaterialRef mat,
                            fb::SceneObject* parent = nullptr) {
    fb::SceneObject& o = e.createObject(name, parent);
    auto& mr = o.addComponent<fb::MeshRenderer>();
    mr.mesh = std::move(mesh);
    // Sets the shared material, so objects given the same MaterialRef, like the tools, use one
    // material and a change to it shows on all of them.
    mr.setSharedMaterial(std::move(mat));
    return o;
}

fb::MaterialRef material(const char* name, Color c, fb::TextureRef tex = nullptr, float gloss = 0.3f) {
    auto m = std::make_shared<fb::Material>(name, c, std::move(tex));
    m->glossiness = gloss;
    return m;
}

fb::RectTransform& uiRect(fb::SceneObject& o, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& rt = o.addComponent<fb::RectTransform>();
    // With both anchors on one point the rectangle does not stretch with its parent, and sizeDelta
    // is its full size. The position counts from that point with y upwards, so {0.5, 1} with {0,
    // -110} is 110 below the top middle.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

fb::Image& panel(fb::Engine& e, const char* name, fb::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                 Color c, float radius) {
    fb::SceneObject& o = e.createObject(name, &parent);
    uiRect(o, anchor, pos, size);
    auto& img = o.addComponent<fb::Image>();
    img.color = c;
    img.cornerRadius = radius;
    return img;
}

fb::Text& label(fb::Engine& e, const char* name, fb::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                std::string text, float fontSize, Color c, fb::Text::Align align = fb::Text::Align::Center) {
    fb::SceneObject& o = e.createObject(name, &parent);
    uiRect(o, anchor, pos, size);
    auto& t = o.addComponent<fb::Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = c;
    t.alignment = align;
    return t;
}

}  // namespace

void buildDemoScene(fb::Engine& e) {
    const Color ink = Color::rgb8(44, 54, 72);
    const auto palette = paletteTexture();
    // One star sprite serves the particles, the sticker, the coin label's sprite list, the button
    // and the footer.
    const auto star = starSprite();
    const auto coin = coinSprite();

    // Camera and light.
    fb::SceneObject& camObj = e.createObject("Main Camera");
    camObj.setTag("MainCamera");
    auto& cam = camObj.addComponent<fb::Camera>();
    cam.fieldOfView = 44;
    cam.backgroundColor = Color::rgb8(226, 240, 246);
    camObj.setPosition({0, 3.9f, -7.6f});
    // Has to follow setPosition, since the direction to the target depends on where the camera
    // stands.
    camObj.lookAt({0, 1.45f, 0.6f});

    fb::SceneObject& sun = e.createObject("Sun");
    auto& light = sun.addComponent<fb::DirectionalLight>();
    light.intensity = 0.8f;
    light.ambient = Color(0.55f, 0.57f, 0.62f);
    sun.setLocalEulerAngles({48, -35, 0});

    // The workshop: a pegboard wall, the bench and a few tools on it.
    auto wallMat = material("pegboard", Color::white(), pegboardTexture(), 0.05f);
    // Close to the wall's 18 by 12 shape, so a tile comes out nearly square, 1.29 by 1.33, and the
    // holes stay nearly round.
    wallMat->textureScale = {14, 9};
    fb::SceneObject& wall = meshObject(e, "Wall", quadParts({18, 12}).build("wall"), wallMat);
    wall.setPosition({0, 3.5f, 3.4f});

    auto benchMat = material("wood", Color::white(), woodTexture(), 0.25f);
    benchMat->textureScale = {2, 1.5f};
    fb::SceneObject& bench = meshObject(e, "Workbench", makeWorkbench(), benchMat);
    bench.setLocalScale({2.6f, 1.6f, 2.6f});
    // Read after the scale is set, because the bounds are wanted in world units. The tools' parent
    // is placed at this height, so a local y of 0 is the top of the bench.
    const float top = bench.getComponent<fb::MeshRenderer>()->worldBounds().max.y;
    fb::SceneObject& tools = e.createObject("Tools");
    tools.setPosition({0, top, 0});

    // Tools come at the kit's real-world sizes; scale them to read at a glance.
    auto toolsMat = material("palette", Color::white(), palette, 0.45f);
    auto fit = [](fb::SceneObject& o, float length) {
        const fb::Vec3 size = o.getComponent<fb::MeshRenderer>()->mesh->bounds.size();
        // The small floor avoids dividing by zero for a mesh without size. The scale is the same
        // on all axes and keeps the shape: a tool 0.2 long fitted to 1.9 grows 9.5 times.
        const float longest = std::max({size.x, size.y, size.z, 1e-4f});
        o.setLocalScale(Vec3(length / longest));
    };
    fb::SceneObject& driver = meshObject(e, "Screwdriver", makeScrewdriver(), toolsMat, &tools);
    fit(driver, 1.9f);
    driver.setLocalPosition({-1.35f, 0.1f, 1.1f});
    driver.setLocalEulerAngles({0, 35, 90});
    auto steel = material("steel", Color::rgb8(176, 186, 198), nullptr, 0.8f);
    for (int i = 0; i < 3; ++i) {
        fb::SceneObject& screw = meshObject(e, "Screw", makeScrew(), steel, &tools);
        fit(screw, 0.3f);
        screw.setLocalPosition({0.95f + 0.32f * float(i), 0.06f, -1.55f + 0.18f * float(i)});
        screw.setLocalEulerAngles({-90, 0, 0});
    }
    fb::SceneObject& charger = meshObject(
        e, "Charger", boxParts({0.7f, 0.55f, 0.55f}).paint(Swatch::White).build("charger"), toolsMat, &tools);
    charger.setLocalPosition({1.55f, 0.28f, 1.7f});
    charger.setLocalEulerAngles({0, -20, 0});

    // The phone: a rounded body with its screen, an outline highlight, sparkles and its cable.
    fb::SceneObject& phone = e.createObject("Phone", &tools);
    RoundedBoxParams body;
    body.width = 1.6f;
    body.height = 3.25f;
    body.depth = 0.2f;
    body.cornerRadius = 0.26f;
    body.bevel = 0.06f;
    meshObject(e, "Body", makeRoundedBox(body, "phone_body"),
               material("body", Color::rgb8(255, 128, 112), nullptr, 0.6f), &phone);
    phone.addComponent<fb::Outline>().width = 7;
    auto screenMat = material("screen", Color::white(), screenTexture());
    // Shows the picture at its own brightness, whatever the swinging light does.
    screenMat->unlit = true;
    fb::SceneObject& screen =
        meshObject(e, "Screen", quadParts({1.42f, 3.0f}).build("screen"), screenMat, &phone);
    // The front faces the camera, towards negative z. The extra 0.004 lifts the screen off the
    // body, as two surfaces at the same depth would flicker.
    screen.setLocalPosition({0, 0, -body.depth * 0.5f - 0.004f});

    fb::SceneObject& sparkles = e.createObject("Sparkles", &phone);
    sparkles.setLocalPosition({0, 0.6f, -0.4f});
    auto& ps = sparkles.addComponent<fb::ParticleSystem>();
    ps.looping = true;
    // Sparkles run from the start, so the first press of the button normally stops them.
    ps.playOnAwake = true;
    ps.duration = 2;
    ps.rateOverTime = 14;
    ps.burstCount = 8;
    ps.startLifetime = 1.4f;
    ps.startSpeed = 1.3f;
    ps.startSize = 0.22f;
    ps.startColor = Color::rgb8(255, 214, 90);
    ps.sprite = star;
    ps.gravity = -0.4f;

    fb::SceneObject& cable = e.createObject("Cable", &tools);
    auto& line = cable.addComponent<fb::LineRenderer>();
    line.useWorldSpace = false;
    line.startWidth = line.endWidth = 0.07f;
    line.startColor = Color::rgb8(70, 80, 100);
    line.endColor = Color::rgb8(120, 130, 150);
    {
        const Vec3 a{0, 0.1f, 0.5f}, b{1.3f, 0.2f, 1.6f};
        const int n = 24;
        line.setPositionCount(n);
        for (int i = 0; i < n; ++i) {
            const float f = float(i) / float(n - 1);
            Vec3 p = glm::mix(a, b, f);
            // The sine is 0 at both ends, so the cable still starts at a and finishes at b while
            // its middle bends towards the camera. Halfway along, z is 1.05 - 0.9 = 0.15.
            p.z -= std::sin(f * fb::kPi) * 0.9f;
            p.y += std::sin(f * fb::kPi * 2) * 0.04f;
            line.setPosition(i, p);
        }
    }

    fb::SceneObject& stickerObj = e.createObject("Sticker");
    auto& sr = stickerObj.addComponent<fb::SpriteRenderer>();
    sr.sprite = star;
    sr.color = Color(1, 1, 1, 0.92f);
    stickerObj.setLocalScale(Vec3(0.7f));

    // The UI: header with coins, progress, timer, battery, snapshot, hint and a button.
    fb::SceneObject& canvasObj = e.createObject("Canvas");
    canvasObj.addComponent<fb::Canvas>();
    canvasObj.addComponent<fb::RectTransform>();

    fb::Image& header =
        panel(e, "Header", canvasObj, {0.5f, 1}, {0, -110}, {1000, 150}, Color(1, 1, 1, 0.94f), 40);
    label(e, "Title", header.object(), {0, 0.5f}, {300, 0}, {520, 110},
          "Fixbench <color=#ff7a66>Workshop</color>", 54, ink, fb::Text::Align::Left)
        .bold = true;
    fb::Text& coins = label(e, "Coins", header.object(), {1, 0.5f}, {-150, 0}, {240, 100}, "<sprite=0> 1,250",
                            50, ink, fb::Text::Align::Right);
    // The number in a sprite tag is an index into this list, so <sprite=0> is the coin here but
    // the star in the button and the footer.
    coins.spriteAsset = {coin, star};

    fb::Image& barBack =
        panel(e, "ProgressBack", canvasObj, {0.5f, 1}, {0, -250}, {860, 44}, Color::rgb8(214, 224, 234), 22);
    // A child of the same size as its back, so a full bar covers it exactly. DemoDirector changes
    // fillAmount, which relies on the Filled type set below.
    fb::Image& bar = panel(e, "ProgressFill", barBack.object(), {0.5f, 0.5f}, {0, 0}, {860, 44},
                           Color::rgb8(96, 204, 132), 22);
    bar.type = fb::Image::Type::Filled;
    bar.fillMethod = fb::Image::FillMethod::Horizontal;
    bar.fillOrigin = 0;
    fb::Text& barText =
        label(e, "ProgressLabel", canvasObj, {0.5f, 1}, {0, -310}, {860, 60}, "Repair 0%", 40, ink);

    fb::Image& dial =
        panel(e, "TimerBack", canvasObj, {0, 1}, {130, -430}, {170, 170}, Color(1, 1, 1, 0.9f), 85);
    fb::Image& ring =
        panel(e, "TimerFill", dial.object(), {0.5f, 0.5f}, {0, 0}, {150, 150}, Color::rgb8(255, 160, 64), 75);
    ring.type = fb::Image::Type::Filled;
    ring.fillMethod = fb::Image::FillMethod::Radial360;
    ring.fillOrigin = 2;
    // Created after the ring so that it covers the ring's middle, leaving a band of (150 - 104) /
    // 2 = 23. The corner radius is half the size on all three parts, which makes them round.
    panel(e, "TimerFace", dial.object(), {0.5f, 0.5f}, {0, 0}, {104, 104}, Color::white(), 52);
    fb::Text& timerText =
        label(e, "TimerLabel", dial.object(), {0.5f, 0.5f}, {0, 0}, {120, 80}, "15s", 40, ink);

    fb::Image& cell =
        panel(e, "BatteryBack", canvasObj, {1, 1}, {-110, -430}, {96, 170}, Color(1, 1, 1, 0.9f), 18);
    // Leaves a border of 12 on every side of the cell: (96 - 72) / 2 and (170 - 146) / 2.
    fb::Image& charge = panel(e, "BatteryFill", cell.object(), {0.5f, 0.5f}, {0, 0}, {72, 146},
                              Color::rgb8(96, 204, 132), 10);
    charge.type = fb::Image::Type::Filled;
    charge.fillMethod = fb::Image::FillMethod::Vertical;
    charge.fillOrigin = 0;

    fb::Image& card = panel(e, "SnapshotCard", canvasObj, {0, 0}, {150, 420}, {212, 250}, Color::white(), 24);
    fb::SceneObject& photoObj = e.createObject("Snapshot", &card.object());
    uiRect(photoObj, {0.5f, 1}, {0, -100}, {180, 180});
    auto& photo = photoObj.addComponent<fb::RawImage>();
    // The picture shown until the first capture replaces it, two seconds in at the earliest.
    photo.texture = photoTexture();
    label(e, "SnapshotLabel", card.object(), {0.5f, 0}, {0, 30}, {200, 40}, "Last job", 30, ink);

    fb::SceneObject& hintObj = e.createObject("Hint", &canvasObj);
    uiRect(hintObj, {0.5f, 0}, {40, 470}, {560, 110});
    // DemoDirector fades this group, so the panel and its text change together.
    auto& group = hintObj.addComponent<fb::CanvasGroup>();
    hintObj.addComponent<fb::Image>().color = Color::rgb8(44, 54, 72, 225);
    hintObj.getComponent<fb::Image>()->cornerRadius = 55;
    // Keeps this image from catching the press, since a press owned by the UI does not turn the
    // phone.
    hintObj.getComponent<fb::Image>()->raycastTarget = false;
    label(e, "HintText", hintObj, {0.5f, 0.5f}, {0, 0}, {560, 90}, "Drag to turn the phone", 42,
          Color::white());

    fb::Image& button =
        panel(e, "SparkleButton", canvasObj, {0.5f, 0}, {0, 240}, {520, 130}, Color::rgb8(84, 140, 255), 65);
    auto& btn = button.object().addComponent<fb::Button>();
    auto& chime = button.object().addComponent<fb::AudioSource>();
    chime.clip = chimeClip();
    fb::Ref<fb::ParticleSystem> sparklesRef(&ps);
    fb::Ref<fb::AudioSource> chimeRef(&chime);
    // The listener keeps Refs and tests them, so a press does nothing for a part that no longer
    // exists. The chime plays on each press, while the sparkles switch between running and
    // stopped.
    btn.addListener([sparklesRef, chimeRef] {
        if (fb::AudioSource* a = chimeRef.get()) a->play();
        if (fb::ParticleSystem* s = sparklesRef.get()) {
            if (s->isEmitting())
                s->stop();
            else
                s->play();
        }
    });
    label(e, "ButtonText", button.object(), {0.5f, 0.5f}, {0, 0}, {480, 110}, "<sprite=0> Sparkle", 52,
          Color::white())
        .spriteAsset = {star};
    label(e, "Footer", canvasObj, {0.5f, 0}, {0, 100}, {1000, 60},
          "Fix it, polish it, <i>deliver it</i> <sprite=0><sprite=0><sprite=0>", 38, ink)
        .spriteAsset = {star};

    // Behaviours last, once everything they point at exists.
    fb::SceneObject& director = e.createObject("Director");
    auto& turner = director.addComponent<PhoneTurner>();
    turner.phone = &phone;
    // The fields stay empty until the lines below fill them, and what is left unset is skipped in
    // update.
    auto& d = director.addComponent<DemoDirector>();
    d.sun = &sun;
    d.sticker = &stickerObj;
    d.progress = &bar;
    d.progressLabel = &barText;
    d.timer = &ring;
    d.timerLabel = &timerText;
    d.battery = &charge;
    d.hint = &group;
    d.snapshot = &photo;
}

void registerDemoScene(fb::Engine& engine) {
    // Nothing is built here; the objects are made when the engine runs this callback. The scene
    // argument is ignored because buildDemoScene creates everything through the engine.
    engine.registerScene(kDemoSceneIndex, kDemoSceneName,
                         [](fb::Engine& e, fb::Scene&) { buildDemoScene(e); });
}

}  // namespace content::demo
