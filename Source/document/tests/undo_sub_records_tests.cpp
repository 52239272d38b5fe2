// The shape-offset and text notes of layer-list records: shapes move back and forth, and the
// typed and deleted runs switch into each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/tree/shape.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_notes.h"
#include "document/undo/undo_redo.h"
#include "scoped_override.h"
#include "shapes/ShapeControlPoint.h"
#include "tbx_memory.h"
#include "text/text_faults.h"
#include "text/text_record.h"
#include "text/TextRecord.h"
#include "undo_fixture.h"
#include "win32_strings.h"

namespace {

using undotest::UndoFixture;

// The text's characters as its layout holds them, in the system code page.
std::string text_of(const text_cruiser* t) { return t->text_record->placement->GetText(); }

// Types the text into the record as the keyboard would, one character at a time.
void set_text(text_cruiser* t, const std::string& text) {
  TextRecord& r = *t->text_record;
  r.set_selection(0, static_cast<int32_t>(r.character_count()));
  r.delete_selection_quietly();
  // next_text_char moves the cursor on by itself, one byte or two, so the loop has no step of its
  // own; the terminating zero comes back as code 0 and ends it.
  for (const auto* cursor = reinterpret_cast<const unsigned char*>(text.c_str());;) {
    const uint16_t code = next_text_char(&cursor);
    if (code == 0) break;
    r.insert_character(code, false);
  }
}

ShapeControlPoint* point_of(shape* s) { return reinterpret_cast<ShapeControlPoint*>(*s->points); }

// A one-point shape at (h, v) in 16.16.
shape* point_shape(const std::string& name, int32_t h, int32_t v) {
  auto* s = new shape;
  s->name = name;
  s->point_count = 1;
  // Room for two records: the point itself and the closing record that repeats it. point_count
  // stays 1, as the closing record is not counted.
  s->points = tbx_alloc_handle(2 * static_cast<int32_t>(sizeof(ShapeControlPoint)));
  for (int i = 0; i < 2; ++i) {
    ShapeControlPoint& p = point_of(s)[i];
    p = ShapeControlPoint{};
    p.anchor[0] = p.out_control[0] = p.in_control_next[0] = h;
    p.anchor[1] = p.out_control[1] = p.in_control_next[1] = v;
  }
  return s;
}

// Each test starts with a canvas holding one text layer that reads Hello, opens a layer-list
// record, adds notes to it and compares the document after undo and redo.
class UndoSubRecords : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(300, 200);
    text = new text_cruiser;
    text->text_record = new TextRecord();
    text->text_record->construct(text, c, nullptr);
    ASSERT_NE(text->text_record, nullptr);
    set_text(text, "Hello");
    c->append_child(text);
  }
  // The Japanese setting outlives the test object. Putting it back here, which also happens after
  // a failed check, keeps later tests from counting characters differently.
  void TearDown() override {
    plat::set_japanese_system(false);
    UndoFixture::TearDown();
  }
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
};

// The text changes first and the note follows, so position 4 and the three characters describe
// what already stands there. Undo takes them out and turns the note into a deleted run ending at 4
// + 3 = 7; redo inserts them and turns it back into a typed run, whose end is -1.
TEST_F(UndoSubRecords, TypedCharactersGoAndComeBackAsOneRunEachWay) {
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  set_text(text, "Hellabco");
  note_text_typed(text, 4, "abc");
  // The cast needs the list link to stand at the start of the sub-record. The pointer is good for
  // both checks because undo and redo change the note in place.
  UndoSubRecord* s = reinterpret_cast<UndoSubRecord*>(newest_undo_record(c)->sub_records.next);
  undo_last_operation(false);
  EXPECT_EQ(text_of(text), "Hello");
  EXPECT_EQ(text->name, "Hello");
  EXPECT_EQ(s->kind, sub_text_deleted);
  EXPECT_EQ(s->end_position, 7);
  redo_last_operation();
  EXPECT_EQ(text_of(text), "Hellabco");
  EXPECT_EQ(s->kind, sub_text_typed);
  EXPECT_EQ(s->end_position, -1);
}

TEST_F(UndoSubRecords, ADoubleByteCharacterCountsOnceOnAJapaneseSystem) {
  plat::set_japanese_system(true);
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  const char typed[] = {'\x82', '\xA0', 'x', 0};  // one double-byte character, then x
  set_text(text, std::string("He") + typed + "llo");
  // Position 2 is counted in characters, so the run ends at 2 + 2 = 4. Counting its three bytes
  // would give 5, and undo would take the first l of llo as well.
  note_text_typed(text, 2, typed);
  UndoSubRecord* s = reinterpret_cast<UndoSubRecord*>(newest_undo_record(c)->sub_records.next);
  undo_last_operation(false);
  EXPECT_EQ(s->end_position, 4);  // two characters, three bytes
  // The layout counts characters too: both go, the double-byte one whole.
  EXPECT_EQ(text_of(text), "Hello");
  redo_last_operation();
  EXPECT_EQ(text_of(text), std::string("He") + typed + "llo");
}

