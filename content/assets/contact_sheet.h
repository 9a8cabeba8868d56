#pragma once
// A picture of the kit for people: every texture or sprite scaled into a labelled tile over a
// checkerboard (so alpha and white shapes show), written as a PNG. A development aid; the game never
// calls it.

#include <string>

#include "content/assets/asset_kit.h"

namespace content {

enum class SheetContent { Textures, Sprites };

// Writes the sheet to `path`; false (with `error` set) when the file cannot be written.
bool writeContactSheet(const AssetKit& kit, SheetContent what, const std::string& path, int tile = 160,
                       std::string* error = nullptr);
// Writes one texture as it is, alpha and all.
bool writeTexturePng(const fb::Texture& texture, const std::string& path, std::string* error = nullptr);

}  // namespace content
