// Builds the asset kit a few times, prints how long a build takes (and each kind of asset), and
// writes contact sheets of the textures and sprites for a person to look at.
//
// Not part of the CMake build (its suffix keeps it out of the content glob, which would otherwise
// put a second main() into the game library). Build it against a configured build tree:
//
//   ninja -C build-assets fb_game
//   g++ -std=c++20 -O2 -DGLM_FORCE_XYZW_ONLY -DGLM_ENABLE_EXPERIMENTAL -I. -Isrc -I/usr/include/stb \
//       content/assets/tools/asset_preview.cc build-assets/libfb_game.a build-assets/libfb_platform.a \
//       -lstb -o /tmp/asset_preview
//   /tmp/asset_preview /tmp/fixbench-assets
//
// Configure the tree with -DCMAKE_BUILD_TYPE=Release for the start-up figure.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "content/assets/asset_kit.h"
#include "content/assets/contact_sheet.h"
#include "content/assets/generators.h"

namespace {

template <class Fn>
double median(int runs, Fn&& fn) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        fn();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : "/tmp/fixbench-assets";
    std::filesystem::create_directories(dir);
    const int runs = 7;
    using content::AssetKit;
    // Processor time as well as wall time: on a busy machine the wall time includes other work, and
    // with worker threads the processor time is the sum over them.
    for (int threads : {1, 0}) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < runs; ++i) {
            std::clock_t c0 = std::clock();
            wall.push_back(AssetKit::build(threads).buildMilliseconds());
            cpu.push_back(1000.0 * double(std::clock() - c0) / CLOCKS_PER_SEC);
        }
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf(
            "whole kit, %s: median %.1f ms, best %.1f ms over %d builds (processor time: median %.1f ms)\n",
            threads == 1 ? "one thread" : "worker threads", wall[runs / 2], wall[0], runs, cpu[runs / 2]);
    }
    // Each kind of asset on its own, on one thread.
    auto kind = [&](const char* what, auto&& add) {
        std::printf("  %-9s %.1f ms\n", what, median(runs, [&] {
                        AssetKit::Meshes meshes;
                        AssetKit::Textures textures;
                        AssetKit::Clips clips;
                        std::set<std::string, std::less<>> loops;
                        std::vector<content::gen::SpriteBatch> batches;
                        content::gen::Jobs jobs;
                        add(meshes, textures, clips, loops, batches, jobs);
                        for (auto& job : jobs) job();
                    }));
    };
    kind("meshes",
         [](auto& m, auto&, auto&, auto&, auto&, auto& jobs) { content::gen::addMeshJobs(m, jobs); });
    kind("textures",
         [](auto&, auto& t, auto&, auto&, auto&, auto& jobs) { content::gen::addTextureJobs(t, jobs); });
    kind("sprites",
         [](auto&, auto&, auto&, auto&, auto& b, auto& jobs) { content::gen::addSpriteJobs(b, jobs); });
    kind("sounds",
         [](auto&, auto&, auto& c, auto& l, auto&, auto& jobs) { content::gen::addClipJobs(c, l, jobs); });

    const AssetKit& kit = AssetKit::get();
    std::string error;
    bool ok =
        content::writeContactSheet(kit, content::SheetContent::Textures, dir + "/textures.png", 160,
                                   &error) &&
        content::writeContactSheet(kit, content::SheetContent::Sprites, dir + "/sprites.png", 128, &error);
    for (const auto& name : kit.textureNames())
        ok = content::writeTexturePng(*kit.findTexture(name), dir + "/" + name + ".png", &error) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("sheets written to %s\n", dir.c_str());
    return 0;
}
