// Grouping and ungrouping over real documents: where the group goes, the members' order, the
// undo notes that put everything back, the list rows' open and shown states, and the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/layers/layer_bounds.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_groups.h"
#include "document/layers/layer_list_walk.h"
#include "document/layers/selected_layers.h"
#include "document/undo/undo_redo.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::recorded_opcodes;
using undotest::ulog;

// Fixture for tests that build a small layer tree by hand on a 400 by 300 canvas, run a command on
// it and compare the printed tree, the undo notes and the recorded bytes. SetUp registers the
// script commands, opens a recording session and makes the canvas current before a test body runs,
// so whatever a command records can be read from ulog().
class LayerGroups : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    undotest::start_recording_session();
    c = make_canvas(400, 300, 7);
    current_canvas = c;
  }
  // Makes a 10 by 10 layer at the given x on the canvas and, if a group is given, moves it there.
  // New items go to the top of their list, so the order of calls is the stacking order from the
  // bottom up.
  layer* named(const char* name, cruiser_group* into = nullptr, int16_t x = 0) {
    layer* l = add_layer(c, 10, 10, x, 0);
    l->name = name;
    if (into) {
      // add_layer has already hung the layer in the canvas's list. A node can sit in one list at a
      // time, so it has to leave that list before it joins the group's, or the two rings would be
      // tangled.
      list_unlink(l->link);
      into->append_child(l);
    }
    return l;
  }
  cruiser_group* group(const char* name, bool open, cruiser_group* into = nullptr) {
    cruiser_group* g = create_layer_group();
    g->open = open ? 1 : 0;
    g->name = name;
    (into ? into : static_cast<cruiser_group*>(c))->append_child(g);
    return g;
  }
  // The tree bottom up: "a b G(c d) e".
  static std::string tree(cruiser_group& h) {
    // The children form a ring whose head is the group's own node, so the walk starts at the
    // bottom item and ends when it meets the head again. Groups are entered whether open or
    // closed, and an empty one prints as "G()".
    std::string s;
    for (ListNode* n = h.children.next; n != &h.children; n = n->next) {
      cruiser* item = cruiser::from_link(n);
      if (!s.empty()) s += ' ';
      s += item->name;
      if (item->kind == kind_group) s += "(" + tree(*static_cast<cruiser_group*>(item)) + ")";
    }
    return s;
  }
  canvas* c = nullptr;
};

// The selection a, b and d has c in between. The group takes d's place below e, so c drops beneath
// it, and the members keep the order they had: "c N(a b d) e".
TEST_F(LayerGroups, TheGroupTakesTheTopmostSelectedPlaceAndKeepsTheMembersOrder) {
  layer* a = named("a");
  layer* b = named("b");
  named("c");
  layer* d = named("d");
  named("e");
  a->selected = b->selected = d->selected = 1;
  c->current_layer = d;
  ASSERT_TRUE(group_selected_layers_command(false));
  cruiser* g = c->current_layer;
  ASSERT_EQ(g->kind, kind_group);
  // The tree is compared by names, so the new group gets a known one. The redo below has to bring
  // the group back under this name, though it was set after the command ran.
  g->name = "N";
  EXPECT_EQ(tree(*c), "c N(a b d) e");
  EXPECT_EQ(g->kind, kind_group);
  EXPECT_EQ(g->open, 0);
  EXPECT_EQ(g->selected, 1);
  EXPECT_EQ(d->selected, 0);
  // The members are all 10 wide at x 0, so the group's bounds end at 10.
  EXPECT_EQ(g->bounds.right, 10);
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{93}));
  // An eight byte record without data: opcode 93, variant 1 for grouping, then the record's
  // length, high byte first.
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{0, 93, 0, 1, 0, 0, 0, 8}));
  UndoRecord* r = newest_undo_record(c);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, undo_group);
  EXPECT_EQ(r->operation, kOpGroupItems);
  undo_last_operation(false);
  EXPECT_EQ(tree(*c), "a b c d e");
  redo_last_operation();
  EXPECT_EQ(tree(*c), "c N(a b d) e");
}

