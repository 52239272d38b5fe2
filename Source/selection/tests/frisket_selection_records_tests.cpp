// The frisket_selection and incremental_frisket_selection commands: their text read and printed
// back, their records, and their playback onto the canvas's selection.
#include <gtest/gtest.h>

#include <algorithm>

#include "selection/mask_commands.h"

#include <string>

#include "document/undo/undo_redo.h"
#include "frisket_squares.h"
#include "program_alerts.h"
#include "recording_fixture.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "tbx_dialog_answers.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_clearing.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/draw_mode.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_settings.h"
#include "selection/select_none.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "selection/whole_picture_frisket.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"

namespace {

using FrisketSelectionRecords = seltest::RecordingSelectionTest;

// A square from 10 to 50 on both axes, closed by repeating its first point, hence 5 points. The
// column widths are those of the printer, because the text is also compared with printed output.
const std::string kSquare =
    "frisket points 5 holes 0\n"
    "frisket_start_points\n"
    "  fpnt x   10.00 y   10.00\n"
    "  fpnt x   50.00 y   10.00\n"
    "  fpnt x   50.00 y   50.00\n"
    "  fpnt x   10.00 y   50.00\n"
    "  fpnt x   10.00 y   10.00\n"
    "frisket_end_points\n"
    "end_frisket\n";

// Exercises the optional words of the format: group level, opacity, feather, a quoted name,
// winding, an inverted hole inside its parent's block, and a closed curve given by control points
// alone. The declared counts must match what follows: two friskets, one hole numbered from 0, and
// the points of each block.
const std::string kEverything =
    "frisket_selection create_undo top 0 left 0 bottom 100 right 120 count 2 feather    1.50\n"
    "frisket points 5 holes 1 grouplevel 1 opacity 0 feather_radius 65536 name \"Outer one\" winding\n"
    "frisket_start_points\n"
    "  fpnt x    0.00 y    0.00\n"
    "  fpnt x  100.00 y    0.00\n"
    "  fpnt x  100.00 y  100.00\n"
    "  fpnt x    0.00 y  100.00\n"
    "  fpnt x    0.00 y    0.00\n"
    "frisket_end_points\n"
    "frisket_hole 0\n"
    "frisket points 4 holes 0 inverted\n"
    "frisket_start_points\n"
    "  fpnt x   20.00 y   20.00\n"
    "  fpnt x   40.00 y   20.00\n"
    "  fpnt x   30.00 y   40.00\n"
    "  fpnt x   20.00 y   20.00\n"
    "frisket_end_points\n"
    "end_frisket\n"
    "frisket_end_hole 0\n"
    "end_frisket\n"
    "frisket cpoints 2 holes 0 bezier_closed control_points\n"
    "frisket_start_points\n"
    "cpt fl 65536 x  110.000 y   10.000 c1x  115.000 c1y   10.000 c2x  118.500 c2y   20.250\n"
    "cpt fl 0 x  110.000 y   30.000 c1x  100.000 c1y   30.000 c2x  110.000 c2y   10.000\n"
    "frisket_end_points\n"
    "end_frisket\n"
    "frisket_selection_end\n";

// Adds a test failure with the parser's error code and line when the text is refused. Texts meant
// to be refused therefore go to compile_script_string directly.
bool compile(const std::string& text, ScriptSession* s) {
  s->flags = kSessionOpen;
  const bool ok = compile_script_string(text, s);
  if (!ok) ADD_FAILURE() << "error " << script_error_code << " " << script_error_detail << " line " << script_parse_state.script_line_number;
  return ok;
}

// Compiles into a fresh session and rewinds it before playing. The default node carries no
// mapping, so coordinates are played as written.
bool play(const std::string& text, PlaybackNode node = {}) {
  ScriptSession s;
  if (!compile(text, &s)) return false;
  s.read_position = 0;
  return play_session(&s, &node);
}

// Counts top-level nodes only, not holes or group members. The null test also stops at a head that
// was never linked.
int frisket_count(const ListHead& list) {
  int n = 0;
  for (const ListNode* l = list.next; l && l != &list; l = l->next) ++n;
  return n;
}

TEST_F(FrisketSelectionRecords, EveryPartOfAFrisketBlockPrintsBackAsItWasWritten) {
  ScriptSession s;
  ASSERT_TRUE(compile(kEverything, &s));
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, kEverything);

