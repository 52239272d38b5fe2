#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/water_color_layer.h"
#include "effects/liquid_ink_layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "selection/clipboard/clipboard_commands.h"
#include "document/layers/current_layer.h"
#include "selection/pixels/clear_selection.h"
#include "windows/clear_commands.h"
#include "selection/commands/saved_selection.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/floating/lift_selection.h"
#include "selection/frisket.h"
#include "selection/pixels/erase_selected_area.h"
#include "selection/pixels/invert_selection.h"
#include "selection/private_clipboard.h"
#include "selection/layer_moves.h"
#include "selection/selection_faults.h"
#include "selection/selection_mask.h"
#include "selection/selection_script_commands.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "selection_fixture.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "shown_document.h"
#include "wet_paint.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "windows/edit_area_registry.h"

namespace {

class ClipboardCommands : public seltest::SelectionTest {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    SelectionTest::SetUp();
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    install_undo_pool();
    set_undo_levels(8);
    ShortRect whole{0, 0, kHeight, kWidth};
    fill_mask_rect(c, &whole);
    recording_ = ScriptSession{};
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    set_private_clipboard(nullptr);
    shown_.close();  // the document goes with its window
    c = nullptr;
    SelectionTest::TearDown();
  }
  void select_rectangle(const ShortRect& r) {
    set_mask(c, r, 0);
    c->selection_active = 1;
    c->has_sel_rect = 1;
    c->selection_state.marquee = r;
    c->mask_bounds = r;
  }
  // A mask selection: the given mask byte over the rectangle, nothing selected elsewhere.
  void select_mask(const ShortRect& r, uint8_t value) {
    set_mask(c, r, value);
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    c->mask_bounds = r;
  }
  std::vector<int16_t> recorded_opcodes() const {
    std::vector<int16_t> out;
    for (size_t at = 0; at + 8 <= recording_.bytes.size();) {
      const auto& b = recording_.bytes;
      out.push_back(static_cast<int16_t>(b[at] << 8 | b[at + 1]));
      const int32_t length = b[at + 4] << 24 | b[at + 5] << 16 | b[at + 6] << 8 | b[at + 7];
      at += static_cast<size_t>(length);
    }
    return out;
  }
  ScriptSession recording_;
};

TEST(ClipCopySpans, FitsTheBlockIntoBothImagesHorizontalAxisFirst) {
  struct Case {
    int32_t sx, sy, w, h, dx, dy;
    int32_t want_sx, want_sy, want_w, want_h, want_dx, want_dy;
  };
  const Case cases[] = {
      {0, 0, 20, 10, -5, 0, 5, 0, 15, 10, 0, 0},     // destination origin before the image
      {0, 0, 20, 10, 90, 95, 0, 0, 10, 5, 90, 95},   // cut at the destination's far edges
      {-3, -4, 20, 10, 0, 0, 0, 0, 17, 6, 3, 4},     // source origin before the source
      {45, 0, 20, 10, 0, 0, 45, 0, 5, 10, 0, 0},     // cut at the source's right edge
      {0, 0, 20, 10, 200, 0, 0, 0, 0, 10, 200, 0},   // nothing left: the width becomes 0
  };
  for (const Case& k : cases) {
    int32_t sx = k.sx, sy = k.sy, w = k.w, h = k.h, dx = k.dx, dy = k.dy;
    clip_copy_spans(sx, sy, w, h, dx, dy, 50, 40, 100, 100);
    EXPECT_EQ((std::vector<int32_t>{sx, sy, w, h, dx, dy}),
              (std::vector<int32_t>{k.want_sx, k.want_sy, k.want_w, k.want_h, k.want_dx, k.want_dy}))
        << k.sx << "," << k.sy << " -> " << k.dx << "," << k.dy;
  }
}

TEST(EraseKernels, SelectedPixelsTakeTheFillInProportionToTheirSelection) {
  // The canvas by its own mask byte: 0 takes the fill, 255 stays, between is the four-byte blend.
  EXPECT_EQ(erase_canvas_value(0x00102030, 0x00FFFFFF), 0x00FFFFFFu);
  EXPECT_EQ(erase_canvas_value(0xFF102030, 0x00FFFFFF), 0xFF102030u);
  EXPECT_EQ(erase_canvas_value(0x80000000, 0x00FFFFFF), 0x407F7F7Fu);  // the mask byte moves too
  // A layer by the canvas mask byte under it, filled with transparency.
  struct Case {
    uint32_t value, c, want;
  };
  for (const Case& k : {Case{0x28112233, 0, 0xFF000000}, Case{0x28112233, 255, 0x28112233},
                        Case{0x28112233, 128, 0x94112233}, Case{0xFFFFFFFF, 200, 0xFF000000}})
    EXPECT_EQ(erase_layer_value(k.value, 0xFF000000, k.c), k.want) << std::hex << k.value << " under " << k.c;
  // Depth goes back to the empty base by the same weight, its high half kept.
  EXPECT_EQ(erase_depth_value(0x12340100, 0xFF080000, 0), 0xFF080000u);
  EXPECT_EQ(erase_depth_value(0x12340100, 0xFF080000, 255), 0x12340100u);
  EXPECT_EQ(erase_depth_value(0x12348000, 0xFF080000, 128), 0x12344040u);
  // A watercolour layer's pigment scales each 10-bit density; its water scales as a float.
  const uint32_t pigment = (1023u << 20) | (512u << 10) | 100u;
  EXPECT_EQ(erase_pigment_value(pigment, 0), 0u);
  EXPECT_EQ(erase_pigment_value(pigment, 255), pigment);
  EXPECT_EQ(erase_pigment_value(pigment, 128), (511u << 20) | (256u << 10) | 50u);
  EXPECT_EQ(erase_water_value(0x3F800000, 0), 0u);           // 1.0 dries
  EXPECT_EQ(erase_water_value(0x3F800000, 255), 0x3F800000u);
  EXPECT_EQ(erase_water_value(0x3F800000, 51), 0x3E4CCCCDu);  // 0.2
  // A liquid ink layer's ink moves towards no ink (-0.5).
  EXPECT_EQ(erase_ink_amount_value(0x3F800000, 0), kNoInk);
  EXPECT_EQ(erase_ink_amount_value(0x3F800000, 255), 0x3F800000u);
  const uint32_t less_ink = erase_ink_amount_value(0x3F800000, 51);  // 1.0 - 1.5 * 0.8
  float f = 0;
  std::memcpy(&f, &less_ink, sizeof f);
  EXPECT_NEAR(f, -0.2f, 1e-6f);
  // Wet paint without paint stays so.
  EXPECT_EQ(erase_wet_paint_value(0, 128), 0u);
  EXPECT_EQ(erase_wet_paint_value(0x40102030, 0), 0u);
}

