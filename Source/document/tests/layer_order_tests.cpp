// Stacking order over real documents: the overlap rule of one step up or down, the ends of a
// list, moves above a named item, their undo steps and their session records and text.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "document/layers/layer_list_walk.h"
#include "document/layers/layer_order.h"
#include "document/layers/layer_select_command.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/undo/undo_redo.h"
#include "scripts/layer_paths.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scoped_override.h"
#include "shapes/item_paths.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;
using undotest::ulog;
using undotest::recorded_opcodes;

// Fixture for stacking tests. Layers are made by stack() and kept in named in the order of making,
// so named[0] is "a" and named[1] is "b" even when a later call puts layers into a group. Tests
// pick layers by that index and compare the order of the letters, bottom first.
class LayerOrder : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    undotest::start_recording_session();
    c = make_canvas(400, 300, 7);
    current_canvas = c;
  }
  // Layers named by letters, bottom first, each with its own rectangle (x, y, w, h).
  void stack(const std::vector<ShortRect>& rects, cruiser_group* into = nullptr) {
    for (const ShortRect& r : rects) {
      // The rectangle's right and bottom hold a width and a height here, as at() writes them, and
      // not coordinates of edges.
      layer* l = add_layer(c, static_cast<int16_t>(r.right), static_cast<int16_t>(r.bottom), r.left, r.top);
      // The letter comes from the number of layers made so far, so it has to be taken before the
      // layer is pushed. A second call goes on where the first ended.
      l->name = std::string(1, static_cast<char>('a' + named.size()));
      named.push_back(l);
      if (into) {
        list_unlink(l->link);
        into->append_child(l);
      }
    }
  }
  // Lists one level, bottom first; without an argument it is the canvas's. A group appears by its
  // name alone, as in "aG".
  std::string order(cruiser_group* g = nullptr) {
    std::string s;
    cruiser_group* h = g ? g : c;
    for (ListNode* n = h->children.next; n != &h->children; n = n->next) s += cruiser::from_link(n)->name;
    return s;
  }
  cruiser_group* group(bool open) {
    cruiser_group* g = create_layer_group();
    g->open = open ? 1 : 0;
    g->name = "G";
    c->append_child(g);
    return g;
  }
  // Returns a copy, so it keeps its bytes when the recording is restarted later.
  std::vector<uint8_t> recorded() const { return ulog().recording.bytes; }
  canvas* c = nullptr;
  std::vector<layer*> named;
};

// {x, y, width, height} of each layer as a ShortRect {top=y, left=x, bottom=h, right=w}.
constexpr ShortRect at(int16_t x, int16_t y, int16_t w, int16_t h) { return ShortRect{y, x, h, w}; }

