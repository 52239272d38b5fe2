// Resizing the canvas with its layers and masks over a real document in its window: the new
// sizes and pixels, undo and redo, a failure that leaves the canvas alone, and the script record.
#include <gtest/gtest.h>

#include "document_window_test.h"
#include "program_alerts.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_controls.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/layer.h"
#include "document/undo/undo_redo.h"
#include "effects/resize/picture_resize.h"
#include "effects/resize/resize_scripts.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/shape.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/mosaic_pool.h"
#include "selection/frisket.h"
#include "selection/layer_masks.h"
#include "selection/mask_channels.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_settings.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "PicDB/picture_database.h"
#include "app/text/string_lists.h"
#include "rip.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "wet_paint.h"

namespace {

class PictureResize : public effectstest::DocumentWindowTest {
 protected:
  PictureResize() : DocumentWindowTest(60, 100, 0x00FFFFFF) {}
  static uint32_t at(picture* p, int16_t x, int16_t y) {
    uint32_t v = 0;
    p->plane_database(plane_colour)->pb_get(y, x, 1, &v);
    return v;
  }
  static void fill(picture* p, uint32_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(p->width), value);
    for (int16_t y = 0; y < p->height; ++y) p->plane_database(plane_colour)->pb_put(y, 0, p->width, row.data());
  }
  std::vector<uint8_t> recorded() const { return recording_.bytes; }
  // The record a script line parses to, ready to be played back from past its header.
  static ScriptSession parsed_record(const std::string& text) {
    ScriptSession rec;
    ScriptTextCursor cursor = script_cursor(text, &rec);
    EXPECT_TRUE(resize_image_command(kScriptParse, &rec, nullptr, &cursor)) << text;
    rec.read_position = 8;
    return rec;
  }
  // Each case of a table starts on a new document of the fixture's size in its window.
  void fresh_document(int16_t width = 100) {
    close_all_documents(false);
    tbx_flush_events(kTbxEveryEvent, 0);
    c = create_canvas(60, width, "/tmp/effects-document.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
  }
};

TEST_F(PictureResize, TheCanvasAndItsLayersScaleAndUndoGivesThemBack) {
  fill(c, 0x00204060);
  layer* l = add_layer(10, 20, 20, 30, 0xFF102030);
  ASSERT_TRUE(resize_current_canvas(1.5));
  EXPECT_EQ(c->width, 150);
  EXPECT_EQ(c->height, 90);
  EXPECT_EQ(at(c, 149, 89), 0x00204060u);  // a flat plane stays flat
  EXPECT_EQ(l->width, 45);
  EXPECT_EQ(l->height, 30);
  EXPECT_EQ(l->bounds.left, 15);
  EXPECT_EQ(l->bounds.top, 30);
  EXPECT_EQ(at(l, 44, 29), 0xFF102030u);
  EXPECT_TRUE(c->document_changed.changed);
  undo_last_operation(false);
  EXPECT_EQ(c->width, 100);
  EXPECT_EQ(l->width, 30);
  EXPECT_EQ(l->bounds.left, 10);
  EXPECT_EQ(at(c, 99, 59), 0x00204060u);
  redo_last_operation();
  EXPECT_EQ(c->height, 90);
  EXPECT_EQ(l->height, 30);
}

// Undo and redo put back the document point the view was centred on and keep the zoom the view
// has now, exactly: the zoom tool's own steps and its 16.0 cap lie between the zoom slider's
// steps, and passing the zoom through the slider would move it.
TEST_F(PictureResize, UndoAndRedoKeepTheZoomOfTheViewAndExchangeItsCentre) {
  BrslEditArea* area = edit_area_of(c);
  ASSERT_NE(area, nullptr);
  CanvasViewState& s = area->ViewState();
  for (int32_t zoom : {0x100000, 43690, 0x8005}) {
    SCOPED_TRACE(zoom);
    s.docCentre = FixedPoint{30 * 65536, 40 * 65536};
    ASSERT_TRUE(resize_current_canvas(2.0));
    const FixedPoint scaled = s.docCentre;
    EXPECT_EQ(scaled.x, 60 * 65536);
    EXPECT_EQ(scaled.y, 80 * 65536);
    s.zoom = zoom;
    undo_last_operation(false);
    EXPECT_EQ(s.zoom, zoom);
    EXPECT_EQ(s.docCentre.x, 30 * 65536);
    EXPECT_EQ(s.docCentre.y, 40 * 65536);
    redo_last_operation();
    EXPECT_EQ(s.zoom, zoom);
    EXPECT_EQ(s.docCentre.x, scaled.x);
    EXPECT_EQ(s.docCentre.y, scaled.y);
    undo_last_operation(false);
  }
}

// A resize leaves no layer current, and the layer controls say so at once: they no longer show
// the composite method and opacity of the layer that was current, as if it could still be set.
TEST_F(PictureResize, TheLayerControlsShowThatNoLayerIsCurrentAfterwards) {
  layer* l = add_layer(10, 20, 20, 30, 0xFF102030);
  l->composite_method = 13;
  l->attributes.opacity = 1234;
  c->set_current_layer(l);
  refresh_layer_controls(false);
  ASSERT_EQ(composite_method_choice(), 13);
  ASSERT_TRUE(layer_selected_source().GetValue());
  ASSERT_TRUE(resize_current_canvas(2.0));
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_FALSE(layer_selected_source().GetValue());
  EXPECT_EQ(composite_method_choice(), 0);
  EXPECT_EQ(FloaterOpacity::Instance().Value(), kOpaqueLayer);
}

// The wet paint is resampled to its new places and dries there.
TEST_F(PictureResize, ResizedWetPaintDriesWhereItNowLies) {
  ASSERT_TRUE(testkit::lay_wet_paint(c, ShortRect{10, 10, 14, 14}));
  ASSERT_TRUE(resize_current_canvas(2.0));
  testkit::expect_dries_at(c, 24, 24);
}

// The vector data scale with the pixels, and undo gives every one of them back as it was.
TEST_F(PictureResize, ShapesFrisketsAndTheMosaicScaleAndUndoRestoresThem) {
  constexpr int32_t kOne = 65536;
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 10, 20, 30}), false);
  ASSERT_NE(s, nullptr);
  auto* shape_mask = new LayerMask();
  ASSERT_TRUE(shape_mask->mask_plane.adopt(IRIP::CreatePictureDatabase(8, 20, 0xFFFFFFFF, tdt_pixel32, 0.0, 0.0), c));
  shape_mask->bounds = ShortRect{4, 10, 24, 40};
  s->layer_mask = shape_mask;
  auto* f = new Frisket;
  f->points = {{10 * kOne, 20 * kOne}, {30 * kOne, 20 * kOne}, {30 * kOne, 40 * kOne}};
  f->last_point = 2;
  list_append(c->frisket_list, f->link);
  MosaicTile* t = new_mosaic_tile();
  ASSERT_NE(t, nullptr);
  t->outline = new_tile_outline(3);
  ASSERT_NE(t->outline, nullptr);
  const LongPoint corners[] = {{8 * kOne, 8 * kOne}, {16 * kOne, 8 * kOne}, {16 * kOne, 12 * kOne}};
  for (int i = 0; i < 3; ++i) t->outline->points[i] = corners[i];
  t->outline->points[3] = corners[0];
  list_append(c->mosaic_tiles, t->link);

  ASSERT_TRUE(resize_current_canvas(2.0));
  const ShapeControlPoint* p = shape_points(*s);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0].anchor[0], 20 * kOne);
  EXPECT_EQ(p[0].anchor[1], 8 * kOne);
  EXPECT_EQ(p[s->point_count].anchor[0], p[0].anchor[0]);  // the closing copy follows
  EXPECT_EQ(shape_mask->bounds.right, 80) << "the shape's layer mask follows";
  ASSERT_FALSE(list_head_empty(c->frisket_list));
  const Frisket* scaled = Frisket::from_link(c->frisket_list.next);
  EXPECT_EQ(scaled->points[2].h, 60 * kOne);
  EXPECT_EQ(scaled->points[2].v, 80 * kOne);
  ASSERT_FALSE(list_head_empty(c->mosaic_tiles));
  const MosaicTile* tile = mosaic_tile_from_link(c->mosaic_tiles.next);
  EXPECT_EQ(tile->outline->points[1].h, 32 * kOne);
  EXPECT_EQ(tile->outline->points[2].v, 24 * kOne);

  undo_last_operation(false);
  EXPECT_EQ(shape_points(*s)[0].anchor[0], 10 * kOne);
  EXPECT_EQ(shape_mask->bounds.right, 40);
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->points[2].h, 30 * kOne);
  ASSERT_FALSE(list_head_empty(c->mosaic_tiles));
  EXPECT_EQ(mosaic_tile_from_link(c->mosaic_tiles.next)->outline->points[1].h, 16 * kOne);
  EXPECT_EQ(c->mosaic_tiles.next->next, &c->mosaic_tiles);  // one tile, not two
}

