// Dropping the current layer into the canvas and deleting the selected layers, by script, and
// which layer becomes current when the current one goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_resources.h"

#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/tree/cruiser_group.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "selection/floating/floating_commands.h"
#include "selection/floating_selections.h"
#include "selection/selection_state.h"
#include "window_fixture.h"

namespace {

using seltest::play;

// Fixture for dropping, deleting and floating layers. Each test builds a small layer stack on the
// canvas, runs a command by script or by a direct call, then compares the pixels, the stack order
// and the recorded bytes. Several tests finish by undoing, which relies on the undo pool put in by
// SetUp.
class FloatingCommands : public seltest::WindowedSelectionTest {
 protected:
  void SetUp() override {
    WindowedSelectionTest::SetUp();
    install_undo_pool();
    set_undo_levels(8);
  }
  // Walks the canvas's circular child list from its head until it comes round to the head again,
  // so an empty list gives an empty vector. Members of a group are not entered: a group counts as
  // one item. The result keeps the list's order, so comparing it checks position as well as
  // presence.
  std::vector<cruiser*> top_level() const {
    std::vector<cruiser*> out;
    for (const ListNode* n = c->children.next; n != &c->children; n = n->next)
      out.push_back(cruiser::from_link(const_cast<ListNode*>(n)));
    return out;
  }
};

TEST_F(FloatingCommands, TheNeighbourThatBecomesCurrentFollowsTheListAndTheWalkedLevels) {
  layer* a = add_layer(10, 10, 0, 0);
  layer* b = add_layer(10, 10, 20, 0);
  cruiser_group* g = create_layer_group();
  c->append_child(g);
  layer* m1 = create_layer(10, 10, 0xFF000000);
  layer* m2 = create_layer(10, 10, 0xFF000000);
  g->append_child(m1);
  g->append_child(m2);
  // The levels must match the nesting built above: 1 for the canvas's own children, 2 for the
  // members of the group.
  for (cruiser* item : {static_cast<cruiser*>(a), static_cast<cruiser*>(b), static_cast<cruiser*>(g)})
    item->tree_level = 1;
  m1->tree_level = m2->tree_level = 2;
  // The list is a, b, g, with m1 and m2 inside g. A null neighbour means there is nothing to take
  // on that side.
  struct Case {
    cruiser* current;
    cruiser* next;
    cruiser* previous;
  } cases[] = {
      {b, g, a},          // between two siblings
      {a, b, nullptr},    // the first of the canvas's list: nothing before it
      {g, nullptr, b},    // the last of the canvas's list: the canvas is not taken
      {m2, g, m1},        // the last of a group: the group
      {m1, m2, g},        // the first of a group: the group
  };
  for (const Case& k : cases) {
    c->current_layer = k.current;
    EXPECT_EQ(next_layer_after_removal(k.current), k.next) << k.current->name;
    EXPECT_EQ(previous_layer_after_removal(k.current), k.previous) << k.current->name;
  }
  // Only the current layer has a successor.
  c->current_layer = a;
  // b had g as its successor in the table above, but with a current the same call gives null.
  EXPECT_EQ(next_layer_after_removal(b), nullptr);
}

TEST_F(FloatingCommands, DropCompilesWithAndWithoutMaskedAndPrintsBack) {
  struct Case {
    const char* line;
    uint8_t masked;
  } cases[] = {{"drop_floating_selection\n", 0}, {"drop_floating_selection masked\n", 1}};
  for (const Case& k : cases) {
    ScriptSession s;
    s.flags = kSessionOpen;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line;
    // Guards the end() - 10 below, which would point before the buffer if the compiled script were
    // shorter.
    ASSERT_GE(s.bytes.size(), 10u);
    // Just the last ten bytes are compared, so whatever the session holds ahead of them is left
    // unchecked. The two script lines differ in the final byte alone.
    EXPECT_EQ(std::vector<uint8_t>(s.bytes.end() - 10, s.bytes.end()),
              (std::vector<uint8_t>{0, 34, 0, 0, 0, 0, 0, 10, 0, k.masked}));
    std::string printed;
    // Back to the start, so that the printed text can be compared with the whole source line.
    s.read_position = 0;
    ASSERT_TRUE(print_session(&s, &printed));
    EXPECT_EQ(printed, k.line);
  }
  // A cut-off keyword and a surplus word after a valid one must both fail the compile rather than
  // be skipped.
  for (const char* bad : {"drop_floating_selection mask\n", "drop_floating_selection masked twice\n"}) {
    ScriptSession s;
    s.flags = kSessionOpen;
    EXPECT_FALSE(compile_script_string(bad, &s)) << bad;
  }
}

TEST_F(FloatingCommands, AnUnmaskedDropCopiesTheColoursKeepingTheCanvasMaskAndTheLayer) {
  // A layer of blue, fully transparent, half over the canvas's right edge.
  layer* l = add_layer(40, 20, static_cast<int16_t>(kWidth - 20), 10, 0xFF0000FF);
  c->set_current_layer(l);
  // The mask covers rows 10 to 29, the very rows the layer spans, so a dropped pixel shows whether
  // its top byte came from the canvas (0x40) or from the layer (0xFF).
  set_mask(c, ShortRect{10, 0, 30, kWidth}, 0x40);
  recording.bytes.clear();
  ASSERT_TRUE(play("drop_floating_selection\n"));
  // The top byte is the canvas's 0x40 and the rest the layer's 0x0000FF: without "masked" the
  // layer's transparency does not hold its colour back.
  EXPECT_EQ(pixel(c, static_cast<int16_t>(kWidth - 1), 15), 0x400000FFu);
  EXPECT_EQ(pixel(c, static_cast<int16_t>(kWidth - 20), 29), 0x400000FFu);
  // One column left of the layer, then one row below it: the copy stops at the layer's edges.
  EXPECT_EQ(pixel(c, static_cast<int16_t>(kWidth - 21), 15) & 0x00FFFFFF, 0x102030u);
  EXPECT_EQ(pixel(c, static_cast<int16_t>(kWidth - 1), 30) & 0x00FFFFFF, 0x102030u);
  // An unmasked drop of the current layer leaves it on the stack.
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{l}));
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 34, 0, 0, 0, 0, 0, 10, 0, 0}));
  undo_last_operation(false);
  EXPECT_EQ(pixel(c, static_cast<int16_t>(kWidth - 1), 15), 0x40102030u);
}

