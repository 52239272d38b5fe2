#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MaskChannel.h"
#include "gdi.h"
#include "input_script.h"
#include "kernel_memory.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"
#include "win32_user.h"

namespace {

using plat::test::Button;
using plat::test::ms;

uint32_t pattern(int x, int y) { return static_cast<uint32_t>(y << 8 | x); }


// A 100 x 60 canvas over the real tile engine whose pixels say where they are, and a dialog at
// screen (100, 100) with a preview rectangle 40 wide and 20 high at (10, 10).
class EffectPreview : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("effect_preview", 128ull << 20));
    canvas_ = new canvas;
    canvas_->is_canvas = 1;
    canvas_->width = 100;
    canvas_->height = 60;
    canvas_->bounds = ShortRect{0, 0, 60, 100};
    ASSERT_TRUE(canvas_->planes[plane_colour].adopt(IRIP::CreatePictureDatabase(100, 60, 0, tdt_pixel32, 0, 0),
                                                    canvas_));
    fill(canvas_->plane_database(plane_colour), 100, 60, pattern);
    current_canvas = canvas_;
    dialog_ = tbx::make_dialog(ShortRect{100, 100, 200, 300}, kTbxPlainBoxProc,
                               reinterpret_cast<const unsigned char*>("\x01P"), false, 0, nullptr, 0, kTbxInFront, 0);
    ASSERT_NE(dialog_, nullptr);
    tbx_show_window(dialog_);
  }
  void TearDown() override {
    end_effect_preview();
    tbx_set_current_port(nullptr);
    tbx_free_dialog(dialog_);
    current_canvas = nullptr;
    delete canvas_;
    delete edited_.channel;
    tiles_.stop();
  }
  static void fill(IPictureDatabase* db, int w, int h, uint32_t (*value)(int, int)) {
    std::vector<uint32_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) row[x] = value(x, y);
      db->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(w), row.data());
    }
  }
  // An opaque layer of one colour over the given canvas rectangle, on top of the stack.
  bool add_opaque_layer(const ShortRect& at, uint32_t colour) {
    auto* top = new layer;
    top->width = static_cast<int16_t>(at.right - at.left);
    top->height = static_cast<int16_t>(at.bottom - at.top);
    top->origin_h = at.left;
    top->origin_v = at.top;
    top->bounds = at;
    canvas_->append_child(top);
    return top->planes[plane_colour].adopt(
        IRIP::CreatePictureDatabase(top->width, top->height, colour, tdt_pixel32, 0, 0), top);
  }
  bool begin(picture* p, ShortRect source, uint8_t direct = 0) {
    return begin_effect_preview(dialog_, p, &source, &kPreview, 0, direct, 0);
  }
  uint32_t shown(int16_t h, int16_t v) {
    uint32_t pixel = 0xDEADBEEF;
    EXPECT_TRUE(get_preview_pixel(ShortPoint{static_cast<int16_t>(kPreview.top + v),
                                             static_cast<int16_t>(kPreview.left + h)},
                                  &pixel));
    return pixel;
  }

  static constexpr ShortRect kPreview{10, 10, 30, 50};
  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles_;
  canvas* canvas_ = nullptr;
  SelectionObject edited_;
  TbxDialogPtr dialog_ = nullptr;
};

TEST_F(EffectPreview, TheVisibleAreaStartsCentredAndStaysInsideTheSource) {
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}));
  picture* p = nullptr;
  ShortRect area{};
  preview_source_rect(&p, &area, false);
  EXPECT_EQ(p, canvas_);
  EXPECT_EQ(area.left, 30);  // 100 / 2 - 40 / 2
  EXPECT_EQ(area.top, 20);   // 60 / 2 - 20 / 2
  EXPECT_EQ(area.right, 70);
  EXPECT_EQ(area.bottom, 40);
  preview_source_rect(&p, &area, true);
  EXPECT_EQ(p, nullptr);  // no alternate was remembered
}