// One step up goes past the siblings that do not overlap and stops above the first that does. In
// the second case b is apart from a and c overlaps it, so a lands above c and below d: "bcad".
// Where nothing overlaps, the layer goes to the end of the list.
TEST_F(LayerOrder, OneStepGoesPastTheFirstOverlappingSiblingOrToTheEndOfTheList) {
  const struct {
    const char* what;
    std::vector<ShortRect> rects;
    // Index into named of the layer that is made current and moved.
    int moved;
    bool forward;
    const char* after;
  } cases[] = {
      {"next one overlaps", {at(0, 0, 10, 10), at(5, 5, 10, 10), at(0, 0, 10, 10)}, 0, true, "bac"},
      {"passes the ones apart", {at(0, 0, 10, 10), at(50, 50, 10, 10), at(5, 5, 10, 10), at(0, 0, 3, 3)}, 0, true, "bcad"},
      {"touching edges do not overlap", {at(0, 0, 10, 10), at(10, 0, 10, 10), at(0, 10, 10, 10)}, 0, true, "bca"},
      {"top of the list stays", {at(0, 0, 10, 10), at(0, 0, 10, 10)}, 1, true, "ab"},
      {"backward below the first overlap down", {at(0, 0, 10, 10), at(80, 80, 5, 5), at(60, 60, 5, 5), at(2, 2, 5, 5)}, 3, false, "dabc"},
      {"backward to the bottom", {at(0, 0, 10, 10), at(40, 40, 10, 10), at(80, 80, 10, 10)}, 2, false, "cab"},
  };
  for (const auto& k : cases) {
    // Takes the previous case's layers out of the canvas. Each is unlinked before it is deleted,
    // or the list would keep a pointer to freed memory. Clearing named makes the letters start at
    // "a" again.
    for (layer* l : named) {
      list_unlink(l->link);
      delete l;
    }
    named.clear();
    // Each case compares the whole recording, so it has to begin empty.
    undotest::start_recording_session();
    stack(k.rects);
    const std::string before = order();
    c->current_layer = named[static_cast<size_t>(k.moved)];
    move_current_layer_one(k.forward);
    EXPECT_EQ(order(), k.after) << k.what;
    // Opcode 95 with variant 1 for forward and 0 for backward. The command is recorded even where
    // the layer is already at the top and the order stays.
    const std::vector<uint8_t> want = {0, 95, 0, static_cast<uint8_t>(k.forward ? 1 : 0), 0, 0, 0, 8};
    EXPECT_EQ(recorded(), want) << k.what;
    UndoRecord* r = newest_undo_record(c);
    ASSERT_NE(r, nullptr) << k.what;
    EXPECT_EQ(r->kind, undo_layer_order);
    EXPECT_EQ(r->operation, kOpOrderOne);
    undo_last_operation(false);
    EXPECT_EQ(order(), before) << k.what;
  }
}

// Front and back mean the ends of the list the layer is in: b moves within G, from "bcd" to "cdb"
// and back, and the canvas's own order is unchanged.
TEST_F(LayerOrder, TheEndsOfAGroupAreTheGroupsAndAClosedGroupsMembersStay) {
  stack({at(0, 0, 10, 10)});
  cruiser_group* open = group(true);
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10), at(0, 0, 10, 10)}, open);
  c->current_layer = named[1];
  move_current_layer_to_end(true);
  EXPECT_EQ(order(open), "cdb");
  EXPECT_EQ(order(), "aG");
  move_current_layer_to_end(false);
  EXPECT_EQ(order(open), "bcd");
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{94, 94}));
  // Once the group is closed its members cannot be moved. Both commands leave the order alone and
  // record nothing, so the opcodes are still the two from before.
  open->open = 0;
  c->current_layer = named[2];
  move_current_layer_to_end(true);
  move_current_layer_one(true);
  EXPECT_EQ(order(open), "bcd");
  EXPECT_EQ(recorded_opcodes(), (std::vector<int16_t>{94, 94}));
  // Under a closed group the layer has no row in the list, and so no list parent.
  EXPECT_EQ(layer_list_parent_of(named[2]), nullptr);
}

// The first argument goes directly above the second, leaving its own list if the two differ. Here
// c leaves G and lands above a.
TEST_F(LayerOrder, AMoveAboveANamedItemCrossesListsAndUpdatesTheGroupsBounds) {
  stack({at(0, 0, 10, 10)});
  cruiser_group* g = group(true);
  stack({at(100, 100, 10, 10), at(200, 150, 20, 20)}, g);
  // Set by hand to what b and c cover together: c starts at (200, 150) and is 20 by 20, which
  // gives right 220 and bottom 170. When c has left, the bounds have to shrink to b's own 110 and
  // 110.
  g->bounds = ShortRect{100, 100, 170, 220};
  move_layer_to(named[2], named[0]);
  EXPECT_EQ(order(), "acG");
  EXPECT_EQ(order(g), "b");
  EXPECT_EQ(g->bounds.bottom, 110);
  EXPECT_EQ(g->bounds.right, 110);
  // The canvas as the target means the bottom of its list. a is there already, so nothing changes.
  move_layer_to(named[0], c);
  EXPECT_EQ(order(), "acG");
  // b goes below a and leaves G empty; one undo puts it back inside.
  move_layer_to(named[1], c);
  EXPECT_EQ(order(), "bacG");
  undo_last_operation(false);
  EXPECT_EQ(order(g), "b");
}