  // A small list still carries the whole parse buffer: 32000 bytes and the 20 of its head.
  ScriptSession small;
  ASSERT_TRUE(compile("frisket_selection top 0 left 0 bottom 1 right 1 count 1 feather 0\n" + kSquare +
                          "frisket_selection_end\n",
                      &small));
  ASSERT_GE(small.bytes.size(), 8u);
  // The record is the last thing in the session, so its start is found by counting back from the
  // end. Its opcode is in the first two bytes and its length, head included, is a big-endian word
  // at offset 4.
  const size_t at = small.bytes.size() - 32020;
  EXPECT_EQ(small.bytes[at + 1], 26);
  EXPECT_EQ((small.bytes[at + 4] << 24 | small.bytes[at + 5] << 16 | small.bytes[at + 6] << 8 | small.bytes[at + 7]),
            32020);
}

TEST_F(FrisketSelectionRecords, MalformedTextIsRefused) {
  const std::string head = "frisket_selection top 0 left 0 bottom 1 right 1 count 1 feather 0\n";
  const std::string hole_one = std::string("frisket points 0 holes 1\nfrisket_start_points\nfrisket_end_points\n") +
                               "frisket_hole 1\n" + kSquare + "frisket_end_hole 1\nend_frisket\nfrisket_selection_end\n";
  // Four refusals: a hole numbered 1 where 0 is due, a selection without its end line, an unknown
  // word in place of points, and two points announced with only one given.
  for (const std::string& text : {head + hole_one, head + kSquare,  // no end line
                                  head + "frisket lines 5 holes 0\n", head + "frisket points 2 holes 0\n" +
                                      "frisket_start_points\n  fpnt x 1 y 2\nfrisket_end_points\nend_frisket\n" +
                                      "frisket_selection_end\n"}) {
    ScriptSession s;
    s.flags = kSessionOpen;
    EXPECT_FALSE(compile_script_string(text, &s)) << text;
  }
}

TEST_F(FrisketSelectionRecords, PlaybackReplacesTheSelectionAndAnOlderScriptIsRecordedAgainFromTheResult) {
  // In the mask 0 means selected and 255 not selected. This patch is the former selection that
  // playback has to replace and undo has to bring back.
  set_mask(c, ShortRect{150, 150, 160, 160}, 0);
  c->selection_state.mask_selection = 1;
  c->selection_state.pixel_mask = 1;
  c->mask_bounds = ShortRect{150, 150, 160, 160};
  recording.bytes.clear();
  // The header's bounds of 0 to 1 do not fit the square on purpose. The canvas must end up with
  // bounds taken from the outline, 10 to 50.
  ASSERT_TRUE(play("frisket_selection create_undo top 0 left 0 bottom 1 right 1 count 1 feather 0\n" + kSquare +
                   "frisket_selection_end\n"));
  EXPECT_EQ(mask_at(c, 30, 30), 0);
  EXPECT_EQ(mask_at(c, 5, 30), 255);
  EXPECT_EQ(mask_at(c, 155, 155), 255);  // the former selection went
  ASSERT_EQ(frisket_count(c->frisket_list), 1);
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->flags, kFrisketActive | kFrisketMarked);
  EXPECT_EQ(c->mask_bounds.left, 10);
  EXPECT_EQ(c->mask_bounds.right, 50);
  // Recorded again with the new bounds, without the undo sub-code.
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_GE(bytes.size(), 28u);
  EXPECT_EQ(bytes[1], 26);
  EXPECT_EQ(bytes[2], 0);
  // These bytes show 10 and 50, the bounds of the result, and not the 0 and 1 that the played
  // script stated.
  EXPECT_EQ(bytes[8 + 3], 10);   // top
  EXPECT_EQ(bytes[8 + 7], 50);   // bottom
  // One undo step removes the new square and restores the patch at 150.
  undo_last_operation(false);
  EXPECT_EQ(mask_at(c, 30, 30), 255);
  EXPECT_EQ(mask_at(c, 155, 155), 0);
}

TEST_F(FrisketSelectionRecords, OfARunOfSelectionsOnlyTheLastTakesEffect) {
  const std::string one = "frisket_selection top 0 left 0 bottom 1 right 1 count 1 feather 0\n" + kSquare +
                          "frisket_selection_end\n";
  std::string moved = one;
  // The replacement has the same length and does not contain the text searched for, so searching
  // again from the same position moves on and ends.
  for (size_t at = moved.find("10.00"); at != std::string::npos; at = moved.find("10.00", at)) moved.replace(at, 5, "60.00");
  // Both selections are in one session. The list then holds one frisket whose first point is at
  // 60, so the second did not add to the first.
  ASSERT_TRUE(play(one + moved));
  EXPECT_EQ(frisket_count(c->frisket_list), 1);
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next)->points[0].h, 60 << 16);
}