TEST_F(EffectPreview, TheResultRowsHoldTheAreaAndTheDirectResultShowsWhatTheEffectWrote) {
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}, 1));
  uint32_t* row = fill_preview_source_pixmap();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row[0], pattern(30, 20));
  EXPECT_EQ(row[40 * 3 + 5], pattern(35, 23));
  // The effect writes 5 rows, the last one shortened to 10 pixels.
  for (int i = 0; i < 5 * 40; ++i) row[i] = 0x123456;
  EXPECT_EQ(fill_row_tail_white(row + 4 * 40, 10), 40);
  copy_preview_source_rows(row + 5 * 40, 5);
  EXPECT_EQ(shown(0, 0), 0x123456u);
  EXPECT_EQ(shown(9, 4), 0x123456u);
  EXPECT_EQ(shown(10, 4), kPreviewWhite);
  EXPECT_EQ(shown(0, 5), kPreviewWhite);
  uint32_t pixel = 0;
  EXPECT_FALSE(get_preview_pixel(ShortPoint{kPreview.top, kPreview.right}, &pixel));
  EXPECT_FALSE(get_preview_pixel(ShortPoint{static_cast<int16_t>(kPreview.top - 1), kPreview.left}, &pixel));
}

TEST_F(EffectPreview, ASourceSmallerThanThePreviewIsPaddedWithWhite) {
  ASSERT_TRUE(begin(canvas_, ShortRect{5, 5, 15, 25}));  // 20 x 10
  EXPECT_EQ(effect_preview_state().pan_h, 0);
  EXPECT_EQ(effect_preview_state().pan_v, 0);
  uint32_t* row = fill_preview_source_pixmap();
  EXPECT_EQ(row[0], pattern(5, 5));
  EXPECT_EQ(row[19], pattern(24, 5));
  EXPECT_EQ(row[20], kPreviewWhite);
  EXPECT_EQ(row[40 * 10], kPreviewWhite);
}

TEST_F(EffectPreview, TheResultIsCombinedWithTheLayersAboveThePreviewedPicture) {
  ASSERT_TRUE(add_opaque_layer(ShortRect{20, 30, 25, 40}, 0x00ABCDEF));
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}));
  uint32_t* row = fill_preview_source_pixmap();
  for (int i = 0; i < 40 * 20; ++i) row[i] = 0x000080;
  copy_preview_source_rows(row + 40 * 20, 20);
  EXPECT_EQ(shown(0, 0) & 0xFFFFFF, 0xABCDEFu);  // the opaque layer covers the result
  EXPECT_EQ(shown(20, 10) & 0xFFFFFF, 0x000080u);
}

// An effect that changes a layer's transparency (a soften that spreads it, a fill at an opacity)
// works on the layer's own pixels, and the preview shows the document through the transparency
// the effect left, as applying it will.
TEST_F(EffectPreview, AResultWithItsOwnTransparencyShowsTheCanvasThroughIt) {
  auto* half = new layer;
  half->width = 100;
  half->height = 60;
  half->bounds = ShortRect{0, 0, 60, 100};
  half->attributes.mask_enabled = 1;  // its top bytes are its transparency
  canvas_->append_child(half);
  ASSERT_TRUE(half->planes[plane_colour].adopt(IRIP::CreatePictureDatabase(100, 60, 0x80ABCDEF, tdt_pixel32, 0, 0),
                                               half));
  ASSERT_TRUE(begin_effect_preview(dialog_, half, &half->bounds, &kPreview, 1, 0, 0));
  uint32_t* row = fill_preview_source_pixmap();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row[0], 0x80ABCDEFu);  // the layer as it is, not the document's composite
  for (int i = 0; i < 40 * 20; ++i) row[i] = i % 2 ? 0x00000080u : 0xFF000080u;  // opaque, clear
  copy_preview_source_rows(row + 40 * 20, 20);
  EXPECT_EQ(shown(1, 0) & 0xFFFFFF, 0x000080u);
  EXPECT_EQ(shown(0, 0) & 0xFFFFFF, pattern(30, 20) & 0xFFFFFF);  // the canvas through the clear pixel
  EXPECT_EQ(shown(10, 5) & 0xFFFFFF, pattern(40, 25) & 0xFFFFFF);
}