// Recorded paths count from 1 at the top. With a, b and G stacked in that order, G is 1, b is 2
// and a is 3, and the member of G is "1/1". The canvas is "-".
TEST_F(LayerOrder, PathsNameItemsInEveryListAndTheCanvas) {
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10)});
  cruiser_group* g = group(true);
  stack({at(0, 0, 10, 10)}, g);
  EXPECT_EQ(build_item_path(named[1]), "2");  // counted from the top of the stack
  EXPECT_EQ(build_item_path(named[2]), "1/1");
  EXPECT_EQ(build_item_path(c), "-");
  EXPECT_EQ(find_item_by_path("1/1"), named[2]);
  // A slash in front is accepted here and changes nothing in the counting.
  EXPECT_EQ(find_item_by_path("/3"), named[0]);
  EXPECT_EQ(find_item_by_path("-"), c);
  // Each of these has to give null: an empty path, 0 or a number past the end, a step into b,
  // which is no group, a letter, an empty part between or after slashes, and a number too large
  // for an int.
  for (const char* bad : {"", "4", "0", "1/2", "2/1", "x", "1/", "//1", "99999999999"})
    EXPECT_EQ(find_item_by_path(bad), nullptr) << bad;
}

TEST_F(LayerOrder, OrderLinesCompileToRecordsThatPrintBackAndVariantsIgnoreTheRowBits) {
  const struct {
    const char* line;
    // An empty list marks a line that must not compile, as the last one, whose item_size of 2 does
    // not match its one character.
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"floating_forward_one\n", {0, 95, 0, 1, 0, 0, 0, 8}},
      {"floating_backward_one\n", {0, 95, 0, 0, 0, 0, 0, 8}},
      {"floating_bring_to_front\n", {0, 94, 0, 1, 0, 0, 0, 8}},
      {"floating_send_to_back\n", {0, 94, 0, 0, 0, 0, 0, 8}},
      {"floater_move item_size 0\n  floater_move2 to_size 0\n", {0, 150, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"floater_move item_size 3\n  string_data  2/0\n  floater_move2 to_size 1\n  string_data  -\n",
       {0, 150, 0, 0, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 1, '2', '/', '0', '-'}},
      // An odd path total gets a pad byte, so the record stays even and reads back.
      {"floater_move item_size 1\n  string_data  1\n  floater_move2 to_size 0\n",
       {0, 150, 0, 0, 0, 0, 0, 18, 0, 0, 0, 1, 0, 0, 0, 0, '1', 0}},
      {"floater_move item_size 2\n  string_data  1\n  floater_move2 to_size 1\n  string_data  -\n",
       {}},
  };
  for (const auto& k : cases) {
    ScriptSession s;
    if (k.bytes.empty()) {
      EXPECT_FALSE(compile_script_string(k.line, &s)) << k.line;
      continue;
    }
    ASSERT_TRUE(compile_script_string(k.line, &s)) << k.line << " error " << script_error_code;
    EXPECT_EQ(s.bytes, k.bytes) << k.line;
    std::string text;
    ASSERT_TRUE(print_session(&s, &text)) << k.line;
    EXPECT_EQ(text, k.line);
  }
  ScriptSession selected;
  // The third byte has its two top bits set. The variant in the fourth is 0, so it still prints as
  // the backward command.
  selected.bytes = {0, 95, 0xC0, 0, 0, 0, 0, 8};
  std::string text;
  ASSERT_TRUE(print_session(&selected, &text));
  EXPECT_EQ(text, "floating_backward_one\n");
}