TEST_F(FrisketSelectionRecords, IncrementalSelectionsAddAndSubtract) {
  Frisket* f = seltest::square(10, 10, 40);
  recording.bytes.clear();
  record_incremental_frisket_selection(f, 1, 1, true);
  // The record keeps its own copy of the outline: the frisket is freed before the record is
  // printed and played.
  free_frisket(f);
  ScriptSession s;
  s.flags = kSessionOpen;
  s.bytes = recorded();
  std::string printed;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, "incremental_frisket_selection op 1 create_undo antialias 1\n" + kSquare + "frisket_selection_end\n");

  ASSERT_TRUE(play(printed));
  EXPECT_EQ(mask_at(c, 30, 30), 0);
  // Operation 1 adds and 2 subtracts. Here the square is shrunk to 20 to 30, inside the one
  // already selected, so (25, 25) is cut out while (40, 40) stays.
  std::string cut = "incremental_frisket_selection op 2 antialias 1\n" + kSquare + "frisket_selection_end\n";
  for (auto [from, to] : {std::pair{"10.00", "20.00"}, {"50.00", "30.00"}})
    for (size_t at = cut.find(from); at != std::string::npos; at = cut.find(from, at)) cut.replace(at, 5, to);
  ASSERT_TRUE(play(cut));
  EXPECT_EQ(mask_at(c, 25, 25), 255);
  EXPECT_EQ(mask_at(c, 40, 40), 0);
  // A subtraction does not alter the earlier outline; it becomes a second frisket in the list.
  EXPECT_EQ(frisket_count(c->frisket_list), 2);
}

// Select None keeps the dropped friskets for Reselect. A played-back addition after it is the
// added outline alone and a played-back subtraction selects nothing, as the tools do live; the
// subtraction leaves the dropped selection for Reselect.
TEST_F(FrisketSelectionRecords, AfterSelectNoneAPlayedBackAdditionIsTheOutlineAloneAndASubtractionNothing) {
  // The second square runs from 60 to 100 and does not touch the first, so each probe point can
  // tell one cause from another.
  std::string moved = kSquare;
  for (auto [from, to] : {std::pair{"10.00", "60.00"}, {"50.00", "100.00"}})
    for (size_t at = moved.find(from); at != std::string::npos; at = moved.find(from, at)) moved.replace(at, 5, to);
  struct Case {
    int op;
    const char* selected;  // the probes (30,30) in the dropped square, (80,80) in the played one, (150,150) outside
    bool in_force;
  };
  for (const Case& k : {Case{1, "010", true}, Case{2, "000", false}}) {
    SCOPED_TRACE(k.op);
    // Operation 0 replaces what was there, so the second case does not start with the outline left
    // by the first.
    ASSERT_TRUE(play("incremental_frisket_selection op 0 antialias 1\n" + kSquare + "frisket_selection_end\n"));
    // From here the square stays in the list but is no longer in force, which is the state the
    // next command must recognise.
    select_none(c);
    ASSERT_TRUE(play("incremental_frisket_selection op " + std::to_string(k.op) + " antialias 1\n" + moved +
                     "frisket_selection_end\n"));
    std::string got;
    for (int16_t p : {30, 80, 150}) got += point_in_selection(c, p, p, nullptr) ? '1' : '0';
    EXPECT_EQ(got, k.selected);
    EXPECT_EQ(canvas_has_selection(c, nullptr), k.in_force);
    // The addition leaves its own outline in place of the dropped one, and the subtraction leaves
    // the dropped one, so the count is 1 either way.
    EXPECT_EQ(frisket_count(c->frisket_list), 1);
  }
}

