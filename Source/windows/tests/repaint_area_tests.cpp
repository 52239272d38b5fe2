// A document window's paint composites only the part of the view that was invalidated and keeps
// its overlays within it: the window ends up with the pixels of a whole repaint, overlays and
// all, while the compositor walks only the invalidated pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "document/compositing/compositor.h"
#include "document/layers/layer_creation.h"
#include "document/layers/layer_indicators.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/path_blur/path_blur.h"
#include "effects/sketch/sketch.h"
#include "effects/surface_texture.h"
#include "effects/video_legal.h"
#include "effects/woodcut/woodcut.h"
#include "effects/zoom_blur.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/ants/marching_ants.h"
#include "selection/selection_outline.h"
#include "text/text_commands.h"
#include "text/text_record.h"
#include "tbx_window.h"
#include "tile_engine_run.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view/current_grid.h"
#include "view/Guide.h"
#include "view/guides.h"
#include "view/ruler_commands.h"
#include "view/rulers.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/tests/windows_fixture.h"

namespace {

constexpr int16_t kLayerAdjuster = 2;

class RepaintArea : public windowstest::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The documents are children of the main window's MDI client, as in the program, so that
    // their ports draw straight into the window's pixels.
    WNDCLASSA frame_class{};
    frame_class.lpfnWndProc = DefWindowProcA;
    frame_class.lpszClassName = "BrisalRepaintFrame";
    RegisterClassA(&frame_class);
    frame_ = CreateWindowExA(0, frame_class.lpszClassName, "Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1000,
                             800, nullptr, nullptr, nullptr, nullptr);
    CLIENTCREATESTRUCT client_create{nullptr, 0};
    HWND client = CreateWindowExA(0, "mdiclient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                  0, 0, 1000, 800, frame_, nullptr, nullptr, &client_create);
    ShowWindow(frame_, SW_SHOW);
    TbxInitRecord* init = tbx_init_record();
    ASSERT_NE(init, nullptr);
    saved_init_ = *init;
    init->mainWindow = frame_;
    init->clientWindow = client;
    init->optionFlags |= kTbxInitOptionMdi;
    ASSERT_TRUE(tiles_.start("repaint_area"));
    c = create_document_canvas(width_, height_, "/tmp/repaint_area.rif", 72.0, 0, 0, 0, 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    paint_picture(0);
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    child = static_cast<BrslWinEditArea*>(area)->GetChildWindow();
    ASSERT_NE(child, nullptr);
    saved_indicators_ = show_layer_indicators();
  }
  void TearDown() override {
    show_layer_indicators() = saved_indicators_;
    grid_flags().visible = 0;
    WindowsTest::TearDown();
    *tbx_init_record() = saved_init_;
    DestroyWindow(frame_);
    tiles_.stop();
  }
    // A picture that differs from pixel to pixel; shift changes every pixel of the rectangle.
  void paint_picture(int shift, ShortRect r = ShortRect{0, 0, -1, -1}) {
    if (r.bottom < 0) r = c->bounds;
    const int16_t width = static_cast<int16_t>(r.right - r.left);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      // The top byte is the selection mask, which stays.
      c->plane_database(plane_colour)->pb_get(y, r.left, width, row.data());
      for (int16_t i = 0; i < width; ++i) {
        const int x = r.left + i;
        uint32_t& p = row[static_cast<size_t>(i)];
        p = (p & 0xFF000000u) |
            static_cast<uint32_t>(((x * 5 + shift) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF));
      }
      c->plane_database(plane_colour)->pb_put(y, r.left, width, row.data());
    }
  }
  void fill_picture(uint32_t colour) {
    std::vector<uint32_t> row(static_cast<size_t>(c->width));
    for (int16_t y = 0; y < c->height; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
      for (uint32_t& p : row) p = (p & 0xFF000000u) | colour;
      c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
    }
  }
  // The paint of the given part of the child window (all of it when null).
  void paint(const RECT* r) {
    InvalidateRect(child, r, FALSE);
    UpdateWindow(child);
  }
  std::vector<uint32_t> window_pixels() {
    std::vector<uint32_t> out = desktop.window_pixels(child);
    for (uint32_t& p : out) p &= 0x00FFFFFF;
    return out;
  }
  static size_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
  // A document rectangle as the child window's coordinates.
  RECT child_rect(const ShortRect& doc) {
    const ShortPoint a = area->DocPointToWindow(ShortPoint{doc.top, doc.left});
    const ShortPoint b = area->DocPointToWindow(ShortPoint{doc.bottom, doc.right});
    const ShortRect& v = area->ViewRect();
    return RECT{a.h - v.left, a.v - v.top, b.h - v.left, b.v - v.top};
  }
  void show_overlays() {
    c->guides->visible = 1;
    for (auto [position, vertical] : {std::pair{50, true}, std::pair{120, true}, std::pair{40, false}}) {
      Guide* g = add_guide(c, position << 16, vertical);
      ASSERT_NE(g, nullptr);
      g->colour = 0x00FF0000;
    }
    layer* l = create_layer_at_rect(c, 30, 20, 80, 60, false, false, 0, false, false, false);
    ASSERT_NE(l, nullptr);
    l->selected = 1;
    show_layer_indicators() = 1;
    switch_to_tool(kLayerAdjuster);
    ASSERT_EQ(current_tool_id(), kLayerAdjuster);
  }

