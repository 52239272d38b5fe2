#include <gtest/gtest.h>

#include "app/frame/dispatcher_services.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/shutdown.h"
#include "app/text/text_conversions.h"
#include "commands/main_dispatcher.h"
#include "desktop.h"
#include "tbx_event.h"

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

TEST(MainDispatcher, IsOneObjectForTheProcess) {
  EXPECT_EQ(MainDispatcher::Instance(), MainDispatcher::Instance());
}

}  // namespace
