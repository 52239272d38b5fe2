// The program's docked palettes in a running program: they open at start-up along their edges
// of the main window, and a palette's size and place come back in the next run.
#include <string>

#include "Framework/ItemFactory.h"
#include "Framework/PaletteVisibilitySources.h"
#include "Framework/Windows/Win/CustomWindow.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_layout_record.h"
#include "program_run.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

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
  std::string covered;  // the titles of the resource palettes its frame overlaps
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
        const ShortRect docked{static_cast<int16_t>(first.frame.top), static_cast<int16_t>(first.frame.left),
                               static_cast<int16_t>(first.frame.bottom), static_cast<int16_t>(first.frame.right)};
        for (int16_t n = 0; n < palette_list_end(); ++n) {
          PaletteRecord* other = palette_entry_exists(n) ? palette_at_index(n) : nullptr;
          if (!other || !other->window) continue;
          ShortRect frame{}, common{};
          tbx_window_screen_rect(other->window, kTbxStructureRect, &frame);
          if (tbx_intersect_rect(&docked, &frame, &common)) first.covered += std::to_string(n) + " ";
        }
        // The user makes it wider; the next run must keep that (the height follows by the ratio).
        palette->SetSize(palette->GetWidth() * 5 / 4, palette->GetHeight());
        first.width = palette->GetWidth();
        first.height = palette->GetHeight();
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_TRUE(first.found);
  EXPECT_TRUE(first.visible);
  // Docked bottom: at the client area's bottom edge, centred in its width.
  EXPECT_EQ(first.frame.bottom, first.client_origin.y + first.client.bottom);
  const int32_t frame_width = first.frame.right - first.frame.left;
  EXPECT_EQ(first.frame.left, first.client_origin.x + (first.client.right - frame_width) / 2);
  // Nothing of the palettes made from resources lies under it (a closing dialog brings it to the
  // front, where it would hide them).
  EXPECT_EQ(first.covered, "");

  Seen second;
  run_until_up([&](HWND) {
    Win::CustomWindow* palette = first_palette();
    if (!palette) return;
    second.found = true;
    second.width = palette->GetWidth();
    second.height = palette->GetHeight();
  });
  ASSERT_TRUE(second.found);
  EXPECT_EQ(second.width, first.width);
  EXPECT_GT(second.height, first.height);
}

// Without stored settings the Toolbox comes up at the first place of the default cascade, in a
// second start in one process as in the first (the cascade's running place is the program's).
TEST_F(ProgramRun, EveryStartWithoutSettingsPlacesTheToolboxWhereTheFirstDid) {
  ShortRect first{}, second{};
  bool first_defaulted = false, second_defaulted = false;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        first_defaulted = palette_layout_was_defaulted();
        layout_rect_for_palette(1, &first);
      },
      &came_up);
  ASSERT_TRUE(came_up);
  // The settings the first run stored go, as for a new process.
  SetUp();
  run_until_up([&](HWND) {
    second_defaulted = palette_layout_was_defaulted();
    layout_rect_for_palette(1, &second);
  });
  ASSERT_TRUE(first_defaulted);
  ASSERT_TRUE(second_defaulted);
  EXPECT_NE(first.bottom, first.top);
  EXPECT_EQ(second.top, first.top);
  EXPECT_EQ(second.left, first.left);
}

}  // namespace
