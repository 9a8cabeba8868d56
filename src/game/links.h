#pragma once
// The game's outside links, built from settings so that no address is fixed in the code: the
// store's page of this app (rate us, share) and the studio's social page (like us).
//
// A setting can be edited by hand, so it is checked before it becomes a link: the store's host
// must be "https://" and a host alone, the web page an https address, neither with a user name
// ("…@host") or a port other than 443; the social app's page id must be a number. A refused value
// gives the built-in default and one warning.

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
