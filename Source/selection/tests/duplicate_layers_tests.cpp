// Duplicating the selected layers in place, from the menu and from a script.
#include <gtest/gtest.h>

#include <vector>

#include "document/layers/new_shapes.h"
#include "document/tree/shape.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "selection/floating/duplicate_layers.h"
#include "shapes/point_deletion.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_sel.h"
#include "window_fixture.h"

namespace {

using seltest::play;

// Runs the duplicate command on a document of three small layers and checks what it leaves behind:
// the order of the child list, the selection flags, the current layer, the marquee, the recorded
// bytes and the undo state. SetUp gives each test its own pool and layers. stack() returns the
// layers themselves, so comparing two of its results checks identity as well as order.
class DuplicateLayers : public seltest::WindowedSelectionTest {
 protected:
  void SetUp() override {
    WindowedSelectionTest::SetUp();
    install_undo_pool();
    set_undo_levels(8);
    // The three colours differ, so a copy made from the wrong layer shows up in colour_at. The
    // tests also rely on the list order a, b, d.
    a = add_layer(20, 10, 5, 5, 0x00A00000);
    b = add_layer(30, 20, 40, 50, 0x0000B000);
    d = add_layer(10, 10, 100, 100, 0x000000C0);
  }
  std::vector<cruiser*> stack() const {
    std::vector<cruiser*> out;
    // The list is circular and its head is a bare link inside the document, so the walk ends on
    // coming back to the head. A document without layers gives an empty vector.
    for (const ListNode* n = c->children.next; n != &c->children; n = n->next)
      out.push_back(cruiser::from_link(const_cast<ListNode*>(n)));
    return out;
  }
  // The colour of a layer at a document point.
  static uint32_t colour_at(cruiser* item, int16_t h, int16_t v) {
    auto* p = dynamic_cast<picture*>(item);
    // pixel() takes positions relative to the layer: with origin_h 40, document column 45 is layer
    // column 5. The mask drops the top byte, so only the colour is compared.
    return pixel(p, static_cast<int16_t>(h - item->origin_h), static_cast<int16_t>(v - item->origin_v)) & 0x00FFFFFF;
  }
  layer *a = nullptr, *b = nullptr, *d = nullptr;
};

TEST_F(DuplicateLayers, EachSelectedLayerGetsACopyRightAfterItThatTakesItsSelectionAsOneUndoStep) {
  a->selected = 1;
  b->selected = 1;
  c->set_current_layer(b);
  a->selected = 1;  // making b current selects it; a stays selected
  // Emptied after the selection set-up, so the bytes checked below come from the duplicate command
  // alone.
  recording.bytes.clear();
  duplicate_selected_layers();
  const std::vector<cruiser*> after = stack();
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0], a);
  EXPECT_EQ(after[2], b);
  EXPECT_EQ(after[4], d);
  // The expected order is a, its copy, b, its copy, d. Copies sit at 1 and 3, and i - 1 is the
  // source of each.
  for (size_t i : {1u, 3u}) {
    EXPECT_EQ(after[i]->selected, 1) << i;
    EXPECT_EQ(after[i]->bounds.left, after[i - 1]->bounds.left) << i;
    const ShortRect& r = after[i]->bounds;
    EXPECT_EQ(colour_at(after[i], r.left, r.top), colour_at(after[i - 1], r.left, r.top)) << i;
  }
  EXPECT_EQ(a->selected, 0);
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(d->selected, 0);
  // The current layer's copy is current, the selection rectangle on it.
  EXPECT_EQ(c->current_layer, after[3]);
  EXPECT_EQ(c->selection_state.marquee.left, b->bounds.left);
  EXPECT_EQ(c->selection_state.marquee.bottom, b->bounds.bottom);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 96, 0, 0, 0, 0, 0, 8}));
  undo_last_operation(false);
  // A single undo must remove both copies.
  EXPECT_EQ(stack(), (std::vector<cruiser*>{a, b, d}));
}

