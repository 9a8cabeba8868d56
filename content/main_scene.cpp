/*
 * Builds the repair workshop as a tree of scene objects and wires its components together by
 * pointer. The camera object carries the controller and the components that run a job; the room,
 * poses, tools, repair props, hint, effects and phone templates are then made and handed to them
 * through their refs. The build helpers return Rack and RepairProps, bundles of plain pointers to
 * objects made through the engine. Order matters in places: the controller goes on first, child
 * order gives some objects their index, and the tools must exist before the last step ties them to
 * the progress bar of the finished screen UI.
 */
#include "content/main_scene.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "content/assets/asset_kit.h"
#include "content/assets/meshes.h"
#include "content/main_ui.h"
#include "content/persistent_templates.h"
#include "content/phone_templates.h"
#include "content/scene_kit.h"
#include "content/workshop_layout.h"
#include "game/camera_mover.h"
#include "platform/paint/paint.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "promo/screenshot_share.h"
#include "repair/hand_tool.h"
#include "repair/placement_hint.h"
#include "repair/screen_protector.h"
#include "repair/screw_box.h"
#include "repair/scrub_surface.h"
#include "repair/spray_light.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/tool_sequence.h"
#include "workshop/workshop_controller.h"

namespace content {

using fb::Color;
using fb::Mat4;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::WorkshopController;
namespace L = layout;
namespace tags = fixbench::tags;

namespace {

const AssetKit& kit() {
    return AssetKit::get();
}

// Meshes painted with swatches get their colours from the palette texture, so tools of many
// colours can share this one material; its base colour is white so that it does not tint them.
fb::MaterialRef paletteMaterial() {
    return cachedMaterial("palette", {Color::white(), kit().textures().palette, 0.6f});
}

// The key identifies the material in the cache, so every distinct look needs its own key; the two
// clock hands share "workshop.ink" because they also share a colour.
fb::MaterialRef colour(const char* key, Color c, float gloss = 0.3f) {
    return cachedMaterial(key, {c, nullptr, gloss});
}

// Scale acts first, then rotation, then translation. The offset is therefore in the target's units
// and is neither turned nor scaled by the other two arguments.
Mat4 at(Vec3 p, Vec3 euler = {0, 0, 0}, Vec3 scale = {1, 1, 1}) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(fb::quatFromEuler(euler)) *
           glm::scale(Mat4(1.0f), scale);
}

// --- the room

void buildRoom(fb::Engine& e) {
    const auto& k = kit();
    SceneObject& room = node(e, "Workshop", nullptr);

    // The bench: the kit's top at y = 0 raised to the bench height, with a solid top that stops
    // anything falling through.
    auto wood =
        cachedMaterial("workshop.wood", {Color::white(), k.textures().wood, 0.25f, false, false, {7, 4}});
    SceneObject& bench = meshNode(e, "Workbench", &room, k.meshes().workbench, wood,
                                  {0.65f, L::kBenchTop, -2.0f}, {0, 0, 0}, {0.45f, 1.0f, 0.36f});
    // The box is given in the bench's own units, before its scale: 4.0 by 0.45 makes 1.8 m of
    // width and 2.4 by 0.36 makes 0.864 m of depth. Its centre lies half its height down, so its
    // top is flush with the bench top.
    addBox(bench, {0, -0.06f, 0}, {4.0f, 0.12f, 2.4f}, false, true);

    // A green cutting mat under the work place, with its grid.
    auto matMaterial = colour("workshop.mat", Color::rgb8(72, 168, 140), 0.15f);
    // The base is modelled upright and turned flat by the 90 degrees in its mesh. Its middle is
    // raised 0.001, half its thickness, so it rests on the bench with its top at 0.002.
    meshNode(e, "Cutting Mat", &room,
             cachedMesh("workshop.mat.base",
                        [] {
                            MeshBuilder mb;
                            RoundedBoxParams p{0.17f, 0.30f, 0.002f, 0.012f, 0.0008f, 6, 1};
                            mb.append(roundedBoxParts(p), at({0, 0, 0}, {90, 0, 0}));
                            return mb.build("workshop.mat.base");
                        }),
             matMaterial, {0.65f, L::kBenchTop + 0.001f, -1.9f});
    // The lines are 0.0003 thick around a height of 0.0021, so they reach 0.00225, just proud of
    // the mat's top at 0.002; at the same height the two surfaces would flicker.
    meshNode(e, "Mat Lines", &room,
             cachedMesh("workshop.mat.lines",
                        [] {
                            MeshBuilder mb;
                            // Seven lines across, from z = -0.12 to 0.12, and below them three
                            // lengthwise at x = -0.05, 0 and 0.05. Lengths of 0.16 and 0.29 leave
                            // a 5 mm margin inside the 0.17 by 0.30 mat.
                            for (int i = -3; i <= 3; ++i)
                                mb.append(boxParts({0.16f, 0.0003f, 0.0012f}), at({0, 0, 0.04f * float(i)}));
                            for (int i = -1; i <= 1; ++i)
                                mb.append(boxParts({0.0012f, 0.0003f, 0.29f}), at({0.05f * float(i), 0, 0}));
                            return mb.build("workshop.mat.lines");
                        }),
             colour("workshop.mat.lines", Color::rgb8(150, 214, 196), 0.1f),
             {0.65f, L::kBenchTop + 0.0021f, -1.9f});

    // The wall behind the bench: a pale pegboard with a few tools hanging and a shelf of parts
    // bins, which is what stands behind the phone in the front view.
    SceneObject& wall = meshNode(e, "Wall", &room, k.meshes().quad,
                                 colour("workshop.wall", Color::rgb8(250, 240, 224), 0.05f),
                                 {0.65f, 1.5f, -2.44f}, {0, 180, 0}, {4, 2.2f, 1});
    (void)wall;
    auto pegMesh = cachedMesh("workshop.pegboard", [] {
        MeshBuilder mb;
        mb.append(boxParts({0.9f, 0.56f, 0.01f}));
        return mb.build("workshop.pegboard");
    });
    // All 273 holes (13 rows of 21) go into one mesh, so they cost one object instead of hundreds.
    // At 4 cm spacing they span 0.8 by 0.48 and leave a border on the 0.9 by 0.56 board.
    auto holesMesh = cachedMesh("workshop.pegboard.holes", [] {
        MeshBuilder mb;
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x) {
                MeshBuilder hole = discParts(0.0045f, 10);
                mb.append(hole, at({-0.4f + 0.04f * float(x), -0.24f + 0.04f * float(y), 0}, {0, 180, 0}));
            }
        return mb.build("workshop.pegboard.holes");
    });
    SceneObject& board =
        meshNode(e, "Pegboard", &room, pegMesh, colour("workshop.pegboard", Color::rgb8(180, 226, 214), 0.1f),
                 {0.65f, 1.27f, -2.43f});
    // The board is 0.01 thick, so its face is 0.005 in front of its centre; 0.0052 puts the flat
    // discs just ahead of that face, where it cannot hide them.
    meshNode(e, "Holes", &board, holesMesh, colour("workshop.pegboard.holes", Color::rgb8(118, 168, 156)),
             {0, 0, 0.0052f});
    // Hanging tools, beyond the sides of the close front view (the end of a job), where they would
    // show half cut at the screen's edges.
    auto tools = paletteMaterial();
    meshNode(e, "Hanging Screwdriver", &board, k.meshes().screwdriver, tools, {-0.36f, 0.05f, 0.02f},
             {-90, 0, 0}, Vec3(0.1f));
    meshNode(e, "Hanging Screwdriver 2", &board, k.meshes().screwdriver, tools, {-0.31f, 0.07f, 0.02f},
             {-90, 0, 0}, Vec3(0.08f));
    meshNode(e, "Hanging Heat Gun", &board, k.meshes().heatGun, tools, {0.35f, 0.04f, 0.05f}, {0, 90, 0},
             Vec3(0.12f));
    meshNode(e, "Hanging Fan", &board, k.meshes().fan, tools, {0.31f, -0.14f, 0.03f}, {0, 180, 0},
             Vec3(0.25f));
    // A shelf with parts bins.
    SceneObject& shelf = meshNode(e, "Shelf", &room, k.meshes().box,
                                  colour("workshop.shelf", Color::rgb8(222, 176, 122), 0.2f),
                                  {0.65f, 1.47f, -2.36f}, {0, 0, 0}, {0.9f, 0.018f, 0.14f});
    (void)shelf;
    const Color bins[5] = {ink::coral, ink::sky, ink::sun, ink::grass, ink::grape};
    // The bins are 0.1 wide at a 0.14 pitch, which leaves 4 cm gaps. Their undersides are at 1.515
    // - 0.0375 = 1.4775, slightly inside the shelf's top at 1.479, so no gap shows beneath them.
    for (int i = 0; i < 5; ++i) {
        char key[32];
        // The index goes into the key because each bin has its own colour; one shared key would
        // stand for five different materials.
        std::snprintf(key, sizeof key, "workshop.bin.%d", i);
        meshNode(e, "Parts Bin", &room, k.meshes().box, colour(key, bins[i], 0.35f),
                 {0.37f + 0.14f * float(i), 1.515f, -2.36f}, {0, 0, 0}, {0.1f, 0.075f, 0.11f});
    }
    // A wall clock.
    SceneObject& clock =
        meshNode(e, "Clock", &room, k.meshes().cylinder, colour("workshop.clock", Color::white(), 0.5f),
                 {0.98f, 1.25f, -2.42f}, {90, 0, 0}, {0.16f, 0.02f, 0.16f});
    (void)clock;
    // The rim is a wider disc set behind the face: its front is at -2.4175 against the face's
    // -2.41, so what shows is a ring 1 cm wide around the clock.
    meshNode(e, "Clock Rim", &room, k.meshes().cylinder, colour("workshop.clock.rim", ink::coral, 0.5f),
             {0.98f, 1.25f, -2.425f}, {90, 0, 0}, {0.18f, 0.015f, 0.18f});
    // A box turns and scales about its middle, so each hand is shifted by roughly half its length
    // from the clock's centre to make it start there. This one runs from y = 1.245 to 1.295 around
    // a centre at 1.25.
    meshNode(e, "Hand", &room, k.meshes().box, colour("workshop.ink", ink::text), {0.98f, 1.27f, -2.408f},
             {0, 0, 0}, {0.006f, 0.05f, 0.004f});
    meshNode(e, "Hand", &room, k.meshes().box, colour("workshop.ink", ink::text), {0.995f, 1.25f, -2.408f},
             {0, 0, 90}, {0.006f, 0.035f, 0.004f});
    // Odds and ends at the back of the bench, at the top of the work view.
    meshNode(e, "Parts Bowl", &room, k.meshes().bowl, tools, {0.38f, L::kBenchTop, -2.30f}, {0, 0, 0},
             Vec3(0.1f));
    const fb::MeshRef mug = cachedMesh("workshop.mug", [] {
        MeshBuilder mb;
        mb.append(cylinderParts(0.028f, 0.075f, 24).paint(Swatch::White), at({0, 0.0375f, 0}));
        // The red band's radius is half a millimetre larger than the mug's, which keeps it outside
        // the white wall instead of sharing its surface.
        mb.append(cylinderParts(0.0285f, 0.02f, 24).paint(Swatch::Red), at({0, 0.05f, 0}));
        mb.append(boxParts({0.008f, 0.04f, 0.02f}).paint(Swatch::White), at({-0.033f, 0.04f, 0}));
        mb.append(cylinderParts(0.024f, 0.002f, 20).paint(Swatch::Wood), at({0, 0.072f, 0}));
        return mb.build("workshop.mug");
    });
    meshNode(e, "Mug", &room, mug, tools, {0.47f, L::kBenchTop, -2.39f}, {0, 30, 0});
    const fb::MeshRef boxes = cachedMesh("workshop.boxes", [] {
        MeshBuilder mb;
        // The heights stack without gaps: box to 0.030, lid to 0.036, second box to 0.064, its lid
        // to 0.070. A change to one height means moving everything above it.
        mb.append(boxParts({0.09f, 0.03f, 0.16f}).paint(Swatch::Blue), at({0, 0.015f, 0}));
        mb.append(boxParts({0.092f, 0.006f, 0.162f}).paint(Swatch::White), at({0, 0.033f, 0}));
        mb.append(boxParts({0.08f, 0.028f, 0.15f}).paint(Swatch::Pink),
                  at({0.004f, 0.05f, 0.003f}, {0, 8, 0}));
        mb.append(boxParts({0.082f, 0.006f, 0.152f}).paint(Swatch::White),
                  at({0.004f, 0.067f, 0.003f}, {0, 8, 0}));
        return mb.build("workshop.boxes");
    });
    meshNode(e, "Phone Boxes", &room, boxes, tools, {0.86f, L::kBenchTop, -2.38f}, {0, -12, 0});
    const fb::MeshRef tape = cachedMesh("workshop.tape", [] {
        MeshBuilder mb;
        mb.append(cylinderParts(0.026f, 0.018f, 24).paint(Swatch::Yellow), at({0, 0.009f, 0}));
        // The core is 0.0005 taller than the roll around it, so it stands out a quarter of a
        // millimetre at each end and its colour shows there.
        mb.append(cylinderParts(0.013f, 0.0185f, 18).paint(Swatch::Cream), at({0, 0.009f, 0}));
        return mb.build("workshop.tape");
    });
    meshNode(e, "Tape", &room, tape, tools, {0.60f, L::kBenchTop, -2.40f});
    const fb::MeshRef plant = cachedMesh("workshop.plant", [] {
        MeshBuilder mb;
        mb.append(cylinderParts(0.03f, 0.05f, 20).paint(Swatch::Orange), at({0, 0.025f, 0}));
        // Five leaves at 72 degree steps make a full turn. Each is centred at 0.075 and is 0.07
        // long, so its lower end starts inside the pot, whose top is at 0.05.
        for (int i = 0; i < 5; ++i)
            mb.append(boxParts({0.012f, 0.07f, 0.004f}).paint(Swatch::Green),
                      at({0, 0.075f, 0}, {0, 72.0f * float(i), 18.0f}));
        return mb.build("workshop.plant");
    });
    meshNode(e, "Plant", &room, plant, tools, {0.90f, L::kBenchTop, -2.36f});
}

