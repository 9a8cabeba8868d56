#pragma once
// The game's procedural assets: every mesh, texture, sprite and sound, made by code once at
// start-up from fixed seeds, so every run (and every platform with the same float maths) gets the
// same data. The kit owns nothing that can dangle: assets are shared (`std::shared_ptr`) and live as
// long as anything holds them; the kit itself never changes after it is built.
//
// Use `AssetKit::get()` for the one kit of the process (built on first use), or `AssetKit::build()`
// for a private one. Look assets up by name (`texture("dirt")`) or through the typed members
// (`kit.textures().dirt`); both read the same objects. An unknown name is reported once on stderr
// and answered with a visible placeholder (a magenta checker, a unit box, a silent clip, a checker
// sprite), so a typo in content shows on screen instead of crashing; `find*` returns null instead.
//
// Shared means shared: code that changes pixels (scratch-off, painting) works on its own copy,
// `std::make_shared<fb::Texture>(*kit.texture("dirt"))`.
//
// Conventions beyond the data types': mesh UV (0, 0) is the top-left of a texture; a sprite's pivot
// is measured from the bottom-left of its rectangle, in fractions of its size (y up, like the world
// and the screen); the tools are coloured through the "palette" texture (see meshes.h).

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/render/assets.h"

namespace content {

// Nine-slice insets of a sprite in pixels: the corners keep their size and the edges stretch.
struct SliceBorder {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SliceBorder&) const = default;
};

class AssetKit {
  public:
    struct Meshes {
        fb::MeshRef box;         // 1 x 1 x 1
        fb::MeshRef roundedBox;  // the default phone body (see RoundedBoxParams)
        fb::MeshRef cylinder;    // radius 0.5, height 1, about Y
        fb::MeshRef quad;        // 1 x 1 facing -Z
        fb::MeshRef disc;        // radius 0.5 facing -Z
        fb::MeshRef screw;       // head 0.06 across, points along +Z
        fb::MeshRef screwHead;   // the screw's head and its shaft apart, placed as in `screw`
        fb::MeshRef screwShaft;
        fb::MeshRef sprayBottle;  // trigger bottle of cleaning liquid
        fb::MeshRef sprayCan;     // spray paint; the band takes the tint mask
        fb::MeshRef clothPad;
        fb::MeshRef screwdriver;
        fb::MeshRef heatGun;
        fb::MeshRef laserPen;
        fb::MeshRef workbench;  // top face at y = 0
        fb::MeshRef bowl;
        fb::MeshRef fan;
    };
    struct Textures {
        fb::TextureRef dirt, grime;              // two layers of dirt with alpha
        std::vector<fb::TextureRef> glitter;     // opaque glitter paints; 0 is the default gold
        fb::TextureRef gradientVertical;         // white, opaque at the top to clear at the bottom
        fb::TextureRef gradientHorizontal;       // white, opaque at the left to clear at the right
        fb::TextureRef gradientRadial;           // white, opaque at the centre to clear at the rim
        std::vector<fb::TextureRef> wallpapers;  // phone screens
        std::vector<fb::TextureRef> emoji;       // happy, love, star eyes, laughing, cool, thumbs up
        fb::TextureRef crack;                    // damage overlay with alpha
        fb::TextureRef battery, camera, speaker, chargingPort, chip;
        fb::TextureRef batteryDamaged, cameraDamaged, speakerDamaged, chargingPortDamaged, chipDamaged;
        fb::TextureRef stickers;  // the sticker sheet (sprites sticker_0 ...)
        fb::TextureRef protectorSheen;
        fb::TextureRef wood, cloth;  // both tile
        fb::TextureRef shadowBlob, roundedRect, circle, softDot;
        fb::TextureRef sprayDrops;
        fb::TextureRef palette, paletteTintMask;
        fb::TextureRef atlas;    // the UI sprites
        fb::TextureRef missing;  // the placeholder
    };
    struct Sprites {
        fb::SpriteRef hand;  // pointing hand; the pivot is the fingertip
        fb::SpriteRef screwCross, screwSlot, screwGold;
        fb::SpriteRef starFilled, starEmpty;
        fb::SpriteRef iconSettings, iconHome, iconSkip, iconSoundOn, iconSoundOff, iconMusicOn, iconMusicOff,
            iconShare, iconRestart, iconNext, iconClose, iconLock, iconUnlock, iconLike, iconCheck,
            iconShiftLower, iconShiftUpper, iconBackspace, iconScrewdriver;
        fb::SpriteRef padlockBadge, lockOverlay;
        std::vector<fb::SpriteRef> houseAds;  // in order; also listed under the folder "Ads/"
        fb::SpriteRef panel, panelShadowed, button, progressBack, progressFill, ribbon, sunburst,
            keypadButton;
        fb::SpriteRef passcodeEmpty, passcodeFilled, bubble;
        std::vector<fb::SpriteRef> stickers;           // sticker N is sprite N of the sticker sheet
        std::vector<fb::SpriteRef> emoji;              // one per emoji texture
        fb::SpriteRef dirt, grime, sprayDrops, crack;  // whole-texture sprites of the layers
        fb::SpriteRef softDot, circle, roundedRect, shadowBlob, missing;
    };
    struct Clips {
        fb::AudioClipRef click, chime, starPop, fanfare, error, spray, scrub, peel, ratchet, laser, whoosh,
            music, deliver, keypad, snap, thud, pick, heatGun, tick, sparkle, metalTap, metalDrop, screwTing,
            slide;
        fb::AudioClipRef missing;
    };

