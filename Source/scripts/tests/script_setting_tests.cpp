// Control-setting records reach their handler by control index, and only in the record width the
// index was registered with.
#include <gtest/gtest.h>

#include <string>

#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"

namespace {

int16_t played = -1;

bool short_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void*) {
  if (mode != kScriptPlay) return true;
  int16_t v = 0;
  if (session_get_bytes(session, &v, 2, kScriptWords) != 0) return false;
  played = v;
  return true;
}

bool long_handler(int16_t, ScriptSession*, ScriptRecordHeader*, void*) { return true; }

// The setting table is the process's: the rows these cases take must be free when they start,
// whatever ran before them, and the built-in rows are back for whatever runs after them.
class ScriptSettings : public ::testing::Test {
 protected:
  void SetUp() override { clear_script_tables(); }
  void TearDown() override { register_builtin_script_commands(); }
};

TEST_F(ScriptSettings, RegistrationChecksTheIndexAndKeepsTakenAndReservedRows) {
  EXPECT_EQ(register_script_setting_handler(-1, short_handler, false), kScriptErrorBadSetting);
  EXPECT_EQ(register_script_setting_handler(kScriptSettingRows, short_handler, false), kScriptErrorBadSetting);
  EXPECT_EQ(register_script_setting_handler(190, short_handler, false), 0);
  // The same handler again changes nothing; another one is refused.
  EXPECT_EQ(register_script_setting_handler(190, short_handler, false), 0);
  EXPECT_EQ(register_script_setting_handler(190, long_handler, false), kScriptErrorSettingTaken);
  EXPECT_EQ(register_script_setting_handler(191, nullptr, false), 0);
  EXPECT_EQ(register_script_setting_handler(191, short_handler, false), kScriptErrorSettingTaken);
  EXPECT_EQ(script_error_code, kScriptErrorSettingTaken);
}

TEST_F(ScriptSettings, PlaybackDispatchesByIndexAndRefusesTheWrongWidth) {
  ASSERT_EQ(register_script_setting_handler(192, short_handler, false), 0);
  ScriptSession s;
  session_put_short_setting(&s, 192, 77);
  PlaybackState state{};
  ASSERT_TRUE(play_session(&s, &state));
  EXPECT_EQ(played, 77);

  ScriptSession wide;
  const ScriptRecordHeader h{kOpcodeLongSetting, 192, 12};
  const int32_t value = 5;
  session_put_bytes(&wide, &h, sizeof h, kScriptHeader);
  session_put_bytes(&wide, &value, 4, kScriptLongs);
  EXPECT_EQ(script_setting_handler(h), nullptr);
  EXPECT_FALSE(play_session(&wide, &state));
}

}  // namespace