// --- tools

struct ToolPlan {
    const char* name;
    // An empty string means that addTool sets no tag on the object.
    const char* tag;
    // Null for a step that has no model of its own; addTool then ignores the length, angles, rest
    // height and handTool flag.
    fb::MeshRef mesh;
    float length;  // longest side, metres
    Vec3 euler;
    float rest;  // height of the origin above the bench
    // Worked over the phone by its hand-tool behaviour; the spray can and the scrubbing tools have
    // their own.
    bool handTool = true;
};

// The spray-paint can's second material: the tint mask, coloured by the chosen paint.
fb::MaterialRef paintBandMaterial() {
    return cachedMaterial("tool.paintband",
                          {ink::coral, kit().textures().paletteTintMask, 0.5f, false, true});
}

// Makes one tool from its plan and sets it down at its rack place. The models come in differing
// units, so the scale is worked out from the mesh bounds instead of being written into the plan.
SceneObject& addTool(fb::Engine& e, SceneObject& rack, const ToolPlan& plan, Vec3 rackPlace) {
    SceneObject& o = node(e, plan.name, &rack);
    if (plan.tag[0]) o.setTag(plan.tag);
    // A step without a model still gets an object, because tools are found by index and a gap
    // would shift those after it.
    if (!plan.mesh) {
        o.setPosition(rackPlace);
        return o;
    }
    const fb::Bounds b = plan.mesh->bounds;
    const Vec3 size = b.size();
    // The small floor keeps the division below from dividing by zero when a mesh has empty bounds.
    const float longest = std::max({size.x, size.y, size.z, 1e-4f});
    // Uniform scale that makes the longest side equal the planned length: a sponge 0.07 long with
    // a planned length of 0.045 gets about 0.643.
    const float s = plan.length / longest;
    o.setLocalScale(Vec3(s));
    o.setLocalEulerAngles(plan.euler);
    o.setPosition(rackPlace + Vec3(0, plan.rest, 0));
    addMesh(o, plan.mesh, paletteMaterial());
    // Centre and size stay in mesh units; the object's scale, set above, shrinks the box together
    // with the model.
    addBox(o, b.center(), size, true, true);
    // Attached but switched off, so a tool lying on the rack does no work until it is enabled.
    if (plan.handTool) o.addComponent<fixbench::HandTool>().setEnabled(false);
    return o;
}

