// A real message box on an X server of the test's own, looked at while it waits for its answer.
#include <gtest/gtest.h>

#include <string>

#include "win32_user.h"
#include "x_server_fixture.h"

namespace {

using MessageBoxOnScreen = user_test::OnOwnXServer;

RECT g_box_rect{};
bool g_box_seen = false;

// Runs inside the box's own loop: measures the box, then answers it as a user would.
void look_at_the_box(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = FindWindowW(L"MessageBoxWindow", nullptr);
  if (!box) return;
  KillTimer(nullptr, timer);
  g_box_seen = GetWindowRect(box, &g_box_rect) != FALSE;
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
}

// A file name far wider than a box (one unbroken word) is broken across lines, so the box stays
// its usual width on the screen and the words around the name can be read.
TEST_F(MessageBoxOnScreen, ALongUnbrokenNameIsBrokenInsideTheBox) {
  const std::wstring name(270, L'L');
  const std::wstring text = L"The file \"" + name + L".rif\" could not be created.";
  for (const std::wstring& shown : {std::wstring(L"A short message."), text}) {
    g_box_seen = false;
    SetTimer(nullptr, 0, 50, look_at_the_box);
    EXPECT_EQ(MessageBoxW(nullptr, shown.c_str(), L"Brisal", MB_OK), IDOK);
    ASSERT_TRUE(g_box_seen);
    const int width = g_box_rect.right - g_box_rect.left;
    EXPECT_LE(width, 480) << "the box is as wide as its longest line";
    EXPECT_LE(g_box_rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(g_box_rect.left, 0);
  }
}

}  // namespace
