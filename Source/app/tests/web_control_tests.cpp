/*
 * Runs the web control against a fake browser engine that records what it is told. A navigation
 * goes from the control to the engine, which first offers the address back through the control's
 * events; the registered prefix table then decides whether it is cancelled, and the engine reports
 * completion only if it is not. The engine factory has to be set before a control makes its
 * engine, so the fixture does that first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/frame/web_control.h"
#include "desktop.h"

namespace {

// The engine as the control drives it: navigations are offered to the control first.
struct FakeEngine : WebBrowserEngine {
  // The factory gives the engine away in a unique_ptr, so this plain pointer is how the cases
  // reach it. It owns nothing and is not cleared when the engine goes: read it only while the
  // control is alive.
  static FakeEngine* last;
  FakeEngine() { last = this; }
  void set_events(WebBrowserEvents* e) override { events = e; }
  bool stop() override { return true; }
  bool navigate(const std::string& url) override {
    // Starting from true makes an untouched flag visible, as the page then never completes.
    bool cancel = true;  // the control must clear it for a matching prefix
    events->before_navigate(url, &cancel);
    cancels.push_back(cancel);
    if (!cancel) events->document_complete(url);
    return true;
  }
  void refresh() override {}
  bool call_script(const std::string&) override { return true; }
  void set_script_variable(const std::string&, const std::wstring&) override {}
  bool set_checked(const std::string&, bool) override { return true; }
  bool select_option(const std::string&, int) override { return true; }
  bool insert_option(const std::string& element, const std::string& text, int index) override {
    inserted.push_back(element + ":" + text + "@" + std::to_string(index));
    return true;
  }
  void set_bounds(const RECT& c, const RECT& v) override {
    content = c;
    visible = v;
  }
  WebBrowserEvents* events = nullptr;
  std::vector<bool> cancels;
  std::vector<std::string> inserted;
  RECT content{}, visible{};
};
FakeEngine* FakeEngine::last = nullptr;

std::vector<std::string> g_calls;
std::vector<std::string> g_completed;
// Commands note their address and return true, which ends the navigation; watch_all returns false,
// which lets the page load.
bool command_a(const char* url) { return g_calls.emplace_back(std::string("a ") + url), true; }
bool command_b(const char* url) { return g_calls.emplace_back(std::string("b ") + url), true; }
bool watch_all(const char* url) { return g_calls.emplace_back(std::string("all ") + url), false; }

class WebControl : public ::testing::Test {
 protected:
  void SetUp() override {
    set_web_engine_factory([](HWND) -> std::unique_ptr<WebBrowserEngine> { return std::make_unique<FakeEngine>(); });
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WebOwner";
    RegisterClassA(&wc);
    owner = CreateWindowExA(0, "WebOwner", "owner", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The lists are globals because the handlers are plain functions, so each case has to start by
    // emptying them.
    g_calls.clear();
    g_completed.clear();
  }
  void TearDown() override {
    set_web_engine_factory(nullptr);
    // The window goes before its class, since a class with a living window cannot be unregistered.
    DestroyWindow(owner);
    UnregisterClassA("WebOwner", nullptr);
  }
  // As a member it is built before SetUp and destroyed after TearDown, so every window call of the
  // fixture has a desktop.
  plat::test::Desktop desktop;
  HWND owner = nullptr;
};

TEST_F(WebControl, FirstMatchingPrefixRunsTheCommandAndEmptyPrefixMatchesTheRest) {
  CWebControl web(owner, ShortRect{10, 10, 110, 210});
  // Order matters: "brisal:open?x" fits the first two entries and the earlier one wins, while
  // "brisal:help" falls through to the second. The empty prefix fits everything, so it must stand
  // last.
  const WebUrlHandlerEntry entries[] = {{"brisal:open", command_a}, {"brisal:", command_b}, {"", watch_all}};
  register_web_url_handlers(entries, 3);
  web.SetDocumentCompleteProc([](const char* url) { g_completed.emplace_back(url); });
  // No Create comes first here, so the engine has to exist by the time Navigate reaches it.
  ASSERT_TRUE(web.Navigate("brisal:open?x"));
  ASSERT_TRUE(web.Navigate("brisal:help"));
  ASSERT_TRUE(web.Navigate("file:///page.html"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a brisal:open?x", "b brisal:help", "all file:///page.html"}));
  EXPECT_EQ(FakeEngine::last->cancels, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(g_completed, std::vector<std::string>{"file:///page.html"});
}

TEST_F(WebControl, OptionsGoInFrontAndTheTableGoesWithTheLastControl) {
  {
    CWebControl web(owner, ShortRect{0, 0, 100, 100});
    const WebUrlHandlerEntry entry[] = {{"x:", command_a}};
    register_web_url_handlers(entry, 1);
    ASSERT_TRUE(web.Create());
    web.AddOption("papers", "Basic");
    EXPECT_EQ(FakeEngine::last->inserted, std::vector<std::string>{"papers:Basic@0"});
    EXPECT_EQ(web_url_handler_count(), 1);
  }
  // The handler table is shared rather than kept per control, and the end of the block destroys
  // the only control, taking the count from 1 to 0.
  EXPECT_EQ(web_url_handler_count(), 0);
}

TEST_F(WebControl, BoundsUnderAClipKeepTheContentInPlace) {
  CWebControl web(owner, ShortRect{0, 0, 100, 100});
  ASSERT_TRUE(web.Create());
  // Rectangles are top, left, bottom, right. The web window takes the clip, 50 to 150, so it is
  // 100 high; the content is placed relative to it, with its top at 20 - 50 = -30 and its bottom
  // at 220 - 50 = 170. The page therefore stays put on screen while the clip cuts it.
  web.SetBounds(ShortRect{20, 10, 220, 310}, ShortRect{50, 10, 150, 310});
  EXPECT_EQ(FakeEngine::last->content.top, -30);
  EXPECT_EQ(FakeEngine::last->content.bottom, 170);
  EXPECT_EQ(FakeEngine::last->visible.bottom, 100);
  RECT r{};
  GetWindowRect(web.web_window(), &r);
  EXPECT_EQ(r.bottom - r.top, 100);
}

}  // namespace
