// The shape-offset and text notes of layer-list records: the undo walk runs newest first and
// the redo walk oldest first, and the typed and deleted runs switch into each other.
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
#include "tbx_memory.h"
#include "undo_fixture.h"
#include "win32_strings.h"

// The text code's record as far as the notes reach it: the characters, the selection and the
// caret, and an attribute value.
struct TextRecord {
  std::string text;
  int32_t start = 0;
  int32_t end = 0;
  int32_t size = 12;
  float origin[2] = {0.0f, 0.0f};
};

namespace {

using undotest::UndoFixture;

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

int32_t clamp_to(const TextRecord* t, int32_t v) {
  return std::clamp<int32_t>(v, 0, static_cast<int32_t>(t->text.size()));
}

void install_text_hooks() {
  UndoHooks& u = undo_hooks();
  u.text_select_range = [](TextRecord* t, int32_t s, int32_t e) {
    t->start = clamp_to(t, s);
    t->end = clamp_to(t, e);
  };
  u.text_delete_selection = [](TextRecord* t) {
    t->text.erase(static_cast<size_t>(t->start), static_cast<size_t>(t->end - t->start));
    t->end = t->start;
  };
  u.text_set_caret = [](TextRecord* t, int32_t p) { t->start = t->end = clamp_to(t, p); };
  u.text_insert_char = [](TextRecord* t, uint16_t ch, bool) {
    std::string piece;
    if (ch > 0xFF) piece += static_cast<char>(ch >> 8);
    piece += static_cast<char>(ch & 0xFF);
    t->text.insert(static_cast<size_t>(t->start), piece);
    t->start = t->end = t->start + static_cast<int32_t>(piece.size());
  };
  u.text_relayout = [](TextRecord*) { calls().push_back("relayout"); };
  u.name_text_layer_from_text = [](cruiser* item) {
    item->name = static_cast<text_cruiser*>(item)->text_record->text;
  };
  u.capture_text_attributes = [](cruiser* item) -> void* {
    void* block = tbx_alloc_block(sizeof(int32_t));
    *static_cast<int32_t*>(block) = static_cast<text_cruiser*>(item)->text_record->size;
    return block;
  };
  u.exchange_text_attributes = [](cruiser* item, void** block) {
    std::swap(static_cast<text_cruiser*>(item)->text_record->size, *static_cast<int32_t*>(*block));
  };
  u.capture_text_contents = [](cruiser* item, float origin[2]) -> void* {
    TextRecord* t = static_cast<text_cruiser*>(item)->text_record;
    char* block = tbx_alloc_block(static_cast<int32_t>(t->text.size() + 1));
    std::memcpy(block, t->text.c_str(), t->text.size() + 1);
    origin[0] = t->origin[0];
    origin[1] = t->origin[1];
    return block;
  };
  u.exchange_text_contents = [](cruiser* item, void** block, float origin[2]) {
    TextRecord* t = static_cast<text_cruiser*>(item)->text_record;
    char* fresh = tbx_alloc_block(static_cast<int32_t>(t->text.size() + 1));
    std::memcpy(fresh, t->text.c_str(), t->text.size() + 1);
    t->text = static_cast<const char*>(*block);
    tbx_free_block(*block);
    *block = fresh;
    std::swap(t->origin[0], origin[0]);
    std::swap(t->origin[1], origin[1]);
  };
  u.offset_shape_points = [](cruiser* s, int32_t dh, int32_t dv) {
    calls().push_back(s->name + " " + std::to_string(dh) + "," + std::to_string(dv));
  };
}

class UndoSubRecords : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    calls().clear();
    install_text_hooks();
    document_hooks().delete_text_record = [](TextRecord* t) { delete t; };
    c = make_canvas(300, 200);
    text = new text_cruiser;
    text->text_record = new TextRecord;
    text->text_record->text = "Hello";
    c->append_child(text);
  }
  void TearDown() override {
    plat::set_japanese_system(false);
    UndoFixture::TearDown();
  }
  canvas* c = nullptr;
  text_cruiser* text = nullptr;
};

