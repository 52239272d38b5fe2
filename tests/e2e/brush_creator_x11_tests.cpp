// The brush creator on the X11 backend, on an X server of the test's own: its window opens with
// the tabs (the randomizer page with its common row, its grid of variations and its amount
// slider), the scratch pad, the brush-size slider and the clear button. A click on a variation
// through the server's pointer makes it the current brush at the artist's size; the transposer's
// tab then shows its column of blended frames. Both screens
// are written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's scratch
// folder).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "RarozOda/BLEventHandler.h"
#include "RarozOda/views/BLRandomizer.h"
#include "RarozOda/views/BLSlider.h"
#include "RarozOda/brush_creator_state.h"
#include "RarozOda/views/BLStrokeDesigner.h"
#include "RarozOda/views/BLSwitchingPalette.h"
#include "RarozOda/views/BLVerticalTab.h"
#include "RarozOda/views/brush_control_cards.h"
#include "RarozOda/views/BLTransposer.h"
#include "RarozOda/views/basic_controls.h"
#include "RarozOda/views/brush_creator_background.h"
#include "RarozOda/views/preview_buttons.h"
#include "command_rows.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "app/files/preferences.h"
#include "app/graphics/interface_drawing.h"
#include "files/file_commands.h"
#include "paint/brush_host.h"
#include "paint/picture_sampling.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_redraw.h"
#include "palettes/score_card_object.h"
#include "png_image.h"
#include "private_x_server.h"
#include "kept_brush.h"
#include "program_run.h"
#include "round_brush.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/BrslWinDocWindow.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::picture_dir;
using e2e::ProgramRun;
using e2e::Ticker;
using e2e::x_screen;

class BrushCreatorX11 : public ProgramRun {};

// The window-local point's place on the screen.
POINT on_screen(TbxWindowRecord* window, ShortPoint local) {
  TbxCGrafPort* saved = tbx_current_port();
  tbx_set_current_port(&window->port);
  tbx_port_to_screen_point(&local);
  tbx_set_current_port(saved);
  return POINT{local.h, local.v};
}

// The pixels of a stroke: well below the checkerboard's light greys.
size_t dark_pixels(const plat::test::RgbImage& image) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3)
    if (image.rgb[i] + image.rgb[i + 1] + image.rgb[i + 2] < 3 * 140) ++n;
  return n;
}

}  // namespace

