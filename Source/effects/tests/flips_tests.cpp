// The flips on real canvases and layers: what moves, what stays (the selection mask), what the
// session records and what one undo brings back.
#include <gtest/gtest.h>

#include "shown_document.h"

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "effects/flips/area_flips.h"
#include "effects/flips/flip_commands.h"
#include "PicDB/picture_database.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/layer_masks.h"
#include "selection/frisket.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_rows.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "document/tree/shape.h"
#include "document/tree/LayerMask.h"
#include "document/tree/MaskChannel.h"
#include "tbx_window.h"
#include "tile_engine_run.h"
#include "wet_paint.h"
#include "win32_user.h"
#include "windows/BrslWinDocWindow.h"

namespace {

class Flips : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("flips", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(20, 100, "/tmp/flips.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    // Each column of row 0 holds its own colour, so a mirror shows where every pixel went.
    for (int16_t x = 0; x < 100; ++x) put(c, x, 0, static_cast<uint32_t>(x));
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    shown_.close();
    tiles_.stop();
  }
  static uint32_t at(picture* p, int16_t x, int16_t y) { return p->plane_database(plane_colour)->GetPixel(y, x); }
  // A layer's pixel at a document point.
  static uint32_t at_doc(cruiser* l, int16_t x, int16_t y) {
    auto* p = dynamic_cast<layer*>(l);
    return p ? at(p, static_cast<int16_t>(x - p->origin_h), static_cast<int16_t>(y - p->origin_v)) : 0xDEADu;
  }
  static void put(picture* p, int16_t x, int16_t y, uint32_t value) {
    p->plane_database(plane_colour)->pb_put(y, x, 1, &value);
  }
  // A mask channel over the canvas whose top left value alone is full.
  MaskChannel* mask_with_top_left_full() {
    MaskChannel* mask = new_mask_channel(c, c->height, c->width);
    if (!mask) return nullptr;
    const uint8_t full = 0xFF;
    mask->mask_plane.database()->pb_put_mask_packed(0, 0, 1, &full);
    return mask;
  }
  static uint8_t mask_value(MaskChannel* mask, int16_t x, int16_t y) {
    uint8_t v = 0xAA;
    mask->mask_plane.database()->pb_get_mask_packed(y, x, 1, &v, false);
    return v;
  }
  // An empty 30-wide layer at column 10, selected and current.
  layer* add_current_layer() {
    layer* l = create_layer(20, 30, kEmptyLayerPixel);
    if (!l) return nullptr;
    l->origin_h = 10;
    l->bounds = ShortRect{0, 10, 20, 40};
    l->selected = 1;
    c->append_child(l);
    c->current_layer = l;
    return l;
  }
  void select_rect(ShortRect r) {
    c->selection_state.marquee = r;
    c->selection_state.marquee_shown = 1;
    c->selection_active = 1;
    c->has_sel_rect = 1;  // a rectangle selection
  }
  std::vector<uint8_t> recorded_opcodes() const {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < recording_.bytes.size(); i += 8) out.push_back(recording_.bytes[i + 1]);
    return out;
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(Flips, FlipHorizontalMirrorsOnlyTheRectangleKeepsTheMaskByteAndUndoes) {
  select_rect(ShortRect{0, 10, 5, 20});
  put(c, 10, 0, 0x0000000A);  // selected (mask byte 0)
  put(c, 19, 0, 0xFF000013);  // unselected
  flip_horizontal();
  EXPECT_EQ(at(c, 10, 0), 0x00000013u);  // the colour moved, the place keeps its mask byte
  EXPECT_EQ(at(c, 19, 0), 0xFF00000Au);
  EXPECT_EQ(at(c, 11, 0), 18u);
  EXPECT_EQ(at(c, 9, 0), 9u);  // outside the rectangle
  EXPECT_EQ(at(c, 20, 0), 20u);
  ASSERT_EQ(recording_.bytes.size(), 8u);  // "flip_horizontal": the header alone
  EXPECT_EQ(recording_.bytes[1], kFlipHorizontalOpcode);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 10, 0), 0x0000000Au);
  EXPECT_EQ(at(c, 11, 0), 11u);
}

