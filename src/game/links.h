#pragma once
// The game's outside links, built from settings so that no address is fixed in the code: the
// store's page of this app (rate us, share) and the studio's social page (like us).

#include <string>

namespace fb {
class Engine;
}

namespace fixbench {

// "<store web host>/store/apps/details?id=<application identifier>".
std::string storePageLink(fb::Engine& engine);

// The studio's page: the social app's own link when that app is installed, the web page otherwise.
std::string socialPageLink(fb::Engine& engine);
// The studio's web page.
std::string socialWebPageLink(fb::Engine& engine);

}  // namespace fixbench