TEST_F(PictureResize, AReductionAveragesAndTheMaskFollows) {
  // Alternating black and white columns average to grey at half size.
  std::vector<uint32_t> row(100);
  for (int x = 0; x < 100; ++x) row[static_cast<size_t>(x)] = x % 2 ? 0x00FFFFFFu : 0x00000000u;
  for (int16_t y = 0; y < 60; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 100, row.data());
  layer* l = add_layer(0, 0, 40, 40, 0xFF000000);
  auto* mask = new LayerMask();
  ASSERT_TRUE(mask->mask_plane.adopt(IRIP::CreatePictureDatabase(10, 40, 0xFFFFFFFF, tdt_pixel32, 0.0, 0.0), l));
  mask->bounds = ShortRect{0, 0, 40, 40};
  l->layer_mask = mask;
  ASSERT_TRUE(resize_current_canvas(0.5));
  EXPECT_EQ(c->width, 50);
  EXPECT_EQ(at(c, 10, 10) & 0xFF, 128u);
  EXPECT_EQ(mask->bounds.right, 20);
  uint32_t word = 0;
  mask->mask_plane.database()->pb_get_mask(19, 19, 1, &word, 3, false);
  EXPECT_EQ(word >> 24, 0xFFu);
  undo_last_operation(false);
  EXPECT_EQ(mask->bounds.right, 40);
  mask->mask_plane.database()->pb_get_mask(39, 39, 1, &word, 3, false);
  EXPECT_EQ(word >> 24, 0xFFu);
}

