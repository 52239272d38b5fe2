#include <gtest/gtest.h>

#include "crash_recovery.h"
#include "builtin_module.h"
#include "win32_module.h"

namespace {

// A stand-in for the recovery core library, registered in the process under the library's name:
// it counts what reaches its four entries.
int g_exceptions = 0;
int (*g_notify)(int32_t, void*) = nullptr;
int g_init_answer = 1;

int fake_init() { return g_init_answer; }
int fake_exception(const CrashReport*) { return ++g_exceptions; }
int fake_log(const wchar_t* name, int32_t kind, const wchar_t*) { return name && name[0] == L'O' && kind == 3 ? 7 : 1; }
void fake_set_notify(int (*proc)(int32_t, void*)) { g_notify = proc; }

void register_fake_core(bool with_logger) {
  plat::BuiltinModule m;
  m.name = kRecoveryCoreLibrary;
  m.exports.push_back({"_RCV_InitThreadHandler", 0, plat::to_farproc(fake_init)});
  m.exports.push_back({"_RCV_ExceptionHandler", 0, plat::to_farproc(fake_exception)});
  if (with_logger) m.exports.push_back({"_RCV_CommandLogger", 0, plat::to_farproc(fake_log)});
  m.exports.push_back({"_RCV_SetNotificationProc", 0, plat::to_farproc(fake_set_notify)});
  plat::register_builtin_module(std::move(m));
}

class CrashRecovery : public ::testing::Test {
 protected:
  void SetUp() override { reset_crash_recovery(); }
  void TearDown() override {
    reset_crash_recovery();
    plat::unregister_builtin_module(kRecoveryCoreLibrary);
    g_exceptions = 0;
    g_notify = nullptr;
    g_init_answer = 1;
  }
};

TEST_F(CrashRecovery, APresentLibraryGetsExceptionsCommandsAndAnswersNotifications) {
  register_fake_core(true);
  ASSERT_TRUE(hook_up_crash_recovery());
  EXPECT_TRUE(hook_up_crash_recovery());  // once loaded, stays
  ASSERT_NE(g_notify, nullptr);
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 1);
  EXPECT_EQ(g_exceptions, 1);
  EXPECT_EQ(log_command("Open", 3, nullptr), 7);
  // A quit requested by the library makes the hook stop handling.
  EXPECT_EQ(g_notify(kRecoveryQuit, nullptr), 1);
  EXPECT_EQ(crash_exception_hook(CrashReport{"again", 0}), 0);
}

TEST_F(CrashRecovery, AMissingEntryOrARefusingInitLeavesRecoveryInactive) {
  register_fake_core(false);
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  plat::unregister_builtin_module(kRecoveryCoreLibrary);
  register_fake_core(true);
  g_init_answer = 0;
  EXPECT_FALSE(hook_up_crash_recovery());
  EXPECT_EQ(log_command("Open", 3, nullptr), 0);
  EXPECT_EQ(g_notify, nullptr);
}

TEST_F(CrashRecovery, WithoutTheLibraryEveryHookIsInactive) {
  // Nothing loaded: the hooks answer 0 without calling anything.
  EXPECT_EQ(crash_exception_hook(CrashReport{"boom", 0}), 0);
  EXPECT_EQ(log_command("Open", 3, "file.rif"), 0);
}

TEST_F(CrashRecovery, QuitNotificationSetsTheFlagAndOthersAnswerZero) {
  EXPECT_EQ(recovery_notification(kRecoveryQuit, nullptr), 1);
  EXPECT_TRUE(crash_recovery_quit_requested());
  EXPECT_EQ(recovery_notification(77, nullptr), 0);
}

}  // namespace
