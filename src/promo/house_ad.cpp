/*
 * Shows one icon at a time on a button and turns a press into a store link. Starting sorts the
 * icons and reads the identifiers before the first icon is shown, since both lists are matched by
 * index. The button's name carries that index from showing to pressing. The rotation counter is
 * static, while the random pick keeps its own memory and leaves the counter alone.
 */
#include "promo/house_ad.h"

#include <algorithm>
#include <charconv>

#include "game/comfort.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/services/services.h"
#include "platform/services/url_opener.h"
#include "platform/store/settings_store.h"
#include "platform/tween/fluent.h"
#include "platform/ui/ui.h"

namespace fixbench {

namespace tw = fb::tw;

// Placeholders of our own, one per icon in icon order; a release names the studio's games here.
const char* const HouseAd::kDefaultStoreIds =
    "com.example.fixbench.drop,com.example.fixbench.car,com.example.fixbench.gem,"
    "com.example.fixbench.flower,com.example.fixbench.puzzle,com.example.fixbench.crown,"
    "com.example.fixbench.fish,com.example.fixbench.bolt,com.example.fixbench.moon,"
    "com.example.fixbench.paw,com.example.fixbench.planet,com.example.fixbench.heart,"
    "com.example.fixbench.note,com.example.fixbench.leaf,com.example.fixbench.dice";

int HouseAd::nextIcon = 0;

namespace {
constexpr float kPopSeconds = 0.5f;
constexpr float kWobbleDegrees = -8.0f;
constexpr float kWobbleSeconds = 1.0f;
}  // namespace

void HouseAd::start() {
    initialise();
    showNext();
    popInAndWobble();
}

int HouseAd::iconNumber(std::string_view name) {
    // Without an 'A', find returns npos and min falls back to the whole name. "12Afish" gives 12
    // and "7" gives 7; "Afish" leaves no digits and gives -1.
    const std::string_view digits = name.substr(0, std::min(name.find('A'), name.size()));
    int n = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The end check rejects partly numeric prefixes: "3xA" parses 3 but stops before the 'x', so
    // it gives -1.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return -1;
    return n;
}

std::vector<std::string> HouseAd::parseStoreIds(std::string_view list) {
    std::vector<std::string> out;
    size_t from = 0;
    // The <= lets a trailing comma count as one more, empty entry: "a," gives two entries and an
    // empty list gives one.
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string_view::npos) comma = list.size();
        std::string id(list.substr(from, comma - from));
        const bool plain = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                   c == '_';
        });
        // A rejected entry still takes its place; dropping it would shift every later identifier
        // onto the wrong icon.
        out.push_back(plain ? std::move(id) : std::string());
        from = comma + 1;
    }
    return out;
}

std::string HouseAd::storeLink(std::string_view storeId) {
    return "market://details?id=" + std::string(storeId);
}

void HouseAd::initialise() {
    // Null sprites and names without a number count as -1 and come first; equal numbers keep their
    // order.
    std::stable_sort(icons.begin(), icons.end(), [](const fb::SpriteRef& a, const fb::SpriteRef& b) {
        return iconNumber(a ? a->name : "") < iconNumber(b ? b->name : "");
    });
    storeIds = parseStoreIds(engine().settings().getString(kStoreIdsKey, kDefaultStoreIds));
}

void HouseAd::show(int index) {
    if (index < 0 || size_t(index) >= icons.size()) return;
    if (fb::Image* img = icon.get()) img->sprite = icons[size_t(index)];
    // This name is what pressed() parses back into an index.
    if (fb::SceneObject* b = button.get()) b->setName(std::to_string(index));
}

void HouseAd::showNext() {
    if (icons.empty()) {
        // Nothing to promote: no empty button.
        if (fb::SceneObject* b = button.get()) b->setActive(false);
        return;
    }
    // The counter is shared, so another house ad with a longer icon list may have left it past the
    // end of this one.
    if (nextIcon < 0 || size_t(nextIcon) >= icons.size()) nextIcon = 0;
    show(nextIcon);
    nextIcon = (nextIcon + 1) % int(icons.size());
}

void HouseAd::showRandom() {
    const int count = int(icons.size());
    if (count == 0) return;
    int pick = 0;
    // With a single icon the loop below could never find a different pick. As lastRandom starts at
    // 0, the first random pick among several icons is never icon 0.
    if (count > 1) {
        auto& random = engine().services().random();
        do pick = random.range(0, count);
        while (pick == lastRandom);
    }
    lastRandom = pick;
    show(pick);
}

void HouseAd::pressed() {
    fb::SceneObject* b = button.get();
    if (!b) return;
    const std::string& name = b->name();
    int index = -1;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name must be a number with a non-empty identifier behind it; a button that was
    // never given an icon still has its scene name and ends here.
    if (ec != std::errc() || end != name.data() + name.size() || index < 0 ||
        size_t(index) >= storeIds.size() || storeIds[size_t(index)].empty()) {
        fb::warnOnce("house ad without a page", "a house ad names no store page to open ('%s')",
                     name.c_str());
        return;
    }
    engine().services().urls().open(storeLink(storeIds[size_t(index)]));
    showNext();
}

void HouseAd::popInAndWobble() {
    fb::SceneObject* b = button.get();
    if (!b) return;
    b->setLocalScale(fb::Vec3(0));
    tw::scale(*b, 1.0f, kPopSeconds).ease(fb::Ease::Spring);
    // Reduced motion keeps the short pop-in and skips only the endless wobble.
    if (Comfort::reducedMotion) return;
    tw::localRotate(*b, {0, 0, kWobbleDegrees}, kWobbleSeconds, fb::RotateMode::AddLocal)
        .ease(fb::Ease::Linear)
        .loops(-1, fb::LoopType::Yoyo);
}

}  // namespace fixbench
