#include <gtest/gtest.h>

#include "app/files/preferences.h"
#include "app/frame/dispatcher_services.h"
#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/shutdown.h"
#include "app/text/text_conversions.h"
#include "commands/main_dispatcher.h"
#include "desktop.h"
#include "palettes/palette_help_tags.h"
#include "program_alerts.h"
#include "rip.h"
#include "Tiles/tile_manager.h"
#include "tbx_event.h"
#include "tbx_window.h"

namespace {

class MainDispatcherEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop.clock().advance(plat::test::ms(1000));
    saved_word = saved_fpu_control_word();
  }
  void TearDown() override {
    saved_fpu_control_word() = saved_word;
    set_fpu_control_word(saved_word);
  }
  int32_t dispatch(TbxEventRecord event) { return MainDispatcher::Instance()->Dispatch(event, &idle, false); }

  plat::test::Desktop desktop;
  EventLoopIdleState idle;
  uint16_t saved_word = 0;
};

TEST_F(MainDispatcherEvents, ANullEventBeforeTheSleepRanOutAsksForTheRestOfIt) {
  const uint32_t now = tbx_ticks_since_start();
  idle.waitStartTicks = now - 10;
  idle.lastSleepTicks = 30;
  TbxEventRecord null_event;
  EXPECT_EQ(dispatch(null_event), 1);
  EXPECT_EQ(idle.sleepTicks, 20u);

  // Once the sleep has run out the idle work runs and the next wait sleeps the idle period.
  idle.waitStartTicks = now - 40;
  EXPECT_EQ(dispatch(null_event), 0);
  EXPECT_LE(idle.sleepTicks, kIdleSleepTicks);
}

TEST_F(MainDispatcherEvents, ARealEventEndsTheIdlePeriodAndLetsNoQuitThrough) {
  idle.idle = 1;
  safe_to_quit() = 1;
  marquee_animation_running() = 1;
  TbxEventRecord key;
  key.what = kTbxKeyUp;
  key.message = 'a';
  EXPECT_EQ(dispatch(key), 0);
  EXPECT_EQ(idle.idle, 0);
  EXPECT_EQ(idle.lastEventReal, 1);
  EXPECT_EQ(idle.lastActivityTicks, tbx_ticks_since_start());
  EXPECT_EQ(idle.sleepTicks, 0u);
  EXPECT_EQ(marquee_animation_running(), 0);
  EXPECT_EQ(safe_to_quit(), 0);
}

TEST_F(MainDispatcherEvents, EveryEventStartsFromTheProgramsFloatingPointState) {
  saved_fpu_control_word() = 0x027F;
  set_fpu_control_word(0x0C7F);  // a plug-in left other rounding and precision behind
  TbxEventRecord null_event;
  idle.lastSleepTicks = 0;
  dispatch(null_event);
  EXPECT_EQ(get_fpu_control_word() & 0xFFFF, 0x027Fu);
}

int g_releases = 0;

// A click whose window closes before the button comes up: the release reaches no record that is
// gone, nor one of the windows a run before this one had.
TEST_F(MainDispatcherEvents, AReleaseAfterItsWindowClosedGoesNowhere) {
  TbxEventRecord release;
  release.what = kTbxMouseUp;
  for (const bool closed_by_run_end : {false, true}) {
    SCOPED_TRACE(closed_by_run_end ? "the run ended" : "the window closed");
    auto* record = new WindowHandlerRecord;
    record->mouseUp = [](WindowHandlerRecord*, const TbxEventRecord*) { ++g_releases; };
    mouse_up_target() = record;  // as a press in its content leaves it
    g_releases = 0;
    dispatch(release);
    EXPECT_EQ(g_releases, 1);
    if (closed_by_run_end)
      init_background_record();
    else
      forget_record(record);
    // Its memory taken by something else: a release that still reached it would run that.
    record->mouseUp = [](WindowHandlerRecord*, const TbxEventRecord*) { g_releases += 100; };
    dispatch(release);
    EXPECT_EQ(g_releases, 1);
    EXPECT_EQ(mouse_up_target(), nullptr);
    delete record;
  }
}

