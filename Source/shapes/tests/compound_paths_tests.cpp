// Make Compound and Release Compound: which shape goes inside, the order released contours take,
// the enable rules, undo, and the recorded commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_rows.h"
#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_group.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "shape_window_fixture.h"
#include "shapes/compound_paths.h"
#include "shapes/shape_fields.h"
#include "windows/BrslWinDocWindow.h"

namespace {

using shapetest::corner;
using shapetest::straight_path;

// Shared set-up for the tests below: a canvas window with undo and an attached script session, so
// that a test can check both the item tree a command leaves and the records it writes.
class CompoundPaths : public shapetest::ShapeWindowTest {
 protected:
  void SetUp() override {
    ShapeWindowTest::SetUp();
    install_undo_pool();
    set_undo_levels(5);
    ASSERT_TRUE(register_builtin_script_commands());
    // The session is marked open and recording before it is attached, so commands run by a test
    // append their records to its bytes.
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    // The session is a member of this fixture and is attached by address, so it must be detached
    // before the fixture is destroyed.
    detach_recording_session(&recording);
    ShapeWindowTest::TearDown();
  }
  // A closed square of the given side at (left, 10), selected.
  shape* square(int16_t left, int16_t side, bool open = false) {
    shape* s = add_shape_to_canvas(
        c, straight_path({corner(left, 10), corner(left + side, 10), corner(left + side, 10 + side), corner(left, 10 + side)}),
        open);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // Lists the items in link order, which for canvas children runs from the bottom item to the top
  // one. The list is circular: the walk ends on coming back to the head, and the null test also
  // ends it on an unlinked head.
  static std::vector<cruiser*> items(ListHead& list) {
    std::vector<cruiser*> out;
    for (ListNode* n = list.next; n && n != &list; n = n->next) out.push_back(cruiser::from_link(n));
    return out;
  }
  // Gives the opcodes of the records written so far, in order. It reads through a copy, so the
  // live session keeps its own read position.
  std::vector<int16_t> recorded() {
    std::vector<int16_t> opcodes;
    ScriptSession read = recording;
    read.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == 0) {
      opcodes.push_back(h.opcode);
      // The record length counts its 8-byte header, which has already been read, so length - 8
      // skips the payload: 0 for a bare command. A length below 8 would wrap in the cast.
      read.read_position += static_cast<size_t>(h.length - 8);
    }
    return opcodes;
  }
  ScriptSession recording;
};

// Both squares have side 20, so size cannot decide; the upper one becomes the subpath of the lower
// one.
TEST_F(CompoundPaths, OfTwoEqualShapesTheFirstFoundFromTheTopGoesInsideAndUndoTakesItOut) {
  shape* bottom = square(10, 20);
  shape* top = square(50, 20);
  bottom->selected = top->selected = 1;
  ASSERT_TRUE(can_make_compound());
  // Clearing the bytes leaves the session flags alone, so recording goes on and the later check
  // sees just this command.
  recording.bytes.clear();
  testkit::run_command_row("MenuShapes|Make_Compound");
  EXPECT_EQ(items(c->children), (std::vector<cruiser*>{bottom}));
  EXPECT_EQ(items(bottom->members), (std::vector<cruiser*>{top}));
  EXPECT_EQ(c->current_layer, bottom);
  // Bounds are 16.16 fixed point, so the shift gives whole pixels: the inner square runs from 50
  // to 50 + 20 = 70, while the outer one alone ends at 30.
  EXPECT_EQ(shape_exact_bounds(*bottom).right >> 16, 70);  // the outer bounds take in the subpath
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kMakeCompoundOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(items(c->children), (std::vector<cruiser*>{bottom, top}));
  EXPECT_TRUE(list_head_empty(bottom->members));
}

// The larger square is added last and so lies on top, where the rule for equal shapes would put it
// inside; its side of 30 against 10 makes it the outer one instead.
TEST_F(CompoundPaths, AStrictlyLargerShapeIsTheOuterOneWhereverItLies) {
  shape* small = square(10, 10);
  shape* big = square(40, 30);
  small->selected = big->selected = 1;
  make_compound(c->get_doc_window());
  EXPECT_EQ(items(c->children), (std::vector<cruiser*>{big}));
  EXPECT_EQ(items(big->members), (std::vector<cruiser*>{small}));
}

TEST_F(CompoundPaths, OnlyTwoSelectedClosedShapesCanBeMadeCompound) {
  shape* a = square(10, 20);
  shape* b = square(50, 20, true);
  a->selected = b->selected = 1;
  EXPECT_FALSE(can_make_compound());  // one is open
  b->flags &= ~SHAPE_OPEN;
  EXPECT_TRUE(can_make_compound());
  shape* third = square(90, 20);
  third->selected = 1;
  EXPECT_FALSE(can_make_compound());  // three selected
  recording.bytes.clear();
  // Called directly, without asking can_make_compound first: the command itself must refuse,
  // leaving three items on the canvas and no record.
  make_compound(c->get_doc_window());
  EXPECT_EQ(items(c->children).size(), 3u);
  EXPECT_TRUE(recorded().empty());
  EXPECT_FALSE(can_release_compound());
}

// The subpaths are appended by hand, with left edges at 20, 30 and 40, so the test does not depend
// on Make Compound. The expected order is what results from placing each in turn directly after
// the compound: the first is pushed furthest back.
TEST_F(CompoundPaths, ReleasedContoursFollowTheCompoundInReverseOrder) {
  shape* compound = square(10, 60);
  std::vector<shape*> subs;
  for (int16_t i = 0; i < 3; ++i) {
    auto* s = new shape;
    ASSERT_TRUE(set_shape_points(s, straight_path({corner(20 + i * 10, 20), corner(25 + i * 10, 20), corner(25 + i * 10, 30)}), false));
    compound->append_member(s);
    subs.push_back(s);
  }
  // Clears the selection so that the compound is the one selected item. The loop needs no null
  // test because the canvas holds at least the compound.
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) cruiser::from_link(n)->selected = 0;
  compound->selected = 1;
  ASSERT_TRUE(can_release_compound());
  recording.bytes.clear();
  testkit::run_command_row("MenuShapes|Release_Compound");
  EXPECT_EQ(items(c->children), (std::vector<cruiser*>{compound, subs[2], subs[1], subs[0]}));
  EXPECT_TRUE(list_head_empty(compound->members));
  EXPECT_EQ(shape_exact_bounds(*subs[0]).left >> 16, 20);
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kReleaseCompoundOpcode}));
  undo_last_operation(false);
  EXPECT_EQ(items(c->children), (std::vector<cruiser*>{compound}));
  // Undo must also turn the order round again, back to the one in which the contours were
  // appended.
  EXPECT_EQ(items(compound->members), (std::vector<cruiser*>{subs[0], subs[1], subs[2]}));
}

