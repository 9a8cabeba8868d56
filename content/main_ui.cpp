#include "content/main_ui.h"

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "content/assets/asset_kit.h"
#include "content/part_hints.h"
#include "content/passcode_keyboard.h"
#include "content/scene_kit.h"
#include "lockscreen/pattern_input.h"
#include "lockscreen/pattern_line.h"
#include "lockscreen/pattern_lock.h"
#include "lockscreen/pattern_node.h"
#include "platform/paint/paint.h"
#include "platform/render/render_model.h"
#include "platform/ui/ui.h"
#include "promo/house_ad.h"
#include "workshop/job_ticket.h"
#include "workshop/level_completion.h"
#include "workshop/phone_customisation.h"
#include "workshop/settings_catcher.h"
#include "workshop/settings_menu.h"
#include "workshop/title_screen.h"
#include "workshop/workshop_controller.h"

namespace content {

using fb::Color;
using fb::SceneObject;
using fb::Vec2;
using fb::Vec3;
using fixbench::JobTicket;
using fixbench::LevelCompletion;
using fixbench::PhoneCustomisation;
using fixbench::SettingsMenu;
using fixbench::TitleScreen;
using fixbench::WorkshopController;

namespace {

const AssetKit& kit() {
    return AssetKit::get();
}

// Binds a button to an operation of one of the level's components through a handle.
template <class T, class F>
void bind(fb::Button& b, T& target, F f) {
    b.addListener([ref = fb::Ref<T>(&target), f] {
        if (T* t = ref.get()) f(*t);
    });
}

// Sprites over whole kit textures, made once (scenes are built on the main thread only).
fb::SpriteRef textureSprite(const fb::TextureRef& texture) {
    static std::vector<std::pair<fb::TextureRef, fb::SpriteRef>> made;
    for (const auto& [t, s] : made)
        if (t == texture) return s;
    made.emplace_back(texture, fb::spriteFromTexture(texture));
    return made.back().second;
}

// A full-screen dimmer that takes the presses behind a pop-up.
fb::Image& dimmer(fb::Engine& e, std::string name, SceneObject& parent, float alpha = 0.55f) {
    return panel(e, std::move(name), parent, Anchor::stretch(), {0, 0}, {0, 0},
                 Color(0.10f, 0.12f, 0.22f, alpha), 0);
}

// A card: a soft shadow, then the card itself (returned).
fb::Image& card(fb::Engine& e, std::string name, SceneObject& parent, Anchor anchor, Vec2 position, Vec2 size,
                Color color = ink::paper, float radius = 56) {
    fb::Image& c = panel(e, std::move(name), parent, anchor, position, size, color, radius);
    fb::Image& shadow = panel(e, "Shadow", c.object(), Anchor::stretch(), {0, -14}, {0, 0},
                              Color(0.08f, 0.1f, 0.2f, 0.18f), radius);
    shadow.raycastTarget = false;
    // The shadow is drawn under the card: it is the card's first child and the card's own colour
    // goes onto a face drawn over it.
    fb::Image& face = panel(e, "Face", c.object(), Anchor::stretch(), {0, 0}, {0, 0}, color, radius);
    face.raycastTarget = false;
    c.color = Color(color.r, color.g, color.b, 0.0f);
    return c;
}

fb::Text& title(fb::Engine& e, std::string name, SceneObject& parent, Anchor anchor, Vec2 position, Vec2 size,
                std::string text, float fontSize, Color color = ink::text) {
    return label(e, std::move(name), parent, anchor, position, size, std::move(text),
                 {fontSize, color, true});
}

void setScale(SceneObject& o, float s) {
    o.setLocalScale(Vec3(s));
}

// A house ad: a white tile with the promoted game's icon, which pops in, wobbles and opens that
// game's store page.
void houseAdButton(fb::Engine& e, SceneObject& parent, Anchor anchor, Vec2 position, float size) {
    fb::Image& tile =
        panel(e, "House Ad", parent, anchor, position, {size, size}, Color::white(), size * 0.24f);
    fb::Image& icon = picture(e, "Icon", tile.object(), Anchor::stretch(), {0, 0}, {-18, -18}, {});
    icon.raycastTarget = false;
    auto& ad = tile.object().addComponent<fixbench::HouseAd>();
    ad.icon = &icon;
    ad.button = &tile.object();
    ad.icons = kit().spritesInFolder(fixbench::HouseAd::kIconFolder);
    bind(tile.object().addComponent<fb::Button>(), ad, [](fixbench::HouseAd& h) { h.pressed(); });
}

// --- the pieces

void buildTitle(fb::Engine& e, SceneObject& canvas, TitleScreen& screenRefs) {
    const auto& sp = kit().sprites();
    fb::Image& backdrop =
        panel(e, "Title", canvas, Anchor::stretch(), {0, 0}, {0, 0}, Color::rgb8(120, 196, 255), 0);
    SceneObject& screen = backdrop.object();
    screen.addComponent<fb::CanvasGroup>();
    // A lighter sky towards the top and a warm glow behind the logo.
    fb::Image& sky = picture(e, "Sky", screen, Anchor::stretch(), {0, 0}, {0, 0},
                             textureSprite(kit().textures().gradientVertical), Color::rgb8(200, 236, 255));
    sky.preserveAspect = false;
    fb::Image& burst = picture(e, "Sunburst", screen, Anchor::at(0.5f, 0.64f), {0, 0}, {1700, 1700},
                               sp.sunburst, Color(1, 1, 1, 0.55f));
    burst.object().addComponent<Spin>().degreesPerSecond = 8;
    // The bench edge along the bottom.
    panel(e, "Bench", screen, Anchor{{0, 0}, {1, 0}}, {0, 170}, {0, 340}, Color::rgb8(232, 190, 132), 0)
        .raycastTarget = false;
    panel(e, "BenchEdge", screen, Anchor{{0, 0}, {1, 0}}, {0, 345}, {0, 22}, Color::rgb8(196, 146, 92), 0)
        .raycastTarget = false;
    // Stickers drifting about.
    const int floaters[] = {1, 0, 7, 3, 9, 5};
    // Clear of the logo card, of PLAY and of the house ad: two above the card, two between the card
    // and PLAY, two on the bench.
    const Vec2 spots[] = {{150, 1700}, {930, 1720}, {110, 850}, {970, 870}, {160, 260}, {920, 270}};
    for (int i = 0; i < 6; ++i) {
        fb::Image& f = picture(e, "Sticker", screen, Anchor::at(0, 0), spots[i], {130, 130},
                               sp.stickers[size_t(floaters[i]) % sp.stickers.size()]);
        auto& bob = f.object().addComponent<Bob>();
        bob.amplitude = {0, 18, 0};
        bob.speed = 1.4f + 0.25f * float(i);
        bob.phase = float(i);
    }

    SceneObject& group = uiFill(e, "Title Objects", screen);
    // The logo drops in from above and lands at anchored y 31.
    fb::Image& logoCard = card(e, "Logo", group, Anchor::at(0.5f, 0.64f), {0, 1300}, {860, 440},
                               Color::rgb8(255, 255, 255), 70);
    SceneObject& logo = logoCard.object();
    picture(e, "Wrench", logo, Anchor::at(0.5f, 1), {0, 0}, {190, 190}, sp.iconSettings, ink::sun);
    title(e, "Name", logo, Anchor::at(0.5f, 0.56f), {0, 0}, {820, 200}, "Fix<color=#ff7668>bench</color>",
          170);
    label(e, "Tagline", logo, Anchor::at(0.5f, 0.2f), {0, 0}, {820, 80}, "Phone Repair Workshop",
          {56, ink::softText, true});
    screenRefs.refs.logo = logo.getComponent<fb::RectTransform>();

    ButtonStyle play;
    play.radius = 80;
    play.caption = {96, Color::white(), true};
    fb::Button& playButton =
        button(e, "Play", group, Anchor::at(0.5f, 0.3f), {0, 0}, {560, 200}, "PLAY", play);
    bind(playButton, screenRefs, [](TitleScreen& t) { t.playPressed(); });
    houseAdButton(e, group, Anchor::at(0.5f, 0), {0, 270}, 170);

    // The loading bar: its child 0 is the fill.
    SceneObject& bar = uiNode(e, "Loading Bar", screen, Anchor::at(0.5f, 0.27f), {0, 0}, {760, 64});
    fb::Image& fill = panel(e, "Fill", bar, Anchor::stretch(), {0, 0}, {-16, -16}, ink::grass, 24);
    fill.type = fb::Image::Type::Filled;
    fill.fillMethod = fb::Image::FillMethod::Horizontal;
    fill.fillOrigin = 0;
    fill.fillAmount = 0;
    // The track goes under the fill: the bar's own image.
    auto& track = bar.addComponent<fb::Image>();
    track.color = Color(1, 1, 1, 0.9f);
    track.cornerRadius = 32;
    title(e, "Caption", bar, Anchor::at(0.5f, 1), {0, 60}, {700, 70}, "Loading...", 54, Color::white());
    bar.setActive(false);

    screenRefs.refs.panel = &screen;
    screenRefs.refs.objects = &group;
    screenRefs.refs.playButton = &playButton.object();
    screenRefs.refs.loadingBar = &bar;
}

void buildHud(fb::Engine& e, SceneObject& canvas, WorkshopController& level, SettingsMenu& menu) {
    const auto& sp = kit().sprites();

    // The skip tab slides in from the left edge: anchored x 0 shows it, -350 parks it. It lies under
    // the drop-down, which rolls down over it.
    ButtonStyle skipStyle;
    skipStyle.face = ink::grape;
    skipStyle.edge = Color::rgb8(110, 76, 200);
    skipStyle.radius = 50;
    skipStyle.caption = {50, Color::white(), true};
    fb::Button& skip = button(e, "Skip Button", canvas, Anchor::at(0, 0.8f), {-350, 0}, {300, 124},
                              "  Skip <sprite=0>", skipStyle);
    skip.object().getComponent<fb::RectTransform>()->pivot = {0, 0.5f};
    if (auto* caption = skip.object().child(0)->getComponentInChildren<fb::Text>(true))
        caption->spriteAsset = {sp.iconSkip};
    fb::Image& adBadge =
        panel(e, "Ad Badge", skip.object(), Anchor::at(1, 1), {-26, -8}, {76, 44}, ink::sun, 22);
    adBadge.raycastTarget = false;
    title(e, "Text", adBadge.object(), Anchor::stretch(), {0, 0}, {0, 0}, "AD", 28, ink::text);
    bind(skip, level, [](WorkshopController& c) { c.watchAdToSkip(); });
    level.refs.skipTab = skip.object().getComponent<fb::RectTransform>();

    // The settings drop-down, under the settings button. Its scale y is 0 while rolled up; its
    // frame (child 0) holds the switches. A clear catcher covers the screen below the switches
    // while the panel is down, so a press anywhere else rolls it up again; at scale 0 it has no
    // area and takes nothing.
    fb::Image& settings = panel(e, "Settings Panel", canvas, Anchor::at(0, 1), {110, -190}, {170, 970},
                                ink::paper, 60, {0.5f, 1});
    SceneObject& panelObject = settings.object();
    SceneObject& frame = uiFill(e, "Frame", panelObject);
    fb::Image& catcher =
        panel(e, "Catcher", frame, Anchor::at(0.5f, 1), {0, 190}, {4000, 4000}, Color::clear(), 0);
    catcher.object().addComponent<fixbench::SettingsCatcher>();
    auto switchButton = [&](const char* name, float y, fb::SpriteRef icon, Color disc) -> SceneObject& {
        panel(e, std::string(name) + " Disc", frame, Anchor::at(0.5f, 1), {0, y}, {124, 124}, disc, 62)
            .raycastTarget = false;
        fb::Image& img =
            picture(e, name, frame, Anchor::at(0.5f, 1), {0, y}, {84, 84}, std::move(icon), Color::white());
        img.raycastTarget = true;
        img.object().addComponent<fb::Button>();
        return img.object();
    };
    SceneObject& sound = switchButton("Sound", -120, sp.iconSoundOn, ink::sky);
    SceneObject& music = switchButton("Music", -270, sp.iconMusicOn, ink::grape);
    SceneObject& like = switchButton("Like Us", -420, sp.iconLike, ink::coral);
    SceneObject& practice = switchButton("Practice Lock", -570, sp.iconLock, ink::grass);
    // The comfort switches carry a word on their disc: captions, and reduced motion.
    auto wordSwitch = [&](const char* name, float y, const char* word, Color disc) -> SceneObject& {
        panel(e, std::string(name) + " Disc", frame, Anchor::at(0.5f, 1), {0, y}, {124, 124}, disc, 62)
            .raycastTarget = false;
        fb::Image& face = panel(e, name, frame, Anchor::at(0.5f, 1), {0, y}, {124, 124}, Color::clear(), 62);
        face.object().addComponent<fb::Button>();
        title(e, "Word", face.object(), Anchor::stretch(), {0, 0}, {0, 0}, word, 44, Color::white())
            .raycastTarget = false;
        return face.object();
    };
    SceneObject& captions = wordSwitch("Captions", -720, "CC", ink::skyDeep);
    SceneObject& motion = wordSwitch("Reduced Motion", -870, "calm", ink::berry);
    bind(*captions.getComponent<fb::Button>(), menu, [](SettingsMenu& m) { m.toggleCaptions(); });
    bind(*motion.getComponent<fb::Button>(), menu, [](SettingsMenu& m) { m.toggleReducedMotion(); });
    menu.refs.captionsSwitch = &captions;
    menu.refs.motionSwitch = &motion;
    bind(*sound.getComponent<fb::Button>(), menu, [](SettingsMenu& m) { m.toggleSound(); });
    bind(*music.getComponent<fb::Button>(), menu, [](SettingsMenu& m) { m.toggleMusic(); });
    bind(*like.getComponent<fb::Button>(), menu, [](SettingsMenu& m) { m.likeUs(); });
    bind(*practice.getComponent<fb::Button>(), menu, [](SettingsMenu& m) { m.openPatternLock(); });
    panelObject.setLocalScale({1, 0, 1});
    menu.refs.panel = &panelObject;
    menu.refs.soundSwitch = &sound;
    menu.refs.musicSwitch = &music;
    menu.refs.patternLockSwitch = &practice;
    menu.refs.soundIcons = {sp.iconSoundOff, sp.iconSoundOn};
    menu.refs.musicIcons = {sp.iconMusicOff, sp.iconMusicOn};

    fb::Button& settingsButton = iconButton(e, "Settings Button", canvas, Anchor::at(0, 1), {110, -110}, 140,
                                            sp.iconSettings, ink::sky, ink::skyDeep);
    bind(settingsButton, menu, [](SettingsMenu& m) { m.togglePanel(); });
    fb::Button& home = iconButton(e, "Home Button", canvas, Anchor::at(0, 1), {270, -110}, 140, sp.iconHome,
                                  ink::sun, Color::rgb8(230, 150, 30));
    bind(home, level, [](WorkshopController& c) { c.goHome(); });
    // Both come with the level, when the title screen has gone.
    settingsButton.object().setActive(false);
    home.object().setActive(false);
    menu.refs.button = &settingsButton.object();
    level.refs.homeButton = &home.object();
}

SceneObject& buildToolProgress(fb::Engine& e, SceneObject& canvas) {
    fb::Image& track = panel(e, "Tool Progress", canvas, Anchor::at(0.5f, 1), {0, -530}, {700, 76},
                             Color(1, 1, 1, 0.92f), 38);
    SceneObject& bar = track.object();
    fb::Image& fill = panel(e, "Fill", bar, Anchor::stretch(), {0, 0}, {-18, -18}, ink::grass, 30);
    fill.type = fb::Image::Type::Filled;
    fill.fillMethod = fb::Image::FillMethod::Horizontal;
    fill.fillAmount = 0;
    title(e, "Percent", bar, Anchor::stretch(), {0, 0}, {0, 0}, "0 %", 46, ink::text);
    bar.setActive(false);
    return bar;
}

void buildToast(fb::Engine& e, SceneObject& canvas, SettingsMenu& menu) {
    fb::Image& toast = panel(e, "Toast", canvas, Anchor::at(0.5f, 0.22f), {0, 0}, {780, 120},
                             Color(0.12f, 0.14f, 0.24f, 0.9f), 60);
    toast.raycastTarget = false;
    // Child 0: the text.
    title(e, "Text", toast.object(), Anchor::stretch(), {0, 0}, {-40, 0}, "", 50, Color::white());
    toast.object().setActive(false);
    menu.refs.toast = &toast.object();
}

void buildTicket(fb::Engine& e, SceneObject& canvas, JobTicket& ticketRefs) {
    const auto& sp = kit().sprites();
    fb::Image& dim = dimmer(e, "Job Ticket", canvas, 0.5f);
    SceneObject& ticket = dim.object();
    // Child 0: the card. Its child 6 holds the five fields.
    fb::Image& paper = panel(e, "Card", ticket, Anchor::at(0.5f, 0.52f), {0, 0}, {860, 1120}, ink::paper, 56);
    SceneObject& cardObject = paper.object();
    // 0: the coloured head of the ticket.
    fb::Image& head =
        panel(e, "Header", cardObject, Anchor{{0, 1}, {1, 1}}, {0, -95}, {0, 190}, ink::sky, 56);
    title(e, "Heading", head.object(), Anchor::stretch(), {0, 6}, {0, 0}, "REPAIR TICKET", 76,
          Color::white());
    // 1: a ticket number and a punched edge.
    label(e, "Number", cardObject, Anchor::at(0.5f, 1), {0, -235}, {760, 50},
          "Customer job  -  please handle with care", {38, ink::softText});
    // 2: the row captions.
    SceneObject& captions =
        uiNode(e, "Captions", cardObject, Anchor::at(0, 1), {70, -300}, {300, 620}, {0, 1});
    const char* rows[5] = {"Make", "Model", "Job", "Customer", "Date"};
    for (int i = 0; i < 5; ++i)
        label(e, rows[i], captions, Anchor::at(0, 1), {0, -62.0f - 124.0f * float(i)}, {300, 60}, rows[i],
              {40, ink::softText, true, fb::Text::Align::Left})
            .rectTransform()
            ->pivot = {0, 0.5f};
    // 3: the workshop's mark, printed flat into the header so that nobody takes it for a button.
    fb::Image& badge =
        panel(e, "Badge", cardObject, Anchor::at(1, 1), {-95, -95}, {120, 120}, Color(1, 1, 1, 0.16f), 60);
    badge.raycastTarget = false;
    picture(e, "Icon", badge.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {78, 78}, sp.iconSettings,
            Color(1, 1, 1, 0.55f))
        .raycastTarget = false;
    // 4: dividers between the rows.
    SceneObject& lines =
        uiNode(e, "Lines", cardObject, Anchor::at(0.5f, 1), {0, -300}, {740, 620}, {0.5f, 1});
    for (int i = 1; i < 5; ++i)
        panel(e, "Line", lines, Anchor::at(0.5f, 1), {0, -124.0f * float(i)}, {740, 4},
              Color(0.85f, 0.87f, 0.9f, 1), 2)
            .raycastTarget = false;
    // 5: the button that starts the job.
    fb::Button& go =
        button(e, "Start Button", cardObject, Anchor::at(0.5f, 0), {0, 120}, {520, 150}, "Let's fix it!");
    bind(go, ticketRefs, [](JobTicket& t) { t.close(); });
    // 6: the five fields, filled when the level starts.
    SceneObject& fields = uiNode(e, "Fields", cardObject, Anchor::at(0, 1), {300, -300}, {500, 620}, {0, 1});
    const char* placeholders[5] = {"AndroidPhone", "GE1", "Needs Color", "Karen Wayne", "1/1/2025"};
    for (int i = 0; i < 5; ++i)
        label(e, std::string("Field ") + std::to_string(i), fields, Anchor::at(0, 1),
              {0, -62.0f - 124.0f * float(i)}, {500, 64}, placeholders[i],
              {i == 2 ? 50.0f : 46.0f, i == 2 ? ink::skyDeep : ink::text, true, fb::Text::Align::Left})
            .rectTransform()
            ->pivot = {0, 0.5f};
    setScale(ticket, 0);
    ticket.setActive(false);
    ticketRefs.refs.panel = &ticket;
}

void buildSprayPanels(fb::Engine& e, SceneObject& canvas, PhoneCustomisation& paint) {
    const auto& sp = kit().sprites();
    SceneObject& holder = uiFill(e, "Spray Panels", canvas);

    // 0: plain colours. Each swatch holder is drawn at 0.555, the chosen one at 0.675.
    const std::array<Color, 6> plain = {Color::rgb8(255, 92, 92),  Color::rgb8(255, 168, 56),
                                        Color::rgb8(255, 220, 64), Color::rgb8(84, 204, 120),
                                        Color::rgb8(72, 150, 255), Color::rgb8(170, 110, 250)};
    fb::Image& colours = card(e, "Colour Panel", holder, Anchor::at(0.5f, 0), {0, 330}, {1000, 300});
    title(e, "Heading", colours.object(), Anchor::at(0.5f, 1), {0, -46}, {900, 60}, "Pick a paint colour",
          44);
    SceneObject& palette =
        uiNode(e, "Palette", colours.object(), Anchor::at(0.5f, 0.42f), {0, 0}, {960, 200});
    for (size_t i = 0; i < plain.size(); ++i) {
        fb::Image& ring = panel(e, "Swatch " + std::to_string(i), palette, Anchor::at(0.5f, 0.5f),
                                {-400.0f + 160.0f * float(i), 0}, {260, 260}, Color::white(), 130);
        ring.raycastTarget = false;
        fb::Image& face =
            panel(e, "Colour", ring.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {220, 220}, plain[i], 110);
        bind(face.object().addComponent<fb::Button>(), paint,
             [](PhoneCustomisation& p) { p.swatchPressed(); });
        setScale(ring.object(), 0.555f);
    }
    colours.object().setActive(false);
    paint.refs.palette = &palette;
    paint.refs.paletteColours.assign(plain.begin(), plain.end());

    // 1: glitter. A holder's own colour is the tint of its glitter; the last two start locked.
    const std::array<Color, 6> tints = {Color(1.0f, 0.7f, 0.0f, 1.0f), Color::rgb8(255, 110, 180),
                                        Color::rgb8(210, 214, 226),    Color::rgb8(80, 140, 255),
                                        Color::rgb8(90, 210, 120),     Color::rgb8(170, 110, 250)};
    fb::Image& glitter = card(e, "Glitter Panel", holder, Anchor::at(0.5f, 0), {0, 330}, {1000, 300});
    title(e, "Heading", glitter.object(), Anchor::at(0.5f, 1), {0, -46}, {900, 60}, "Pick a glitter", 44);
    SceneObject& sparkles =
        uiNode(e, "Glitters", glitter.object(), Anchor::at(0.5f, 0.42f), {0, 0}, {960, 200});
    const auto& textures = kit().textures().glitter;
    for (size_t i = 0; i < tints.size(); ++i) {
        fb::Image& ring = panel(e, "Glitter " + std::to_string(i), sparkles, Anchor::at(0.5f, 0.5f),
                                {-400.0f + 160.0f * float(i), 0}, {150, 150}, tints[i], 75);
        ring.raycastTarget = false;
        fb::Image& face =
            panel(e, "Swatch", ring.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {124, 124}, Color::white(), 62);
        if (i < textures.size()) face.sprite = textureSprite(textures[i]);
        auto& swatch = face.object().addComponent<fb::Button>();
        const int index = int(i);
        bind(swatch, paint, [index](PhoneCustomisation& p) { p.chooseGlitter(index); });
        if (i >= 4) {
            swatch.interactable = false;
            fb::Image& lock = picture(e, "Lock", ring.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {150, 150},
                                      sp.lockOverlay, Color(1, 1, 1, 0.92f));
            lock.raycastTarget = true;
            bind(lock.object().addComponent<fb::Button>(), paint,
                 [](PhoneCustomisation& p) { p.watchAdForGlitter(); });
        }
    }
    glitter.object().setActive(false);
    paint.refs.sprayPanels = &holder;
    paint.refs.glitterTextures.assign(textures.begin(), textures.end());

    // The Done button of painting (and of the sticker choice).
    fb::Button& done = button(e, "Done Button", canvas, Anchor::at(1, 0), {-200, 770}, {320, 130}, "Done");
    bind(done, paint, [](PhoneCustomisation& p) { p.paintingDone(); });
    done.object().setActive(false);
    paint.refs.doneButton = &done.object();
}

void buildStickerPanel(fb::Engine& e, SceneObject& canvas, PhoneCustomisation& paint) {
    const auto& sp = kit().sprites();
    fb::Image& panelCard = card(e, "Sticker Panel", canvas, Anchor::at(0.5f, 0), {0, 360}, {1000, 390});
    SceneObject& stickers = panelCard.object();
    title(e, "Heading", stickers, Anchor::at(0.5f, 1), {0, -44}, {900, 60}, "Pick a sticker", 44);
    // Sticker buttons are named by their sprite number; 8 and above start locked.
    const int count = int(sp.stickers.size());
    for (int n = 0; n < count; ++n) {
        const int col = n % 6, row = n / 6;
        fb::Image& face = panel(e, std::to_string(n), stickers, Anchor::at(0.5f, 1),
                                {-375.0f + 150.0f * float(col), -150.0f - 140.0f * float(row)}, {128, 128},
                                Color::rgb8(240, 244, 250), 30);
        picture(e, "Picture", face.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {110, 110},
                sp.stickers[size_t(n)]);
        auto& b = face.object().addComponent<fb::Button>();
        bind(b, paint, [](PhoneCustomisation& p) { p.stickerChosen(); });
        if (n >= 8) {
            b.interactable = false;
            fb::Image& lock = picture(e, "Lock", face.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {128, 128},
                                      sp.lockOverlay, Color(1, 1, 1, 0.9f));
            lock.raycastTarget = true;
            bind(lock.object().addComponent<fb::Button>(), paint,
                 [](PhoneCustomisation& p) { p.watchAdForSticker(); });
        }
    }
    // The badge that pulses while the panel is open: the laser comes once a sticker is picked.
    fb::Image& badge =
        panel(e, "Laser Badge", stickers, Anchor::at(0.5f, 1), {0, 60}, {520, 96}, ink::coral, 48);
    badge.raycastTarget = false;
    title(e, "Text", badge.object(), Anchor::stretch(), {0, 0}, {0, 0}, "Then laser it on!", 44,
          Color::white());
    stickers.setActive(false);
    paint.refs.stickerPanel = &stickers;
    paint.refs.laserBadge = &badge.object();
}

void buildColourPicker(fb::Engine& e, SceneObject& canvas, PhoneCustomisation& paint) {
    fb::Image& dim = dimmer(e, "Colour Picker", canvas, 0.35f);
    SceneObject& dialog = dim.object();
    auto& picker = dialog.addComponent<fb::ColorPicker>();
    fb::Ref<fb::ColorPicker> pickerRef(&picker);
    fb::Image& body = card(e, "Dialog", dialog, Anchor::at(0.5f, 0.55f), {0, 0}, {900, 1000});
    title(e, "Heading", body.object(), Anchor::at(0.5f, 1), {0, -70}, {800, 80}, "Color Select", 60);
    // A saturation-value square and a hue strip beside it: one finger sweeps over every colour.
    // Each field draws its own picture and moves its marker (its first child) to the picked place.
    auto field = [&](const char* name, fb::ColorField::Kind kind, Vec2 position, Vec2 size) {
        SceneObject& o = uiNode(e, name, body.object(), Anchor::at(0.5f, 0.58f), position, size);
        o.addComponent<fb::RawImage>();
        auto& f = o.addComponent<fb::ColorField>();
        f.kind = kind;
        f.picker = pickerRef;
        fb::Image& ring = panel(e, "Marker", o, Anchor::at(0, 0), {0, 0}, {54, 54}, Color(1, 1, 1, 0.0f), 27);
        ring.raycastTarget = false;
        panel(e, "Rim", ring.object(), Anchor::stretch(), {0, 0}, {0, 0}, Color::white(), 27).raycastTarget =
            false;
        panel(e, "Hole", ring.object(), Anchor::stretch(), {0, 0}, {-16, -16}, Color(0.1f, 0.1f, 0.1f, 0.35f),
              19)
            .raycastTarget = false;
        f.marker = ring.object().getComponent<fb::RectTransform>();
        return &f;
    };
    field("Saturation And Value", fb::ColorField::Kind::SaturationValue, {-70, 0}, {580, 520});
    field("Hue", fb::ColorField::Kind::Hue, {330, 0}, {110, 520});
    // The chosen swatch's starting colour, to compare with.
    label(e, "Original Caption", body.object(), Anchor::at(0, 0), {120, 250}, {200, 50}, "Original",
          {38, ink::softText, true});
    fb::Image& original =
        panel(e, "Original", body.object(), Anchor::at(0, 0), {120, 170}, {120, 100}, Color::white(), 30);
    original.raycastTarget = false;
    paint.refs.originalPreview = &original;
    // Done keeps the colour; Cancel gives the swatch its starting colour back.
    fb::Ref<PhoneCustomisation> paintRef(&paint);
    fb::Button& done = button(e, "Done", body.object(), Anchor::at(1, 0), {-220, 190}, {300, 130}, "Done");
    done.addListener([paintRef, pickerRef] {
        PhoneCustomisation* g = paintRef.get();
        if (g) g->cancelled = false;
        if (fb::ColorPicker* p = pickerRef.get()) p->finish();
        if (g) g->closePicker();
    });
    ButtonStyle cancelStyle;
    cancelStyle.face = Color::rgb8(200, 206, 218);
    cancelStyle.edge = Color::rgb8(160, 166, 180);
    cancelStyle.caption = {46, ink::text, true};
    fb::Button& cancel = button(e, "Cancel", body.object(), Anchor::at(0.5f, 0), {-110, 190}, {240, 130},
                                "Cancel", cancelStyle);
    cancel.addListener([paintRef, pickerRef] {
        PhoneCustomisation* g = paintRef.get();
        if (g) g->cancelled = true;
        if (fb::ColorPicker* p = pickerRef.get()) p->cancel();
        if (g) {
            g->cancelled = false;
            g->closePicker();
        }
    });
    dialog.setActive(false);
    paint.refs.picker = &dialog;
}

SceneObject& buildScrewBox(fb::Engine& e, SceneObject& canvas) {
    const auto& sp = kit().sprites();
    // Parked off screen to the left; it slides to anchored x 0 when a repair needs it. Its anchor
    // sits right of the middle so that the Skip tab on the left edge never covers its first place.
    fb::Image& box =
        card(e, "Screw Box", canvas, Anchor::at(0.6f, 1), {-1000, -330}, {660, 190}, ink::cream, 48);
    SceneObject& boxObject = box.object();
    title(e, "Heading", boxObject, Anchor::at(0.5f, 1), {0, 26}, {400, 50}, "Screws", 40, ink::softText);
    SceneObject& places = uiNode(e, "Places", boxObject, Anchor::at(0.5f, 0.5f), {0, 0}, {600, 150});
    for (int i = 0; i < 4; ++i) {
        const float x = -225.0f + 150.0f * float(i);
        panel(e, "Pit", places, Anchor::at(0.5f, 0.5f), {x, 0}, {118, 118}, Color(0.78f, 0.72f, 0.62f, 1), 59)
            .raycastTarget = false;
    }
    for (int i = 0; i < 4; ++i) {
        const float x = -225.0f + 150.0f * float(i);
        fb::Image& place = picture(e, "Place " + std::to_string(i), places, Anchor::at(0.5f, 0.5f), {x, 0},
                                   {96, 96}, sp.screwCross);
        // Child 0: the lid over the place; it shrinks away when a screw sits there.
        panel(e, "Lid", place.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {112, 112}, ink::cream, 56)
            .raycastTarget = false;
        place.object().setActive(false);
    }
    // The effects where a screw arrives and leaves (each is moved by its parent).
    for (const char* name : {"Arrive", "Leave"}) {
        SceneObject& at =
            uiNode(e, std::string(name) + " Effect", boxObject, Anchor::at(0.5f, 0.5f), {0, 0}, {10, 10});
        SceneObject& fx = e.createObject("Sparkles", &at);
        auto& ps = fx.addComponent<fb::ParticleSystem>();
        ps.burstCount = 12;
        ps.startLifetime = 0.5f;
        ps.startSpeed = 160;
        ps.startSize = 22;
        ps.startColor = ink::sun;
        ps.sprite = sp.starFilled;
    }
    boxObject.setActive(false);
    return boxObject;
}

void buildDeliverPanel(fb::Engine& e, SceneObject& canvas, LevelCompletion& end) {
    const auto& sp = kit().sprites();
    // The backdrop of the end of a job: light bands top and bottom, the phone clear in the middle.
    SceneObject& backdrop = uiFill(e, "End Backdrop", canvas);
    fb::Image& top =
        picture(e, "Top Glow", backdrop, Anchor{{0, 0.8f}, {1, 1}}, {0, 0}, {0, 0},
                textureSprite(kit().textures().gradientVertical), Color(1.0f, 0.97f, 0.9f, 0.85f));
    top.preserveAspect = false;
    fb::Image& bottom =
        picture(e, "Bottom Glow", backdrop, Anchor{{0, 0}, {1, 0.3f}}, {0, 0}, {0, 0},
                textureSprite(kit().textures().gradientVertical), Color(1.0f, 0.97f, 0.9f, 0.9f));
    bottom.preserveAspect = false;
    bottom.object().setLocalScale({1, -1, 1});
    backdrop.setActive(false);
    end.refs.endBackdrop = &backdrop;

    SceneObject& deliver = uiFill(e, "Deliver Panel", canvas);
    SceneObject& frame = uiFill(e, "Frame", deliver);
    // Frame child 0 pops in two seconds after the panel opens, once the phone has turned.
    SceneObject& group = uiFill(e, "Deliver Group", frame);
    fb::Image& plate = card(e, "Plate", group, Anchor::at(0.5f, 0), {0, 520}, {860, 370});
    label(e, "Caption", plate.object(), Anchor::at(0.5f, 1), {0, -70}, {800, 70},
          "Good as new! Ready for pickup.", {48, ink::text, true});
    ButtonStyle big;
    big.radius = 70;
    big.caption = {80, Color::white(), true};
    fb::Button& hand = button(e, "Deliver Button", plate.object(), Anchor::at(0.5f, 0), {0, 125}, {560, 170},
                              "DELIVER", big);
    bind(hand, end, [](LevelCompletion& l) { l.deliver(); });
    setScale(group, 0);
    // The ribbon over the phone.
    fb::Image& ribbon = picture(e, "Ribbon", frame, Anchor::at(0.5f, 1), {0, -330}, {900, 225}, sp.ribbon);
    ribbon.preserveAspect = false;
    title(e, "Text", ribbon.object(), Anchor::stretch(), {0, 8}, {0, 0}, "Job Done!", 84, Color::white());
    setScale(frame, 0);
    deliver.setActive(false);
    end.refs.deliverPanel = &deliver;
}

void buildCompletePanel(fb::Engine& e, SceneObject& canvas, WorkshopController& level, LevelCompletion& end) {
    const auto& sp = kit().sprites();
    fb::Image& back = panel(e, "Complete Panel", canvas, Anchor::stretch(), {0, 0}, {0, 0},
                            Color(0.36f, 0.66f, 1.0f, 0.94f), 0);
    SceneObject& root = back.object();
    SceneObject& frame = uiFill(e, "Frame", root);
    // The turning burst behind the picture.
    fb::Image& burst = picture(e, "Burst", frame, Anchor::at(0.5f, 0.5f), {0, 40}, {1300, 1300}, sp.sunburst,
                               Color(1, 1, 0.85f, 0.6f));
    end.refs.burst = &burst.object();
    // The captured picture of the finished phone in a white frame.
    fb::Image& photo =
        card(e, "Photo", frame, Anchor::at(0.5f, 0.5f), {0, -20}, {690, 690}, Color::white(), 40);
    SceneObject& shot = uiNode(e, "Shot", photo.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {640, 640});
    auto& raw = shot.addComponent<fb::RawImage>();
    raw.raycastTarget = false;
    end.refs.picture = &raw;
    // Stars pop in one after the other.
    SceneObject& stars = uiNode(e, "Stars", frame, Anchor::at(0.5f, 0.5f), {0, 405}, {600, 220});
    const Vec2 starAt[3] = {{-190, -10}, {0, 30}, {190, -10}};
    const float starSize[3] = {150, 190, 150};
    for (int i = 0; i < 3; ++i) {
        fb::Image& star = picture(e, "Star " + std::to_string(i + 1), stars, Anchor::at(0.5f, 0.5f),
                                  starAt[i], {starSize[i], starSize[i]}, sp.starFilled);
        setScale(star.object(), 0);
    }
    end.refs.stars = &stars;
    fb::Image& banner = picture(e, "Banner", frame, Anchor::at(0.5f, 0.5f), {0, 752}, {940, 215}, sp.ribbon);
    banner.preserveAspect = false;
    // The words keep to the ribbon's band, clear of its folded ends.
    title(e, "Text", banner.object(), Anchor::stretch(), {0, 24}, {-330, 0}, "LEVEL COMPLETE", 68,
          Color::white());
    setScale(banner.object(), 0);
    end.refs.banner = &banner.object();
    // The praise grows and rises to anchored y 600, then gives way to the buttons.
    fb::Text& praise = title(e, "Praise", frame, Anchor::at(0.5f, 0.5f), {0, 300}, {1000, 150}, "Good Job!",
                             108, Color::white());
    setScale(praise.object(), 0);
    end.refs.praise = &praise;
    SceneObject& buttons = uiNode(e, "Buttons", frame, Anchor::at(0.5f, 0.5f), {0, -590}, {1000, 220});
    ButtonStyle next;
    next.radius = 70;
    next.caption = {76, Color::white(), true};
    fb::Button& nextButton =
        button(e, "Next", buttons, Anchor::at(0.5f, 0.5f), {0, 0}, {430, 170}, "NEXT <sprite=0>", next);
    if (auto* caption = nextButton.object().getComponentInChildren<fb::Text>(true))
        caption->spriteAsset = {sp.iconNext};
    bind(nextButton, level, [](WorkshopController& c) { c.nextLevel(); });
    fb::Button& restart = iconButton(e, "Restart", buttons, Anchor::at(0.5f, 0.5f), {-340, 0}, 150,
                                     sp.iconRestart, ink::sun, Color::rgb8(230, 150, 30));
    bind(restart, level, [](WorkshopController& c) { c.restartLevel(); });
    fb::Button& share = iconButton(e, "Share", buttons, Anchor::at(0.5f, 0.5f), {340, 0}, 150, sp.iconShare,
                                   ink::berry, Color::rgb8(190, 50, 110));
    bind(share, end, [](LevelCompletion& l) { l.share(); });
    for (int i = 0; i < buttons.childCount(); ++i) setScale(*buttons.child(i), 0);
    end.refs.buttons = &buttons;
    houseAdButton(e, frame, Anchor::at(0.5f, 0.5f), {400, 430}, 140);
    // The settings as a pop-up: the HUD is gone while this panel shows.
    fb::Button& gear = iconButton(e, "Settings", frame, Anchor::at(0, 1), {140, -400}, 130, sp.iconSettings,
                                  ink::sky, ink::skyDeep);
    bind(gear, level, [](WorkshopController& c) {
        if (SettingsMenu* menu = c.settings()) menu->openPopup();
    });
    setScale(frame, 0);
    root.setActive(false);
    end.refs.completePanel = &root;
}

void buildRatePanel(fb::Engine& e, SceneObject& canvas, LevelCompletion& end) {
    const auto& sp = kit().sprites();
    fb::Image& dim = dimmer(e, "Rate Panel", canvas, 0.6f);
    SceneObject& root = dim.object();
    fb::Image& body = panel(e, "Frame", root, Anchor::at(0.5f, 0.55f), {0, 0}, {880, 900}, ink::paper, 60);
    SceneObject& frame = body.object();
    title(e, "Heading", frame, Anchor::at(0.5f, 1), {0, -110}, {800, 100}, "Enjoying Fixbench?", 70);
    label(e, "Message", frame, Anchor::at(0.5f, 1), {0, -230}, {760, 120},
          "Your ratings help our little workshop grow!", {46, ink::softText});
    // Child 2: the stars; each one's child 0 is its picture, popping in one after another.
    SceneObject& stars = uiNode(e, "Stars", frame, Anchor::at(0.5f, 0.55f), {0, 0}, {800, 160});
    for (int i = 0; i < 5; ++i) {
        fb::Image& slot =
            picture(e, "Star " + std::to_string(i + 1), stars, Anchor::at(0.5f, 0.5f),
                    {-300.0f + 150.0f * float(i), 0}, {130, 130}, sp.starEmpty, Color(1, 1, 1, 0.5f));
        fb::Image& star =
            picture(e, "Picture", slot.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {130, 130}, sp.starFilled);
        setScale(star.object(), 0);
    }
    fb::Button& rate = button(e, "Rate", frame, Anchor::at(0.5f, 0), {0, 270}, {520, 160}, "Rate us");
    bind(rate, end, [](LevelCompletion& l) { l.rate(); });
    ButtonStyle later;
    later.face = Color::rgb8(200, 206, 218);
    later.edge = Color::rgb8(160, 166, 180);
    later.caption = {46, ink::text, true};
    fb::Button& close = button(e, "Later", frame, Anchor::at(0.5f, 0), {0, 110}, {320, 110}, "Later", later);
    bind(close, end, [](LevelCompletion& l) { l.closeRatePanel(); });
    setScale(frame, 0);
    root.setActive(false);
    end.refs.ratePanel = &root;
}

// Where node `index` of the pattern grid sits: row by row from the top left, `spacing` apart,
// around the grid's centre.
Vec2 gridCell(int index, float spacing) {
    const int side = fixbench::PatternLock::kGridSide;
    return {float(index % side - side / 2) * spacing, float(side / 2 - index / side) * spacing};
}

// A small picture of the unlock pattern: the grid's dots, the pattern's line, and its first node
// marked, so that a player knows both the shape and where to start it.
void buildPatternHint(fb::Engine& e, SceneObject& parent, Anchor anchor, Vec2 position) {
    constexpr float kSpacing = 62, kLine = 12;
    SceneObject& picture = uiNode(e, "Pattern Picture", parent, anchor, position, {200, 200});
    const auto& pattern = fixbench::PatternLock::kUnlockPattern;
    for (size_t i = 1; i < pattern.size(); ++i) {
        fb::Image& bar = panel(e, "Segment", picture, Anchor::at(0.5f, 0.5f), {0, 0}, {0, 0}, ink::sky, 0);
        bar.raycastTarget = false;
        bar.cornerRadius = kLine * 0.5f;
        fixbench::PatternLine::placeSegment(*bar.rectTransform(), gridCell(pattern[i - 1], kSpacing),
                                            gridCell(pattern[i], kSpacing), kLine);
    }
    const int cells = fixbench::PatternLock::kGridSide * fixbench::PatternLock::kGridSide;
    for (int i = 0; i < cells; ++i) {
        const bool first = i == pattern.front();
        const bool onPath = std::find(pattern.begin(), pattern.end(), i) != pattern.end();
        const float size = first ? 40.0f : onPath ? 28.0f : 22.0f;
        const Color color = first ? ink::grass : onPath ? ink::sky : Color(1, 1, 1, 0.45f);
        panel(e, "Dot", picture, Anchor::at(0.5f, 0.5f), gridCell(i, kSpacing), {size, size}, color,
              size * 0.5f)
            .raycastTarget = false;
    }
}

// The practice lock opened from the settings drop-down: an opaque screen of its own over the level
// (it takes every press, and the menu marks the pop-up open for what reads the pointer itself),
// with a title, the hint, the grid, the feedback and Close. Above the bottom ad strip throughout.
void buildPatternLock(fb::Engine& e, SceneObject& canvas, SettingsMenu& menu) {
    constexpr float kSpacing = 280, kNode = 200, kRing = 150;
    const Color night = Color(0.10f, 0.12f, 0.22f, 1.0f);
    const Color gridTint = Color(1, 1, 1, 0.04f);
    // The rings' holes take the grid's own colour: the night with the grid's tint over it.
    const Color hole = Color(night.r + (1 - night.r) * gridTint.a, night.g + (1 - night.g) * gridTint.a,
                             night.b + (1 - night.b) * gridTint.a, 1.0f);
    fb::Image& backdrop = dimmer(e, "Practice Lock", canvas, 1.0f);
    SceneObject& screen = backdrop.object();
    title(e, "Title", screen, Anchor::at(0.5f, 1), {0, -170}, {900, 110}, "Practice Lock", 84,
          Color::white());

    fb::Image& hint =
        panel(e, "Hint", screen, Anchor::at(0.5f, 1), {0, -410}, {860, 240}, Color(1, 1, 1, 0.08f), 40);
    hint.raycastTarget = false;
    buildPatternHint(e, hint.object(), Anchor::at(0, 0.5f), {140, 0});
    label(e, "Text", hint.object(), Anchor::at(1, 0.5f), {-300, 0}, {540, 200},
          "Draw this shape in one go, or tap its dots, starting at the green one.",
          {42, Color(1, 1, 1, 0.85f), false});

    // The grid's own image takes every press inside it; the line lies under the nodes.
    fb::Image& gridImage =
        panel(e, "Pattern Grid", screen, Anchor::at(0.5f, 0.5f), {0, -30}, {880, 880}, gridTint, 60);
    SceneObject& grid = gridImage.object();
    auto& lock = grid.addComponent<fixbench::PatternLock>();
    auto& input = grid.addComponent<fixbench::PatternInput>();
    input.lock = &lock;
    SceneObject& lineObject = uiFill(e, "Line", grid);
    auto& line = lineObject.addComponent<fixbench::PatternLine>();
    line.lock = &lock;
    line.input = &input;
    line.color = ink::sky;
    line.thickness = 26;
    SceneObject& nodes = uiFill(e, "Nodes", grid);
    const int cells = fixbench::PatternLock::kGridSide * fixbench::PatternLock::kGridSide;
    for (int i = 0; i < cells; ++i) {
        // The node's clear rectangle is its hit area; the ring and its selected look sit inside.
        fb::Image& hit = panel(e, "Node " + std::to_string(i), nodes, Anchor::at(0.5f, 0.5f),
                               gridCell(i, kSpacing), {kNode, kNode}, Color::clear(), kNode * 0.5f);
        SceneObject& n = hit.object();
        for (auto [name, size, color] :
             {std::tuple{"Ring", kRing, Color(1, 1, 1, 0.9f)}, std::tuple{"Hole", kRing - 26, hole},
              std::tuple{"Dot", 36.0f, Color(1, 1, 1, 0.9f)}})
            panel(e, name, n, Anchor::at(0.5f, 0.5f), {0, 0}, {size, size}, color, size * 0.5f)
                .raycastTarget = false;
        fb::Image& on =
            panel(e, "Selected", n, Anchor::at(0.5f, 0.5f), {0, 0}, {kRing, kRing}, ink::sky, kRing * 0.5f);
        on.raycastTarget = false;
        panel(e, "Centre", on.object(), Anchor::at(0.5f, 0.5f), {0, 0}, {64, 64}, Color::white(), 32)
            .raycastTarget = false;
        auto& node = n.addComponent<fixbench::PatternNode>();
        node.lock = &lock;
        node.selectedLook = &on.object();
        on.object().setActive(false);
        lock.nodes.push_back(&node);
    }

    fb::Text& feedback =
        title(e, "Feedback", screen, Anchor::at(0.5f, 0), {0, 420}, {1000, 100}, "", 68, Color::white());
    lock.feedback = &feedback;
    lock.correctColor = Color::rgb8(120, 230, 150);
    lock.incorrectColor = ink::coral;
    fb::Button& close = button(e, "Close", screen, Anchor::at(0.5f, 0), {0, 255}, {420, 140}, "Close");
    bind(close, menu, [](SettingsMenu& m) { m.closePatternLock(); });

    screen.setActive(false);
    menu.refs.patternLockOverlay = &screen;
    menu.refs.patternLock = &lock;
}

}  // namespace

MainUi buildMainUi(fb::Engine& e, const WorkshopParts& w) {
    MainUi ui;
    SceneObject& canvas = e.createObject("UI");
    canvas.addComponent<fb::Canvas>();
    canvas.addComponent<fb::RectTransform>();
    ui.canvas = &canvas;

    // In drawing order: later elements lie over earlier ones and win the presses.
    ui.toolProgress = &buildToolProgress(e, canvas);
    buildCaptionLine(e, canvas, Anchor::at(0.5f, 1), {0, -260});
    buildSprayPanels(e, canvas, w.customisation);
    buildStickerPanel(e, canvas, w.customisation);
    ui.screwBox = &buildScrewBox(e, canvas);
    buildPasscodeKeyboard(e, canvas);
    buildHud(e, canvas, w.controller, w.settings);
    buildColourPicker(e, canvas, w.customisation);
    buildDeliverPanel(e, canvas, w.completion);
    buildCompletePanel(e, canvas, w.controller, w.completion);
    buildTicket(e, canvas, w.ticket);
    buildRatePanel(e, canvas, w.completion);
    buildPatternLock(e, canvas, w.settings);
    buildToast(e, canvas, w.settings);
    buildTitle(e, canvas, w.title);
    return ui;
}

}  // namespace content
