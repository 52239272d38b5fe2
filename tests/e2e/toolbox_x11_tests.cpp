// The Toolbox on the X11 backend, on an X server of the test's own: the toolbox opens at start-up
// with a picture in every button; the user clicks the Text tool's button with the server's own
// pointer and it becomes the current tool, its button taking the selected look from the Brush's.
// The screen read back is written as a PNG file for people to look at (BRISAL_SCREENSHOT_DIR or
// the test's scratch folder).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "clock.h"
#include "commands/control_binding.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/card_windows.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_obj.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "user_session.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::picture_dir;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::pixels_in;
using e2e::x_screen;
namespace T = Vantyr::Brisal::Tools;

int count_black(const std::vector<uint32_t>& pixels) {
  int n = 0;
  for (uint32_t p : pixels) n += p == 0;
  return n;
}

class ToolboxX11 : public ProgramRun {};

TEST_F(ToolboxX11, EveryButtonShowsItsPictureAndAClickChoosesTheTool) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT shown{};
  plat::test::RgbImage before, after;
  std::vector<ShortRect> buttons;  // the buttons shown, in the picture's coordinates
  ShortRect brush_button{}, text_button{};
  int16_t tool_after = 0;
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    switch (step++) {
      case 0:
        return;
      case 1: {
        if (!toolbox || !toolbox->window) break;
        ShortRect content{};
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &content);
        shown = RECT{content.left, content.top, content.right, content.bottom};
        buttons.clear();
        for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next) {
          // The tools' buttons; the nozzle selector's cell below them is no button.
          auto* object = static_cast<palette_obj*>(n);
          if (object->kind != kIconButtonKind) continue;
          auto* icon = static_cast<rect_rb_icon_object*>(object);
          if (!icon->ShownInSlot()) continue;
          buttons.push_back(icon->bounds);
          if (icon->object_id == T::kBrushTool) brush_button = icon->bounds;
          if (icon->object_id == T::kTextTool) text_button = icon->bounds;
        }
        return;
      }
      case 2: {
        // Every button drawn with its picture.
        before = x_screen(probe, shown);
        bool drawn = !buttons.empty();
        for (const ShortRect& b : buttons) drawn = drawn && count_black(pixels_in(before, b)) > 8;
        if (wait.not_yet(step, drawn)) return;
        const int x = shown.left + (text_button.left + text_button.right) / 2;
        const int y = shown.top + (text_button.top + text_button.bottom) / 2;
        e2e::x_click(probe, x, y, 0, 60);
        XSync(probe, False);
        return;
      }
      case 3:
        tool_after = current_tool_id();
        wait.not_yet(step, tool_after == T::kTextTool);
        return;
      case 4:
        // The toolbox redrawn with the selected look moved.
        after = x_screen(probe, shown);
        if (wait.not_yet(step, pixels_in(before, brush_button) != pixels_in(after, brush_button) &&
                                   pixels_in(before, text_button) != pixels_in(after, text_button)))
          return;
        break;
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "toolbox_x11.png", after));
  // Eighteen buttons show, each with the black strokes of its picture.
  EXPECT_EQ(buttons.size(), 18u);
  for (const ShortRect& b : buttons) EXPECT_GT(count_black(pixels_in(before, b)), 8) << b.top << "," << b.left;
  EXPECT_EQ(tool_after, T::kTextTool);
  // The selected look went from the Brush's button to the Text tool's.
  EXPECT_NE(pixels_in(before, brush_button), pixels_in(after, brush_button));
  EXPECT_NE(pixels_in(before, text_button), pixels_in(after, text_button));
}

