// Every label of the main scene as built, laid out with the game's own font as the window draws it,
// fits its rectangle: one-line labels along, wrapped labels down. And the completion ribbon's words
// keep to its band, clear of the folded ends.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdl/text_layout.h"
#include "platform/ui/ui.h"
#include "sdl/game_font.h"
#include "support/game_fixture.h"
#include "workshop/level_completion.h"

namespace {

using fb::SceneObject;

const fb::FontAtlas& font() {
    return fbtest::gameFont();
}

fb::TextLayout layOut(const fb::Text& t) {
    fb::TextLayoutInput in;
    in.runs = t.runs();
    const auto* rect = t.object().getComponent<fb::RectTransform>();
    in.rect = rect->rect();
    in.alignment = t.alignment;
    in.wrap = t.wrap;
    in.fontSize = t.fontSize;
    for (const fb::SpriteRef& s : t.spriteAsset)
        in.spriteAspect.push_back(s && s->height > 0 ? float(s->width) / float(s->height) : 1.0f);
    return fb::layoutText(font(), in);
}

class LabelFit : public fbtest::GameTest {};

TEST_F(LabelFit, EveryLabelOfTheMainSceneFitsItsRectangle) {
    launch(0, [](fb::Engine& en) { en.settings().setInt("CurrentLvlNo", 5); });
    frames(2);
    int checked = 0;
    for (fb::Text* t : e().findObjectsOfType<fb::Text>(true)) {
        if (t->text.empty()) continue;
        const auto* rect = t->object().getComponent<fb::RectTransform>();
        if (!rect) continue;
        const auto r = rect->rect();
        if (r.width < 1 || r.height < 1) continue;
        const fb::TextLayout l = layOut(*t);
        const std::string where = t->object().name() + " under " +
                                  (t->object().parent() ? t->object().parent()->name() : std::string("-")) +
                                  ": '" + t->text + "'";
        EXPECT_LE(l.size.x, r.width + 1.0f) << where;
        if (t->wrap) {
            EXPECT_LE(l.size.y, r.height + 2.0f) << where;
        }
        ++checked;
    }
    EXPECT_GT(checked, 40) << "the scene's labels were found";
}

TEST_F(LabelFit, TheCompletionRibbonsWordsKeepToItsBand) {
    launch(0, [](fb::Engine& en) { en.settings().setInt("CurrentLvlNo", 5); });
    frames(2);
    SceneObject* ribbon = gm()->completion()->refs.banner.get();
    ASSERT_NE(ribbon, nullptr);
    auto* words = ribbon->getComponentInChildren<fb::Text>(true);
    ASSERT_NE(words, nullptr);
    const float ribbonWidth = ribbon->getComponent<fb::RectTransform>()->rect().width;
    const fb::TextLayout l = layOut(*words);
    // The folded ends take about a sixth of the ribbon on each side.
    EXPECT_LE(l.size.x, ribbonWidth * (1.0f - 2.0f / 6.0f)) << words->text;
}

}  // namespace