TEST_F(FloatingCommands, AMaskedDropCompositesThroughTheLayersTransparency) {
  layer* l = add_layer(20, 10, 30, 30, 0xFF00FF00);  // transparent green
  std::vector<uint32_t> opaque(10, 0x0000FF00);
  l->plane_database(plane_colour)->pb_put(0, 0, 10, opaque.data());  // its first row's left half opaque
  l->attributes.mask_present = 1;
  l->attributes.mask_enabled = 1;  // its transparency takes part
  c->set_current_layer(l);
  recording.bytes.clear();
  drop_current_layer(c, true);
  EXPECT_EQ(pixel(c, 30, 30) & 0x00FFFFFF, 0x00FF00u);
  EXPECT_EQ(pixel(c, 39, 30) & 0x00FFFFFF, 0x00FF00u);
  // Column 40 is the layer's column 10, the first one still transparent, and row 31 is its second
  // row, so the canvas shows through at both.
  EXPECT_EQ(pixel(c, 40, 30) & 0x00FFFFFF, 0x102030u);
  EXPECT_EQ(pixel(c, 30, 31) & 0x00FFFFFF, 0x102030u);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 34, 0, 0, 0, 0, 0, 10, 0, 1}));
}

TEST_F(FloatingCommands, WithoutACurrentLayerTheDropIsStillRecorded) {
  c->current_layer = nullptr;
  recording.bytes.clear();
  drop_current_layer(c, false);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 34, 0, 0, 0, 0, 0, 10, 0, 0}));
}

TEST_F(FloatingCommands, DeletingTheSelectedLayersIsOneUndoStepAndRecorded) {
  layer* a = add_layer(10, 10, 0, 0);
  layer* b = add_layer(10, 10, 20, 0);
  layer* d = add_layer(10, 10, 40, 0);
  for (cruiser* item : {static_cast<cruiser*>(a), static_cast<cruiser*>(b), static_cast<cruiser*>(d)})
    item->tree_level = 1;
  // b is current but not selected, while a and d are selected but not current: the deletion has to
  // go by the selected flags.
  c->set_current_layer(b);
  a->selected = 1;
  d->selected = 1;
  b->selected = 0;
  recording.bytes.clear();
  ASSERT_TRUE(play("delete_floating_selection\n"));
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{b}));
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 33, 0, 0, 0, 0, 0, 8}));
  undo_last_operation(false);
  // A single undo restores both layers, each at its old place around b.
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{a, b, d}));
}

TEST_F(FloatingCommands, RemovingALayerOfAGroupFitsTheGroupAndUndoPutsItBack) {
  cruiser_group* g = create_layer_group();
  c->append_child(g);
  layer* m1 = create_layer(10, 10, 0xFF000000);
  layer* m2 = create_layer(10, 10, 0xFF000000);
  m2->origin_h = 50;
  m2->bounds = ShortRect{0, 50, 10, 60};
  m1->bounds = ShortRect{0, 0, 10, 10};
  g->append_child(m1);
  g->append_child(m2);
  // With m1 ending at column 10 and m2 at 60, the group's right edge is 60. Taking m2 out must
  // bring it back to 10.
  recompute_group_bounds(g);
  ASSERT_EQ(g->bounds.right, 60);
  c->set_current_layer(m2);
  recording.bytes.clear();
  remove_layer(c, m2, true);
  EXPECT_EQ(g->bounds.right, 10);
  EXPECT_EQ(c->current_layer, nullptr);
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 33, 0, 0, 0, 0, 0, 8}));
  undo_last_operation(false);
  // The tail of the group's list is m2's own link, so undo puts back the same object and not a
  // copy.
  EXPECT_EQ(g->children.prev, &m2->link);
}

}  // namespace