// The selected c lies in the open group G and t on the canvas. The topmost selected item, t,
// decides the place, so c leaves G and both end up in N at the top of the canvas; undo has to
// return c to G.
TEST_F(LayerGroups, MembersOfOpenGroupsAndTheTopOfAListAreGroupedInPlace) {
  named("a");
  cruiser_group* outer = group("G", true);
  layer* b = named("b", outer);
  layer* c2 = named("c", outer);
  layer* top = named("t");
  top->selected = c2->selected = 1;
  (void)b;
  ASSERT_TRUE(group_selected_layers(false));
  c->current_layer->name = "N";
  EXPECT_EQ(tree(*c), "a G(b) N(c t)");
  undo_last_operation(false);
  EXPECT_EQ(tree(*c), "a G(b c) t");
  // With nothing selected the call reports false and the tree stays as it was.
  deselect_all_layers(c);
  EXPECT_FALSE(group_selected_layers(false));
  EXPECT_EQ(tree(*c), "a G(b c) t");
}

// Dissolves the closed G and the open H in one command. It leaves one session record but two undo
// notes, so each undo restores one group.
TEST_F(LayerGroups, UngroupingPutsMembersInTheGroupsPlaceAndUndoesPerGroup) {
  named("a");
  cruiser_group* g = group("G", false);
  named("b", g);
  named("c", g);
  named("z");
  cruiser_group* h = group("H", true);
  named("d", h);
  g->selected = h->selected = 1;
  c->current_layer = h;
  ungroup_layers_command();
  EXPECT_EQ(tree(*c), "a b c z d");
  // H was current and is gone, so its member d takes over as the current layer.
  EXPECT_EQ(c->current_layer->name, "d");
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{93}));  // the dissolutions were not recorded
  // Undo takes the newest note first. H comes back before G, which shows that G was the first to
  // be dissolved.
  undo_last_operation(false);
  EXPECT_EQ(tree(*c), "a b c z H(d)");
  undo_last_operation(false);
  EXPECT_EQ(tree(*c), "a G(b c) z H(d)");
}

// A row record names its item by a path counted from the top. G was added after a, so path "1" is
// G, and playing the first line has to open it and hide everything inside it.
TEST_F(LayerGroups, ALayerListRowTakesItsOpenAndShownStateByPathAndGroupsPassItOn) {
  named("a");
  cruiser_group* g = group("G", false);
  cruiser_group* inner = group("I", true, g);
  layer* deep = named("x", inner);
  const struct {
    const char* line;
    // After the eight byte header come one byte for open, one for visible, four for the path's
    // length and the path itself, padded to an even size. For "1/0" that is 8 + 2 + 4 + 3 + 1 =
    // 18.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"floater_list_attributes open 1 visible 0 item_size 1\n  string_data  1\n",
       {1, 0, 0, 0, 0, 0, 0, 16, 1, 0, 0, 0, 0, 1, '1', 0}},
      {"floater_list_attributes open 0 visible 1 item_size 3\n  string_data  1/0\n",
       {1, 0, 0, 0, 0, 0, 0, 18, 0, 1, 0, 0, 0, 3, '1', '/', '0', 0}},
  };
  // Checks both directions: the text compiles to these bytes, and the bytes print the same text
  // again. The paths are not looked up here, so "1/0" need not name an item.
  for (const auto& k : cases) {
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line << " " << script_error_code;
    EXPECT_EQ(s.bytes, k.bytes) << k.line;
    std::string text;
    ASSERT_TRUE(print_session(&s, &text));
    EXPECT_EQ(text, k.line);
  }
  ScriptSession s;
  ASSERT_TRUE(compile_script_string(cases[0].line, &s));
  ScriptRecordHeader h;
  // The header is taken off the session first; the handler receives it separately and reads the
  // rest of the record itself.
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(floater_list_attributes_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(g->open, 1);
  EXPECT_TRUE(g->flags & kItemHidden);
  EXPECT_TRUE(inner->flags & kItemHidden);
  EXPECT_TRUE(deep->flags & kItemHidden);
  EXPECT_EQ(ulog().recording.bytes, s.bytes);
}

