#pragma once
// PNG files of textures (screenshots and captures).

#include <filesystem>
#include <string>

#include "platform/render/assets.h"

namespace fb {

// Writes `texture` (rows from the top) as a PNG. The file appears whole or not at all: it is
// written beside the target under a temporary name and renamed over it.
bool writePng(const std::filesystem::path& path, const Texture& texture, std::string& error);

}  // namespace fb