// A path may be given in several pieces, which are joined when compiled. It goes in here as 30 and
// 35 characters and prints as 64 and 1, so the printed pieces follow their own limit and not the
// input's.
TEST_F(LayerOrder, ALongPathPrintsInPiecesAndAControlCharacterIsRefused) {
  const std::string path(65, '7');
  ScriptSession s;
  const std::string line = "floater_move item_size 65\n  string_data  " + path.substr(0, 30) + " " + path.substr(30) +
                           "\n  floater_move2 to_size 0\n";
  ASSERT_TRUE(compile_script_string(line, &s)) << script_error_code;
  // 16 bytes of header and lengths, 65 of path and one of padding, 82 in all; byte 7 is the lowest
  // byte of the record's length.
  EXPECT_EQ(s.bytes[7], 16 + 65 + 1);
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "floater_move item_size 65\n  string_data  " + path.substr(0, 64) + "\n  string_data  7\n"
                  "  floater_move2 to_size 0\n");
  ScriptSession bad;
  // The length of 2 matches the text, so it is the control character itself that makes the line
  // fail.
  EXPECT_FALSE(compile_script_string("floater_move item_size 2\n  string_data  1\x01\n  floater_move2 to_size 0\n", &bad));
}

// The first pass moves item 1, the topmost c, above item 3, which is a, and gives "acb". The
// second names a target 9 that is not there: the handler still reports success and the record is
// still written, but the order stays.
TEST_F(LayerOrder, AReplayedMoveMovesByThePathsAndIsRecordedAgainEvenWhenTheyDoNotResolve) {
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10), at(0, 0, 10, 10)});
  for (const char* to : {"3", "9"}) {
    ScriptSession s;
    const std::string line = std::string("floater_move item_size 1\n  string_data  1\n  floater_move2 to_size 1\n  string_data  ") + to + "\n";
    ASSERT_TRUE(compile_script_string(line, &s));
    undotest::start_recording_session();
    ScriptRecordHeader h;
    ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    ASSERT_TRUE(floater_move_handler(kScriptPlay, &s, &h, nullptr));
    EXPECT_EQ(recorded(), s.bytes);
  }
  EXPECT_EQ(order(), "acb");
}

// Rooted paths begin with a slash and number a list differently from recorded ones: 0 is the first
// member, 1 the last, and from 2 on they count down from the one before the last. A comma adds
// another member of the same list, so "/1/0,1" selects both members of G.
TEST_F(LayerOrder, ARootedLayerPathNumbersTheFirstMember0AndTheLast1AndEntersGroupsForTheRest) {
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10)});
  cruiser_group* g = group(false);
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10)}, g);
  cruiser* a = named[0];
  cruiser* b = named[1];
  // The document's list is a, b, G: a is 0, G 1 and b 2; G's list is c (0) and d (1).
  const struct {
    const char* path;
    bool result;
    // The items selected after the call, including those reached before an error: "/2," fails but
    // leaves b selected.
    std::vector<const cruiser*> selected;
    // The first item the path selects; null where nothing was selected.
    const cruiser* current;
  } cases[] = {
      {"/0", true, {a}, a},
      {"/2,0", true, {b, a}, b},
      {"/1/0,1", true, {named[2], named[3]}, named[2]},
      {"/2/0", false, {}, nullptr},       // b is no group
      {"/3", false, {}, nullptr},         // past the end
      {"/2,", false, {b}, b},             // a comma without a number
      {"/2;1", false, {b}, b},            // not a separator
      {"", true, {}, nullptr},
  };
  // The cases run on the same canvas without a reset between them, so each call has to replace the
  // selection the one before it left. The empty path clears it and succeeds.
  for (const auto& k : cases) {
    EXPECT_EQ(select_layers_by_path(k.path), k.result) << k.path;
    std::vector<const cruiser*> selected;
    const std::vector<const cruiser*> all = {a, b, g, named[2], named[3]};
    for (const cruiser* item : all)
      if (item->selected) selected.push_back(item);
    std::vector<const cruiser*> expected = k.selected;
    // The expected items stand in path order and the found ones in the order of all, so both are
    // sorted by address before they are compared.
    std::sort(expected.begin(), expected.end());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, expected) << k.path;
    EXPECT_EQ(c->current_layer, k.current) << k.path;
  }
  // G was made closed; the path that went into it has opened it.
  EXPECT_EQ(g->open, 1);
}

