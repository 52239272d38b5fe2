// Looks as sessions of the look library: saving the tool state under a name the user gives,
// importing a script text, replacing a look of the same name, and what Cancel and a text that
// does not compile leave behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "program_alerts.h"
#include "scripts/script_library.h"
#include "scripts/script_registry.h"
#include "scripts/stored_sessions.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"

namespace {

class LookSessions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alerts_.open());
    ASSERT_TRUE(register_builtin_script_commands());
    folder_ = tbxtest::test_folder("looks-");
    // The look library stands in as the script library, as the look commands arrange it.
    ASSERT_TRUE(load_script_library(folder_ + "/Looks"));
  }
  void TearDown() override { close_script_library(); }

  static int16_t count(uint32_t type) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(script_library_res_file());
    const int16_t n = tbx_count_current_file_resources(type);
    tbx_select_resource_file(saved);
    return n;
  }
  static std::vector<uint8_t> first_chunk(int16_t id) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(script_library_res_file());
    std::vector<uint8_t> bytes;
    if (TbxHandle h = tbx_find_resource_in_current_file(kLookFirstChunkType, id)) {
      tbx_load_resource_data(h);
      if (*h) bytes.assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + tbx_resource_data_size(h));
      tbx_release_resource_memory(h);
    }
    tbx_select_resource_file(saved);
    return bytes;
  }
  std::string text_file(const std::string& text) {
    const std::string path = folder_ + "/look.txt";
    std::ofstream(path) << text;
    return path;
  }

  testkit::ProgramAlerts alerts_;
  std::string folder_;
};

TEST_F(LookSessions, ASavedLookStartsWithItsMarkerAndCancelStoresNothing) {
  unsigned char name[256] = {};
  int16_t id = 0;
  tbxtest_push_text_answer(1, "Soft");
  ASSERT_TRUE(save_current_look(name, &id));
  EXPECT_EQ(tbxtest::text_of(name), "Soft");
  const std::vector<uint8_t> bytes = first_chunk(id);
  ASSERT_GE(bytes.size(), 18u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18),
            (std::vector<uint8_t>{0, 132, 0, 0, 0, 0, 0, 8, 1, 7, 0, 0, 0, 0, 0, 10, 0, 11}));
  tbxtest_push_answer(2);
  EXPECT_FALSE(save_current_look(name, &id));
  EXPECT_EQ(count(kLookFirstChunkType), 1);
  // The stored look reads back and plays (without a brush library its variant is asked about).
  alerts_.answer({1});
  EXPECT_EQ(play_stored_session(id, 2), 1);
  EXPECT_EQ(alerts_.unanswered(), 0u);
}

TEST_F(LookSessions, AnImportedTextReplacesALookOfItsNameOnlyWhenTheUserAgrees) {
  unsigned char name[256] = {};
  tbxtest_push_text_answer(1, "Wet");
  ASSERT_TRUE(compile_look_text(name, text_file("is_brisal_3\nundo\n").c_str(), false));
  // The same name: Cancel in the question asks again, then the old look is replaced.
  tbxtest_push_text_answer(1, "Wet");
  alerts_.answer({2});
  tbxtest_push_text_answer(1, "Wet");
  alerts_.answer({1});
  ASSERT_TRUE(compile_look_text(name, text_file("is_brisal_3\n").c_str(), false));
  EXPECT_EQ(alerts_.shown(), (std::vector<int16_t>{kReplaceLookAlert, kReplaceLookAlert}));
  EXPECT_EQ(count(kLookFirstChunkType), 1);
  // A quiet import replaces at once; a text that does not compile stores nothing.
  ASSERT_TRUE(compile_look_text(name, text_file("undo\n").c_str(), true));
  EXPECT_EQ(count(kLookFirstChunkType), 1);
  alerts_.clear();
  // Quiet leaves out the naming, not the compiler's report of the line it stopped at.
  alerts_.answer({1});
  EXPECT_FALSE(compile_look_text(name, text_file("no_such_command\n").c_str(), true));
  EXPECT_EQ(alerts_.shown(), std::vector<int16_t>{129});
  EXPECT_EQ(count(kLookFirstChunkType), 1);
  EXPECT_TRUE(delete_stored_look("Wet"));
  EXPECT_EQ(count(kLookFirstChunkType), 0);
  EXPECT_FALSE(delete_stored_look("Wet"));
  EXPECT_EQ(alerts_.unanswered(), 0u);
}

}  // namespace
