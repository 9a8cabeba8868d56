#include "content/disassembly_scene.h"

#include <array>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <vector>

#include "content/assets/asset_kit.h"
#include "content/assets/meshes.h"
#include "content/part_hints.h"
#include "content/scene_kit.h"
#include "disassembly/bowl_place.h"
#include "disassembly/bowl_screw_drag.h"
#include "disassembly/completion_panel_intro.h"
#include "disassembly/device_tap.h"
#include "disassembly/device_turntable.h"
#include "disassembly/disassembly_level.h"
#include "disassembly/disassembly_manager.h"
#include "disassembly/hold_mover.h"
#include "disassembly/piece.h"
#include "disassembly/pointer_driver.h"
#include "disassembly/return_mover.h"
#include "disassembly/screw_bowl.h"
#include "disassembly/screw_hole.h"
#include "disassembly/screwdriver_drag.h"
#include "disassembly/screwdriver_turn.h"
#include "disassembly/screwdriver_unlock.h"
#include "disassembly/swap_mover.h"
#include "disassembly/teardown_graph.h"
#include "disassembly/tutorial_guide.h"
#include "disassembly/tutorial_highlight.h"
#include "game/contract.h"
#include "game/run_state.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "uifx/drop_bounce.h"
#include "uifx/unlock_reveal.h"

