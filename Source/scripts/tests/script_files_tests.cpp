#include <gtest/gtest.h>

#include <string>

#include "scripts/script_files.h"
#include "scripts/session_script.h"
#include "tbx_file_sandbox.h"

namespace {

TEST(ScriptFiles, TheRecordedSessionIsSavedAsItsRecordStream) {
  const std::string folder = tbxtest::test_folder("scripts-");
  const std::string path = folder + "/recorded.scr";
  tbxtest::write_file(path, "kept");
  // Nothing is being recorded: no script, and the file stays as it was.
  EXPECT_FALSE(save_session_script(path.c_str()));
  EXPECT_EQ(tbxtest::read_file(path), "kept");

  ScriptSession paused;  // attached but not recording
  paused.flags = kSessionOpen;
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&paused);
  attach_recording_session(&recording);
  EXPECT_EQ(current_recording_session(), &recording);
  record_short_setting(33, 0);
  ASSERT_TRUE(save_session_script(path.c_str()));
  EXPECT_EQ(tbxtest::read_file(path), std::string("\x00\x06\x00\x21\x00\x00\x00\x0A\x00\x00", 10));
  // A folder that is not there loses nothing either.
  EXPECT_FALSE(save_session_script((folder + "/none/recorded.scr").c_str()));
  detach_recording_session(&recording);
  detach_recording_session(&paused);
  EXPECT_EQ(current_recording_session(), nullptr);
}

}  // namespace