  // The mask (the top byte) selects the rectangle, its ants shown.
  void select_rectangle(const ShortRect& r) {
    std::vector<uint32_t> row(static_cast<size_t>(c->width));
    for (int16_t y = 0; y < c->height; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
      for (int16_t x = 0; x < c->width; ++x) {
        const bool inside = y >= r.top && y < r.bottom && x >= r.left && x < r.right;
        uint32_t& p = row[static_cast<size_t>(x)];
        p = (p & 0x00FFFFFFu) | (inside ? 0u : 0xFF000000u);
      }
      c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
    }
    c->selection_active = 1;
    rebuild_marquee_outline(nullptr);
    c->selection_state.marquee_shown = 1;
    ASSERT_GT(selection_outline_length(c), 0);
  }
  // One step of the ants at the phase, on screen.
  void ants_step(uint8_t phase) {
    MarqueeBitmaps& m = marquee_bitmaps();
    m.phase = phase;
    m.last_drawing = 0;
    draw_marching_ants(area, false);
    ASSERT_EQ(marquee_bitmap_valid, 1);
    tbx::present_window(area->GetToolboxWindow());
  }

  int16_t width_ = 200, height_ = 120;
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  HWND child = nullptr;
  uint8_t saved_indicators_ = 0;
  HWND frame_ = nullptr;
  TbxInitRecord saved_init_{};
};

// After a change under a small rectangle (across a guide and a layer's corner mark),
// the paint of that rectangle leaves the window as a whole repaint does, having composited only
// that rectangle; hidden overlays or shown ones alike.
TEST_F(RepaintArea, ASmallPaintGivesTheWholeRepaintsPixelsCompositingOnlyItsArea) {
  for (bool overlays : {false, true}) {
    SCOPED_TRACE(overlays ? "overlays shown" : "overlays hidden");
    if (overlays) show_overlays();
    paint(nullptr);
    // A change of the rows under the rectangle the way a stroke leaves it: the pixels are new
    // and only that rectangle is asked for again.
    const ShortRect changed{30, 40, 70, 130};
    paint_picture(overlays ? 97 : 41, changed);
    const RECT small = child_rect(changed);
    const uint64_t before = composited_band_pixels();
    paint(&small);
    const uint64_t partial = composited_band_pixels() - before;
    EXPECT_EQ(partial, static_cast<uint64_t>(small.right - small.left) * (small.bottom - small.top));
    const std::vector<uint32_t> kept = window_pixels();
    const uint64_t whole_before = composited_band_pixels();
    paint(nullptr);
    EXPECT_GT(composited_band_pixels() - whole_before, 4 * partial);
    const std::vector<uint32_t> whole = window_pixels();
    EXPECT_EQ(differing(kept, whole), 0u);
  }
}

// A repaint draws the guides once, over the composite: a whole one and one of a small area alike.
TEST_F(RepaintArea, ARepaintDrawsTheGuidesOnce) {
  show_overlays();
  const RECT small = child_rect(ShortRect{30, 40, 70, 130});
  for (const RECT* r : {static_cast<const RECT*>(nullptr), &small}) {
    SCOPED_TRACE(r ? "small area" : "whole view");
    const uint64_t before = guide_drawings();
    paint(r);
    EXPECT_EQ(guide_drawings() - before, 1u);
  }
}