TEST_F(Flips, AreaFlipsLeaveTheMiddleAndOnePixelAreasAlone) {
  struct Case {
    ShortRect rect;
    int16_t x;
    uint32_t expected;
  };
  const Case cases[] = {
      {{0, 40, 1, 41}, 40, 40u},  // one pixel wide: nothing changes
      {{0, 40, 1, 45}, 42, 42u},  // odd width: the middle pixel stays
      {{0, 40, 1, 45}, 40, 44u},
      {{0, 40, 1, 45}, 44, 40u},
  };
  for (const Case& k : cases) {
    for (int16_t x = 0; x < 100; ++x) put(c, x, 0, static_cast<uint32_t>(x));
    flip_area_horizontal(c, k.rect);
    EXPECT_EQ(at(c, k.x, 0), k.expected) << k.rect.left << ".." << k.rect.right << " at " << k.x;
  }
}

TEST_F(Flips, FlipVerticalExchangesRowsOfTheWholeCanvas) {
  put(c, 3, 19, 0x00ABCDEF);
  flip_vertical();
  EXPECT_EQ(at(c, 3, 0), 0x00ABCDEFu);
  EXPECT_EQ(at(c, 3, 19), 3u);
  EXPECT_EQ(recorded_opcodes(), std::vector<uint8_t>{kFlipVerticalOpcode});
}

TEST_F(Flips, TheCanvasFlipMirrorsEveryLayerToTheOtherSideAsOneUndoStep) {
  layer* l = create_layer(20, 30, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  l->origin_h = 10;
  l->bounds = ShortRect{0, 10, 20, 40};
  c->append_child(l);
  put(l, 0, 0, 0x00112233);  // the layer's left edge
  flip_canvas_horizontal(0);
  ASSERT_NE(c->first_child(), nullptr);
  cruiser* flipped = c->first_child();
  EXPECT_EQ(flipped->bounds.left, 60);
  EXPECT_EQ(flipped->bounds.right, 90);
  EXPECT_EQ(at_doc(flipped, 89, 0), 0x00112233u);  // now its right edge
  EXPECT_EQ(at(c, 0, 0), 99u);           // the canvas mirrored over its width
  EXPECT_EQ(recorded_opcodes(), std::vector<uint8_t>{static_cast<uint8_t>(kFlipCanvasHorizontalOpcode & 0xFF)});
  undo_last_operation(false);
  EXPECT_EQ(at(c, 0, 0), 0u);
  ASSERT_NE(c->first_child(), nullptr);
  EXPECT_EQ(c->first_child()->bounds.left, 10);
  EXPECT_EQ(at_doc(c->first_child(), 10, 0), 0x00112233u);
}

TEST_F(Flips, ALayerTargetIsMirroredInPlace) {
  layer* l = add_current_layer();
  ASSERT_NE(l, nullptr);
  put(l, 0, 0, 0x00445566);
  flip_horizontal();
  cruiser* now = c->current_layer;
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->bounds.left, 10);
  EXPECT_EQ(now->bounds.right, 40);
  EXPECT_EQ(at_doc(now, 39, 0), 0x00445566u);
  EXPECT_EQ(at(c, 0, 0), 0u);  // the canvas under it is untouched
  EXPECT_EQ(recorded_opcodes(), std::vector<uint8_t>{kFlipHorizontalOpcode});
  c->current_layer = nullptr;
}