TEST_F(UndoSubRecords, DeletedCharactersAreInsertedAgainAtTheirPlace) {
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  set_text(text, "Ho");
  // The end is exclusive: characters 1, 2 and 3 of Hello are gone, and undo inserts them between H
  // and o.
  note_text_deleted(text, 1, 4, "ell");
  undo_last_operation(false);
  EXPECT_EQ(text_of(text), "Hello");
  redo_last_operation();
  EXPECT_EQ(text_of(text), "Ho");
}

TEST_F(UndoSubRecords, AttributesAndContentsTradeWithTheNoteAndRelayOut) {
  c->current_layer = text;
  TextRecord* r = text->text_record;
  r->point_size = 12.0f;
  r->set_origin(FloatPoint{1.5f, r->curve.GetOrigin().y});
  std::strcpy(r->laid_out_text, "Hello");
  begin_layer_list_undo(312, c);
  // These two notes save the state as it is now, so they must come before the edits, unlike the
  // typed and deleted notes. Undo swaps the saved values with the current ones, which leaves 30
  // points and the other words in the notes for redo.
  note_text_undo(text);
  note_text_contents(text);
  r->point_size = 30.0f;
  set_text(text, "Other words");
  std::strcpy(r->laid_out_text, "Other words");
  r->set_origin(FloatPoint{9.0f, r->curve.GetOrigin().y});
  // Cleared by hand, so that the 1 expected after undo shows the layout has run.
  r->placement->caret_visible = 0;
  undo_last_operation(false);
  EXPECT_EQ(r->point_size, 12.0f);
  EXPECT_EQ(text_of(text), "Hello");
  EXPECT_FLOAT_EQ(r->curve.GetOrigin().x, 1.5f);
  EXPECT_EQ(r->placement->caret_visible, 1);  // laid out again, the caret blinking anew
  EXPECT_GT(r->placement->glyphs.back().origin_x, r->placement->glyphs.front().origin_x);
  redo_last_operation();
  EXPECT_EQ(r->point_size, 30.0f);
  EXPECT_EQ(text_of(text), "Other words");
  EXPECT_FLOAT_EQ(r->curve.GetOrigin().x, 9.0f);
}

TEST_F(UndoSubRecords, ShapeOffsetsMoveThePointsBackOnUndoAndAgainOnRedo) {
  shape* a = point_shape("A", 10 << 16, 20 << 16);
  shape* b = point_shape("B", 100 << 16, 50 << 16);
  c->append_child(a);
  c->append_child(b);
  begin_layer_list_undo(150, c);
  // Nothing is moved here: the note takes the shape as already shifted by this offset. Undo
  // subtracts it, so h goes from 10 to 5 and v from 20 to 20 + 3 = 23, and redo adds it again.
  note_shape_offset(a, 5 << 16, -(3 << 16));
  // Offsets of 1/65536 and 2/65536 of a pixel would vanish if undo rounded to whole pixels.
  note_shape_offset(b, 1, 2);
  undo_last_operation(false);
  EXPECT_EQ(point_of(a)[0].anchor[0], (10 << 16) - (5 << 16));
  EXPECT_EQ(point_of(a)[0].anchor[1], (20 << 16) + (3 << 16));
  EXPECT_EQ(point_of(a)[1].anchor[0], point_of(a)[0].anchor[0]);  // the closing record moves too
  EXPECT_EQ(point_of(b)[0].anchor[0], (100 << 16) - 1);
  EXPECT_EQ(point_of(b)[0].in_control_next[1], (50 << 16) - 2);
  EXPECT_EQ(a->bounds.left, 5);  // the bounds follow the points
  EXPECT_EQ(a->bounds.top, 23);
  redo_last_operation();
  EXPECT_EQ(point_of(a)[0].anchor[0], 10 << 16);
  EXPECT_EQ(point_of(a)[0].anchor[1], 20 << 16);
  EXPECT_EQ(point_of(b)[0].out_control[0], 100 << 16);
  EXPECT_EQ(point_of(b)[0].anchor[1], 50 << 16);
}

TEST_F(UndoSubRecords, NotesWithoutCharactersOrBlocksDoNothingAndKeepTheirKind) {
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  note_text_typed(text, 0, nullptr);
  {
    // No memory for the snapshot of the contents.
    testkit::ScopedOverride refuse(text_faults().alloc_block, [](int32_t) -> void* { return nullptr; });
    // The note still joins the list when its block cannot be allocated, with a null text_block
    // that undo has to pass over.
    note_text_contents(text);
  }
  UndoRecord* r = newest_undo_record(c);
  auto* typed = reinterpret_cast<UndoSubRecord*>(r->sub_records.next);
  auto* contents = reinterpret_cast<UndoSubRecord*>(typed->link.next);
  EXPECT_EQ(contents->text_block, nullptr);
  text->text_record->placement->caret_visible = 0;
  undo_last_operation(false);
  // With no characters to take out, the run does not switch to the deleted kind as a filled one
  // does.
  EXPECT_EQ(typed->kind, sub_text_typed);
  EXPECT_EQ(text_of(text), "Hello");
  EXPECT_EQ(text->text_record->placement->caret_visible, 1);  // the re-layout runs all the same
}

}  // namespace