// A compound's bounds take in its subpaths, which draw only inside them: undo and redo of both
// commands give the outer shape back the bounds, points and order of contours it had.
TEST_F(CompoundPaths, UndoAndRedoGiveTheCompoundItsBoundsAndPointsBack) {
  // Alone the outer square spans 10 to 40 and the inner one 60 to 80, so a right edge of 80 or 40
  // tells whether the subpath is counted in the bounds.
  shape* outer = square(10, 30);
  shape* inner = square(60, 20);
  const auto points_of = [](shape* s) {
    return std::vector<int32_t>{shape_points(*s)[0].anchor[0], shape_points(*s)[0].anchor[1],
                                shape_points(*s)[1].anchor[0], shape_points(*s)[1].anchor[1]};
  };
  const std::vector<int32_t> outer_points = points_of(outer), inner_points = points_of(inner);
  const auto right_of = [](shape* s) { return shape_exact_bounds(*s).right >> 16; };
  outer->selected = inner->selected = 1;
  make_compound(c->get_doc_window());
  ASSERT_EQ(items(outer->members), (std::vector<cruiser*>{inner}));
  EXPECT_EQ(right_of(outer), 80);
  // The points are taken again after the command, so redo is compared with what the command made
  // and undo with what was there before it.
  const std::vector<int32_t> made_outer = points_of(outer), made_inner = points_of(inner);
  undo_last_operation(false);
  EXPECT_EQ(right_of(outer), 40) << "undoing Make Compound";
  EXPECT_EQ(points_of(outer), outer_points);
  EXPECT_EQ(points_of(inner), inner_points);
  redo_last_operation();
  EXPECT_EQ(right_of(outer), 80) << "redoing Make Compound";
  EXPECT_EQ(points_of(outer), made_outer);
  EXPECT_EQ(points_of(inner), made_inner);
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) cruiser::from_link(n)->selected = 0;
  outer->selected = 1;
  release_compound(c->get_doc_window());
  EXPECT_EQ(right_of(outer), 40);
  undo_last_operation(false);
  EXPECT_EQ(items(outer->members), (std::vector<cruiser*>{inner}));
  EXPECT_EQ(right_of(outer), 80) << "undoing Release Compound";
  redo_last_operation();
  EXPECT_EQ(right_of(outer), 40) << "redoing Release Compound";
}

TEST_F(CompoundPaths, TheCommandsPrintAndPlayBackRecordingThemselvesOnlyWhenTheyAct) {
  for (const std::string line : {"make_compound_path\n", "release_compound_paths\n"}) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(line, &s)) << script_error_code;
    // Neither command has arguments, so a compiled line is a bare 8-byte record header.
    EXPECT_EQ(s.bytes.size(), 8u);
    std::string text;
    ASSERT_TRUE(print_session(&s, &text));
    EXPECT_EQ(text, line);
  }
  shape* a = square(10, 20);
  shape* b = square(50, 20);
  a->selected = b->selected = 1;
  // A header built by hand, with length 8 for no payload; that is why the handlers can be played
  // with a null session.
  ScriptRecordHeader h{kMakeCompoundOpcode, 0, 8};
  recording.bytes.clear();
  // Neither selected square has subpaths, so the handler reports success yet changes and records
  // nothing.
  ASSERT_TRUE(release_compound_paths_script_handler(kScriptPlay, nullptr, &h, nullptr));  // nothing to release
  EXPECT_TRUE(recorded().empty());
  ASSERT_TRUE(make_compound_path_script_handler(kScriptPlay, nullptr, &h, nullptr));
  // The squares are equal in size, so the upper one, b, has gone inside a.
  EXPECT_EQ(items(c->children), (std::vector<cruiser*>{a}));
  EXPECT_EQ(recorded(), (std::vector<int16_t>{kMakeCompoundOpcode}));
}

}  // namespace