// Both forms of path make a layer current alike: a layer with a mask brings its mask switches to
// the document's copies, one without leaves them off, and only the first layer named counts. The
// layer controls are held still, as while the Layers list is dragged, so the copies show what the
// path itself brought and not what a refresh of the controls reads back.
TEST_F(LayerOrder, EitherFormOfPathBringsTheCurrentLayersMaskSwitchesToTheDocument) {
  const testkit::ScopedOverride held(layer_controls_frozen, uint8_t{1});
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10)});
  layer* plain = named[0];
  layer* masked = named[1];
  // One layer gets a mask that is both enabled and inverted, while the other is left without, so
  // the two document copies can be told apart by layer.
  masked->attributes.mask_present = 1;
  masked->attributes.mask_enabled = 1;
  masked->attributes.mask_inverted = 1;
  // Rooted paths number the first member 0 and the last 1; the recorded form counts from the top.
  const struct {
    const char* path;
    const cruiser* current;
    // The value expected in both copies, since the masked layer has both switches on and the plain
    // one has neither.
    uint8_t switches;
  } cases[] = {
      {"/1", masked, 1}, {"1", masked, 1}, {"/0", plain, 0}, {"2", plain, 0},
      {"/1,0", masked, 1}, {"1,2", masked, 1}, {"/0,1", plain, 0}, {"2,1", plain, 0},
  };
  // Rows for the plain layer follow rows for the masked one, so switches left over from the layer
  // before would show up as 1 where 0 is expected.
  for (const auto& k : cases) {
    ASSERT_TRUE(select_layers_by_path(k.path)) << k.path;
    EXPECT_EQ(c->current_layer, k.current) << k.path;
    EXPECT_EQ(c->current_mask_enabled, k.switches) << k.path;
    EXPECT_EQ(c->current_mask_inverted, k.switches) << k.path;
  }
}

// The members b, c and d are numbered 0, 2 and 1 within G, so "1,2" selects d and c and leaves b
// out. The layer selected before the call stays selected and current.
TEST_F(LayerOrder, OneGroupLevelOfAPathAddsItsMembersToWhatIsSelected) {
  stack({at(0, 0, 10, 10)});
  cruiser_group* g = group(false);
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10), at(0, 0, 10, 10)}, g);
  ASSERT_TRUE(select_layers_by_path("/0"));
  EXPECT_TRUE(select_group_members_by_path(g, "1,2"));
  EXPECT_EQ(named[0]->selected, 1);
  EXPECT_EQ(c->current_layer, named[0]);  // already current: the members are only selected
  EXPECT_EQ(named[1]->selected, 0);
  EXPECT_EQ(named[2]->selected, 1);       // 2: the one before the last
  EXPECT_EQ(named[3]->selected, 1);       // 1: the last
  // A part that is not a number is refused.
  EXPECT_FALSE(select_group_members_by_path(g, "x"));
}