TEST_F(ClipboardCommands, CopyOfARectangleOnALayerKeepsItsPlaceSizeAndPixels) {
  layer* l = add_layer(120, 80, 10, 20, 0x00405060);
  c->set_current_layer(l);
  select_rectangle(ShortRect{30, 40, 80, 140});
  ASSERT_TRUE(copy_selection());
  layer* k = private_clipboard_layer();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->width, 100);
  EXPECT_EQ(k->height, 50);
  EXPECT_EQ(k->bounds.top, 30);
  EXPECT_EQ(k->bounds.left, 40);
  EXPECT_EQ(k->origin_h, 40);
  EXPECT_EQ(k->origin_v, 30);
  EXPECT_EQ(pixel(k, 0, 0), 0x00405060u);
  EXPECT_EQ(pixel(k, 89, 49), 0x00405060u);   // canvas (129, 79): inside the layer
  EXPECT_EQ(pixel(k, 95, 10) >> 24, 0xFFu);   // canvas (135, 40): right of the layer
  EXPECT_TRUE(list_head_empty(k->frisket_list));
  EXPECT_EQ(clipboard_export_pending, 1);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kCopyOpcode});
}

// A copy whose impasto depth plane cannot be made is no copy: it would paste without the depth.
// The memory message comes, the clipboard is left empty (as after any failed copy) and nothing is
// recorded.
TEST_F(ClipboardCommands, ACopyWhosePlaneCannotBeMadeFailsWithTheMemoryMessage) {
  layer* l = add_layer(120, 80, 10, 20, 0x00405060);
  ASSERT_TRUE(l->planes[plane_depth].create_blank(l, l->width, l->height, 0x1234, tdt_int32, 1, 0.0, 65535.0));
  c->set_current_layer(l);
  select_rectangle(ShortRect{30, 40, 80, 140});
  ASSERT_TRUE(copy_selection());
  const layer* whole = private_clipboard_layer();
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(whole->plane_database(plane_depth), nullptr);
  EXPECT_EQ(whole->plane_database(plane_depth)->GetPixel(0, 0), 0x1234u);
  recording_.bytes.clear();
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  testkit::ScopedOverride no_plane(selection_faults().make_plane_like,
                                   [](int16_t, int16_t, IPictureDatabase*) -> IPictureDatabase* { return nullptr; });
  EXPECT_FALSE(copy_selection());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(private_clipboard_layer(), nullptr);
  EXPECT_TRUE(recorded_opcodes().empty());
}

// Wet paint copied from the canvas stays wet in the copy, in a state of the copy's own: it
// spreads and dries there.
TEST_F(ClipboardCommands, CopiedWetPaintStaysWetInTheCopy) {
  ASSERT_TRUE(testkit::lay_wet_paint(c, ShortRect{50, 60, 52, 62}));
  select_rectangle(ShortRect{30, 40, 80, 140});
  ASSERT_TRUE(copy_selection());
  layer* k = private_clipboard_layer();
  ASSERT_NE(k, nullptr);
  EXPECT_NE(k->wet_layer, c->wet_layer);
  const auto h = static_cast<int16_t>(60 - k->origin_h), v = static_cast<int16_t>(50 - k->origin_v);
  testkit::expect_spreads_and_dries(k, h, v, static_cast<int16_t>(h + 2), v);
}

// A watercolour layer's selected rectangle goes to the clipboard as a watercolour layer made
// for that rectangle, its pixels and its wet planes along with it at their places.
TEST_F(ClipboardCommands, CopyFromAWatercolourLayerMakesAWatercolourLayerOfTheRectangle) {
  water_color_layer* water = create_water_color_layer_for_rect(c, ShortRect{0, 0, kHeight, kWidth});
  ASSERT_NE(water, nullptr);
  c->append_child(water);
  const uint32_t paint = 0x00304050;
  const uint32_t wet = 0x3F000000;  // 0.5 as a float
  water->plane_database(plane_colour)
      ->pb_put(static_cast<int16_t>(35 - water->origin_v), static_cast<int16_t>(45 - water->origin_h), 1, &paint);
  water->plane_database(kWaterPlane)
      ->pb_put(static_cast<int16_t>(35 - water->origin_v), static_cast<int16_t>(45 - water->origin_h), 1, &wet);
  c->set_current_layer(water);
  select_rectangle(ShortRect{30, 40, 80, 140});
  ASSERT_TRUE(copy_selection());
  layer* k = private_clipboard_layer();
  ASSERT_NE(k, nullptr);
  ASSERT_NE(as_water_color_layer(k), nullptr);
  EXPECT_EQ(k->kind, kind_watercolour_layer);
  EXPECT_EQ(k->bounds.top, 30);
  EXPECT_EQ(k->bounds.left, 40);
  EXPECT_EQ(k->bounds.bottom, 80);
  EXPECT_EQ(k->bounds.right, 140);
  // The layer covers the rectangle; canvas point (45, 35) is where its pixel went.
  EXPECT_LE(k->origin_h, 40);
  EXPECT_LE(k->origin_v, 30);
  EXPECT_GE(k->origin_h + k->width, 140);
  EXPECT_GE(k->origin_v + k->height, 80);
  const auto h = static_cast<int16_t>(45 - k->origin_h), v = static_cast<int16_t>(35 - k->origin_v);
  EXPECT_EQ(pixel(k, h, v), paint);
  EXPECT_EQ(pixel(k, static_cast<int16_t>(h + 1), v) >> 24, 0xFFu);  // an empty pixel stays empty
  ASSERT_NE(k->plane_database(kWaterPlane), nullptr);
  EXPECT_EQ(k->plane_database(kWaterPlane)->GetPixel(v, h), wet);
  // The copied water is wet paint of the copy's own, to run and dry once pasted.
  const water_color_layer* wet_copy = as_water_color_layer(k);
  EXPECT_EQ(wet_copy->dry, 0);
  EXPECT_EQ(wet_copy->wet_rect.top, v);
  EXPECT_EQ(wet_copy->wet_rect.left, h);
  EXPECT_EQ(wet_copy->wet_rect.bottom, v + 1);
  EXPECT_EQ(wet_copy->wet_rect.right, h + 1);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kCopyOpcode});
}