// Two changes far apart are repainted each on its own, as the window's update region holds them,
// not as the box around them; many small ones come as that box. Either way the window ends up
// as a whole repaint leaves it, overlays included.
TEST_F(RepaintArea, FarApartPaintsCompositeTheirOwnPixelsOnly) {
  show_overlays();
  struct Case {
    const char* name;
    std::vector<ShortRect> changed;
    bool as_box;
  };
  std::vector<ShortRect> many;
  for (int16_t k = 0; k < 12; ++k)
    many.push_back(ShortRect{static_cast<int16_t>(5 + 8 * k), static_cast<int16_t>(10 + 14 * k),
                             static_cast<int16_t>(9 + 8 * k), static_cast<int16_t>(14 + 14 * k)});
  const Case cases[] = {
      {"two across guides", {ShortRect{30, 40, 50, 60}, ShortRect{90, 110, 115, 190}}, false},
      {"two in one row band", {ShortRect{10, 5, 30, 25}, ShortRect{12, 160, 28, 195}}, false},
      {"many", many, true},
  };
  int shift = 11;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    paint(nullptr);
    uint64_t expected = 0;
    RECT box{};
    for (const ShortRect& changed : k.changed) {
      paint_picture(shift += 29, changed);
      const RECT r = child_rect(changed);
      InvalidateRect(child, &r, FALSE);
      expected += static_cast<uint64_t>(r.right - r.left) * (r.bottom - r.top);
      UnionRect(&box, &box, &r);
    }
    if (k.as_box) expected = static_cast<uint64_t>(box.right - box.left) * (box.bottom - box.top);
    const uint64_t before = composited_band_pixels();
    UpdateWindow(child);
    EXPECT_EQ(composited_band_pixels() - before, expected);
    const std::vector<uint32_t> kept = window_pixels();
    paint(nullptr);
    EXPECT_EQ(differing(kept, window_pixels()), 0u);
  }
}

// A paint that reaches past the picture into the surround paints the surround within it alone,
// so that the guide running on across the surround is kept as the whole repaint draws it.
TEST_F(RepaintArea, APaintOverTheSurroundKeepsToItsArea) {
  MoveWindow(c->window->NativeWindow(), 0, 0, 400, 300, TRUE);
  desktop.run_until_idle();
  show_overlays();
  paint(nullptr);
  const std::vector<uint32_t> whole = window_pixels();
  const ShortRect& image = area->viewState.visibleImageRect;
  const ShortRect& v = area->ViewRect();
  ASSERT_GT(v.bottom, image.bottom + 10);
  // From inside the picture's bottom edge out into the surround, across a guide.
  const RECT across{40, image.bottom - v.top - 20, 70, image.bottom - v.top + 10};
  const uint64_t before = composited_band_pixels();
  paint(&across);
  // No more than the paint's own area is composited.
  EXPECT_LE(composited_band_pixels() - before, uint64_t{30} * 30);
  EXPECT_GT(composited_band_pixels() - before, 0u);
  EXPECT_EQ(differing(window_pixels(), whole), 0u);
}

// Where compositing a part would not give exactly the whole repaint's pixels (the grid's lines
// are drawn band by band), the paint of a small rectangle repaints the whole view.
TEST_F(RepaintArea, AShownGridKeepsTheWholeRepaint) {
  paint(nullptr);
  uint64_t before = composited_band_pixels();
  paint(nullptr);
  const uint64_t whole = composited_band_pixels() - before;
  grid_flags().visible = 1;
  const RECT small = child_rect(ShortRect{10, 10, 30, 30});
  before = composited_band_pixels();
  paint(&small);
  EXPECT_EQ(composited_band_pixels() - before, whole);
}

