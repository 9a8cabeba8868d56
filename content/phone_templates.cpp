#include "content/phone_templates.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "content/assets/asset_kit.h"
#include "content/assets/meshes.h"
#include "content/part_hints.h"
#include "content/scene_kit.h"
#include "content/workshop_layout.h"
#include "lockscreen/passcode_lock.h"
#include "platform/paint/paint.h"
#include "platform/physics/collider.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "repair/damaged_look.h"
#include "repair/drop_glow.h"
#include "repair/part_drag.h"
#include "repair/screw.h"
#include "repair/sticker_holder.h"
#include "workshop/job_ticket.h"
#include "workshop/phone_showcase.h"

namespace content {

using fb::Color;
using fb::Mat4;
using fb::Quat;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
namespace tags = fixbench::tags;

namespace {

// --- the shape of a body (Android frame: back at +z, screen at -z, top at +y)

struct Shape {
    std::string key;  // names the meshes shared by every body of this outline
    float width, length;
    float corner, bevel;
};

// The bodies the part layouts below were drawn for; every model's layout is scaled from its
// make's reference to its own outline.
constexpr Vec2 kAndroidReference{0.074f, 0.152f};
constexpr Vec2 kAppleReference{0.071f, 0.146f};
constexpr float kAndroidBevel = 0.0032f, kAppleBevel = 0.0014f;

Shape shapeOf(const PhoneModel& m) {
    char key[48];
    std::snprintf(key, sizeof key, "%s.%.1f.%.1f.%.1f", m.make == Make::Apple ? "apple" : "android",
                  m.width * 1000, m.length * 1000, m.corner * 1000);
    return {key, m.width, m.length, m.corner, m.make == Make::Apple ? kAppleBevel : kAndroidBevel};
}

// Heights through the phone.
constexpr float kFrameFront = -0.008f;
constexpr float kFrameBack = 0.001f;
constexpr float kCoverBack = 0.008f;
constexpr float kScreenFront = -0.0086f;  // the wallpaper's face
constexpr float kBoardTop = 0.0017f;
// Real size of a screw head and how far a screw rises when it comes out: the length of its
// thread (1.15 head diameters), so that it is seen to come free of the hole.
constexpr float kScrewHead = 0.0038f;
constexpr float kScrewRise = 0.0044f;
constexpr float kScrewScale = kScrewHead / 0.06f;  // the kit's screw head is 0.06 across

struct PartPlan {
    Vec2 centre;  // on the board, Android frame
    Vec3 size;    // real size
};
// Components 1-4 (battery, camera, speaker, charging port), the chip, the cover screws and the
// adhesive sheet, on one body.
struct Layout {
    std::array<PartPlan, 5> parts;  // index 0 unused
    Vec2 chip;
    Vec2 cameraBump;
    Vec2 coverScrews{0.011f, -0.0685f};       // the right one; the left one mirrors it
    Vec3 sheetPlace{0.0f, -0.006f, 0.0052f};  // over the battery, on top of the parts
    Vec2 sheetSize{0.050f, 0.066f};
    std::string key{};  // names the meshes sized by this layout
};
const Layout kAndroidLayout{{{{{0, 0}, {0, 0, 0}},
                              {{0.0f, -0.006f}, {0.054f, 0.072f, 0.0030f}},
                              {{0.017f, 0.052f}, {0.024f, 0.026f, 0.0038f}},
                              {{0.017f, -0.062f}, {0.024f, 0.014f, 0.0026f}},
                              {{-0.013f, -0.064f}, {0.020f, 0.012f, 0.0028f}}}},
                            {-0.016f, 0.050f},
                            {0.017f, 0.052f}};
const Layout kAppleLayout{{{{{0, 0}, {0, 0, 0}},
                            {{0.004f, -0.008f}, {0.046f, 0.074f, 0.0030f}},
                            {{0.016f, 0.050f}, {0.026f, 0.028f, 0.0042f}},
                            {{-0.016f, -0.060f}, {0.020f, 0.014f, 0.0026f}},
                            {{0.008f, -0.066f}, {0.022f, 0.010f, 0.0028f}}}},
                          {-0.014f, 0.048f},
                          {0.016f, 0.050f}};

// The make's layout stretched over this body's outline: places and footprints scale with the
// width and the length, heights stay (the parts still rest on the board and under the cover).
Layout layoutOf(const Shape& s, Make make) {
    const bool apple = make == Make::Apple;
    Layout out = apple ? kAppleLayout : kAndroidLayout;
    const Vec2 reference = apple ? kAppleReference : kAndroidReference;
    const Vec2 k{s.width / reference.x, s.length / reference.y};
    for (size_t i = 1; i < out.parts.size(); ++i) {
        out.parts[i].centre *= k;
        out.parts[i].size.x *= k.x;
        out.parts[i].size.y *= k.y;
    }
    out.chip *= k;
    out.cameraBump *= k;
    out.coverScrews.y *= k.y;
    out.sheetPlace.x *= k.x;
    out.sheetPlace.y *= k.y;
    out.sheetSize *= k;
    char key[48];
    std::snprintf(key, sizeof key, "%s.%.1f.%.1f", apple ? "apple" : "android", s.width * 1000,
                  s.length * 1000);
    out.key = key;
    return out;
}

constexpr const char* kComponentNames[5] = {"", "Battery", "Camera", "Speaker", "Charging Port"};

// --- placing in the phone's frame

// iPhone models are the Android build turned half a turn about the phone's own y axis. Every
// object placed directly in the phone's frame goes through here; what lies below it follows.
struct Frame {
    bool turned = false;
    Vec3 at(Vec3 p) const { return turned ? Vec3{-p.x, p.y, -p.z} : p; }
    Quat turn(Vec3 euler) const {
        Quat q = fb::quatFromEuler(euler);
        return turned ? fb::quatFromEuler({0, 180, 0}) * q : q;
    }
    void place(SceneObject& o, Vec3 p, Vec3 euler = {0, 0, 0}) const {
        o.setLocalPosition(at(p));
        o.setLocalRotation(turn(euler));
    }
};

// --- meshes and materials, made once

Mat4 translate(Vec3 p) {
    return glm::translate(Mat4(1.0f), p);
}
Mat4 scaleBy(Vec3 s) {
    return glm::scale(Mat4(1.0f), s);
}

// A rounded slab thinner than the mesh helper allows: built at 1 mm and pressed flat.
MeshBuilder thinSlab(float width, float length, float depth, float corner) {
    RoundedBoxParams p;
    p.width = width;
    p.height = length;
    p.depth = 0.001f;
    p.cornerRadius = corner;
    p.bevel = 0.0002f;
    p.cornerSegments = 6;
    p.bevelSegments = 1;
    MeshBuilder out;
    out.append(roundedBoxParts(p), scaleBy({1, 1, depth / 0.001f}));
    return out;
}

std::string keyed(const char* what, const Shape& s) {
    return std::string("phone.") + what + "." + s.key;
}

fb::MeshRef coverMesh(const Shape& s) {
    return cachedMesh(keyed("cover", s), [&] {
        RoundedBoxParams p;
        p.width = s.width;
        p.height = s.length;
        p.depth = kCoverBack - kFrameBack;
        p.cornerRadius = s.corner;
        p.bevel = s.bevel;
        MeshBuilder mb;
        mb.append(roundedBoxParts(p), translate({0, 0, (kCoverBack + kFrameBack) * 0.5f}));
        return mb.build(keyed("cover", s));
    });
}

fb::MeshRef frameMesh(const Shape& s) {
    return cachedMesh(keyed("frame", s), [&] {
        RoundedBoxParams p;
        p.width = s.width;
        p.height = s.length;
        p.depth = kFrameBack - kFrameFront;
        p.cornerRadius = s.corner;
        p.bevel = s.bevel * 0.6f;
        MeshBuilder mb;
        mb.append(roundedBoxParts(p), translate({0, 0, (kFrameBack + kFrameFront) * 0.5f}));
        return mb.build(keyed("frame", s));
    });
}

// The black glass over the whole front.
fb::MeshRef glassMesh(const Shape& s) {
    return cachedMesh(keyed("glass", s), [&] {
        MeshBuilder mb;
        mb.append(thinSlab(s.width - 0.0016f, s.length - 0.0016f, 0.0003f, s.corner - 0.0008f),
                  translate({0, 0, kFrameFront - 0.00015f}));
        return mb.build(keyed("glass", s));
    });
}

Vec2 screenSize(const Shape& s) {
    return {s.width - 0.0066f, s.length - 0.011f};
}

fb::MeshRef screenMesh(const Shape& s) {
    return cachedMesh(keyed("screen", s), [&] {
        const Vec2 size = screenSize(s);
        MeshBuilder mb;
        mb.append(thinSlab(size.x, size.y, 0.0002f, s.corner - 0.0032f),
                  translate({0, 0, kScreenFront + 0.0001f}));
        return mb.build(keyed("screen", s));
    });
}

fb::MeshRef boardMesh(const Shape& s) {
    return cachedMesh(keyed("board", s), [&] {
        MeshBuilder mb;
        mb.append(boxParts({s.width - 0.008f, s.length - 0.010f, kBoardTop - kFrameBack}),
                  translate({0, 0, (kBoardTop + kFrameBack) * 0.5f}));
        return mb.build(keyed("board", s));
    });
}

fb::MeshRef buttonsMesh(const Shape& s) {
    return cachedMesh(keyed("buttons", s), [&] {
        const float side = s.width * 0.5f + 0.0004f;
        const float z = (kFrameBack + kFrameFront) * 0.5f;
        MeshBuilder mb;
        mb.append(boxParts({0.0012f, 0.022f, 0.0038f}), translate({-side, 0.028f, z}));  // volume
        mb.append(boxParts({0.0012f, 0.013f, 0.0038f}), translate({side, 0.032f, z}));   // power
        return mb.build(keyed("buttons", s));
    });
}

fb::MeshRef chipMesh() {
    return cachedMesh("phone.chip", [] {
        MeshBuilder mb;
        mb.append(boxParts({0.016f, 0.016f, 0.0012f}), translate({0, 0, 0.0006f}));
        return mb.build("phone.chip");
    });
}

// A component's box, built at 1/80 of its size for the component's scale of 80.
fb::MeshRef partMesh(const Layout& lay, int index) {
    const PartPlan& plan = lay.parts[size_t(index)];
    const std::string key = "phone.part." + lay.key + "." + std::to_string(index);
    return cachedMesh(key, [&] { return boxParts(plan.size / phone::kPartScale).build(key); });
}

const char* bumpName(CameraBump b) {
    switch (b) {
        case CameraBump::Pill:
            return "pill";
        case CameraBump::Disc:
            return "disc";
        case CameraBump::Grid:
            return "grid";
        case CameraBump::Bar:
            return "bar";
        case CameraBump::Solo:
            return "solo";
        case CameraBump::Column:
            return "column";
        case CameraBump::Duo:
            return "duo";
        case CameraBump::Triad:
            return "triad";
        case CameraBump::Diagonal:
            return "diagonal";
        case CameraBump::Ring:
            return "ring";
    }
    return "";
}

// Where the bump sits on the cover: over the camera, except the bar, which spans the back.
Vec2 bumpPlace(CameraBump b, const Layout& lay) {
    return b == CameraBump::Bar ? Vec2{0.0f, lay.cameraBump.y} : lay.cameraBump;
}

// The camera bump on the back: an island with its lenses and flash, coloured through the palette.
// `island` is the swatch of the island's body, picked to stand out from the cover; the bar's
// length follows the body's width.
fb::MeshRef bumpMesh(CameraBump style, Swatch island, const Shape& s) {
    char key[64];
    std::snprintf(key, sizeof key, "phone.bump.%s.%d.%.1f", bumpName(style), int(island), s.width * 1000);
    return cachedMesh(key, [&] {
        MeshBuilder mb;
        const Mat4 alongZ = glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0));
        const Mat4 facingOut = glm::rotate(Mat4(1.0f), glm::radians(180.0f), Vec3(0, 1, 0));
        // Lenses and flash stand on the island's top (1.2 mm), or on the cover where there is none.
        auto lens = [&](Vec2 at, float r) {
            MeshBuilder ring = cylinderParts(r, 0.0014f, 20);
            ring.paint(island == Swatch::Rubber ? Swatch::DarkSteel : Swatch::Rubber);
            mb.append(ring, translate({at.x, at.y, 0.0013f}) * alongZ);
            MeshBuilder glass = discParts(r * 0.62f, 20);
            glass.paint(Swatch::Blue);
            mb.append(glass, translate({at.x, at.y, 0.00205f}) * facingOut);
            MeshBuilder glint = discParts(r * 0.18f, 10);
            glint.paint(Swatch::White);
            mb.append(glint, translate({at.x + r * 0.22f, at.y + r * 0.22f, 0.00207f}) * facingOut);
        };
        auto flash = [&](Vec2 at) {
            MeshBuilder f = cylinderParts(0.0016f, 0.0012f, 14);
            f.paint(Swatch::Cream);
            mb.append(f, translate({at.x, at.y, 0.0012f}) * alongZ);
        };
        auto slab = [&](float w, float h, float corner) {
            RoundedBoxParams p{w, h, 0.0012f, corner, 0.0005f, 8, 2};
            MeshBuilder body = roundedBoxParts(p);
            body.paint(island);
            mb.append(body, translate({0, 0, 0.0006f}));
        };
        auto disc = [&](float r) {
            MeshBuilder body = cylinderParts(r, 0.0012f, 32);
            body.paint(island);
            mb.append(body, translate({0, 0, 0.0006f}) * alongZ);
        };
        switch (style) {
            case CameraBump::Pill:
                slab(0.015f, 0.032f, 0.0074f);
                lens({0, 0.0076f}, 0.0047f);
                lens({0, -0.0064f}, 0.0040f);
                flash({0, -0.0006f});
                break;
            case CameraBump::Disc:
                disc(0.0125f);
                lens({0.0042f, 0.0042f}, 0.0038f);
                lens({-0.0042f, -0.0042f}, 0.0038f);
                lens({0.0042f, -0.0042f}, 0.0030f);
                flash({-0.0044f, 0.0044f});
                break;
            case CameraBump::Grid:
                slab(0.026f, 0.026f, 0.005f);
                for (float x : {-0.0058f, 0.0058f})
                    for (float y : {-0.0058f, 0.0058f}) lens({x, y}, 0.0040f);
                break;
            case CameraBump::Bar: {
                const float w = s.width - 0.010f;
                slab(w, 0.017f, 0.0085f);
                for (int i = 0; i < 3; ++i) lens({w * 0.5f - 0.008f - float(i) * 0.0105f, 0}, 0.0044f);
                flash({-w * 0.5f + 0.0075f, 0});
                break;
            }
            case CameraBump::Solo:
                lens({0, 0}, 0.0068f);
                flash({-0.0105f, 0.0030f});
                break;
            case CameraBump::Column:
                slab(0.0125f, 0.040f, 0.0062f);
                for (int i = 0; i < 3; ++i) lens({0, 0.0125f - float(i) * 0.0115f}, 0.0045f);
                flash({0, -0.0170f});
                break;
            case CameraBump::Duo:
                lens({0, 0.0066f}, 0.0058f);
                lens({0, -0.0066f}, 0.0058f);
                flash({0.0095f, 0});
                break;
            case CameraBump::Triad:
                slab(0.031f, 0.031f, 0.008f);
                lens({0.0068f, 0.0068f}, 0.0052f);
                lens({0.0068f, -0.0068f}, 0.0052f);
                lens({-0.0068f, 0.0f}, 0.0052f);
                flash({-0.0075f, 0.0085f});
                break;
            case CameraBump::Diagonal:
                slab(0.021f, 0.021f, 0.0055f);
                lens({0.0045f, 0.0045f}, 0.0040f);
                lens({-0.0045f, -0.0045f}, 0.0040f);
                flash({-0.0050f, 0.0050f});
                break;
            case CameraBump::Ring:
                disc(0.0150f);
                for (int i = 0; i < 4; ++i) {
                    const float a = glm::radians(45.0f + 90.0f * float(i));
                    lens({0.0078f * std::cos(a), 0.0078f * std::sin(a)}, 0.0040f);
                }
                flash({0, 0});
                break;
        }
        return mb.build(key);
    });
}