// A cut through a shaped selection on a watercolour or liquid ink layer takes away what the
// layer's pixels are drawn from, so the paint stays gone when the layer is drawn again, and undo
// gives it back.
TEST_F(ClipboardCommands, ACutThroughAMaskFromAWatercolourOrInkLayerTakesItsPaintAway) {
  const uint32_t pigment = (700u << 20) | (300u << 10) | 900u;
  const uint32_t one = 0x3F800000;  // 1.0 as a float
  struct Case {
    const char* name;
    bool watercolour;
  };
  for (const Case& k : {Case{"watercolour layer", true}, Case{"liquid ink layer", false}}) {
    SCOPED_TRACE(k.name);
    layer* l = nullptr;
    water_color_layer* water = nullptr;
    liquid_ink_layer* ink = nullptr;
    if (k.watercolour) {
      l = water = create_water_color_layer_for_rect(c, ShortRect{0, 0, kHeight, kWidth});
    } else {
      l = ink = create_liquid_ink_layer_for_rect(c, ShortRect{0, 0, kHeight, kWidth});
    }
    ASSERT_NE(l, nullptr);
    c->append_child(l);
    c->set_current_layer(l);
    // Paint at canvas row 5, columns 0 to 29: the selection takes columns 0 to 9 and half of 10
    // to 19.
    const auto v = static_cast<int16_t>(5 - l->origin_v);
    const auto h = [&](int16_t column) { return static_cast<int16_t>(column - l->origin_h); };
    const auto at = [&](int16_t plane, int16_t column) { return l->plane_database(plane)->GetPixel(v, h(column)); };
    const std::vector<uint32_t> ones(30, one), pigments(30, pigment), colours(30, 0x00204080);
    if (water) {
      water->plane_database(kDepositedPlane)->pb_put(v, h(0), 30, pigments.data());
      water->plane_database(kSuspendedPlane)->pb_put(v, h(0), 30, pigments.data());
      water->plane_database(kWaterPlane)->pb_put(v, h(0), 30, ones.data());
      water->dry = 0;
      ASSERT_TRUE(water->composite_rect(nullptr, false));
    } else {
      ink->plane_database(kInkAmountPlane)->pb_put(v, h(0), 30, ones.data());
      ink->plane_database(kInkColourPlane)->pb_put(v, h(0), 30, colours.data());
      render_liquid_ink_layer(ink, nullptr);
    }
    const uint32_t painted = at(plane_colour, 25);
    ASSERT_NE(painted >> 24, 0xFFu);
    ASSERT_EQ(at(plane_colour, 2), painted);
    select_mask(ShortRect{0, 0, 10, 20}, 0);
    set_mask(c, ShortRect{0, 10, 10, 20}, 128);
    cut_selection();
    const int16_t plane = water ? kDepositedPlane : kInkAmountPlane;
    EXPECT_EQ(at(plane, 2), water ? 0u : kNoInk);
    EXPECT_EQ(at(plane, 25), water ? pigment : one);
    if (water) {
      EXPECT_EQ(at(kSuspendedPlane, 2), 0u);
      EXPECT_EQ(at(kWaterPlane, 2), 0u);
      EXPECT_EQ(at(kDepositedPlane, 15), (350u << 20) | (150u << 10) | 450u);  // half selected: half the pigment
      // Drawing the layer again from its planes keeps the cut paint away.
      ASSERT_TRUE(water->composite_rect(nullptr, false));
    } else {
      render_liquid_ink_layer(ink, nullptr);
    }
    EXPECT_EQ(at(plane_colour, 2) >> 24, 0xFFu) << std::hex << at(plane_colour, 2);
    EXPECT_EQ(at(plane_colour, 25), painted);
    undo_last_operation(false);
    EXPECT_EQ(at(plane, 2), water ? pigment : one);
    EXPECT_EQ(at(plane_colour, 2), painted);
    redo_last_operation();
    EXPECT_EQ(at(plane, 2), water ? 0u : kNoInk);
    EXPECT_EQ(at(plane_colour, 2) >> 24, 0xFFu);
    apply_draw_mode(c, 0);
    c->selection_active = 0;
    c->selection_state.mask_selection = 0;
    c->set_current_layer(nullptr);
  }
}