TEST_F(BrushCreatorX11, TheWindowShowsItsTabsAndAVariationClickedBecomesTheBrush) {
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0, waits = 0;
  BLEventHandler* handler = nullptr;
  size_t grid_items = 0, tabs = 0;
  bool pad = false, clicked_is_current = false;
  float size_before = 0.0f, size_after = -1.0f;
  BrushVariantRecord chosen{};
  plat::test::RgbImage screen, second, last_item;
  size_t transposer_frames = 0;
  bool transposer_shown = false;
  e2e::TickWait wait;
  // The brush the run changes goes back before it ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        brush.take();
        e2e::build_round_brush(10.0f, 0x00305080);
        return;
      case 1:
        show_brush_creator_canvas();
        return;
      case 2:
        handler = current_canvas ? current_canvas->brush_creator_handler : nullptr;
        wait.not_yet(step, handler && handler->tabControl && handler->randomizerPage);
        return;
      case 3:
        return;
      case 4: {
        handler = current_canvas ? current_canvas->brush_creator_handler : nullptr;
        if (!handler || !handler->tabControl || !handler->randomizerPage) break;
        tabs = handler->tabControl->children.size();
        // Without a saved state the brush creator opens on the stroke designer.
        handler->tabControl->SelectTab(0);
        grid_items = handler->randomizerPage->gridItems.size();
        pad = handler->scratchPad != nullptr && handler->scratchPad->visibility == BLView::kOn;
        return;
      }
      case 5:
      case 6:
      case 7:
        // The grid's previews render one a redraw.
        if (queued_preview_count() > 0 && ++waits < 80) --step;
        return;
      case 8: {
        if (queued_preview_count() > 0 && ++waits < 80) {
          --step;
          return;
        }
        if (grid_items < 2) break;
        // A redraw that only the window's own update region asks for (as the preview queue's
        // renderings end up in) must paint the views it covers.
        const ShortRect last = handler->randomizerPage->gridItems.back()->frame;
        TbxCGrafPort* saved = tbx_current_port();
        tbx_set_current_port(&handler->window->port);
        reset_port_colors();
        tbx_erase_rect(&last);
        tbx_present_window(handler->window);
        tbx_request_redraw_rect(&last);
        tbx_set_current_port(saved);
        return;
      }
      case 9: {
        if (grid_items < 2) break;
        const ShortRect& last = handler->randomizerPage->gridItems.back()->frame;
        const POINT from = on_screen(handler->window, ShortPoint{static_cast<int16_t>(last.top + 2), static_cast<int16_t>(last.left + 2)});
        const POINT to = on_screen(handler->window, ShortPoint{static_cast<int16_t>(last.bottom - 2), static_cast<int16_t>(last.right - 2)});
        last_item = x_screen(probe, RECT{from.x, from.y, to.x, to.y});
        BLRandomizer::GridItem* item = handler->randomizerPage->gridItems[1];
        chosen = item->variant;
        size_before = current_brush_variant.radius;
        const POINT p = on_screen(handler->window, ShortPoint{static_cast<int16_t>((item->frame.top + item->frame.bottom) / 2),
                                                             static_cast<int16_t>((item->frame.left + item->frame.right) / 2)});
        e2e::x_click(probe, p.x, p.y, 0, 20);
        XSync(probe, False);
        return;
      }
      case 10:
        clicked_is_current = current_brush_variant.opacity == chosen.opacity && current_brush_variant.grain == chosen.grain;
        wait.not_yet(step, clicked_is_current);
        return;
      case 11:
        return;
      case 12:
        size_after = current_brush_variant.radius;
        screen = x_screen(probe, RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))});
        handler->tabControl->SelectTab(1);
        transposer_frames = handler->transposerPage ? handler->transposerPage->frames.size() : 0;
        return;
      case 13:
      case 14:
      case 15:
        if (queued_preview_count() > 0 && ++waits < 160) --step;
        return;
      case 16:
        transposer_shown = handler->transposerPage && handler->transposerPage->visibility == BLView::kOn &&
                           handler->randomizerPage->visibility != BLView::kOn;
        if (wait.not_yet(step, transposer_shown)) return;
        second = x_screen(probe, RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))});
        return;
      default:
        break;
    }
    step = 99;
    brush.put_back();
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
    Ticker::stop();
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(tabs, 3u);
  EXPECT_GE(transposer_frames, 2u);
  EXPECT_TRUE(transposer_shown);
  EXPECT_GE(grid_items, 2u);
  EXPECT_GT(dark_pixels(last_item), 20u) << "the last variation's stroke is not on the screen";
  EXPECT_TRUE(pad);
  EXPECT_TRUE(clicked_is_current);
  EXPECT_EQ(size_after, size_before);
  ASSERT_FALSE(screen.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "brush_creator_x11.png", screen));
  ASSERT_FALSE(second.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "brush_creator_transposer_x11.png", second));
}

namespace {

// Whether the menu built for the item is in the menu bar.
bool menu_installed(const char* item) {
  const MenuItemRef& ref = menu_item_ref_by_name(item);
  return ref.menu != nullptr && tbx_find_menu(ref.menuId) != nullptr;
}

}  // namespace

