#pragma once
// The texture makers behind addTextureJobs (textures.cpp), one file per family:
//   textures_surfaces.cpp    dirt, grime, glitter, ramps, UI shapes, sheen, wood, cloth, spray, palette
//   textures_wallpapers.cpp  the phone wallpapers and the emoji faces
//   textures_board.cpp       the circuit-board components, their damaged looks and the screen cracks
//   textures_stickers.cpp    the sticker sheet, one maker per sticker
// Private to those files. Every maker draws from its own fixed seeds and touches nothing shared, so
// the jobs may call them in any order and on any thread. Designs use a view whose unit is the
// texture's width.

#include <cstdint>
#include <vector>

#include "content/assets/glyphs.h"
#include "content/assets/raster.h"
#include "platform/core/random.h"
#include "platform/render/assets.h"

namespace content::gen {

// The texture files' shorthand: the drawing layer, the shared glyphs and the game's colours.
using namespace raster;
using namespace glyph;
namespace col = glyph::colors;
using fb::Random;
using fb::TextureRef;

// A uniform draw in [a, b). A maker draws its numbers in the order it draws its shapes, so one
// draw more or less anywhere moves every later shape of that texture.
inline float rnd(Random& r, float a, float b) {
    return r.rangeFloat(a, b);
}

// ---- textures_surfaces.cpp ----------------------------------------------------------------------

TextureRef makeDirt();
TextureRef makeGrime();
// The glitter paints, the default gold first.
std::vector<TextureRef> makeGlitters();
// White, opaque at the start (top or left) to clear at the end.
TextureRef makeRamp(const char* name, int w, int h, bool vertical);
// White, `peak` opaque at the centre to clear at the rim, falling off as (1 - r^2)^power.
TextureRef makeRadial(const char* name, int n, float power, float peak);
TextureRef makeShadowBlob();
TextureRef makeRoundedRectTexture();
TextureRef makeCircleTexture();
TextureRef makeProtectorSheen();
TextureRef makeWood();
TextureRef makeCloth();
TextureRef makeSprayDrops();
// The swatches of meshes.h, or (with `mask`) white where the tint swatch is and clear elsewhere.
TextureRef makePalette(bool mask);
TextureRef makeMissing();

// ---- textures_wallpapers.cpp --------------------------------------------------------------------

constexpr int kWallpaperCount = 6;
// Wallpaper `index` (0 to kWallpaperCount - 1), named "wallpaper_<index>".
TextureRef makeWallpaper(int index);
constexpr int kEmojiCount = 6;
// Happy, love, star eyes, laughing, cool, thumbs up.
std::vector<TextureRef> makeEmoji();
// One of them, by its place in that list (0 to kEmojiCount - 1).
TextureRef makeEmoji(int index);

// ---- textures_board.cpp -------------------------------------------------------------------------

enum class BoardComponent { Battery, Camera, Speaker, ChargingPort, Chip };
// The component on its patch of board, and the same picture cracked, scorched and dulled.
void makeComponent(BoardComponent which, TextureRef& clean, TextureRef& damaged);
// The cracks of a broken screen, on clear.
TextureRef makeCrack();

// ---- textures_stickers.cpp ----------------------------------------------------------------------

// The sheet of kStickerCount stickers (its layout is in generators.h).
TextureRef makeStickers();

}  // namespace content::gen