// A layer of odd width or height is mirrored about its own middle, and its mask with it: the
// mask's mark lands where the pixel's does, either way; undo gives the layer its own mask back.
TEST_F(Flips, ALayerMaskOfAnOddSizedLayerIsMirroredWithItsPixels) {
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    layer* l = create_layer(19, 31, kEmptyLayerPixel);
    ASSERT_NE(l, nullptr);
    l->origin_h = 10;
    l->bounds = ShortRect{0, 10, 19, 41};
    c->append_child(l);
    c->current_layer = l;
    l->selected = 1;
    ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
    const uint8_t mark = 7;
    // The layer's first column (or row), at its top-left corner.
    put(l, 0, 0, 0x00445566);
    const ShortRect r = mask_bounds_in_canvas(*l->layer_mask);
    l->layer_mask->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(0 - r.top), static_cast<int16_t>(10 - r.left),
                                                            1, &mark);
    if (horizontal)
      flip_horizontal();
    else
      flip_vertical();
    auto* now = dynamic_cast<layer*>(c->current_layer);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, l);
    const int16_t h = horizontal ? 40 : 10, v = horizontal ? 0 : 18;
    EXPECT_EQ(at_doc(now, h, v), 0x00445566u);
    uint8_t got = 0;
    layer_mask_get_row(now->layer_mask, v, h, 1, &got);
    EXPECT_EQ(got, mark);
    layer_mask_get_row(now->layer_mask, horizontal ? v : v - 1, horizontal ? h - 1 : h, 1, &got);
    EXPECT_EQ(got, 255);

    undo_last_operation(false);
    ASSERT_EQ(c->current_layer, l);
    layer_mask_get_row(l->layer_mask, 0, 10, 1, &got);
    EXPECT_EQ(got, mark);
    l->selected = 0;
    c->current_layer = nullptr;
  }
}

// A flipped layer replaces the old one in the stack; the window must show the new one at once,
// not at its next repaint for some other reason.
TEST_F(Flips, AFlippedLayerIsShownAgainInTheWindow) {
  ASSERT_NE(add_current_layer(), nullptr);
  HWND native = tbx_get_native_window(c->port);
  ASSERT_NE(native, nullptr);
  for (void (*flip)() : {flip_horizontal, flip_vertical}) {
    shown_.desktop().run_until_idle();
    ValidateRect(native, nullptr);
    flip();
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(native, &update, FALSE));
  }
  c->current_layer = nullptr;
}

TEST_F(Flips, WithAMaskChannelChosenOnlyTheMaskIsMirroredInsideTheRectangle) {
  MaskChannel* mask = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(mask, nullptr);
  ChannelEntry* row = new_channel_entry(c, c, kChannelEntryCanvasMask, "m", mask);
  ASSERT_NE(row, nullptr);
  select_channel(c, row);
  IPictureDatabase* values = mask->mask_plane.database();
  const uint8_t full = 0xFF;
  values->pb_put_mask_packed(2, 10, 1, &full);
  select_rect(ShortRect{0, 10, 5, 20});
  flip_horizontal();
  uint8_t left = 0xAA, right = 0xAA;
  values->pb_get_mask_packed(2, 10, 1, &left, false);
  values->pb_get_mask_packed(2, 19, 1, &right, false);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0xFF);
  EXPECT_EQ(at(c, 10, 0), 10u);  // the picture itself stays
  EXPECT_EQ(recorded_opcodes(), std::vector<uint8_t>{kFlipHorizontalOpcode});
  undo_last_operation(false);
  values = mask->mask_plane.database();
  values->pb_get_mask_packed(2, 10, 1, &left, false);
  EXPECT_EQ(left, 0xFF);
  select_channel(c, nullptr);
}

TEST_F(Flips, MaskChannelsFollowOnlyAFlipOfTheWholePicture) {
  MaskChannel* mask = mask_with_top_left_full();
  ASSERT_NE(mask, nullptr);
  const auto value_at = [&](int16_t x) { return mask_value(mask, x, 0); };
  flip_area_horizontal(c, ShortRect{0, 0, 5, 10});
  EXPECT_EQ(value_at(0), 0xFF);  // a part of the picture: the channel stays over its pixels
  flip_area_horizontal(c, ShortRect{0, 0, c->height, c->width});
  EXPECT_EQ(value_at(99), 0xFF);
  EXPECT_EQ(value_at(0), 0);
}

