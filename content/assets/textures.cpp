// The texture jobs: which makers run together, and where their textures go. The makers themselves
// are in the textures_*.cpp files (see texture_makers.h).

#include "content/assets/generators.h"
#include "content/assets/texture_makers.h"

namespace content::gen {

void addTextureJobs(AssetKit::Textures& t, Jobs& jobs) {
    // The costly ones first, so that no long job starts last.
    jobs.push_back([&t] { t.stickers = makeStickers(); });
    jobs.push_back([&t] { t.dirt = makeDirt(); });
    jobs.push_back([&t] { t.grime = makeGrime(); });
    jobs.push_back([&t] { t.wood = makeWood(); });
    jobs.push_back([&t] {
        makeComponent(BoardComponent::Battery, t.battery, t.batteryDamaged);
        makeComponent(BoardComponent::Camera, t.camera, t.cameraDamaged);
        makeComponent(BoardComponent::Speaker, t.speaker, t.speakerDamaged);
    });
    jobs.push_back([&t] {
        makeComponent(BoardComponent::ChargingPort, t.chargingPort, t.chargingPortDamaged);
        makeComponent(BoardComponent::Chip, t.chip, t.chipDamaged);
        t.crack = makeCrack();
    });
    // Two jobs fill the wallpapers by index, so the list has its size before either starts.
    t.wallpapers.resize(kWallpaperCount);
    jobs.push_back([&t] {
        for (int i = 0; i < 3; ++i) t.wallpapers[size_t(i)] = makeWallpaper(i);
    });
    jobs.push_back([&t] {
        for (int i = 3; i < kWallpaperCount; ++i) t.wallpapers[size_t(i)] = makeWallpaper(i);
    });
    jobs.push_back([&t] {
        t.glitter = makeGlitters();
        t.emoji = makeEmoji();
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