// A lock change rides in the row's record as its sub-code, so that a played script locks and
// unlocks the layer as the artist did; a row record without it leaves the lock alone, and one
// whose lock was the item's own leaves the members' locks as they are.
TEST_F(LayerGroups, ALayerListRowCarriesALockChangeAndPlaysItBackOntoTheItemAndItsMembers) {
  named("a");
  cruiser_group* g = group("G", false);
  layer* member = named("m", g);
  // The lock travels in the fourth byte of the header. Bit 1 says that a lock state is present,
  // bit 2 that it is locked and bit 4 that it is the item's own. So locking with members gives 1 +
  // 2 = 3, locking the item alone 1 + 2 + 4 = 7, and unlocking the item alone 1 + 4 = 5.
  const struct {
    const char* line;
    std::vector<uint8_t> bytes;
    bool locked_after, member_locked_after;
  } cases[] = {
      {"floater_list_attributes open 0 visible 1 locked 1 item_size 1\n  string_data  1\n",
       {1, 0, 0, 3, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0}, true, true},
      // No lock state: the item stays as the line before left it.
      {"floater_list_attributes open 0 visible 1 item_size 1\n  string_data  1\n",
       {1, 0, 0, 0, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0}, true, true},
      {"floater_list_attributes open 0 visible 1 locked 0 item_size 1\n  string_data  1\n",
       {1, 0, 0, 1, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0}, false, false},
      // The item's own lock: the member stays unlocked, then locked.
      {"floater_list_attributes open 0 visible 1 locked 1 item_only 1 item_size 1\n  string_data  1\n",
       {1, 0, 0, 7, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0}, true, false},
      {"floater_list_attributes open 0 visible 1 locked 1 item_size 1\n  string_data  1\n",
       {1, 0, 0, 3, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0}, true, true},
      {"floater_list_attributes open 0 visible 1 locked 0 item_only 1 item_size 1\n  string_data  1\n",
       {1, 0, 0, 5, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0}, false, true},
  };
  // The rows share one group and one member, and each starts from the locks the row before left.
  // Their order matters: the second row expects both locked because the first locked them.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    ScriptSession s;
    ASSERT_TRUE(compile_script_string(k.line, &s)) << script_error_code;
    EXPECT_EQ(s.bytes, k.bytes);
    std::string text;
    ASSERT_TRUE(print_session(&s, &text));
    EXPECT_EQ(text, k.line);
    // Emptied for each row, so that the comparison at the end sees this row's record alone.
    ulog().recording.bytes.clear();
    ScriptRecordHeader h;
    // Printing has read through the session, so the record is read again from its start.
    s.read_position = 0;
    ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    ASSERT_TRUE(floater_list_attributes_handler(kScriptPlay, &s, &h, nullptr));
    EXPECT_EQ((g->flags & kItemLocked) != 0, k.locked_after);
    EXPECT_EQ((member->flags & kItemLocked) != 0, k.member_locked_after);
    EXPECT_FALSE(g->flags & kItemHidden);
    // Played, the record goes on to the recording session as it came.
    EXPECT_EQ(ulog().recording.bytes, s.bytes);
  }
  // The artist's lock is written with the row's state.
  ulog().recording.bytes.clear();
  // The member is the top item of the top group, so its path is "1/1", and its locked flag gives
  // the sub-code 3.
  member->flags |= kItemLocked;
  record_layer_display_state(member, true);
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{1, 0, 0, 3, 0, 0, 0, 18, 0, 1, 0, 0, 0, 3, '1', '/', '1', 0}));
  // Members that kept their own lock are said to have kept it; an item without members has none
  // to keep, and its record stays as older programs wrote it.
  ulog().recording.bytes.clear();
  g->flags |= kItemLocked;
  // With false as the last argument the group's record gets sub-code 7, while the member, which
  // has no members itself, still gets 3. The two records stand one after the other, 16 and 18
  // bytes long.
  record_layer_display_state(g, true, false);
  record_layer_display_state(member, true, false);
  EXPECT_EQ(ulog().recording.bytes, (std::vector<uint8_t>{1, 0, 0, 7, 0, 0, 0, 16, 0, 1, 0, 0, 0, 1, '1', 0,  //
                                                          1, 0, 0, 3, 0, 0, 0, 18, 0, 1, 0, 0, 0, 3, '1', '/', '1', 0}));
}