// Redo must leave the layers list as the duplicate did: the copies selected and nothing else,
// although undo made the original current (and so selected) again.
TEST_F(DuplicateLayers, RedoGivesBackTheCopiesAsTheOnlySelectedLayers) {
  struct Case {
    const char* name;
    bool a_too;
  };
  for (const Case& k : {Case{"the current layer alone", false}, Case{"two selected layers", true}}) {
    SCOPED_TRACE(k.name);
    // The undo that ends the previous case leaves selection flags behind, so each case starts by
    // clearing them.
    for (cruiser* item : stack()) item->selected = 0;
    c->set_current_layer(b);
    if (k.a_too) a->selected = 1;
    duplicate_selected_layers();
    const std::vector<cruiser*> after = stack();
    std::vector<uint8_t> marks;
    // With both layers selected the flags read 0, 1, 0, 1, 0.
    for (cruiser* item : after) marks.push_back(item->selected);
    cruiser* current = c->current_layer;
    undo_last_operation(false);
    ASSERT_EQ(stack(), (std::vector<cruiser*>{a, b, d}));
    EXPECT_EQ(c->current_layer, b);
    EXPECT_EQ(b->selected, 1);
    redo_last_operation();
    // Redo must put back the very same copy objects. The assertion also guards the loop below,
    // which reads through the pointers saved before the undo.
    ASSERT_EQ(stack(), after);
    std::vector<uint8_t> redone;
    for (cruiser* item : after) redone.push_back(item->selected);
    EXPECT_EQ(redone, marks);
    EXPECT_EQ(c->current_layer, current);
    // Back to the three layers for the next case.
    undo_last_operation(true);
    ASSERT_EQ(stack(), (std::vector<cruiser*>{a, b, d}));
  }
}

// A shape duplicated with its points selected: the copy takes the point selection over and the
// source keeps none, so deleting the selected points afterwards leaves the source whole.
TEST_F(DuplicateLayers, TheSourceShapeKeepsNoSelectedPointsSoPointCommandsLeaveItWhole) {
  const auto selected_points = [](const shape* s) {
    int n = 0;
    for (int16_t i = 0; i <= s->point_count; ++i) n += (shape_points(*s)[i].point_flags & POINT_SELECTED) != 0;
    return n;
  };
  ShortRect r{40, 40, 80, 120};
  shape* source = create_shape_from_defaults(c, &r, kShapeCodeRectangle, 4, -1);
  ASSERT_NE(source, nullptr);
  update_object_bounds(source);
  insert_new_shape(c, source, c->current_layer);
  // Cleared after the insertion, so that the shape is the only layer duplicated.
  for (cruiser* item : stack()) item->selected = 0;
  c->set_current_layer(source);
  select_all_shape_points(source);
  const int16_t points = source->point_count;
  // Without a selected point to begin with, the later check for none would prove nothing.
  ASSERT_GT(selected_points(source), 0);
  duplicate_selected_layers();
  auto* copy = dynamic_cast<shape*>(c->current_layer);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, source);
  EXPECT_EQ(selected_points(source), 0);
  delete_selected_points(0);
  // Had the source kept its point selection, the deletion could have reached it and lowered this
  // count.
  EXPECT_EQ(source->point_count, points);
  EXPECT_EQ(selected_points(source), 0);
}

// Layer a stays selected here, which shows that a selected layer is not enough: without a current
// one the command neither copies nor records.
TEST_F(DuplicateLayers, WithoutACurrentLayerNothingHappens) {
  a->selected = 1;
  c->current_layer = nullptr;
  recording.bytes.clear();
  duplicate_selected_layers();
  EXPECT_EQ(stack().size(), 3u);
  EXPECT_TRUE(recorded().empty());
}

TEST_F(DuplicateLayers, TheScriptCommandCompilesToABareHeaderAndPlaysBackAsTheMenuCommand) {
  ScriptSession s;
  s.flags = kSessionOpen;
  ASSERT_TRUE(compile_script_string("floating_duplicate_selection\n", &s));
  ASSERT_GE(s.bytes.size(), 8u);
  // Only the last eight bytes are compared, so the test does not depend on what the session holds
  // before them. The size check above keeps end() - 8 inside the vector.
  EXPECT_EQ(std::vector<uint8_t>(s.bytes.end() - 8, s.bytes.end()), (std::vector<uint8_t>{0, 96, 0, 0, 0, 0, 0, 8}));
  std::string printed;
  // Printing reads from this position, so it goes back to the start to turn the compiled bytes
  // into text again.
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, "floating_duplicate_selection\n");
  ScriptSession bad;
  bad.flags = kSessionOpen;
  // The command takes no arguments, and an extra word makes compilation fail.
  EXPECT_FALSE(compile_script_string("floating_duplicate_selection twice\n", &bad));
  c->set_current_layer(d);
  recording.bytes.clear();
  ASSERT_TRUE(play("floating_duplicate_selection\n"));
  ASSERT_EQ(stack().size(), 4u);
  // d is the last of the three layers, so its copy lands at index 3.
  EXPECT_EQ(c->current_layer, stack()[3]);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 96, 0, 0, 0, 0, 0, 8}));
}

}  // namespace
