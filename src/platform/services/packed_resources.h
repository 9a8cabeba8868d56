#pragma once
// Sprites packed with the game, looked up by folder ("Ads/"). Content code registers each sprite
// under its folder at start-up; lookups return them in the order they were registered. A folder
// name with or without its trailing '/' is the same folder. Sprites are shared assets, so the
// registry holds them for as long as it lives.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/assets.h"

namespace fb {

class PackedResources {
  public:
    void registerSprite(std::string_view folder, SpriteRef sprite);
    std::vector<SpriteRef> spritesInFolder(std::string_view folder) const;
    void clear() { folders_.clear(); }

  private:
    static std::string_view folderKey(std::string_view folder);
    std::map<std::string, std::vector<SpriteRef>, std::less<>> folders_;
};

}  // namespace fb