// While the brush creator is the front window its own menus are in the bar; its Checkerboard
// Background command paints the scratch pad with grey squares, and closing the brush creator
// gives the main menus back.
TEST_F(BrushCreatorX11, ItsMenusReplaceTheMainOnesAndTheCheckerboardBackgroundShows) {
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0;
  canvas* pad = nullptr;
  bool creator_menus = false, main_menus_out = false, main_menus_back = false, creator_menus_out = false;
  uint32_t light = 0, dark = 0;
  plat::test::RgbImage screen;
  e2e::TickWait wait;
  // The brush the run changes goes back before it ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        brush.take();
        show_brush_creator_canvas();
        return;
      case 1:
        wait.not_yet(step, current_canvas && current_canvas->brush_creator_handler &&
                               menu_installed("MenuCreator|Background"));
        return;
      case 2:
        return;
      case 3:
        pad = current_canvas && current_canvas->brush_creator_handler ? current_canvas : nullptr;
        if (!pad) break;
        creator_menus = menu_installed("MenuCreator|Background") && menu_installed("MenuCreator|File");
        main_menus_out = !menu_installed("MenuFile|File") && !menu_installed("MenuEdit|Edit");
        testkit::run_command_row("MenuFile|Checkerboard");
        return;
      case 4:
      case 5:
      case 6:
        return;
      case 7:
        light = get_picture_pixel(pad, 0, 0) & 0x00FFFFFF;
        dark = get_picture_pixel(pad, 10, 0) & 0x00FFFFFF;
        if (wait.not_yet(step, light == kCheckerboardLight && dark == kCheckerboardDark)) return;
        screen = x_screen(probe, RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))});
        {
          // Its own shortcut closes it: Ctrl+B through the server, to the brush creator in front.
          const KeyCode control = XKeysymToKeycode(probe, XK_Control_L), b = XKeysymToKeycode(probe, XK_b);
          XTestFakeKeyEvent(probe, control, True, 0);
          XTestFakeKeyEvent(probe, b, True, 10);
          XTestFakeKeyEvent(probe, b, False, 10);
          XTestFakeKeyEvent(probe, control, False, 10);
          XSync(probe, False);
        }
        return;
      case 8:
        main_menus_back = menu_installed("MenuFile|File") && menu_installed("MenuWindow|Window");
        creator_menus_out = !menu_installed("MenuCreator|Background");
        if (wait.not_yet(step, main_menus_back && creator_menus_out)) return;
        break;
      default:
        break;
    }
    step = 99;
    brush.put_back();
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
    Ticker::stop();
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_NE(pad, nullptr);
  EXPECT_TRUE(creator_menus);
  EXPECT_TRUE(main_menus_out);
  EXPECT_EQ(light, kCheckerboardLight);
  EXPECT_EQ(dark, kCheckerboardDark);
  EXPECT_TRUE(main_menus_back);
  EXPECT_TRUE(creator_menus_out);
  brush_creator_background() = BrushCreatorBackground{};
  ASSERT_FALSE(screen.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "brush_creator_checkerboard_x11.png", screen));
}

namespace {

std::vector<int16_t> card_ids(const BLVerticalTab* list) {
  std::vector<int16_t> ids;
  if (list != nullptr)
    for (const score_card_object* card : list->cards) ids.push_back(brush_control_card_id(card));
  return ids;
}

}  // namespace