// A copy through a feathered selection on a watercolour layer takes the selected share of the
// pigment and water of each partly selected pixel, so the copy's edge fades when it is drawn
// from its planes, as its colour fades.
TEST_F(ClipboardCommands, CopyThroughAFeatheredMaskFromAWatercolourLayerTakesItsShareOfThePigment) {
  water_color_layer* water = create_water_color_layer_for_rect(c, ShortRect{0, 0, kHeight, kWidth});
  ASSERT_NE(water, nullptr);
  c->append_child(water);
  c->set_current_layer(water);
  const uint32_t pigment = (700u << 20) | (300u << 10) | 900u;
  const uint32_t one = 0x3F800000;  // 1.0 as a float
  const auto v = static_cast<int16_t>(5 - water->origin_v);
  const std::vector<uint32_t> pigments(30, pigment), ones(30, one);
  const auto h0 = static_cast<int16_t>(0 - water->origin_h);
  water->plane_database(kDepositedPlane)->pb_put(v, h0, 30, pigments.data());
  water->plane_database(kSuspendedPlane)->pb_put(v, h0, 30, pigments.data());
  water->plane_database(kWaterPlane)->pb_put(v, h0, 30, ones.data());
  ASSERT_TRUE(water->composite_rect(nullptr, false));
  // Columns 0 to 9 wholly selected, 10 to 19 half, the rest not.
  select_mask(ShortRect{0, 0, 10, 20}, 0);
  set_mask(c, ShortRect{0, 10, 10, 20}, 128);
  ASSERT_TRUE(copy_selection());
  auto* k = as_water_color_layer(private_clipboard_layer());
  ASSERT_NE(k, nullptr);
  const auto at = [&](int16_t plane, int16_t column) {
    return k->plane_database(plane)->GetPixel(static_cast<int16_t>(5 - k->origin_v),
                                              static_cast<int16_t>(column - k->origin_h));
  };
  const uint32_t half = (347u << 20) | (148u << 10) | 446u;  // the 127 of 255 the mask selects
  for (int16_t plane : {kDepositedPlane, kSuspendedPlane}) {
    SCOPED_TRACE(plane);
    EXPECT_EQ(at(plane, 2), pigment);
    EXPECT_EQ(at(plane, 15), half);
  }
  EXPECT_EQ(at(kWaterPlane, 2), one);
  EXPECT_NEAR(water_value(at(kWaterPlane, 15)), 127.0f / 255.0f, 1e-6f);
  // Drawn from its planes, the half-selected edge shows lighter than the wholly selected part.
  ASSERT_TRUE(k->composite_rect(nullptr, false));
  const uint32_t whole = at(plane_colour, 2), edge = at(plane_colour, 15);
  for (int shift : {16, 8, 0}) EXPECT_GT((edge >> shift) & 0xFF, (whole >> shift) & 0xFF) << std::hex << edge;
  apply_draw_mode(c, 0);
  c->selection_active = 0;
  c->selection_state.mask_selection = 0;
  c->set_current_layer(nullptr);
}

TEST_F(ClipboardCommands, CopyThroughAFeatheredMaskTakesTheMoreTransparentByte) {
  layer* l = add_layer(100, 100, 0, 0, 0x28AABBCC);  // layer transparency 40
  c->set_current_layer(l);
  select_mask(ShortRect{10, 10, 20, 30}, 200);
  set_mask(c, ShortRect{10, 20, 20, 30}, 10);
  ASSERT_TRUE(copy_selection());
  layer* k = private_clipboard_layer();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->width, 20);
  EXPECT_EQ(pixel(k, 0, 0), 0xC8AABBCCu);  // under 200: 200
  EXPECT_EQ(pixel(k, 15, 5), 0x28AABBCCu);  // under 10: its own 40
}

TEST_F(ClipboardCommands, CopyOfTheCanvasMaskKeepsItsBytesAndNothingToCopyKeepsTheClipboard) {
  select_mask(ShortRect{0, 0, 4, 4}, 0);
  set_mask(c, ShortRect{0, 0, 4, 2}, 100);
  ASSERT_TRUE(copy_selection());
  layer* k = private_clipboard_layer();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(mask_at(k, 1, 1), 100);
  EXPECT_EQ(mask_at(k, 3, 3), 0);
  EXPECT_EQ(pixel(k, 3, 3) & 0x00FFFFFF, 0x102030u);

  c->selection_active = 0;  // no selection, no current layer
  recording_.bytes.clear();
  EXPECT_FALSE(copy_selection());
  EXPECT_EQ(private_clipboard_layer(), k);
  EXPECT_TRUE(recording_.bytes.empty());
}

TEST_F(ClipboardCommands, CutOfACanvasRectangleLeavesPaperUndoesAndRecordsOnlyTheCut) {
  c->paper_colour = 0x00FFFFFF;
  select_rectangle(ShortRect{5, 5, 15, 25});
  cut_selection();
  ASSERT_NE(private_clipboard_layer(), nullptr);
  EXPECT_EQ(pixel(c, 10, 10) & 0x00FFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(c, 30, 10) & 0x00FFFFFF, 0x102030u);
  EXPECT_EQ(pixel(private_clipboard_layer(), 5, 5) & 0x00FFFFFF, 0x102030u);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));  // the selection is switched off
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kCutOpcode});
  undo_last_operation(false);
  EXPECT_EQ(pixel(c, 10, 10) & 0x00FFFFFF, 0x102030u);
}