// The adhesive sheet and its backing, sized to the battery they cover.
fb::MeshRef sheetMesh(const Layout& lay) {
    const std::string key = "phone.adhesive." + lay.key;
    return cachedMesh(key, [&] {
        MeshBuilder mb;
        mb.append(thinSlab(lay.sheetSize.x, lay.sheetSize.y, 0.0003f, 0.004f));
        return mb.build(key);
    });
}

fb::MeshRef backingMesh(const Layout& lay) {
    const std::string key = "phone.adhesive.backing." + lay.key;
    return cachedMesh(key, [&] {
        const Vec2 size = lay.sheetSize + Vec2(0.002f);
        MeshBuilder mb;
        mb.append(thinSlab(size.x, size.y, 0.0002f, 0.004f), translate({0, 0, 0.00026f}));
        // A pull tab at the lower end.
        mb.append(thinSlab(0.014f, 0.010f, 0.0002f, 0.003f),
                  translate({0, -size.y * 0.5f - 0.003f, 0.00026f}));
        return mb.build(key);
    });
}

const AssetKit& kit() {
    return AssetKit::get();
}

fb::MaterialRef colourMaterial(const char* key, Color c, float gloss) {
    return cachedMaterial(key, {c, nullptr, gloss});
}

fb::MaterialRef paletteMaterial() {
    return cachedMaterial("palette", {Color::white(), kit().textures().palette, 0.6f});
}

