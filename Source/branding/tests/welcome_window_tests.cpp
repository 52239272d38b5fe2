/*
 * Drives the welcome window on a test desktop whose clock and input the tests control. A modal
 * show_welcome_window call does not return until the window closes, so those tests start a timer
 * first; its callback inspects the window from inside the call, stores what it finds in a shared
 * record and closes the window or navigates it. The other tests open the window non-modally, or
 * call the command, channel and tip functions directly. Preferences are shared state, so the
 * fixture resets the tip index before each test and some tests put back the values they change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/files/preferences.h"
#include "app/graphics/screen_geometry.h"
#include "branded_resources.h"
#include "branding/welcome_commands.h"
#include "branding/welcome_frames.h"
#include "branding/welcome_window.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "modal_state_watch.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

using plat::test::ms;
namespace fs = std::filesystem;

// The timer callbacks are lambdas passed as plain function pointers, which cannot capture the
// fixture, so they reach the desktop through this pointer.
plat::test::Desktop* the_desktop = nullptr;

class Welcome : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    the_desktop = &desktop;
    refresh_screen_geometry(get_screen_geometry());
    // The index counts from 1: 2 stands for offline_tips().at(1). Setting it to 0 and advancing
    // gives each test the same starting tip.
    preference_record().offline_tip_index = 0;
    advance_offline_tip();
  }
  // Also covers a test that stopped early with its window open. A timer without a window is
  // identified by the id SetTimer returned, so that id is kept in timer_.
  void TearDown() override {
    close_welcome_window();
    KillTimer(nullptr, timer_);
  }
  // Calls the look every 10 ms of the clock while the modal window runs.
  void every_tick(TIMERPROC look) { timer_ = SetTimer(nullptr, 0, 10, look); }
  testkit::BrandedResources branded_;
  testkit::ModalStateWatch modal_;
  UINT_PTR timer_ = 0;
};

// online starts at 1 because the modal test expects 0; a callback that never ran therefore cannot
// pass for a right answer.
struct Seen {
  HWND window = nullptr;
  int16_t mode = -1;
  bool menus_held = false;
  bool centred = false;
  std::string left_offline;
  uint8_t online = 1;
  int windows = 0;
};
// Global for the same reason as the_desktop. Tests that use it assign a fresh Seen first, so
// nothing carries over from an earlier one.
Seen seen;

TEST_F(Welcome, TheModalWindowShowsItsPagesAndHoldsTheMenusUntilEscape) {
  seen = Seen{};
  every_tick([](HWND, UINT, UINT_PTR timer, DWORD) {
    CWelcomeDialog* w = welcome_window();
    if (!w || seen.window) return;
    // One look is enough, and stopping the timer here keeps Escape from being queued again.
    KillTimer(nullptr, timer);
    seen.window = w->Window();
    seen.mode = w->Mode();
    seen.menus_held = main_menus_disabled();
    RECT r{};
    GetWindowRect(seen.window, &r);
    // On the 1920 by 1080 screen a 760 by 470 window is centred at left 580, top 305.
    seen.centred = r.left == (1920 - 760) / 2 && r.top == (1080 - 470) / 2;
    seen.left_offline = w->left_offline_url ? w->left_offline_url : "";
    seen.online = w->online;
    // Escape once the window is up (a key pressed while it is being made reaches the program's
    // own dispatcher first).
    the_desktop->input().at(ms(0)).key_down(VK_ESCAPE, 27).after(ms(50)).key_up(VK_ESCAPE);
  });
  // Returns only once Escape has closed the window, so the checks below on the window and menus
  // see the state after closing, while seen holds the state during it.
  show_welcome_window(kWelcomeMode, true);
  ASSERT_NE(seen.window, nullptr);
  EXPECT_TRUE(seen.centred);
  EXPECT_TRUE(seen.menus_held);
  // The left page asked for its channel (none in the registry) and the offline tips: with no
  // online source the frame shows the first tip.
  EXPECT_EQ(seen.online, 0);
  EXPECT_EQ(fs::path(seen.left_offline).filename(), fs::path(offline_tips().at(0)));
  EXPECT_FALSE(IsWindow(seen.window));
  EXPECT_EQ(welcome_window(), nullptr);
  EXPECT_FALSE(main_menus_disabled());
  // Exactly one change into the modal state and one out of it.
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
}

TEST_F(Welcome, ACommandThatComesBackReopensTheWelcomePagesAfterItRan) {
  seen = Seen{};
  every_tick([](HWND, UINT, UINT_PTR, DWORD) {
    CWelcomeDialog* w = welcome_window();
    // The timer keeps running across both windows; comparing handles makes the callback act once
    // for each window rather than at each tick.
    if (!w || w->Window() == seen.window) return;
    seen.window = w->Window();
    if (++seen.windows == 1) {
      // The about screen's page asks for what's new: the window closes, the document opens,
      // and the welcome pages come back.
      w->left_control->Navigate("brisal://whatsnew/");
    } else {
      seen.mode = w->Mode();
      // Posted rather than sent, so the window closes after this callback has returned.
      PostMessageW(w->Window(), kWelcomeCloseMessage, 0, 0);
    }
  });
  // Both windows come and go inside this single call: the about screen, then the welcome pages
  // that the command brings back.
  show_welcome_window(kAboutMode, true);
  EXPECT_EQ(seen.windows, 2);
  EXPECT_EQ(seen.mode, kWelcomeMode);
  EXPECT_EQ(welcome_window(), nullptr);
  EXPECT_FALSE(main_menus_disabled());
  // The what's new document was handed to the shell once, not once per window.
  ASSERT_EQ(desktop.recorded().shell_execute.size(), 1u);
}

TEST_F(Welcome, OneWindowAtATimeAndClosingWithAltTurnsTheStartUpWindowOff) {
  show_welcome_window(kAboutMode, false);
  CWelcomeDialog* first = welcome_window();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Mode(), kAboutMode);
  // Every caller of the program runs it modally; one left open gives the menus back at once.
  EXPECT_FALSE(main_menus_disabled());
  show_welcome_window(kWelcomeMode, false);  // one is up: nothing happens
  EXPECT_EQ(welcome_window(), first);
  // Set to 1 so that the change to 0 can be seen.
  preference_record().show_welcome = 1;
  desktop.input().at(ms(0)).key_down(VK_MENU);
  // Lets the key press take effect before the close, which has to find Alt still held down.
  desktop.run_until_idle();
  EXPECT_TRUE(close_welcome_window());
  EXPECT_EQ(preference_record().show_welcome, 0);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_FALSE(close_welcome_window());  // none left
  // Releases Alt and restores the preference so that later tests do not inherit either.
  desktop.input().at(ms(0)).key_up(VK_MENU);
  desktop.run_until_idle();
  preference_record().show_welcome = 1;
}

TEST_F(Welcome, WithoutTheWelcomeFolderNoWindowIsMadeAndTheMenusComeBack) {
  fs::remove_all(branded_.resources("Welcome"));
  // No timer is set to close a window here, so the modal call has to return by itself.
  show_welcome_window(kWelcomeMode, true);
  EXPECT_EQ(welcome_window(), nullptr);
  EXPECT_FALSE(main_menus_disabled());
}

TEST_F(Welcome, TheArtistsPageCyclesThroughTheArtistFolders) {
  EXPECT_EQ(count_artist_folders(), 3);
  int16_t& index = preference_record().artists_page_index;
  std::vector<int16_t> pages;
  index = 2;
  // With three artist folders each Initialize steps the index on and wraps after the last: from 2
  // to 3, then 1, then 2.
  for (int i = 0; i < 3; ++i) {
    CWelcomeDialog window;
    window.Initialize();
    pages.push_back(index);
  }
  // These windows were initialised without show_welcome_window, which gives the menus back when it
  // returns, so the test enables them itself.
  disable_main_menus(false);
  EXPECT_EQ(pages, (std::vector<int16_t>{3, 1, 2}));
}

TEST_F(Welcome, TheAppUrlTableHasItsSixteenPrefixesInOrder) {
  // An assertion that stops the test, because entries up to 15 are indexed below.
  ASSERT_EQ(kWelcomeAppUrlCount, 16);
  EXPECT_STREQ(welcome_app_url_table[0].prefix, "brisal://new/");
  EXPECT_STREQ(welcome_app_url_table[13].prefix, "brisal://videos");
  EXPECT_STREQ(welcome_app_url_table[15].prefix, "brisal://workspace/");
  EXPECT_EQ(welcome_app_url_table[3].handler, &on_frames_command);
  EXPECT_EQ(welcome_app_url_table[6].handler, &on_check_command);
}

TEST_F(Welcome, DeferredCommandsAreKeptByTheirPrefixAndNeedAWindow) {
  EXPECT_FALSE(on_deferred_command("brisal://new/"));
  show_welcome_window(kWelcomeMode, false);
  ASSERT_NE(welcome_window(), nullptr);
  struct Case {
    const char* url;
    int32_t kind;
    bool (*action)(const char*);
  };
  // The commands are stored, not run. The argument keeps the whole address with its escapes
  // undecoded, and videos and workspace are accepted although they carry no action.
  for (const Case& c : {Case{"brisal://new/", kRunOnly, run_new_command},
                        Case{"brisal://open/%2Ftmp%2Fa.png", kRunOnly, run_open_command},
                        Case{"brisal://color/", kRunAndReopen, run_color_command},
                        Case{"brisal://color_tutor/", kRunAndReopen, run_color_tutor_command},
                        Case{"brisal://mru/2", kRunOnly, run_recent_command},
                        Case{"brisal://videos", kRunOnly, nullptr}, Case{"brisal://workspace/x", kRunOnly, nullptr}}) {
    SCOPED_TRACE(c.url);
    EXPECT_TRUE(on_deferred_command(c.url));
    const DeferredWelcomeCommand& d = deferred_welcome_command();
    EXPECT_STREQ(d.argument, c.url);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.action, c.action);
    EXPECT_EQ(d.mode, 0);
  }
}

TEST_F(Welcome, TheCheckCommandNeedsTwoCharactersAndComparesFour) {
  uint8_t& show = preference_record().show_welcome;
  struct Case {
    const char* url;
    uint8_t before;
    uint8_t after;
  };
  // A single character, "t", leaves the preference at 1. "tr" is long enough to be compared but
  // differs from "true", so it gives 0; "trueish" matches in its first four characters and gives
  // 1.
  for (const Case& c : {Case{"brisal://check/true", 0, 1}, Case{"brisal://check/false", 1, 0},
                        Case{"brisal://check/t", 1, 1}, Case{"brisal://check/tr", 1, 0},
                        Case{"brisal://check/trueish", 0, 1}}) {
    SCOPED_TRACE(c.url);
    show = c.before;
    EXPECT_TRUE(on_check_command(c.url));
    EXPECT_EQ(show, c.after);
  }
  show = 1;
}

TEST(WelcomeCommands, EncodedPathsDecodeUpperCaseEscapesOnly) {
  std::string out;
  ASSERT_TRUE(decode_welcome_path("a%20b%5Cc%5cd+e", out));
  // The lower-case c in %5c counts as 0, so the escape yields 0x50, and the plus sign stays a
  // plus. "\x50" is a literal of its own because a hex escape would otherwise take in the d that
  // follows.
  EXPECT_EQ(out, std::string("a b\\c") + "\x50" + "d+e");
  EXPECT_TRUE(decode_welcome_path(std::string(1023, 'x'), out));
  // 1023 characters and 0 escapes decode to 1024 bytes with the terminator; one more is too many.
  EXPECT_FALSE(decode_welcome_path(std::string(1024, 'x'), out));
  // Blanks before the number are skipped and reading stops at the x; without digits the result is
  // 0.
  EXPECT_EQ(welcome_command_number("brisal://template/ 12x", "brisal://template/"), 12);
  EXPECT_EQ(welcome_command_number("brisal://template/", "brisal://template/"), 0);
  EXPECT_EQ(welcome_command_number("brisal://mru/-3", "brisal://mru/"), -3);
  // A number that names no template opens nothing.
  EXPECT_FALSE(run_template_command("brisal://template/0"));
  EXPECT_FALSE(run_template_command("brisal://template/"));
  EXPECT_FALSE(run_recent_command("brisal://mru/99"));
}

TEST_F(Welcome, FrameParametersRunToTheirSemicolon) {
  char* out = nullptr;
  // An empty parameter, with the semicolon straight after the prefix, is refused.
  EXPECT_FALSE(get_command_parameter("brisal://right/;x", "brisal://right/", &out, false));
  EXPECT_FALSE(get_command_parameter("brisal://right/a", "brisal://left/", &out, false));
  // The prefix may stand further along in the address, not just at its start.
  ASSERT_TRUE(get_command_parameter("brisal://left/a;brisal://leftonline/b.example/x", "brisal://leftonline/", &out,
                                    false));
  EXPECT_STREQ(out, "b.example/x");
  // The text is allocated with new[] and belongs to the caller.
  delete[] out;
  // The last argument true puts the welcome folder's path in front.
  ASSERT_TRUE(get_command_parameter("brisal://left/Welcome/WebLeft.html;", "brisal://left/", &out, true));
  EXPECT_EQ(std::string(out), welcome_folder_path() + "Welcome/WebLeft.html");
  delete[] out;
  EXPECT_TRUE(has_url_scheme("https://a"));
  // The scheme is compared case-sensitively, and file: does not count as one.
  EXPECT_FALSE(has_url_scheme("HTTP://a"));
  EXPECT_FALSE(has_url_scheme("file:///a"));
}

TEST_F(Welcome, ChannelsStoreBothSidesAndThePagesGetThem) {
  show_welcome_window(kWelcomeMode, false);
  CWelcomeDialog* w = welcome_window();
  ASSERT_NE(w, nullptr);
  // A frames command without sources only navigates: the sources stay.
  w->online = 1;
  // Copied, because the window's own pointer may be null or change with the next command.
  const std::string kept = w->left_offline_url ? w->left_offline_url : "";
  EXPECT_TRUE(on_frames_command("brisal://right/Welcome/WelcomeRight.html"));
  EXPECT_EQ(w->online, 1);
  EXPECT_EQ(std::string(w->left_offline_url ? w->left_offline_url : ""), kept);
  // The second tip follows an offline source; a source without a host is offline.
  preference_record().offline_tip_index = 2;
  // False because "/" names no host. Tip index 2 adds the second file name to "tips/", while the
  // right side, given one null source, ends with right.html in both addresses.
  EXPECT_FALSE(w->SetChannels("/", "tips/", true, nullptr, "right.html", true));
  EXPECT_EQ(std::string(w->left_offline_url), "tips/" + offline_tips().at(1));
  EXPECT_STREQ(w->left_online_url, "/");
  EXPECT_EQ(w->left_prefix, 1);
  EXPECT_STREQ(w->right_offline_url, "right.html");
  EXPECT_STREQ(w->right_online_url, "right.html");
  EXPECT_EQ(w->right_prefix, 0);
  // A source given by the page goes to it with "http://" in front; one from a channel as it is.
  EXPECT_EQ(set_frame_global(nullptr, "global_left_frame", "a.example/p", true), L"http://a.example/p");
  EXPECT_EQ(set_frame_global(nullptr, "global_left_frame", "https://b.example", false), L"https://b.example");
  EXPECT_EQ(set_frame_global(nullptr, "global_left_frame", nullptr, true), L"");
  // The watcher stops its timer at the second online document.
  w->frame_watcher->Restart();
  EXPECT_NE(w->frame_watcher->timer_id, 0u);
  w->frame_watcher->OnFrameLoaded();
  // One loaded document is not enough: the timer runs until the second one arrives.
  EXPECT_NE(w->frame_watcher->timer_id, 0u);
  w->frame_watcher->OnFrameLoaded();
  EXPECT_EQ(w->frame_watcher->timer_id, 0u);
  // Online pages that do not both finish in time: both frames go offline.
  w->online = 1;
  w->frame_watcher->Restart();
  // Moves the test clock 100 ms past the limit; running until idle then delivers the timer message
  // that switches the frames.
  desktop.clock().advance(ms(kFrameFallbackMs + 100));
  desktop.run_until_idle();
  EXPECT_EQ(w->online, 0);
  EXPECT_EQ(w->frame_watcher->timer_id, 0u);
}

TEST_F(Welcome, OfflineTipsAreTheHtmlFilesAndTheIndexGoesRound) {
  const fs::path tips = branded_.resources("Welcome/offlineTips");
  std::ofstream(tips / "old.htm") << "x";
  fs::create_directories(tips / "folder.html");
  // Still three: neither the .htm file nor the folder named folder.html is counted.
  EXPECT_EQ(scan_offline_tips(), 3);
  int16_t& index = preference_record().offline_tip_index;
  // Starts at the last of the three tips, so the next step wraps to 1 and the one after gives 2.
  index = 3;
  advance_offline_tip();
  EXPECT_EQ(index, 1);
  advance_offline_tip();
  EXPECT_EQ(index, 2);
  EXPECT_EQ(current_offline_tip(), offline_tips().at(1));
  fs::remove_all(tips);
  advance_offline_tip();
  // With no tips left the index still becomes 1, and the current tip is an empty text.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(current_offline_tip(), "");
}

}  // namespace
