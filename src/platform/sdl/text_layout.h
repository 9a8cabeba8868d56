#pragma once
// Text for the UI: a glyph atlas rasterised once from a TrueType font, and the layout of a label's
// styled runs into quads inside its rectangle.
//
// The atlas is an ordinary `Texture` of one byte a pixel (Alpha8: white, the byte its coverage) so
// that the renderer uploads and draws it like any sprite, at a quarter of the memory of colours.
// Glyphs are rasterised at one size and scaled; the renderer samples the atlas with mipmaps, which
// keeps small labels smooth.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/scene_object.h"  // ui.h needs SceneObject complete for its handles
#include "platform/render/assets.h"
#include "platform/ui/ui.h"

namespace fb {

// The fonts the desktop build uses, from Debian's fonts-dejavu-core.
inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kFontPackage = "fonts-dejavu-core";

class FontAtlas {
  public:
    struct Glyph {
        // Atlas rectangle in texture coordinates (v from the top).
        float u0, v0, u1, v1;
        // Quad relative to the pen on the baseline, in atlas pixels, y up.
        float x0, y0, x1, y1;
        float advance;
    };

    // Rasterises the regular and bold faces. Returns null and fills `error` when a file is
    // missing or is not a usable font.
    static std::unique_ptr<FontAtlas> load(const std::filesystem::path& regular,
                                           const std::filesystem::path& bold, std::string& error);

    const TextureRef& texture() const { return texture_; }
    // Pixel height the glyphs were rasterised at.
    float bakeSize() const { return bakeSize_; }
    // Ascent and descent (negative) of a line at the bake size.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }
    // The glyph of a code point, falling back to '?' for one the atlas lacks. Never null.
    const Glyph& glyph(uint32_t codepoint, bool bold) const;
    // The kerning between two code points at the bake size; 0 for a pair of which the atlas lacks
    // one (it is drawn as '?').
    float kerning(uint32_t left, uint32_t right, bool bold) const;

    ~FontAtlas();

  private:
    FontAtlas() = default;
    // The faces' font files and their tables, held only while the atlas is made.
    struct Face;
    std::unique_ptr<Face> faces_[2];
    std::unordered_map<uint32_t, Glyph> glyphs_[2];
    static uint64_t kerningKey(uint32_t left, uint32_t right) { return uint64_t(left) << 32 | right; }
    // The pairs that kern, by `kerningKey`.
    std::unordered_map<uint64_t, float> kerning_[2];
    TextureRef texture_;
    float bakeSize_ = 64.0f;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
};

// One drawn piece of a laid-out label, in the label's local space (pivot-relative canvas units).
struct TextQuad {
    Vec2 min, max;      // lower-left and upper-right corners
    Vec2 uvMin, uvMax;  // uv of the lower-left and upper-right corners (v from the top)
    Color color;
    float shear = 0;  // italic slant: x offset per unit of height above `min.y`
    int sprite = -1;  // index into the label's sprite asset, or -1 for a glyph of the atlas
};

struct TextLayoutInput {
    std::vector<Text::Run> runs;
    RectTransform::Rect rect{0, 0, 0, 0};
    Text::Align alignment = Text::Align::Center;
    bool wrap = true;
    float fontSize = 48;
    Color baseColor = Color::white();
    // Width / height of each inline sprite (index as in the runs); missing entries count as 1.
    std::vector<float> spriteAspect;
};

struct TextLayout {
    std::vector<TextQuad> quads;
    int lines = 0;
    Vec2 size{0, 0};  // extent of the laid-out text
};

TextLayout layoutText(const FontAtlas& font, const TextLayoutInput& input);
// The same into `out`, whose storage is reused: a label laid out again allocates only when it grows.
void layoutText(const FontAtlas& font, const TextLayoutInput& input, TextLayout& out);

// Decodes UTF-8; malformed bytes read as U+FFFD, never past the end.
std::vector<uint32_t> decodeUtf8(std::string_view text);
// The same into `out` (cleared first, its storage reused).
void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);

}  // namespace fb