fb::MaterialRef modelMaterial(const char* what, int number, Color c, float gloss) {
    char key[40];
    std::snprintf(key, sizeof key, "phone.%s.%d", what, number);
    return cachedMaterial(key, {c, nullptr, gloss});
}

// The highlight of each finish; a metal frame shines like its cover, the others stay satin.
float coverGloss(Finish f) {
    switch (f) {
        case Finish::Matte:
            return 0.08f;
        case Finish::Satin:
            return 0.4f;
        case Finish::Gloss:
            return 0.85f;
        case Finish::Metal:
            return 1.0f;
    }
    return 0.4f;
}
float frameGloss(Finish f) {
    return f == Finish::Metal ? 1.0f : 0.7f;
}

// The camera island is dark on light covers and light on dark ones, so it reads on every body.
Swatch islandSwatch(const PhoneModel& m) {
    const float luminance = 0.2126f * m.body.r + 0.7152f * m.body.g + 0.0722f * m.body.b;
    if (luminance < 0.2f) return Swatch::Steel;
    return m.finish == Finish::Metal ? Swatch::DarkSteel : Swatch::Rubber;
}

fb::MaterialRef screenMaterial(int wallpaper) {
    const auto& papers = kit().textures().wallpapers;
    const fb::TextureRef tex = papers.empty() ? nullptr : papers[size_t(wallpaper) % papers.size()];
    char key[32];
    std::snprintf(key, sizeof key, "phone.screen.%d", wallpaper);
    MaterialLook plan{Color::white(), tex, 0.9f, true};
    return cachedMaterial(key, plan);
}

