/*
 * Draws a kit's textures or sprites as labelled tiles on one sheet and saves it as a PNG, and can
 * also save a single texture unscaled. `writeContactSheet` gathers the entries, sizes the image
 * from their number, then has `drawTile` and `label` fill one grid cell for each. Backgrounds and
 * text go through `rect`, which clips to the image, while the scaled pictures are blended straight
 * into its pixels.
 */
#include "content/assets/contact_sheet.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace content {

namespace {

// RGBA, four bytes a pixel, all starting at 255. The drawing code writes just the three colour
// bytes, so the sheet stays opaque.
struct Image {
    int w, h;
    std::vector<uint8_t> px;
    Image(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4, 255) {}
    // Does no range check: x and y must lie inside the image.
    uint8_t* at(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

// x1 and y1 are exclusive. Parts outside the image are cut off, and an empty or reversed rectangle
// draws nothing.
void rect(Image& img, int x0, int y0, int x1, int y1, const uint8_t rgb[3]) {
    for (int y = std::max(0, y0); y < std::min(img.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(img.w, x1); ++x) std::copy(rgb, rgb + 3, img.at(x, y));
}

void label(Image& img, int x, int y, const std::string& text) {
    // stb_easy_font writes four 16-byte vertices, 64 bytes, for each quad and stops when the
    // buffer is full. Ten characters get 3,064 bytes, room for 47 quads.
    std::vector<char> buf(text.size() * 300 + 64);
    std::string copy = text;
    int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buf.data(), int(buf.size()));
    const uint8_t ink[3] = {40, 45, 70};
    for (int q = 0; q < quads; ++q) {
        // Quad q starts at byte q * 64, so quad 2 is at 128. Each vertex begins with x and y as
        // floats; the rest of it is not used. The font's quads are upright rectangles, so filling
        // their bounds draws the exact strokes.
        const float* v = reinterpret_cast<const float*>(buf.data() + size_t(q) * 4 * 16);
        float minX = v[0], minY = v[1], maxX = v[0], maxY = v[1];
        for (int k = 1; k < 4; ++k) {
            const float* p = reinterpret_cast<const float*>(buf.data() + (size_t(q) * 4 + size_t(k)) * 16);
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        }
        rect(img, x + int(minX), y + int(minY), x + int(maxX), y + int(maxY), ink);
    }
}

// Draws the pixel rectangle (sx, sy, sw, sh) of `tex` into a tile, scaled to fit and centred,
// blended over a checkerboard.
void drawTile(Image& img, int tx, int ty, int tile, const fb::Texture& tex, int sx, int sy, int sw, int sh) {
    const uint8_t a[3] = {132, 146, 172}, b[3] = {150, 163, 187};
    // The board covers the whole tile first, so it shows through clear pixels and beside pictures
    // that are not square.
    for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x)
            rect(img, tx + x, ty + y, tx + x + 1, ty + y + 1, ((x / 10 + y / 10) % 2) ? a : b);
    if (sw <= 0 || sh <= 0) return;
    // The smaller ratio makes both sides fit. A 256 x 128 picture in a 96 tile gets 0.375 and
    // becomes 96 x 48, starting 24 pixels down. Small pictures are enlarged the same way.
    float scale = std::min(float(tile) / float(sw), float(tile) / float(sh));
    // A very thin picture still gets one pixel: 1024 x 4 in a 96 tile would otherwise round to a
    // height of 0.
    int dw = std::max(1, int(float(sw) * scale)), dh = std::max(1, int(float(sh) * scale));
    int ox = tx + (tile - dw) / 2, oy = ty + (tile - dh) / 2;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // Average the source pixels under this tile pixel (premultiplied, so edges stay clean).
            int x0 = sx + int(float(x) / scale), x1 = std::max(x0 + 1, sx + int(float(x + 1) / scale));
            // Covers at least one source pixel, so enlarging repeats pixels. At scale 0.375, tile
            // row 0 takes source rows 0 and 1, and row 1 takes rows 2 to 4.
            int y0 = sy + int(float(y) / scale), y1 = std::max(y0 + 1, sy + int(float(y + 1) / scale));
            float sum[4] = {0, 0, 0, 0};
            int count = 0;
            // Stops at the edge of the source rectangle, so neighbours on a shared atlas do not
            // bleed into a sprite's tile.
            for (int yy = y0; yy < std::min(y1, sy + sh); ++yy)
                for (int xx = x0; xx < std::min(x1, sx + sw); ++xx) {
                    const uint8_t* p = tex.pixel(xx, yy);
                    float al = float(p[3]) / 255.0f;
                    for (int k = 0; k < 3; ++k) sum[k] += float(p[k]) * al;
                    sum[3] += al;
                    ++count;
                }
            // Rounding can put the span past the source's edge; the board then stays, and the
            // division below never sees zero.
            if (count == 0) continue;
            uint8_t* d = img.at(ox + x, oy + y);
            // The colour sums already carry their alpha, so only the background is weighted here.
            // An opaque 255 and a clear pixel average to 127.5 with alpha 0.5; over 132 that gives
            // 127.5 + 66, stored as 193.
            float al = sum[3] / float(count);
            for (int k = 0; k < 3; ++k)
                d[k] = uint8_t(std::clamp(sum[k] / float(count) + float(d[k]) * (1 - al), 0.0f, 255.0f));
        }
}

struct Entry {
    std::string name;
    // Borrowed: the kit's own shared pointers keep the texture alive while the sheet is drawn.
    const fb::Texture* tex;
    int x, y, w, h;
};

bool save(const Image& img, const std::string& path, std::string* error) {
    if (stbi_write_png(path.c_str(), img.w, img.h, 4, img.px.data(), img.w * 4) != 0) return true;
    if (error) *error = "could not write " + path;
    return false;
}

}  // namespace