// With a selection shown, the ants' step after a small paint leaves the window as the same step
// (at the same phase) after a whole repaint: the step clears every outline pixel before it
// inverts the dashes, so the dashes the small paint keeps around its area, however old, are
// drawn over exactly. A whole repaint that rebuilds the ants' outline only holds the phase back
// one step, which is why counting the dashes of two free-running steps differs.
TEST_F(RepaintArea, AntsAfterASmallPaintMatchTheAntsAfterAWholeRepaint) {
  // The selected rectangle's edges cross the changed rows.
  select_rectangle(ShortRect{20, 30, 90, 150});
  paint(nullptr);
  // Several steps leave dashes of several phases around before the small paint.
  for (uint8_t phase : {uint8_t{0}, uint8_t{3}, uint8_t{6}}) ants_step(phase);
  const std::vector<uint32_t> with_ants = window_pixels();
  paint(nullptr);
  ASSERT_NE(differing(with_ants, window_pixels()), 0u);
  ants_step(6);

  for (const ShortRect& changed : {ShortRect{10, 20, 40, 60}, ShortRect{50, 140, 100, 190}, ShortRect{22, 32, 60, 100}}) {
    SCOPED_TRACE(testing::Message() << changed.top << "," << changed.left << "," << changed.bottom << ","
                                    << changed.right);
    paint_picture(changed.left, changed);
    const RECT small = child_rect(changed);
    const uint64_t before = composited_band_pixels();
    paint(&small);
    ASSERT_EQ(composited_band_pixels() - before,
              static_cast<uint64_t>(small.right - small.left) * (small.bottom - small.top));
    ants_step(2);
    const std::vector<uint32_t> kept = window_pixels();
    paint(nullptr);
    ants_step(2);
    EXPECT_EQ(differing(kept, window_pixels()), 0u);
  }
}

// The result of an effect is shown once the window has handled its paints, as a whole repaint
// shows it: the effect asks for its rectangle of the canvas, wherever the canvas lies in the view.
// So do the other commands that ask for a rectangle of the canvas after they change it.
TEST_F(RepaintArea, AnEffectsResultIsShownWithoutAWholeRepaint) {
  struct Effect {
    const char* name;
    std::function<void()> run;  // in playback, with the settings as they stand
  };
  const std::vector<Effect> effects = {
      {"Camera Motion Blur", [] { run_path_blur(true); }},
      {"Zoom Blur", [] {
         const ZoomBlurSettings kept = zoom_blur_settings();
         zoom_blur_settings().centre_x = 100 << 16;
         zoom_blur_settings().centre_y = 60 << 16;
         run_zoom_blur(true);
         zoom_blur_settings() = kept;
       }},
      {"Sketch", [] { sketch_command(1); }},
      {"Woodcut", [] { run_woodcut(1); }},
      {"Apply Surface Texture", [] { run_surface_texture(true); }},
      // Pure yellow is beyond what the video signal carries, so every pixel changes.
      {"Video Legal Colors", [this] {
         fill_picture(0x00FFFF00u);
         run_video_legal(true);
         uint32_t p = 0;
         c->plane_database(plane_colour)->pb_get(60, 100, 1, &p);
         EXPECT_NE(p & 0x00FFFFFFu, 0x00FFFF00u) << "the colour was not brought within range";
       }},
      // A text layer's change asks for what the layer covered before and covers now.
      {"a text layer's change", [this] {
         text_cruiser* text = create_text_layer(60 << 16, 40 << 16, c, nullptr);
         ASSERT_NE(text, nullptr);
         const ShortRect before{30, 40, 60, 100}, after{50, 70, 90, 150};
         text->bounds = after;
         paint_picture(61, before);
         paint_picture(83, after);
         redraw_text_layer_change(text, before, false);
         release_cruiser(text);
       }},
      // The last typed character's layer taken off the top shows the picture under it.
      {"a typed character deleted", [this] {
         layer* top = create_layer_at_rect(c, 30, 20, 80, 60, false, false, 0, false, false, false);
         ASSERT_NE(top, nullptr);
         paint_picture(29, top->bounds);
         ASSERT_TRUE(register_builtin_script_commands());
         ScriptSession del;
         ASSERT_TRUE(compile_script_string("delete_text_character n_shapes 1\n", &del));
         PlaybackNode node;
         ASSERT_TRUE(play_session(&del, &node));
         ASSERT_TRUE(list_head_empty(c->children));
       }},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.name);
    paint_picture(0);
    paint(nullptr);
    desktop.run_until_idle();
    const std::vector<uint32_t> before = window_pixels();
    e.run();
    desktop.run_until_idle();
    const std::vector<uint32_t> shown = window_pixels();
    EXPECT_GT(differing(shown, before), 0u) << "the effect showed nothing";
    paint(nullptr);
    EXPECT_EQ(differing(shown, window_pixels()), 0u);
  }
}