fb::TextureRef partTexture(int index, bool damaged) {
    const auto& t = kit().textures();
    switch (index) {
        case 1:
            return damaged ? t.batteryDamaged : t.battery;
        case 2:
            return damaged ? t.cameraDamaged : t.camera;
        case 3:
            return damaged ? t.speakerDamaged : t.speaker;
        default:
            return damaged ? t.chargingPortDamaged : t.chargingPort;
    }
}

fb::MaterialRef partMaterial(int index) {
    char key[32];
    std::snprintf(key, sizeof key, "phone.part.%d", index);
    return cachedMaterial(key, {Color::white(), partTexture(index, false), 0.45f});
}

fb::MaterialRef screwMaterial() {
    return colourMaterial("phone.screw", Color::rgb8(196, 202, 212), 0.85f);
}

// A sprite on a plain node, sized in world units (before its parents' scale).
fb::SpriteRenderer& spriteNode(fb::Engine& e, std::string name, SceneObject& parent, fb::SpriteRef sprite,
                               Vec2 worldSize, Vec3 localPosition, Color color, float parentScale = 1.0f) {
    const Vec2 native = spriteWorldSize(sprite);
    const Vec2 s = native.x > 0 && native.y > 0 ? worldSize / native / parentScale : Vec2(1);
    SceneObject& o = node(e, std::move(name), &parent, localPosition, {0, 0, 0}, {s.x, s.y, 1});
    auto& sr = o.addComponent<fb::SpriteRenderer>();
    sr.sprite = std::move(sprite);
    sr.color = color;
    return sr;
}

// --- the parts of a phone

// A screw set into a surface whose outward normal is local +z. `scale` is the world scale of the
// parent (the screw keeps its real size under a component's scale of 80).
SceneObject& addScrew(fb::Engine& e, SceneObject& parent, std::string name, Vec3 in, Vec3 out, bool startsOut,
                      float parentScale, const std::string& tag, const Frame* frame) {
    static const fb::MeshRef head = kit().meshes().screwHead, shaft = kit().meshes().screwShaft;
    const float s = kScrewScale / parentScale;
    SceneObject& o = node(e, std::move(name), &parent);
    // The kit's screw points along its +z; turned, it points into the surface.
    if (frame)
        frame->place(o, startsOut ? out : in, {0, 180, 0});
    else {
        o.setLocalPosition(startsOut ? out : in);
        o.setLocalEulerAngles({0, 180, 0});
    }
    o.setLocalScale(Vec3(s));
    o.setTag(tag);
    addMesh(o, head, screwMaterial());
    addBox(o, {0, 0, 0.01f}, {0.08f, 0.08f, 0.09f}, true, false);
    auto& sc = o.addComponent<fixbench::Screw>();
    sc.outTurn = {0, 0, 720};
    sc.outPosition = frame ? frame->at(out) : out;
    sc.inPosition = frame ? frame->at(in) : in;
    sc.isOut = startsOut;
    // Damaged parts' and cover screws wait, disabled, until they are armed; a new part's screws
    // are enabled and wait, hidden, until the part is installed.
    sc.setEnabled(startsOut);

    // Child 0: a glow on the head while the screw is the one to swipe. In the screw's frame the
    // outside is -z (the screw points along +z into the surface).
    const float world = kScrewScale;  // one screw unit in metres
    auto& glow = spriteNode(e, "Glow", o, kit().sprites().softDot, {0.009f, 0.009f}, {0, 0, -0.004f},
                            Color(1.0f, 0.86f, 0.3f, 0.75f), world);
    glow.object().setActive(false);
    // Child 1: the swipe hint beside the screw, pointing the way to swipe.
    auto& arrow = spriteNode(e, "SwipeHint", o, kit().sprites().iconNext, {0.009f, 0.009f},
                             {0, 0.0075f / world, -0.03f}, Color(1.0f, 0.84f, 0.2f, 1.0f), world);
    auto& hint = arrow.object().addComponent<SwipeHint>();
    hint.travel = 0.005f / world;
    arrow.object().setActive(false);
    // Child 2: the shaft, drawn by the screw while it is not seated.
    SceneObject& shaftNode = node(e, "Shaft", &o);
    addMesh(shaftNode, shaft, screwMaterial()).setEnabled(false);
    return o;
}

void addComponentScrews(fb::Engine& e, SceneObject& part, const PartPlan& plan, bool startsOut) {
    const float inset = 0.0026f;
    const float hx = plan.size.x * 0.5f - inset, hy = plan.size.y * 0.5f - inset;
    const Vec2 corners[4] = {{hx, hy}, {-hx, hy}, {-hx, -hy}, {hx, -hy}};
    const float top = plan.size.z * 0.5f;
    for (int i = 0; i < 4; ++i) {
        const Vec3 in = Vec3(corners[i], top) / phone::kPartScale;
        const Vec3 out = Vec3(corners[i], top + kScrewRise) / phone::kPartScale;
        char name[24];
        std::snprintf(name, sizeof name, "Screw %d", i + 1);
        addScrew(e, part, name, in, out, startsOut, phone::kPartScale, "Untagged", nullptr);
    }
}