// The stroke designer lists the brush-control cards, the Water card dimmed for a brush that
// lays no water; the cards gather into the column beside the list while the brush creator is
// open and go back to their own window when it closes. A card dragged down the list through the
// server's pointer keeps its place when the brush creator opens again.
TEST_F(BrushCreatorX11, TheStrokeDesignerGathersTheCardsAndKeepsTheirOrder) {
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  constexpr int16_t kGeneral = 24, kSize = 12, kWater = 21;
  int step = 0;
  e2e::TickWait wait;
  POINT drag_rows[3] = {};
  PaletteRecord* own_window = nullptr;
  bool opens_on_designer = false, gathered = false, water_dimmed = false, general_dimmed = true;
  bool given_back = false, regathered = false;
  ShortRect bar_on_screen{}, column_on_screen{};
  uint32_t bar_flags = kPaletteRightStrip;
  int rows_right = 0, bar_port_right = -1;
  std::vector<int16_t> before, dragged, reopened;
  plat::test::RgbImage screen;
  // The brush the run changes goes back before it ends.
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    auto designer = [] {
      BLEventHandler* h = current_canvas ? current_canvas->brush_creator_handler : nullptr;
      return h != nullptr ? h->strokeDesignerPage : nullptr;
    };
    switch (step++) {
      case 0:
        brush.take();
        // Earlier runs of the brush creator in this process left their state and arrangements.
        for (int16_t id : {0, 1, 2}) remove_preference_resource(kBrushCreatorStateType, id);
        e2e::build_round_brush(10.0f, 0x00305080);
        own_window = score_card_at(kSize) ? score_card_at(kSize)->palette : nullptr;
        show_brush_creator_canvas();
        return;
      case 1:
        wait.not_yet(step, designer() && designer()->verticalTab && brush_control_bar());
        return;
      case 2:
        return;
      case 3: {
        BLStrokeDesigner* d = designer();
        if (d == nullptr || d->verticalTab == nullptr) break;
        BLEventHandler* h = current_canvas->brush_creator_handler;
        opens_on_designer = h->tabControl->currentTab == 2 && d->visibility == BLView::kOn;
        gathered = brush_control_bar() != nullptr && score_card_at(kSize) != nullptr &&
                   score_card_at(kSize)->palette == brush_control_bar();
        water_dimmed = BLVerticalTab::IsCardDimmed(score_card_at(kWater));
        general_dimmed = BLVerticalTab::IsCardDimmed(score_card_at(kGeneral));
        before = card_ids(d->verticalTab);
        if (before.size() < 3) break;
        if (PaletteRecord* bar = brush_control_bar(); bar != nullptr && bar->window != nullptr && d->switchingPalette) {
          tbx_window_screen_rect(bar->window, kTbxStructureRect, &bar_on_screen);
          bar_flags = bar->flags;
          rows_right = palette_content_rect(bar).right;
          bar_port_right = bar->window->port.portRect.right;
        }
        if (d->switchingPalette != nullptr) {
          const ShortRect& c = d->switchingPalette->frame;
          const POINT top_left = on_screen(h->window, ShortPoint{c.top, c.left});
          const POINT bottom_right = on_screen(h->window, ShortPoint{c.bottom, c.right});
          column_on_screen = ShortRect{static_cast<int16_t>(top_left.y), static_cast<int16_t>(top_left.x),
                                       static_cast<int16_t>(bottom_right.y), static_cast<int16_t>(bottom_right.x)};
        }
        // Row 0 pressed and dragged down to row 2, one row a tick. The list follows the pointer
        // as it reads it while the button is held; the brush creator may still be drawing its
        // windows, and a drag that has ended before the press is handled is read as a click.
        const ShortRect& f = d->verticalTab->frame;
        const auto h_mid = static_cast<int16_t>(f.left + 40);
        for (int row = 0; row < 3; ++row)
          drag_rows[row] = on_screen(h->window, ShortPoint{static_cast<int16_t>(f.top + row * 16 + 8), h_mid});
        XTestFakeMotionEvent(probe, -1, drag_rows[0].x, drag_rows[0].y, 0);
        XTestFakeButtonEvent(probe, 1, True, 0);
        XTestFakeMotionEvent(probe, -1, drag_rows[0].x, drag_rows[0].y + 4, 10);  // past the slop
        XSync(probe, False);
        return;
      }
      case 4:
        XTestFakeMotionEvent(probe, -1, drag_rows[1].x, drag_rows[1].y, 0);
        XSync(probe, False);
        return;
      case 5:
      case 6: {
        // The pointer goes on to the next row once the list has taken the card to this one; at
        // row 2 the button is let go.
        const size_t row = step == 6 ? 1 : 2;
        const std::vector<int16_t> now = card_ids(designer() ? designer()->verticalTab : nullptr);
        if (wait.not_yet(step, now.size() > row && now[row] == before[0])) return;
        if (row == 1)
          XTestFakeMotionEvent(probe, -1, drag_rows[2].x, drag_rows[2].y, 0);
        else
          XTestFakeButtonEvent(probe, 1, False, 0);
        XSync(probe, False);
        return;
      }
      case 7:
        return;
      case 8:
        dragged = card_ids(designer() ? designer()->verticalTab : nullptr);
        screen = x_screen(probe, RECT{0, 0, DisplayWidth(probe, DefaultScreen(probe)), DisplayHeight(probe, DefaultScreen(probe))});
        testkit::run_command_row("MenuFile|Hide_Brush_Creator");
        return;
      case 9:
        given_back = brush_control_bar() == nullptr && score_card_at(kSize) != nullptr &&
                     score_card_at(kSize)->palette == own_window;
        wait.not_yet(step, given_back);
        return;
      case 10:
        return;
      case 11:
        show_brush_creator_canvas();
        return;
      case 12:
        wait.not_yet(step, designer() && designer()->verticalTab && brush_control_bar());
        return;
      case 13:
        return;
      case 14:
        reopened = card_ids(designer() ? designer()->verticalTab : nullptr);
        regathered = brush_control_bar() != nullptr;
        testkit::run_command_row("MenuFile|Hide_Brush_Creator");
        return;
      case 15:
      case 16:
        return;
      default:
        break;
    }
    step = 99;
    brush.put_back();
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
    Ticker::stop();
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_NE(own_window, nullptr);
  EXPECT_TRUE(opens_on_designer);
  EXPECT_TRUE(gathered);
  EXPECT_TRUE(water_dimmed);
  EXPECT_FALSE(general_dimmed);
  // The card shows in its column: its bar starts at the column's top-left corner and ends at the
  // column's right edge at the latest, clear of the card list and of the scratch pad beside it,
  // and its rows reach the bar's right edge with no strip over them.
  ASSERT_LT(column_on_screen.left, column_on_screen.right);
  EXPECT_EQ(bar_on_screen.top, column_on_screen.top);
  EXPECT_EQ(bar_on_screen.left, column_on_screen.left);
  EXPECT_LE(bar_on_screen.right, column_on_screen.right);
  EXPECT_EQ(bar_flags & kPaletteRightStrip, 0u);
  EXPECT_EQ(rows_right, bar_port_right);
  ASSERT_GE(before.size(), 3u);
  std::vector<int16_t> expected = before;
  std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 3);
  EXPECT_EQ(dragged, expected);
  EXPECT_TRUE(given_back);
  EXPECT_EQ(reopened, expected);
  EXPECT_TRUE(regathered);
  ASSERT_FALSE(screen.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "stroke_designer_x11.png", screen));
}

