#pragma once
// The phones of the workshop: fifteen models ("0" to "14"; 10 to 14 are iPhone models) and the
// passcode phone, as object templates.
//
// Children of a phone's root, by index (the game's code reaches them this way):
//   0  back cover (tag "Cover"); its children are the job layers: 0 spray (its child 0 the
//      sticker, whose child 0 is the backing sheet), 1 cleaning (two dirt layers), 2 protector;
//      3 the camera bump
//   1-4 the replaceable components, local scale 80; a component with screws has its four screws
//      as children 0-3 and nothing else, one without screws has no children
//   5  the screen          6 frame     7 board     8 the two cover screws     9 chip
//   10 side buttons        11 install triggers (child k for component k)      12 adhesive sheet
//   13 the new parts (child k the new component k, waiting on the tray)
//   14 install places (child k for component k; the last child is the adhesive target)
//   15 cover places (child 0 the cover's final place; the last child where the sheet is laid)
// Holders 8 and 11-15 have the root's own frame, so their children's local positions are places
// on the phone. Index 0 of holders 11, 13 and 14 is an unused filler, as components count from 1.
//
// Templates are made once per process and shared by every scene load; instantiating one builds a
// fresh tree from shared meshes and materials.

#include <string>
#include <vector>

#include "game/contract.h"
#include "platform/core/math.h"
#include "platform/core/scene.h"

namespace content {

// The child layout, the job layers and the part scale are the game's contract (game/contract.h).
namespace phone = fixbench::phone;

enum class Make { Android, Apple };

// How a back cover takes the light: from no highlight to a sharp one on a darker, metallic tone.
enum class Finish { Matte, Satin, Gloss, Metal };

// The camera island on the back, each with its own count and arrangement of lenses.
enum class CameraBump {
    Pill,      // upright pill, two lenses and the flash between them
    Disc,      // round island, three lenses round the flash
    Grid,      // rounded square, four lenses two by two
    Bar,       // a band across the back, three lenses in a row
    Solo,      // one large lens and the flash, no island
    Column,    // a tall strip, three lenses one above the other
    Duo,       // two lenses set straight into the cover, the flash below
    Triad,     // rounded square, three lenses in a triangle
    Diagonal,  // small rounded square, two lenses corner to corner
    Ring,      // a wide ring, four lenses round its rim
};

struct PhoneModel {
    int number = 0;
    const char* name = "";  // the model name on the job ticket
    Make make = Make::Android;
    fb::Color body;   // back cover
    fb::Color frame;  // rim and buttons
    Finish finish = Finish::Satin;
    // The body's outline: the part places, screws, job layers and colliders are laid out from it,
    // scaled from the make's reference body.
    float width = 0.074f, length = 0.152f;
    float corner = 0.010f;  // radius of the outline's corners
    CameraBump bump = CameraBump::Pill;
    int wallpaper = 0;  // index into the kit's wallpapers
    bool bottomScrews = false;
    // Which components (1-4) are held by four screws.
    bool componentScrews[5] = {false, false, false, false, false};
};

// The fifteen models in template order (model n is template "n").
const std::vector<PhoneModel>& phoneModels();
// The fifteen phone templates, element n named "n".
const std::vector<fb::TemplateRef>& phoneTemplates();
// The passcode level's phone: the phone layout with a lock screen, screen side up in pose 2.
const fb::TemplateRef& passcodePhoneTemplate();

// The names of the components, as the job ticket shows them ("Battery Replacement").
const char* componentName(int index);

// Builds model `model` under `root` (the root's own components included). Used by the templates;
// exposed for tests and tools.
void buildPhone(fb::Engine& e, fb::SceneObject& root, const PhoneModel& model);

}  // namespace content
