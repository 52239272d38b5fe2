/*
 * Drives the headless backend through its public interface and checks the pixels it composes, the
 * times at which its script delivers input, and its record of what the program asked of the
 * desktop. The composition cases probe screen pixels where two surfaces overlap. The script cases
 * schedule input relative to a start time, call wait() or poll(), and compare what the recording
 * sink collected and how far the clock moved. The clock is one instance shared by the whole
 * process, so times are compared with a start read in the same test, not with fixed values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "clipboard_formats.h"
#include "clock.h"
#include "headless/headless_backend.h"
#include "recording_events.h"

namespace plat {

namespace {

using headless::HeadlessBackend;
using testing_support::RecordingEvents;

// As 32-bit values these read alpha, red, green, blue from the top byte down, which is BGRA in
// little-endian memory.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

// Pixel memory for one present() call, filled with a single colour. The view points into the
// vector, so it is valid only as long as the Backing lives; a temporary lasts until the end of the
// statement that presents it.
struct Backing {
  int width, height;
  std::vector<uint32_t> pixels;
  Backing(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}
  PixelView view() const { return PixelView{pixels.data(), width, height, width}; }
};

// Two overlapping surfaces on a small white screen: `low` (blue, 0..40 x 0..40) under `high`
// (20..60 x 20..45), whose content and layering each case sets.
class Composition : public ::testing::Test {
 protected:
  Composition() : backend(config()) {
    // A new surface goes on top of the earlier ones, so the order of these two calls puts `high`
    // above `low` without a restack.
    low = backend.create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{0, 0, 40, 40}, L""});
    high = backend.create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{20, 20, 60, 45}, L""});
    // An empty dirty list means the whole surface.
    backend.present(low, Backing(40, 40, kBlue).view(), {});
    backend.show_surface(low, true);
    backend.show_surface(high, true);
  }
  // Static because it runs in the initialiser list, before the members exist. The white desktop
  // differs from the colours the cases draw, so a probe that falls through to it shows.
  static headless::Config config() {
    headless::Config c;
    c.screen = SIZE{64, 48};
    c.desktop_color = kWhite;
    return c;
  }
  // 40 x 25 is the size of `high`: 60 - 20 by 45 - 20.
  void fill_high(uint32_t color) { backend.present(high, Backing(40, 25, color).view(), {}); }

  HeadlessBackend backend;
  SurfaceId low, high;
};

// One change to the layering and the pixel it must give. The setup runs after the fixture's
// constructor, and the probe is in screen coordinates: {30, 30} lies in both surfaces. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct CompositionCase {
  const char* name;
  std::function<void(HeadlessBackend&, SurfaceId low, SurfaceId high)> setup;
  POINT probe;
  uint32_t expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const CompositionCase& c, std::ostream* os) { *os << c.name; }

class CompositionCases : public Composition, public ::testing::WithParamInterface<CompositionCase> {};

TEST_P(CompositionCases, ScreenPixel) {
  GetParam().setup(backend, low, high);
  EXPECT_EQ(backend.screen_pixel(GetParam().probe), GetParam().expected) << std::hex
      << backend.screen_pixel(GetParam().probe);
}

// The setups below are built outside any fixture object, so they cannot call fill_high() and use
// this instead.
auto present_high = [](HeadlessBackend& b, SurfaceId high, uint32_t color) {
  b.present(high, Backing(40, 25, color).view(), {});
};

INSTANTIATE_TEST_SUITE_P(
    Headless, CompositionCases,
    ::testing::Values(
        CompositionCase{"TopmostWins", [](auto& b, auto, auto h) { present_high(b, h, kRed); },
                        {30, 30}, kRed},
        CompositionCase{"RestackBelow",
                        [](auto& b, auto l, auto h) {
                          present_high(b, h, kRed);
                          b.restack_surface(h, l, false);
                        },
                        {30, 30}, kBlue},
        CompositionCase{"RestackToBottom",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          // With no sibling named, "below" means below every other surface.
                          b.restack_surface(h, kNoSurface, false);
                        },
                        {30, 30}, kBlue},
        CompositionCase{"OutsideBothShowsDesktop", [](auto& b, auto, auto h) { present_high(b, h, kRed); },
                        {62, 2}, kWhite},
        CompositionCase{"HiddenSurfaceNotShown",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          b.show_surface(h, false);
                        },
                        {30, 30}, kBlue},
        // Constant opacity 0x80 of red over blue: 0x80*255/255 red, 0x7F*255/255 blue.
        CompositionCase{"ConstantOpacity",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          b.set_opacity(h, 0x80);
                        },
                        {30, 30}, 0xFF80007F},
        // Premultiplied half-transparent red (0x80 alpha, 0x80 red) over blue.
        CompositionCase{"PerPixelAlpha",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, 0x80800000);
                          b.set_per_pixel_alpha(h, true);
                        },
                        {30, 30}, 0xFF80007F},
        // Per-pixel alpha times the constant alpha: 0x80 * 0x80 = 0x40 coverage.
        CompositionCase{"PerPixelAlphaTimesOpacity",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, 0x80800000);
                          b.set_per_pixel_alpha(h, true);
                          // In numbers, 128 * 128 / 255 is about 64: red ends at 0x40, and blue
                          // keeps 255 - 64 = 191, which is 0xBF.
                          b.set_opacity(h, 0x80);
                        },
                        {30, 30}, 0xFF4000BF},
        CompositionCase{"FullyTransparentPixel",
                        [](auto& b, auto, auto h) {
                          // Premultiplied colour with zero alpha adds nothing and covers nothing,
                          // so the blue beneath stays exactly as it was.
                          present_high(b, h, 0x00000000);
                          b.set_per_pixel_alpha(h, true);
                        },
                        {30, 30}, kBlue},
        CompositionCase{"ColourKeyMakesHole",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, 0xFF00FF00);
                          // A COLORREF holds red in its low byte while a pixel holds blue there.
                          // Green is the middle byte in both, so this key looks the same in either
                          // order.
                          b.set_color_key(h, RGB(0, 255, 0));
                        },
                        {30, 30}, kBlue},
        CompositionCase{"ColourKeyKeepsOtherColours",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          b.set_color_key(h, RGB(0, 255, 0));
                        },
                        {30, 30}, kRed},
        CompositionCase{"OutsideVisibleShape",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          // Shape rectangles are relative to the surface and leave out their right
                          // and bottom edges. Screen {30, 30} is (10, 10) in `high`, just outside
                          // 5..10; the next case's 5..15 takes it in.
                          b.set_shape(h, std::vector<RECT>{RECT{5, 5, 10, 10}});
                        },
                        {30, 30}, kBlue},
        CompositionCase{"InsideVisibleShape",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          b.set_shape(h, std::vector<RECT>{RECT{5, 5, 15, 15}});
                        },
                        {30, 30}, kRed},
        CompositionCase{"MovedSurface",
                        [](auto& b, auto, auto h) {
                          present_high(b, h, kRed);
                          // Nothing is presented after the move, so red at {5, 5} shows that the
                          // surface's stored pixels travel with it.
                          b.move_surface(h, RECT{0, 0, 40, 25});
                        },
                        {5, 5}, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Composition, PresentCopiesOnlyDirtyAreas) {
  fill_high(kRed);
  Backing green(40, 25, 0xFF00FF00);
  // The dirty rectangle is in surface coordinates and covers screen 20..25. {22, 22} turns green,
  // while {30, 30} stays red although the presented buffer is green there as well.
  backend.present(high, green.view(), {RECT{0, 0, 5, 5}});
  EXPECT_EQ(backend.screen_pixel({22, 22}), 0xFF00FF00u);
  EXPECT_EQ(backend.screen_pixel({30, 30}), kRed);
  auto img = backend.surface_image(high);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->at(1, 1), 0xFF00FF00u);
  EXPECT_EQ(img->at(10, 10), kRed);
}

TEST_F(Composition, SurfaceAtHonoursInputShapesAndHoles) {
  fill_high(kRed);
  EXPECT_EQ(backend.surface_at({30, 30}), high);
  // The input shape is relative to the surface too: {21, 21} is (1, 1), inside it, and {30, 30} is
  // (10, 10), outside, so the input there falls to `low`. What is drawn does not change.
  backend.set_input_shape(high, std::vector<RECT>{RECT{0, 0, 5, 5}}, false);
  EXPECT_EQ(backend.surface_at({30, 30}), low);
  EXPECT_EQ(backend.surface_at({21, 21}), high);
  // Click-through lets input pass the whole surface, even with no shape set.
  backend.set_input_shape(high, std::nullopt, true);
  EXPECT_EQ(backend.surface_at({21, 21}), low);
  backend.set_input_shape(high, std::nullopt, false);
  fill_high(0xFF00FF00);
  // Pixels of the key colour are holes for input as well as for drawing.
  backend.set_color_key(high, RGB(0, 255, 0));
  EXPECT_EQ(backend.surface_at({30, 30}), low);
  EXPECT_EQ(backend.surface_at({62, 46}), kNoSurface);
}

TEST_F(Composition, DestroyRemovesFromScreenAndOrder) {
  fill_high(kRed);
  backend.destroy_surface(high);
  EXPECT_EQ(backend.screen_pixel({30, 30}), kBlue);
  EXPECT_THAT(backend.z_order(), ::testing::ElementsAre(low));
  EXPECT_FALSE(backend.surface_state(high));
}

// ---- the script under the virtual clock ----

class Script : public ::testing::Test {
 protected:
  // The default configuration switches the clock to virtual time when the backend is built, so t0
  // is read after that, in the constructor's body.
  Script() {
    backend.set_events(&events);
    t0 = Clock::instance().now_ms();
  }
  static PointerEvent move(int x, int y) {
    PointerEvent p;
    p.type = PointerEvent::Type::Move;
    p.screen = POINT{x, y};
    return p;
  }
  uint64_t now() const { return Clock::instance().now_ms(); }

  HeadlessBackend backend;
  RecordingEvents events;
  uint64_t t0 = 0;
};

TEST_F(Script, EventsArriveAtTheirTimesInOrder) {
  backend.schedule(t0 + 30, move(3, 3));
  backend.schedule(t0 + 10, move(1, 1));
  backend.schedule(t0 + 10, move(2, 2));  // same time: after the one scheduled first
  // One wait delivers everything due at the time it reaches and then returns; the event at t0 + 30
  // needs a second wait. move() sets no time, so the value checked below comes from schedule().
  EXPECT_TRUE(backend.wait(Backend::kNoTimeout));
  EXPECT_EQ(now(), t0 + 10);
  ASSERT_EQ(events.pointer.size(), 2u);
  EXPECT_EQ(events.pointer[0].screen.x, 1);
  EXPECT_EQ(events.pointer[1].screen.x, 2);
  EXPECT_EQ(events.pointer[1].time, t0 + 10);
  EXPECT_TRUE(backend.wait(Backend::kNoTimeout));
  EXPECT_EQ(now(), t0 + 30);
  EXPECT_EQ(events.pointer.back().screen.x, 3);
  EXPECT_EQ(backend.pending_events(), 0u);
}

TEST_F(Script, TimeoutStopsShortOfLaterEvents) {
  backend.schedule(t0 + 100, move(1, 1));
  // The clock stops exactly at the limit, five milliseconds on, and leaves the later event in the
  // script. A limit of zero only looks and moves nothing.
  EXPECT_FALSE(backend.wait(5));
  EXPECT_EQ(now(), t0 + 5);
  EXPECT_TRUE(events.pointer.empty());
  EXPECT_FALSE(backend.wait(0));
  EXPECT_EQ(now(), t0 + 5);
}

TEST_F(Script, NothingDueCallsIdleHookWithoutMovingTime) {
  int idle = 0;
  backend.set_idle_hook([&] { ++idle; });
  // With no input, no deadline and no timeout there is nothing to jump to. The wait calls the hook
  // and returns false instead of blocking for good.
  EXPECT_FALSE(backend.wait(Backend::kNoTimeout));
  EXPECT_EQ(idle, 1);
  EXPECT_EQ(now(), t0);
  // An idle hook that adds input lets the wait deliver it later, not that it counts as woken.
  backend.set_idle_hook([&] {
    ++idle;
    backend.schedule(now() + 7, move(5, 5));
  });
  EXPECT_FALSE(backend.wait(Backend::kNoTimeout));
  EXPECT_TRUE(backend.wait(Backend::kNoTimeout));
  EXPECT_EQ(now(), t0 + 7);
  EXPECT_EQ(events.pointer.size(), 1u);
}

TEST_F(Script, PollingReadsAdvanceOneMillisecond) {
  backend.schedule(t0 + 2, move(40, 50));
  // Each read of the pointer and each poll moves virtual time by one millisecond, so a program
  // that loops on them reaches the next event. Here the clock goes to 1 and then 2, where the move
  // is due and already shows in the position; the poll at 3 delivers it, and the poll at 4 finds
  // nothing.
  POINT p = backend.cursor_pos();
  EXPECT_EQ(now(), t0 + 1);
  EXPECT_EQ(p.x, 0);
  p = backend.cursor_pos();  // due but not delivered: the pointer is already there
  EXPECT_EQ(now(), t0 + 2);
  EXPECT_EQ(p.x, 40);
  EXPECT_TRUE(events.pointer.empty());
  EXPECT_TRUE(backend.poll());
  EXPECT_EQ(now(), t0 + 3);
  EXPECT_EQ(events.pointer.size(), 1u);
  EXPECT_FALSE(backend.poll());
  EXPECT_EQ(now(), t0 + 4);
}

TEST_F(Script, AllKindsOfInputReachTheSink) {
  KeyEvent k;
  k.vk = 0x1B;
  TabletEvent t;
  t.type = TabletEvent::Type::ProximityIn;
  t.pressure = 0.5;
  backend.schedule(t0 + 1, k);
  backend.schedule(t0 + 1, t);
  // No surface 7 was created: the script passes ids on to the sink as they are.
  backend.schedule(t0 + 1, headless::FocusChange{7, true});
  backend.schedule(t0 + 1, headless::CloseRequest{7});
  backend.schedule(t0 + 1, headless::FileDrop{7, POINT{3, 4}, {L"/tmp/a.rif", L"/tmp/b c.rif"}});
  EXPECT_TRUE(backend.wait(Backend::kNoTimeout));
  ASSERT_EQ(events.keys.size(), 1u);
  EXPECT_EQ(events.keys[0].time, t0 + 1);
  ASSERT_EQ(events.tablet.size(), 1u);
  EXPECT_EQ(events.tablet[0].pressure, 0.5);
  EXPECT_THAT(events.focus, ::testing::ElementsAre(std::make_pair(SurfaceId{7}, true)));
  EXPECT_THAT(events.closes, ::testing::ElementsAre(7u));
  ASSERT_EQ(events.drops.size(), 1u);
  EXPECT_THAT(events.drops[0].paths, ::testing::ElementsAre(L"/tmp/a.rif", L"/tmp/b c.rif"));
}

TEST_F(Script, WaitJumpsToAWorkersDeadline) {
  std::atomic<bool> done{false};
  // The worker is announced before its thread starts, so the clock can take it into account even
  // if the thread has not yet run when wait() begins.
  Clock::instance().managed_thread_created();
  std::thread worker([&] {
    Clock::instance().managed_thread_attach();
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock lock(m);
    // The predicate never holds, so only the 50 ms deadline ends this. The main thread's wait has
    // no limit of its own and moves the clock there.
    Clock::instance().wait_for(lock, cv, 50, [] { return false; });
    done = true;
    // This is what makes the main wait return true; `done` is set first so that it can be read
    // right after.
    backend.wakeup();
    Clock::instance().managed_thread_ended();
  });
  EXPECT_TRUE(backend.wait(Backend::kNoTimeout));
  EXPECT_EQ(now(), t0 + 50);
  EXPECT_TRUE(done);
  worker.join();
}

TEST_F(Script, WorkersRunToTheirNextBlockBeforeTimeMovesOn) {
  std::atomic<int> ticks{0};
  std::atomic<bool> stop{false};
  Clock::instance().managed_thread_created();
  std::thread worker([&] {
    Clock::instance().managed_thread_attach();
    while (!stop) {
      Clock::instance().sleep_ms(10);
      ++ticks;
    }
    Clock::instance().managed_thread_ended();
  });
  // The worker wakes at 10 and 20 within these 25 ms. The next wait runs to 45 and takes in 30 and
  // 40, which makes four ticks.
  EXPECT_FALSE(backend.wait(25));
  EXPECT_EQ(now(), t0 + 25);
  EXPECT_EQ(ticks.load(), 2);
  EXPECT_FALSE(backend.wait(20));
  EXPECT_EQ(ticks.load(), 4);
  stop = true;
  // Time now goes to 55. The worker wakes at 50, sees the flag and ends; without this wait it
  // would stay asleep in virtual time and join() would hang.
  EXPECT_FALSE(backend.wait(10));  // lets the worker see the flag at its next wake
  worker.join();
}

TEST_F(Script, WakeupFromAnotherThreadEndsTheWait) {
  std::thread other([&] { backend.wakeup(); });
  // The wake-up has surely happened before the wait starts. It is remembered, so the wait returns
  // at once and the clock stays still.
  other.join();
  EXPECT_TRUE(backend.wait(Backend::kNoTimeout));
  EXPECT_EQ(now(), t0);
}

// ---- the desktop's side ----

TEST(HeadlessDesktop, RecordsSideEffectsInOrder) {
  HeadlessBackend backend;
  EXPECT_TRUE(backend.open_external(L"https://example.org/help", L"open"));
  // The result set here decides only what the caller is told; a refused request is recorded all
  // the same.
  backend.set_open_external_result(false);
  EXPECT_FALSE(backend.open_external(L"/tmp/a.pdf", L"print"));
  backend.set_compose_mail_result(false);
  EXPECT_FALSE(backend.compose_mail({L"/tmp/a.jpg"}, L"Picture"));
  backend.beep(0x30);
  backend.set_cursor(CursorShape::Wait);
  // A repeated shape is no change, so it leaves no entry: three calls give two.
  backend.set_cursor(CursorShape::Wait);
  backend.set_cursor(CursorShape::Arrow);
  const auto& r = backend.recorded();
  ASSERT_EQ(r.open_external.size(), 2u);
  EXPECT_EQ(r.open_external[1].target, L"/tmp/a.pdf");
  EXPECT_EQ(r.open_external[1].verb, L"print");
  ASSERT_EQ(r.compose_mail.size(), 1u);
  EXPECT_THAT(r.compose_mail[0].attachments, ::testing::ElementsAre(L"/tmp/a.jpg"));
  EXPECT_EQ(r.compose_mail[0].subject, L"Picture");
  EXPECT_THAT(r.beeps, ::testing::ElementsAre(0x30u));
  EXPECT_THAT(r.cursors, ::testing::ElementsAre(CursorShape::Wait, CursorShape::Arrow));
}

TEST(HeadlessDesktop, ClipboardAndDisplayChanges) {
  HeadlessBackend backend;
  RecordingEvents events;
  backend.set_events(&events);
  backend.publish_clipboard({{CF_TEXT, {'h', 'i', 0}}});
  EXPECT_EQ(backend.clipboard().at(CF_TEXT).size(), 3u);
  uint64_t t = Clock::instance().now_ms();
  // The new contents replace the old ones as a whole, so the CF_TEXT published above is gone
  // afterwards. The four bytes are "o" and its terminator in UTF-16.
  backend.schedule(t, headless::ClipboardChange{{{CF_UNICODETEXT, {'o', 0, 0, 0}}}});
  RECT left{0, 0, 800, 600}, right{800, 0, 1600, 600};
  backend.schedule(t, headless::DisplayChange{SIZE{1600, 600},
                                              {Monitor{left, RECT{0, 0, 800, 560}, true},
                                               Monitor{right, right, false}}});
  // Both events are due at the current time, so a wait of zero is enough to deliver them.
  EXPECT_TRUE(backend.wait(0));
  ASSERT_EQ(events.clipboards.size(), 1u);
  EXPECT_EQ(backend.clipboard().count(CF_TEXT), 0u);
  EXPECT_EQ(backend.clipboard().count(CF_UNICODETEXT), 1u);
  EXPECT_EQ(events.display_changes, 1);
  EXPECT_EQ(backend.screen_size().cx, 1600);
  ASSERT_EQ(backend.monitors().size(), 2u);
  EXPECT_EQ(backend.monitors()[0].work.bottom, 560);
}

TEST(HeadlessDesktop, DefaultsToOneMonitorCoveringTheScreen) {
  HeadlessBackend backend;
  EXPECT_EQ(backend.screen_size().cx, 1920);
  EXPECT_EQ(backend.screen_size().cy, 1080);
  // The configuration lists no monitors, so the backend supplies a primary one whose work area is
  // the full screen.
  auto m = backend.monitors();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_TRUE(m[0].primary);
  EXPECT_EQ(m[0].work.right, 1920);
}

TEST(BackendChoice, EnvironmentForcesHeadless) {
  const char* old = getenv("DISPLAY");
  // Copied because the setenv() and unsetenv() calls below may invalidate the pointer getenv()
  // returned.
  std::string saved = old ? old : "";
  setenv("BRISAL_BACKEND", "headless", 1);
  setenv("DISPLAY", ":99999", 1);
  EXPECT_STREQ(make_default_backend()->name(), "headless");
  unsetenv("BRISAL_BACKEND");
  unsetenv("DISPLAY");
  // With neither variable set, headless is also the default.
  EXPECT_STREQ(make_default_backend()->name(), "headless");
  // A display that cannot be opened falls back to headless rather than failing.
  setenv("BRISAL_BACKEND", "x11", 1);
  setenv("DISPLAY", ":99999", 1);
  EXPECT_STREQ(make_default_backend()->name(), "headless");
  unsetenv("BRISAL_BACKEND");
  if (old)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
}  // namespace plat
