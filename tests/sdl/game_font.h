#pragma once
// The game's own font atlas, loaded once for the test program: what the window lays labels out with.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdl/text_layout.h"

namespace fbtest {

inline const fb::FontAtlas& gameFont() {
    static std::unique_ptr<fb::FontAtlas> atlas = [] {
        std::string error;
        auto a = fb::FontAtlas::load(fb::kDefaultFontPath, fb::kDefaultBoldFontPath, error);
        EXPECT_TRUE(a) << error;
        return a;
    }();
    return *atlas;
}

}  // namespace fbtest
