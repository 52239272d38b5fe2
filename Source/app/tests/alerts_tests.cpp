#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "app/dialogs/alerts.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/window_update_redraw.h"
#include "app/frame/main_window_handlers.h"
#include "app/graphics/screen_geometry.h"
#include "branding/splash_screen.h"
#include "branded_resources.h"
#include "desktop.h"
#include "Framework/StringTable.h"
#include "modal_state_watch.h"
#include "program_strings.h"
#include "QZCharset.h"
#include "tbx_dialog_answers.h"
#include "tbx_alert.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_file_sandbox.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "tbx_resource.h"
#include "TbxInitRecord.h"
#include "user_answers.h"
#include "user_constants.h"
#include "windows/BrslDocWindow.h"

namespace {

// The alert templates open in the resource chain, the log in a private folder; logged mode
// off and no answers left over when a test ends.
class AlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    folder_ = tbxtest::test_folder("alerts-");
    ref_ = tbxtest::open_resource_file_copy_in(folder_, "alerts.rsr", BRISAL_APP_ALERT_FIXTURE, 1);
    ASSERT_GE(ref_, 0);
    alert_log_path = TQZStringUTF8(folder_ + "/alert_log.txt");
    refresh_screen_geometry(get_screen_geometry());
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  void TearDown() override {
    set_alerts_logged(0);
    splash_close();
    tbx_close_resource_file(ref_);
    tbxtest_clear_answers();
    plat::message_box_answers().clear();
  }
  std::string log() const { return tbxtest::read_file(folder_ + "/alert_log.txt"); }
  static std::string shown_text() {
    auto shown = tbxtest_shown_dialogs();
    return shown.empty() ? std::string() : shown.back().text;
  }
  plat::test::Desktop desktop{{.screen = {1280, 1024}, .monitors = {{{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, true}}}};
  testkit::ModalStateWatch modal_;
  std::string folder_;
  int16_t ref_ = -1;
};

TEST_F(AlertsTest, LoggedNumberedAlertBeepsLogsItsNumberAndShowsNothing) {
  set_alerts_logged(0x101);  // the low byte counts
  EXPECT_EQ(alerts_are_logged(), 1);
  EXPECT_EQ(show_alert(6), 1);
  EXPECT_EQ(log(), "Alert: Alert number '6' was triggered.\n");
  EXPECT_EQ(desktop.recorded().beeps.size(), 1u);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());
}

TEST_F(AlertsTest, MissingTemplates) {
  set_alerts_logged(1);
  EXPECT_EQ(show_alert(75), 2);  // a beep of the layer, nothing written
  EXPECT_EQ(log(), "");
  EXPECT_EQ(show_alert_style2(75), 2);
  EXPECT_EQ(show_alert_style3(76), 2);
  EXPECT_EQ(log(), "Alert: ALRT not found - 75\nAlert: ALRT not found - 76\n");
  set_alerts_logged(0);
  tbxtest_push_answer(1);
  EXPECT_EQ(show_alert_style2(77), 2);  // told in the message alert
  EXPECT_NE(shown_text().find("ALRT not found - 77"), std::string::npos);
}

TEST_F(AlertsTest, TemplatesAreCentredBothWaysOnTheMainMonitor) {
  tbxtest_push_answer(1);
  EXPECT_EQ(show_alert(7), 1);
  auto* bounds = reinterpret_cast<const ShortRect*>(*tbx_find_resource(fourcc("ALRT"), 7));
  EXPECT_EQ(bounds->top, 462);
  EXPECT_EQ(bounds->left, 540);
  EXPECT_EQ(bounds->bottom, 562);
  EXPECT_EQ(bounds->right, 740);
}

TEST_F(AlertsTest, ErrorAlertsCloseTheSplashAndShowTheListText) {
  testkit::BrandedResources branded(false);
  ASSERT_TRUE(splash_open());
  tbxtest_push_answer(1);
  EXPECT_EQ(error_alert(12), 1);
  EXPECT_EQ(splash_screen(), nullptr);
  EXPECT_NE(shown_text().find("Enter a number."), std::string::npos);
  ASSERT_TRUE(splash_open());
  tbxtest_push_answer(2);
  EXPECT_EQ(error_alert_text(1, 13, tbxtest::PStr("Given text")), 2);
  EXPECT_NE(shown_text().find("Given text"), std::string::npos);
  EXPECT_EQ(splash_screen(), nullptr);
  // The message alert of a number leaves the splash screen up.
  ASSERT_TRUE(splash_open());
  tbxtest_push_answer(1);
  alert_message_number(12);
  EXPECT_NE(splash_screen(), nullptr);
}

