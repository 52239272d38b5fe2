// The Layers palette on the X11 backend, on an X server of the test's own: the palette opens at
// start-up; with a document of two layers its list shows a row for each with its eye and the
// canvas row below them. The server's own pointer hides the top layer by its eye and makes the
// bottom one current by its name; the screen read back (written as a PNG file for people to look
// at, BRISAL_SCREENSHOT_DIR or the test's scratch folder) shows the eye gone and the row
// highlighted.
#include <cstdint>

#include "app/graphics/interface_drawing.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "document/layers/CFloThumbList.h"
#include "document/layers/layers_palette.h"
#include "document/layers/layers_palette_window.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "palettes/PaletteRecord.h"
#include "palettes/quickdraw_rect_object.h"
#include "private_x_server.h"
#include "layer_canvas.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::command;
using e2e::picture_dir;
using e2e::count_colour;
using e2e::x_screen;


class LayersPaletteX11 : public ProgramRun {};

TEST_F(LayersPaletteX11, TheListShowsTheLayersAndTakesTheServersPointer) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  canvas* c = nullptr;
  layer *bottom = nullptr, *top = nullptr;
  RECT shown{};
  int16_t row_height = 0;
  plat::test::RgbImage before, after;
  bool top_hidden = false, bottom_current = false;
  // The eye column of each row, and the rest of each row.
  auto eye_of = [&](int row) { return RECT{0, row * row_height, kEyeColumnWidth, (row + 1) * row_height}; };
  auto body_of = [&](int row) {
    return RECT{kEyeColumnWidth + 1, row * row_height + 2, static_cast<LONG>(shown.right - shown.left),
                (row + 1) * row_height - 2};
  };
  auto eye_picture_of = [&](int row) { return RECT{2, row * row_height + 2, kEyeColumnWidth - 2, (row + 1) * row_height - 2}; };
  const uint32_t highlight = highlight_color_packed();
  auto row_area = [&] { return static_cast<int>((shown.right - shown.left - kEyeColumnWidth) * (row_height - 4)); };
  auto highlighted = [&](const plat::test::RgbImage& picture, int row) {
    return count_colour(picture, body_of(row), highlight) > row_area() / 3;
  };
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    PaletteRecord* palette = layers_palette();
    auto* area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kControlLayerList));
    // A row's point on the screen, h from the list's left edge.
    auto at_row = [&](int row, int h) {
      return POINT{shown.left + h, shown.top + row * row_height + row_height / 2};
    };
    switch (step++) {
      case 0:
        return;
      case 1: {
        if (!palette || !palette->window || !area) break;
        c = create_canvas(80, 100, e2e::scratch_document("layers-palette-x11"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) break;
        command("MenuLayers|New_Layer");
        bottom = dynamic_cast<layer*>(c->current_layer);
        command("MenuLayers|New_Layer");
        top = dynamic_cast<layer*>(c->current_layer);
        if (!bottom || !top) break;
        ShortRect content{};
        tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
        const ShortRect& list = area->content_rect;
        shown = RECT{content.left + list.left, content.top + list.top, content.left + list.right, content.top + list.bottom};
        row_height = CFloThumbList::Instance().RowHeight();
        return;
      }
      case 2: {
        // Both layers' rows with their open eyes, the top one current.
        before = x_screen(probe, shown);
        if (wait.not_yet(step, count_colour(before, eye_of(0), 0x000000) > 10 &&
                                   count_colour(before, eye_of(1), 0x000000) > 10 && highlighted(before, 0)))
          return;
        const POINT eye = at_row(0, 8), name = at_row(1, 120);
        e2e::x_click(probe, eye.x, eye.y, 0, 10);
        e2e::x_click(probe, name.x, name.y, 200, 10);
        XSync(probe, False);
        return;
      }
      case 3:
        top_hidden = (top->flags & kItemHidden) != 0;
        bottom_current = c->current_layer == bottom;
        wait.not_yet(step, top_hidden && bottom_current);
        return;
      case 4:
        // The palette's redraw after the clicks.
        after = x_screen(probe, shown);
        if (wait.not_yet(step, highlighted(after, 1) && !highlighted(after, 0) &&
                                   count_colour(after, eye_picture_of(0), 0x000000) <
                                       count_colour(before, eye_picture_of(0), 0x000000)))
          return;
        break;
      default:
        break;
    }
    step = 99;
    Ticker::stop();
    if (c) close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_FALSE(after.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "layers_palette_x11.png", after));
  EXPECT_TRUE(top_hidden);
  EXPECT_TRUE(bottom_current);
  // Both layers and the canvas showed their open eyes; the top one's closed.
  EXPECT_GT(count_colour(before, eye_of(0), 0x000000), 10);
  EXPECT_GT(count_colour(before, eye_of(1), 0x000000), 10);
  EXPECT_LT(count_colour(after, eye_picture_of(0), 0x000000), count_colour(before, eye_picture_of(0), 0x000000));
  EXPECT_GT(count_colour(after, eye_of(1), 0x000000), 10);
  // The highlight went from the top row (current before) to the bottom layer's row.
  EXPECT_GT(count_colour(before, body_of(0), highlight), row_area() / 3);
  EXPECT_LT(count_colour(after, body_of(0), highlight), row_area() / 10);
  EXPECT_GT(count_colour(after, body_of(1), highlight), row_area() / 3);
  // The names are drawn in black on the unselected row.
  EXPECT_GT(count_colour(after, body_of(0), 0x000000), 20);
}

}  // namespace
