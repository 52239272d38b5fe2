// Convert to Shape over a shown document: a traced selection becomes shapes with their holes, the
// marked paths become shapes and stay, one undo step takes the shapes back, and the script
// command's record.
#include <gtest/gtest.h>

#include "shown_document.h"

#include <algorithm>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/paths_to_shapes.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "shapes/ShapeControlPoint.h"
#include "selection/tests/frisket_squares.h"
#include "tile_engine_run.h"

namespace {

class ConvertToShape : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("paths_to_shapes", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(100, 100, "/tmp/paths_to_shapes.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    shown_.close();
    tiles_.stop();
  }
  void set_mask(const ShortRect& r, uint8_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left));
    IPictureDatabase* db = c->plane_database(plane_colour);
    for (int16_t y = r.top; y < r.bottom; ++y) {
      db->pb_get(y, r.left, static_cast<int16_t>(row.size()), row.data());
      for (uint32_t& v : row) v = (v & 0x00FFFFFF) | (uint32_t{value} << 24);
      db->pb_put(y, r.left, static_cast<int16_t>(row.size()), row.data());
    }
  }
  // Pixels 0 selected and 255 not.
  void select_mask(const ShortRect& bounds) {
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    c->mask_bounds = bounds;
  }
  std::vector<shape*> shapes() const {
    std::vector<shape*> found;
    for (ListNode* n = c->children.next; n && n != &c->children; n = n->next)
      if (auto* s = dynamic_cast<shape*>(cruiser::from_link(n))) found.push_back(s);
    return found;
  }
  static size_t member_count(const shape& s) {
    size_t count = 0;
    for (const ListNode* n = s.members.next; n && n != &s.members; n = n->next) ++count;
    return count;
  }
  static size_t frisket_count(const ListHead& list) {
    size_t count = 0;
    for (const ListNode* n = list.next; n && n != &list; n = n->next) ++count;
    return count;
  }
  std::vector<int16_t> recorded_opcodes() {
    std::vector<int16_t> opcodes;
    ScriptSession read = recording_;
    read.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      opcodes.push_back(h.opcode);
      if (h.length > static_cast<int32_t>(sizeof h)) break;
    }
    return opcodes;
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(ConvertToShape, ARingSelectionBecomesOneShapeWithOneHoleThatTakesNoShapeNumber) {
  set_mask(ShortRect{0, 0, 100, 100}, 0xFF);
  set_mask(ShortRect{20, 20, 80, 80}, 0);
  set_mask(ShortRect{40, 40, 60, 60}, 0xFF);
  select_mask(ShortRect{20, 20, 80, 80});
  const int16_t counter = c->shape_counter;
  convert_paths_to_shapes();
  const std::vector<shape*> made = shapes();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->shape_code, kShapeCodeFree);
  EXPECT_EQ(member_count(*made[0]), 1u);
  EXPECT_EQ(c->shape_counter, counter + 1);
  // The traced outline lies just outside the selected pixels' edges (128/255 of the way from the
  // unselected centre), so its bounds reach into the pixel before them.
  EXPECT_EQ(made[0]->bounds.top, 19);
  EXPECT_EQ(made[0]->bounds.left, 19);
  EXPECT_TRUE(made[0]->selected);
  // The traced square's eight vertices (its corners cut where the trace crosses them) are fitted
  // to seven segments, and the outline is closed: its last control point repeats the first.
  EXPECT_EQ(made[0]->point_count, 7);
  const auto* p = reinterpret_cast<const ShapeControlPoint*>(*made[0]->points);
  EXPECT_EQ(p[made[0]->point_count].anchor[0], p[0].anchor[0]);
  EXPECT_EQ(p[made[0]->point_count].anchor[1], p[0].anchor[1]);
  // The traced outline was only the conversion's: the canvas keeps no path.
  EXPECT_EQ(frisket_count(c->frisket_list), 0u);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kConvertToShapeOpcode});

  undo_last_operation(false);
  EXPECT_TRUE(shapes().empty());
}

// The step taken back gives the pixel selection back as it was shown: its marquee and the
// painting kept inside it, though the step kept no path of it.
TEST_F(ConvertToShape, TakenBackThePixelSelectionKeepsItsMarqueeAndDrawMode) {
  set_mask(ShortRect{0, 0, 100, 100}, 0xFF);
  set_mask(ShortRect{20, 20, 80, 80}, 0);
  select_mask(ShortRect{20, 20, 80, 80});
  apply_selection_draw_mode(2);
  ASSERT_EQ(c->selection_state.marquee_shown, 1);
  convert_paths_to_shapes();
  ASSERT_EQ(shapes().size(), 1u);
  undo_last_operation(false);
  EXPECT_TRUE(shapes().empty());
  EXPECT_EQ(frisket_count(c->frisket_list), 0u);
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  EXPECT_EQ(c->draw_restricted, 1);
  EXPECT_EQ(c->draw_inside, 1);
}

TEST_F(ConvertToShape, MarkedPathsBecomeShapesAndStayWhileUnmarkedOnesAreLeft) {
  list_append(c->frisket_list, seltest::rect_frisket(10, 10, 20, 20, kFrisketActive | kFrisketMarked)->link);
  list_append(c->frisket_list, seltest::rect_frisket(50, 50, 20, 20, kFrisketActive)->link);
  convert_paths_to_shapes();
  const std::vector<shape*> made = shapes();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->bounds.left, 10);
  EXPECT_EQ(made[0]->bounds.top, 10);
  EXPECT_EQ(member_count(*made[0]), 0u);
  EXPECT_EQ(frisket_count(c->frisket_list), 2u);
}

