#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/contents_manager.h"
#include "content/library_prompts.h"
#include "desktop.h"
#include "program_alerts.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"

namespace {

class LibraryPrompts : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
  }
  void TearDown() override {
    delete_contents_manager();
    tbx_close_all_resource_files();
  }
  // What the prompt showed: its texts, the buttons' titles first.
  static std::string shown_text() {
    const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
    return shown.empty() ? std::string() : shown.back().text;
  }
  plat::test::Desktop desktop;
};

TEST_F(LibraryPrompts, TheQuestionNamesTheTypeAndTheItemAndAnswersByItsButton) {
  testkit::ProgramAlerts alerts({1, 2});
  ASSERT_TRUE(alerts.open());
  EXPECT_EQ(confirm_library_action(1, tbxtest::PStr("Vellum"), 0), 1);
  EXPECT_EQ(alerts.dialogs(), std::vector<int16_t>{kLibraryPromptDialog});
  EXPECT_NE(shown_text().find("Go On"), std::string::npos);
  EXPECT_NE(shown_text().find("The paper \"Vellum\" cannot be found. Go on without this paper?"), std::string::npos);
  EXPECT_EQ(confirm_library_action(10, tbxtest::PStr("Sparks"), 1), 0);
  EXPECT_NE(shown_text().find("The nozzle library \"Sparks\" has changed."), std::string::npos);
}

TEST_F(LibraryPrompts, LightingAndUnknownTypesHaveNoTypeNameAndUnknownActionsNoTexts) {
  testkit::ProgramAlerts alerts({1, 1});
  EXPECT_EQ(confirm_library_action(8, tbxtest::PStr("Sunset"), 0), 1);
  EXPECT_NE(shown_text().find("The  \"Sunset\" cannot be found. Go on without this ?"), std::string::npos);
  EXPECT_EQ(confirm_library_action(3, tbxtest::PStr("Sunset"), 7), 1);
  EXPECT_EQ(shown_text().find("Sunset"), std::string::npos);
}

TEST_F(LibraryPrompts, WithoutItsDialogTheQuestionAnswersNo) {
  tbxtest_clear_answers();
  EXPECT_EQ(confirm_library_action(1, tbxtest::PStr("Vellum"), 0), 0);
}

TEST_F(LibraryPrompts, TheSettingsFileServesALibraryAndNoFileNumberIsNone) {
  ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
  const int16_t settings = preference_resource_file();
  ASSERT_NE(settings, -1);
  EXPECT_TRUE(library_file_is_open(settings));
  EXPECT_FALSE(library_file_is_open(-1));
  EXPECT_FALSE(library_file_is_open(static_cast<int16_t>(settings + 100)));
}

}  // namespace