TEST_F(FrisketSelectionRecords, AnIncrementalFrisketOnAPixelSelectionChangesOnlyTheMask) {
  // The whole mask is set to unselected first and then a patch to selected, which makes a
  // selection of pixels with no outline behind it.
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{100, 100, 120, 120}, 0);
  c->selection_state.mask_selection = 1;
  c->selection_active = 1;
  c->mask_bounds = ShortRect{100, 100, 120, 120};
  ASSERT_TRUE(play("incremental_frisket_selection op 1 antialias 1\n" + kSquare + "frisket_selection_end\n"));
  EXPECT_EQ(mask_at(c, 30, 30), 0);
  EXPECT_EQ(mask_at(c, 110, 110), 0);
  // With a pixel selection in force the outline is drawn into the mask and then discarded. Keeping
  // it in the list would describe only a part of what is selected.
  EXPECT_TRUE(list_head_empty(c->frisket_list));
  EXPECT_EQ(c->selection_state.mask_selection, 1);
  // The bounds are the union of both areas: 10 to 50 from the square and 100 to 120 from the
  // patch.
  EXPECT_EQ(c->mask_bounds.top, 10);
  EXPECT_EQ(c->mask_bounds.bottom, 120);
}

}  // namespace

namespace {

using FrisketClearing = seltest::RecordingSelectionTest;

TEST_F(FrisketClearing, ClearFrisketsTakesTheMarkedFrisketsOrTheMaskSelection) {
  Frisket* kept = seltest::square(100, 10, 30, kFrisketActive);
  Frisket* gone = seltest::square(10, 10, 30, kFrisketActive | kFrisketMarked);
  auto* group = new Frisket;  // open: only its marked member goes, then the empty group
  group->is_group = 1;
  group->is_open = 1;
  list_append(group->children, seltest::square(10, 100, 20, kFrisketActive | kFrisketMarked)->link);
  // From here the canvas's list owns all three, and the group brings its member along.
  for (Frisket* f : {kept, gone, group}) list_append(c->frisket_list, f->link);
  // After this call the mask shows the listed friskets as selected, which the check at (20, 20)
  // confirms. The tests below use it in the same way after filling the list by hand.
  erase_selection_mask(c);
  c->selection_active = 1;
  ASSERT_EQ(mask_at(c, 20, 20), 0);
  recording.bytes.clear();
  ASSERT_TRUE(play("clear_friskets\n"));
  EXPECT_EQ(frisket_count(c->frisket_list), 1);
  // The frisket that stays is the same object and not a rebuilt copy.
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next), kept);
  EXPECT_EQ(mask_at(c, 20, 20), 255);
  EXPECT_EQ(mask_at(c, 110, 20), 0);
  ASSERT_GE(recorded().size(), 2u);
  EXPECT_EQ(recorded()[1], kFrisketSelectionOpcode);  // the selection left, recorded
  undo_last_operation(false);
  // Two outlines and the group; the member inside the group is not counted here.
  EXPECT_EQ(frisket_count(c->frisket_list), 3);

  // A pixel selection goes as a whole and the command records itself.
  free_frisket_list(c->frisket_list);
  set_mask(c, ShortRect{0, 0, kHeight, kWidth}, 255);
  set_mask(c, ShortRect{5, 5, 15, 15}, 0);
  c->selection_state.mask_selection = 1;
  c->mask_bounds = ShortRect{5, 5, 15, 15};
  recording.bytes.clear();
  clear_friskets_now();
  EXPECT_EQ(mask_at(c, 10, 10), 255);
  EXPECT_EQ(c->selection_state.mask_selection, 0);
  // The record is a bare 8-byte header, since the command has no parameters.
  ASSERT_EQ(recorded().size(), 8u);
  EXPECT_EQ(recorded()[1], kClearFrisketsOpcode);
}

// The menu's Clear friskets ends painting inside the selection once no active frisket is left.
TEST_F(FrisketClearing, TheMenuCommandDropsTheDrawModeWhenNoActiveFrisketIsLeft) {
  Frisket* kept = seltest::square(100, 10, 30, kFrisketActive);
  list_append(c->frisket_list, kept->link);
  list_append(c->frisket_list, seltest::square(10, 10, 30, kFrisketActive | kFrisketMarked)->link);
  erase_selection_mask(c);
  // Mode 2 must be set before the first command, so that the test can see it survive one clearing
  // and fall to 0 at the next.
  apply_selection_draw_mode(2);
  clear_friskets_command();
  EXPECT_EQ(frisket_count(c->frisket_list), 1);
  EXPECT_EQ(selection_draw_mode(), 2);  // the kept frisket still selects

  // The remaining frisket is still the object created above, so marking it makes the next command
  // clear the list.
  kept->flags |= kFrisketMarked;
  recording.bytes.clear();
  clear_friskets_command();
  EXPECT_EQ(frisket_count(c->frisket_list), 0);
  EXPECT_EQ(selection_draw_mode(), 0);
  // "frisket_draw_mode 0": header {28, 0, 10}, then the mode.
  const std::vector<uint8_t> bytes = recorded();
  const uint8_t mode_record[] = {0, kFrisketDrawModeOpcode, 0, 0, 0, 0, 0, 10, 0, 0};
  // Searched for anywhere in the output, because the command writes other records as well and
  // their sizes do not matter here.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(mode_record), std::end(mode_record)), bytes.end());
  undo_last_operation(false);
  EXPECT_EQ(frisket_count(c->frisket_list), 1);
}