// A layer that reaches past the canvas's left edge, and its mask, stay on the canvas's pixels
// under a resize: where the canvas, the layer and the mask all turn dark at one column, they all
// turn dark at one column afterwards too, however the layer's scaled offset rounds.
TEST_F(PictureResize, ALayerPastTheLeftEdgeAndItsMaskStayOnTheCanvasPixels) {
  constexpr int kEdge = 23;  // the first dark canvas column
  auto dark_from = [](int first) {
    return [first](int x) { return x >= first ? 0x00000000u : 0x00FFFFFFu; };
  };
  std::vector<uint32_t> row(100);
  for (int x = 0; x < 100; ++x) row[static_cast<size_t>(x)] = dark_from(kEdge)(x);
  for (int16_t y = 0; y < 60; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 100, row.data());
  layer* l = add_layer(-7, 10, 20, 50, 0);
  std::vector<uint32_t> layer_row(50);
  for (int x = 0; x < 50; ++x) layer_row[static_cast<size_t>(x)] = dark_from(kEdge + 7)(x);
  for (int16_t y = 0; y < 20; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 50, layer_row.data());
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  LayerMask* mask = l->layer_mask;
  const ShortRect made = mask_bounds_in_canvas(*mask);
  std::vector<uint8_t> mask_row(static_cast<size_t>(made.right - made.left));
  for (int x = made.left; x < made.right; ++x) mask_row[static_cast<size_t>(x - made.left)] = x >= kEdge ? 0 : 255;
  for (int16_t y = 0; y < made.bottom - made.top; ++y)
    mask->mask_plane.database()->pb_put_mask_packed(y, 0, static_cast<int16_t>(mask_row.size()), mask_row.data());
  ASSERT_TRUE(resize_current_canvas(0.3));
  // The first column darker than half, in canvas columns.
  auto first_dark = [](int from, int to, const std::function<uint32_t(int)>& value) {
    for (int x = from; x < to; ++x)
      if (value(x) < 0x80) return x;
    return -1;
  };
  const int canvas_edge = first_dark(0, c->width, [&](int x) { return at(c, static_cast<int16_t>(x), 3) & 0xFF; });
  ASSERT_GT(canvas_edge, 0);
  EXPECT_EQ(first_dark(0, l->width, [&](int x) { return at(l, static_cast<int16_t>(x), 3) & 0xFF; }) + l->origin_h,
            canvas_edge);
  const ShortRect m = mask_bounds_in_canvas(*mask);
  EXPECT_EQ(first_dark(m.left, m.right,
                       [&](int x) {
                         uint8_t value = 0;
                         mask->mask_plane.database()->pb_get_mask_packed(3, static_cast<int16_t>(x - m.left), 1, &value,
                                                                         false);
                         return uint32_t(value);
                       }),
            canvas_edge);
}