// Each shown alert holds the program while it is up (the document windows take no paint), and
// gives it back when it ends.
TEST_F(AlertsTest, ShownAlertsHoldTheMainMenusWhileTheyAreUp) {
  const std::vector<int16_t (*)()> shows = {
      [] { return error_alert(12); },
      [] { return alert_message_number(12); },
      [] { return alert_message_number_style3(12); },
      [] { return alert_message_text("Plain text"); },
      [] { return run_modal_alert(tbx_show_alert, kMessageAlertId, nullptr); },
  };
  for (size_t i = 0; i < shows.size(); ++i) {
    SCOPED_TRACE(i);
    modal_.clear();
    tbxtest_push_answer(1);
    shows[i]();
    EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
    EXPECT_EQ(modal_.menus_disabled(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(main_menus_disabled());
  }
  // Logged, nothing is shown and nothing is held.
  set_alerts_logged(1);
  modal_.clear();
  error_alert(12);
  EXPECT_TRUE(modal_.changes().empty());
}

TEST_F(AlertsTest, LoggedMessageAlertsLogTheirTextsWithTheirResults) {
  set_alerts_logged(1);
  EXPECT_EQ(error_alert(12), 1);
  EXPECT_EQ(alert_message_text("plain"), 0);
  EXPECT_EQ(alert_message_number(13), 1);  // logs the template's number, not the text
  EXPECT_EQ(log_wide_alert(L"wide \u00e9"), 0);
  EXPECT_EQ(log(), "Alert: Enter a number.\nAlert: plain\nAlert: Alert number '6' was triggered.\nAlert: wide \xe9\n");
  EXPECT_EQ(desktop.recorded().beeps.size(), 2u);  // error_alert and the numbered alert only
}

TEST_F(AlertsTest, UnwritableLogLosesTheLineButKeepsTheResult) {
  alert_log_path = TQZStringUTF8(folder_ + "/missing-folder/alert_log.txt");
  set_alerts_logged(1);
  EXPECT_EQ(error_alert(12), 1);
}

TEST_F(AlertsTest, PluginTextsTakeTheResultCodesBytesAndNeverUseTheTextAsAFormat) {
  tbxtest_push_answer(1);
  report_plugin_error(2, static_cast<int32_t>(fourcc("ab!d")), " extra");
  EXPECT_NE(shown_text().find("The plug-in answered 'ab!d'. extra"), std::string::npos);
  tbxtest_push_answer(1);
  EXPECT_EQ(plugin_load_error_alert(2, static_cast<int32_t>(fourcc("wxyz")), "Sharpen"), kPluginLoadErrorResult);
  EXPECT_NE(shown_text().find("'wxyz'. (in Sharpen)"), std::string::npos);
  set_alerts_logged(1);
  EXPECT_EQ(plugin_load_error_alert(3, 0x41424344, "P"), kPluginLoadErrorResult);
  EXPECT_EQ(log(), "Alert: Bad %s %d ABCD%c (in P)\n");
}

TEST_F(AlertsTest, LongTextsAreCutTo255BytesNeverInsideADoubleByteCharacter) {
  set_alerts_logged(1);
  alert_message_text(std::string(400, 'x').c_str());
  EXPECT_EQ(log(), "Alert: " + std::string(255, 'x') + "\n");
  QZSetJapanSystem(true);
  std::string japanese;
  for (int i = 0; i < 200; ++i) japanese += "\x82\xa0";  // byte 255 would split a character
  alert_message_text(japanese.c_str());
  QZSetJapanSystem(false);
  EXPECT_EQ(log().size(), std::string("Alert: \n").size() * 2 + 255 + 254);
}

// A notice's copy on standard error is read on a terminal: its system text arrives as UTF-8,
// a path's accents and double-byte names included, while the alert shows the text as it is.
TEST_F(AlertsTest, ANoticeIsCopiedToStandardErrorInUtf8) {
  for (const auto& [japanese, text, expected] :
       {std::tuple{false, "/home/j\xFCrgen/config cannot be written", "Brisal: /home/j\xC3\xBCrgen/config cannot be written\n"},
        std::tuple{true, "\x82\xa0 folder", "Brisal: \xE3\x81\x82 folder\n"}}) {
    QZSetJapanSystem(japanese);
    tbxtest_push_answer(1);
    ::testing::internal::CaptureStderr();
    notice_alert(text);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(shown_text().find(text), std::string::npos) << shown_text();
    QZSetJapanSystem(false);
    EXPECT_EQ(written, expected);
  }
}

TEST_F(AlertsTest, EscapePressesAPushButtonSecondItemOnly) {
  tbx::post_event(kTbxKeyDown, 27, 0);
  EXPECT_EQ(show_alert(6), 2);
  tbx::post_event(kTbxKeyDown, 27, 0);
  tbxtest_push_answer(1);  // item 2 is static text: the filter leaves Escape alone
  EXPECT_EQ(show_alert(7), 1);
}

// A palette made while the program starts has drawn nothing yet when an alert comes, and one
// told to show another document (a close before the next save question) has to follow it: its
// update during the alert is drawn by its own procedure, through the procedure the program hands
// the layer's modal loops at start-up, or it would keep what its buffer held.
int g_palette_updates = 0;

TEST_F(AlertsTest, AnotherWindowsUpdateDuringAnAlertIsDrawnByItsProcedure) {
  init_background_record();
  tbx_set_modal_update_proc(redraw_window_on_update);
  static const unsigned char title[] = "\x07" "Palette";
  const ShortRect bounds{40, 40, 140, 240};
  TbxWindowRecord* palette = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  ASSERT_NE(palette, nullptr);
  WindowHandlerRecord record;
  set_window_handlers_for_kind(&record, kWindowKindPlain);
  // A person presses Return once the palette is drawn; an alert that never draws it waits for good.
  record.update = [](WindowHandlerRecord*, const TbxEventRecord*) {
    ++g_palette_updates;
    tbx::post_event(kTbxKeyDown, 13, 0);
  };
  attach_window(&record, palette);
  // The plain alerts' filter and the save question's.
  for (TbxModalFilterProc filter : {&alert_escape_filter, &save_changes_alert_filter}) {
    g_palette_updates = 0;
    tbx_set_current_port(&palette->port);
    tbx_request_redraw_rect(&palette->port.portRect);
    EXPECT_EQ(run_modal_alert(tbx_show_alert, 6, filter), 1);
    EXPECT_EQ(g_palette_updates, 1);
    EXPECT_TRUE(tbx_region_is_empty(palette->updateRgn));
  }
  tbx_set_modal_update_proc(nullptr);
  tbx_dispose_window(palette);
  init_background_record();
}

TEST_F(AlertsTest, ScriptMessagesShowInAnOkBox) {
  plat::message_box_answers().push(IDOK);
  EXPECT_EQ(show_script_message(22), 0);
  auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, L"Playback stopped at \x01.");
  EXPECT_EQ(shown[0].type, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

struct BoxCase {
  int kind;
  int answer;
  int result;
  UINT buttons;
};

class MessageBoxKinds : public AlertsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxKinds, MapTheAnswerToTheKindsResult) {
  const BoxCase& c = GetParam();
  // The caption is kept for the run once a box has had the product's name, so which name it is
  // depends on the tests before; what every box must show is the run's caption, never the miss.
  testkit::ProgramStrings named({{"Branding", "AppName", "Brisal Test"}});
  ASSERT_TRUE(named.loaded());
  plat::message_box_answers().push(c.answer);
  EXPECT_EQ(message_box(L"Question", c.kind), c.result);
  auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].type, c.buttons | MB_ICONWARNING | MB_SETFOREGROUND);
  EXPECT_EQ(shown[0].caption, message_box_caption());
  EXPECT_NE(shown[0].caption, L"~AppName~");
  // The main menus are out of use while the box is up, and back afterwards.
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
  EXPECT_EQ(modal_.menus_disabled(), (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxKinds,
    ::testing::Values(BoxCase{1, IDOK, 1, MB_OK}, BoxCase{1, IDCANCEL, 3, MB_OK}, BoxCase{2, IDOK, 1, MB_OKCANCEL},
                      BoxCase{2, IDCANCEL, 2, MB_OKCANCEL}, BoxCase{3, IDNO, 1, MB_YESNO | MB_DEFBUTTON2},
                      BoxCase{3, IDYES, 2, MB_YESNO | MB_DEFBUTTON2}, BoxCase{4, IDYES, 1, MB_YESNO},
                      BoxCase{4, IDNO, 2, MB_YESNO}, BoxCase{5, IDCANCEL, 3, MB_YESNOCANCEL},
                      BoxCase{5, IDNO, 2, MB_YESNOCANCEL}, BoxCase{0, IDOK, 3, MB_OK}, BoxCase{6, IDOK, 3, MB_OK}));

// A box shown while the tables lack the product's name (before they load at start-up) does not
// leave the boxes after it without the name.
TEST_F(AlertsTest, TheCaptionIsTheProductsNameOnceTheTablesHaveIt) {
  std::wstring before;
  {
    testkit::ProgramStrings none({{"Message Boxes", "Other", "Not the name."}});
    ASSERT_TRUE(none.loaded());
    plat::message_box_answers().push(IDOK);
    message_box(L"Too early", 1);
    before = plat::message_box_answers().shown().back().caption;
  }
  testkit::ProgramStrings named({{"Branding", "AppName", "Brisal Test"}});
  ASSERT_TRUE(named.loaded());
  plat::message_box_answers().push(IDOK);
  message_box(L"Later", 1);
  const std::wstring after = plat::message_box_answers().shown().back().caption;
  // Once a box has had the name, the run keeps it.
  EXPECT_EQ(after, before == L"~AppName~" ? L"Brisal Test" : before);
  EXPECT_NE(after, L"~AppName~");
}

// The alerts name the program in their title bar, as its message boxes do; the layer's alert
// without a caption given stays a bare box.
TEST_F(AlertsTest, EveryAlertIsCaptionedWithTheProductsNameAsTheMessageBoxesAre) {
  testkit::ProgramStrings named({{"Branding", "AppName", "Brisal Test"}});
  ASSERT_TRUE(named.loaded());
  const std::string caption = w_to_utf8(message_box_caption());
  ASSERT_FALSE(caption.empty());
  ASSERT_NE(caption, "~AppName~");
  const std::vector<int16_t (*)()> shows = {
      [] { return error_alert(20); },
      [] { return show_alert(kConfirmAlertId); },
      [] { return alert_message_number_style3(12); },
      [] { return alert_message_text("Plain text"); },
      [] { return confirm_alert_message(12); },
  };
  for (size_t i = 0; i < shows.size(); ++i) {
    SCOPED_TRACE(i);
    tbxtest_push_answer(1);
    shows[i]();
    ASSERT_FALSE(tbxtest_shown_dialogs().empty());
    EXPECT_EQ(tbxtest_shown_dialogs().back().title, caption);
  }
  tbx_set_alert_title(nullptr);
  tbxtest_push_answer(1);
  tbx_show_alert(kMessageAlertId, nullptr);
  EXPECT_EQ(tbxtest_shown_dialogs().back().title, "");
}

TEST_F(AlertsTest, LoggedMessageBoxesAnswerOneAndShowNothing) {
  set_alerts_logged(1);
  for (int kind : {1, 3, 5, 9}) EXPECT_EQ(message_box(L"Saved?", kind), 1);
  EXPECT_TRUE(plat::message_box_answers().shown().empty());
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "Alert: Saved?\n";
  EXPECT_EQ(log(), expected);
}

TEST_F(AlertsTest, BoxesByKeyLookUpTheirCategory) {
  // A key with a category of its own is not looked for among the message boxes.
  testkit::ProgramStrings strings({{"Message Boxes", "IPM Failure", "The colour engine failed."},
                                   {"Message Boxes", "Missing", "Looked up in the wrong category."}});
  ASSERT_TRUE(strings.loaded());
  plat::message_box_answers().push(IDOK);
  plat::message_box_answers().push(IDOK);
  message_box_by_key("IPM Failure", 1);
  message_box_by_key("Other|Missing", 1);
  auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, L"The colour engine failed.");
  EXPECT_EQ(shown[1].text, L"~Missing~");
}

TEST_F(AlertsTest, TemplatesGetTheirFirstPercentSReplaced) {
  plat::message_box_answers().push(IDOK);
  plat::message_box_answers().push(IDOK);
  show_message_with_text(L"Cannot open %s (%s).", TQZStringUTF8("a.rif"));
  show_message_with_text(L"No marker.", TQZStringUTF8("a.rif"));
  auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, L"Cannot open a.rif (%s).");
  EXPECT_EQ(shown[1].text, L"No marker.");
}

}  // namespace