// The path adjuster's Delete takes the marked friskets as one undo step.
TEST_F(FrisketClearing, DeletingTheSelectionPathTakesTheMarkedFrisketsWithUndo) {
  Frisket* kept = seltest::square(60, 10, 20, kFrisketActive);
  Frisket* gone = seltest::square(10, 10, 20, kFrisketActive | kFrisketMarked);
  for (Frisket* f : {kept, gone}) list_append(c->frisket_list, f->link);
  erase_selection_mask(c);
  ASSERT_EQ(mask_at(c, 20, 20), 0);
  delete_selection_path();
  EXPECT_EQ(frisket_count(c->frisket_list), 1);
  EXPECT_EQ(Frisket::from_link(c->frisket_list.next), kept);
  EXPECT_EQ(mask_at(c, 20, 20), 255);
  EXPECT_EQ(mask_at(c, 70, 20), 0);
  undo_last_operation(false);
  EXPECT_EQ(frisket_count(c->frisket_list), 2);
}

TEST_F(FrisketClearing, TheFeatherGoesToTheMarkedFrisketsAndIsRefusedForAMask) {
  Frisket* a = seltest::square(10, 10, 30, kFrisketActive | kFrisketMarked);
  Frisket* b = seltest::square(60, 10, 30, kFrisketActive);
  list_append(c->frisket_list, a->link);
  list_append(c->frisket_list, b->link);
  apply_feather_to_marked_friskets(4 << 16);
  EXPECT_EQ(a->feather_radius, 4 << 16);
  EXPECT_EQ(b->feather_radius, 0);
  // Only the flag changes; the marked frisket is still in the list. The refusal therefore has to
  // come from the flag and not from a lack of marked friskets.
  c->selection_state.mask_selection = 1;
  // With the program's messages open the refusal is told, and takes the one answer queued for it.
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  apply_feather_to_marked_friskets(2 << 16);
  // The feather from the first call remains, so the refused value of 2 was not written.
  EXPECT_EQ(a->feather_radius, 4 << 16);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kFeatherMaskAlert});
  // The one queued answer was used, and the message list above shows that no second alert
  // appeared.
  EXPECT_EQ(alerts.unanswered(), 0u);
}

}  // namespace

