#include <gtest/gtest.h>

#include "crash_recovery.h"

namespace {

class CrashRecovery : public ::testing::Test {
 protected:
  void SetUp() override { reset_crash_recovery(); }
  void TearDown() override { reset_crash_recovery(); }
};

TEST_F(CrashRecovery, AbsentLibrariesLeaveEveryHookInactive) {
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  EXPECT_EQ(log_command("Open", 3, "file.rif"), 0);
}

TEST_F(CrashRecovery, QuitNotificationSetsTheFlagAndOthersAnswerZero) {
  EXPECT_EQ(recovery_notification(kRecoveryQuit, nullptr), 1);
  EXPECT_TRUE(crash_recovery_quit_requested());
  EXPECT_EQ(recovery_notification(77, nullptr), 0);
}

}  // namespace
