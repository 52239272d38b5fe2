/*
 * Exercises the intro dialog in two layers. The first tests call free parsing and key-filter
 * functions with plain values, so they need no configuration. The later ones load a configuration
 * through a medium folder and then drive a dialog object, whose external calls reach the script
 * library, the property store and a scripted message box. Anything the dialog starts runs as a
 * separate process, so its effect is awaited through a file.
 */
#include <gtest/gtest.h>

#include "intro_dialog.h"
#include "setup_fixture.h"
#include "user_answers.h"
#include "user_constants.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

TEST(IntroDialog, ReadsIntegersAsTheRunTimeDoes) {
  // Leading blanks are skipped and reading stops at the first character that is no digit. Text
  // without a number gives 0, so a caller cannot tell it from a real 0.
  EXPECT_EQ(42, read_wide_integer(L"  42px"));
  EXPECT_EQ(-7, read_wide_integer(L"-7"));
  EXPECT_EQ(0, read_wide_integer(L"abc"));
  EXPECT_EQ(0, read_wide_integer(L""));
}

TEST(IntroDialog, SizeFromThePage) {
  int h = 0, w = 0;
  // The page gives the height first: "320,480" is 320 high and 480 wide. Both parts must be there
  // and a zero is refused.
  EXPECT_TRUE(parse_dialog_size(L"320,480", &h, &w));
  EXPECT_EQ(320, h);
  EXPECT_EQ(480, w);
  EXPECT_FALSE(parse_dialog_size(L"320", &h, &w));
  EXPECT_FALSE(parse_dialog_size(L"0,480", &h, &w));
  EXPECT_FALSE(parse_dialog_size(L"320,", &h, &w));
  // Around the current centre, kept 10 pixels in from the screen's edges.
  const RECT centred = dialog_rect_around(RECT{100, 100, 300, 300}, 100, 50);
  // The size is passed width first here, unlike the page's order. The old centre is (200, 200), so
  // a width of 100 puts the left edge at 200 - 50 = 150 and a height of 50 puts the top at 200 -
  // 25 = 175.
  EXPECT_EQ(150, centred.left);
  EXPECT_EQ(175, centred.top);
  // Centred on (200, 50), a 600 by 400 dialog would start at (-100, -150). Both edges are moved to
  // 10, and the right edge at 610 shows that the dialog is shifted and keeps its width.
  const RECT near_edge = dialog_rect_around(RECT{100, 0, 300, 100}, 600, 400);
  EXPECT_EQ(10, near_edge.left);
  EXPECT_EQ(10, near_edge.top);
  EXPECT_EQ(610, near_edge.right);
}

TEST(IntroDialog, TransparencyColourKey) {
  COLORREF key = 1;
  EXPECT_TRUE(parse_transparency_colour(L"255,0,255", &key));
  EXPECT_EQ(RGB(255, 0, 255), key);
  EXPECT_TRUE(parse_transparency_colour(L"300,,1,2", &key));  // empty pieces skipped, low 8 bits
  // 300 is 0x12C, whose low 8 bits are 44.
  EXPECT_EQ(RGB(44, 1, 2), key);
  // A refused colour must leave the caller's key as it was, hence a start value that no parse
  // above produced.
  key = 7;
  EXPECT_FALSE(parse_transparency_colour(L"255,0", &key));
  EXPECT_EQ(7u, key);
}