// Undo of a canvas flip puts back what the flip mirrored beside the pixels: the mask channels, the
// vector selection and the shown grids; redo mirrors them again.
TEST_F(Flips, UndoingACanvasFlipPutsItsMaskChannelsAndGridsBack) {
  MaskChannel* mask = mask_with_top_left_full();
  ASSERT_NE(mask, nullptr);
  const auto value_at = [&](int16_t x, int16_t y) { return mask_value(mask, x, y); };
  c->layout_grid.enabled = 1;
  c->layout_grid.x = 0.25;
  c->layout_grid.y = 0.125;
  c->divine_proportion.enabled = 1;
  c->divine_proportion.x = 0.1;
  c->divine_proportion.orientation = 0;
  auto* square = new Frisket;  // a vector selection from (2, 1) to (4, 3)
  square->flags = kFrisketActive;
  for (auto [h, v] : {std::pair{2, 1}, {4, 1}, {4, 3}, {2, 3}, {2, 1}})
    square->points.push_back(FrisketPoint{h * 65536, v * 65536});
  square->last_point = 4;
  compute_frisket_bounds(square);
  list_append(c->frisket_list, square->link);
  const auto first_point = [&] {
    EXPECT_FALSE(list_head_empty(c->frisket_list));
    return list_head_empty(c->frisket_list) ? FrisketPoint{} : Frisket::from_link(c->frisket_list.next)->points[0];
  };
  const LayoutGridParam grid_before = c->layout_grid;
  const GoldenGridParam divine_before = c->divine_proportion;
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    // Where the corner's mask value lies once mirrored.
    const int16_t far_x = horizontal ? 99 : 0, far_y = horizontal ? 0 : 19;
    const auto expect_mirrored = [&] {
      EXPECT_EQ(value_at(far_x, far_y), 0xFF);
      EXPECT_EQ(value_at(0, 0), 0);
      EXPECT_DOUBLE_EQ(c->layout_grid.x, horizontal ? -0.25 : 0.25);
      EXPECT_DOUBLE_EQ(c->layout_grid.y, horizontal ? 0.125 : -0.125);
      EXPECT_NE(c->divine_proportion, divine_before);
      EXPECT_EQ(first_point().h, (horizontal ? 98 : 2) * 65536);
      EXPECT_EQ(first_point().v, (horizontal ? 1 : 19) * 65536);
    };
    horizontal ? flip_canvas_horizontal(0) : flip_canvas_vertical(0);
    expect_mirrored();
    undo_last_operation(false);
    EXPECT_EQ(value_at(0, 0), 0xFF);
    EXPECT_EQ(value_at(far_x, far_y), 0);
    EXPECT_EQ(c->layout_grid, grid_before);
    EXPECT_EQ(c->divine_proportion, divine_before);
    EXPECT_EQ(first_point().h, 2 * 65536);
    EXPECT_EQ(first_point().v, 1 * 65536);
    redo_last_operation();
    expect_mirrored();
    undo_last_operation(false);
  }
}

