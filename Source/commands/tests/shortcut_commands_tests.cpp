#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/crash_recovery.h"
#include "builtin_module.h"
#include "commands/menu_state.h"
#include "commands/shortcut_commands.h"
#include "recovery_core.h"
#include "scoped_tool.h"
#include "tools/tool_stack.h"
#include "win32_module.h"

namespace {

// The recovery core library replaced by one that writes down every command logged to it.
std::vector<std::string>& logged() {
  static std::vector<std::string> entries;
  return entries;
}

std::string narrow(const wchar_t* text) {
  std::string out;
  for (; text && *text; ++text) out += static_cast<char>(*text);
  return out;
}

int recording_init() { return 1; }
int recording_exception(const CrashReport*) { return 1; }
int recording_log(const wchar_t* name, int32_t kind, const wchar_t* detail) {
  logged().push_back(narrow(name) + " " + std::to_string(kind) + " " + narrow(detail));
  return 1;
}
void recording_set_notify(int (*)(int32_t, void*)) {}

class ShortcutCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_crash_recovery();
    plat::unregister_builtin_module(kRecoveryCoreLibrary);
    plat::BuiltinModule m;
    m.name = kRecoveryCoreLibrary;
    m.exports.push_back({"_RCV_InitThreadHandler", 0, plat::to_farproc(recording_init)});
    m.exports.push_back({"_RCV_ExceptionHandler", 0, plat::to_farproc(recording_exception)});
    m.exports.push_back({"_RCV_CommandLogger", 0, plat::to_farproc(recording_log)});
    m.exports.push_back({"_RCV_SetNotificationProc", 0, plat::to_farproc(recording_set_notify)});
    plat::register_builtin_module(std::move(m));
    ASSERT_TRUE(hook_up_crash_recovery());
    logged().clear();
    main_menus_disabled() = false;
  }
  void TearDown() override {
    reset_crash_recovery();
    plat::unregister_builtin_module(kRecoveryCoreLibrary);
    rcv::register_core_library();
  }
};

// "MenuPreferences|Save" (644) is a command that does nothing, so only the log and the guard show.
TEST_F(ShortcutCommands, AShortcutsCommandIsLoggedOnceWithItsNumberAndGuardedOnce) {
  testkit::ScopedTool<testkit::RecordingTool> tool;
  tool->calls.clear();
  ShortcutInvocation key;
  EXPECT_TRUE(run_shortcut_command("MenuPreferences|Save", key));
  EXPECT_EQ(logged(), (std::vector<std::string>{"MenuPreferences|Save 3 644"}));
  EXPECT_EQ(tool->calls, (std::vector<std::string>{"affected 644", "ready", "suspend", "resume"}));
  EXPECT_EQ(tool_suspension_count(), 0);

  // A refusing tool: logged all the same, not run.
  logged().clear();
  tool->ready = false;
  EXPECT_FALSE(run_shortcut_command("MenuPreferences|Save", key));
  EXPECT_EQ(logged(), (std::vector<std::string>{"MenuPreferences|Save 3 644"}));
  EXPECT_EQ(tool_suspension_count(), 0);

  // A name no command has, or a key the front document does not allow, logs nothing.
  logged().clear();
  tool->ready = true;
  EXPECT_FALSE(run_shortcut_command("MenuPreferences|No_Such_Command", key));
  key.enabled = 0;
  EXPECT_FALSE(run_shortcut_command("MenuPreferences|Save", key));
  EXPECT_TRUE(logged().empty());
}

}  // namespace