// A cut or a delete switches the selection off with the pixels it takes: undoing it puts the
// selection back as it was (a copy then copies the same part again), redoing switches it off
// again. Edit > Clear keeps the selection in force all along.
TEST_F(ClipboardCommands, UndoingACutOrAClearPutsTheSelectionBackAndRedoTakesItAway) {
  enum class Step { cut, delete_contents, clear };
  struct Case {
    const char* name;
    Step step;
    bool on_grouped_layer;
    bool feathered;
  };
  const Case cases[] = {
      {"cut on the canvas", Step::cut, false, false},
      {"cut through a feathered mask", Step::cut, false, true},
      {"cut on a layer inside a group", Step::cut, true, false},
      {"delete on the canvas", Step::delete_contents, false, false},
      {"delete on a layer inside a group", Step::delete_contents, true, true},
      {"clear on the canvas", Step::clear, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    layer* l = nullptr;
    if (k.on_grouped_layer) {
      cruiser_group* g = create_layer_group();
      ASSERT_NE(g, nullptr);
      l = add_layer(60, 60, 0, 0, 0x00405060);
      list_unlink(l->link);
      g->append_child(l);
      c->append_child(g);
      c->set_current_layer(l);
    }
    select_mask(ShortRect{10, 10, 20, 30}, 0);
    if (k.feathered) set_mask(c, ShortRect{10, 20, 20, 30}, 128);
    apply_draw_mode(c, 2);
    const std::vector<uint8_t> mask_before{mask_at(c, 15, 15), mask_at(c, 25, 15), mask_at(c, 35, 15)};
    const UndoRecord* before = newest_undo_record(c);
    switch (k.step) {
      case Step::cut: cut_selection(); break;
      case Step::delete_contents: clear_selection_contents(c, 0, 0); break;
      case Step::clear: clear_selection(edit_area_of(c), true); break;
    }
    EXPECT_EQ(canvas_has_selection(c, nullptr), k.step == Step::clear);
    ASSERT_NE(newest_undo_record(c), before);  // the step's own record
    undo_last_operation(false);
    ASSERT_TRUE(canvas_has_selection(c, nullptr));
    EXPECT_TRUE(c->draw_restricted && c->draw_inside);
    EXPECT_EQ((std::vector<uint8_t>{mask_at(c, 15, 15), mask_at(c, 25, 15), mask_at(c, 35, 15)}), mask_before);
    set_private_clipboard(nullptr);
    ASSERT_TRUE(copy_selection());
    ASSERT_NE(private_clipboard_layer(), nullptr);
    EXPECT_EQ(private_clipboard_layer()->width, 20);
    redo_last_operation();
    EXPECT_EQ(canvas_has_selection(c, nullptr), k.step == Step::clear);
    // The next case starts afresh.
    apply_draw_mode(c, 0);
    c->selection_active = 0;
    c->selection_state.mask_selection = 0;
    if (l) {
      c->set_current_layer(nullptr);
    }
  }
}

// A paste switches the selection off with its own step: undoing it puts the rectangle back in
// force, and the rectangle's own step undone after it still has the rectangle for its redo.
TEST_F(ClipboardCommands, UndoAndRedoThroughARectangleSelectionAndAPasteKeepTheSelection) {
  const ShortRect rect{10, 20, 30, 60};
  ASSERT_TRUE(select_rect_shape(c, rect, true));
  ASSERT_TRUE(copy_selection());
  set_current_edit_area(edit_area_of(c));  // as the window's activation makes it
  paste_in_place(true);
  auto* pasted = dynamic_cast<layer*>(c->current_layer);
  ASSERT_NE(pasted, nullptr);
  auto same_rect = [](const ShortRect& a, const ShortRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  };
  struct State {
    bool selected;
    bool pasted_layer;
  };
  auto expect_state = [&](const char* step, State want) {
    SCOPED_TRACE(step);
    uint8_t rectangle = 0;
    EXPECT_EQ(canvas_has_selection(c, &rectangle), want.selected);
    if (want.selected) {
      EXPECT_EQ(rectangle, 1);
      EXPECT_TRUE(same_rect(c->selection_state.marquee, rect));
      EXPECT_TRUE(c->draw_restricted && c->draw_inside);
      EXPECT_EQ(mask_at(c, 30, 15), 0);    // inside the rectangle
      EXPECT_EQ(mask_at(c, 70, 15), 255);  // outside it
    }
    EXPECT_EQ(!list_head_empty(c->children) && c->children.next == &pasted->link, want.pasted_layer);
    EXPECT_EQ(pixel(c, 30, 15) & 0x00FFFFFF, 0x102030u);
    if (want.pasted_layer) {
      EXPECT_TRUE(same_rect(pasted->bounds, rect));
      const auto h = static_cast<int16_t>(rect.left + 5 - pasted->origin_h);
      const auto v = static_cast<int16_t>(rect.top + 5 - pasted->origin_v);
      EXPECT_EQ(pixel(pasted, h, v), 0x00102030u);  // the copied colour, opaque
    }
  };
  expect_state("pasted", {false, true});
  undo_last_operation(false);
  expect_state("paste undone", {true, false});
  undo_last_operation(false);
  expect_state("rectangle undone", {false, false});
  redo_last_operation();
  expect_state("rectangle redone", {true, false});
  redo_last_operation();
  expect_state("paste redone", {false, true});
  undo_last_operation(false);
  expect_state("paste undone again", {true, false});
}

// The selection a cut or a delete puts back on undo comes with the marquee as the user left it:
// hidden stays hidden, through redo and a second undo too.
TEST_F(ClipboardCommands, UndoingACutKeepsTheMarqueeAsTheUserLeftIt) {
  enum class Step { cut, delete_contents };
  for (const Step step : {Step::cut, Step::delete_contents}) {
    for (const bool shown : {false, true}) {
      SCOPED_TRACE(std::string(step == Step::cut ? "cut" : "delete") + (shown ? ", marquee shown" : ", marquee hidden"));
      select_mask(ShortRect{10, 10, 20, 30}, 0);
      show_marquee(c, shown);
      if (step == Step::cut) {
        cut_selection();
      } else {
        clear_selection_contents(c, 0, 0);
      }
      ASSERT_FALSE(canvas_has_selection(c, nullptr));
      undo_last_operation(false);
      ASSERT_TRUE(canvas_has_selection(c, nullptr));
      EXPECT_EQ(c->selection_state.marquee_shown != 0, shown);
      redo_last_operation();
      undo_last_operation(false);
      ASSERT_TRUE(canvas_has_selection(c, nullptr));
      EXPECT_EQ(c->selection_state.marquee_shown != 0, shown);
      c->selection_active = 0;
      c->selection_state.mask_selection = 0;
    }
  }
}

TEST_F(ClipboardCommands, CutOnALayerWithoutPreservedTransparencyClearsOnlyTheSelectedPart) {
  layer* l = add_layer(60, 60, 0, 0, 0x00405060);
  c->set_current_layer(l);
  select_mask(ShortRect{0, 0, 10, 10}, 0);
  set_mask(c, ShortRect{0, 5, 10, 10}, 128);
  cut_selection();
  EXPECT_EQ(pixel(l, 2, 2), 0xFF000000u);
  EXPECT_EQ(mask_at(l, 7, 2), 0x80);  // half selected: half transparent
  EXPECT_EQ(pixel(l, 20, 20), 0x00405060u);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kCutOpcode});
}

