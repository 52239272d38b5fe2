// New shapes from the default attributes: numbered names, rectangle and oval outlines, the
// "make_shape" record, and the queue of deferred shape updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "document/layers/layer_controls.h"
#include "document/layers/new_shapes.h"
#include "document/layers/opacity_values.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "script_lines.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "shapes/default_shape.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"

namespace {

// Gives each test its own folder of name strings, a started tile engine, five undo levels and one
// canvas that is also the current canvas. An attached session collects the records that commands
// write, so tests can compare its bytes.
class NewShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("new-shapes-");
    std::filesystem::create_directories(folder_ + "/Resources/EN");
    // Each string carries the number at %d, so a rectangle given number 2 is named "Rect 2". The
    // expected names in the tests below depend on these four values.
    tbxtest::write_file(folder_ + "/Resources/EN/StringData.xml",
                        "<s><category key='Str#'><string key='25_1' value='Path %d'/>"
                        "<string key='25_2' value='Rect %d'/><string key='25_3' value='Oval %d'/>"
                        "<string key='25_4' value='Other %d'/></category></s>");
    set_program_folder(TQZStringUTF8(folder_ + "/"));
    // Released only after the program folder is set, so that strings held from an earlier test do
    // not stand in for the ones just written.
    StringTable::Release();
    ASSERT_TRUE(tiles_.start("new_shapes", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(200, 300, folder_ + "/shapes.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    current_canvas = c;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    // Detached first because the session is a member of the fixture and ends with it. The current
    // canvas is cleared before the canvas is released so the global never points at a released
    // one, and the tile engine stops only after that.
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    release_cruiser(c);
    tiles_.stop();
    StringTable::Release();
    set_program_folder(TQZStringUTF8(""));
  }
  // The result is borrowed from the shape's own storage, so it must not be used after the shape is
  // released.
  static const ShapeControlPoint* points(const shape* s) {
    return reinterpret_cast<const ShapeControlPoint*>(*s->points);
  }
  std::vector<shape*> shapes_of_canvas() const {
    std::vector<shape*> out;
    // The child list is circular with c->children as its end mark, so an empty canvas ends the
    // loop at once. Only direct children are visited, not members inside a shape, and the kind is
    // tested before the cast.
    for (ListNode* n = c->children.next; n != &c->children; n = n->next) {
      cruiser* item = cruiser::from_link(n);
      if (item->kind == kind_shape) out.push_back(static_cast<shape*>(item));
    }
    return out;
  }

  std::string folder_;
  riptest::TileEngineRun tiles_;
  ScriptSession recording_;
  canvas* c = nullptr;
};

TEST_F(NewShapes, EachShapeIsNamedByItsOutlineWithTheDocumentsNextNumber) {
  struct Case {
    int16_t code;
    const char* name;
  };
  // All outlines draw on one counter, which is why the oval after "Rect 2" is number 3 and not 1.
  // The unlisted code 57 is named as a path but stays 57 in shape_code.
  const Case cases[] = {{kShapeCodeFree, "Path 1"}, {kShapeCodeRectangle, "Rect 2"}, {kShapeCodeOval, "Oval 3"},
                        {kShapeCodeOther, "Other 4"}, {57, "Path 5"}};
  const ShortRect r{0, 0, 10, 10};
  for (const Case& k : cases) {
    shape* s = create_shape_from_defaults(c, &r, k.code, 4, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, k.name);
    EXPECT_EQ(s->shape_code, k.code);
    EXPECT_EQ(s->point_count, 4);
    release_cruiser(s);
  }
  // The counter holds the last number given out, and releasing the shapes did not give any number
  // back.
  EXPECT_EQ(c->shape_counter, 5);
}

// A document read back from a file starts its counter at 0: the next number has to come from the
// names its shapes already carry, at any depth, or a second "Rect 1" appears.
TEST_F(NewShapes, AReadDocumentNumbersNewShapesAboveTheNamesItHolds) {
  struct Case {
    std::vector<const char*> names;  // the last one is a member of the first shape
    int16_t next;
  };
  const Case cases[] = {
      {{"Rect 1"}, 2},
      {{"Rect 3", "Oval 7"}, 8},
      {{"Path 2", "Oval 1", "Other 12"}, 13},  // the member's number counts too
      {{"My Rect 40", "Rect x", "Rect ", "Rect 4 copy", "Sky"}, 1},  // not default names
      {{"Rect 99999"}, 32767},  // held at the counter's range
  };
  for (const Case& k : cases) {
    canvas* d = create_canvas(50, 50, folder_ + "/read.rif", 0x00FFFFFF, false);
    ASSERT_NE(d, nullptr);
    shape* first = nullptr;
    for (size_t i = 0; i < k.names.size(); ++i) {
      auto* s = new shape;
      s->name = k.names[i];
      // A lone name goes directly on the canvas. With "Path 2", "Oval 1" and "Other 12", the first
      // two become children of the canvas and "Other 12" a member of "Path 2".
      if (i > 0 && i + 1 == k.names.size()) first->append_member(s);
      else d->append_child(s);
      if (!first) first = s;
    }
    // Must run after the shapes are in place and before a new one is made. It works from the
    // highest number whatever the outline: "Rect 3" and "Oval 7" make the next rectangle "Rect 8".
    continue_shape_numbers(d);
    const ShortRect r{0, 0, 10, 10};
    shape* made = create_shape_from_defaults(d, &r, kShapeCodeRectangle, 4, -1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "Rect " + std::to_string(k.next)) << k.names[0];
    release_cruiser(made);
    release_cruiser(d);
  }
}

TEST_F(NewShapes, GivenFlagsReplaceTheDefaultsButKeepTheirFillStrokeAndWindingBits) {
  shape& defaults = default_shape_template();
  const uint32_t saved = defaults.flags;
  defaults.flags = SHAPE_FILL | SHAPE_EVEN_ODD | 0x40;
  // A flags argument of -1 takes the template's flags whole. Any given value, here 0x1, drops the
  // template's 0x40 but still receives its fill and even-odd bits.
  shape* own = create_shape_from_defaults(c, nullptr, kShapeCodeFree, 2, 0x1);
  shape* kept = create_shape_from_defaults(c, nullptr, kShapeCodeFree, 2, -1);
  // The template is shared, so it is restored before the assertions, which would leave the test
  // early on failure.
  defaults.flags = saved;
  ASSERT_NE(own, nullptr);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(own->flags, 0x1u | SHAPE_FILL | SHAPE_EVEN_ODD);
  EXPECT_EQ(kept->flags, SHAPE_FILL | SHAPE_EVEN_ODD | 0x40);
  // Without a rectangle the points are the caller's, all cleared.
  for (int i = 0; i <= 2; ++i) EXPECT_EQ(points(own)[i].anchor[0], 0);
  release_cruiser(own);
  release_cruiser(kept);
}

TEST_F(NewShapes, AnOvalStartsAtTheBottomWithQuarterCircleControls) {
  const ShortRect r{0, 0, 100, 100};
  shape* s = create_shape_from_defaults(c, &r, kShapeCodeOval, 4, -1);
  ASSERT_NE(s, nullptr);
  const ShapeControlPoint* p = points(s);
  // Coordinates are fixed point with 65536 to the unit. The control reaches 50 * 36162 / 65536,
  // about 27.59, past the centre at 50, so about 77.59. The product needs 64 bits, as it is far
  // above the 32-bit range.
  const int32_t reach = 50 * 65536 + static_cast<int32_t>(50LL * 65536 * 36162 / 65536);
  EXPECT_EQ(p[0].anchor[0], 50 * 65536);
  EXPECT_EQ(p[0].anchor[1], 100 * 65536);
  // The tolerance of 2 is in units of 1/65536 and only allows for rounding.
  EXPECT_NEAR(p[0].out_control[0], reach, 2);
  EXPECT_EQ(p[0].out_control[1], 100 * 65536);
  // The control that arrives at the next anchor is stored with the point the curve leaves. Here it
  // lies on the right edge, so the outline runs from the bottom to the right, then to the top and
  // the left.
  EXPECT_EQ(p[0].in_control_next[0], 100 * 65536);
  EXPECT_NEAR(p[0].in_control_next[1], reach, 2);
  EXPECT_EQ(p[2].anchor[1], 0);
  EXPECT_EQ(p[3].anchor[0], 0);
  // Four curves need five stored points: the last repeats the first, flags included, to close the
  // outline.
  EXPECT_EQ(p[4].anchor[0], p[0].anchor[0]);
  EXPECT_EQ(p[4].point_flags, p[0].point_flags);
  release_cruiser(s);
}

TEST_F(NewShapes, ReplayedMakeShapeAddsTheCurrentRectangleAndRecordsItAgain) {
  // Type 103 comes back as 102 after parsing, while the rectangle and the flags pass through
  // unchanged.
  EXPECT_EQ(testkit::print_script_record(make_shape_handler,
                                         testkit::parse_script_line(make_shape_handler,
                                                                    " type 103 top 10 left 20 bottom 110 right 220 flags 7")),
            "make_shape type 102 top 10 left 20 bottom 110 right 220 flags 7\n");
  // A line without every value is refused.
  EXPECT_TRUE(testkit::parse_script_line(make_shape_handler, " type 101 top 10").empty());
  const std::vector<uint8_t> record =
      testkit::parse_script_line(make_shape_handler, " type 101 top 10 left 20 bottom 110 right 220 flags 0");
  ASSERT_TRUE(testkit::play_script_record(make_shape_handler, record));
  const std::vector<shape*> made = shapes_of_canvas();
  ASSERT_EQ(made.size(), 1u);
  shape* s = made[0];
  EXPECT_EQ(c->current_layer, s);
  EXPECT_TRUE(s->selected);
  EXPECT_EQ(s->name, "Rect 1");
  // Pairs are x then y, while the record gives top before left: top 10 and left 20 start the
  // outline at 20, 10. It then goes down the left side, across the bottom, up the right side and
  // back to the start.
  const int32_t expected[5][2] = {{20, 10}, {20, 110}, {220, 110}, {220, 10}, {20, 10}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(points(s)[i].anchor[0], expected[i][0] * 65536) << i;
    EXPECT_EQ(points(s)[i].anchor[1], expected[i][1] * 65536) << i;
    EXPECT_EQ(points(s)[i].point_flags, 0x110000u) << i;
  }
  EXPECT_EQ(s->bounds.left, 20);
  EXPECT_EQ(s->bounds.bottom >= 110, true);
  // The record went into the recording session, the same record as played (the selection of
  // the new shape records its own line after it).
  EXPECT_NE(std::search(recording_.bytes.begin(), recording_.bytes.end(), record.begin(), record.end()),
            recording_.bytes.end());
  // Undo takes the shape away again.
  undo_last_operation(false);
  // The canvas is walked again because the list in made was gathered before the undo and would
  // still hold the shape.
  EXPECT_TRUE(shapes_of_canvas().empty());
}

// The fill and stroke width commands change every selected shape in one undo step and record the
// value; a stroke width of 0 takes the stroke away.
TEST_F(NewShapes, FillAndStrokeWidthReachEverySelectedShapeWithUndoAndTheirRecords) {
  const ShortRect r1{10, 10, 50, 60}, r2{60, 70, 90, 120};
  for (const ShortRect* r : {&r1, &r2}) {
    const std::vector<uint8_t> record = testkit::parse_script_line(
        make_shape_handler, " type 101 top " + std::to_string(r->top) + " left " + std::to_string(r->left) +
                                " bottom " + std::to_string(r->bottom) + " right " + std::to_string(r->right) + " flags 0");
    ASSERT_TRUE(testkit::play_script_record(make_shape_handler, record));
  }
  const std::vector<shape*> made = shapes_of_canvas();
  ASSERT_EQ(made.size(), 2u);
  // Selection and fill are set by hand so that both shapes take part and the command has a fill to
  // remove.
  for (shape* s : made) {
    s->selected = 1;
    s->flags |= kItemFilled;
  }
  // Emptied so that the comparison below sees only what the fill command writes, not the records
  // of the two shapes.
  recording_.bytes.clear();
  set_shape_fill(0);
  for (shape* s : made) EXPECT_FALSE(s->flags & kItemFilled);
  // The whole recording is compared, so two changed shapes must still give a single record.
  EXPECT_EQ(recording_.bytes, (std::vector<uint8_t>{0, 210, 0, 0, 0, 0, 0, 10, 0, 0}));
  undo_last_operation(false);
  for (shape* s : made) EXPECT_TRUE(s->flags & kItemFilled);

  // The first call only sets the shared width; the second carries it to the selected shapes and
  // turns their stroke on.
  set_shape_line_width_value(0x28000);
  apply_line_width_to_selected_shapes();
  for (shape* s : made) {
    EXPECT_EQ(s->stroke_width, 0x28000u);
    EXPECT_TRUE(s->flags & kItemStroked);
  }
  const std::vector<uint8_t> zero = testkit::parse_script_line(shape_linewidth_handler, " 0");
  EXPECT_EQ(testkit::print_script_record(shape_linewidth_handler, zero), "shape_linewidth    0.00000\n");
  ASSERT_TRUE(testkit::play_script_record(shape_linewidth_handler, zero));
  for (shape* s : made) EXPECT_FALSE(s->flags & kItemStroked);
  // Playing the record also changes the shared width, not just the shapes.
  EXPECT_EQ(shape_line_width, 0);
  undo_last_operation(false);
  // One undo brings the earlier width back on both shapes, so the played command was a single
  // step.
  for (shape* s : made) EXPECT_EQ(s->stroke_width, 0x28000u);
  EXPECT_EQ(testkit::print_script_record(shape_fill_handler, testkit::parse_script_line(shape_fill_handler, " is_on 7")),
            "shape_fill is_on 1\n");
}

TEST_F(NewShapes, TheQueueHoldsTwoShapesAndAThirdBringsTheFirstTwoUpToDate) {
  std::vector<shape*> made;
  for (int16_t i = 0; i < 3; ++i) {
    const ShortRect r{static_cast<int16_t>(10 * i), 0, static_cast<int16_t>(10 * i + 5), 5};
    made.push_back(create_shape_from_defaults(c, &r, kShapeCodeRectangle, 4, -1));
    ASSERT_NE(made.back(), nullptr);
    c->append_child(made.back());
  }
  // The result is 1 when the shape takes a new entry and 0 when it is already waiting.
  EXPECT_EQ(queue_shape_update(made[0], 1, 1, 0, 0), 1);
  EXPECT_EQ(queue_shape_update(made[0], 0, 0, 0, 0), 0);  // the same shape keeps one entry
  queue_shape_update(made[1], 1, 0, 0, 0);
  EXPECT_EQ(queued_shape_update_count(), 2);
  // Cleared here so that the check below can only pass if handling the third shape marks the
  // document as changed.
  c->document_changed.changed = 0;
  // Both places are taken, so the two waiting shapes are brought up to date first and the third
  // then waits alone, which leaves a count of 1.
  queue_shape_update(made[2], 1, 0, 0, 0);
  EXPECT_EQ(queued_shape_update_count(), 1);
  EXPECT_TRUE(c->document_changed.changed);
  // A flush after a plug-in call empties it, also when it is already empty.
  queue_shape_update(nullptr, 0, 0, 1, 1);
  // The null shape adds no entry of its own, and the call takes out made[2], which was still
  // waiting.
  EXPECT_EQ(queued_shape_update_count(), 0);
  queue_shape_update(nullptr, 0, 0, 1, 1);
  EXPECT_EQ(queued_shape_update_count(), 0);
}

}  // namespace
