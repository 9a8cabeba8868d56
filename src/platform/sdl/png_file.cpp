/*
 * Checks a texture's size and pixels, writes them as an RGBA PNG to a temporary file, then renames
 * that over the target.
 */
#include "platform/sdl/png_file.h"

#include <stb_image_write.h>

#include <system_error>

namespace fb {

bool writePng(const std::filesystem::path& path, const Texture& texture, std::string& error) {
    // Four bytes a pixel: 2 by 3 needs 24, and extra bytes are ignored. Widening before
    // multiplying avoids `int` overflow.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() < size_t(texture.width) * size_t(texture.height) * 4) {
        error = "nothing to write (empty picture)";
        return false;
    }
    std::filesystem::path tmp = path;
    // `shot.png` becomes `shot.png.part` in the same directory.
    tmp += ".part";
    if (!stbi_write_png(tmp.c_str(), texture.width, texture.height, 4, texture.rgba.data(),
                        texture.width * 4)) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + path.string();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        error = "cannot write " + path.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace fb