namespace {

using SelectionSettings = seltest::RecordingSelectionTest;

TEST_F(SelectionSettings, TheDrawModeMaskColourAndTransparentMaskLinesCompilePrintAndPlay) {
  const std::string text =
      "frisket_draw_mode 2\n"
      "mask_color red 51 green 102 blue 153\n"
      "transparent_mask checked\n";
  ScriptSession s;
  ASSERT_TRUE(compile(text, &s));
  std::string printed;
  s.read_position = 0;
  ASSERT_TRUE(print_session(&s, &printed));
  EXPECT_EQ(printed, text);
  recording.bytes.clear();
  ASSERT_TRUE(play(text));
  EXPECT_EQ(selection_draw_mode(), 2);
  // 51, 102 and 153 are 0x33, 0x66 and 0x99, packed with red highest.
  EXPECT_EQ(selection_mask_colour(), 0x00336699u);
  // Both the mode and the colour are recorded again.
  ScriptSession again;
  again.flags = kSessionOpen;
  again.bytes = recorded();
  std::string replayed;
  ASSERT_TRUE(print_session(&again, &replayed));
  // The transparent mask line was played too but is not among the recorded ones.
  EXPECT_EQ(replayed, "frisket_draw_mode 2\nmask_color red 51 green 102 blue 153\n");
  // The colour is a program-wide setting, so it is put back for the tests that follow.
  selection_mask_colour() = kDefaultMaskColour;
  // One value too many, a word that is no known state, and a colour without its blue part.
  for (const char* bad : {"frisket_draw_mode 3 4\n", "transparent_mask maybe\n", "mask_color red 1 green 2\n"}) {
    ScriptSession b;
    b.flags = kSessionOpen;
    EXPECT_FALSE(compile_script_string(bad, &b)) << bad;
  }
}

TEST_F(SelectionSettings, TheMaskColourSwatchShowsTheMaskColourOnlyWhenAskedToDraw) {
  TbxHandle pixmap = new_small_pixmap(3, 4);
  ASSERT_NE(pixmap, nullptr);
  selection_mask_colour() = 0x00123456;
  const ShortRect r{0, 0, 3, 4};
  fill_mask_color_swatch(pixmap, r, 1);
  // The pixels still have the 0 they were created with, although the colour had been set before
  // the call.
  EXPECT_EQ(small_pixmap_pixels(pixmap)[0], 0u);  // another request leaves it alone
  fill_mask_color_swatch(pixmap, r, kSwatchDrawRequest);
  // The rectangle is 3 by 4 and covers the pixmap completely, so all 12 pixels take the colour.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(small_pixmap_pixels(pixmap)[i], 0x00123456u) << i;
  tbx_free_handle(pixmap);
  selection_mask_colour() = kDefaultMaskColour;
}

// A new floating picture gets one frisket round all of it, once.
TEST_F(SelectionSettings, AWholePictureFrisketSelectsAllOfAFreshLayerOnce) {
  // A layer 20 wide and 10 high. The frisket's bounds below are in 16.16 fixed point, while the
  // layer's mask bounds are in whole pixels.
  layer* l = add_layer(20, 10, 0, 0, 0x00FFFFFF);
  add_whole_picture_frisket(c, l);
  ASSERT_EQ(frisket_count(l->frisket_list), 1);
  const Frisket* f = Frisket::from_link(l->frisket_list.next);
  EXPECT_EQ(f->flags, kFrisketActive | kFrisketMarked);
  // Four corners and the closing point, so the last index is 4.
  EXPECT_EQ(f->last_point, 4);
  EXPECT_EQ(f->bounds.right, 20 << 16);
  EXPECT_EQ(f->bounds.bottom, 10 << 16);
  EXPECT_GT(f->name[0], 0);
  EXPECT_EQ(l->frisket_state, 1);
  EXPECT_TRUE((l->mask_bounds.bottom == 10 && l->mask_bounds.right == 20));
  // Every pixel is checked, since an outline drawn one pixel short would leave an edge row or
  // column unselected.
  for (int16_t v = 0; v < 10; ++v)
    for (int16_t h = 0; h < 20; ++h) ASSERT_EQ(mask_at(l, h, v), 0) << h << "," << v;
  add_whole_picture_frisket(c, l);  // it has its frisket already
  EXPECT_EQ(frisket_count(l->frisket_list), 1);
  // A null layer has to be accepted; the call passes by returning.
  add_whole_picture_frisket(c, nullptr);
}

// A lasso records its outline as an incremental frisket selection; played back, the selection
// shows its marching ants as the lasso's own does.
TEST_F(FrisketSelectionRecords, APlayedBackLassoSelectionShowsItsMarquee) {
  // Switched off first, so that the 1 found after playback must come from the command.
  c->selection_state.marquee_shown = 0;
  ASSERT_TRUE(play("incremental_frisket_selection op 0 create_undo antialias 1\n" + kSquare + "frisket_selection_end\n"));
  EXPECT_EQ(mask_at(c, 30, 30), 0);
  EXPECT_EQ(c->selection_active, 1);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  ASSERT_GT(selection_outline_length(c), 0);
  // The ants run round the square's pixels.
  const ListHead& ants = c->selection_state.ants_outline;
  // The outline is a circular list that ends at its own head. The cast relies on the link being at
  // the very start of each segment.
  for (const ListNode* n = ants.next; n != &ants; n = n->next) {
    const auto* s = reinterpret_cast<const OutlineSegment*>(n);
    // Both ends of each segment must lie within one unit of the square's 10 to 50, in 16.16 fixed
    // point.
    for (int32_t p : {s->start[0], s->start[1], s->end[0], s->end[1]}) {
      EXPECT_GE(p, 9 << 16);
      EXPECT_LE(p, 51 << 16);
    }
  }
}

}  // namespace
