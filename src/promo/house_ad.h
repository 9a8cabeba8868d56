#pragma once
// A house ad: a small button that shows the icon of another of the studio's games, pops in and
// wobbles, and opens that game's store page when tapped. All house ads of a launch share one
// rotation, so each new one goes on where the last stopped.
//
// The icons are the sprites of the resource folder "Ads/", sorted by the number their name
// starts with (the part before the first "A"): icon i pairs with store identifier i. The store
// identifiers are the setting "houseAds.storeIds", a comma-separated list.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/assets.h"

namespace fb {
class Image;
class SceneObject;
}  // namespace fb

namespace fixbench {

class HouseAd : public fb::Component {
  public:
    static constexpr const char* kIconFolder = "Ads/";
    static constexpr const char* kStoreIdsKey = "houseAds.storeIds";
    static const char* const kDefaultStoreIds;

    fb::Ref<fb::Image> icon;
    fb::Ref<fb::SceneObject> button;  // named after the index of the icon it shows
    std::vector<fb::SpriteRef> icons;
    std::vector<std::string> storeIds;
    int lastRandom = 0;

    // The icon the next house ad shows, shared by every house ad of the launch.
    static int nextIcon;

    void start() override;

    // The icons in their number order, and the store identifiers from the settings.
    void initialise();
    // The next icon of the shared rotation.
    void showNext();
    // A random icon other than the last random one (the only one, when there is one).
    void showRandom();
    // The button's tap: the store page of the game shown, then the next icon.
    void pressed();

    // The number a sprite's name starts with, before its first "A" (-1 when there is none).
    static int iconNumber(std::string_view name);
    // The identifiers of `list` that may go into a store link: letters, digits, '.' and '_'.
    // An entry with anything else is kept empty, so its icon opens nothing.
    static std::vector<std::string> parseStoreIds(std::string_view list);
    // The store's page of the game `storeId`.
    static std::string storeLink(std::string_view storeId);

  private:
    void show(int index);
    void popInAndWobble();
};

}  // namespace fixbench