// A half turn keeps the canvas once for its undo, not once for each of its flips, and undo and
// redo still give back the canvas, its mask channel and its layer exactly.
TEST_F(Flips, AHalfTurnKeepsTheCanvasOnceAndUndoesAndRedoesExactly) {
  layer* l = add_current_layer();
  ASSERT_NE(l, nullptr);
  put(l, 0, 0, 0x00112233);
  MaskChannel* mask = mask_with_top_left_full();
  ASSERT_NE(mask, nullptr);
  const auto mask_at = [&](int16_t x, int16_t y) { return mask_value(mask, x, y); };
  put(c, 5, 19, 0x00ABCDEF);
  const auto expect_turned = [&] {
    EXPECT_EQ(at(c, 0, 19), 99u);
    EXPECT_EQ(at(c, 94, 0), 0x00ABCDEFu);
    EXPECT_EQ(mask_at(99, 19), 0xFF);
    EXPECT_EQ(mask_at(0, 0), 0);
    ASSERT_NE(c->first_child(), nullptr);
    EXPECT_EQ(c->first_child()->bounds.left, 60);
    EXPECT_EQ(at_doc(c->first_child(), 89, 19), 0x00112233u);
  };
  const auto expect_as_before = [&] {
    EXPECT_EQ(at(c, 0, 0), 0u);
    EXPECT_EQ(at(c, 99, 0), 99u);
    EXPECT_EQ(at(c, 5, 19), 0x00ABCDEFu);
    EXPECT_EQ(mask_at(0, 0), 0xFF);
    EXPECT_EQ(mask_at(99, 19), 0);
    ASSERT_NE(c->first_child(), nullptr);
    EXPECT_EQ(c->first_child()->bounds.left, 10);
    EXPECT_EQ(at_doc(c->first_child(), 10, 0), 0x00112233u);
  };
  ASSERT_TRUE(flip_canvas_both_ways());
  expect_turned();
  int whole_canvas_records = 0;
  for (ListNode* n = c->undo_records.next; n && n != &c->undo_records; n = n->next)
    whole_canvas_records += undo_record_from_link(n)->kind == undo_canvas_flip;
  EXPECT_EQ(whole_canvas_records, 1);
  undo_last_operation(false);
  expect_as_before();
  redo_last_operation();
  expect_turned();
  undo_last_operation(false);
  expect_as_before();
}

TEST_F(Flips, TheFlipRecordsPlayBackThroughTheirOwnHandlers) {
  for (int16_t opcode : {kFlipVerticalOpcode, kFlipHorizontalOpcode, kFlipCanvasHorizontalOpcode,
                         kFlipCanvasVerticalOpcode})
    EXPECT_NE(builtin_opcode_handler(opcode), unavailable_script_command) << opcode;
  ScriptRecordHeader header{kFlipCanvasHorizontalOpcode, 0, 8};
  ASSERT_TRUE(builtin_opcode_handler(kFlipCanvasHorizontalOpcode)(kScriptPlay, nullptr, &header, nullptr));
  EXPECT_EQ(at(c, 0, 0), 99u);
}

// Two selected shapes side by side change places: both turn about the middle of their common
// bounds; undo gives the points back.
TEST_F(Flips, SelectedShapesTurnAboutTheirCommonMiddle) {
  shape* a = add_shape_to_canvas(c, rectangle_points(ShortRect{2, 10, 8, 20}), false);
  shape* b = add_shape_to_canvas(c, rectangle_points(ShortRect{2, 40, 8, 60}), false);
  ASSERT_TRUE(a && b);
  a->selected = b->selected = 1;
  c->current_layer = b;
  flip_horizontal();
  EXPECT_EQ(a->bounds.left, 50);
  EXPECT_EQ(a->bounds.right, 60);
  EXPECT_EQ(b->bounds.left, 10);
  EXPECT_EQ(b->bounds.right, 30);
  undo_last_operation(false);
  EXPECT_EQ(a->bounds.left, 10);
  EXPECT_EQ(b->bounds.left, 40);
  // A current shape that is not selected turns about its own middle.
  a->selected = b->selected = 0;
  c->current_layer = a;
  const int32_t first = shape_points(*a)[0].anchor[0];
  flip_horizontal();
  EXPECT_EQ(shape_points(*a)[0].anchor[0], 30 * 65536 - first);
  EXPECT_EQ(a->bounds.left, 10);
  EXPECT_EQ(a->bounds.right, 20);
  c->current_layer = nullptr;
}

