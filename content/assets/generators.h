#pragma once
// The makers behind AssetKit::build, one per kind of asset. Each fills its part of the kit from its
// own fixed seeds, so the order in which they run changes nothing.

#include "content/assets/asset_kit.h"

namespace content::gen {

void buildMeshes(AssetKit::Meshes& out);
void buildTextures(AssetKit::Textures& out);
// Packs the UI sprites into `textures.atlas` and makes the sprites over the other textures.
void buildSprites(AssetKit::Textures& textures, AssetKit::Sprites& out,
                  std::map<std::string, SliceBorder, std::less<>>& borders);
void buildClips(AssetKit::Clips& out, std::set<std::string, std::less<>>& loops);

}  // namespace content::gen