// A component (damaged or new): scale 80, textured box, trigger collider, a gravity body switched
// off, and the drag behaviour whose places holder is `places`.
SceneObject& addPart(fb::Engine& e, SceneObject& parent, std::string name, const Layout& lay, int index,
                     SceneObject* places, bool colliderOn) {
    const PartPlan& plan = lay.parts[size_t(index)];
    SceneObject& o = node(e, std::move(name), &parent);
    o.setLocalScale(Vec3(phone::kPartScale));
    addMesh(o, partMesh(lay, index), partMaterial(index));
    // A little taller than the part, so a finger finds it easily.
    addBox(o, {0, 0, 0}, Vec3(plan.size.x, plan.size.y, plan.size.z * 2.0f) / phone::kPartScale, true,
           colliderOn);
    o.addComponent<fb::Rigidbody>().useGravity = false;
    o.addComponent<fixbench::PartDrag>().places = places;
    return o;
}

float partRestHeight(const PartPlan& plan) {
    return kBoardTop + plan.size.z * 0.5f;
}

// The spray job's layer on the back: a world canvas carrying the sticker, plus the dirt and the
// cleaning drops. Canvas units are a tenth of a millimetre.
constexpr float kLayerUnit = 0.0001f;

void addSprayLayer(fb::Engine& e, SceneObject& cover, const Shape& s) {
    SceneObject& layer =
        node(e, "Spray", &cover, {0, 0, kCoverBack + 0.00012f}, {0, 180, 0}, Vec3(kLayerUnit));
    auto& canvas = layer.addComponent<fb::Canvas>();
    canvas.renderMode = fb::Canvas::RenderMode::WorldSpace;
    canvas.worldSize = Vec2(s.width, s.length) / kLayerUnit;

    // 0: the sticker, a text that shows one sticker sprite; hidden until one is chosen.
    fb::Text& sticker = label(e, "Sticker", layer, Anchor::at(0.5f, 0.5f), {0, -150}, {380, 380},
                              "<sprite=0>", {300, Color::white()});
    sticker.spriteAsset = kit().sprites().stickers;
    sticker.wrap = false;
    SceneObject& stickerObject = sticker.object();
    stickerObject.setTag(tags::kSticker);
    // Its backing sheet; the sheet's child 0 is the sprite the game darkens for dark stickers.
    SceneObject& sheet = node(e, "Sheet", &stickerObject);
    spriteNode(e, "SheetPaper", sheet, kit().sprites().roundedRect, {0.036f, 0.036f}, {0, 0, -6},
               Color(1.0f, 1.0f, 1.0f, 0.78f), kLayerUnit);
    stickerObject.setActive(false);

    // 1: a place for paint effects (empty).
    node(e, "PaintEffects", &layer);

    // 2: the dirt, faded by the cloth through its own material's colour.
    auto dirt = freshMaterial("spray.dirt", {Color::white(), kit().textures().dirt, 0.1f, false, true});
    meshNode(e, "Dirt", &layer, kit().meshes().quad, dirt, {0, 0, -3}, {0, 0, 0},
             {canvas.worldSize.x * 0.96f, canvas.worldSize.y * 0.97f, 1});

    // 3: the drops of cleaning spray, clear until the spray puts them there.
    spriteNode(e, "Drops", layer, kit().sprites().sprayDrops, {s.width * 0.9f, s.length * 0.9f}, {0, 0, -4},
               Color(1, 1, 1, 0), kLayerUnit);
    layer.setActive(false);
}

// The cleaning job's two layers of dirt on the screen side; the scrubbing tools take them off one
// after the other. Each layer: child 0 the surface being scrubbed, last child its remains.
void addCleaningLayer(fb::Engine& e, SceneObject& cover, const Shape& s) {
    const Vec2 size = screenSize(s);
    SceneObject& layer = node(e, "Cleaning", &cover, {0, 0, kScreenFront - 0.0002f});
    SceneObject& first = node(e, "Mud", &layer);
    spriteNode(e, "Scrub", first, kit().sprites().dirt, size, {0, 0, 0}, Color::white())
        .object()
        .addComponent<fb::ScratchSurface>();
    spriteNode(e, "Remains", first, kit().sprites().grime, size, {0, 0, -0.00005f}, Color(1, 1, 1, 0.55f));
    SceneObject& second = node(e, "Grime", &layer);
    spriteNode(e, "Scrub", second, kit().sprites().grime, size, {0, 0, 0}, Color::white())
        .object()
        .addComponent<fb::ScratchSurface>();
    spriteNode(e, "Remains", second, kit().sprites().sprayDrops, size, {0, 0, -0.00005f},
               Color(1, 1, 1, 0.6f));
    second.setActive(false);
    layer.setActive(false);
}

void addProtectorLayer(fb::Engine& e, SceneObject& cover, const Shape& s) {
    SceneObject& layer = node(e, "Protector", &cover, {0, 0, kScreenFront - 0.00025f});
    spriteNode(e, "Drops", layer, kit().sprites().sprayDrops, screenSize(s), {0, 0, 0}, Color(1, 1, 1, 0));
    layer.setActive(false);
}

