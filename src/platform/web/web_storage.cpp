#include "platform/web/web_storage.h"

#include <emscripten/emscripten.h>

#include <system_error>

namespace fb {

namespace {

// The JS side keeps the copy state on Module: fbStoreReady once the stored files are back,
// fbStoreBusy while a copy runs, fbStoreAgain when another was asked for meanwhile.
// clang-format off
EM_JS(void, webStoreMount, (const char* folder), {
    const path = UTF8ToString(folder);
    FS.mount(IDBFS, {}, path);
    Module.fbStoreBusy = true;
    FS.syncfs(
        true, function(err) {
            if (err) console.warn('stored progress could not be read: ' + err);
            Module.fbStoreBusy = false;
            Module.fbStoreReady = true;
        });
    Module.fbStoreCopy = function() {
        if (!Module.fbStoreReady) return;
        if (Module.fbStoreBusy) {
            Module.fbStoreAgain = true;
            return;
        }
        Module.fbStoreBusy = true;
        FS.syncfs(
            false, function(err) {
                if (err) console.warn('progress could not be stored: ' + err);
                Module.fbStoreBusy = false;
                if (Module.fbStoreAgain) {
                    Module.fbStoreAgain = false;
                    Module.fbStoreCopy();
                }
            });
    };
    // A closing tab still gets its last change copied (the copy is started, not awaited).
    window.addEventListener(
        'pagehide', function() { Module.fbStoreCopy(); });
});
// clang-format on

// clang-format off
EM_JS(int, webStoreReady, (), { return Module.fbStoreReady ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(void, webStoreCopy, (), { Module.fbStoreCopy(); });
// clang-format on

}  // namespace

WebStorage::WebStorage(std::filesystem::path folder, std::string watchedFile)
    : folder_(std::move(folder)), watched_(folder_ / watchedFile) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    webStoreMount(folder_.c_str());
}

bool WebStorage::ready() const {
    return webStoreReady() != 0;
}

void WebStorage::afterFrame() {
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(watched_, ec);
    if (ec) return;
    const uintmax_t size = std::filesystem::file_size(watched_, ec);
    if (ec || (time == lastSeen_ && size == lastSize_)) return;
    lastSeen_ = time;
    lastSize_ = size;
    webStoreCopy();
}

void WebStorage::flush() {
    webStoreCopy();
}

}  // namespace fb
