#include <gtest/gtest.h>

#include "commands/main_dispatcher.h"

TEST(MainDispatcher, NullEventsLetTheNextWaitSleepAndOthersDoNot) {
  IdleState idle;
  TbxEventRecord null_event;
  EXPECT_EQ(MainDispatcher::Instance()->dispatch(null_event, &idle, false), 0);
  EXPECT_EQ(idle.sleepTicks, kIdleSleepTicks);

  TbxEventRecord key;
  key.what = kTbxKeyDown;
  key.where = ShortPoint{12, 34};
  idle.idle = 1;
  EXPECT_EQ(MainDispatcher::Instance()->dispatch(key, &idle, false), 0);
  EXPECT_EQ(idle.sleepTicks, 0u);
  EXPECT_EQ(idle.idle, 0);
  EXPECT_EQ(MainDispatcher::Instance()->mousePosition().v, 12);
}

TEST(MainDispatcher, IsOneObjectForTheProcess) {
  EXPECT_EQ(MainDispatcher::Instance(), MainDispatcher::Instance());
}