TEST_F(ClipboardCommands, CutWithoutASelectionOnAnImageLayerDoesNothing) {
  layer* l = add_layer(60, 60, 0, 0, 0x00405060);
  c->set_current_layer(l);
  cut_selection();
  EXPECT_EQ(private_clipboard_layer(), nullptr);
  EXPECT_EQ(pixel(l, 2, 2), 0x00405060u);
  EXPECT_TRUE(recording_.bytes.empty());
}

// A text layer goes to the clipboard whole, as a text layer: the document keeps its own layer
// current and stays unchanged, paste makes another text layer of the same text where it is put, and cut takes the
// layer away after copying it.
TEST_F(ClipboardCommands, CopyOfATextLayerHoldsTheTextThatPasteAndCutUse) {
  text_cruiser* t = create_text_layer(60 << 16, 80 << 16, c, nullptr);
  ASSERT_NE(t, nullptr);
  c->append_child(t);
  for (unsigned char ch : std::string("Hi")) t->text_record->insert_character(ch, false);
  c->set_current_layer(t);
  c->document_changed.changed = 0;
  ASSERT_TRUE(copy_selection());
  EXPECT_EQ(c->document_changed.changed, 0);  // a copy changes nothing in the document
  cruiser* k = private_clipboard_item();
  ASSERT_NE(k, nullptr);
  ASSERT_NE(k, t);
  EXPECT_EQ(k->kind, kind_text);
  EXPECT_EQ(private_clipboard_layer(), nullptr);  // no pixels to hand to other programs
  ASSERT_NE(dynamic_cast<text_cruiser*>(k), nullptr);
  EXPECT_STREQ(dynamic_cast<text_cruiser*>(k)->text_record->laid_out_text, "Hi");
  EXPECT_EQ(c->current_layer, t);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kCopyOpcode});
  const ShortRect copied = k->bounds;

  set_current_edit_area(edit_area_of(c));  // as the window's activation makes it
  ASSERT_TRUE(paste_clipboard(1, 150, 100));
  auto* pasted = dynamic_cast<text_cruiser*>(c->current_layer);
  ASSERT_NE(pasted, nullptr);
  EXPECT_NE(pasted, t);
  EXPECT_STREQ(pasted->text_record->laid_out_text, "Hi");
  // The copy's rectangle is put at the place asked for, and its text moves along by as much.
  EXPECT_EQ(pasted->bounds.left, 150);
  const FloatPoint from = t->text_record->curve.GetOrigin(), to = pasted->text_record->curve.GetOrigin();
  EXPECT_FLOAT_EQ(to.x - from.x, 150.0f - copied.left);
  EXPECT_FLOAT_EQ(to.y - from.y, 100.0f - copied.top);
  EXPECT_EQ(private_clipboard_item(), k);  // still there to paste again
  int texts = 0;
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) texts += cruiser::from_link(n)->kind == kind_text;
  EXPECT_EQ(texts, 2);

  c->set_current_layer(t);
  cut_selection();
  texts = 0;
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) texts += cruiser::from_link(n)->kind == kind_text;
  EXPECT_EQ(texts, 1);
  ASSERT_NE(private_clipboard_item(), nullptr);
  EXPECT_STREQ(dynamic_cast<text_cruiser*>(private_clipboard_item())->text_record->laid_out_text, "Hi");
}

TEST_F(ClipboardCommands, InvertingFlipsEveryMaskByteTwiceGivesItBackAndUndoRestores) {
  select_rectangle(ShortRect{10, 10, 20, 40});
  set_mask(c, ShortRect{10, 10, 20, 12}, 77);
  invert_selection(false, true);
  EXPECT_EQ(mask_at(c, 5, 5), 0);
  EXPECT_EQ(mask_at(c, 20, 15), 255);
  EXPECT_EQ(mask_at(c, 11, 15), 178);
  EXPECT_EQ(pixel(c, 20, 15) & 0x00FFFFFF, 0x102030u);  // colours untouched
  EXPECT_EQ(c->has_sel_rect, 0);                 // no longer a rectangle
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  EXPECT_EQ(c->mask_bounds.top, 0);
  EXPECT_EQ(c->mask_bounds.bottom, kHeight);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kInvertSelectionOpcode});
  invert_selection(false, false);
  EXPECT_EQ(mask_at(c, 11, 15), 77);
  EXPECT_EQ(mask_at(c, 5, 5), 255);
  undo_last_operation(false);  // the first inversion's record
  EXPECT_EQ(mask_at(c, 11, 15), 77);
}

TEST_F(ClipboardCommands, InvertingNothingSelectsEverythingAndEverythingSelectsNothing) {
  invert_selection(false, true);
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  EXPECT_EQ(c->mask_bounds.right, kWidth);
  invert_selection(false, true);
  EXPECT_EQ(c->selection_state.mask_selection, 0);
  EXPECT_EQ(c->mask_bounds.right - c->mask_bounds.left, 0);
}

// Whether the selection is in force (what painting is held to, what the Select items offer) and
// whether its marquee shows are the user's, not the inversion's.
TEST_F(ClipboardCommands, InvertingLeavesTheSelectionInForceOrPutAwayAndItsMarqueeAsTheyWere) {
  select_rectangle(ShortRect{10, 10, 20, 40});
  c->selection_state.marquee_shown = 1;
  invert_selection(false, true);
  EXPECT_EQ(c->selection_active, 1);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_TRUE(canvas_has_selection(c, nullptr));
  c->selection_active = 0;  // put away, as Select None leaves it
  c->selection_state.marquee_shown = 0;
  invert_selection(false, true);
  EXPECT_EQ(c->selection_active, 0);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(mask_at(c, 15, 15), 0);  // the inverted mask, kept for Reselect
  EXPECT_EQ(mask_at(c, 5, 5), 255);
}

