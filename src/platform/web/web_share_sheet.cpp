#include "platform/web/web_share_sheet.h"

#include <emscripten/emscripten.h>

#include <string>

#include "platform/core/log.h"
#include "platform/services/services.h"

namespace fb {

namespace {

// clang-format off
EM_JS(void, webDownload, (const char* name, const uint8_t* bytes, size_t size), {
    const data = HEAPU8.slice(bytes, bytes + size);
    const type = UTF8ToString(name).endsWith('.png') ? 'image/png' : 'application/octet-stream';
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([data], {
        type:
            type
    }));
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(
        function() { URL.revokeObjectURL(link.href); }, 10000);
});
// clang-format on

}  // namespace

void WebShareSheet::share(const ShareRequest& request, ShareCallback onResult) {
    const size_t before = local_.records().size();
    local_.share(request, std::move(onResult));
    if (local_.records().size() == before) return;
    const LocalShareSheet::Record& rec = local_.records().back();
    if (rec.result != ShareResult::Shared || rec.copy.empty()) return;
    const std::string name = std::string(LocalShareSheet::kFolder) + "/" + rec.copy;
    const std::optional<std::vector<uint8_t>> bytes = services_.files().readBytes(name);
    if (!bytes || bytes->empty()) {
        logWarning("the shared picture %s could not be read back for the download", name.c_str());
        return;
    }
    webDownload(rec.copy.c_str(), bytes->data(), bytes->size());
}

}  // namespace fb