// The engine flags the overflow at every tile the full temp file cannot take, and clears it once
// the file takes one again: the user is told once when an overflow begins, not at every idle
// pass it lasts, and again when a later one begins.
TEST_F(MainDispatcherEvents, TheTempFileOverflowIsToldOnceWhenItBegins) {
  testkit::ProgramAlerts alerts({1, 1, 1});
  ASSERT_TRUE(alerts.open());
  ITileManager& tiles = IRIP::GetTileManager();
  auto idle_pass = [&] {
    idle.idle = 1;
    idle.waitStartTicks = tbx_ticks_since_start() - 40;
    idle.lastSleepTicks = 30;
    dispatch(TbxEventRecord{});
  };
  tiles.SetTempFileOverflow(true);
  idle_pass();
  tiles.SetTempFileOverflow(true);  // another tile the file could not take
  idle_pass();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{74});
  tiles.SetTempFileOverflow(false);
  idle_pass();
  tiles.SetTempFileOverflow(true);
  idle_pass();
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{74, 74}));
  tiles.SetTempFileOverflow(false);
  idle_pass();
}

class MainDispatcherHelpTags : public MainDispatcherEvents {
 protected:
  void SetUp() override {
    MainDispatcherEvents::SetUp();
    saved_shown = preference_record().palettes_shown;
    saved_active = main_window_state().applicationActive;
    preference_record().palettes_shown = 1;
    main_window_state().applicationActive = 1;
    const ShortRect bounds{300, 300, 400, 500};
    palette = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01P"), true, kTbxNoGrowDocProc,
                             kTbxInFront, true, 0);
    last_idle_window() = palette;  // the tag came up while the pointer rested on it
    const ShortRect tag_bounds{500, 900, 513, 960};
    set_help_tag_window(tbx_new_window(&tag_bounds, reinterpret_cast<const unsigned char*>("\x00"), true,
                                       kTbxPlainBoxProc, kTbxInFront, false, 0));
  }
  void TearDown() override {
    dismiss_palette_tooltip();
    tbx_dispose_window(palette);
    last_idle_window() = nullptr;
    preference_record().palettes_shown = saved_shown;
    main_window_state().applicationActive = saved_active;
    MainDispatcherEvents::TearDown();
  }
  // An idle pass with the pointer resting at a point of the screen.
  void rest_at(ShortPoint where) {
    idle.waitStartTicks = tbx_ticks_since_start() - 40;
    idle.lastSleepTicks = 30;
    TbxEventRecord null_event;
    null_event.where = where;
    dispatch(null_event);
  }

  TbxWindowRecord* palette = nullptr;
  uint8_t saved_shown = 0;
  decltype(MainWindowState::applicationActive) saved_active{};
};

TEST_F(MainDispatcherHelpTags, APressOrAKeyTakesTheTagDown) {
  for (const int16_t what : {kTbxMouseDown, kTbxKeyDown, kTbxAutoKey}) {
    SCOPED_TRACE(what);
    if (!help_tag_window()) {
      const ShortRect tag_bounds{500, 900, 513, 960};
      set_help_tag_window(tbx_new_window(&tag_bounds, reinterpret_cast<const unsigned char*>("\x00"), true,
                                         kTbxPlainBoxProc, kTbxInFront, false, 0));
    }
    ASSERT_NE(help_tag_window(), nullptr);
    TbxEventRecord event;
    event.what = what;
    event.where = ShortPoint{1000, 1700};  // over no window: the press itself does nothing
    dispatch(event);
    EXPECT_EQ(help_tag_window(), nullptr);
  }
}

TEST_F(MainDispatcherHelpTags, ThePointerLeavingForTheTitleBarTakesTheTagDown) {
  const ShortPoint inside{350, 400};
  TbxWindowRecord* under = nullptr;
  ASSERT_EQ(tbx_window_at_point(inside, &under), kTbxInContent);
  ASSERT_EQ(under, palette);
  rest_at(inside);
  EXPECT_NE(help_tag_window(), nullptr);  // still over the content it names
  ShortPoint bar{299, 400};
  while (bar.v > 250 && tbx_window_at_point(bar, &under) != kTbxInDrag) --bar.v;
  ASSERT_EQ(tbx_window_at_point(bar, &under), kTbxInDrag);
  ASSERT_EQ(under, palette);
  rest_at(bar);
  EXPECT_EQ(help_tag_window(), nullptr);
}

TEST(MainDispatcher, IsOneObjectForTheProcess) {
  EXPECT_EQ(MainDispatcher::Instance(), MainDispatcher::Instance());
}

}  // namespace