// Adds a looping emitter as a child of the given object and returns it, so that callers can attach
// further components to the same object. The local offset is in the parent's units, before its
// scale, which is why the spray cans pass values above 1 for parts a few centimetres up.
fb::ParticleSystem& addSpray(fb::Engine& e, SceneObject& parent, const char* name, Vec3 local, Color c,
                             float size, float speed, float spread) {
    // Particles leave along the object's up axis; the nozzle turns it forward (+z).
    SceneObject& o = node(e, name, &parent, local, {90, 0, 0});
    auto& ps = o.addComponent<fb::ParticleSystem>();
    ps.looping = true;
    ps.duration = 0.5f;
    ps.burstCount = 6;
    ps.rateOverTime = 60;
    ps.startLifetime = 0.35f;
    ps.startSpeed = speed;
    ps.startSize = size;
    ps.startColor = c;
    ps.spread = spread;
    // Ample room: 60 a second living 0.35 s gives about 21 at a time, and a burst adds 6.
    ps.maxParticles = 120;
    return ps;
}

struct Rack {
    SceneObject* rack = nullptr;
    // Indexed in the order of the plans in buildTools. Later code picks entries by number and
    // through the fixbench::rack constants, so reordering the plans means changing all of these
    // together.
    SceneObject* tools[11] = {};
    SceneObject* presentation = nullptr;
};