// A resize that cannot be made, found part way with some items resized and others not, or
// before anything was resized, is taken back whole: the canvas and its layer as they were, no
// undo step, the document not marked changed, nothing recorded, and one message that says why.
TEST_F(PictureResize, AResizeThatCannotBeMadeIsTakenBackWholeAndSaysWhy) {
  // Something one pixel high comes out of a reduction with none: a layer, a dynamic layer in a
  // group, a shape's layer mask, the canvas itself; a side can pass the largest: the canvas's, or
  // a layer's reaching far beyond it (also where sixteen bits would keep a plausible side of it).
  // Each case adds its item and gives back how to check it is as it was.
  using Check = std::function<void()>;
  struct Case {
    const char* name;
    double scale;
    int16_t message;
    std::function<Check()> add;
  };
  const auto one_pixel_layer = [this]() -> Check {
    layer* l = add_layer(10, 20, 1, 30, 0xFF102030);
    EXPECT_NE(l, nullptr);
    return [l] {
      EXPECT_EQ(l->width, 30);
      EXPECT_EQ(l->height, 1);
      EXPECT_EQ(at(l, 29, 0), 0xFF102030u);
      EXPECT_EQ(l->bounds.left, 10);
      EXPECT_EQ(l->bounds.top, 20);
    };
  };
  const auto layer_on_canvas = [this]() -> Check {
    layer* l = add_layer(10, 20, 20, 30, 0xFF102030);
    EXPECT_NE(l, nullptr);
    return [l] {
      EXPECT_EQ(l->height, 20);
      EXPECT_EQ(at(l, 29, 19), 0xFF102030u);
    };
  };
  const auto wide_layer = [this]() -> Check {
    layer* l = add_layer(0, 0, 4, 20000, 0xFF102030);
    EXPECT_NE(l, nullptr);
    return [l] {
      EXPECT_EQ(l->width, 20000);
      EXPECT_EQ(l->height, 4);
    };
  };
  // A layer far off the canvas, whose place or far edge the factor would carry past sixteen bits.
  const auto far_layer = [this](int16_t h, int16_t width) {
    return [this, h, width]() -> Check {
      layer* l = add_layer(h, 20, 4, width, 0xFF102030);
      EXPECT_NE(l, nullptr);
      return [l, h, width] {
        EXPECT_EQ(l->origin_h, h);
        EXPECT_EQ(l->bounds.left, h);
        EXPECT_EQ(l->bounds.right, h + width);
        EXPECT_EQ(l->width, width);
      };
    };
  };
  const Case cases[] = {
      {"a layer far left of the canvas", 3.0, kResizeTooLargeMessage, far_layer(-20000, 30)},
      {"a layer far right of the canvas", 3.0, kResizeTooLargeMessage, far_layer(30000, 30)},
      {"a layer whose far edge passes sixteen bits", 3.0, kResizeTooLargeMessage, far_layer(10000, 10000)},
      {"a layer fails after the canvas was resized", 0.4, kResizeLayerTooSmallMessage, one_pixel_layer},
      {"the canvas with no pixel high", 0.005, kResizeTooSmallMessage, layer_on_canvas},
      {"the canvas past the largest side", 400.0, kResizeTooLargeMessage, layer_on_canvas},
      {"a layer past the largest side", 2.0, kResizeTooLargeMessage, wide_layer},
      {"a layer past the largest side by more than sixteen bits hold", 3.5, kResizeTooLargeMessage, wide_layer},
      {"a dynamic layer in a group fails", 0.4, kResizeLayerTooSmallMessage, [this]() -> Check {
         auto* group = new cruiser_group;
         group->kind = kind_group;
         auto* d = new cruiser_plugin;
         EXPECT_NE(init_layer(d, 1, 30, 0xFF102030), nullptr);
         d->kind = kind_dynamic_layer;
         d->origin_h = 10;
         d->origin_v = 20;
         d->bounds = ShortRect{20, 10, 21, 40};
         group->append_child(d);
         c->append_child(group);
         return [d] {
           EXPECT_EQ(d->kind, kind_dynamic_layer);
           EXPECT_EQ(d->width, 30);
           EXPECT_EQ(d->height, 1);
         };
       }},
      // The layer fits, but its mask, grown past it, would end beyond sixteen bits.
      {"a layer mask reaching past its layer's far edge", 3.0, kResizeTooLargeMessage, [this]() -> Check {
         layer* l = add_layer(10000, 20, 4, 30, 0xFF102030);
         EXPECT_NE(l, nullptr);
         auto* mask = new LayerMask();
         EXPECT_TRUE(mask->mask_plane.adopt(IRIP::CreatePictureDatabase(4, 1000, 0xFFFFFFFF, tdt_pixel32, 0.0, 0.0), c));
         mask->origin_h = 10000;
         mask->origin_v = 20;
         mask->bounds = ShortRect{0, 0, 4, 1000};
         l->layer_mask = mask;
         return [l, mask] {
           EXPECT_EQ(l->width, 30);
           EXPECT_EQ(l->bounds.left, 10000);
           EXPECT_EQ(mask->origin_h, 10000);
           EXPECT_EQ(mask->bounds.right, 1000);
         };
       }},
      {"a shape's layer mask fails", 0.4, kResizeLayerTooSmallMessage, [this]() -> Check {
         shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{4, 10, 20, 30}), false);
         EXPECT_NE(s, nullptr);
         auto* mask = new LayerMask();
         EXPECT_TRUE(mask->mask_plane.adopt(IRIP::CreatePictureDatabase(1, 30, 0xFFFFFFFF, tdt_pixel32, 0.0, 0.0), c));
         mask->bounds = ShortRect{4, 10, 5, 40};
         s->layer_mask = mask;
         return [s, mask] {
           EXPECT_EQ(shape_points(*s)[0].anchor[0], 10 * 65536);
           EXPECT_EQ(mask->bounds.bottom, 5);
           EXPECT_EQ(mask->bounds.right, 40);
         };
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(fresh_document());
    fill(c, 0x00204060);
    const Check as_it_was = k.add();
    c->document_changed.changed = 0;
    const ListNode* newest = c->undo_records.next;
    recording_.bytes.clear();
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    EXPECT_FALSE(resize_current_canvas(k.scale));
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{k.message});
    EXPECT_EQ(c->undo_records.next, newest) << "a step of the failed resize was left";
    EXPECT_FALSE(c->document_changed.changed);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(c->width, 100);
    EXPECT_EQ(c->height, 60);
    EXPECT_EQ(at(c, 99, 59), 0x00204060u);
    as_it_was();
  }
}

