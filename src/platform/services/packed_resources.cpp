/*
 * Groups sprites by folder name, with registration and lookup trimming trailing slashes the same
 * way so that both reach the same entry.
 */
#include "platform/services/packed_resources.h"

namespace fb {

std::string_view PackedResources::folderKey(std::string_view folder) {
    while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
    return folder;
}

void PackedResources::registerSprite(std::string_view folder, SpriteRef sprite) {
    // Null sprites are dropped, so lookups never return one.
    if (!sprite) return;
    std::string_view key = folderKey(folder);
    auto it = folders_.find(key);
    // A string is built only for a new folder; the search itself works on the view.
    if (it == folders_.end()) it = folders_.emplace(std::string(key), std::vector<SpriteRef>{}).first;
    it->second.push_back(std::move(sprite));
}

std::vector<SpriteRef> PackedResources::spritesInFolder(std::string_view folder) const {
    auto it = folders_.find(folderKey(folder));
    return it == folders_.end() ? std::vector<SpriteRef>{} : it->second;
}

}  // namespace fb