// The pointer of the server resting on the Brush tool's button brings its help tag; moved away
// from the toolbox, the tag goes, and a click on the Text tool's button then chooses that tool.
TEST_F(ToolboxX11, ATagShownOnAToolGoesWhenThePointerLeavesAndTheNextClickChoosesATool) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT shown{};
  POINT brush{}, text{};
  bool tag_shown = false, tag_gone = false;
  int16_t tool_after = 0;
  plat::test::RgbImage with_tag;
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    switch (step++) {
      case 0:
        return;
      case 1: {
        if (!toolbox || !toolbox->window) break;
        ShortRect content{};
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &content);
        shown = RECT{content.left, content.top, content.right, content.bottom};
        for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next) {
          auto* icon = static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
          const POINT centre{content.left + (icon->bounds.left + icon->bounds.right) / 2,
                             content.top + (icon->bounds.top + icon->bounds.bottom) / 2};
          if (icon->object_id == T::kBrushTool) brush = centre;
          if (icon->object_id == T::kTextTool) text = centre;
        }
        XTestFakeMotionEvent(probe, -1, brush.x, brush.y, 0);
        XSync(probe, False);
        return;
      }
      case 2: {
        // The pointer rests until the tag shows.
        TbxWindowRecord* tag = help_tag_window();
        tag_shown = tag && tag->visible;
        if (wait.not_yet(step, tag_shown)) return;
        if (!tag_shown) break;
        with_tag = x_screen(probe, RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))});
        // Away from every window of the program.
        XTestFakeMotionEvent(probe, -1, brush.x + 300, brush.y + 300, 0);
        XSync(probe, False);
        return;
      }
      case 3:
        // The tag goes at the next idle pass after the move.
        tag_gone = help_tag_window() == nullptr;
        if (wait.not_yet(step, tag_gone)) return;
        e2e::x_click(probe, text.x, text.y, 0, 60);
        XSync(probe, False);
        return;
      case 4:
        tool_after = current_tool_id();
        if (wait.not_yet(step, tool_after == T::kTextTool)) return;
        break;
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  EXPECT_TRUE(tag_shown);
  EXPECT_TRUE(tag_gone);
  EXPECT_EQ(tool_after, T::kTextTool);
  ASSERT_FALSE(with_tag.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "toolbox_help_tag_x11.png", with_tag));
}

// The colour wheel's area is bound to "Current Color".
constexpr int16_t kWheelControl = 136;

// The Colors palette on the same kind of server: the wheel shows its ring of saturated colours
// and the triangle, and a click on the ring turns the triangle to that hue.
TEST_F(ToolboxX11, TheColorsPaletteShowsTheWheelAndAClickOnTheRingTurnsTheTriangle) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  RECT shown{};
  plat::test::RgbImage before, after;
  ShortRect triangle{};
  e2e::TickWait wait;
  // The ring's saturated colours in a picture of the wheel.
  auto saturated_in = [](const plat::test::RgbImage& picture) {
    int saturated = 0;
    for (uint32_t p : pixels_in(picture, ShortRect{0, 0, static_cast<int16_t>(picture.height), static_cast<int16_t>(picture.width)})) {
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      saturated += std::max({r, g, b}) - std::min({r, g, b}) > 200;
    }
    return saturated;
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* colours = colour_palette_window();
    switch (step++) {
      case 0:
        return;
      case 1: {
        // The wheel's area on its card, below the card's title.
        palette_obj* wheel = find_bound_quickdraw_rect(kWheelControl);
        if (!colours || !colours->window || !wheel || wheel->palette != colours) break;
        // On a small screen other palette windows may lie over it: it comes to the front.
        tbx_select_window(colours->window);
        ShortRect content{};
        tbx_window_screen_rect(colours->window, kTbxContentRect, &content);
        shown = RECT{content.left + wheel->bounds.left, content.top + wheel->bounds.top,
                     content.left + wheel->bounds.right, content.top + wheel->bounds.bottom};
        // The middle of the wheel, inside the triangle.
        triangle = ShortRect{90, 85, 110, 115};
        return;
      }
      case 2: {
        before = x_screen(probe, shown);
        if (wait.not_yet(step, saturated_in(before) > 3000)) return;
        // The ring straight above the wheel's centre.
        e2e::x_click(probe, shown.left + 100, shown.top + 12, 0, 60);
        XSync(probe, False);
        return;
      }
      case 3:
        // The triangle turned to the hue clicked.
        after = x_screen(probe, shown);
        if (wait.not_yet(step, pixels_in(before, triangle) != pixels_in(after, triangle))) return;
        break;
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "colors_palette_x11.png", after));
  EXPECT_GT(saturated_in(before), 3000);  // the ring
  EXPECT_NE(pixels_in(before, triangle), pixels_in(after, triangle));
}

}  // namespace