TEST_F(ClipboardCommands, AnAbortedInversionLeavesTheMaskAndRecordsNothing) {
  select_rectangle(ShortRect{10, 10, 20, 40});
  user_abort_requested = 1;  // an abort already pending when the command starts
  invert_selection(false, true);
  EXPECT_EQ(user_abort_requested, 0);
  EXPECT_EQ(mask_at(c, 15, 15), 0);
  EXPECT_TRUE(recording_.bytes.empty());
}

TEST_F(ClipboardCommands, SelectNoneKeepsTheSelectionForReselectWhichBringsItBackAgainAndAgain) {
  select_mask(ShortRect{10, 10, 20, 40}, 0);
  set_mask(c, ShortRect{10, 10, 20, 12}, 90);
  remove_selection(c);
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
  EXPECT_EQ(mask_at(c, 11, 15), 255);
  EXPECT_EQ(mask_at(c, 20, 15), 255);
  EXPECT_EQ(selection_draw_mode(), 0);
  ASSERT_NE(c->saved_selection, nullptr);
  EXPECT_TRUE(saved_selection_has_content(*c->saved_selection));
  for (int round = 0; round < 2; ++round) {
    reselect(c);
    EXPECT_TRUE(canvas_has_selection(c, nullptr)) << round;
    EXPECT_EQ(mask_at(c, 11, 15), 90) << round;
    EXPECT_EQ(mask_at(c, 20, 15), 0) << round;
    EXPECT_EQ(mask_at(c, 5, 5), 255) << round;
    EXPECT_EQ(selection_draw_mode(), 2) << round;
    EXPECT_EQ(c->mask_bounds.right, 40) << round;
    if (round == 0) remove_selection(c);
  }
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kRemoveSelectionOpcode, kReselectOpcode, kRemoveSelectionOpcode,
                                                      kReselectOpcode}));
  // Nothing selected: Select None does nothing and records nothing.
  remove_selection(c);
  recording_.bytes.clear();
  remove_selection(c);
  EXPECT_TRUE(recording_.bytes.empty());
}

TEST_F(ClipboardCommands, AKeptSelectionLargerThanTheCanvasComesBackOnlyInsideIt) {
  select_mask(ShortRect{0, 0, kHeight, kWidth}, 0);
  remove_selection(c);
  ASSERT_NE(c->saved_selection, nullptr);
  c->saved_selection->saved_rect = ShortRect{-10, -10, kHeight + 50, kWidth + 50};  // the canvas shrank since
  reselect(c);
  EXPECT_EQ(c->saved_selection->saved_rect.bottom, kHeight);
  EXPECT_EQ(c->saved_selection->saved_rect.left, 0);
  EXPECT_EQ(mask_at(c, kWidth - 1, kHeight - 1), 0);
}

TEST_F(ClipboardCommands, LiftingARectangleOfTheCanvasLeavesPaperAndUndoPutsItBack) {
  c->paper_colour = 0x00FFFFFF;
  select_rectangle(ShortRect{10, 20, 30, 60});
  cruiser* f = make_floating_selection(c, c, true, false, true, true);
  ASSERT_NE(f, nullptr);
  auto* lifted = static_cast<layer*>(f);
  EXPECT_EQ(c->current_layer, f);
  EXPECT_EQ(lifted->width, 40);
  EXPECT_EQ(lifted->origin_h, 20);
  EXPECT_EQ(pixel(lifted, 5, 5), 0x00102030u);  // opaque: a rectangle is taken whole
  EXPECT_EQ(pixel(c, 30, 15) & 0x00FFFFFF, 0xFFFFFFu);
  EXPECT_EQ(pixel(c, 10, 15) & 0x00FFFFFF, 0x102030u);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kFloatOpcode});
  undo_last_operation(false);
  EXPECT_EQ(pixel(c, 30, 15) & 0x00FFFFFF, 0x102030u);
  EXPECT_TRUE(list_head_empty(c->children));
}

TEST_F(ClipboardCommands, LiftingThroughAMaskFromALayerKeepsTheSourceWhenCopying) {
  layer* l = add_layer(100, 100, 0, 0, 0x00405060);
  c->set_current_layer(l);
  select_mask(ShortRect{10, 10, 20, 30}, 0);
  set_mask(c, ShortRect{10, 20, 20, 30}, 200);
  cruiser* f = make_floating_selection(c, l, false, true, true, true);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(pixel(static_cast<layer*>(f), 0, 0), 0x00405060u);
  EXPECT_EQ(mask_at(static_cast<layer*>(f), 15, 0), 200);
  EXPECT_EQ(pixel(l, 15, 15), 0x00405060u);  // kept
  EXPECT_EQ(l->children.next, &f->link);      // held by the layer it came from
}

// A recorded layer move played into a picture of another size: the delta form moves as far as
// the mapping scales it, the rectangle form goes to the mapped rectangle, and neither is mapped
// when the playback does not ask for it.
TEST_F(ClipboardCommands, PlayedLayerMovesFollowThePlaybackMappingOnlyWhenItIsOn) {
  register_selection_script_commands();
  layer* l = add_layer(20, 10, 30, 40);
  l->selected = 1;
  c->current_layer = l;  // the records play only into a document with a current layer
  struct Case {
    const char* text;
    bool mapping;
    int16_t left, top;  // where the layer ends
  };
  const Case cases[] = {
      {"float_move_delta x 4 y -6\n", false, 34, 34},
      {"float_move_delta x 4 y -6\n", true, 38, 37},
      {"float_move top 50 left 60 bottom 60 right 80\n", false, 60, 50},
      {"float_move top 50 left 60 bottom 60 right 80\n", true, 125, 25},
  };
  for (const Case& k : cases) {
    move_layer_by(l, static_cast<int16_t>(30 - l->bounds.left), static_cast<int16_t>(40 - l->bounds.top));
    ASSERT_EQ(l->bounds.left, 30);
    c->selection_state.marquee = l->bounds;  // the rectangle form moves the selection's rectangle there
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(k.text, &s)) << k.text;
    s.read_position = 0;
    PlaybackNode node{};
    node.scale_h = 0x20000;
    node.scale_v = 0x8000;
    node.offset_h = 5 * 65536;
    node.mapping_active = k.mapping ? 1 : 0;
    ASSERT_TRUE(play_session(&s, &node)) << k.text;
    EXPECT_EQ(l->bounds.left, k.left) << k.text << k.mapping;
    EXPECT_EQ(l->bounds.top, k.top) << k.text << k.mapping;
  }
}