    // Builds a new kit. Deterministic: two builds hold identical data, whatever `threads` is. The
    // independent pieces are shared among `threads` threads (0: up to four, as the machine has
    // cores; 1: all on the calling thread), all joined before this returns.
    static AssetKit build(int threads = 0);
    // The process's kit, built on the first call.
    static const AssetKit& get();

    AssetKit(AssetKit&&) = default;
    AssetKit& operator=(AssetKit&&) = default;

    const Meshes& meshes() const { return meshes_; }
    const Textures& textures() const { return textures_; }
    const Sprites& sprites() const { return sprites_; }
    const Clips& clips() const { return clips_; }

    // By name; unknown names get the placeholder and one message on stderr.
    fb::MeshRef mesh(std::string_view name) const;
    fb::TextureRef texture(std::string_view name) const;
    fb::SpriteRef sprite(std::string_view name) const;
    fb::AudioClipRef clip(std::string_view name) const;
    // By name; null when there is no such asset.
    fb::MeshRef findMesh(std::string_view name) const;
    fb::TextureRef findTexture(std::string_view name) const;
    fb::SpriteRef findSprite(std::string_view name) const;
    fb::AudioClipRef findClip(std::string_view name) const;

    std::vector<std::string> meshNames() const;
    std::vector<std::string> textureNames() const;
    std::vector<std::string> spriteNames() const;
    std::vector<std::string> clipNames() const;

    // Sprites registered under a folder prefix ("Ads/"), in name order (as text: "10Ad" before
    // "2Ad"; the house ads sort by the number in the name themselves).
    std::vector<fb::SpriteRef> spritesInFolder(std::string_view folder) const;
    // Nine-slice insets of a sprite; all zero for sprites that do not stretch.
    SliceBorder sliceBorder(std::string_view sprite) const;
    // Clips made to play in a loop: their last sample runs on into their first without a click.
    bool loops(std::string_view clip) const;
    // Wall time the build took, for the start-up figure.
    double buildMilliseconds() const { return buildMs_; }
    // Lets go of the CPU copies of the textures that can be drawn again (`fb::Texture::remake`:
    // the wallpapers, emoji, board components, cracks, stickers and wood), keeping what the cover
    // test asks of them; a renderer draws each again for its upload. For a process in which
    // nothing else reads those pictures (the windowed game: its scene shows a few of them, and
    // only those come back, in the driver). Returns the bytes let go.
    size_t parkRemakeable() const;

  private:
    AssetKit();
    void registerAll();
    void reportMissing(std::string_view kind, std::string_view name) const;

    Meshes meshes_;
    Textures textures_;
    Sprites sprites_;
    Clips clips_;
    std::map<std::string, fb::MeshRef, std::less<>> meshByName_;
    std::map<std::string, fb::TextureRef, std::less<>> textureByName_;
    std::map<std::string, fb::SpriteRef, std::less<>> spriteByName_;
    std::map<std::string, fb::AudioClipRef, std::less<>> clipByName_;
    std::map<std::string, SliceBorder, std::less<>> borders_;
    std::set<std::string, std::less<>> loopingClips_;
    double buildMs_ = 0;
    // Names already reported as missing (the lookups are const and may come from any thread).
    mutable std::unique_ptr<std::mutex> reportMutex_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace content