// A selection smaller than the preview: beyond it the preview shows its white margin, not the
// grey of outside the picture nor the layers that lie there.
TEST_F(EffectPreview, BeyondASmallSourceTheResultShowsTheWhiteMargin) {
  ASSERT_TRUE(add_opaque_layer(ShortRect{10, 20, 20, 35}, 0x00ABCDEF));
  ASSERT_TRUE(begin(canvas_, ShortRect{5, 5, 15, 25}));  // 20 x 10
  uint32_t* row = fill_preview_source_pixmap();
  for (int r = 0; r < 10; ++r)
    for (int i = 0; i < 20; ++i) row[r * 40 + i] = 0x000080;
  copy_preview_source_rows(row + 40 * 10, 10);
  EXPECT_EQ(shown(0, 0) & 0xFFFFFF, 0x000080u);
  EXPECT_EQ(shown(17, 7) & 0xFFFFFF, 0xABCDEFu);  // the layer over the result inside the source
  EXPECT_EQ(shown(22, 7), kPreviewWhite);         // where the layer lies beyond the source
  EXPECT_EQ(shown(0, 12), kPreviewWhite);         // a row of the picture below the source
}

TEST_F(EffectPreview, AnEditedMaskIsReadIntoTheChosenByte) {
  // A channel of the canvas selected for editing.
  IPictureDatabase* mask = IRIP::CreatePictureDatabase((100 + 3) / 4, 60, 0, tdt_pixel32, 0, 0);
  ASSERT_NE(mask, nullptr);
  std::vector<uint32_t> values(100);
  for (int x = 0; x < 100; ++x) values[x] = static_cast<uint32_t>(x) << 24;
  for (int16_t y = 0; y < 60; ++y) mask->pb_put_mask(y, 0, 100, values.data(), 3, false);
  edited_.type = 2;
  edited_.channel = new MaskChannel;
  ASSERT_TRUE(edited_.channel->mask_plane.adopt(mask, canvas_));
  canvas_->selection_state.active = &edited_;
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}));
  uint32_t* row = fill_preview_source_pixmap();
  EXPECT_EQ(row[0] >> 24, 30u);
  set_preview_mask_mode(0);
  row = fill_preview_source_pixmap();
  // Mode 0: the canvas pixel with the mask value in its low byte.
  EXPECT_EQ(row[1], (pattern(31, 20) & 0xFFFFFF00) | 31);
  copy_preview_source_rows(row + 40 * 20, 20);
  EXPECT_EQ(shown(1, 0), row[1]);  // a mask is shown as it stands
}

TEST_F(EffectPreview, WithoutAPictureThePreviewIsGreyAndTakesNoClicks) {
  ASSERT_TRUE(begin(nullptr, ShortRect{0, 0, 60, 100}));
  draw_effect_preview();
  tbx::present_window(dialog_);
  HDC dc = GetDC(tbx_get_native_window(dialog_));
  EXPECT_EQ(GetPixel(dc, 20, 20) & 0xFFFFFF, 0x808080u);
  ReleaseDC(tbx_get_native_window(dialog_), dc);
  TbxEventRecord down;
  down.what = kTbxMouseDown;
  down.where = ShortPoint{120, 120};
  EXPECT_FALSE(preview_track_click(&down));
  EXPECT_EQ(fill_preview_source_pixmap(), nullptr);
}