// A paste played into a picture of another size puts the pasted layer's corner where the
// recording's strokes land, and where it was recorded when the playback maps nothing.
TEST_F(ClipboardCommands, APlayedPasteFollowsThePlaybackMappingOnlyWhenItIsOn) {
  register_selection_script_commands();
  layer* l = add_layer(120, 80, 10, 20, 0x00405060);
  c->set_current_layer(l);
  select_rectangle(ShortRect{30, 40, 50, 60});
  ASSERT_TRUE(copy_selection());
  set_current_edit_area(edit_area_of(c));  // as the window's activation makes it
  for (const bool mapping : {false, true}) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string("paste left 20 top 40\n", &s));
    s.read_position = 0;
    PlaybackNode node{};
    node.scale_h = 0x20000;
    node.scale_v = 0x8000;
    node.offset_h = 5 * 65536;
    node.mapping_active = mapping ? 1 : 0;
    ASSERT_TRUE(play_session(&s, &node)) << mapping;
    ASSERT_NE(c->current_layer, static_cast<cruiser*>(l)) << mapping;
    EXPECT_EQ(c->current_layer->bounds.left, mapping ? 45 : 20) << mapping;
    EXPECT_EQ(c->current_layer->bounds.top, mapping ? 20 : 40) << mapping;
  }
}

class ClipboardScripts : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(register_selection_script_commands()); }
  static ScriptSession compiled(const std::string& text) {
    ScriptSession session;
    EXPECT_TRUE(compile_script_string(text, &session)) << text;
    return session;
  }
  static std::string printed(ScriptSession session) {
    std::string text;
    session.read_position = 0;
    EXPECT_TRUE(print_session(&session, &text));
    return text;
  }
};

TEST_F(ClipboardScripts, RecordsPrintParseAndRoundTripTheirBytes) {
  struct Case {
    const char* text;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"cut\n", {0, 37, 0, 0, 0, 0, 0, 8}},
      {"copy\n", {0, 38, 0, 0, 0, 0, 0, 8}},
      {"paste\n", {0, 39, 0, 0, 0, 0, 0, 8}},
      {"paste left 250 top -7\n", {0, 39, 0, 0, 0, 0, 0, 12, 0, 250, 0xFF, 0xF9}},
      {"paste_into_new_picture\n", {0, 40, 0, 0, 0, 0, 0, 8}},
      {"invert_selection\n", {0x01, 0x17, 0, 0, 0, 0, 0, 8}},
      {"remove_selection\n", {0x01, 0x47, 0, 0, 0, 0, 0, 8}},
      {"reselect\n", {0x01, 0x48, 0, 0, 0, 0, 0, 8}},
      {"deselect\n", {0, 30, 0, 0, 0, 0, 0, 8}},
      {"float_move_delta x -3 y 7\n", {0, 32, 0, 0, 0, 0, 0, 12, 0xFF, 0xFD, 0, 7}},
      {"float_move top 1 left 2 bottom 3 right 4\n", {0, 32, 0, 0, 0, 0, 0, 16, 0, 1, 0, 2, 0, 3, 0, 4}},
      {"float_selection top 1 left 2 bottom 3 right 4 option\n", {0, 31, 0, 0, 0, 0, 0, 18, 0, 1, 0, 1, 0, 2, 0, 3, 0, 4}},
      {"float_selection top 1 left 2 bottom 3 right 4 rectangular\n", {0, 31, 0, 0, 0, 0, 0, 18, 1, 0, 0, 1, 0, 2, 0, 3, 0, 4}},
      {"sel_none\n", {0, 30, 0, 1, 0, 0, 0, 8}},
      // Anti-aliasing is stored before the style.
      {"rectangle_selection top 1 left 2 bottom 30 right 40 style 1 antialias 0\n",
       {0, 25, 0, 0, 0, 0, 0, 20, 0, 1, 0, 2, 0, 30, 0, 40, 0, 0, 0, 1}},
  };
  for (const Case& k : cases) {
    const ScriptSession session = compiled(k.text);
    EXPECT_EQ(session.bytes, k.bytes) << k.text;
    EXPECT_EQ(printed(session), k.text);
  }
  ScriptSession refused;
  EXPECT_FALSE(compile_script_string("copy now\n", &refused));
  EXPECT_FALSE(compile_script_string("paste left 3\n", &refused));
  EXPECT_FALSE(compile_script_string("rectangle_selection top 1 left 2 bottom 3\n", &refused));
  // The older, shorter forms still print.
  ScriptSession old;
  old.bytes = {0, 25, 0, 0, 0, 0, 0, 18, 0, 1, 0, 2, 0, 3, 0, 4, 0, 2};
  EXPECT_EQ(printed(old), "rectangle_selection top 1 left 2 bottom 3 right 4 style 2\n");
  old.bytes = {0, 25, 0, 0, 0, 0, 0, 16, 0, 1, 0, 2, 0, 3, 0, 4};
  EXPECT_EQ(printed(old), "rectangle_selection top 1 left 2 bottom 3 right 4\n");
}

}  // namespace