namespace content {

using fb::Color;
using fb::Mat4;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::Piece;
using Kind = fixbench::Piece::Kind;
namespace tags = fixbench::tags;

namespace {

// --- the scene's frame (world units; the mat is the plane y = 0, the camera looks down on it)

constexpr int kRotateLayerIndex = 8;
const Vec3 kCameraPosition{0, 3.81f, -1.48f};
const Vec3 kCameraEuler{65, 0, 0};
constexpr float kFieldOfView = 50.0f;
// The device lies back up: its own frame has the back at -z and the top at +y, so a place that
// holds it lying on the mat is turned by (90, 0, 0).
const Vec3 kLying{90, 0, 0};
const Vec3 kTurntable{0, 0.14f, 1.25f};
const Vec3 kRestPlace{-0.6f, 0.03f, -0.55f};
constexpr float kRestScale = 0.42f;
const Vec3 kTrayRow[3] = {{-0.62f, 0.03f, 0.25f}, {0.0f, 0.03f, 0.25f}, {0.62f, 0.03f, 0.25f}};
const Vec3 kNewPartsTray{0.0f, 0.03f, -0.55f};
constexpr float kTrayScale = 0.42f;
const Vec3 kBowlPlace{0.62f, 0.0f, -0.55f};
const Vec3 kScrewdriverRest{0.82f, 0.05f, 1.2f};
const Vec3 kScrewdriverRestEuler{-90, 0, 0};  // lying, the tip away from the camera
// How far a grabbed part rises towards the camera, in world units, so that it passes over
// everything on the mat and on the turntable.
constexpr float kLift = 0.45f;
constexpr int kBowlPlaces = 6;
constexpr int kBowlScrews = 4;

// --- the device (its own frame, see above)

constexpr float kDeviceWidth = 0.72f, kDeviceLength = 1.5f, kFrameDepth = 0.08f;
constexpr float kBack = -kFrameDepth * 0.5f;  // the frame's back face
// A screw hole travels this far either side of the middle of its way as it is turned: at the top
// of the way (into the device) the screw is in, at the bottom it stands out, loose.
constexpr float kHoleTravel = 0.03f;
constexpr float kHoleSpeed = 0.2f;  // the whole way in 0.3 s of swiping

const AssetKit& kit() {
    return AssetKit::get();
}

fb::MaterialRef colour(const std::string& key, Color c, float gloss = 0.3f) {
    return cachedMaterial(key, {c, nullptr, gloss});
}

fb::MaterialRef textured(const std::string& key, fb::TextureRef t, float gloss = 0.4f) {
    return cachedMaterial(key, {Color::white(), std::move(t), gloss});
}

// A material whose colour lives in its texture, so that its tint can go to white and back (the
// tutorial's pulse tints what it points at and rests at white).
fb::MaterialRef tintable(const std::string& key, Color c, float gloss) {
    static std::map<std::string, fb::MaterialRef, std::less<>> made;
    if (auto it = made.find(key); it != made.end()) return it->second;
    return made[key] = cachedMaterial(key, [&] {
               auto t = std::make_shared<fb::Texture>(key, 2, 2);
               for (int y = 0; y < 2; ++y)
                   for (int x = 0; x < 2; ++x) {
                       uint8_t* p = t->pixel(x, y);
                       p[0] = uint8_t(c.r * 255.0f + 0.5f);
                       p[1] = uint8_t(c.g * 255.0f + 0.5f);
                       p[2] = uint8_t(c.b * 255.0f + 0.5f);
                       p[3] = 255;
                   }
               return MaterialLook{Color::white(), t, gloss};
           }());
}

fb::MaterialRef paletteMaterial() {
    return cachedMaterial("palette", {Color::white(), kit().textures().palette, 0.6f});
}

// A rounded slab facing -z (its big faces at +-z), `depth` thick.
fb::MeshRef slabMesh(const std::string& key, float width, float length, float depth, float corner) {
    return cachedMesh("guided.slab." + key, [=] {
        RoundedBoxParams p;
        p.width = width;
        p.height = length;
        p.depth = depth;
        p.cornerRadius = corner;
        p.bevel = std::min(depth * 0.45f, corner * 0.5f);
        p.cornerSegments = 8;
        p.bevelSegments = 2;
        MeshBuilder mb;
        mb.append(roundedBoxParts(p.sanitized()));
        return mb.build("guided.slab." + key);
    });
}

fb::MeshRef boxMesh(const std::string& key, Vec3 size) {
    return cachedMesh("guided.box." + key, [=] { return boxParts(size).build("guided.box." + key); });
}

fb::MeshRef discMesh() {
    return cachedMesh("guided.disc", [] { return discParts(0.5f, 40).build("guided.disc"); });
}

// --- holders, parts and their movers

// A holder's marker (child 1): a soft disc that grows while a part is on its way there. It lies in
// the holder's face, just above it, and is drawn at scale 0 until a hold begins.
void addMarker(fb::Engine& e, SceneObject& holder, float worldDiameter, float holderScale) {
    SceneObject& marker = node(e, "Marker", &holder, {0, 0, -0.01f / holderScale}, {0, 0, 0}, Vec3(0));
    // At the held scale of 0.26 the disc is `worldDiameter` across.
    const float d = worldDiameter / 0.26f / holderScale;
    meshNode(e, "Glow", &marker, discMesh(),
             cachedMaterial("guided.marker",
                            {Color(1.0f, 0.86f, 0.3f, 0.55f), kit().textures().softDot, 0.0f, true, true}),
             {0, 0, 0}, {0, 0, 0}, {d, d, 1});
}

struct PartLook {
    fb::MeshRef mesh;
    fb::MaterialRef material;
    Vec3 size;  // for the collider, in the part's own units
};

// A part lying at its holder's origin (child 0 of the holder), with a collider that stands a
// little out of its face (and no further: what lies under it must not reach above what covers it),
// and an outline shown while it is held.
SceneObject& addPart(fb::Engine& e, SceneObject& holder, const std::string& name, const PartLook& look) {
    SceneObject& part = meshNode(e, name, &holder, look.mesh, look.material);
    constexpr float kAboveFace = 0.006f;
    addBox(part, {0, 0, -kAboveFace * 0.5f}, {look.size.x, look.size.y, look.size.z + kAboveFace}, false,
           true);
    part.addComponent<fb::Outline>().setEnabled(false);
    return part;
}

void liftOnGrab(fixbench::Draggable& d, float holderScale) {
    d.grabPosition = {fixbench::Draggable::kKeep, fixbench::Draggable::kKeep, -kLift / holderScale};
    d.followX = d.followY = d.followZ = true;
}

// A piece of the device that comes off and goes back: the part in the device (taken off by a hold
// and a drag) and its counterpart on a tray (dragged back). Returns the part in the device.
struct Removable {
    SceneObject* inDevice = nullptr;
    SceneObject* onTray = nullptr;
    SceneObject* deviceHolder = nullptr;
    SceneObject* trayHolder = nullptr;
    Piece* piece = nullptr;
    fixbench::HoldMover* hold = nullptr;
    fixbench::ReturnMover* back = nullptr;
};

struct RemovablePlan {
    std::string name;
    SceneObject* parent;  // the device, or a piece of it
    Vec3 position;        // in the parent's frame
    PartLook look;
    PartLook trayLook;  // usually the same
    SceneObject* tray;  // the tray holder's parent (a tray on the mat)
    Vec3 trayPosition;
    Kind kind;
    bool repairPart = false;
    bool newPart = false;
};

SceneObject& trayHolder(fb::Engine& e, const std::string& name, SceneObject& tray, Vec3 local) {
    return node(e, name, &tray, local);
}

Removable addRemovable(fb::Engine& e, const RemovablePlan& p) {
    Removable r;
    r.deviceHolder = &node(e, p.name + " Place", p.parent, p.position);
    r.inDevice = &addPart(e, *r.deviceHolder, p.name, p.look);
    addMarker(e, *r.deviceHolder, 0.5f, 1.0f);
    r.trayHolder = &trayHolder(e, p.name + " Tray Place", *p.tray, p.trayPosition);
    r.onTray = &addPart(e, *r.trayHolder, p.name + " Copy", p.trayLook.mesh ? p.trayLook : p.look);
    r.onTray->setActive(false);
    addMarker(e, *r.trayHolder, 0.45f, kTrayScale);

    r.piece = &r.inDevice->addComponent<Piece>();
    r.piece->kind = p.kind;
    r.hold = &r.inDevice->addComponent<fixbench::HoldMover>();
    r.hold->kind = p.repairPart ? fixbench::HoldMover::Kind::RepairPart : fixbench::HoldMover::Kind::Part;
    r.hold->newPart = p.newPart;
    r.hold->restHolder = r.deviceHolder;
    r.hold->destination = r.trayHolder;
    liftOnGrab(*r.hold, 1.0f);

    r.back = &r.onTray->addComponent<fixbench::ReturnMover>();
    r.back->kind = p.repairPart ? fixbench::ReturnMover::Kind::RepairPart : fixbench::ReturnMover::Kind::Part;
    r.back->newPart = p.newPart;
    r.back->restHolder = r.trayHolder;
    r.back->destination = r.deviceHolder;
    liftOnGrab(*r.back, kTrayScale);
    return r;
}

// --- screw holes

// The holder of a surface's screw holes: its local y points into the device, so that a hole's
// height (its local y) goes up into the surface when the screw is driven in. `surface` is the
// device-frame z of the surface the screws sit in.
SceneObject& addSockets(fb::Engine& e, SceneObject& parent, float surface) {
    return node(e, "Screw Holes", &parent, {0, 0, surface - kHoleTravel}, {90, 0, 0});
}

fb::MaterialRef screwMaterial() {
    return colour("guided.screw", Color::rgb8(200, 206, 216), 0.85f);
}

// A screw hole at (x, y) of its sockets' surface, with its screw seated (a closed hole). Turned
// half over, its own y points out of the surface, the way the screwdriver stands in it.
SceneObject& addHole(fb::Engine& e, SceneObject& sockets, const std::string& name, Vec2 at,
                     fixbench::Piece::Kind kind) {
    SceneObject& hole = node(e, name, &sockets, {at.x, kHoleTravel, -at.y}, {180, 0, 0});
    auto& piece = hole.addComponent<Piece>();
    piece.kind = kind;
    auto& data = hole.addComponent<fixbench::ScrewHole>();
    (void)data;
    const auto glowLook =
        MaterialLook{Color(1.0f, 0.9f, 0.35f, 0.8f), kit().textures().softDot, 0, true, true};
    // 0: where the screwdriver would go in; 1: where a bowl screw would; both lie on the surface.
    for (const char* what : {"Driver Highlight", "Screw Highlight"}) {
        SceneObject& glow = meshNode(e, what, &hole, discMesh(), cachedMaterial("guided.hole.glow", glowLook),
                                     {0, 0.002f, 0}, {90, 0, 0}, Vec3(0.12f));
        glow.setActive(false);
    }
    // 2: the screw, pointing into the surface.
    meshNode(e, "Screw", &hole, kit().meshes().screw, screwMaterial(), {0, 0, 0}, {90, 0, 0}, Vec3(0.8f));
    return hole;
}

// --- the level description

struct LevelParts {
    SceneObject* root = nullptr;
    fixbench::DisassemblyLevel* level = nullptr;
    SceneObject* device = nullptr;
    Piece* body = nullptr;
    SceneObject* trays = nullptr;     // the cover's, the inner body's and the bin's trays
    SceneObject* newParts = nullptr;  // the tray of the new part
    // What the tutorial points at, on the level that has it.
    SceneObject* cover = nullptr;
    SceneObject* coverCopy = nullptr;
    SceneObject* damaged = nullptr;
    SceneObject* newCopy = nullptr;
    SceneObject* newInside = nullptr;
};

// The device's frame and board, lying on its rest place, and the level's trays.
LevelParts startLevel(fb::Engine& e, int index, Kind bodyKind, Color body, Color working) {
    LevelParts lp;
    char name[24];
    std::snprintf(name, sizeof name, "Level %d", index + 1);
    lp.root = &node(e, name, nullptr);
    lp.level = &lp.root->addComponent<fixbench::DisassemblyLevel>();

    SceneObject& rest = node(e, "Device Rest", lp.root, kRestPlace, kLying, Vec3(kRestScale));
    addBox(rest, {0, 0, -0.05f}, {kDeviceWidth + 0.12f, kDeviceLength + 0.12f, 0.4f}, false, true);
    auto& tap = rest.addComponent<fixbench::DeviceTap>();

    char key[32];
    std::snprintf(key, sizeof key, "guided.frame.%d", index);
    SceneObject& device = node(e, "Device", &rest);
    addMesh(device, slabMesh("frame", kDeviceWidth, kDeviceLength, kFrameDepth, 0.09f),
            tintable(key, working, 0.2f));
    std::snprintf(key, sizeof key, "guided.frame.%d.done", index);
    lp.level->originalMaterial = colour(key, body, 0.7f);
    // The device's own collider lies under everything on it: a press on a part reaches the part,
    // a swipe that starts anywhere on the device turns it.
    addBox(device, {0, 0, 0.02f}, {kDeviceWidth, kDeviceLength, 0.04f}, false, true);
    device.setTag(tags::kRotatable);
    device.setLayer(kRotateLayerIndex);
    lp.body = &device.addComponent<Piece>();
    lp.body->kind = bodyKind;
    lp.device = &device;
    lp.level->device = &device;
    tap.device = &device;

    // The board everything inside sits on, and the screen on the far side.
    meshNode(e, "Board", &device, boxMesh("board", {kDeviceWidth - 0.1f, kDeviceLength - 0.12f, 0.01f}),
             colour("guided.board", Color::rgb8(46, 140, 96), 0.35f), {0, 0, kBack - 0.005f});
    meshNode(e, "Screen", &device,
             slabMesh("screen", kDeviceWidth - 0.04f, kDeviceLength - 0.04f, 0.01f, 0.07f),
             textured("guided.screen",
                      kit().textures().wallpapers.empty() ? nullptr : kit().textures().wallpapers[0], 0.9f),
             {0, 0, -kBack + 0.001f}, {0, 180, 0});

    lp.trays = &node(e, "Trays", lp.root);
    for (int i = 0; i < 3; ++i) {
        static const char* names[3] = {"Cover Tray", "Inner Tray", "Bin"};
        SceneObject& tray = node(e, names[i], lp.trays, kTrayRow[i], kLying, Vec3(kTrayScale));
        const Color c = i == 2 ? Color::rgb8(255, 128, 128) : Color::rgb8(236, 240, 246);
        meshNode(e, "Dish", &tray,
                 slabMesh("tray", kDeviceWidth + 0.16f, kDeviceLength + 0.16f, 0.04f, 0.12f),
                 colour(i == 2 ? "guided.bin" : "guided.tray", c, 0.2f), {0, 0, 0.02f});
    }
    lp.newParts = &node(e, "New Parts", lp.root, kNewPartsTray, kLying, Vec3(kTrayScale));
    meshNode(e, "Dish", lp.newParts,
             slabMesh("newtray", kDeviceWidth + 0.16f, kDeviceLength + 0.16f, 0.04f, 0.12f),
             colour("guided.newtray", Color::rgb8(190, 236, 206), 0.2f), {0, 0, 0.02f});
    lp.root->setActive(false);
    return lp;
}

SceneObject* tray(LevelParts& lp, int i) {
    return lp.trays->child(i);
}

PartLook coverLook(const std::string& key, Color c, float length, float y) {
    (void)y;
    return {slabMesh("cover." + key, kDeviceWidth, length, 0.02f, 0.09f),
            tintable("guided.cover." + key, c, 0.55f),
            {kDeviceWidth, length, 0.02f}};
}

PartLook componentLook(const std::string& key, Vec3 size, fb::TextureRef texture) {
    return {boxMesh("part." + key, size), textured("guided.part." + key, std::move(texture)), size};
}

PartLook shieldLook(const std::string& key, Vec2 size) {
    return {slabMesh("shield." + key, size.x, size.y, 0.012f, 0.03f),
            colour("guided.shield", Color::rgb8(178, 186, 198), 0.8f),
            {size.x, size.y, 0.012f}};
}

// A decoration on the board: a part the level does not ask about.
void addFixed(fb::Engine& e, SceneObject& device, const std::string& name, Vec3 at, const PartLook& look) {
    meshNode(e, name, &device, look.mesh, look.material, at);
}

// The damaged part in the device and the new one on its tray: the damaged one is held off into
// the bin, the new one dragged into the same place; either may be taken out again.
struct RepairPair {
    Removable damaged, fresh;
};

RepairPair addRepairPair(fb::Engine& e, LevelParts& lp, const std::string& name, SceneObject& parent, Vec3 at,
                         Vec3 size, fb::TextureRef good, fb::TextureRef broken, Kind kind) {
    RepairPair r;
    const PartLook damaged = componentLook(name + ".damaged", size, std::move(broken));
    const PartLook fresh = componentLook(name + ".new", size, std::move(good));
    r.damaged = addRemovable(
        e, {"Damaged " + name, &parent, at, damaged, damaged, tray(lp, 2), {0, 0, 0}, kind, true});
    r.fresh =
        addRemovable(e, {"New " + name, &parent, at, fresh, fresh, lp.newParts, {0, 0, 0}, kind, true, true});
    // The new part starts on its tray, not in the device.
    r.fresh.inDevice->setActive(false);
    r.fresh.onTray->setActive(true);
    r.damaged.back->alternativeHolder = r.fresh.deviceHolder;
    r.fresh.back->alternativeHolder = r.damaged.deviceHolder;
    return r;
}

void setScrews(LevelParts& lp, const std::vector<SceneObject*>& holes) {
    for (SceneObject* h : holes) lp.level->screwHoles.push_back(h);
}

// --- the three levels

// Level 1, the tutorial: the back cover comes straight off and the battery lies under it.
LevelParts buildOpenPhone(fb::Engine& e) {
    LevelParts lp = startLevel(e, 0, Kind::OpenBody, Color::rgb8(255, 140, 120), Color::rgb8(120, 130, 150));
    const auto& t = kit().textures();
    addFixed(e, *lp.device, "Camera", {0.17f, 0.5f, kBack - 0.03f},
             componentLook("camera", {0.2f, 0.2f, 0.04f}, t.camera));
    RepairPair battery = addRepairPair(e, lp, "Battery", *lp.device, {0, -0.18f, kBack - 0.025f},
                                       {0.5f, 0.74f, 0.03f}, t.battery, t.batteryDamaged, Kind::InnerPart);
    Removable cover = addRemovable(e, {"Back Cover",
                                       lp.device,
                                       {0, 0, kBack - 0.06f},
                                       coverLook("open", Color::rgb8(255, 140, 120), kDeviceLength, 0),
                                       {},
                                       tray(lp, 0),
                                       {0, 0, 0},
                                       Kind::Cover});
    cover.piece->governor = lp.body;
    battery.damaged.piece->governor = lp.body;
    battery.fresh.piece->governor = lp.body;
    lp.body->cover = cover.piece;
    lp.cover = cover.inDevice;
    lp.coverCopy = cover.onTray;
    lp.damaged = battery.damaged.inDevice;
    lp.newCopy = battery.fresh.onTray;
    lp.newInside = battery.fresh.inDevice;
    lp.level->piecesInPlace = {"Back Cover", "Damaged Battery"};
    lp.level->repairsNeeded = 1;
    lp.level->finalEuler = {-30, 180, 0};
    return lp;
}

// Level 2: four screws hold a shield over the camera under the cover. The screwdriver comes with
// this level.
LevelParts buildShieldedPhone(fb::Engine& e) {
    LevelParts lp = startLevel(e, 1, Kind::Body, Color::rgb8(90, 160, 255), Color::rgb8(110, 124, 146));
    const auto& t = kit().textures();
    addFixed(e, *lp.device, "Battery", {0, -0.3f, kBack - 0.025f},
             componentLook("battery", {0.5f, 0.6f, 0.03f}, t.battery));
    RepairPair camera = addRepairPair(e, lp, "Camera", *lp.device, {0.1f, 0.46f, kBack - 0.03f},
                                      {0.24f, 0.24f, 0.04f}, t.camera, t.cameraDamaged, Kind::InnerPart);
    Removable shield = addRemovable(e, {"Shield",
                                        lp.device,
                                        {0, 0.42f, kBack - 0.061f},
                                        shieldLook("top", {0.6f, 0.52f}),
                                        {},
                                        tray(lp, 1),
                                        {0, 0, 0},
                                        Kind::InnerBody});
    SceneObject& sockets = addSockets(e, *shield.inDevice, -0.006f);
    std::vector<SceneObject*> holes;
    const Vec2 corners[4] = {{-0.25f, 0.21f}, {0.25f, 0.21f}, {-0.25f, -0.21f}, {0.25f, -0.21f}};
    for (int i = 0; i < 4; ++i) {
        char n[24];
        std::snprintf(n, sizeof n, "Screw %d", i + 1);
        holes.push_back(&addHole(e, sockets, n, corners[i], Kind::ScrewHole));
    }
    Removable cover = addRemovable(e, {"Back Cover",
                                       lp.device,
                                       {0, 0, kBack - 0.085f},
                                       coverLook("shielded", Color::rgb8(90, 160, 255), kDeviceLength, 0),
                                       {},
                                       tray(lp, 0),
                                       {0, 0, 0},
                                       Kind::Cover});
    cover.piece->governor = lp.body;
    shield.piece->governor = lp.body;
    shield.piece->cover = cover.piece;
    camera.damaged.piece->governor = lp.body;
    camera.fresh.piece->governor = lp.body;
    lp.body->cover = cover.piece;
    lp.body->innerBody = shield.piece;
    for (SceneObject* h : holes) {
        auto* p = h->getComponent<Piece>();
        p->governor = lp.body;
        lp.body->screwHoles.push_back(p);
    }
    setScrews(lp, holes);
    lp.level->piecesInPlace = {"Back Cover", "Shield",  "Screw 1",       "Screw 2",
                               "Screw 3",    "Screw 4", "Damaged Camera"};
    lp.level->repairsNeeded = 1;
    lp.level->finalEuler = {-30, 180, 0};
    return lp;
}

// Level 3: two outer screws hold the cover; under it a screwed shield, and the speaker held by
// its own screw, which is swapped part for part.
LevelParts buildScrewedPhone(fb::Engine& e) {
    LevelParts lp =
        startLevel(e, 2, Kind::ShieldedBody, Color::rgb8(150, 220, 130), Color::rgb8(118, 128, 144));
    const auto& t = kit().textures();
    addFixed(e, *lp.device, "Battery", {0, -0.05f, kBack - 0.025f},
             componentLook("battery3", {0.5f, 0.4f, 0.03f}, t.battery));

    // The outer screws sit in the frame's bottom strip, below the cover.
    SceneObject& frameSockets = addSockets(e, *lp.device, kBack);
    SceneObject& left = addHole(e, frameSockets, "Outer Screw Left", {-0.24f, -0.66f}, Kind::ScrewHole);
    SceneObject& right = addHole(e, frameSockets, "Outer Screw Right", {0.24f, -0.66f}, Kind::ScrewHole);
    // The speaker's screw sits on the board beside it.
    SceneObject& speakerScrew =
        addHole(e, frameSockets, "Speaker Screw", {0.22f, -0.42f}, Kind::PartScrewHole);

    Removable shield = addRemovable(e, {"Shield",
                                        lp.device,
                                        {0, 0.4f, kBack - 0.046f},
                                        shieldLook("wide", {0.62f, 0.58f}),
                                        {},
                                        tray(lp, 1),
                                        {0, 0, 0},
                                        Kind::ShieldedInnerBody});
    SceneObject& shieldSockets = addSockets(e, *shield.inDevice, -0.006f);
    SceneObject& shieldScrew = addHole(e, shieldSockets, "Shield Screw", {0.24f, 0.22f}, Kind::PartScrewHole);

    // The speaker itself moves between its slot and the bin (and the new one from its tray).
    SceneObject& slot = node(e, "Speaker Slot", lp.device, {-0.05f, -0.42f, kBack - 0.02f});
    SceneObject& binPlace = node(e, "Speaker Bin Place", tray(lp, 2), {0, 0, 0});
    SceneObject& newPlace = node(e, "Speaker New Place", lp.newParts, {0, 0, 0});
    const PartLook broken = componentLook("speaker.damaged", {0.3f, 0.16f, 0.04f}, t.speakerDamaged);
    const PartLook good = componentLook("speaker.new", {0.3f, 0.16f, 0.04f}, t.speaker);
    SceneObject& damaged = addPart(e, slot, "Damaged Speaker", broken);
    SceneObject& fresh = addPart(e, newPlace, "New Speaker", good);
    addMarker(e, slot, 0.4f, 1.0f);
    addMarker(e, binPlace, 0.4f, kTrayScale);
    addMarker(e, newPlace, 0.4f, kTrayScale);
    auto& damagedPiece = damaged.addComponent<Piece>();
    damagedPiece.kind = Kind::InnerPart;
    auto& freshPiece = fresh.addComponent<Piece>();
    freshPiece.kind = Kind::InnerPart;
    auto& out = damaged.addComponent<fixbench::SwapMover>();
    out.kind = fixbench::SwapMover::Kind::DamagedPart;
    out.counterpart = &freshPiece;
    out.restHolder = &slot;
    out.destination = &binPlace;
    liftOnGrab(out, 1.0f);
    auto& in = fresh.addComponent<fixbench::SwapMover>();
    in.kind = fixbench::SwapMover::Kind::NewPart;
    in.counterpart = &damagedPiece;
    in.restHolder = &newPlace;
    in.destination = &slot;
    liftOnGrab(in, kTrayScale);

    Removable cover =
        addRemovable(e, {"Back Cover",
                         lp.device,
                         {0, 0.08f, kBack - 0.075f},
                         coverLook("short", Color::rgb8(150, 220, 130), kDeviceLength - 0.2f, 0),
                         {},
                         tray(lp, 0),
                         {0, 0, 0},
                         Kind::Cover});
    Piece* leftPiece = left.getComponent<Piece>();
    Piece* rightPiece = right.getComponent<Piece>();
    Piece* shieldScrewPiece = shieldScrew.getComponent<Piece>();
    Piece* speakerScrewPiece = speakerScrew.getComponent<Piece>();
    for (Piece* p : {cover.piece, shield.piece, leftPiece, rightPiece, shieldScrewPiece})
        p->governor = lp.body;
    speakerScrewPiece->governor = shield.piece;
    damagedPiece.governor = shield.piece;
    freshPiece.governor = shield.piece;
    lp.body->cover = cover.piece;
    lp.body->innerBody = shield.piece;
    lp.body->screwHoles = {leftPiece, rightPiece};
    lp.body->innerBodyScrew = shieldScrewPiece;
    shield.piece->cover = cover.piece;
    shield.piece->partScrew = speakerScrewPiece;
    setScrews(lp, {&left, &right, &shieldScrew, &speakerScrew});
    lp.level->piecesInPlace = {"Outer Screw Left", "Outer Screw Right", "Back Cover",
                               "Shield Screw",     "Speaker Screw",     "Shield",
                               "Damaged Speaker"};
    lp.level->repairsNeeded = 1;
    lp.level->finalEuler = {-30, 180, 0};
    return lp;
}

// --- the tools on the mat

SceneObject& buildScrewdriver(fb::Engine& e) {
    SceneObject& driver = node(e, "ScrewDriver", nullptr, kScrewdriverRest, kScrewdriverRestEuler);
    // The tip is the object's origin; the handle stands along +y above it.
    addBox(driver, {0, 0.32f, 0}, {0.12f, 0.66f, 0.12f}, false, true);
    auto& piece = driver.addComponent<Piece>();
    piece.kind = Kind::Screwdriver;
    auto& drag = driver.addComponent<fixbench::ScrewdriverDrag>();
    drag.grabPosition = {fixbench::Draggable::kKeep, kScrewdriverRest.y + kLift, fixbench::Draggable::kKeep};
    drag.followX = drag.followY = drag.followZ = true;
    auto& turn = driver.addComponent<fixbench::ScrewdriverTurn>();
    turn.maxHeight = kHoleTravel;
    turn.minHeight = -kHoleTravel;
    turn.speed = kHoleSpeed;
    turn.setEnabled(false);
    driver.addComponent<fb::LineRenderer>().setEnabled(false);

    // 0: sparks when it lands in a hole by itself.
    SceneObject& sparks = node(e, "Landing Sparks", &driver, {0, 0.02f, 0});
    auto& ps = sparks.addComponent<fb::ParticleSystem>();
    ps.burstCount = 14;
    ps.startLifetime = 0.4f;
    ps.startSpeed = 0.6f;
    ps.startSize = 0.03f;
    ps.startColor = Color(1.0f, 0.86f, 0.3f, 1.0f);
    ps.gravity = 1.5f;
    // 1 and 2: which way to swipe, to open (after a drag) or to close (after a bowl screw).
    for (int i = 0; i < 2; ++i) {
        SceneObject& hint = node(e, i == 0 ? "Swipe To Open" : "Swipe To Close", &driver, {0, 0.5f, 0},
                                 {0, i == 0 ? 0.0f : 180.0f, 0});
        auto& sr = hint.addComponent<fb::SpriteRenderer>();
        sr.sprite = kit().sprites().iconNext;
        sr.color = Color(1.0f, 0.84f, 0.2f, 1.0f);
        const Vec2 native = spriteWorldSize(sr.sprite);
        if (native.x > 0) hint.setLocalScale({0.18f / native.x, 0.18f / native.y, 1});
        hint.addComponent<SwipeHint>().travel = 0.08f;
        hint.setActive(false);
    }
    // 3: the tool itself, pointing down from the handle to the tip.
    meshNode(e, "Model", &driver, kit().meshes().screwdriver, paletteMaterial(), {0, 0, 0}, {90, 0, 0},
             Vec3(0.36f));
    return driver;
}

SceneObject& buildBowl(fb::Engine& e, SceneObject& screwdriver, std::vector<SceneObject*>& screwsOut) {
    SceneObject& bowlObject = node(e, "Screw Bowl", nullptr, kBowlPlace);
    auto& bowl = bowlObject.addComponent<fixbench::ScrewBowl>();
    bowl.screwdriver = &screwdriver;
    for (int i = 0; i < kBowlPlaces; ++i) {
        const float a = fb::kPi * 2.0f * float(i) / float(kBowlPlaces);
        SceneObject& place = node(e, "Place " + std::to_string(i + 1), &bowlObject,
                                  {0.09f * std::cos(a), 0.05f, 0.09f * std::sin(a)}, {90, 0, 0}, Vec3(0.6f));
        bowl.places.push_back(&place.addComponent<fixbench::BowlPlace>());
    }
    for (int i = 0; i < kBowlScrews; ++i) {
        SceneObject& screw = node(e, "Bowl Screw " + std::to_string(i + 1), &bowlObject, {0, 0.05f, 0},
                                  {90, 0, 0}, Vec3(fixbench::BowlScrewDrag::kLaidScale));
        addMesh(screw, kit().meshes().screw, screwMaterial());
        addBox(screw, {0, 0, 0}, {0.09f, 0.09f, 0.09f}, false, true);
        screw.addComponent<Piece>().kind = Kind::Screw;
        auto& drag = screw.addComponent<fixbench::BowlScrewDrag>();
        drag.grabPosition = {fixbench::Draggable::kKeep, kLift, fixbench::Draggable::kKeep};
        drag.followX = drag.followY = drag.followZ = true;
        screw.setActive(false);
        screwsOut.push_back(&screw);
    }
    meshNode(e, "Dish", &bowlObject, kit().meshes().bowl,
             colour("guided.bowl", Color::rgb8(96, 170, 255), 0.6f), {0, 0, 0}, {0, 0, 0}, Vec3(0.32f));
    return bowlObject;
}

// --- the room and the UI

void buildRoom(fb::Engine& e, fixbench::DisassemblyManager& manager) {
    SceneObject& room = node(e, "Room", nullptr);
    meshNode(e, "Table", &room, boxMesh("table", {6, 0.1f, 8}),
             colour("guided.table", Color::rgb8(214, 170, 120), 0.2f), {0, -0.05f, 1.5f});
    meshNode(e, "Turntable Base", &room,
             cachedMesh("guided.turntable",
                        [] { return cylinderParts(0.5f, 0.1f, 48).build("guided.turntable"); }),
             colour("guided.turntable", Color::rgb8(206, 214, 228), 0.5f),
             {kTurntable.x, 0.04f, kTurntable.z});
    // One mat per level, in level order: the level's colour under everything.
    SceneObject& backgrounds = node(e, "Backgrounds", nullptr);
    const Color mats[3] = {Color::rgb8(72, 168, 140), Color::rgb8(96, 132, 214), Color::rgb8(186, 116, 196)};
    for (int i = 0; i < 3; ++i) {
        SceneObject& bg = node(e, "Background " + std::to_string(i + 1), &backgrounds);
        meshNode(e, "Mat", &bg, slabMesh("mat", 2.3f, 3.6f, 0.01f, 0.12f),
                 colour("guided.mat." + std::to_string(i), mats[i], 0.15f), {0, 0.001f, 0.45f}, kLying);
        bg.setActive(false);
    }
    manager.refs.backgrounds = &backgrounds;
}

SceneObject& buildUi(fb::Engine& e, fixbench::DisassemblyManager& manager) {
    const auto& sp = kit().sprites();
    SceneObject& canvas = e.createObject("UI");
    canvas.addComponent<fb::Canvas>();
    canvas.addComponent<fb::RectTransform>();

    const int lesson = std::clamp(fixbench::RunState::completedLevels(), 0, fixbench::kGuidedLevels - 1) + 1;
    fb::Image& badge = panel(e, "Lesson", canvas, Anchor::at(0.5f, 1), {0, -110}, {520, 96}, ink::paper, 48);
    label(e, "Text", badge.object(), Anchor::stretch(), {0, 0}, {0, 0},
          "Lesson " + std::to_string(lesson) + " of " + std::to_string(fixbench::kGuidedLevels),
          {48, ink::skyDeep, true});

    // Shown while a part is held before it lifts.
    buildCaptionLine(e, canvas, Anchor::at(0.5f, 0), {0, 350});
    fb::Image& hold = panel(e, "Hold", canvas, Anchor::at(0.5f, 0), {0, 225}, {520, 100}, ink::paper, 40);
    label(e, "Caption", hold.object(), Anchor::at(0.5f, 1), {0, -30}, {520, 50}, "Hold to lift",
          {40, ink::text, true});
    fb::Image& back = panel(e, "Bar", hold.object(), Anchor::at(0.5f, 0), {0, 28}, {480, 26},
                            Color::rgb8(220, 226, 236), 13);
    fb::Image& fill = panel(e, "Fill", back.object(), Anchor::stretch(), {0, 0}, {0, 0}, ink::grass, 13);
    fill.type = fb::Image::Type::Filled;
    fill.fillMethod = fb::Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    hold.raycastTarget = false;
    hold.object().setActive(false);
    manager.refs.holdPanel = &hold.object();
    manager.refs.holdFill = &fill;

    // The completion panel: a banner that unfolds at the top, the buttons at the bottom.
    SceneObject& done = uiFill(e, "Level Complete", canvas);
    auto& intro = done.addComponent<fixbench::CompletionPanelIntro>();
    fb::Image& top = panel(e, "Top", done, Anchor::at(0.5f, 1), {0, -170}, {900, 240}, ink::paper, 60);
    fb::Image& ribbon =
        picture(e, "Ribbon", top.object(), Anchor::at(0.5f, 1), {0, 0}, {820, 170}, sp.ribbon, ink::coral);
    label(e, "Title", ribbon.object(), Anchor::stretch(), {0, 8}, {0, 0}, "Well done!",
          {72, Color::white(), true});
    label(e, "Message", top.object(), Anchor::at(0.5f, 0), {0, 60}, {820, 60}, "Good as new!",
          {46, ink::softText, true});
    fb::Image& bottom = panel(e, "Down", done, Anchor::at(0.5f, 0), {0, 300}, {900, 220}, ink::paper, 60);
    ButtonStyle next;
    next.radius = 60;
    next.caption = {64, Color::white(), true};
    fb::Button& nextButton =
        button(e, "Next", bottom.object(), Anchor::at(0.5f, 0.5f), {110, 0}, {420, 150}, "NEXT", next);
    fb::Ref<fixbench::DisassemblyManager> ref(&manager);
    nextButton.addListener([ref] {
        if (auto* m = ref.get()) m->nextLevel();
    });
    fb::Button& replay = iconButton(e, "Replay", bottom.object(), Anchor::at(0.5f, 0.5f), {-250, 0}, 140,
                                    sp.iconRestart, ink::sky, ink::skyDeep);
    replay.addListener([ref] {
        if (auto* m = ref.get()) m->replay();
    });
    intro.top = &top.object();
    intro.bottom = &bottom.object();
    intro.nextButton = &nextButton.object();
    done.setActive(false);
    manager.refs.completionPanel = &done;
    return canvas;
}

// The first level's tutorial: a banner across the upper screen and the pulses on what to handle.
void addTutorial(fb::Engine& e, LevelParts& lp, SceneObject& canvas) {
    fb::Image& banner = panel(e, "Hint", canvas, Anchor::at(0.5f, 1),
                              {fixbench::TutorialGuide::kBannerRest, -260}, {860, 130}, ink::skyDeep, 65);
    banner.raycastTarget = false;
    fb::Text& text =
        label(e, "Text", banner.object(), Anchor::stretch(), {0, 0}, {0, 0}, "", {58, Color::white(), true});
    banner.object().setActive(false);
    SceneObject& guideObject = node(e, "Tutorial", lp.root);
    auto& guide = guideObject.addComponent<fixbench::TutorialGuide>();
    guide.refs.banner = banner.object().getComponent<fb::RectTransform>();
    guide.refs.bannerText = &text;
    auto highlight = [](SceneObject* o) { return &o->addComponent<fixbench::TutorialHighlight>(); };
    guide.refs.device = highlight(lp.device);
    guide.refs.backCover = highlight(lp.cover);
    guide.refs.damagedPart = highlight(lp.damaged);
    guide.refs.newPart = highlight(lp.newCopy);
    guide.refs.newBackCover = highlight(lp.coverCopy);
    guide.refs.newPartInside = lp.newInside->getComponent<fb::BoxCollider>();
}

// The second level brings the screwdriver: it is shown in a panel and flies to its place on the
// mat, and from then on it is unlocked.
void addScrewdriverReveal(fb::Engine& e, LevelParts& lp, SceneObject& canvas, SceneObject& screwdriver) {
    const auto& sp = kit().sprites();
    fb::Image& dim = panel(e, "Unlock Screwdriver", canvas, Anchor::stretch(), {0, 0}, {0, 0},
                           Color(0.05f, 0.07f, 0.16f, 1), 0);
    SceneObject& overlay = dim.object();
    auto& reveal = overlay.addComponent<fixbench::UnlockReveal>();
    fb::Image& card = panel(e, "Panel", overlay, Anchor::at(0.5f, 0.55f), {0, 0}, {820, 900}, ink::paper, 60);
    label(e, "Heading", card.object(), Anchor::at(0.5f, 1), {0, -90}, {760, 90}, "New tool!",
          {72, ink::text, true});
    label(e, "Message", card.object(), Anchor::at(0.5f, 0), {0, 300}, {720, 120},
          "A screwdriver for the screws. Drag it onto a screw, then swipe.", {44, ink::softText});
    ButtonStyle style;
    style.radius = 60;
    style.caption = {60, Color::white(), true};
    fb::Button& collect =
        button(e, "Collect", card.object(), Anchor::at(0.5f, 0), {0, 140}, {440, 150}, "GET IT", style);
    // The picture lies over the panel, not in it: it flies on when the panel goes.
    fb::Image& picture =
        panel(e, "Picture", overlay, Anchor::at(0.5f, 0.58f), {0, 20}, {380, 380}, Color::white(), 0);
    picture.sprite = sp.iconScrewdriver;
    picture.color = ink::coral;
    picture.type = fb::Image::Type::Filled;
    picture.fillMethod = fb::Image::FillMethod::Vertical;
    picture.raycastTarget = false;
    reveal.picture = &picture;
    reveal.panel = &card.object();
    reveal.item = &screwdriver;
    fb::Ref<fixbench::UnlockReveal> ref(&reveal);
    collect.addListener([ref] {
        if (auto* r = ref.get()) r->flyToItem();
    });
    reveal.onRevealed = [] {
        if (auto* unlock = fixbench::ScrewdriverUnlock::instance.get()) unlock->recordUnlock();
    };
    overlay.setActive(false);
    lp.level->opensUnlockPanel = true;
    lp.level->unlockPanel = &overlay;
}

}  // namespace

void buildDisassemblyScene(fb::Engine& e) {
    if (e.physics().nameToLayer(tags::kRotateLayer) < 0)
        e.physics().defineLayer(kRotateLayerIndex, tags::kRotateLayer);

    // The levels first, inactive: the manager on the camera shows one of them when it wakes.
    LevelParts levels[3] = {buildOpenPhone(e), buildShieldedPhone(e), buildScrewedPhone(e)};

    SceneObject& sun = node(e, "Sun", nullptr, {0, 3, 0}, {58, 150, 0});
    auto& light = sun.addComponent<fb::DirectionalLight>();
    light.intensity = 0.75f;
    light.ambient = Color(0.5f, 0.52f, 0.58f);

    SceneObject& turntable = node(e, "Turntable", nullptr, kTurntable, kLying);
    turntable.addComponent<fixbench::DeviceTurntable>();
    SceneObject& screwdriver = buildScrewdriver(e);
    std::vector<SceneObject*> bowlScrews;
    buildBowl(e, screwdriver, bowlScrews);
    for (LevelParts& lp : levels) {
        lp.root->child(0)->getComponent<fixbench::DeviceTap>()->turntable = &turntable;
        if (!lp.level->screwHoles.empty())
            for (SceneObject* s : bowlScrews) lp.level->bowlScrews.push_back(s);
    }
    SceneObject& tools = node(e, "Tools", nullptr);
    tools.addComponent<fixbench::ScrewdriverUnlock>().screwdriver = &screwdriver;
    SceneObject& effects = node(e, "Effects", nullptr);
    // Parts and screws drop into place with a small hop (the bounce moves along their holder's
    // local y, the device's length on the mat).
    auto& bounce = effects.addComponent<fixbench::DropBounce>();
    bounce.height = 0.012f;
    bounce.seconds = 0.3f;
    tools.addComponent<fixbench::TeardownGraph>();

    SceneObject& cameraObject = node(e, "Main Camera", nullptr, kCameraPosition, kCameraEuler);
    cameraObject.setActive(false);
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<fb::Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.backgroundColor = Color::rgb8(150, 206, 255);
    auto& manager = cameraObject.addComponent<fixbench::DisassemblyManager>();
    cameraObject.addComponent<fixbench::PointerDriver>();
    for (LevelParts& lp : levels) manager.refs.levels.push_back(lp.level);
    buildRoom(e, manager);
    SceneObject& canvas = buildUi(e, manager);
    addTutorial(e, levels[0], canvas);
    addScrewdriverReveal(e, levels[1], canvas, screwdriver);
    cameraObject.setActive(true);
}

}  // namespace content