// A recorded resize played back on a picture too large for its factor is refused with the
// message, the script goes on with its next command and nothing is recorded; the progress of a
// resize that goes ahead names what it does.
TEST_F(PictureResize, ARecordTooLargeForThePictureIsRefusedInPlaybackAndTheScriptGoesOn) {
  ASSERT_NO_FATAL_FAILURE(fresh_document(400));
  ScriptSession in = parsed_record(" scale 100");
  recording_.bytes.clear();
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  EXPECT_TRUE(resize_image_command(kScriptPlay, &in, nullptr, nullptr));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kResizeTooLargeMessage});
  EXPECT_EQ(c->width, 400);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_TRUE(recorded().empty());
  EXPECT_TRUE(indexed_pstring_exists(1, 156));
}

TEST_F(PictureResize, NoCanvasOrAFactorOfNothingChangesNothing) {
  EXPECT_FALSE(resize_current_canvas(0.0));
  EXPECT_FALSE(resize_current_canvas(-2.0));
  EXPECT_EQ(c->width, 100);
  canvas* saved = current_canvas;
  current_canvas = nullptr;
  EXPECT_FALSE(resize_current_canvas(2.0));
  current_canvas = saved;
}

TEST_F(PictureResize, TheScriptRecordParsesClampsPrintsAndPlaysBack) {
  struct Case {
    const char* text;
    double stored;
    const char* printed;
  };
  const Case cases[] = {{" scale 2", 2.0, "resize_image scale  2.00000\n"},
                        {" scale 500", 100.0, "resize_image scale 100.00000\n"},
                        {" scale 0", 0.01, "resize_image scale  0.01000\n"}};
  for (const Case& k : cases) {
    ScriptSession out;
    const std::string line = k.text;
    ScriptTextCursor cursor = script_cursor(line, &out);
    ASSERT_TRUE(resize_image_command(kScriptParse, &out, nullptr, &cursor)) << k.text;
    ASSERT_EQ(out.bytes.size(), 20u);
    ScriptSession in;
    in.bytes = out.bytes;
    ScriptRecordHeader h;
    ASSERT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
    EXPECT_EQ(h.opcode, kResizeImageOpcode);
    EXPECT_EQ(h.length, kResizeImageRecordLength);
    double scale = 0;
    ASSERT_EQ(session_get_bytes(&in, &scale, 8, kScriptExtended), kSessionDelivered);
    EXPECT_DOUBLE_EQ(scale, k.stored);
    in.read_position = 8;
    std::string text;
    set_script_print_target(&text);
    ASSERT_TRUE(resize_image_command(kScriptPrint, &in, &h, nullptr));
    set_script_print_target(nullptr);
    EXPECT_EQ(text, k.printed);
  }
  ScriptSession out;
  const std::string trailing = " scale 2 more";
  ScriptTextCursor bad = script_cursor(trailing, &out);
  EXPECT_FALSE(resize_image_command(kScriptParse, &out, nullptr, &bad));
  // Played back: the canvas doubles and the recording session gets the same 20 bytes.
  ScriptSession in = parsed_record(" scale 2");
  const std::vector<uint8_t> record = in.bytes;
  const size_t before = recorded().size();
  ASSERT_TRUE(resize_image_command(kScriptPlay, &in, nullptr, nullptr));
  EXPECT_EQ(c->width, 200);
  const std::vector<uint8_t> now = recorded();
  ASSERT_EQ(now.size(), before + 20);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), now.begin() + static_cast<long>(before)));
}