TEST(IntroDialog, KeepsTheBrowsersKeysUnlessDebugging) {
  auto key = [](UINT message, WPARAM k) { return MSG{nullptr, message, k, 0, 0, {0, 0}}; };
  EXPECT_TRUE(swallow_browser_keys(key(WM_KEYDOWN, VK_F5), L"", false, false));
  EXPECT_TRUE(swallow_browser_keys(key(WM_SYSKEYDOWN, VK_F4), L"2", false, true));
  EXPECT_TRUE(swallow_browser_keys(key(WM_KEYUP, VK_ESCAPE), L"0", false, false));
  // N is kept from the browser only together with the first flag. The same key without it, and A
  // with it, pass through below.
  EXPECT_TRUE(swallow_browser_keys(key(WM_KEYDOWN, 'N'), L"", true, false));
  EXPECT_TRUE(swallow_browser_keys(key(WM_KEYDOWN, VK_LEFT), L"", false, true));
  EXPECT_FALSE(swallow_browser_keys(key(WM_KEYDOWN, 'N'), L"", false, false));
  EXPECT_FALSE(swallow_browser_keys(key(WM_KEYDOWN, 'A'), L"", true, false));
  // The text "1" lets F5 through; the empty text, "0" and "2" above do not lift the filter.
  EXPECT_FALSE(swallow_browser_keys(key(WM_KEYDOWN, VK_F5), L"1", false, false));
}

TEST(IntroDialog, ExecuteFNCallsOnlyTheScriptLibrarysOwnExports) {
  setup_test::MediumFolder medium;
  // The script writes to a temporary name and renames it when done, so the polling loop below
  // never reads a half-written file.
  medium.write("setup.sh", "#!/bin/sh\necho \"$@\" > started.tmp && mv started.tmp started\n");
  std::filesystem::permissions(medium.root() + "/setup.sh", std::filesystem::perms::owner_all);
  medium.load(setup_test::MediumFolder::configuration("<Property name=\"Startdeck_Dir\" value=\"" + medium.root() +
                                                      "/\"/>"));
  CDlgStartdeck dialog;
  EXPECT_EQ(-1, dialog.ExecuteFN(L"JS_NoSuchFunction"));
  // The C library's functions are reachable from the library, but are not its exports.
  EXPECT_EQ(-1, dialog.ExecuteFN(L"getpid"));
  EXPECT_EQ(-1, dialog.ExecuteFN(L""));
  EXPECT_EQ(0, dialog.ExecuteFN(L"JS_StartInstall"));
  std::string text;
  // ExecuteFN returns without waiting for the installer, so its file is polled for up to 300 times
  // 10 ms, about 3 seconds.
  for (int i = 0; i < 300 && text.empty(); ++i) {
    usleep(10000);
    std::ifstream in(medium.root() + "/started");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ("-WaitVista\n", text);
}

TEST(IntroDialog, ExternalObjectMethodsReachTheStoreAndTheMessageBox) {
  setup_test::MediumFolder medium;
  medium.load(setup_test::MediumFolder::configuration("<Property name=\"A\" value=\"1\"/>"));
  CDlgStartdeck dialog;
  std::wstring result;
  EXPECT_TRUE(dialog.call_external("SetProperty", {L"Chosen", L"yes"}, &result));
  EXPECT_TRUE(dialog.call_external("GetProperty", {L"Chosen"}, &result));
  EXPECT_EQ(L"yes", result);
  // The return value tells whether the method name is known. What the called function answered
  // arrives as text in the result, so a failed ExecuteFN is still true with "-1".
  EXPECT_TRUE(dialog.call_external("ExecuteFN", {L"JS_NoSuchFunction"}, &result));
  EXPECT_EQ(L"-1", result);
  EXPECT_FALSE(dialog.call_external("Navigate", {L"x"}, &result));

  plat::message_box_answers().clear();
  // The answer has to be queued before the call, because the message box takes it instead of
  // waiting for a user. Clearing first drops what an earlier test may have left.
  plat::message_box_answers().push(IDYES);
  EXPECT_TRUE(dialog.call_external("MessageBox", {L"Install now?", std::to_wstring(MB_YESNO)}, &result));
  EXPECT_EQ(std::to_wstring(IDYES), result);
  const auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(L"Install now?", shown[0].text);
  EXPECT_EQ(L"setup_tests", shown[0].caption);  // the program's file name
  EXPECT_EQ(static_cast<UINT>(MB_YESNO), shown[0].type);
}
