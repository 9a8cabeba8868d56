#pragma once
// The makers behind AssetKit::build. Each kind of asset hands out jobs: independent pieces of work
// that write into their own places of the kit, from their own fixed seeds, and share nothing else.
// The build may run them in any order and on any thread; the result is the same. Work that needs
// the results of others (packing the sprite atlas, the sprites over whole textures) is a finishing
// step run after every job is done.

#include <functional>
#include <vector>

#include "content/assets/asset_kit.h"

namespace content::gen {

using Jobs = std::vector<std::function<void()>>;

// A UI picture drawn by a job and waiting to be packed into the atlas.
struct EncodedSprite {
    std::string name;
    fb::TextureRef pixels;  // the picture with a one-pixel clear border (already bled)
    fb::Vec2 pivot{0.5f, 0.5f};
    SliceBorder border{};
};
using SpriteBatch = std::vector<EncodedSprite>;

// The sticker sheet (`textures.stickers`): kStickerCount square cells of kStickerCell pixels,
// kStickerColumns to a row, from the top left; the sprite sticker_<i> is cell i.
constexpr int kStickerCount = 12;
constexpr int kStickerColumns = 4;
constexpr int kStickerCell = 128;

void addMeshJobs(AssetKit::Meshes& out, Jobs& jobs);
void addTextureJobs(AssetKit::Textures& out, Jobs& jobs);
// The atlas pictures go into `batches` (sized here, one batch per job).
void addSpriteJobs(std::vector<SpriteBatch>& batches, Jobs& jobs);
void addClipJobs(AssetKit::Clips& out, std::set<std::string, std::less<>>& loops, Jobs& jobs);

// After the jobs: packs the batches (in their order) into `textures.atlas` and makes every sprite,
// including those over the sticker sheet and whole textures.
void finishSprites(std::vector<SpriteBatch>& batches, AssetKit::Textures& textures, AssetKit::Sprites& out,
                   std::map<std::string, SliceBorder, std::less<>>& borders);

}  // namespace content::gen