// A mask channel of the canvas follows it at the new size and undo gives the old mask back; the
// colour plane beyond the new edges shows the surround, not what was resampled into the tiles.
TEST_F(PictureResize, TheCanvasChannelFollowsAndTheTilesBeyondTheEdgesShowTheSurround) {
  MaskChannel* channel = new_mask_channel(c, c->height, c->width);
  ASSERT_NE(channel, nullptr);
  const uint32_t marked = 0xFF000000u;
  for (int16_t y = 0; y < 20; ++y)
    for (int16_t x = 0; x < 20; ++x) channel->mask_plane.database()->pb_put_mask(y, x, 1, &marked, 3, false);
  fill(c, 0x00101010);
  ASSERT_TRUE(resize_current_canvas(2.0));
  EXPECT_EQ(channel->bounds.right - channel->bounds.left, 200);
  EXPECT_EQ(channel->bounds.bottom - channel->bounds.top, 120);
  uint32_t word = 0;
  channel->mask_plane.database()->pb_get_mask(30, 30, 1, &word, 3, false);
  EXPECT_EQ(word >> 24, 0xFFu) << "the marked square grew with the canvas";
  channel->mask_plane.database()->pb_get_mask(100, 150, 1, &word, 3, false);
  EXPECT_EQ(word >> 24, 0u);
  ASSERT_TRUE(resize_current_canvas(0.25));
  EXPECT_EQ(c->width, 50);
  uint32_t beyond = 0;
  c->plane_database(plane_colour)->pb_get(10, 60, 1, &beyond);
  EXPECT_EQ(beyond, surround_color() | 0xFF000000u);
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_EQ(c->width, 100);
  EXPECT_EQ(channel->bounds.right - channel->bounds.left, 100);
  channel->mask_plane.database()->pb_get_mask(19, 19, 1, &word, 3, false);
  EXPECT_EQ(word >> 24, 0xFFu);
  channel->mask_plane.database()->pb_get_mask(25, 25, 1, &word, 3, false);
  EXPECT_EQ(word >> 24, 0u);
}

// Planes made for a member: blank ones of a given kind and fill, and ones like a template, each
// held by the member alone until it is given up.
TEST_F(PictureResize, MembersMakeBlankPlanesAndPlanesLikeATemplate) {
  picture_database blank;
  ASSERT_TRUE(blank.create_blank(c, 12, 7, 0x12345678u, tdt_pixel32, 1, 0.0, 0.0));
  EXPECT_EQ(blank.created, 1);
  EXPECT_EQ(blank.owner, c);
  uint32_t v = 0;
  blank.database()->pb_get(6, 11, 1, &v);
  EXPECT_EQ(v, 0x12345678u);
  picture_database like;
  ASSERT_TRUE(like.create_like(c, 30, 20, blank));
  EXPECT_EQ(like.database()->GetType(), blank.database()->GetType());
  EXPECT_EQ(like.share->use_count, 1);
  picture_database shared = like;
  like.dispose_contents();
  EXPECT_EQ(like.database(), nullptr);
  ASSERT_NE(shared.database(), nullptr) << "a plane still held elsewhere stays";
  EXPECT_TRUE(shared.in_use());
  picture_database none;
  EXPECT_FALSE(like.create_like(c, 30, 20, none));
}

}  // namespace
