#include "platform/sdl/text_layout.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace fb {

struct FontAtlas::Face {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to bake pixels
};

FontAtlas::~FontAtlas() = default;

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 1024;
constexpr int kPadding = 3;  // keeps neighbouring glyphs apart in the smaller mip levels

// Code points the atlas holds: printable ASCII, Latin-1 and the few symbols the game's texts use.
struct Range {
    uint32_t first, count;
};
constexpr Range kRanges[] = {
    {0x20, 0x5F},    // ASCII
    {0xA0, 0x60},    // Latin-1 supplement
    {0x2013, 0x02},  // en and em dash
    {0x2018, 0x08},  // curly quotes
    {0x2022, 0x01},  // bullet
    {0x2026, 0x01},  // ellipsis
    {0x20AC, 0x01},  // euro
    {0x2605, 0x02},  // stars
    {0x2713, 0x01},  // tick
    {0xFFFD, 0x01},  // replacement character
};

bool readFile(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::load(const std::filesystem::path& regular,
                                           const std::filesystem::path& bold, std::string& error) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    const std::filesystem::path paths[2] = {regular, bold};
    for (int f = 0; f < 2; ++f) {
        auto face = std::make_unique<Face>();
        if (!readFile(paths[f], face->bytes)) {
            error = "cannot read the font " + paths[f].string();
            return nullptr;
        }
        int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) {
            error = "not a usable TrueType font: " + paths[f].string();
            return nullptr;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, atlas->bakeSize_);
        atlas->faces_[f] = std::move(face);
    }
    {
        const Face& r = *atlas->faces_[0];
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&r.info, &asc, &desc, &gap);
        atlas->ascent_ = float(asc) * r.scale;
        atlas->descent_ = float(desc) * r.scale;
        atlas->lineGap_ = float(gap) * r.scale;
    }

    std::vector<unsigned char> coverage(size_t(kAtlasWidth) * kAtlasHeight, 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, kPadding, nullptr)) {
        error = "cannot start the glyph atlas";
        return nullptr;
    }
    int rows = 0;  // of the atlas that glyphs reach
    for (int f = 0; f < 2; ++f) {
        Face& face = *atlas->faces_[f];
        for (const Range& range : kRanges) {
            std::vector<stbtt_packedchar> chars(range.count);
            stbtt_pack_range pr{};
            pr.font_size = atlas->bakeSize_;
            pr.first_unicode_codepoint_in_range = int(range.first);
            pr.num_chars = int(range.count);
            pr.chardata_for_range = chars.data();
            if (!stbtt_PackFontRanges(&pack, face.bytes.data(), 0, &pr, 1)) {
                // Glyphs the font lacks come back empty; a full atlas is the only real failure,
                // and what did fit stays usable.
            }
            for (uint32_t i = 0; i < range.count; ++i) {
                const stbtt_packedchar& c = chars[i];
                const uint32_t cp = range.first + i;
                if (cp != 0x20 && cp != 0xA0 && c.x1 == c.x0) continue;
                if (cp != 0x20 && cp != 0xA0 && stbtt_FindGlyphIndex(&face.info, int(cp)) == 0) continue;
                // v in atlas rows until the atlas's height is known.
                Glyph g;
                g.u0 = float(c.x0) / kAtlasWidth;
                g.v0 = float(c.y0);
                g.u1 = float(c.x1) / kAtlasWidth;
                g.v1 = float(c.y1);
                rows = std::max(rows, int(c.y1) + kPadding);
                g.x0 = c.xoff;
                g.x1 = c.xoff2;
                g.y0 = -c.yoff2;
                g.y1 = -c.yoff;
                g.advance = c.xadvance;
                atlas->glyphs_[f][cp] = g;
            }
        }
    }
    stbtt_PackEnd(&pack);
    for (int f = 0; f < 2; ++f)
        if (!atlas->glyphs_[f].count('?')) {
            error = "the font has no '?' glyph";
            return nullptr;
        }
    // The atlas keeps the rows its glyphs reach, to a multiple of 64 so that the first mip levels
    // halve the same rows as the full-height atlas did.
    const int height = std::min(kAtlasHeight, (rows + 63) / 64 * 64);
    coverage.resize(size_t(kAtlasWidth) * size_t(height));
    coverage.shrink_to_fit();
    for (auto& glyphs : atlas->glyphs_)
        for (auto& [cp, g] : glyphs) {
            g.v0 /= float(height);
            g.v1 /= float(height);
        }
    // The kerning of every pair of glyphs the atlas holds, so that the font files go with the
    // faces once the atlas is made.
    for (int f = 0; f < 2; ++f) {
        const Face& face = *atlas->faces_[f];
        std::vector<std::pair<uint32_t, int>> held;  // code point, glyph index
        for (const auto& entry : atlas->glyphs_[f])
            held.emplace_back(entry.first, stbtt_FindGlyphIndex(&face.info, int(entry.first)));
        for (const auto& [left, leftGlyph] : held)
            for (const auto& [right, rightGlyph] : held)
                if (const int k = stbtt_GetGlyphKernAdvance(&face.info, leftGlyph, rightGlyph))
                    atlas->kerning_[f][kerningKey(left, right)] = float(k) * face.scale;
    }
    for (auto& face : atlas->faces_) face.reset();

    // One byte a pixel: the glyphs are white, and their coverage is all the atlas holds.
    auto tex = std::make_shared<Texture>();
    tex->name = "font-atlas";
    tex->width = kAtlasWidth;
    tex->height = height;
    tex->format = Texture::Format::Alpha8;
    tex->rgba = std::move(coverage);
    tex->filterLinear = true;
    // Only the renderer reads the glyphs' pixels.
    tex->releaseAfterUpload = true;
    // Text is laid out in pixels of the reference screen. The glyphs can be drawn again from the
    // same files, for a screen of another density; a file gone by then leaves the picture held.
    tex->atReferenceScale = true;
    tex->parkable = false;
    tex->remake = [regular, bold] {
        std::string ignored;
        const std::unique_ptr<FontAtlas> again = load(regular, bold, ignored);
        return again ? std::move(again->texture_->rgba) : std::vector<uint8_t>();
    };
    atlas->texture_ = std::move(tex);
    return atlas;
}