// A preview that has ended lets go of its dialog: drawing afterwards (as an effect's callbacks
// may, once the dialog is freed) paints nothing there.
TEST_F(EffectPreview, AfterTheEndNothingIsDrawnInTheDialog) {
  HDC dc = GetDC(tbx_get_native_window(dialog_));
  tbx::present_window(dialog_);
  const COLORREF before = GetPixel(dc, 20, 20) & 0xFFFFFF;
  ASSERT_NE(before, 0x808080u);
  ASSERT_TRUE(begin(nullptr, ShortRect{0, 0, 60, 100}));
  end_effect_preview();
  draw_effect_preview();
  invalidate_effect_preview();
  tbx::present_window(dialog_);
  EXPECT_EQ(GetPixel(dc, 20, 20) & 0xFFFFFF, before);
  ReleaseDC(tbx_get_native_window(dialog_), dc);
}

TEST_F(EffectPreview, DraggingPansTheOtherWayAndStopsAtTheEdge) {
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}));
  desktop.input().at(ms(5)).move_to(POINT{130, 120}).press(Button::Left).drag_by(POINT{10, 0}, 2, ms(10))
      .drag_by(POINT{200, 300}, 2, ms(10)).release(Button::Left);
  TbxEventRecord down;
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);
  EXPECT_TRUE(preview_track_click(&down));
  EXPECT_EQ(effect_preview_state().pan_h, 0);
  EXPECT_EQ(effect_preview_state().pan_v, 0);
  EXPECT_EQ(shown(0, 0) & 0xFFFFFF, pattern(0, 0));  // the composite of the new area is shown at once
}

// While the user pans, the preview shows the document as the window does: a layer's mask hides
// what it masks out.
TEST_F(EffectPreview, WhilePanningALayerShowsUnderItsMask) {
  ASSERT_TRUE(add_opaque_layer(ShortRect{0, 0, 10, 10}, 0x00ABCDEF));
  auto* masked = static_cast<layer*>(cruiser::from_link(canvas_->children.prev));
  masked->attributes.mask_enabled = 1;  // its top bytes are its transparency
  auto* mask = new LayerMask;
  ASSERT_TRUE(mask->mask_plane.adopt(IRIP::CreatePictureDatabase(3, 10, 0, tdt_pixel32, 0, 0), nullptr));
  mask->bounds = ShortRect{0, 0, 10, 10};
  mask->enabled = 1;  // all 0: nothing of the layer shows
  masked->layer_mask = mask;
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}));
  desktop.input().at(ms(5)).move_to(POINT{130, 120}).press(Button::Left).drag_by(POINT{200, 300}, 2, ms(10))
      .release(Button::Left);
  TbxEventRecord down;
  tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
  ASSERT_EQ(down.what, kTbxMouseDown);
  EXPECT_TRUE(preview_track_click(&down));
  EXPECT_EQ(shown(5, 5) & 0xFFFFFF, pattern(5, 5));
  masked->layer_mask = nullptr;
  mask->mask_plane.release();
  delete mask;
}

TEST_F(EffectPreview, TheCursorOverThePreviewPansOrPicks) {
  cursor_registry().bw_cursors.clear();
  ASSERT_TRUE(begin(canvas_, ShortRect{0, 0, 60, 100}));
  TbxEventRecord idle;
  idle.where = ShortPoint{static_cast<int16_t>(dialog_->port.globalOriginV + 20),
                          static_cast<int16_t>(dialog_->port.globalOriginH + 20)};
  idle.modifiers = 0x100;
  preview_update_cursor(&idle);  // picking is off: the hand even with the command key
  EXPECT_EQ(cursor_registry().bw_cursors.count(kPreviewPanCursor), 1u);
  EXPECT_EQ(cursor_registry().bw_cursors.count(kPreviewPickCursor), 0u);
  set_preview_pick_enabled(true);
  preview_update_cursor(&idle);
  EXPECT_EQ(cursor_registry().bw_cursors.count(kPreviewPickCursor), 1u);
  cursor_registry().bw_cursors.clear();
}

}  // namespace