bool writeContactSheet(const AssetKit& kit, SheetContent what, const std::string& path, int tile,
                       std::string* error) {
    // Keeps the image size within reason and leaves each label at least 32 / 6 = 5 characters.
    tile = std::clamp(tile, 32, 1024);
    std::vector<Entry> entries;
    if (what == SheetContent::Textures) {
        for (const auto& name : kit.textureNames()) {
            // The names come from the same map, so the lookup finds each one and needs no null
            // check.
            auto t = kit.findTexture(name);
            entries.push_back({name, t.get(), 0, 0, t->width, t->height});
        }
    } else {
        for (const auto& name : kit.spriteNames()) {
            auto s = kit.findSprite(name);
            entries.push_back({name, s->texture.get(), s->x, s->y, s->width, s->height});
        }
    }
    const int columns = 10, gap = 8, labelH = 14;
    // Rounds up: 46 entries need 5 rows. With a tile of 96 the sheet is then 1048 x 598 pixels.
    int rows = int((entries.size() + columns - 1) / columns);
    Image img(columns * (tile + gap) + gap, rows * (tile + gap + labelH) + gap);
    const uint8_t paper[3] = {236, 239, 245};
    rect(img, 0, 0, img.w, img.h, paper);
    for (size_t i = 0; i < entries.size(); ++i) {
        int col = int(i % columns), row = int(i / columns);
        int tx = gap + col * (tile + gap), ty = gap + row * (tile + gap + labelH);
        const Entry& e = entries[i];
        drawTile(img, tx, ty, tile, *e.tex, e.x, e.y, e.w, e.h);
        // Allows about six pixels a character, so a 96 tile shows the first 16 and the text keeps
        // clear of the next column.
        label(img, tx, ty + tile + 3, e.name.substr(0, size_t(tile / 6)));
    }
    return save(img, path, error);
}

bool writeTexturePng(const fb::Texture& texture, const std::string& path, std::string* error) {
    // The PNG writer trusts the given size, so a buffer of another length, such as one whose
    // pixels were let go, is refused before it is read.
    if (texture.width <= 0 || texture.height <= 0 ||
        texture.rgba.size() != size_t(texture.width) * size_t(texture.height) * 4) {
        if (error) *error = "texture " + texture.name + " has no pixels to write";
        return false;
    }
    if (stbi_write_png(path.c_str(), texture.width, texture.height, 4, texture.rgba.data(),
                       texture.width * 4) != 0)
        return true;
    if (error) *error = "could not write " + path;
    return false;
}

}  // namespace content
