// The window's event pump: mouse and touch events reach the live input as screen points (lower-left
// origin, letterbox removed), mouse events SDL makes up from touches are not counted twice, and focus
// changes are reported, the first gain being no return to the front. (Presses a placeholder ad
// takes are the input's business: see tests/platform/services/ad_service_test.cpp.)

#include <SDL.h>

#include <optional>

#include "gl_fixture.h"
#include "platform/core/time.h"
#include "platform/input/input_source.h"
#include "platform/services/services.h"
#include "promo/ad_lifecycle.h"

namespace {

using fb::InputEvent;
using fbtest::GlTest;

class WindowEvents : public GlTest {
  protected:
    // The width is 300 * 1080 / 1920 = 168.75, rounded to 169, and the 131 columns left over put
    // 65 on the left. The tests below take 65 off x by hand, so a different window size would
    // invalidate their numbers.
    void SetUp() override { open(300, 300); }  // viewport 169 x 300 at x = 65
    // SDL copies the event into its queue, so the address of the parameter need not outlive the
    // call. A result of 1 means it was queued; 0 means an event filter dropped it, and a negative
    // value is an error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // `which` names the mouse the event came from; SDL_TOUCH_MOUSEID there marks an event SDL
    // derived from a touch.
    static SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event motion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Unlike the mouse helpers, x and y here are fractions of the window from 0 to 1, as SDL
    // reports touches.
    static SDL_Event finger(Uint32 type, int64_t id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Drains everything queued so far through the window into a fresh live input, then polls that
    // once. Each call therefore returns only the events of its own pump. It also expects the pump
    // to go on, so a quit event cannot be tested through it.
    std::vector<InputEvent> pump() {
        fb::LiveInput live;
        EXPECT_TRUE(window->pumpEvents(live));
        std::vector<InputEvent> out;
        live.poll(fb::Time{}, out);
        return out;
    }
};

TEST_F(WindowEvents, MouseEventsArriveAsScreenPointsInOrder) {
    // Opening the window can queue events of its own, such as a focus gain. Pumping first brings
    // those still waiting in the system into SDL's queue, so that the flush discards them as well
    // and the counts below cover only pushed events.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Written as viewport offset plus the expected result: x = 75 is 10 points past the left bar,
    // and y = 280 from the top is 20 from the bottom.
    push(button(SDL_MOUSEBUTTONDOWN, 65 + 10, 300 - 20));
    push(motion(65 + 30, 300 - 40));
    push(button(SDL_MOUSEBUTTONUP, 65 + 50, 300 - 60));
    const auto ev = pump();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, InputEvent::Type::Press);
    EXPECT_EQ(ev[1].type, InputEvent::Type::Move);
    EXPECT_EQ(ev[2].type, InputEvent::Type::Release);
    EXPECT_FLOAT_EQ(ev[0].position.x, 10);
    EXPECT_FLOAT_EQ(ev[0].position.y, 20);
    EXPECT_FLOAT_EQ(ev[2].position.x, 50);
    EXPECT_FLOAT_EQ(ev[2].position.y, 60);
    EXPECT_FALSE(window->mouseHeld());
}

TEST_F(WindowEvents, TouchesAreFingersAndTheirMadeUpMouseEventsAreIgnored) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    // The derived mouse events are interleaved with the real touches, so counting them would give
    // four events instead of two.
    push(button(SDL_MOUSEBUTTONDOWN, 150, 150, SDL_TOUCH_MOUSEID));
    push(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    push(button(SDL_MOUSEBUTTONUP, 150, 150, SDL_TOUCH_MOUSEID));
    const auto ev = pump();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, InputEvent::Type::Press);
    EXPECT_GE(ev[0].finger, 1) << "a touch-screen finger, not the mouse";
    // Half of 300 window units is 150, less the left bar of 65 gives 85; vertically there is no
    // bar, so the middle stays at 150.
    EXPECT_NEAR(ev[0].position.x, 150 - 65, 0.5f);
    EXPECT_NEAR(ev[0].position.y, 150, 0.5f);
    EXPECT_EQ(ev[1].type, InputEvent::Type::Release);
}

TEST_F(WindowEvents, FocusChangesAreTheAppGoingToTheBackgroundAndBack) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::vector<bool> seen;
    window->onFocusChanged = [&](bool foreground) { seen.push_back(foreground); };
    push(button(SDL_MOUSEBUTTONDOWN, 100, 100));
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(lost);
    // Copying keeps the SDL_WINDOWEVENT type, so only the kind of window event has to change.
    SDL_Event gained = lost;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(gained);
    const auto ev = pump();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    // A press held while the focus went cannot end in this window: it is released then.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].type, InputEvent::Type::Release);
}

TEST_F(WindowEvents, TheFirstFocusGainAsksForNoAppOpenAdAndAReturnAsksForOne) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Wired as the game's window wires it, with the game's ads object listening.
    fb::reportFocusAsAppState(*window, *engine);
    engine->createObject("Ads").addComponent<fixbench::AdLifecycle>();
    engine->runFrames(2);  // the service is ready and the banner up
    // Counts requests over the whole journal, which is never cleared here, so the result is a
    // running total and not the number made in the latest step.
    auto appOpenRequests = [this] {
        int n = 0;
        for (const std::string& line : engine->services().localAds()->journal().lines())
            n += line.find("\"operation\":\"showAppOpenAd\"") != std::string::npos;
        return n;
    };
    auto focus = [this](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    };
    // One round of focus events, all queued before a single pump, with the running total of
    // requests expected after it.
    struct Step {
        const char* what;
        std::vector<Uint8> events;
        int requestsAfter;
    };
    // A gain counts only when a loss came before it, so the first three steps leave the total at 0
    // and the fourth makes it 1. The last step queues the loss and the gain together: if the pump
    // kept only the final focus state, that return would be missed and the total would stay at 1.
    const Step steps[] = {
        {"the window is shown and gains the focus", {SDL_WINDOWEVENT_FOCUS_GAINED}, 0},
        {"gained again without a loss", {SDL_WINDOWEVENT_FOCUS_GAINED}, 0},
        {"lost", {SDL_WINDOWEVENT_FOCUS_LOST}, 0},
        {"back", {SDL_WINDOWEVENT_FOCUS_GAINED}, 1},
        {"away and back within one pump", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (Uint8 event : step.events) focus(event);
        pump();
        engine->runFrames(2);  // the notification, then the queued reaction
        EXPECT_EQ(appOpenRequests(), step.requestsAfter);
    }
    // Detaches the handler before the fixture is torn down, so that a late focus change no longer
    // reaches the engine.
    window->onFocusChanged = nullptr;
}

TEST_F(WindowEvents, QuitEndsThePump) {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    // Pumps directly, because here a false result is the expected one.
    fb::LiveInput live;
    EXPECT_FALSE(window->pumpEvents(live));
}

}  // namespace