// Makes the tools in index order, then gives particular ones their extra parts by that same index.
// The child order within a tool also matters, since nozzles and sprays are found by child index.
Rack buildTools(fb::Engine& e) {
    const auto& m = kit().meshes();
    Rack r;
    SceneObject& rack = node(e, "Tool Rack", nullptr);
    r.rack = &rack;

    // Each tool rests off screen to the left, at its own depth; called in, it slides across, then
    // comes forward and up to the presentation point.
    const fb::MeshRef sponge = cachedMesh("tool.sponge", [] {
        MeshBuilder mb;
        mb.append(boxParts({0.07f, 0.022f, 0.045f}).paint(Swatch::Yellow), at({0, 0.011f, 0}));
        mb.append(boxParts({0.07f, 0.008f, 0.045f}).paint(Swatch::Green), at({0, 0.026f, 0}));
        return mb.build("tool.sponge");
    });
    const fb::MeshRef brush = cachedMesh("tool.brush", [] {
        MeshBuilder mb;
        mb.append(boxParts({0.03f, 0.012f, 0.08f}).paint(Swatch::Blue), at({0, 0.018f, 0}));
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 6; ++z)
                mb.append(boxParts({0.006f, 0.012f, 0.006f}).paint(Swatch::White),
                          at({-0.009f + 0.009f * float(x), 0.006f, -0.03f + 0.012f * float(z)}));
        return mb.build("tool.brush");
    });
    const fb::MeshRef tweezers = cachedMesh("tool.tweezers", [] {
        MeshBuilder mb;
        mb.append(boxParts({0.003f, 0.002f, 0.09f}).paint(Swatch::Steel),
                  at({0.004f, 0, -0.045f}, {0, 4, 0}));
        mb.append(boxParts({0.003f, 0.002f, 0.09f}).paint(Swatch::Steel),
                  at({-0.004f, 0, -0.045f}, {0, -4, 0}));
        mb.append(boxParts({0.012f, 0.003f, 0.02f}).paint(Swatch::Teal), at({0, 0, -0.085f}));
        return mb.build("tool.tweezers");
    });
    const fb::MeshRef suction = cachedMesh("tool.suction", [] {
        MeshBuilder mb;
        mb.append(cylinderParts(0.022f, 0.006f, 24).paint(Swatch::Red), at({0, 0.003f, 0}));
        mb.append(cylinderParts(0.006f, 0.035f, 16).paint(Swatch::Rubber), at({0, 0.022f, 0}));
        mb.append(cylinderParts(0.01f, 0.01f, 16).paint(Swatch::Red), at({0, 0.042f, 0}));
        return mb.build("tool.suction");
    });

    // The order is the tool index used below and in fixbench::rack. The spray paint, sponge and
    // scrub brush pass false at the end because they receive SprayLight or ScrubSurface instead of
    // HandTool.
    const ToolPlan plans[11] = {
        {"Cleaning Spray", tags::kSprayBottle, m.sprayBottle, 0.08f, {0, -90, 0}, 0.0f},
        {"Cloth", tags::kCloth, m.clothPad, 0.05f, {90, 0, 0}, 0.003f},
        {"Spray Paint", "", m.sprayCan, 0.07f, {0, -90, 0}, 0.0f, false},
        {"Laser", tags::kLaserGun, m.laserPen, 0.075f, {35, 215, 0}, 0.025f},
        {"Screwdriver", "", m.screwdriver, 0.09f, {0, 180, 0}, 0.008f},
        {"Cover Step", "", nullptr, 0, {0, 0, 0}, 0},
        {"Tweezers", "", tweezers, 0.07f, {0, 200, 0}, 0.002f},
        {"Suction Cup", "", suction, 0.04f, {0, 0, 0}, 0.0f},
        {"Sponge", "", sponge, 0.045f, {0, -20, 0}, 0.0f, false},
        {"Scrub Brush", "", brush, 0.05f, {0, 160, 0}, 0.0f, false},
        {"Heat Gun", tags::kHeatGun, m.heatGun, 0.075f, {20, 215, 0}, 0.025f},
    };
    // Each tool lies 5 cm further back than the one before, from z = -1.72 for the first to -2.22
    // for the eleventh.
    for (int i = 0; i < 11; ++i)
        r.tools[i] = &addTool(e, rack, plans[i], {0.99f, L::kBenchTop, -1.72f - 0.05f * float(i)});

    // The cloth is a soft pad, not painted through the palette.
    r.tools[1]->getComponent<fb::MeshRenderer>()->setSharedMaterial(
        cachedMaterial("tool.cloth", {Color::white(), kit().textures().cloth, 0.05f}));
    // 0: the cleaning spray; its nozzle (child 0) holds the gradual fade and the mist.
    {
        SceneObject& nozzle = *r.tools[0];
        fb::ParticleSystem& mist = addSpray(e, nozzle, "Nozzle", {0, 1.22f, 0.34f},
                                            Color(0.82f, 0.92f, 1.0f, 0.7f), 0.012f, 0.35f, 14);
        mist.object().addComponent<fb::GradualFade>();
    }
    // 2: the spray paint; child 1 sprays the paint and carries the brush that paints the phone.
    {
        SceneObject& can = *r.tools[2];
        // Replaces slot 1 and leaves slot 0 on the palette, so a new paint colour can tint the
        // band without touching the rest of the can.
        can.getComponent<fb::MeshRenderer>()->setSharedMaterial(paintBandMaterial(), 1);
        // Has to be made before the spray: it takes child 0 and so puts the spray at child 1.
        node(e, "Cap", &can, {0, 1.02f, 0});
        fb::ParticleSystem& paint =
            addSpray(e, can, "Spray", {0, 0.98f, 0.16f}, ink::coral, 0.014f, 0.4f, 12);
        paint.playOnAwake = true;
        paint.object().addComponent<fb::PaintBrush>();
        // The spray is on only while the can is held.
        paint.object().setActive(false);
        // Held, it follows the finger and sprays; let go, it springs back to where it was brought.
        auto& light = can.addComponent<fixbench::SprayLight>();
        // The particles and the PaintBrush are on this one object, so switching it turns the
        // visible spray and the painting on and off together.
        light.sprayEffect = &paint.object();
        // Tilted away from the camera, nozzle down: the spray lands just beyond the can.
        light.heldEuler = {70, 180, 0};
        // A root object, not a child of the can: as a child it would travel with the can and could
        // not mark a fixed place to return to.
        light.restPoint = &node(e, "Spray Rest", nullptr, L::kPresentationPoint + Vec3(0, 0.025f, 0));
    }
    // 3 and 10: the laser and the heat gun work from their nozzle, child 0, at the working end.
    addSpray(e, *r.tools[3], "Nozzle", {0, 0, 0}, Color(1.0f, 0.25f, 0.3f, 0.95f), 0.006f, 0.25f, 8);
    addSpray(e, *r.tools[10], "Nozzle", {0, 0, 0}, Color(1.0f, 0.6f, 0.2f, 0.55f), 0.02f, 0.2f, 16);
    // 8 and 9: the scrubbing tools, each with its bubbles.
    for (int i : {8, 9}) {
        SceneObject& t = *r.tools[i];
        // Takes the place of HandTool on these two and likewise starts disabled. The progress bar
        // and rest point are filled in at the end of buildMainScene, once the UI exists.
        auto& scrubber = t.addComponent<fixbench::ScrubSurface>();
        scrubber.setEnabled(false);
        int bubbles = 0;
        for (const char* name : {"Bubbles", "Bubbles 2"}) {
            // Dividing by the tool's scale keeps the bubbles 3 cm above its origin in the world.
            // The sponge's scale of about 0.643 gives a local height near 0.047, which scales back
            // to 0.03.
            SceneObject& b = node(e, name, &t, {0, 0.03f / t.localScale().x, 0});
            auto& ps = b.addComponent<fb::ParticleSystem>();
            ps.looping = true;
            ps.playOnAwake = true;
            ps.burstCount = 4;
            ps.rateOverTime = 10;
            ps.startLifetime = 0.8f;
            ps.startSpeed = 0.05f;
            ps.startSize = 0.01f;
            ps.spread = 60;
            // Negative, so the bubbles drift upwards instead of falling.
            ps.gravity = -0.05f;
            ps.sprite = kit().sprites().bubble;
            b.setActive(false);
            scrubber.refs.bubbles[bubbles++] = &b;
        }
    }

    SceneObject& point = node(e, "Presentation Point", &rack);
    point.setPosition(L::kPresentationPoint);
    r.presentation = &point;
    return r;
}

