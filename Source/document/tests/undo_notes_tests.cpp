/*
 * Drives undo records that carry layer-list notes, saved tiles, selections and plugin data, and
 * checks that the document and the record trade state on each application. The usual order is to
 * begin a step, note a change, make it, and then undo and redo it. One record serves both
 * directions: it moves between the canvas's undo and redo lists and takes in the state it
 * replaces. Several cases keep raw pointers to records, layers or handles, or set use counts by
 * hand, to see who holds what. One case stands apart from undo and checks how text bytes are split
 * into characters.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/tree/cruiser_plugin.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_redo.h"
#include "selection/frisket.h"
#include "selection/selection_state.h"
#include "tbx_memory.h"
#include "tbx_event.h"
#include "undo_fixture.h"
#include "win32_strings.h"

namespace {

using undotest::UndoFixture;

// The parameter says whether the temporary file is open, so that tiles are aliased or copied.
// Every case starts from three layers with one-letter names, which lets names() give the order of
// the whole list as one string, "ABC" at first.
class UndoNotes : public UndoFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    if (GetParam()) open_temp_file();
    c = make_canvas(500, 300);
    for (const char* n : {"A", "B", "C"}) add_layer(c, 300, 200, 0, 0)->name = n;
  }
  // Follows the ring from the head until it comes back to it, so an empty list gives an empty
  // string. The head itself is no item and must not go through from_link.
  static std::string names(const ListHead& h) {
    std::string out;
    for (const ListNode* n = h.next; n != &h; n = n->next) out += cruiser::from_link(n)->name;
    return out;
  }
  // Gives null for an unknown name. The cast to layer is unchecked, so the name has to belong to a
  // layer.
  layer* item(const char* name) {
    for (ListNode* n = c->children.next; n != &c->children; n = n->next)
      if (cruiser::from_link(n)->name == name) return static_cast<layer*>(cruiser::from_link(n));
    return nullptr;
  }
  canvas* c = nullptr;
};

TEST_P(UndoNotes, LayerListChangesUndoNewestFirstAndRedoInOrder) {
  c->current_layer = item("C");
  // The canvas argument is null here, yet the step lands on c, where newest_undo_record finds it
  // below. The return value is the current layer.
  EXPECT_EQ(begin_layer_list_undo(60, nullptr), item("C"));
  remove_layer_with_undo(item("B"), nullptr);
  layer* d = add_layer(c, 10, 10, 0, 0);
  d->name = "D";
  note_layer_inserted_undo(d, nullptr, nullptr);
  layer* a = item("A");
  // Noted before the unlink, while A still has its old neighbours. The list goes from ABC to AC,
  // ACD and then CDA.
  note_layer_moved(a);
  list_unlink(a->link);
  list_append(c->children, a->link);
  c->current_layer = d;
  ASSERT_EQ(names(c->children), "CDA");
  // Undo and redo move this same record from one list to the other and switch its kind, so the
  // pointer stays good throughout.
  UndoRecord* r = newest_undo_record(c);
  // Newest first matters: A goes back to the front (ACD), D comes out (AC), and B returns to its
  // place (ABC).
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
  EXPECT_EQ(r->kind, undo_layer_list_redo);
  EXPECT_EQ(c->current_layer, item("C"));
  redo_last_operation();
  EXPECT_EQ(names(c->children), "CDA");
  EXPECT_EQ(r->kind, undo_layer_list);
  EXPECT_EQ(c->current_layer, d);
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
}

TEST_P(UndoNotes, ALayerListRecordWhileUndoIsOffChangesNothing) {
  c->undo_off = 1;
  c->current_layer = item("A");
  // The current layer is still returned with undo off, so a caller can go on without a record.
  EXPECT_EQ(begin_layer_list_undo(60, c), item("A"));
  EXPECT_EQ(list_count(c->undo_records), 0);
}

TEST_P(UndoNotes, LayerPlaneNotesExchangeTilesBitExactly) {
  layer* b = item("B");
  fill(b, ShortRect{0, 0, 200, 300}, 4);
  const std::vector<uint32_t> before = pixels(b);
  begin_layer_list_undo(61, c);
  LayerPlanesRequest q;
  q.layer = b;
  // Rows 10 to 99 and columns 250 to 289. The layer's origin is 0, 0, so layer and canvas
  // coordinates are the same here.
  q.rect = ShortRect{10, 250, 100, 290};
  // Has the tiles saved during the note call itself, which therefore has to come before the fill.
  q.save_now = 1;
  q.save_colour = 1;
  ASSERT_TRUE(note_layer_planes(q));
  fill(b, ShortRect{10, 250, 100, 290}, 5);
  const std::vector<uint32_t> after = pixels(b);
  end_undo_checkpoint();
  EXPECT_EQ(undo_tiles_not_saved, 0);
  undo_last_operation(false);
  EXPECT_EQ(pixels(b), before);
  redo_last_operation();
  EXPECT_EQ(pixels(b), after);
}

TEST_P(UndoNotes, AFlipRecordTurnsItsNotesRoundOnEveryApplication) {
  ASSERT_TRUE(begin_canvas_undo(c, false, 45, nullptr));
  note_layer_offset(item("A"), 3, 0);
  note_layer_offset(item("B"), 4, 0);
  UndoRecord* r = newest_undo_record(c);
  // The cast needs the link to be the first member of UndoSubRecord. The lambda reads the list
  // anew on each call, so it shows the order after every application.
  auto first_item = [&]() {
    return reinterpret_cast<UndoSubRecord*>(r->sub_records.next)->item->name;
  };
  EXPECT_EQ(first_item(), "A");
  undo_last_operation(false);
  // Undo subtracts the noted offsets. The layers themselves were never moved, so they go from 0 to
  // -3 and -4.
  EXPECT_EQ(item("A")->origin_h, -3);
  EXPECT_EQ(item("B")->origin_h, -4);
  EXPECT_EQ(r->kind, undo_pixels);
  EXPECT_EQ(first_item(), "B");
  // Subtracts 3 once more, -3 - 3 = -6, and turns the notes from B, A back to A, B.
  redo_last_operation();
  EXPECT_EQ(item("A")->origin_h, -6);  // both directions run the undo walk
  EXPECT_EQ(first_item(), "A");
}

// A canvas flip replaces each layer by its mirrored copy in one layer-list record: the new layer
// is noted, the old one removed with undo, and the new one linked where the old one was.
TEST_P(UndoNotes, AFlipsLayerListRecordIsRedoneAndUndoneAgainWithEveryLayer) {
  begin_layer_list_undo(46, c);
  // The first pass turns ABC into DBC, the second turns DBC into DEC.
  for (const auto& [old_name, new_name] : {std::pair{"A", "D"}, std::pair{"B", "E"}}) {
    layer* old_layer = item(old_name);
    layer* fresh = add_layer(c, 10, 10, 0, 0);
    // add_layer has already linked the copy among the children; it comes out again so that it can
    // take the old layer's place.
    list_unlink(fresh->link);
    fresh->name = new_name;
    // Taken before the removal unlinks the old layer. For A it is the list head itself, for B it
    // is D, linked by the first pass.
    ListNode* before = old_layer->link.prev;
    note_layer_inserted_undo(fresh, nullptr, c);
    remove_layer_with_undo(old_layer, nullptr);
    list_prepend(*before, fresh->link);
  }
  ASSERT_EQ(names(c->children), "DEC");
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
  redo_last_operation();
  EXPECT_EQ(names(c->children), "DEC");
  // The second undo shows that the redo left the notes in an order that can be undone again.
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
}

TEST_P(UndoNotes, FreeingARecordReleasesTheLayerItRemoved) {
  begin_layer_list_undo(60, c);
  layer* b = item("B");
  b->use_count = 2;  // another holder keeps it alive for the check
  // The tree's hold on B passes to the record, so the count stays at 2 until the record is freed.
  remove_layer_with_undo(b, nullptr);
  UndoRecord* r = newest_undo_record(c);
  list_unlink(r->link);
  free_undo_record(r);
  EXPECT_EQ(b->use_count, 1);
  b->release();
}

// A dynamic layer made from layer B and undone is the record's alone; when a new record drops
// the redo list, the layer goes with it, and B, its source and the owner the note names, stays
// with its own holders.
TEST_P(UndoNotes, ARecordDroppedFromTheRedoListReleasesItsDynamicLayerButNotTheSource) {
  layer* b = item("B");
  b->use_count = 2;
  auto* d = new cruiser_plugin;
  d->kind = kind_dynamic_layer;
  d->name = "D";
  d->source_layer = b;
  d->use_count = 2;  // the test's own hold, for the check
  begin_layer_list_undo(60, c);
  list_append(c->children, d->link);
  note_layer_inserted_undo(d, b, nullptr);
  // D leaves the tree, and the record, now on the redo list, keeps the tree's hold on it.
  undo_last_operation(false);
  ASSERT_EQ(names(c->children), "ABC");
  ASSERT_EQ(list_count(c->redo_records), 1);
  begin_layer_list_undo(60, c);
  EXPECT_EQ(list_count(c->redo_records), 0);
  begin_layer_list_undo(60, c);
  begin_layer_list_undo(60, c);  // the first new step is kept: the redo list goes
  // The record's hold is gone and the test's own is left, 2 - 1 = 1. B still has its 2, so nothing
  // was released through the source pointer or the note.
  EXPECT_EQ(d->use_count, 1);
  EXPECT_EQ(d->source_layer, nullptr);
  EXPECT_EQ(b->use_count, 2);
  release_cruiser(d);
  // Set by hand, since no real second holder exists to release its share.
  b->use_count = 1;
}

INSTANTIATE_TEST_SUITE_P(TempFile, UndoNotes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "Aliased" : "Copied";
                         });

}  // namespace

namespace {

using undotest::UndoFixture;

// Stops at a null link as well as at the head, so a head that has been zeroed counts as 0.
int32_t count(const ListHead& h) {
  int32_t n = 0;
  for (const ListNode* p = h.next; p && p != &h; p = p->next) ++n;
  return n;
}

class UndoSelectionRecord : public UndoFixture {};

TEST_F(UndoSelectionRecord, SelectionAndMarqueeTradePlacesOnEachApplication) {
  canvas* c = make_canvas(300, 240);
  list_append(c->frisket_list, (new Frisket)->link);
  list_append(c->frisket_list, (new Frisket)->link);
  c->selection_state.marquee_shown = 1;
  c->selection_state.marquee = ShortRect{1, 2, 30, 40};
  // Saves two friskets and a marquee with right edge 40; the rectangles run top, left, bottom,
  // right.
  begin_selection_undo(c, 20);
  // The command drops the selection.
  free_frisket_list(c->frisket_list);
  c->selection_state.marquee = ShortRect{5, 5, 9, 9};
  // The record takes in what it replaces, no friskets and right edge 9, which is what redo gives
  // back.
  undo_last_operation(false);
  EXPECT_EQ(count(c->frisket_list), 2);
  EXPECT_EQ(c->selection_state.marquee.right, 40);
  EXPECT_EQ(c->selection_state.marquee_shown, 1);
  redo_last_operation();
  EXPECT_EQ(count(c->frisket_list), 0);
  EXPECT_EQ(c->selection_state.marquee.right, 9);
  undo_last_operation(false);
  EXPECT_EQ(count(c->frisket_list), 2);
}

TEST_F(UndoSelectionRecord, ASelectionUndoneToNothingNoLongerBoundsTheNextEdit) {
  canvas* c = make_canvas(300, 240);
  // Begun with no selection, so the record holds the empty state, and undo must clear the flags as
  // well as the list and the marquee.
  begin_selection_undo(c, 25);
  // What a new rectangle selection leaves on a document that had none.
  list_append(c->frisket_list, (new Frisket)->link);
  c->selection_active = 1;
  c->has_sel_rect = 1;
  c->selection_state.marquee = ShortRect{10, 20, 60, 80};
  c->selection_state.marquee_shown = 1;
  uint8_t rectangle = 0;
  ASSERT_TRUE(canvas_has_selection(c, &rectangle));
  undo_last_operation(false);
  EXPECT_FALSE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(c->has_sel_rect, 0);
  EXPECT_EQ(c->selection_state.marquee_shown, 0);
  // The selection taken in by the undo returns with its flags, so it is again reported as a
  // rectangle.
  redo_last_operation();
  EXPECT_TRUE(canvas_has_selection(c, &rectangle));
  EXPECT_EQ(rectangle, 1);
  EXPECT_EQ(c->selection_state.marquee.right, 80);
}

// A selection command whose step cannot be begun (the pool's one record is an earlier step that
// cannot be recycled) saves nothing: the earlier step keeps the selection it gave back, over a
// path selection and over a pixel mask alike, and the failure is counted.
TEST_F(UndoSelectionRecord, ASelectionStepThatCannotBeBegunLeavesTheEarlierStepsSelection) {
  for (const uint8_t pixel_mask : {uint8_t{0}, uint8_t{1}}) {
    canvas* c = make_canvas(300, 240);
    current_canvas = c;
    list_append(c->frisket_list, (new Frisket)->link);
    list_append(c->frisket_list, (new Frisket)->link);
    c->mask_bounds = ShortRect{1, 2, 30, 40};
    c->selection_state.marquee_shown = 1;
    begin_selection_undo(c, 20);
    UndoRecord* earlier = newest_undo_record(c);
    ASSERT_NE(earlier, nullptr);
    const int16_t earlier_kind = earlier->kind;
    // The earlier command left one frisket elsewhere, with the marquee hidden.
    free_frisket_list(c->frisket_list);
    list_head_init(c->frisket_list);
    list_append(c->frisket_list, (new Frisket)->link);
    c->mask_bounds = ShortRect{100, 100, 120, 120};
    c->selection_state.marquee_shown = 0;
    c->selection_state.pixel_mask = pixel_mask;
    // Leaves a pool of one record, which the earlier step occupies.
    set_undo_levels(1);
    // A stamp far ahead of the clock keeps this record from counting as old enough to recycle, so
    // the next step finds none to use.
    earlier->time_stamp = tbx_ticks_since_start() + 1000000u;
    begin_selection_undo(c, 21);
    set_undo_levels(5);
    EXPECT_EQ(newest_undo_record(c), earlier) << "pixel mask " << int{pixel_mask};
    EXPECT_GT(undo_tiles_not_saved, 0) << "pixel mask " << int{pixel_mask};
    EXPECT_EQ(earlier->kind, earlier_kind);
    // Had the refused step saved over this record, it would show 1 frisket and a right edge of 120
    // here, not 2 and 40.
    EXPECT_EQ(earlier->selection, 0) << "pixel mask " << int{pixel_mask};
    EXPECT_EQ(count(earlier->saved_selection), 2) << "pixel mask " << int{pixel_mask};
    EXPECT_EQ(earlier->saved_mask_bounds.right, 40) << "pixel mask " << int{pixel_mask};
    EXPECT_EQ(earlier->short_values[1], 1) << "pixel mask " << int{pixel_mask};
    earlier->time_stamp = tbx_ticks_since_start();
    c->selection_state.pixel_mask = 0;
    undo_last_operation(false);
    EXPECT_EQ(count(c->frisket_list), 2) << "pixel mask " << int{pixel_mask};
    EXPECT_EQ(c->selection_state.marquee_shown, 1) << "pixel mask " << int{pixel_mask};
    // Both lists are emptied so that this canvas holds no record when the next pass shrinks the
    // pool to one.
    free_undo_list(c->undo_records);
    free_undo_list(c->redo_records);
  }
}

}  // namespace

namespace {

TEST(NextTextCharTest, DoubleByteCharactersCountOnceOnAJapaneseSystem) {
  // Both byte pairs are double-byte characters in Shift-JIS. The trail byte 0x40 is also a plain
  // ASCII character, so the text has to be read from its start to tell the two apart.
  const unsigned char text[] = {'a', 0x82, 0xA0, 0xE0, 0x40, 'b', 0};
  struct Case {
    bool japanese;
    std::vector<uint16_t> chars;
  };
  // The lead byte goes into the high half: 0x82 and 0xA0 make 0x82A0.
  for (const Case& k : {Case{false, {'a', 0x82, 0xA0, 0xE0, 0x40, 'b'}},
                        Case{true, {'a', 0x82A0, 0xE040, 'b'}}}) {
    plat::set_japanese_system(k.japanese);
    const unsigned char* p = text;
    // Each call moves p past one character; the 0 at the end of the text stops the loop.
    std::vector<uint16_t> got;
    while (uint16_t ch = next_text_char(&p)) got.push_back(ch);
    EXPECT_EQ(got, k.chars);
  }
  // The setting is global and would carry over into later tests.
  plat::set_japanese_system(false);
}

class PluginTiles : public UndoFixture {};

// The answers depend on the order of the calls: first there is no canvas at all, then a canvas
// with no record, then a note to save into.
TEST_F(PluginTiles, AnswersWithoutADocumentOrRecordAndSavesTouchedTiles) {
  UndoSubRecord none;
  EXPECT_EQ(touch_plugin_layer_tiles(&none, 0, ShortRect{0, 0, 1, 1}), kPluginNoDocument);
  canvas* c = make_canvas(500, 300);
  EXPECT_EQ(touch_plugin_layer_tiles(&none, 0, ShortRect{0, 0, 1, 1}), kPluginCannotUndo);
  layer* l = add_layer(c, 500, 300, 0, 0);
  fill(l, ShortRect{0, 0, 300, 500}, 2);
  const std::vector<uint32_t> before = pixels(l);
  begin_layer_list_undo(61, c);
  LayerPlanesRequest q;
  q.layer = l;
  q.rect = ShortRect{0, 0, 300, 500};
  // save_now is not set here; the tiles are saved by the touch call below instead.
  q.save_colour = 1;
  ASSERT_TRUE(note_layer_planes(q));
  // New notes are added at the tail, so the one just made is the head's prev.
  auto* note = reinterpret_cast<UndoSubRecord*>(newest_undo_record(c)->sub_records.prev);
  // The touched area spans four tiles; every one of them is saved before it is written.
  EXPECT_EQ(touch_plugin_layer_tiles(note, 0, ShortRect{230, 230, 260, 260}), 0);
  // The area crosses the tile edge at 240 in both directions, hence 2 x 2 tiles.
  fill(l, ShortRect{230, 230, 260, 260}, 3);
  undo_last_operation(false);
  EXPECT_EQ(pixels(l), before);
}

}  // namespace

namespace {

class LayerStateNotes : public UndoFixture {};

TEST_F(LayerStateNotes, TransformStateAndPluginDataTradeWithTheirNotes) {
  canvas* c = make_canvas(300, 240);
  layer* l = add_layer(c, 10, 10, 0, 0);
  auto* d = new cruiser_plugin;
  d->kind = kind_dynamic_layer;
  c->append_child(d);
  l->transform_values.words[3] = 7;
  l->transform_values.bytes[0] = 5;
  begin_layer_list_undo(300, c);
  // The note takes the 7. Undo trades it for the layer's present value, so the 9 written next
  // comes back on redo.
  note_transform_state(l);
  l->transform_values.words[3] = 9;
  // The note trades handles, not contents, so the checks compare the handles themselves.
  TbxHandle before = tbx_alloc_handle(4);
  d->plugin_data = tbx_alloc_handle(8);
  TbxHandle after = d->plugin_data;
  PluginLayerDataRequest q;
  q.layer = d;
  q.data_before = before;
  q.full_redraw = 1;
  // The layer already has its new handle at this point; the old one reaches the note through
  // data_before.
  note_plugin_layer_data(q);
  undo_last_operation(false);
  EXPECT_EQ(l->transform_values.words[3], 7u);
  EXPECT_EQ(d->plugin_data, before);
  EXPECT_EQ(undo_render_dynamic_layer, 1);
  redo_last_operation();
  EXPECT_EQ(l->transform_values.words[3], 9u);
  EXPECT_EQ(l->transform_values.bytes[0], 1);  // the note keeps the byte as a flag
  EXPECT_EQ(d->plugin_data, after);
}

}  // namespace
