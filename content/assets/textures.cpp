// The texture jobs: which makers run together, and where their textures go. The makers themselves
// are in the textures_*.cpp files (see texture_makers.h).

#include <functional>
#include <tuple>

#include "content/assets/generators.h"
#include "content/assets/texture_makers.h"

namespace content::gen {

namespace {
// Makes a texture with `make` and leaves it the means to draw the same pixels again (see
// fb::Texture::remake). For pictures that only a renderer reads: a window may then let go of the
// copies of those its scene does not show.
TextureRef remakeable(std::function<TextureRef()> make) {
    TextureRef tex = make();
    tex->remake = [make = std::move(make)] {
        std::vector<uint8_t> pixels = std::move(make()->rgba);
        // The canvases it took stay in this thread's pool otherwise (a build lets go of its own).
        raster::scratch::release();
        return pixels;
    };
    return tex;
}

// A board component: `damaged` picks the damaged look of the pair.
TextureRef remakeableComponent(BoardComponent which, bool damaged) {
    return remakeable([which, damaged] {
        TextureRef clean, damagedLook;
        makeComponent(which, clean, damagedLook);
        return damaged ? damagedLook : clean;
    });
}
}  // namespace

void addTextureJobs(AssetKit::Textures& t, Jobs& jobs) {
    // The costly ones first, so that no long job starts last.
    jobs.push_back([&t] { t.stickers = remakeable(makeStickers); });
    jobs.push_back([&t] { t.dirt = makeDirt(); });
    jobs.push_back([&t] { t.grime = makeGrime(); });
    jobs.push_back([&t] { t.wood = remakeable(makeWood); });
    // Each look of a component is made apart so that it can be made again alone (a damaged look
    // draws its clean one first).
    jobs.push_back([&t] {
        for (auto [clean, damaged, which] :
             {std::tuple{&t.battery, &t.batteryDamaged, BoardComponent::Battery},
              std::tuple{&t.camera, &t.cameraDamaged, BoardComponent::Camera},
              std::tuple{&t.speaker, &t.speakerDamaged, BoardComponent::Speaker}}) {
            *clean = remakeableComponent(which, false);
            *damaged = remakeableComponent(which, true);
        }
    });
    jobs.push_back([&t] {
        t.chargingPort = remakeableComponent(BoardComponent::ChargingPort, false);
        t.chargingPortDamaged = remakeableComponent(BoardComponent::ChargingPort, true);
        t.chip = remakeableComponent(BoardComponent::Chip, false);
        t.chipDamaged = remakeableComponent(BoardComponent::Chip, true);
        t.crack = remakeable(makeCrack);
    });
    // Two jobs fill the wallpapers by index, so the list has its size before either starts.
    t.wallpapers.resize(kWallpaperCount);
    jobs.push_back([&t] {
        for (int i = 0; i < 3; ++i) t.wallpapers[size_t(i)] = remakeable([i] { return makeWallpaper(i); });
    });
    jobs.push_back([&t] {
        for (int i = 3; i < kWallpaperCount; ++i)
            t.wallpapers[size_t(i)] = remakeable([i] { return makeWallpaper(i); });
    });
    jobs.push_back([&t] {
        t.glitter = makeGlitters();
        t.emoji.clear();
        for (int i = 0; i < kEmojiCount; ++i) {
            t.emoji.push_back(remakeable([i] { return makeEmoji(i); }));
            // Bursts of small particles, never drawn larger than the reference screen shows them.
            t.emoji.back()->atReferenceScale = true;
        }
    });
    jobs.push_back([&t] {
        t.gradientVertical = makeRamp("gradient_vertical", 32, 256, true);
        t.gradientHorizontal = makeRamp("gradient_horizontal", 256, 32, false);
        t.gradientRadial = makeRadial("gradient_radial", 128, 1.0f, 1.0f);
        t.protectorSheen = makeProtectorSheen();
        t.cloth = makeCloth();
        t.shadowBlob = makeShadowBlob();
        t.roundedRect = makeRoundedRectTexture();
        t.circle = makeCircleTexture();
        t.softDot = makeRadial("soft_dot", 64, 2.0f, 1.0f);
        t.sprayDrops = makeSprayDrops();
        t.palette = makePalette(false);
        t.paletteTintMask = makePalette(true);
        t.missing = makeMissing();
    });
}

}  // namespace content::gen
