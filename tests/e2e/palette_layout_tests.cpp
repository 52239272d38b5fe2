// The program's docked palettes in a running program: they open at start-up along their edges
// of the main window, and a palette's size and place come back in the next run.
#include <string>

#include "Framework/ItemFactory.h"
#include "Framework/PaletteVisibilitySources.h"
#include "Framework/Windows/Win/CustomWindow.h"
#include "program_run.h"

namespace {

using e2e::ProgramRun;
using namespace Vantyr::Brisal::Framework;

Win::CustomWindow* first_palette() {
  for (IFrameworkObject* object : ItemFactory::Instance()->Collected())
    if (auto* palette = dynamic_cast<Win::CustomWindow*>(object)) return palette;
  return nullptr;
}

struct Seen {
  bool found = false;
  bool visible = false;
  RECT frame{};
  RECT client{};
  POINT client_origin{};
  int32_t width = 0;
  int32_t height = 0;
};

TEST_F(ProgramRun, TheDockedPalettesOpenAtTheirEdgesAndComeBackAsTheyWereLeft) {
  Seen first;
  bool came_up = false;
  run_until_up(
      [&](HWND main) {
        // The interface layouts are loaded before the main window shows; the fade runs on.
        desktop->clock().advance(plat::test::ms(600));
        Win::CustomWindow* palette = first_palette();
        if (!palette) return;
        first.found = true;
        first.visible = IsWindowVisible(palette->FrameWindow()) && IsWindowVisible(palette->HostWindow());
        GetWindowRect(palette->FrameWindow(), &first.frame);
        GetClientRect(main, &first.client);
        ClientToScreen(main, &first.client_origin);
        // The user makes it taller; the next run must keep that (the width follows by the ratio).
        palette->SetSize(palette->GetWidth(), palette->GetHeight() * 5 / 4);
        first.width = palette->GetWidth();
        first.height = palette->GetHeight();
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_TRUE(first.found);
  EXPECT_TRUE(first.visible);
  // Docked right: at the client area's right edge, centred in its height.
  EXPECT_EQ(first.frame.right, first.client_origin.x + first.client.right);
  const int32_t frame_height = first.frame.bottom - first.frame.top;
  EXPECT_EQ(first.frame.top, first.client_origin.y + (first.client.bottom - frame_height) / 2);

  Seen second;
  run_until_up([&](HWND) {
    Win::CustomWindow* palette = first_palette();
    if (!palette) return;
    second.found = true;
    second.width = palette->GetWidth();
    second.height = palette->GetHeight();
  });
  ASSERT_TRUE(second.found);
  EXPECT_EQ(second.height, first.height);
  EXPECT_GT(second.width, first.width);
}

}  // namespace