// The randomizer's amount slider dragged by its thumb and let go outside the brush creator's
// window, over another of the program's windows: the drag ends there, the grid takes the value
// at once, the slider no longer follows the pointer, and its thumb can be dragged again.
TEST_F(BrushCreatorX11, ASliderLetGoOutsideItsWindowEndsItsDrag) {
  plat::test::PrivateXServer server("1280x1024x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0, waits = 0;
  BLEventHandler* handler = nullptr;
  BLSlider* slider = nullptr;
  POINT thumb{}, outside{}, track_right{};
  float amount_after_release = -1.0f, amount_after_hover = -1.0f, amount_after_second = -1.0f;
  int32_t value_after_hover = -1;
  e2e::TickWait wait;
  e2e::KeptBrush brush;
  auto amount = [&] { return handler && handler->randomizerPage ? handler->randomizerPage->amount : -1.0f; };
  auto thumb_centre = [&] {
    const ShortRect& t = slider->legacySlider->thumb_rect;
    return on_screen(handler->window, ShortPoint{static_cast<int16_t>((t.top + t.bottom) / 2),
                                                static_cast<int16_t>((t.left + t.right) / 2)});
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        brush.take();
        e2e::build_round_brush(10.0f, 0x00305080);
        show_brush_creator_canvas();
        return;
      case 1:
        handler = current_canvas ? current_canvas->brush_creator_handler : nullptr;
        wait.not_yet(step, handler && handler->tabControl && handler->randomizerPage);
        return;
      case 2:
        if (!handler || !handler->randomizerPage) break;
        handler->tabControl->SelectTab(0);
        return;
      case 3:
      case 4:
        if (queued_preview_count() > 0 && ++waits < 80) --step;
        return;
      case 5: {
        slider = handler->randomizerPage->amountSlider;
        if (!slider || !slider->legacySlider || !handler->window->nativeWindow) break;
        RECT w{};
        GetWindowRect(handler->window->nativeWindow, &w);
        thumb = thumb_centre();
        const ShortRect& track = slider->legacySlider->track_rect;
        track_right = on_screen(handler->window, ShortPoint{static_cast<int16_t>((track.top + track.bottom) / 2),
                                                          static_cast<int16_t>(track.right - 1)});
        // Left of the window where there is room, else above it.
        outside = w.left >= 40 ? POINT{w.left - 30, thumb.y} : POINT{thumb.x, w.top - 30};
        if (outside.y < 0) break;
        XTestFakeMotionEvent(probe, -1, thumb.x, thumb.y, 0);
        XTestFakeButtonEvent(probe, 1, True, 10);
        XTestFakeMotionEvent(probe, -1, thumb.x - 3, thumb.y, 20);
        XSync(probe, False);
        return;
      }
      case 6:
        XTestFakeMotionEvent(probe, -1, (thumb.x + outside.x) / 2, (thumb.y + outside.y) / 2, 0);
        XTestFakeMotionEvent(probe, -1, outside.x, outside.y, 20);
        XSync(probe, False);
        return;
      case 7:
        XTestFakeButtonEvent(probe, 1, False, 0);
        XSync(probe, False);
        return;
      case 8:
        // The value at the far left is 1: every cell the base brush.
        wait.not_yet(step, amount() == 0.0f);
        return;
      case 9:
        amount_after_release = amount();
        // With the button up the pointer goes over the track's right end: a drag that had not
        // ended would take the slider there.
        XTestFakeMotionEvent(probe, -1, track_right.x, track_right.y, 0);
        XSync(probe, False);
        return;
      case 10:
      case 11:
        return;
      case 12:
        amount_after_hover = amount();
        value_after_hover = *slider->linkedValue >> 16;
        thumb = thumb_centre();
        XTestFakeMotionEvent(probe, -1, thumb.x, thumb.y, 0);
        XTestFakeButtonEvent(probe, 1, True, 10);
        XTestFakeMotionEvent(probe, -1, thumb.x + 3, thumb.y, 20);
        XSync(probe, False);
        return;
      case 13:
        XTestFakeMotionEvent(probe, -1, (thumb.x + track_right.x) / 2, track_right.y, 0);
        XTestFakeMotionEvent(probe, -1, track_right.x + 20, track_right.y, 20);
        XSync(probe, False);
        return;
      case 14:
        XTestFakeButtonEvent(probe, 1, False, 0);
        XSync(probe, False);
        return;
      case 15:
        wait.not_yet(step, amount() == 1.0f);
        return;
      case 16:
        amount_after_second = amount();
        return;
      default:
        break;
    }
    step = 99;
    brush.put_back();
    tbxtest_clear_answers();
    PostMessageA(main, WM_CLOSE, 0, 0);
    Ticker::stop();
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(amount_after_release, 0.0f) << "the grid did not take the value the drag was let go at";
  EXPECT_EQ(amount_after_hover, 0.0f);
  EXPECT_EQ(value_after_hover, 1) << "the slider followed the pointer after the button was let go";
  EXPECT_EQ(amount_after_second, 1.0f) << "a second drag of the thumb did not move the slider";
}