// --- the repair bench around the phone

struct RepairProps {
    // Parent of the dish, the bowl and the bin's solid bottom, so switching it shows or hides all
    // three at once.
    SceneObject* tray = nullptr;
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    // The trigger volume above the bin, not the visible bowl, which belongs to the tray. The two
    // are switched separately.
    SceneObject* bin = nullptr;
};

// Builds the tray group, the two cover zones and the bin trigger, and leaves every one of them
// inactive. The pointers returned here are how the controller gets hold of them.
RepairProps buildRepairProps(fb::Engine& e) {
    const auto& k = kit();
    RepairProps p;
    // The tray holds the new parts and, at the end, the binned part; the bin stands with it.
    SceneObject& tray = node(e, "Parts Tray", nullptr);
    tray.setPosition({L::kWorkPosition.x, L::kBenchTop, L::kWorkPosition.z});
    auto trayMesh = cachedMesh("workshop.tray", [] {
        MeshBuilder mb;
        // The walls are centred on the edges of the base, so the outside measures w + t: 0.058 +
        // 0.0018 = 0.0598 across.
        const float w = 0.058f, d = 0.104f, h = 0.005f, t = 0.0018f;
        mb.append(boxParts({w, 0.002f, d}), at({0, 0.001f, 0}));
        mb.append(boxParts({t, h, d}), at({w * 0.5f, h * 0.5f, 0}));
        mb.append(boxParts({t, h, d}), at({-w * 0.5f, h * 0.5f, 0}));
        mb.append(boxParts({w, h, t}), at({0, h * 0.5f, d * 0.5f}));
        mb.append(boxParts({w, h, t}), at({0, h * 0.5f, -d * 0.5f}));
        return mb.build("workshop.tray");
    });
    SceneObject& dish =
        meshNode(e, "Tray", &tray, trayMesh, colour("workshop.tray", Color::rgb8(214, 222, 236), 0.55f));
    // Placed in world space, because the parent stands at the phone's work place and not at the
    // tray's. The 0.0002 lift keeps the underside from sharing a plane with the bench top.
    dish.setPosition({L::kTrayCentre.x, L::kBenchTop + 0.0002f, L::kTrayCentre.z});
    SceneObject& bowl =
        meshNode(e, "Bin", &tray, k.meshes().bowl, colour("workshop.bin", Color::rgb8(255, 120, 110), 0.4f));
    bowl.setPosition(L::kBinCentre);
    bowl.setLocalScale({0.068f, 0.075f, 0.068f});
    // The bin's solid bottom catches the dropped part.
    SceneObject& bottom = node(e, "Bin Bottom", &tray);
    bottom.setPosition(L::kBinCentre + Vec3(0, 0.0015f, 0));
    // The centre is raised by half the thickness, so the solid part runs from the bin's centre
    // height to 0.003 above it.
    addBox(bottom, {0, 0, 0}, {0.085f, 0.003f, 0.085f}, false, true);
    tray.setActive(false);
    p.tray = &tray;

    // The two cover zones, beside the phone, shown by a soft outline on the bench.
    auto zone = [&](const char* name, const char* tag, Vec3 where) -> SceneObject& {
        SceneObject& z = node(e, name, nullptr);
        z.setPosition(where);
        z.setTag(tag);
        addBox(z, {0, 0, 0}, {0.04f, 0.05f, 0.06f}, true, true);
        // Subtracting the zone's own height puts the outline 0.0025 above the bench however high
        // the zone floats. That also clears the mat's lines, whose tops are at 0.00225.
        SceneObject& mark = node(e, "Outline", &z, {0, L::kBenchTop + 0.0025f - where.y, 0}, {90, 0, 0});
        const Vec2 native = spriteWorldSize(k.sprites().roundedRect);
        // Dividing the wanted size by the sprite's native size makes the outline 5 by 9 cm
        // whatever the resolution of its picture.
        mark.setLocalScale({0.05f / native.x, 0.09f / native.y, 1});
        auto& sr = mark.addComponent<fb::SpriteRenderer>();
        sr.sprite = k.sprites().roundedRect;
        sr.color = Color(1, 1, 1, 0.35f);
        // The glow is 6 mm larger than the outline each way, so a 3 mm edge shows around it, and
        // it sits 0.3 mm higher to keep the two from flickering.
        addDropGlow(e, z, k.sprites().roundedRect, {0.056f, 0.096f},
                    mark.localPosition() + Vec3(0, 0.0003f, 0), {90, 0, 0});
        z.setActive(false);
        return z;
    };
    p.left = &zone("Cover Zone Left", tags::kCoverLeft, L::kCoverZoneLeft);
    p.right = &zone("Cover Zone Right", tags::kCoverRight, L::kCoverZoneRight);

    SceneObject& bin = node(e, "Bin Trigger", nullptr);
    bin.setPosition(L::kBinCentre + Vec3(0, 0.025f, 0));
    bin.setTag(tags::kBin);
    // Centred 0.025 above the bin's centre and 0.04 high, the trigger covers 0.005 to 0.045. It
    // therefore begins just above the solid bottom, and a part passes through it before coming to
    // rest.
    addBox(bin, {0, 0, 0}, {0.08f, 0.04f, 0.08f}, true, true);
    addDropGlow(e, bin, k.sprites().softDot, {0.12f, 0.12f}, {0, 0.006f, 0}, {90, 0, 0});
    bin.setActive(false);
    p.bin = &bin;
    return p;
}

