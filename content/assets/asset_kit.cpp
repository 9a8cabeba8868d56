/*
 * Makes the game's procedural assets and answers lookups for them by name. `build` queues the
 * generators as jobs, runs them on a few threads, then assembles the sprites and fills the name
 * maps on the calling thread; that order matters because the maps take their keys from the
 * finished assets. `get` wraps one such build for the whole process. After the build the lookups
 * only read the maps, and the set of names already reported is the one part they change, under a
 * mutex.
 */
#include "content/assets/asset_kit.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "content/assets/generators.h"
#include "content/assets/meshes.h"
#include "content/assets/raster.h"
#include "platform/core/log.h"

namespace content {

namespace gen {

// All the meshes form a single job, so one thread makes them one after another. The job keeps a
// reference to `m`, which must stay in place until the jobs have run.
void addMeshJobs(AssetKit::Meshes& m, Jobs& jobs) {
    jobs.push_back([&m] {
        m.box = boxParts({1, 1, 1}).build("box");
        m.roundedBox = makeRoundedBox({}, "rounded_box");
        m.cylinder = cylinderParts(0.5f, 1.0f, 32).build("cylinder");
        m.quad = quadParts({1, 1}).build("quad");
        m.disc = discParts(0.5f, 48).build("disc");
        m.screw = makeScrew();
        m.screwHead = makeScrewHead();
        m.screwShaft = makeScrewShaft();
        m.sprayBottle = makeSprayBottle();
        m.sprayCan = makeSprayCan();
        m.clothPad = makeClothPad();
        m.screwdriver = makeScrewdriver();
        m.heatGun = makeHeatGun();
        m.laserPen = makeLaserPen();
        m.workbench = makeWorkbench();
        m.bowl = makeBowl();
        m.fan = makeFan();
    });
}

// Runs the jobs on `threads` threads (this one included), taking them in order. Falls back to
// running them here when no thread can be started.
static void run(Jobs& jobs, int threads) {
    // Shared by the threads as the index of the next job. Each `next++` hands out a different
    // index, so no job runs twice. With 3 jobs and 2 threads, indices 0, 1 and 2 are worked on,
    // then the threads draw 3 and 4 and stop.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // A job must not let an exception out: leaving a helper thread that way ends the process
        // through std::terminate.
        for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
    };
    std::vector<std::thread> helpers;
    // Counts from 1 because the calling thread is one of the `threads`: 4 starts three helpers, 1
    // starts none.
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer helpers cost only time, since those already started and the calling thread
            // still empty the list.
            break;
        }
    }
    work();
    // The helpers use `next`, `work` and `jobs` by reference, so they must end before this frame
    // does. Joining also makes what they wrote visible to the caller.
    for (auto& h : helpers) h.join();
}

}  // namespace gen

// The mutex sits on the heap because a std::mutex cannot be moved, while the kit has to be
// movable.
AssetKit::AssetKit() : reportMutex_(std::make_unique<std::mutex>()) {}