// A passcode phone's lock screen: clock, the code, the countdown and the four marks, on a world
// canvas laid over the screen. The code is drawn under the countdown's own object, so it goes with
// the countdown when entry opens. The lock sits on a child of the lock screen: judging hides the
// whole lock screen and leaves the phone's wallpaper.
void addLockScreen(fb::Engine& e, SceneObject& screen, const Shape& s) {
    const Vec2 size = screenSize(s);
    SceneObject& lock =
        node(e, "LockScreen", &screen, {0, 0, kScreenFront - 0.00008f}, {0, 0, 0}, Vec3(kLayerUnit));
    auto& canvas = lock.addComponent<fb::Canvas>();
    canvas.renderMode = fb::Canvas::RenderMode::WorldSpace;
    canvas.worldSize = size / kLayerUnit;
    panel(e, "Dim", lock, Anchor::stretch(), {0, 0}, {0, 0}, Color(0.05f, 0.07f, 0.16f, 0.62f), 60)
        .raycastTarget = false;
    const Color white = Color::white();
    label(e, "Clock", lock, Anchor::at(0.5f, 0.88f), {0, 0}, {600, 160}, "9:41", {130, white, true});
    label(e, "Date", lock, Anchor::at(0.5f, 0.81f), {0, 0}, {600, 60}, "Tuesday, June 9", {52, white});
    SceneObject& entry = uiFill(e, "Passcode", lock);
    fb::Image& icon = picture(e, "LockIcon", entry, Anchor::at(0.5f, 0.73f), {0, 0}, {96, 96},
                              kit().sprites().iconLock, white);
    fb::Text& caption = label(e, "CodeCaption", entry, Anchor::at(0.5f, 0.665f), {0, 0}, {620, 70},
                              "Passcode", {54, white, true});
    fb::Text& countdown =
        label(e, "TimmerText", entry, Anchor::at(0.5f, 0.40f), {0, 0}, {420, 160}, "5", {130, white, true});
    fb::Text& code = label(e, "CodeHint", countdown.object(), Anchor::at(0.5f, 0.5f), {0, 200}, {640, 240},
                           "", {210, ink::sun, true});
    fb::Text& marks = label(e, "HidePassword", entry, Anchor::at(0.5f, 0.24f), {0, 0}, {640, 120},
                            fixbench::PasscodeLock::kEmptyMarks, {96, white});
    marks.spriteAsset = {kit().sprites().passcodeEmpty, kit().sprites().passcodeFilled};
    marks.wrap = false;
    auto& passcode = entry.addComponent<fixbench::PasscodeLock>();
    passcode.marks = &marks;
    passcode.codeText = &code;
    passcode.countdownText = &countdown;
    passcode.lockIcon = &icon;
    passcode.unlockedIcon = kit().sprites().iconUnlock;
    passcode.caption = &caption;
}

void addCoverScrews(fb::Engine& e, SceneObject& holder, const Frame& frame, const Layout& lay, bool visible) {
    for (int i = 0; i < 2; ++i) {
        const float x = i == 0 ? lay.coverScrews.x : -lay.coverScrews.x;
        const Vec3 in{x, lay.coverScrews.y, kCoverBack};
        const Vec3 out{x, lay.coverScrews.y, kCoverBack + kScrewRise};
        SceneObject& s = addScrew(e, holder, i == 0 ? "Cover Screw 1" : "Cover Screw 2", in, out, false, 1.0f,
                                  tags::kCover, &frame);
        // Every phone has the holder and its two screws; only phones held by them show them.
        if (!visible) s.getComponent<fb::MeshRenderer>()->setEnabled(false);
    }
}

}  // namespace

const char* componentName(int index) {
    return index >= 1 && index <= 4 ? kComponentNames[index] : "";
}

