// Trimming layers to their content: the planes shrink to the bounds with the pixels kept in their
// canvas places, and the Trim command is one undo step with its record.
#include <gtest/gtest.h>

#include <vector>

#include "document/layers/current_layer.h"
#include "document/layers/layer_trim.h"
#include "document/undo/undo_redo.h"
#include "scripts/builtin_script_commands.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::recorded_opcodes;
using undotest::ulog;

// Opaque everywhere, and different at every place.
uint32_t pattern(int16_t x, int16_t y) {
  return ((static_cast<uint32_t>(y) & 0xFFF) << 12) | (static_cast<uint32_t>(x) & 0xFFF);
}

class LayerTrim : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    undotest::start_recording_session();
    c = make_canvas(700, 500, 3);
    current_canvas = c;
  }
  // A layer whose planes (600 x 400, three by two tiles) start 50 pixels above and left of the
  // canvas, as new layers' planes do, painted with a pattern over a rectangle in canvas places.
  layer* painted(const ShortRect& r) {
    layer* l = add_layer(c, 600, 400, -50, -50);
    l->framed = 1;
    l->frame_h = 50;
    l->frame_v = 50;
    for (int16_t y = r.top; y < r.bottom; ++y)
      for (int16_t x = r.left; x < r.right; ++x) {
        const uint32_t v = pattern(x, y);
        l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y + 50), static_cast<int16_t>(x + 50), 1, &v);
      }
    return l;
  }
  static uint32_t at(layer* l, int16_t x, int16_t y) {
    return l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h));
  }
  static void expect_pattern(layer* l, const ShortRect& r) {
    for (int16_t y = r.top; y < r.bottom; y = static_cast<int16_t>(y + 7))
      for (int16_t x = r.left; x < r.right; x = static_cast<int16_t>(x + 5))
        ASSERT_EQ(at(l, x, y), pattern(x, y)) << x << "," << y;
  }
  canvas* c = nullptr;
};

void expect_rect(const ShortRect& got, const ShortRect& want) {
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.bottom, want.bottom);
  EXPECT_EQ(got.right, want.right);
}

TEST_F(LayerTrim, PlanesShrinkToTheContentWhichKeepsItsCanvasPlace) {
  const ShortRect content{70, 20, 170, 320};  // 300 wide, 100 tall
  layer* l = painted(content);
  trim_layer_planes(l);
  expect_rect(l->bounds, content);
  EXPECT_EQ(l->width, 300);
  EXPECT_EQ(l->height, 100);
  EXPECT_EQ(l->origin_h, 20);
  EXPECT_EQ(l->origin_v, 70);
  EXPECT_EQ(l->framed, 0);
  EXPECT_EQ(l->frame_h, 0);
  EXPECT_EQ(l->frame_v, 0);
  IPictureDatabase* db = l->plane_database(plane_colour);
  EXPECT_EQ(db->GetXTiles(), 2);  // 300 pixels keep two tile columns
  EXPECT_EQ(db->GetYTiles(), 1);
  expect_pattern(l, content);
  // Where the content was moved away from reads back clear.
  EXPECT_EQ(db->GetPixel(150, 310), kEmptyLayerPixel);
  EXPECT_EQ(db->GetPixel(105, 5), kEmptyLayerPixel);
}

TEST_F(LayerTrim, ContentAtThePlanesOriginOnlyDropsSurplusTiles) {
  const ShortRect content{-50, -50, 40, 200};
  layer* l = painted(content);
  trim_layer_planes(l);
  EXPECT_EQ(l->width, 250);
  EXPECT_EQ(l->height, 90);
  EXPECT_EQ(l->plane_database(plane_colour)->GetXTiles(), 2);
  EXPECT_EQ(l->plane_database(plane_colour)->GetYTiles(), 1);
  expect_pattern(l, content);
}

