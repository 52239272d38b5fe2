#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QZCharset.h"
#include "app/frame/page_web_engine.h"
#include "desktop.h"
#include "scratch_root.h"

namespace {

// What the page engine reports to its host, with an external object that knows two methods.
struct Host : WebBrowserEvents {
  void before_navigate(const std::string& url, bool*) override { navigations.push_back(url); }
  void document_complete(const std::string&) override {}
  bool call_external(const std::string& method, const std::vector<std::wstring>& arguments,
                     std::wstring* result) override {
    std::string call = method;
    for (const std::wstring& a : arguments) call += " " + w_to_utf8(a);
    calls.push_back(call);
    if (method == "GetProperty") *result = L"value of " + arguments.at(0);
    return method == "ExecuteFN" || method == "GetProperty";
  }
  std::vector<std::string> navigations;
  std::vector<std::string> calls;
};

constexpr char kPage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<html>
  <title text="The page's title"/>
  <script function="install" external="ExecuteFN" arg1="JS_StartInstall"/>
  <script function="ask" external="GetProperty" arg1="Name" result="answer"/>
  <script function="unknown" external="NoSuchMethod"/>
  <div id="OKBDlg" OKB:DlgHW="300,400"/>
  <body>
    <button order="1" id="install" href="script:install" text="Install"/>
    <label order="2" OKB:Property="Str.A" text="Open a page"/>
    <p order="3" OKB:Property="Str.B" text="Open a page"/>
    <a order="4" href="brisal://close/" text="Open a page"/>
  </body>
</html>
)";

class PageWebEngineHost : public ::testing::Test {
 protected:
  void SetUp() override {
    page = testkit::scratch_path("page-engine-test.htm");
    std::ofstream(page) << kPage;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "PageHost";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "PageHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    engine = make_page_web_engine(window);
    engine->set_events(&host);
    RECT r{0, 0, 400, 300};
    engine->set_bounds(r, r);
    engine->navigate(page);
  }
  void TearDown() override {
    engine.reset();
    DestroyWindow(window);
    UnregisterClassA("PageHost", nullptr);
    unlink(page.c_str());
  }
  plat::test::Desktop desktop;
  std::string page;
  HWND window = nullptr;
  Host host;
  std::unique_ptr<WebBrowserEngine> engine;
};

}  // namespace

TEST_F(PageWebEngineHost, TellsItsTitleAndTheAttributesOfAnElementById) {
  EXPECT_EQ(L"The page's title", engine->document_title());
  std::string value;
  ASSERT_TRUE(engine->element_attribute("OKBDlg", "OKB:DlgHW", &value));
  EXPECT_EQ("300,400", value);
  EXPECT_FALSE(engine->element_attribute("OKBDlg", "OKB:DlgTitle", &value));
  EXPECT_FALSE(engine->element_attribute("NoSuchId", "id", &value));
}

TEST_F(PageWebEngineHost, SetsTheTextsOfTheElementsOfOneTag) {
  std::vector<std::string> asked;
  engine->set_element_texts("label", "OKB:Property", [&](const std::string& name, std::wstring* text) {
    asked.push_back(name);
    *text = L"new";
    return true;
  });
  EXPECT_EQ(std::vector<std::string>{"Str.A"}, asked);  // the paragraph is not a label
}

TEST_F(PageWebEngineHost, ScriptFunctionsCallTheHostsExternalObject) {
  EXPECT_TRUE(engine->call_script("install"));
  EXPECT_TRUE(engine->call_script("ask"));
  EXPECT_FALSE(engine->call_script("unknown"));
  EXPECT_EQ((std::vector<std::string>{"ExecuteFN JS_StartInstall", "GetProperty Name", "NoSuchMethod"}), host.calls);
  // A button's "script:" address runs its function instead of navigating.
  host.calls.clear();
  const size_t navigations = host.navigations.size();
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 20));
  EXPECT_EQ(std::vector<std::string>{"ExecuteFN JS_StartInstall"}, host.calls);
  EXPECT_EQ(navigations, host.navigations.size());
}

TEST_F(PageWebEngineHost, ALinksUnderlineAndDescendersLieInTheBoxThatAClickFollows) {
  UpdateWindow(window);
  HDC dc = GetDC(window);
  // The longest run of rows in the link's colour is its underline; the text's descenders reach
  // below it.
  int underline = -1, widest = 0, left = 0, right = 0, lowest = -1;
  for (int y = 0; y < 300; ++y) {
    int first = -1, last = -1, drawn = 0;
    for (int x = 0; x < 200; ++x) {
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      if (c == RGB(40, 90, 200)) {
        if (first < 0) first = x;
        last = x;
        ++drawn;
      }
      if (c != RGB(255, 255, 255)) lowest = y;  // the link is the page's last line
    }
    if (drawn > widest) widest = drawn, underline = y, left = first, right = last;
  }
  ReleaseDC(window, dc);
  ASSERT_GT(widest, 20) << "no underline under the link";
  EXPECT_GT(lowest, underline) << "the descenders of p and g are cut off at the underline";
  for (int y : {underline, lowest}) {
    engine->navigate(page);  // the link's own address is no page: following it leaves this one
    host.navigations.clear();
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM((left + right) / 2, y));
    EXPECT_EQ(std::vector<std::string>{"brisal://close/"}, host.navigations) << "a click on row " << y;
  }
}

// The label, the paragraph and the link show one text in one face and size: each is inked as tall
// as the link, whose descenders reach below its underline, so none of them is clipped by its box.
TEST_F(PageWebEngineHost, LabelsAndParagraphsKeepTheirDescendersLikeALink) {
  UpdateWindow(window);
  HDC dc = GetDC(window);
  std::vector<std::pair<int, int>> lines;  // first and last inked row of each run of rows
  for (int y = 0; y < 300; ++y) {
    bool inked = false;
    for (int x = 0; x < 200 && !inked; ++x) inked = (GetPixel(dc, x, y) & 0xFFFFFF) != RGB(255, 255, 255);
    if (!inked) continue;
    if (!lines.empty() && lines.back().second == y - 1)
      lines.back().second = y;
    else
      lines.emplace_back(y, y);
  }
  ReleaseDC(window, dc);
  ASSERT_EQ(4u, lines.size()) << "the button, label, paragraph and link are not on lines of their own";
  const int link = lines[3].second - lines[3].first;
  EXPECT_EQ(link, lines[1].second - lines[1].first) << "the label's descenders are cut off";
  EXPECT_EQ(link, lines[2].second - lines[2].first) << "the paragraph's descenders are cut off";
}