void buildPhone(fb::Engine& e, SceneObject& root, const PhoneModel& model) {
    const Shape s = shapeOf(model);
    const Layout lay = layoutOf(s, model.make);
    const Frame frame{model.make == Make::Apple};
    const auto& k = kit();

    // --- 0: the back cover with its job layers and the camera bump
    SceneObject& cover = node(e, "Back Cover", &root);
    frame.place(cover, {0, 0, 0});
    cover.setTag(tags::kCover);
    addMesh(cover, coverMesh(s), modelMaterial("cover", model.number, model.body, coverGloss(model.finish)));
    addBox(cover, {0, 0, (kCoverBack + kFrameBack) * 0.5f}, {s.width, s.length, kCoverBack - kFrameBack},
           true, false);
    auto& wiped = cover.addComponent<fb::MeshCollider>();
    wiped.isTrigger = true;
    wiped.setEnabled(false);
    cover.addComponent<fb::PaintableSurface>().setEnabled(false);
    auto& coverMove = cover.addComponent<fixbench::PartDrag>();
    addSprayLayer(e, cover, s);
    addCleaningLayer(e, cover, s);
    addProtectorLayer(e, cover, s);
    const Vec2 bumpAt = bumpPlace(model.bump, lay);
    meshNode(e, "Camera Bump", &cover, bumpMesh(model.bump, islandSwatch(model), s), paletteMaterial(),
             {bumpAt.x, bumpAt.y, kCoverBack});

    // --- 1-4: the components, each in its place on the board
    std::array<SceneObject*, 5> parts{};
    // Their places holders come later in the child order; make the parts first and point them at
    // the holders once those exist.
    for (int i = 1; i <= 4; ++i) {
        const PartPlan& plan = lay.parts[size_t(i)];
        SceneObject& part = addPart(e, root, kComponentNames[i], lay, i, nullptr, false);
        frame.place(part, {plan.centre.x, plan.centre.y, partRestHeight(plan)});
        if (model.componentScrews[i]) addComponentScrews(e, part, plan, false);
        parts[size_t(i)] = &part;
    }

    // --- 5-10: screen, frame, board, cover screws, chip, buttons
    SceneObject& screen = meshNode(e, "Screen", &root, screenMesh(s), screenMaterial(model.wallpaper));
    frame.place(screen, {0, 0, 0});
    SceneObject& rim = meshNode(e, "Frame", &root, frameMesh(s),
                                modelMaterial("frame", model.number, model.frame, frameGloss(model.finish)));
    frame.place(rim, {0, 0, 0});
    meshNode(e, "Glass", &rim, glassMesh(s), colourMaterial("phone.glass", Color::rgb8(16, 18, 24), 0.95f));
    SceneObject& board = meshNode(e, "Board", &root, boardMesh(s),
                                  colourMaterial("phone.board", Color::rgb8(38, 150, 98), 0.4f));
    frame.place(board, {0, 0, 0});
    SceneObject& coverScrews = node(e, "Cover Screws", &root);
    addCoverScrews(e, coverScrews, frame, lay, model.bottomScrews);
    SceneObject& chip = meshNode(e, "Chip", &root, chipMesh(),
                                 cachedMaterial("phone.chip", {Color::white(), k.textures().chip, 0.5f}));
    frame.place(chip, {lay.chip.x, lay.chip.y, kBoardTop});
    SceneObject& buttons =
        meshNode(e, "Buttons", &root, buttonsMesh(s),
                 modelMaterial("frame", model.number, model.frame, frameGloss(model.finish)));
    frame.place(buttons, {0, 0, 0});

    // --- 11: the install triggers, one per component, armed by the repair
    SceneObject& triggers = node(e, "Install Triggers", &root);
    node(e, "Unused", &triggers).setActive(false);
    for (int i = 1; i <= 4; ++i) {
        const PartPlan& plan = lay.parts[size_t(i)];
        SceneObject& t = node(e, std::string("Slot ") + kComponentNames[i], &triggers);
        frame.place(t, {plan.centre.x, plan.centre.y, partRestHeight(plan)});
        t.setTag(tags::kInstallTrigger);
        addBox(t, {0, 0, 0.01f}, {plan.size.x, plan.size.y, 0.04f}, true, false);
        addDropGlow(e, t, k.sprites().roundedRect, {plan.size.x + 0.004f, plan.size.y + 0.004f},
                    {0, 0, plan.size.z * 0.5f + 0.0004f}, {0, 180, 0})
            .litAlpha = 0.6f;
        t.setActive(false);
    }

    // --- 12: the adhesive sheet, waiting on the tray until the new part is in
    SceneObject& sheet = meshNode(e, "Adhesive Sheet", &root, sheetMesh(lay),
                                  colourMaterial("phone.adhesive", Color::rgb8(236, 244, 255), 0.7f));
    {
        Vec3 tray = layout::backUpFromWorld(layout::kTrayCentre + Vec3(0, 0.0045f, -0.030f));
        frame.place(sheet, tray);
    }
    addBox(sheet, {0, 0, 0}, {lay.sheetSize.x, lay.sheetSize.y, 0.006f}, true, true);
    auto& sheetMove = sheet.addComponent<fixbench::PartDrag>();
    meshNode(e, "Backing", &sheet, backingMesh(lay),
             colourMaterial("phone.adhesive.backing", Color::rgb8(120, 190, 255), 0.5f));
    sheet.setActive(false);

    // --- 13: the new parts, lying on the tray
    SceneObject& newParts = node(e, "New Parts", &root);
    node(e, "Unused", &newParts).setActive(false);
    SceneObject& installPlaces = node(e, "Install Places", &root);
    SceneObject& coverPlaces = node(e, "Cover Places", &root);
    for (int i = 1; i <= 4; ++i) {
        const PartPlan& plan = lay.parts[size_t(i)];
        SceneObject& fresh =
            addPart(e, newParts, std::string("New ") + kComponentNames[i], lay, i, &installPlaces, true);
        const float floor = layout::kTrayCentre.y + 0.0022f;
        frame.place(fresh, layout::backUpFromWorld({layout::kTrayCentre.x, floor + plan.size.z * 0.5f,
                                                    layout::kTrayCentre.z + 0.012f}));
        if (model.componentScrews[i]) addComponentScrews(e, fresh, plan, true);
        // A new part's screws wait out of sight until the part is in and each one's turn comes.
        for (int c = 0; c < fresh.childCount(); ++c) fresh.child(c)->setActive(false);
        fresh.setActive(false);
    }

    // --- 14: the install places (where each new part goes) and the adhesive target
    node(e, "Unused", &installPlaces).setActive(false);
    for (int i = 1; i <= 4; ++i) {
        const PartPlan& plan = lay.parts[size_t(i)];
        SceneObject& place = node(e, std::string("Place ") + kComponentNames[i], &installPlaces);
        frame.place(place, {plan.centre.x, plan.centre.y, partRestHeight(plan)});
    }
    SceneObject& glueTarget = node(e, "Adhesive Target", &installPlaces);
    frame.place(glueTarget, lay.sheetPlace);
    glueTarget.setTag(tags::kAdhesiveTarget);
    addBox(glueTarget, {0, 0, 0.01f}, {lay.sheetSize.x - 0.004f, lay.sheetSize.y - 0.006f, 0.04f}, true,
           true);
    spriteNode(e, "Outline", glueTarget, k.sprites().roundedRect, lay.sheetSize + Vec2(0.002f),
               {0, 0, 0.0003f}, Color(1.0f, 1.0f, 1.0f, 0.45f))
        .object()
        .setLocalEulerAngles({0, 180, 0});
    addDropGlow(e, glueTarget, k.sprites().roundedRect, {0.058f, 0.074f}, {0, 0, 0.0005f}, {0, 180, 0})
        .litAlpha = 0.6f;
    glueTarget.setActive(false);

    // --- 15: the cover's final place and where the sheet is laid
    SceneObject& coverPlace = node(e, "Cover Place", &coverPlaces);
    frame.place(coverPlace, {0, 0, 0});
    coverPlace.setTag(tags::kCoverPlace);
    addBox(coverPlace, {0, 0, 0.01f}, {s.width, s.length, 0.03f}, true, true);
    addDropGlow(e, coverPlace, k.sprites().roundedRect, {s.width + 0.006f, s.length + 0.006f},
                {0, 0, kCoverBack + 0.0005f}, {0, 180, 0})
        .litAlpha = 0.45f;
    coverPlace.setActive(false);
    SceneObject& sheetPlace = node(e, "Sheet Place", &coverPlaces);
    frame.place(sheetPlace, lay.sheetPlace);

    // The places holders of the drag roles.
    coverMove.places = &coverPlaces;
    sheetMove.places = &coverPlaces;
    for (int i = 1; i <= 4; ++i) parts[size_t(i)]->getComponent<fixbench::PartDrag>()->places = &newParts;

    // --- the root's own components
    auto& handler = root.addComponent<fixbench::PhoneShowcase>();
    handler.screenWallpapers = k.textures().wallpapers;
    // The protector canvas lies on the screen in the screen-up pose; its content is laid out for
    // the Android screen at a tenth of a millimetre per unit.
    const Vec2 screenArea = screenSize(s);
    const Vec2 androidScreen = screenSize(Shape{"", kAndroidReference.x, kAndroidReference.y, 0, 0});
    handler.protectorPosition = layout::worldFromScreenUp({0, 0, kScreenFront}) + Vec3(0, 0.0004f, 0);
    handler.protectorScale = {kLayerUnit * screenArea.x / androidScreen.x,
                              kLayerUnit * screenArea.y / androidScreen.y, kLayerUnit};
    auto& textures = root.addComponent<fixbench::DamagedLook>();
    textures.damagedTextures = {nullptr, partTexture(1, true), partTexture(2, true), partTexture(3, true),
                                partTexture(4, true)};
    auto& laser = root.addComponent<fixbench::StickerHolder>();
    SceneObject* stickerObject = cover.child(phone::kSprayLayer)->child(phone::kSticker);
    laser.sticker = stickerObject;
    laser.backing = stickerObject->child(phone::kStickerBacking);
}