TEST_F(UndoSubRecords, TypedCharactersGoAndComeBackAsOneRunEachWay) {
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  text->text_record->text = "Hellabco";
  note_text_typed(text, 4, "abc");
  UndoSubRecord* s = reinterpret_cast<UndoSubRecord*>(newest_undo_record(c)->sub_records.next);
  undo_last_operation(false);
  EXPECT_EQ(text->text_record->text, "Hello");
  EXPECT_EQ(text->name, "Hello");
  EXPECT_EQ(s->kind, sub_text_deleted);
  EXPECT_EQ(s->end_position, 7);
  redo_last_operation();
  EXPECT_EQ(text->text_record->text, "Hellabco");
  EXPECT_EQ(s->kind, sub_text_typed);
  EXPECT_EQ(s->end_position, -1);
}

TEST_F(UndoSubRecords, ADoubleByteCharacterCountsOnceOnAJapaneseSystem) {
  plat::set_japanese_system(true);
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  const char typed[] = {'\x82', '\xA0', 'x', 0};  // one double-byte character, then x
  text->text_record->text = std::string("He") + typed + "llo";
  note_text_typed(text, 2, typed);
  UndoSubRecord* s = reinterpret_cast<UndoSubRecord*>(newest_undo_record(c)->sub_records.next);
  undo_last_operation(false);
  EXPECT_EQ(s->end_position, 4);  // two characters, three bytes
  // The fake selects bytes: two characters counted, two bytes gone.
  EXPECT_EQ(text->text_record->text, "Hexllo");
}

TEST_F(UndoSubRecords, DeletedCharactersAreInsertedAgainAtTheirPlace) {
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  text->text_record->text = "Ho";
  note_text_deleted(text, 1, 4, "ell");
  undo_last_operation(false);
  EXPECT_EQ(text->text_record->text, "Hello");
  redo_last_operation();
  EXPECT_EQ(text->text_record->text, "Ho");
}

TEST_F(UndoSubRecords, AttributesAndContentsTradeWithTheNoteAndRelayOut) {
  c->current_layer = text;
  text->text_record->origin[0] = 1.5f;
  begin_layer_list_undo(312, c);
  note_text_undo(text);
  note_text_contents(text);
  text->text_record->size = 30;
  text->text_record->text = "Other words";
  text->text_record->origin[0] = 9.0f;
  undo_last_operation(false);
  EXPECT_EQ(text->text_record->size, 12);
  EXPECT_EQ(text->text_record->text, "Hello");
  EXPECT_FLOAT_EQ(text->text_record->origin[0], 1.5f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"relayout", "relayout"}));
  redo_last_operation();
  EXPECT_EQ(text->text_record->size, 30);
  EXPECT_EQ(text->text_record->text, "Other words");
  EXPECT_FLOAT_EQ(text->text_record->origin[0], 9.0f);
}

TEST_F(UndoSubRecords, ShapeOffsetsRunNewestFirstOnUndoAndOldestFirstOnRedo) {
  auto* a = new shape;
  a->name = "A";
  auto* b = new shape;
  b->name = "B";
  c->append_child(a);
  c->append_child(b);
  begin_layer_list_undo(150, c);
  note_shape_offset(a, 5 << 16, -(3 << 16));
  note_shape_offset(b, 1, 2);
  undo_last_operation(false);
  redo_last_operation();
  EXPECT_EQ(calls(), (std::vector<std::string>{"B -1,-2", "A -327680,196608", "A 327680,-196608",
                                               "B 1,2"}));
}

TEST_F(UndoSubRecords, NotesWithoutCharactersOrBlocksDoNothingAndKeepTheirKind) {
  c->current_layer = text;
  begin_layer_list_undo(312, c);
  note_text_typed(text, 0, nullptr);
  undo_hooks().capture_text_contents = nullptr;
  note_text_contents(text);
  UndoRecord* r = newest_undo_record(c);
  auto* typed = reinterpret_cast<UndoSubRecord*>(r->sub_records.next);
  undo_last_operation(false);
  EXPECT_EQ(typed->kind, sub_text_typed);
  EXPECT_EQ(text->text_record->text, "Hello");
  EXPECT_EQ(calls(), std::vector<std::string>{"relayout"});  // the re-layout runs all the same
}

}  // namespace