// Opening and closing share opcode 92, grouping and ungrouping 93; the lowest variant bit tells
// the two apart, with 1 for open and for group.
TEST_F(LayerGroups, OpenAndCloseSetTheCurrentLayerAndPrintByTheVariantBitOnly) {
  cruiser_group* g = group("G", false);
  // The record holds no path, so the group to open is found as the current layer; it need not be
  // selected.
  c->current_layer = g;
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("floating_open_group\nfloating_close_group\nfloating_ungroup_items\n", &s));
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 92, 0, 1, 0, 0, 0, 8, 0, 92, 0, 0, 0, 0, 0, 8, 0, 93, 0, 0, 0, 0, 0, 8}));
  ScriptRecordHeader h;
  // One header is read, so the opening is the one command played; the close and ungroup records
  // are checked as bytes alone.
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  ASSERT_TRUE(floating_open_group_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(g->open, 1);
  ScriptSession marked;
  // High bits are set in the third byte, 0x80 and 0x40. Printing has to look past them to the
  // fourth byte, where 0 gives close and 1 gives group.
  marked.bytes = {0, 92, 0x80, 0, 0, 0, 0, 8, 0, 93, 0x40, 1, 0, 0, 0, 8};
  std::string text;
  ASSERT_TRUE(print_session(&marked, &text));
  EXPECT_EQ(text, "floating_close_group\nfloating_group_items\n");
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the tests that turn items into plain layers a suite name
// of their own.
class LayerCollapse : public LayerGroups {};

// Collapsing low and top leaves one image layer in top's place with top's name. The unselected
// layer between them stays, and a single undo returns all three in order.
TEST_F(LayerCollapse, ASelectionOfLayersBecomesOneLayerNamedAfterTheTopmostAndOneUndoBringsThemBack) {
  layer* low = named("low");
  named("between", nullptr, 40);
  layer* top = named("top", nullptr, 20);
  low->selected = top->selected = 1;
  c->current_layer = top;
  collapse_selected_layers();
  EXPECT_EQ(tree(*c), "between top");
  EXPECT_EQ(c->current_layer->kind, kind_image_layer);
  // The selected layers cover x 0 to 10 and 20 to 30, so the result ends at 30. The layer at 40
  // would have pushed this to 50 had it been merged too.
  EXPECT_EQ(c->current_layer->bounds.right, 30);
  EXPECT_EQ(undotest::recorded_opcodes(), (std::vector<int16_t>{kOpCollapseGroup}));
  undo_last_operation(false);
  EXPECT_EQ(tree(*c), "low between top");
}

// Unlike ungrouping, which leaves a note per group, converting two groups is undone in a single
// step. Each result keeps its group's name and place.
TEST_F(LayerCollapse, ConvertingTheSelectionTurnsGroupsIntoLayersAsOneStep) {
  named("a");
  cruiser_group* g1 = group("G1", true);
  named("x", g1);
  cruiser_group* g2 = group("G2", false);
  named("y", g2);
  g1->selected = g2->selected = 1;
  c->current_layer = g2;
  convert_selected_to_layers();
  EXPECT_EQ(tree(*c), "a G1 G2");
  // The ring's prev is the top item, so these two lines look at G2 and then at G1.
  EXPECT_EQ(cruiser::from_link(c->children.prev)->kind, kind_image_layer);
  EXPECT_EQ(cruiser::from_link(c->children.prev->prev)->kind, kind_image_layer);
  EXPECT_EQ(undotest::recorded_opcodes(), (std::vector<int16_t>{kOpConvertShape}));
  undo_last_operation(false);
  EXPECT_EQ(tree(*c), "a G1(x) G2(y)");
}

}  // namespace