// The protector canvas: laid on the phone's screen by the protector job, hidden (scale 0) until
// then. Canvas -> holder -> base image -> protector image; the image slides along world z.
SceneObject& buildProtector(fb::Engine& e) {
    const auto& k = kit();
    // Scale zero hides the canvas while the object stays active; whatever shows it has to set a
    // real scale.
    SceneObject& canvasObject =
        node(e, "Protector Canvas", nullptr, L::kWorkPosition, L::kScreenUpEuler, Vec3(0));
    auto& canvas = canvasObject.addComponent<fb::Canvas>();
    canvas.renderMode = fb::Canvas::RenderMode::WorldSpace;
    // A tenth of a millimetre per unit; the phone's ProtectorScale fits it to its screen.
    canvas.worldSize = {674, 1410};
    SceneObject& holder = uiFill(e, "Holder", canvasObject);
    fb::Image& base =
        panel(e, "Protector Base", holder, Anchor::stretch(), {0, 0}, {0, 0}, Color(1, 1, 1, 0.14f), 70);
    base.raycastTarget = false;
    // A child of the base, so it can slide while the faint base stays where it is. Film is in turn
    // a child of this image and moves along with it.
    fb::Image& old =
        panel(e, "Protector", base.object(), Anchor::stretch(), {0, 0}, {0, 0}, Color(1, 1, 1, 0.85f), 70);
    old.sprite = k.sprites().crack;
    old.raycastTarget = false;
    panel(e, "Film", old.object(), Anchor::stretch(), {0, 0}, {0, 0}, Color(0.85f, 0.92f, 1.0f, 0.22f), 70)
        .raycastTarget = false;
    auto& protector = old.object().addComponent<fixbench::ScreenProtector>();
    // Static, so the sprite is made on the first build and reused whenever the scene is built
    // again.
    static const fb::SpriteRef sheen = fb::spriteFromTexture(k.textures().protectorSheen);
    protector.newProtectorSprite = sheen;
    // Where the new protector waits, beyond the phone's far end (canvas up is world -z), and where
    // it settles: the screen's centre.
    SceneObject& waiting = node(e, "New Protector Place", &canvasObject, {0, 2500, 0});
    SceneObject& centre = node(e, "Completion Point", &canvasObject);
    protector.waitingPlace = &waiting;
    protector.settledPlace = &centre;
    return canvasObject;
}

}  // namespace