TEST_F(ConvertToShape, WithoutPathsOrSelectionNothingChangesAndNothingIsRecorded) {
  convert_paths_to_shapes();
  EXPECT_TRUE(shapes().empty());
  EXPECT_TRUE(recorded_opcodes().empty());
}

TEST_F(ConvertToShape, TheScriptLineIsTheBareKeywordAndPlaybackConverts) {
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(convert_to_shape_script_handler(kScriptPrint, nullptr, nullptr, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "convert_to_shape\n");
  list_append(c->frisket_list, seltest::rect_frisket(10, 10, 20, 20, kFrisketActive | kFrisketMarked)->link);
  EXPECT_TRUE(convert_to_shape_script_handler(kScriptPlay, nullptr, nullptr, nullptr));
  EXPECT_EQ(shapes().size(), 1u);
  EXPECT_EQ(recorded_opcodes(), std::vector<int16_t>{kConvertToShapeOpcode});
}

}  // namespace

namespace {

// A file's paths: each outline becomes a shape with neither stroke nor fill and leaves the list;
// a group whose members are kept apart stays a path.
TEST_F(ConvertToShape, AFilesPathsBecomeBareShapesAndLeaveTheList) {
  ListHead paths;
  list_head_init(paths);
  list_append(paths, seltest::rect_frisket(10, 10, 20, 30)->link);
  auto* kept = new Frisket;
  kept->is_group = 1;
  kept->is_open = 1;
  list_append(kept->children, seltest::rect_frisket(50, 50, 10, 10)->link);
  list_append(paths, kept->link);
  EXPECT_TRUE(convert_path_list_to_shapes(paths, c));
  const std::vector<shape*> made = shapes();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->point_count, 4);
  EXPECT_EQ(made[0]->flags & (SHAPE_STROKE | SHAPE_FILL), 0u);
  EXPECT_EQ(made[0]->bounds.left, 10);
  EXPECT_EQ(made[0]->bounds.bottom, 40);
  ASSERT_EQ(frisket_count(paths), 1u);
  EXPECT_EQ(Frisket::from_link(paths.next), kept);
  free_frisket_list(paths);
}

}  // namespace

#include "scripts/script_player.h"
#include "selection/selection_script_commands.h"

namespace {

// A played-back rectangle selection turns into the rectangle shape itself, as a dragged one does,
// and not into an outline traced round its pixels with its corners cut and a pixel to spare.
TEST_F(ConvertToShape, APlayedRectangleSelectionBecomesTheRectangleItself) {
  ASSERT_TRUE(register_selection_script_commands());
  constexpr const char* kPlayed = "rectangle_selection top 20 left 10 bottom 60 right 90 style 0\n";
  const struct {
    const char* how;
    std::string script;
    std::vector<ShortRect> rects;
  } kWays[] = {
      {"a played rectangle selection", kPlayed, {ShortRect{20, 10, 60, 90}}},
      {"a played rectangle added to it",
       std::string(kPlayed) + "rectangle_selection top 70 left 10 bottom 80 right 30 style 1\n",
       {ShortRect{20, 10, 60, 90}, ShortRect{70, 10, 80, 30}}},
      {"a played rectangle off the canvas added to it",
       std::string(kPlayed) + "rectangle_selection top 200 left 200 bottom 300 right 300 style 1\n",
       {ShortRect{20, 10, 60, 90}}},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(way.script, &s));
    s.read_position = 0;
    PlaybackNode node{};
    ASSERT_TRUE(play_session(&s, &node));
    ASSERT_EQ(c->selection_active, 1);
    convert_paths_to_shapes();
    const std::vector<shape*> made = shapes();
    ASSERT_EQ(made.size(), way.rects.size());
    for (const ShortRect& r : way.rects) {
      const auto is_it = [&](const shape* m) {
        return m->point_count == 4 && m->bounds.top == r.top && m->bounds.left == r.left && m->bounds.bottom == r.bottom &&
               m->bounds.right == r.right;
      };
      EXPECT_EQ(std::count_if(made.begin(), made.end(), is_it), 1) << r.top << "," << r.left << " " << r.bottom << "," << r.right;
    }
    undo_last_operation(false);
    ASSERT_TRUE(shapes().empty());
  }
}

}  // namespace

#include "selection/commands/select_all.h"

namespace {

// Select All selects the canvas through its rectangle shape, so converting it gives back that
// rectangle and not an outline traced round the canvas's pixels.
TEST_F(ConvertToShape, SelectAllBecomesTheCanvasRectangle) {
  select_all(0);
  ASSERT_EQ(c->selection_active, 1);
  convert_paths_to_shapes();
  const std::vector<shape*> made = shapes();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->point_count, 4);
  EXPECT_EQ(made[0]->bounds.top, 0);
  EXPECT_EQ(made[0]->bounds.left, 0);
  EXPECT_EQ(made[0]->bounds.bottom, c->height);
  EXPECT_EQ(made[0]->bounds.right, c->width);
}

}  // namespace