// A document window that changes size shows its whole view once it has handled its paints, as a
// whole repaint shows it: the view's new part too, and the picture where the new layout puts it.
TEST_F(RepaintArea, AWindowThatChangesSizeShowsItsWholeView) {
  HWND document = c->window->NativeWindow();
  HWND client = tbx_init_record()->clientWindow;
  struct Change {
    const char* name;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"maximised by its title bar's zoom box", [&] { SendMessageA(document, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
      {"restored", [&] { SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(document), 0); }},
      {"maximised by the frame", [&] { SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(document), 0); }},
      {"restored again", [&] { SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(document), 0); }},
      {"dragged larger", [&] { MoveWindow(document, 10, 10, 520, 400, TRUE); }},
      {"dragged smaller", [&] { MoveWindow(document, 10, 10, 300, 240, TRUE); }},
  };
  paint(nullptr);
  desktop.run_until_idle();
  for (const Change& k : changes) {
    SCOPED_TRACE(k.name);
    const LongRect before = area->GetRect();
    k.make();
    desktop.run_until_idle();
    const LongRect after = area->GetRect();
    ASSERT_TRUE(after.right - after.left != before.right - before.left ||
                after.bottom - after.top != before.bottom - before.top);
    const std::vector<uint32_t> shown = window_pixels();
    paint(nullptr);
    EXPECT_EQ(differing(shown, window_pixels()), 0u);
  }
}

// A picture of several tiles each way, so that a step gives back a part of it.
class RepaintAreaOfTiles : public RepaintArea {
 protected:
  RepaintAreaOfTiles() {
    width_ = 600;
    height_ = 480;
  }
};

// A picture one tile wide, so that each band of a repaint takes few looks at the input.
class RepaintAreaOfAColumn : public RepaintArea {
 protected:
  RepaintAreaOfAColumn() {
    width_ = 60;
    height_ = 480;
  }
};

// A click while the window is repainted cuts the compositing short after the surround is
// painted, over the rulers too, and after the first band is shown; the rest comes as a paint of
// the part of the view that is left. The rulers and every overlay end up as a whole repaint
// leaves them.
TEST_F(RepaintAreaOfAColumn, ARepaintCutShortKeepsTheRulersAndOverlays) {
  MoveWindow(c->window->NativeWindow(), 0, 0, 900, 700, TRUE);
  desktop.run_until_idle();
  show_overlays();
  // Two selected layers with their marks over the pixels: one in the band shown before the cut,
  // one in the part left by it.
  layer* shown_first = create_layer_at_rect(c, 10, 40, 30, 30, false, false, 0, false, false, false);
  ASSERT_NE(shown_first, nullptr);
  ASSERT_NE(create_layer_at_rect(c, 10, 400, 30, 30, false, false, 0, true, false, false), nullptr);
  shown_first->selected = 1;
  toggle_rulers();
  ASSERT_TRUE(rulers_shown(c));
  paint(nullptr);
  const std::vector<uint32_t> whole = window_pixels();
  const ShortRect& v = area->ViewRect();
  const ShortRect top = top_ruler_rect(v);
  // The surround reaches under the top ruler: the picture sits below it.
  ASSERT_GT(area->viewState.visibleImageRect.top, top.bottom);
  // Each look at the input lets the headless clock move on a millisecond: the press comes at the
  // first look of the second band, after the canvas's tile and the upper layer's in the first.
  desktop.input().at(plat::test::ms(4)).move_to(child, POINT{5, 100}).click();
  paint(nullptr);
  RECT rest{};
  ASSERT_TRUE(GetUpdateRect(child, &rest, FALSE));
  ASSERT_GT(rest.top, top.bottom - v.top);
  // The click is taken away unhandled, and the rest is painted.
  MSG message{};
  while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  ASSERT_FALSE(GetInputState());
  UpdateWindow(child);
  const int w = v.right - v.left;
  const size_t under_ruler = static_cast<size_t>((top.top + 2 - v.top) * w + (top.left + top.right) / 2 - v.left);
  EXPECT_EQ(window_pixels()[under_ruler], whole[under_ruler]);
  EXPECT_EQ(differing(window_pixels(), whole), 0u);
}