namespace {

// What the selection holds, item by item and through groups, with or without a front view.
TEST_F(LayerGroups, TheSelectionSummaryCountsKindsThroughClosedGroupsAndLocks) {
  // The counts and the flags differ in reach. The selected group counts as one group and adds no
  // image layers, yet its members decide only_images and some_image.
  cruiser_group* closed = group("G", false);
  named("a", closed)->kind = kind_image_layer;
  named("b", closed);
  closed->selected = 1;
  SelectionSummary s;
  EXPECT_FALSE(summarize_selected_layers(&s));  // no front view: counted all the same
  EXPECT_EQ(s.groups, 1);
  EXPECT_EQ(s.image_layers, 0);
  EXPECT_EQ(s.total, 1);
  EXPECT_EQ(s.only_images, 1);
  EXPECT_EQ(s.some_image, 1);
  EXPECT_EQ(s.only_shapes, 0);

  closed->selected = 0;
  layer* shape_item = named("s");
  shape_item->kind = kind_shape;
  layer* text_item = named("t");
  text_item->kind = kind_text;
  shape_item->selected = text_item->selected = 1;
  // The same summary is filled again and has to start from zero: the total is 2 for the shape and
  // the text, without the group counted before.
  summarize_selected_layers(&s);
  EXPECT_EQ(s.shapes, 1);
  EXPECT_EQ(s.texts, 1);
  EXPECT_EQ(s.total, 2);
  // A text passes as a shape here, though it has a count of its own.
  EXPECT_EQ(s.only_shapes, 1);
  EXPECT_EQ(s.none_locked, 1);
  EXPECT_TRUE(no_layer_locked());
  text_item->flags |= kItemLocked;
  summarize_selected_layers(&s);
  EXPECT_EQ(s.none_locked, 0);
  EXPECT_FALSE(no_layer_locked());
  text_item->flags &= ~kItemLocked;
  // The group is no longer selected, so no_layer_locked has to look at unselected items as well,
  // and inside closed groups.
  cruiser::from_link(closed->children.next)->flags |= kItemLocked;  // inside a closed group
  EXPECT_FALSE(no_layer_locked());
}

// The lowest row wins however many are selected above it: with G, c and b selected it is b, and
// once a joins them it is a.
TEST_F(LayerGroups, TheLowestSelectedRowAndTheVisibilitySwitch) {
  layer* bottom = named("a");
  layer* middle = named("b");
  layer* top = named("c");
  middle->selected = 1;
  EXPECT_EQ(lowest_selected_layer(c, middle), middle);  // the one image layer selected
  top->selected = 1;
  cruiser_group* g = group("G", true);
  g->selected = 1;
  EXPECT_EQ(lowest_selected_layer(c, top), middle);  // rows from the top: G, c, b, a
  bottom->selected = 1;
  EXPECT_EQ(lowest_selected_layer(c, top), bottom);

  toggle_layer_visibility(g);
  EXPECT_TRUE(g->flags & kItemHidden);
  toggle_layer_visibility(g);
  EXPECT_FALSE(g->flags & kItemHidden);
  toggle_layer_visibility(top);
  EXPECT_TRUE(top->flags & kItemHidden);
  EXPECT_EQ(c->document_changed.changed, 1);
  // No layer given: the one thing checked is that the call returns.
  toggle_layer_visibility(nullptr);
}

}  // namespace

namespace {

// Clearing the selection marks leaves a selected group's members as they are but looks into open
// groups; deselecting a group's members reaches every depth.
TEST_F(LayerGroups, SelectionMarksAreClearedAsTheListShowsThemAndMembersAtEveryDepth) {
  // Builds O(i) and C(N(d)), with i, C and d selected. The marks on i and C are cleared, but d
  // lies under the selected C and keeps its mark until the members of C are deselected, down
  // through N.
  cruiser_group* open = group("O", true);
  layer* inside = named("i", open);
  cruiser_group* closed = group("C", false);
  cruiser_group* nested = group("N", false, closed);
  layer* deep = named("d", nested);
  inside->selected = deep->selected = closed->selected = 1;
  clear_layer_selection_marks();
  EXPECT_EQ(inside->selected, 0);
  EXPECT_EQ(closed->selected, 0);
  EXPECT_EQ(deep->selected, 1);  // under a selected item: left alone
  deselect_group_members(closed);
  EXPECT_EQ(deep->selected, 0);
  // Preset to 5 to show that the early return leaves the caller's count untouched.
  int16_t count = 5;
  EXPECT_FALSE(hit_test_selected_layer_outlines(nullptr, &count, nullptr));  // no front view
  EXPECT_EQ(count, 5);
  ShortRect b{};
  // The group's bounds are worked out from its one member, so both end at the same x.
  get_item_bounds(open, &b);
  EXPECT_EQ(b.right, inside->bounds.right);
}

}  // namespace