TEST_F(LayerTrim, TheCommandIsOneUndoStepWithItsRecord) {
  const ShortRect content{100, 200, 130, 260};
  layer* l = painted(content);
  c->current_layer = l;
  trim_current_layer();
  EXPECT_EQ(l->width, 60);
  EXPECT_EQ(l->height, 30);
  expect_pattern(l, content);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kOpTrim}));
  EXPECT_EQ(c->document_changed.changed, 1);

  undo_last_operation(false);
  EXPECT_EQ(l->width, 600);
  EXPECT_EQ(l->height, 400);
  EXPECT_EQ(l->origin_h, -50);
  EXPECT_EQ(l->framed, 1);
  EXPECT_EQ(l->frame_h, 50);
  EXPECT_EQ(l->plane_database(plane_colour)->GetXTiles(), 3);
  expect_pattern(l, content);
  EXPECT_EQ(at(l, 10, 10), kEmptyLayerPixel);

  redo_last_operation();
  EXPECT_EQ(l->width, 60);
  EXPECT_EQ(l->origin_h, 200);
  expect_pattern(l, content);
}

// The command cuts the planes to the opaque pixels: the old planes go into the undo step whole,
// and the layer's place moves so that the pixel stays where it was on the canvas.
TEST_F(LayerTrim, ALoneOpaquePixelLeavesAOneByOneLayerInItsPlace) {
  layer* l = add_layer(c, 30, 20, 100, 100);
  const uint32_t opaque = 0x00123456;
  l->plane_database(plane_colour)->pb_put(5, 7, 1, &opaque);
  IPictureDatabase* before = l->plane_database(plane_colour);
  c->current_layer = l;
  trim_current_layer();
  EXPECT_EQ(l->width, 1);
  EXPECT_EQ(l->height, 1);
  EXPECT_EQ(l->origin_h, 107);
  EXPECT_EQ(l->origin_v, 105);
  expect_rect(l->bounds, ShortRect{105, 107, 106, 108});
  EXPECT_EQ(at(l, 107, 105), opaque);
  EXPECT_NE(l->plane_database(plane_colour), before);  // new planes; the old ones are kept for undo
  undo_last_operation(false);
  EXPECT_EQ(l->plane_database(plane_colour), before);
  EXPECT_EQ(l->width, 30);
  EXPECT_EQ(l->origin_h, 100);
  EXPECT_EQ(at(l, 107, 105), opaque);
}

TEST_F(LayerTrim, AGroupTrimsEveryMemberAndStaysCurrent) {
  const ShortRect first{10, 10, 50, 40}, second{300, 400, 310, 480};
  layer* a = painted(first);
  layer* b = painted(second);
  cruiser_group* g = create_layer_group();
  ASSERT_NE(g, nullptr);
  list_unlink(a->link);
  list_unlink(b->link);
  g->append_child(a);
  g->append_child(b);
  c->append_child(g);
  c->current_layer = g;
  trim_current_layer();
  expect_rect(a->bounds, first);
  expect_rect(b->bounds, second);
  EXPECT_EQ(a->width, 30);
  EXPECT_EQ(b->width, 80);
  expect_rect(g->bounds, ShortRect{10, 10, 310, 480});
  EXPECT_EQ(c->current_layer, g);
  expect_pattern(a, first);
  expect_pattern(b, second);
  undo_last_operation(false);
  EXPECT_EQ(a->width, 600);
  EXPECT_EQ(b->width, 600);
  expect_pattern(b, second);
}

TEST_F(LayerTrim, NothingHappensForAnEmptyLayerAShapeOrNoCurrentLayer) {
  layer* empty = add_layer(c, 600, 400, -50, -50);
  trim_current_layer();  // no current layer
  c->current_layer = empty;
  trim_current_layer();
  EXPECT_EQ(empty->width, 600);
  EXPECT_EQ(empty->height, 400);
  layer* shape = add_layer(c, 100, 100, 0, 0);
  shape->kind = kind_shape;
  c->current_layer = shape;
  trim_current_layer();
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{kOpTrim}));  // only the empty layer's command
}

TEST_F(LayerTrim, TheRecordIsTheBareHeaderAndItsReplayTrimsAndRecordsAgain) {
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("trim\n", &s)) << script_error_code;
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 134, 0, 0, 0, 0, 0, 8}));
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "trim\n");
  EXPECT_FALSE(compile_script_string("trim now\n", &s));

  const ShortRect content{60, 80, 90, 130};
  layer* l = painted(content);
  c->current_layer = l;
  ScriptSession play;
  ASSERT_TRUE(compile_script_string("trim\n", &play));
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&play, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(trim_handler(kScriptPlay, &play, &h, nullptr));
  EXPECT_EQ(l->width, 50);
  expect_pattern(l, content);
  EXPECT_EQ(ulog().recording.bytes, play.bytes);
}

}  // namespace
