#include "platform/web/web_share_sheet.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/services/services.h"
#include "platform/store/atomic_file.h"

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
    // The copy lies in the data folder's "shared" folder, which the data folder's flat names do
    // not reach: it is read from the disk (the page's file system) directly.
    const std::filesystem::path copy = services_.files().root() / LocalShareSheet::kFolder / rec.copy;
    const ReadOutcome in = readRegularFile(copy, LocalShareSheet::kMaxFileBytes, false);
    if (in.status != ReadStatus::Ok || in.bytes.empty()) {
        logWarning("the shared picture %s could not be read back for the download", copy.c_str());
        return;
    }
    webDownload(rec.copy.c_str(), reinterpret_cast<const uint8_t*>(in.bytes.data()), in.bytes.size());
}

}  // namespace fb
