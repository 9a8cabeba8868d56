/*
 * Passes a URL on to the page only after the local check has accepted it.
 */
#include "platform/web/web_url_opener.h"

#include <emscripten/emscripten.h>

#include <string>

namespace fb {

namespace {

// clang-format off
EM_JS(void, webOpenTab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });
// clang-format on

}  // namespace

bool WebUrlOpener::open(std::string_view url) {
    if (!checker_.open(url)) return false;
    // A string_view may lack the terminating zero that UTF8ToString reads up to, hence the copy.
    webOpenTab(std::string(url).c_str());
    return true;
}

}  // namespace fb