const FontAtlas::Glyph& FontAtlas::glyph(uint32_t codepoint, bool bold) const {
    const auto& map = glyphs_[bold ? 1 : 0];
    auto it = map.find(codepoint);
    if (it != map.end()) return it->second;
    return map.at('?');
}

float FontAtlas::kerning(uint32_t left, uint32_t right, bool bold) const {
    const auto& pairs = kerning_[bold ? 1 : 0];
    auto it = pairs.find(kerningKey(left, right));
    return it == pairs.end() ? 0.0f : it->second;
}

std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    decodeUtf8(s, out);
    return out;
}

void decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    out.clear();
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = uint8_t(s[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        const int extra = (b0 >> 5) == 0x6 ? 1 : (b0 >> 4) == 0xE ? 2 : (b0 >> 3) == 0x1E ? 3 : -1;
        // A stray continuation byte, a bad lead byte or a sequence cut off by the end: one
        // replacement character, and decoding resumes at the next byte.
        bool ok = extra > 0 && i + size_t(extra) < s.size();
        uint32_t cp = ok ? uint32_t(b0 & (0x3F >> extra)) : 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = uint8_t(s[i + size_t(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
}

namespace {

struct Atom {
    enum Kind { Glyph, Sprite, Space, Break } kind;
    uint32_t cp = 0;
    int run = 0;
    float advance = 0;
};

struct Line {
    size_t begin = 0, end = 0;  // atoms [begin, end)
    float width = 0;            // without trailing spaces
    float ascent = 0, height = 0;
};

}  // namespace

TextLayout layoutText(const FontAtlas& font, const TextLayoutInput& in) {
    TextLayout out;
    layoutText(font, in, out);
    return out;
}

void layoutText(const FontAtlas& font, const TextLayoutInput& in, TextLayout& out) {
    // The working lists are kept between calls (per thread): a label laid out again reuses them.
    thread_local std::vector<Atom> atoms;
    thread_local std::vector<Line> lines;
    thread_local std::vector<uint32_t> codepoints;
    atoms.clear();
    lines.clear();
    out.quads.clear();
    out.lines = 0;
    out.size = {0, 0};
    const float bake = font.bakeSize();
    const float lineFactor = (font.ascent() - font.descent() + font.lineGap()) / bake;
    const float ascentFactor = font.ascent() / bake;
    auto scaleOf = [&](const Text::Run& r) { return (r.size > 0 ? r.size : in.fontSize) / bake; };
    auto spriteAspect = [&](int index) {
        return index >= 0 && size_t(index) < in.spriteAspect.size() && in.spriteAspect[size_t(index)] > 0
                   ? in.spriteAspect[size_t(index)]
                   : 1.0f;
    };

    // 1. Atoms with their advances.
    for (size_t r = 0; r < in.runs.size(); ++r) {
        const Text::Run& run = in.runs[r];
        const float scale = scaleOf(run);
        if (run.newline) atoms.push_back({Atom::Break, 0, int(r), 0});
        if (run.sprite >= 0) {
            const float h = (font.ascent() - font.descent()) * scale;
            atoms.push_back({Atom::Sprite, 0, int(r), h * spriteAspect(run.sprite)});
            continue;
        }
        uint32_t prev = 0;
        decodeUtf8(run.text, codepoints);
        for (uint32_t cp : codepoints) {
            if (cp == '\n') {
                atoms.push_back({Atom::Break, 0, int(r), 0});
                prev = 0;
                continue;
            }
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            float adv = font.glyph(cp, run.bold).advance * scale;
            if (prev) {
                // Kerning belongs to the pair: it shortens the previous atom's advance.
                if (!atoms.empty() && atoms.back().run == int(r))
                    atoms.back().advance += font.kerning(prev, cp, run.bold) * scale;
            }
            atoms.push_back({cp == ' ' ? Atom::Space : Atom::Glyph, cp, int(r), adv});
            prev = cp;
        }
    }

    // 2. Lines: greedy, breaking at the last space that fits; a word longer than the line breaks
    // where it overflows.
    const bool wrap = in.wrap && in.rect.width > 0;
    Line cur;
    cur.begin = 0;
    float penWidth = 0;
    size_t lastSpace = SIZE_MAX;
    auto finish = [&](size_t end, size_t next) {
        cur.end = end;
        float w = 0, ws = 0;
        for (size_t i = cur.begin; i < cur.end; ++i) {
            ws += atoms[i].advance;
            if (atoms[i].kind != Atom::Space) w = ws;
        }
        cur.width = w;
        lines.push_back(cur);
        cur = Line{};
        cur.begin = next;
        penWidth = 0;
        lastSpace = SIZE_MAX;
    };
    for (size_t i = 0; i < atoms.size(); ++i) {
        const Atom& a = atoms[i];
        if (a.kind == Atom::Break) {
            finish(i, i + 1);
            continue;
        }
        if (a.kind == Atom::Space) {
            lastSpace = i;
            penWidth += a.advance;
            continue;
        }
        if (wrap && penWidth + a.advance > in.rect.width + 0.01f && i > cur.begin) {
            if (lastSpace != SIZE_MAX && lastSpace >= cur.begin) {
                const size_t next = lastSpace + 1;
                finish(lastSpace, next);
                for (size_t k = next; k < i; ++k) penWidth += atoms[k].advance;
            } else {
                finish(i, i);
            }
        }
        penWidth += a.advance;
    }
    finish(atoms.size(), atoms.size());

    // 3. Line metrics: the tallest run on the line sets its height.
    float lastSize = in.runs.empty() ? in.fontSize : scaleOf(in.runs.front()) * bake;
    for (Line& l : lines) {
        float maxSize = 0;
        for (size_t i = l.begin; i < l.end; ++i)
            maxSize = std::max(maxSize, scaleOf(in.runs[size_t(atoms[i].run)]) * bake);
        if (maxSize == 0) maxSize = lastSize;
        lastSize = maxSize;
        l.height = maxSize * lineFactor;
        l.ascent = maxSize * ascentFactor;
    }

    float total = 0, widest = 0;
    for (const Line& l : lines) {
        total += l.height;
        widest = std::max(widest, l.width);
    }
    out.lines = int(lines.size());
    out.size = {widest, total};

    using A = Text::Align;
    const A al = in.alignment;
    const bool top = al == A::TopLeft || al == A::Top || al == A::TopRight;
    const bool bottom = al == A::BottomLeft || al == A::Bottom || al == A::BottomRight;
    const bool left = al == A::TopLeft || al == A::Left || al == A::BottomLeft;
    const bool right = al == A::TopRight || al == A::Right || al == A::BottomRight;
    const RectTransform::Rect& rc = in.rect;
    float y = top ? rc.y + rc.height : bottom ? rc.y + total : rc.y + rc.height * 0.5f + total * 0.5f;

    // 4. Quads.
    for (const Line& l : lines) {
        const float baseline = y - l.ascent;
        float x = left ? rc.x : right ? rc.x + rc.width - l.width : rc.x + (rc.width - l.width) * 0.5f;
        for (size_t i = l.begin; i < l.end; ++i) {
            const Atom& a = atoms[i];
            const Text::Run& run = in.runs[size_t(a.run)];
            const float scale = scaleOf(run);
            if (a.kind == Atom::Glyph) {
                const FontAtlas::Glyph& g = font.glyph(a.cp, run.bold);
                if (g.x1 > g.x0) {
                    TextQuad q;
                    q.min = {x + g.x0 * scale, baseline + g.y0 * scale};
                    q.max = {x + g.x1 * scale, baseline + g.y1 * scale};
                    q.uvMin = {g.u0, g.v1};
                    q.uvMax = {g.u1, g.v0};
                    q.color = run.color;
                    q.shear = run.italic ? 0.2f : 0.0f;
                    out.quads.push_back(q);
                }
            } else if (a.kind == Atom::Sprite) {
                TextQuad q;
                const float h = (font.ascent() - font.descent()) * scale;
                q.min = {x, baseline + font.descent() * scale};
                q.max = {x + a.advance, q.min.y + h};
                q.uvMin = {0, 1};
                q.uvMax = {1, 0};
                q.color = Color{1, 1, 1, run.color.a};
                q.sprite = run.sprite;
                out.quads.push_back(q);
            }
            x += a.advance;
        }
        y -= l.height;
    }
}

}  // namespace fb