namespace {

TEST_F(FloatingCommands, APlayedBackLiftFloatsTheRecordedRectangleOfTheCurrentLayerAlone) {
  layer* l = add_layer(100, 100, 0, 0, 0x000000FF);
  layer* other = add_layer(10, 10, 150, 150);
  c->set_current_layer(l);
  // Selected beforehand, so that the lift has a flag to clear.
  other->selected = 1;
  // No rectangle is set here; the one to float comes from the script line.
  c->has_sel_rect = 1;
  ASSERT_TRUE(play("float_selection top 10 left 20 bottom 30 right 60\n"));
  cruiser* floating = c->current_layer;
  ASSERT_NE(floating, nullptr);
  EXPECT_NE(floating, static_cast<cruiser*>(l));
  EXPECT_EQ(floating->bounds.left, 20);
  EXPECT_EQ(floating->bounds.bottom, 30);
  EXPECT_EQ(other->selected, 0);  // only the floating selection is selected
  EXPECT_FALSE(canvas_has_selection(c, nullptr));
}

// A selection floated from the canvas takes the first number above those the layers' names use,
// whatever the number of layers.
TEST_F(FloatingCommands, ASelectionFloatedFromTheCanvasIsNumberedAboveTheLayerNamesInUse) {
  const testkit::MainResources resources;  // the name pattern
  ASSERT_TRUE(resources.open());
  // Clearing the current layer makes the lift come from the canvas, and the selection flag is set
  // again for each call because a lift uses the selection up. EXPECT_TRUE is needed here since a
  // fatal assertion cannot be used in a lambda that returns a value.
  const auto float_from_canvas = [this] {
    c->set_current_layer(nullptr);
    c->has_sel_rect = 1;
    EXPECT_TRUE(play("float_selection top 10 left 20 bottom 30 right 60\n"));
    return c->current_layer ? c->current_layer->name : std::string("(none)");
  };
  EXPECT_EQ(float_from_canvas(), "Layer 1") << "the first layer of the document";
  EXPECT_EQ(float_from_canvas(), "Layer 2");
  // With Layer 1, Layer 2, Layer 7 and Sky in place, counting would give 5; the highest number in
  // use gives 8, and a name without a number has no effect.
  add_layer(10, 10, 150, 150)->name = "Layer 7";
  add_layer(10, 10, 150, 150)->name = "Sky";
  EXPECT_EQ(float_from_canvas(), "Layer 8") << "above the highest number, not the count of layers";
}

}  // namespace

namespace {

// Dropping the selected layers: each one composited into the canvas and taken out of the stack
// (a closed group with everything in it), and one undo step bringing everything back.
TEST_F(FloatingCommands, DroppingTheSelectedLayersCompositesEachAndUndoesAsOneStep) {
  layer* red = add_layer(10, 10, 0, 0, 0x00FF0000);
  layer* spare = add_layer(10, 10, 40, 0, 0x0000FF00);
  cruiser_group* group = create_layer_group();
  ASSERT_NE(group, nullptr);
  c->append_child(group);
  layer* member = add_layer(10, 10, 60, 0, 0x000000FF);
  // add_layer put the member in the canvas's own list, and a link can sit in one list at a time,
  // so it is taken out before the group receives it.
  list_unlink(member->link);
  group->append_child(member);
  recompute_group_bounds(group);
  // The member's own flag is not set here; it is to be dropped because its group is selected.
  red->selected = group->selected = 1;
  c->set_current_layer(red);
  ASSERT_TRUE(drop_all_selected_layers(c, true));
  EXPECT_EQ(pixel(c, 5, 5) & 0x00FFFFFF, 0x00FF0000u);
  EXPECT_EQ(pixel(c, 65, 5) & 0x00FFFFFF, 0x000000FFu);
  EXPECT_EQ(pixel(c, 45, 5) & 0x00FFFFFF, 0x00102030u);  // not selected: not dropped
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{spare}));
  EXPECT_EQ(c->current_layer, nullptr);
  undo_last_operation(false);
  // One undo brings back the layer and the group in their old order, as well as the canvas pixels
  // checked below.
  EXPECT_EQ(top_level(), (std::vector<cruiser*>{red, spare, group}));
  EXPECT_EQ(pixel(c, 5, 5) & 0x00FFFFFF, 0x00102030u);  // the canvas as it was
  EXPECT_EQ(pixel(c, 65, 5) & 0x00FFFFFF, 0x00102030u);
  // Both are back on the stack after the undo, so their flags are cleared to test the call with
  // nothing selected, which must return false.
  red->selected = group->selected = 0;
  EXPECT_FALSE(drop_all_selected_layers(c, false));  // nothing selected: nothing to do
}

}  // namespace