// In a recorded selection each part after a comma starts again at the canvas's list: "1/1,3" is
// the member of G and then a, the third from the top. The first item named becomes current.
TEST_F(LayerOrder, ASelectionByPathsSelectsTheItemsNamedAndRefusesOnesThatAreNotThere) {
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10)});
  cruiser_group* g = group(false);
  stack({at(0, 0, 10, 10)}, g);
  ScriptSession s;
  ASSERT_TRUE(compile_script_string("floating_select \"1/1,3\"\n", &s));
  // The text is stored after a one byte length: 8 + 1 + 5 = 14.
  EXPECT_EQ(s.bytes, (std::vector<uint8_t>{0, 90, 0, 0, 0, 0, 0, 14, 5, '1', '/', '1', ',', '3'}));
  std::string text;
  ASSERT_TRUE(print_session(&s, &text));
  EXPECT_EQ(text, "floating_select \"1/1,3\"\n");
  s.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
  // Started just before playing, so that the recording holds nothing but what the handler passes
  // on.
  undotest::start_recording_session();
  ASSERT_TRUE(floating_select_handler(kScriptPlay, &s, &h, nullptr));
  EXPECT_EQ(named[2]->selected, 1);
  EXPECT_EQ(named[0]->selected, 1);
  EXPECT_EQ(named[1]->selected, 0);
  EXPECT_EQ(g->open, 1);  // entered, so opened
  EXPECT_EQ(c->current_layer, named[2]);
  EXPECT_EQ(recorded(), s.bytes);
  // These compile, since the text is not checked against the layers until it is played. There the
  // handler refuses them: no fourth item, b is no group, and a semicolon does not separate paths.
  for (const char* bad : {"\"4\"", "\"2/1\"", "\"1;2\""}) {
    ScriptSession b;
    ASSERT_TRUE(compile_script_string(std::string("floating_select ") + bad + "\n", &b)) << bad;
    ASSERT_EQ(session_get_bytes(&b, &h, sizeof h, kScriptHeader), kSessionDelivered);
    EXPECT_FALSE(floating_select_handler(kScriptPlay, &b, &h, nullptr)) << bad;
  }
}

// An artist who adds a lower layer to a selection makes it current; the recorded selection,
// replayed, gives back the same layers selected and the same one current, not the topmost.
TEST_F(LayerOrder, AReplayedSelectionKeepsTheCurrentLayerThatWasNotTheTopmost) {
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10), at(0, 0, 10, 10)});
  cruiser_group* g = group(true);
  stack({at(0, 0, 10, 10), at(0, 0, 10, 10)}, g);
  // Bottom to top: a, b, c, then G holding d and e. Each case: the layers selected first, then
  // the one added, which becomes current.
  const struct {
    // Indices into named; 3 and 4 are the members of G. The first case selects c and adds a, so
    // the current layer is the lower of the two.
    std::vector<int> before;
    int added;
  } cases[] = {{{2}, 0}, {{3, 1}, 0}, {{2, 0}, 1}, {{0}, 4}, {{4}, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.added);
    ASSERT_TRUE(select_layers_by_path(""));
    for (int i : k.before) select_layer(c, named[i], false, true, false);
    // Restarted after the first selections, so that the recording holds the record of the added
    // layer alone. That one record has to describe the whole selection.
    undotest::start_recording_session();
    select_layer(c, named[k.added], false, true, true);
    ASSERT_EQ(c->current_layer, named[k.added]);
    std::vector<int> selected;
    for (size_t i = 0; i < named.size(); ++i)
      if (named[i]->selected) selected.push_back(static_cast<int>(i));
    ScriptSession s;
    s.bytes = recorded();
    ASSERT_EQ(recorded_opcodes(), std::vector<int16_t>{kOpFloatingSelect});

    // Clears the selection, so that what is found after the replay comes from the record and not
    // from marks left behind.
    ASSERT_TRUE(select_layers_by_path(""));
    ScriptRecordHeader h;
    ASSERT_EQ(session_get_bytes(&s, &h, sizeof h, kScriptHeader), kSessionDelivered);
    ASSERT_TRUE(floating_select_handler(kScriptPlay, &s, &h, nullptr));
    EXPECT_EQ(c->current_layer, named[k.added]);
    std::vector<int> replayed;
    // Collected in index order like the list taken before the replay, so the two compare directly
    // without sorting.
    for (size_t i = 0; i < named.size(); ++i)
      if (named[i]->selected) replayed.push_back(static_cast<int>(i));
    EXPECT_EQ(replayed, selected);
  }
}

}  // namespace