// A flipped shape changes nothing but its points, so the window must be told to draw it again;
// without that the old shape stayed on screen until something else redrew the view.
TEST_F(Flips, FlippedShapesAreDrawnAgain) {
  shape* a = add_shape_to_canvas(c, rectangle_points(ShortRect{2, 10, 8, 30}), false);
  ASSERT_NE(a, nullptr);
  HWND native = tbx_get_native_window(c->get_doc_window()->GetToolboxWindow());
  for (const bool selected : {true, false}) {
    a->selected = selected ? 1 : 0;
    c->current_layer = a;
    shown_.desktop().run_until_idle();
    ValidateRect(native, nullptr);
    flip_horizontal();
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(native, &update, FALSE)) << "selected " << selected;
  }
  c->current_layer = nullptr;
}

// Wet paint goes with the pixels a flip moves, and stays live there: it spreads and dries where
// it now lies, on the canvas and on a layer, flipped in place or to the other side of the canvas.
struct WetFlip {
  const char* name;
  bool on_layer;  // the paint is the layer's, at document column 12; else the canvas's, at 2
  void (*flip)();
  int16_t x, y, nx, ny;  // where the paint lies after the flip, and a dry neighbour (document)
};

void PrintTo(const WetFlip& f, std::ostream* out) { *out << f.name; }

class WetFlips : public Flips, public ::testing::WithParamInterface<WetFlip> {};

TEST_P(WetFlips, FlippedWetPaintSpreadsAndDriesWhereItNowLies) {
  const WetFlip& k = GetParam();
  picture* target = c;
  if (k.on_layer) target = add_current_layer();
  ASSERT_NE(target, nullptr);
  const auto at_plane = [](const picture* p, int16_t x, int16_t y) {
    return std::pair<int16_t, int16_t>{static_cast<int16_t>(x - p->origin_h), static_cast<int16_t>(y - p->origin_v)};
  };
  const auto [lx, ly] = at_plane(target, k.on_layer ? 12 : 2, 5);
  ASSERT_TRUE(testkit::lay_wet_paint(target, ShortRect{ly, lx, static_cast<int16_t>(ly + 1), static_cast<int16_t>(lx + 1)}));
  k.flip();
  auto* now = k.on_layer ? dynamic_cast<picture*>(c->first_child()) : static_cast<picture*>(c);
  ASSERT_NE(now, nullptr);
  const auto [x, y] = at_plane(now, k.x, k.y);
  const auto [nx, ny] = at_plane(now, k.nx, k.ny);
  testkit::expect_spreads_and_dries(now, x, y, nx, ny);
  c->current_layer = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    EachFlip, WetFlips,
    ::testing::Values(WetFlip{"Flip Horizontal", false, flip_horizontal, 97, 5, 96, 5},
                      WetFlip{"Flip Canvas Vertical", false, [] { flip_canvas_vertical(0); }, 2, 14, 3, 14},
                      WetFlip{"Flip Horizontal of a layer", true, flip_horizontal, 37, 5, 36, 5},
                      WetFlip{"Flip Vertical of a layer", true, flip_vertical, 12, 14, 13, 14},
                      WetFlip{"Flip Canvas Horizontal with a layer", true, [] { flip_canvas_horizontal(0); }, 87, 5, 86, 5}),
    [](const ::testing::TestParamInfo<WetFlip>& info) {
      std::string name;
      for (const char* ch = info.param.name; *ch; ++ch)
        if (std::isalnum(static_cast<unsigned char>(*ch))) name += *ch;
      return name;
    });

// Undo gives the canvas its wet paint back where it was, and the paint is live there again.
TEST_F(Flips, WetPaintAFlipMovedComesBackLiveWithUndo) {
  ASSERT_TRUE(testkit::lay_wet_paint(c, ShortRect{5, 2, 6, 3}));
  flip_canvas_horizontal(0);
  undo_last_operation(false);
  testkit::expect_spreads_and_dries(c, 2, 5, 3, 5);
}

}  // namespace