AssetKit AssetKit::build(int threads) {
    auto start = std::chrono::steady_clock::now();
    AssetKit kit;
    // Every job writes its own members and nothing else, so the jobs may run side by side; what
    // needs their results (the atlas, the sprites, the names) comes after, on this thread.
    gen::Jobs jobs;
    // Handed to `addSpriteJobs` before the run and to `finishSprites` after it, so it has to
    // outlive the jobs.
    std::vector<gen::SpriteBatch> batches;
    gen::addSpriteJobs(batches, jobs);
    gen::addTextureJobs(kit.textures_, jobs);
    gen::addClipJobs(kit.clips_, kit.loopingClips_, jobs);
    gen::addMeshJobs(kit.meshes_, jobs);
    // `hardware_concurrency` may return 0 when the count is unknown; the inner max turns that into
    // 1. So 0 gives one thread, 2 gives two and 16 gives four.
    if (threads <= 0) threads = int(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    gen::run(jobs, threads);
    // Has to come after the run, whose results it uses, and before `registerAll`, which skips null
    // entries: a sprite or atlas not yet made would be left out of the name maps without any
    // message.
    gen::finishSprites(batches, kit.textures_, kit.sprites_, kit.borders_);
    kit.registerAll();
    raster::scratch::release();
    kit.buildMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return kit;
}

const AssetKit& AssetKit::get() {
    // The language makes the first call build the kit while callers on other threads wait for it.
    // A generator job must therefore never call `get`: it would wait for a build that is itself
    // waiting for that job.
    static const AssetKit kit = build();
    return kit;
}

// Files assets under their own `name`, not under the member's name. Null entries are skipped, and
// if two assets of a kind share a name, the one later in the list replaces the earlier. A new
// member needs a place in its list here before lookups by name can find it.
void AssetKit::registerAll() {
    const Meshes& m = meshes_;
    for (const auto& mesh :
         {m.box, m.roundedBox, m.cylinder, m.quad, m.disc, m.screw, m.screwHead, m.screwShaft, m.sprayBottle,
          m.sprayCan, m.clothPad, m.screwdriver, m.heatGun, m.laserPen, m.workbench, m.bowl, m.fan})
        if (mesh) meshByName_[mesh->name] = mesh;

    const Textures& t = textures_;
    std::vector<fb::TextureRef> textures = {t.dirt,
                                            t.grime,
                                            t.gradientVertical,
                                            t.gradientHorizontal,
                                            t.gradientRadial,
                                            t.crack,
                                            t.battery,
                                            t.camera,
                                            t.speaker,
                                            t.chargingPort,
                                            t.chip,
                                            t.batteryDamaged,
                                            t.cameraDamaged,
                                            t.speakerDamaged,
                                            t.chargingPortDamaged,
                                            t.chipDamaged,
                                            t.stickers,
                                            t.protectorSheen,
                                            t.wood,
                                            t.cloth,
                                            t.shadowBlob,
                                            t.roundedRect,
                                            t.circle,
                                            t.softDot,
                                            t.sprayDrops,
                                            t.palette,
                                            t.paletteTintMask,
                                            t.atlas,
                                            t.missing};
    textures.insert(textures.end(), t.glitter.begin(), t.glitter.end());
    textures.insert(textures.end(), t.wallpapers.begin(), t.wallpapers.end());
    textures.insert(textures.end(), t.emoji.begin(), t.emoji.end());
    for (const auto& tex : textures)
        if (tex) textureByName_[tex->name] = tex;
    // Pictures that are only ever drawn: a window's renderer may keep the one copy of their pixels.
    // (The dirt layers are scratched off, the glitters painted with, the gradients and small shapes
    // shared with code that may read them: those keep theirs.)
    std::vector<fb::TextureRef> drawnOnly = {
        t.atlas,          t.stickers,      t.crack,          t.battery,
        t.camera,         t.speaker,       t.chargingPort,   t.chip,
        t.batteryDamaged, t.cameraDamaged, t.speakerDamaged, t.chargingPortDamaged,
        t.chipDamaged,    t.wood};
    drawnOnly.insert(drawnOnly.end(), t.wallpapers.begin(), t.wallpapers.end());
    drawnOnly.insert(drawnOnly.end(), t.emoji.begin(), t.emoji.end());
    // The flag is set on the shared texture objects themselves, so anyone holding one of these
    // from the kit sees it too. Code that needs to read a picture's pixels later must keep that
    // picture out of this list.
    for (const auto& tex : drawnOnly)
        if (tex) tex->releaseAfterUpload = true;

    const Sprites& s = sprites_;
    std::vector<fb::SpriteRef> sprites = {
        s.hand,         s.screwCross,  s.screwSlot,   s.screwGold,      s.starFilled,     s.starEmpty,
        s.iconSettings, s.iconHome,    s.iconSkip,    s.iconSoundOn,    s.iconSoundOff,   s.iconMusicOn,
        s.iconMusicOff, s.iconShare,   s.iconRestart, s.iconNext,       s.iconClose,      s.iconLock,
        s.iconUnlock,   s.iconLike,    s.iconCheck,   s.iconShiftLower, s.iconShiftUpper, s.iconBackspace,
        s.padlockBadge, s.lockOverlay, s.panel,       s.panelShadowed,  s.button,         s.progressBack,
        s.progressFill, s.ribbon,      s.sunburst,    s.keypadButton,   s.passcodeEmpty,  s.passcodeFilled,
        s.bubble,       s.dirt,        s.grime,       s.sprayDrops,     s.crack,          s.softDot,
        s.circle,       s.roundedRect, s.shadowBlob,  s.missing};
    sprites.insert(sprites.end(), s.stickers.begin(), s.stickers.end());
    sprites.insert(sprites.end(), s.emoji.begin(), s.emoji.end());
    for (const auto& sp : sprites)
        if (sp) spriteByName_[sp->name] = sp;
    // The house ads are a packed folder, as the game loads them.
    for (const auto& sp : s.houseAds)
        if (sp) spriteByName_["Ads/" + sp->name] = sp;

    // The silent clip is listed with the others, as are the placeholder texture and sprite, so
    // asking for a placeholder by its own name counts as found and reports nothing.
    const Clips& c = clips_;
    for (const auto& clip :
         {c.click, c.chime,   c.starPop,  c.fanfare,   c.error,     c.spray, c.scrub,  c.peel, c.ratchet,
          c.laser, c.whoosh,  c.music,    c.deliver,   c.keypad,    c.snap,  c.thud,   c.pick, c.heatGun,
          c.tick,  c.sparkle, c.metalTap, c.metalDrop, c.screwTing, c.slide, c.missing})
        if (clip) clipByName_[clip->name] = clip;
}

// Can be const because it changes the textures the map points to, not the map. Textures already
// released, or for which `park` returns false, add nothing to the total.
size_t AssetKit::parkRemakeable() const {
    size_t bytes = 0;
    for (const auto& [name, tex] : textureByName_) {
        // Read before `park`, which lets the pixels go. At four bytes a pixel, a 512 x 512 texture
        // counts as 1,048,576 bytes.
        const size_t held = tex->rgba.size();
        if (!tex->pixelsReleased() && tex->park()) bytes += held;
    }
    return bytes;
}

void AssetKit::reportMissing(std::string_view kind, std::string_view name) const {
    std::lock_guard<std::mutex> lock(*reportMutex_);
    // The kind is part of the key, so a texture and a sprite missing under the same name are each
    // reported once.
    std::string key = std::string(kind) + ":" + std::string(name);
    // `insert` tells whether the key is new, so the test and the record are one step under the
    // lock, and two threads missing the same name give one message.
    if (!reported_.insert(key).second) return;
    // A string_view need not end in a zero byte, so the lengths are passed along with the
    // pointers.
    fb::logWarning("assets: no %.*s named \"%.*s\"; showing the placeholder", int(kind.size()), kind.data(),
                   int(name.size()), name.data());
}

namespace {
template <class Map>
typename Map::mapped_type lookup(const Map& map, std::string_view name) {
    // The maps compare with `std::less<>`, so `find` takes the string_view directly without
    // building a std::string.
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}
template <class Map>
std::vector<std::string> keys(const Map& map) {
    std::vector<std::string> out;
    for (const auto& [k, v] : map) out.push_back(k);
    return out;
}
}  // namespace

fb::MeshRef AssetKit::findMesh(std::string_view name) const {
    return lookup(meshByName_, name);
}
fb::TextureRef AssetKit::findTexture(std::string_view name) const {
    return lookup(textureByName_, name);
}
fb::SpriteRef AssetKit::findSprite(std::string_view name) const {
    return lookup(spriteByName_, name);
}
fb::AudioClipRef AssetKit::findClip(std::string_view name) const {
    return lookup(clipByName_, name);
}

fb::MeshRef AssetKit::mesh(std::string_view name) const {
    if (auto m = findMesh(name)) return m;
    reportMissing("mesh", name);
    // Meshes have no placeholder of their own: the ordinary unit box stands in, so the result
    // alone does not tell a missing mesh from a request for the box.
    return meshes_.box;
}
fb::TextureRef AssetKit::texture(std::string_view name) const {
    if (auto t = findTexture(name)) return t;
    reportMissing("texture", name);
    return textures_.missing;
}
fb::SpriteRef AssetKit::sprite(std::string_view name) const {
    if (auto s = findSprite(name)) return s;
    reportMissing("sprite", name);
    return sprites_.missing;
}
fb::AudioClipRef AssetKit::clip(std::string_view name) const {
    if (auto c = findClip(name)) return c;
    reportMissing("clip", name);
    return clips_.missing;
}

std::vector<std::string> AssetKit::meshNames() const {
    return keys(meshByName_);
}
std::vector<std::string> AssetKit::textureNames() const {
    return keys(textureByName_);
}
std::vector<std::string> AssetKit::spriteNames() const {
    return keys(spriteByName_);
}
std::vector<std::string> AssetKit::clipNames() const {
    return keys(clipByName_);
}

std::vector<fb::SpriteRef> AssetKit::spritesInFolder(std::string_view folder) const {
    std::vector<fb::SpriteRef> out;
    // An empty name has no last character for the test below, and as a prefix it would match every
    // sprite.
    if (folder.empty()) return out;
    std::string prefix(folder);
    // Both "Ads" and "Ads/" work. The slash keeps a name such as "AdsOld" from matching the folder
    // "Ads".
    if (prefix.back() != '/') prefix += '/';
    // The map is sorted, so the names sharing a prefix stand together: start at the first one not
    // below the prefix and stop at the first that lacks it.
    for (auto it = spriteByName_.lower_bound(prefix); it != spriteByName_.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->second);
    }
    return out;
}

SliceBorder AssetKit::sliceBorder(std::string_view sprite) const {
    // An unknown sprite also gets zero insets, with no report.
    auto it = borders_.find(sprite);
    return it == borders_.end() ? SliceBorder{} : it->second;
}

bool AssetKit::loops(std::string_view clip) const {
    // An unknown clip counts as not looping, with no report.
    return loopingClips_.count(clip) > 0;
}

}  // namespace content