// A scroll farther than the view reaches asks for the whole view again: the picture it brings in,
// and the surround where the picture's edge has moved.
TEST_F(RepaintAreaOfTiles, AScrollPastTheViewShowsWhatAWholeRepaintShows) {
  MoveWindow(c->window->NativeWindow(), 0, 0, 300, 240, TRUE);
  desktop.run_until_idle();
  paint(nullptr);
  desktop.run_until_idle();
  const ShortRect& v = area->ViewRect();
  for (const ShortPoint by : {ShortPoint{static_cast<int16_t>(v.bottom - v.top + 20), 0},
                              ShortPoint{0, static_cast<int16_t>(v.right - v.left + 30)},
                              ShortPoint{static_cast<int16_t>(-2 * (v.bottom - v.top)), static_cast<int16_t>(-2 * (v.right - v.left))}}) {
    SCOPED_TRACE(testing::Message() << by.v << "," << by.h);
    const std::vector<uint32_t> before = window_pixels();
    area->ScrollBy(by.h, by.v);
    desktop.run_until_idle();
    const std::vector<uint32_t> shown = window_pixels();
    ASSERT_GT(differing(shown, before), 0u);
    paint(nullptr);
    EXPECT_EQ(differing(shown, window_pixels()), 0u);
  }
}

// Undoing and redoing a step under a selection shown repaints the step's area alone, at once, and
// after the ants' next step the window shows what a whole repaint and the same step show.
TEST_F(RepaintAreaOfTiles, UndoUnderASelectionRepaintsTheStepsAreaAlone) {
  select_rectangle(ShortRect{100, 120, 400, 500});
  // The window settles first: its first wait for input leaves a pixel of its own in the view's
  // corner, which only a whole repaint covers.
  paint(nullptr);
  ants_step(5);
  desktop.run_until_idle();
  uint64_t before = composited_band_pixels();
  paint(nullptr);
  const uint64_t whole = composited_band_pixels() - before;
  // Across the selection's lower edge, within one tile.
  const ShortRect changed{380, 250, 420, 300};
  checkpoint_canvas_pixels(c, changed, 12);
  paint_picture(53, changed);
  end_undo_checkpoint();
  paint(nullptr);
  ants_step(5);
  const std::vector<uint32_t> painted = window_pixels();
  for (bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "redo");
    before = composited_band_pixels();
    if (undo) undo_last_operation(false);
    else redo_last_operation();
    // Painted at once, nothing left for the queued update.
    const uint64_t step = composited_band_pixels() - before;
    EXPECT_GT(step, 0u);
    EXPECT_LT(step, whole / 4);
    desktop.run_until_idle();
    EXPECT_EQ(composited_band_pixels() - before, step);
    ants_step(5);
    const std::vector<uint32_t> kept = window_pixels();
    EXPECT_EQ(differing(kept, painted) == 0, !undo);
    paint(nullptr);
    ants_step(5);
    EXPECT_EQ(differing(kept, window_pixels()), 0u);
  }
}

// A paint of a small area before the undo of a step over the whole canvas (a layer's bounds
// repainted, the area a shape tool outlined): the step drawn at once reaches the whole view, which
// then shows what a whole repaint of the restored picture shows, not the step's pixels outside the
// earlier paint's area.
TEST_F(RepaintAreaOfTiles, UndoOfTheWholeCanvasAfterASmallPaintRepaintsTheWholeView) {
  paint(nullptr);
  desktop.run_until_idle();
  checkpoint_canvas_pixels(c, c->bounds, 12);
  paint_picture(91);
  end_undo_checkpoint();
  paint(nullptr);
  const std::vector<uint32_t> changed = window_pixels();
  const RECT small = child_rect(ShortRect{100, 120, 260, 300});
  paint(&small);
  undo_last_operation(false);
  desktop.run_until_idle();
  const std::vector<uint32_t> kept = window_pixels();
  paint(nullptr);
  const std::vector<uint32_t> whole = window_pixels();
  ASSERT_GT(differing(changed, whole), static_cast<size_t>(width_) * height_ / 2);
  EXPECT_EQ(differing(kept, whole), 0u);
}

}  // namespace