const std::vector<PhoneModel>& phoneModels() {
    static const std::vector<PhoneModel> models = [] {
        // Every body differs from the others in outline and camera, and in colour from the others
        // and from the teal cutting mat it lies on; only one is white.
        struct Look {
            Color body, frame;
            Finish finish;
            float width, length, corner;
            CameraBump bump;
            int wallpaper;
        };
        const Color darkRim = Color::rgb8(58, 64, 80);
        const Look looks[15] = {
            // 0 Vela 3
            {Color::rgb8(232, 84, 72), darkRim, Finish::Gloss, 0.074f, 0.152f, 0.010f, CameraBump::Pill, 0},
            // 1 Orbit S
            {Color::rgb8(250, 196, 40), darkRim, Finish::Matte, 0.078f, 0.160f, 0.015f, CameraBump::Disc, 1},
            // 2 Kestrel Mini
            {Color::rgb8(70, 150, 240), darkRim, Finish::Gloss, 0.064f, 0.132f, 0.008f, CameraBump::Duo, 2},
            // 3 Lumen 5
            {Color::rgb8(160, 118, 232), darkRim, Finish::Satin, 0.072f, 0.148f, 0.005f, CameraBump::Grid, 3},
            // 4 Tarn X
            {Color::rgb8(38, 40, 46), Color::rgb8(92, 96, 106), Finish::Matte, 0.080f, 0.164f, 0.005f,
             CameraBump::Bar, 4},
            // 5 Wren 2
            {Color::rgb8(244, 106, 168), darkRim, Finish::Gloss, 0.066f, 0.138f, 0.017f, CameraBump::Solo, 5},
            // 6 Strata Pro
            {Color::rgb8(34, 58, 132), Color::rgb8(168, 176, 190), Finish::Metal, 0.078f, 0.162f, 0.007f,
             CameraBump::Column, 0},
            // 7 Ember 7
            {Color::rgb8(250, 128, 30), darkRim, Finish::Matte, 0.068f, 0.144f, 0.013f, CameraBump::Ring, 1},
            // 8 Quill Neo
            {Color::rgb8(140, 28, 58), Color::rgb8(96, 30, 48), Finish::Gloss, 0.068f, 0.156f, 0.009f,
             CameraBump::Diagonal, 2},
            // 9 Bramble 9
            {Color::rgb8(116, 74, 44), Color::rgb8(70, 46, 30), Finish::Satin, 0.076f, 0.150f, 0.013f,
             CameraBump::Bar, 3},
            // 10 Lark One
            {Color::rgb8(242, 242, 238), Color::rgb8(196, 200, 208), Finish::Gloss, 0.071f, 0.146f, 0.0105f,
             CameraBump::Triad, 4},
            // 11 Lark Slate
            {Color::rgb8(86, 88, 96), Color::rgb8(140, 144, 152), Finish::Metal, 0.077f, 0.160f, 0.012f,
             CameraBump::Grid, 5},
            // 12 Lark Dune
            {Color::rgb8(172, 150, 120), Color::rgb8(200, 186, 164), Finish::Metal, 0.070f, 0.154f, 0.006f,
             CameraBump::Pill, 2},
            // 13 Lark Dusk
            {Color::rgb8(82, 40, 124), Color::rgb8(60, 34, 88), Finish::Satin, 0.063f, 0.130f, 0.009f,
             CameraBump::Diagonal, 0},
            // 14 Lark Fern
            {Color::rgb8(112, 124, 40), Color::rgb8(78, 86, 30), Finish::Matte, 0.074f, 0.140f, 0.016f,
             CameraBump::Solo, 3},
        };
        std::vector<PhoneModel> out;
        for (int n = 0; n < 15; ++n) {
            const Look& look = looks[n];
            PhoneModel m;
            m.number = n;
            m.name = fixbench::JobTicket::kModelNames[size_t(n)];
            m.make = n >= 10 ? Make::Apple : Make::Android;
            m.body = look.body;
            m.frame = look.frame;
            m.finish = look.finish;
            m.width = look.width;
            m.length = look.length;
            m.corner = look.corner;
            m.bump = look.bump;
            m.wallpaper = look.wallpaper;
            // Phones 1 to 4 are always opened through their bottom screws.
            m.bottomScrews = n >= 1 && n <= 4;
            // Android models screw down the camera and the speaker; iPhone models the camera and
            // the charging port. The battery is glued in everywhere.
            m.componentScrews[2] = true;
            m.componentScrews[m.make == Make::Apple ? 4 : 3] = true;
            out.push_back(m);
        }
        return out;
    }();
    return models;
}

const std::vector<fb::TemplateRef>& phoneTemplates() {
    static const std::vector<fb::TemplateRef> templates = [] {
        std::vector<fb::TemplateRef> out;
        for (const PhoneModel& m : phoneModels()) {
            const PhoneModel model = m;
            out.push_back(
                fb::makeTemplate(std::to_string(m.number),
                                 [model](fb::Engine& e, SceneObject& root) { buildPhone(e, root, model); }));
        }
        return out;
    }();
    return templates;
}

const fb::TemplateRef& passcodePhoneTemplate() {
    static const fb::TemplateRef tmpl =
        fb::makeTemplate("Passcode Phone", [](fb::Engine& e, SceneObject& root) {
            // Built like an iPhone model, so that the spray set-up's pose 2 shows its screen.
            PhoneModel model;
            model.number = 100;
            model.make = Make::Apple;
            model.width = kAppleReference.x;
            model.length = kAppleReference.y;
            model.corner = 0.0105f;
            model.bump = CameraBump::Triad;
            model.body = Color::rgb8(52, 62, 104);  // a navy that stands out from the mint mat
            model.frame = Color::rgb8(34, 40, 70);
            model.wallpaper = 1;
            model.componentScrews[2] = true;
            buildPhone(e, root, model);
            addLockScreen(e, *root.child(phone::kScreen), shapeOf(model));
        });
    return tmpl;
}

}  // namespace content