// Assembles the whole scene in one pass. Components are added to the camera first and kept as
// references; each later section makes its objects and stores pointers to them in those
// components.
void buildMainScene(fb::Engine& e) {
    const auto& k = kit();

    // --- the main camera and the controller, first among the roots
    SceneObject& cameraObject =
        node(e, "Main Camera", nullptr, L::kCameraWork.position, L::kCameraWork.euler);
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<fb::Camera>();
    camera.fieldOfView = 45;
    // Close enough that small parts held near the camera are not cut away.
    camera.nearClipPlane = 0.02f;
    camera.farClipPlane = 20.0f;
    camera.backgroundColor = Color::rgb8(226, 240, 246);
    // The controller first: it wakes before the level's other components and finds them here.
    WorkshopController& level = cameraObject.addComponent<WorkshopController>();
    auto& cams = cameraObject.addComponent<fixbench::CameraMover>();
    auto& title = cameraObject.addComponent<fixbench::TitleScreen>();
    auto& tools = cameraObject.addComponent<fixbench::ToolSequence>();
    auto& ticket = cameraObject.addComponent<fixbench::JobTicket>();
    auto& completion = cameraObject.addComponent<fixbench::LevelCompletion>();
    auto& customisation = cameraObject.addComponent<fixbench::PhoneCustomisation>();
    auto& settings = cameraObject.addComponent<fixbench::SettingsMenu>();

    SceneObject& sun = node(e, "Sun", nullptr, {0, 3, 0}, {52, 160, 0});
    auto& light = sun.addComponent<fb::DirectionalLight>();
    light.intensity = 0.9f;
    light.ambient = Color(0.6f, 0.62f, 0.68f);
    completion.refs.light = &sun;

    buildRoom(e);

    // --- phone poses (local position = world position: the holder stands at the origin)
    SceneObject& poses = node(e, "Phone Poses", nullptr);
    // The array position becomes the child index under Phone Poses. Angles, names and the i == 1
    // test that picks the end position have to be kept in step.
    const Vec3 poseEuler[6] = {L::kBackUpEuler,   L::kEndEuler,      L::kBackUpEuler,
                               L::kScreenUpEuler, L::kScreenUpEuler, L::kBackUpEuler};
    const char* poseNames[6] = {"Rest", "End", "Back Up", "Screen Up", "Screen Up 2", "Back Up 2"};
    for (int i = 0; i < 6; ++i)
        node(e, poseNames[i], &poses, i == 1 ? L::kEndPosition : L::kWorkPosition, poseEuler[i]);
    level.refs.phonePoses = &poses;

    SceneObject& camPoses = node(e, "Camera Poses", nullptr);
    // Order again gives the child index, so a pose cannot be moved or dropped without shifting the
    // rest; Spare holds its slot with the same view as Work.
    const L::CameraPose camera5[5] = {L::kCameraBottomScrews, L::kCameraOverview, L::kCameraWork,
                                      L::kCameraFront, L::kCameraWork};
    const char* camNames[5] = {"Bottom Screws", "Overview", "Spare", "Front", "Work"};
    for (int i = 0; i < 5; ++i) node(e, camNames[i], &camPoses, camera5[i].position, camera5[i].euler);
    cams.poses = &camPoses;

    // --- tools and the repair bench
    Rack rack = buildTools(e);
    tools.refs.rack = rack.rack;
    tools.turn = 0;
    // These go through the named indices, so they stay right as long as the constants match the
    // order of the plans in buildTools.
    customisation.refs.paintCan = rack.tools[fixbench::rack::kSprayPaint];
    customisation.refs.laserTool = rack.tools[fixbench::rack::kLaser];
    customisation.refs.laserPoint = L::kPresentationPoint + Vec3(0.03f, 0.05f, 0);
    level.bottomScrews = false;

    RepairProps props = buildRepairProps(e);
    level.refs.tray = props.tray;
    level.refs.coverZoneLeft = props.left;
    level.refs.coverZoneRight = props.right;
    level.refs.bin = props.bin;

    // A rest point beside the phone for the scrubbing tools.
    SceneObject& scrubRest = node(e, "Scrub Rest", nullptr, L::kPresentationPoint + Vec3(0, 0.02f, 0));

    // --- the placement hint: a hand that stands where parts go back (the phone's centre)
    SceneObject& hand =
        node(e, "Placement Hand", nullptr, L::kWorkPosition + Vec3(0, 0.012f, 0), {85, 180, 0}, Vec3(0));
    // The hand is created at scale zero, so the sprite is in place but invisible until something
    // scales it up.
    auto& handSprite = hand.addComponent<fb::SpriteRenderer>();
    handSprite.sprite = k.sprites().hand;
    handSprite.sortingOrder = 5;
    auto& hint = hand.addComponent<fixbench::PlacementHint>();
    // The same point as the centre of the bin's trigger, so the hand points at the spot where a
    // dropped part counts.
    hint.binPoint = L::kBinCentre + Vec3(0, 0.025f, 0);
    hint.trayPoint = {L::kTrayCentre.x, L::kBenchTop + 0.01f, L::kTrayCentre.z + 0.012f};
    // The hint's stroke for the protector: 11.5 cm along z, from -0.065 to 0.05 around the phone's
    // centre, at a steady 16 mm above it.
    hint.protectorStart = L::kWorkPosition + Vec3(0, 0.016f, -0.065f);
    hint.protectorEnd = L::kWorkPosition + Vec3(0, 0.016f, 0.05f);
    // The cover hint runs from just above the phone to the cover zone on the right.
    hint.coverSwing[0] = L::kWorkPosition + Vec3(0, 0.02f, 0.02f);
    hint.coverSwing[1] = L::kCoverZoneRight + Vec3(0, 0.01f, 0.02f);

    // --- effects: the emoji after each tool, the celebration at the end
    SceneObject& emojiObject = node(e, "Emoji Burst", nullptr, L::kWorkPosition + Vec3(0, 0.06f, 0.01f));
    auto& emoji = emojiObject.addComponent<fb::ParticleSystem>();
    emoji.burstCount = 5;
    emoji.startLifetime = 1.3f;
    emoji.startSpeed = 0.12f;
    emoji.startSize = 0.032f;
    emoji.spread = 40;
    emoji.gravity = 0.05f;
    // Calling front() on an empty list is undefined, so a kit without emoji sprites leaves the
    // sprite null.
    emoji.sprite = k.sprites().emoji.empty() ? nullptr : k.sprites().emoji.front();
    tools.refs.emoji = &emoji;
    tools.refs.emojiTextures = k.textures().emoji;
    emojiObject.addComponent<fb::SpritesShownLater>().sprites = k.sprites().emoji;

    SceneObject& party = node(e, "Celebration", nullptr, L::kEndPosition + Vec3(0, 0.16f, 0.04f));
    const Color confetti[3] = {ink::coral, ink::sun, ink::sky};
    // One particle system per colour, because the start colour is set for a whole system. The
    // middle one throws stars, the other two soft dots.
    for (int i = 0; i < 3; ++i) {
        SceneObject& c = node(e, "Confetti", &party);
        auto& ps = c.addComponent<fb::ParticleSystem>();
        ps.looping = true;
        ps.playOnAwake = true;
        ps.duration = 2;
        ps.burstCount = 14;
        ps.rateOverTime = 8;
        // At 8 a second, a life of 2.2 s keeps about 18 pieces in the air from each system,
        // besides the bursts.
        ps.startLifetime = 2.2f;
        ps.startSpeed = 0.22f;
        ps.startSize = 0.012f;
        ps.startColor = confetti[i];
        ps.spread = 75;
        ps.gravity = 0.18f;
        ps.sprite = i == 1 ? k.sprites().starFilled : k.sprites().softDot;
    }
    // The confetti plays on waking, so the parent is kept inactive until the celebration is due;
    // activating that one object starts all three.
    party.setActive(false);
    completion.refs.celebration = &party;

    level.refs.protectorCanvas = &buildProtector(e);

    // --- the phones, the passcode phone and the run-long objects
    level.refs.phoneTemplates = phoneTemplates();
    level.refs.passcodePhone = passcodePhoneTemplate();
    level.refs.adsObject = adsTemplate();
    level.refs.soundPlayer = musicTemplate();

    SceneObject& services = node(e, "Services", nullptr);
    services.addComponent<fixbench::ScreenshotShare>();

    // --- the screen UI
    MainUi ui = buildMainUi(e, {level, title, tools, ticket, completion, customisation, settings});
    // Every hand tool fills the one progress bar: its child 0 the fill, child 1 the percentage.
    if (SceneObject* bar = ui.toolProgress.get()) {
        // Each tool gets at most one branch. The spray paint and the cover step have neither
        // component and are passed over.
        for (SceneObject* tool : rack.tools)
            if (auto* hand = tool ? tool->getComponent<fixbench::HandTool>() : nullptr) {
                hand->refs.progressBar = bar;
                // The children are used without a check, so the bar must already have its fill and
                // percentage at these indices; buildMainUi has to run first.
                hand->refs.fill = bar->child(fixbench::ui::kFill)->getComponent<fb::Image>();
                hand->refs.percent = bar->child(fixbench::ui::kPercent)->getComponent<fb::Text>();
            } else if (auto* scrubber = tool ? tool->getComponent<fixbench::ScrubSurface>() : nullptr) {
                scrubber->refs.progressBar = bar;
                // Both scrubbing tools share this one rest point; the hand tools are given none.
                scrubber->refs.restPoint = &scrubRest;
            }
    }
    if (SceneObject* box = ui.screwBox.get()) {
        auto& collector = box->addComponent<fixbench::ScrewBox>();
        // The box, its places and its effects are looked up by component and name, so renaming an
        // object in the UI leaves the matching field unset here.
        collector.panel = box->getComponent<fb::RectTransform>();
        if (SceneObject* places = box->find("Places"))
            for (int i = 0; i < places->childCount(); ++i)
                if (SceneObject* place = places->child(i); place->name().rfind("Place", 0) == 0)
                    collector.places.push_back(place->getComponent<fb::RectTransform>());
        // The two effects are optional: when a path is not found, its pointer is simply not
        // assigned.
        if (SceneObject* fx = box->find("Arrive Effect/Sparkles"))
            collector.arriveEffect = fx->getComponent<fb::ParticleSystem>();
        if (SceneObject* fx = box->find("Leave Effect/Sparkles"))
            collector.leaveEffect = fx->getComponent<fb::ParticleSystem>();
        // The screw that flies between the phone and the box is on top of everything.
        fb::Image& flying = picture(e, "Flying Screw", *ui.canvas, Anchor::at(0, 0), {0, 0}, {96, 96},
                                    k.sprites().screwCross);
        // Hidden at once, since the picture is a template position at the canvas anchor until a
        // screw is in flight.
        flying.object().setActive(false);
        collector.flyingScrew = &flying.object();
    }
}

}  // namespace content
