#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/layers/current_layer.h"
#include "document/tree/cruiser_group.h"
#include "document/undo/undo_apply.h"
#include "document/undo/undo_layer_stack.h"
#include "document/undo/undo_redo.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

class UndoLayerStack : public UndoFixture {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    c = make_canvas(300, 240);
    for (const char* n : {"A", "B", "C"}) {
      layer* l = add_layer(c, 10, 10, 0, 0);
      l->name = n;
    }
  }
  static std::string names(const ListHead& h) {
    std::string out;
    for (const ListNode* n = h.next; n != &h; n = n->next) out += cruiser::from_link(n)->name;
    return out;
  }
  cruiser* item(const char* name) {
    for (ListNode* n = c->children.next; n != &c->children; n = n->next)
      if (cruiser::from_link(n)->name == name) return cruiser::from_link(n);
    return nullptr;
  }
  UndoRecord* record(int16_t kind) {
    tick();
    EXPECT_TRUE(begin_undo_record(c, kind, 1, false));
    return newest_undo_record(c);
  }
  canvas* c = nullptr;
};

TEST_F(UndoLayerStack, AnAddedFirstLayerComesBackAfterTheListHead) {
  UndoRecord* r = record(undo_layer_added);
  r->second_object = item("A");
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "BC");
  EXPECT_EQ(r->kind, undo_layer_deleted);
  EXPECT_EQ(r->first_object->name, "A");
  redo_last_operation();
  EXPECT_EQ(names(c->children), "ABC");
  EXPECT_EQ(r->kind, undo_layer_added);
  EXPECT_EQ(c->current_layer, item("A"));
}

TEST_F(UndoLayerStack, ADeletedLayerHeldByAFreedRecordIsReleased) {
  UndoRecord* r = record(undo_layer_added);
  r->second_object = item("C");
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "AB");
  // Any new step ends redo: once it is kept the redo list goes, and with it the held layer.
  record(undo_selection);
  EXPECT_EQ(list_count(c->redo_records), 0);
  record(undo_selection);
  record(undo_selection);
  EXPECT_EQ(r->first_object, nullptr);
  EXPECT_EQ(names(c->children), "AB");
}

TEST_F(UndoLayerStack, OrderMovesBackAndForth) {
  cruiser* a = item("A");
  UndoRecord* r = record(undo_layer_order);
  // The command moved A to the end; the record notes where it stood.
  ListNode* before = a->link.prev;
  list_unlink(a->link);
  list_append(c->children, a->link);
  r->first_object = a;
  r->previous_node = before;
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
  redo_last_operation();
  EXPECT_EQ(names(c->children), "BCA");
}

TEST_F(UndoLayerStack, GroupingUndoesAndRedoes) {
  // The command grouped B and C into G at B's place.
  auto* g = new cruiser_group;
  g->kind = kind_group;
  g->name = "G";
  cruiser* b = item("B");
  cruiser* cc = item("C");
  UndoRecord* r = record(undo_group);
  r->first_object = g;
  ListNode* b_prev = b->link.prev;
  note_moved_item(r, b, b_prev, nullptr);
  note_moved_item(r, cc, &b->link, nullptr);
  list_unlink(b->link);
  list_unlink(cc->link);
  list_append(c->children, g->link);
  list_append(g->children, b->link);
  list_append(g->children, cc->link);
  ASSERT_EQ(names(c->children), "AG");
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
  EXPECT_EQ(b->selected, 1);
  EXPECT_EQ(r->kind, undo_ungroup);
  redo_last_operation();
  EXPECT_EQ(names(c->children), "AG");
  EXPECT_EQ(names(g->children), "BC");
  EXPECT_EQ(b->selected, 0);
  for (int i = 0; i < 2; ++i) {
    undo_last_operation(false);
    redo_last_operation();
  }
  EXPECT_EQ(names(c->children), "AG");
  EXPECT_EQ(names(g->children), "BC");
}

TEST_F(UndoLayerStack, AnUndoneGroupingsGroupGoesWithItsRecord) {
  auto* g = new cruiser_group;
  g->kind = kind_group;
  g->name = "G";
  cruiser* b = item("B");
  UndoRecord* r = record(undo_group);
  r->first_object = g;
  note_moved_item(r, b, b->link.prev, nullptr);
  list_unlink(b->link);
  list_append(c->children, g->link);
  list_append(g->children, b->link);
  undo_last_operation(false);
  ASSERT_EQ(r->kind, undo_ungroup);
  ASSERT_EQ(names(c->children), "ABC");
  record(undo_selection);  // ends redo
  record(undo_selection);
  record(undo_selection);  // and keeps the first of them: the redo list goes
  EXPECT_EQ(r->first_object, nullptr);  // the group was released (checked for leaks under ASan)
}

// A script or a take-back changes a document that need not be in front: a layer a step gives back
// in place of the current one becomes that document's current layer, and the front document's
// layers and its changed mark are left as they were.
TEST_F(UndoLayerStack, StepsTakenBackInADocumentBehindGiveItBackItsLayersAndLeaveTheFrontOneAlone) {
  cruiser* b = item("B");
  cruiser* cc = item("C");
  // A distortion put X in B's place.
  layer* x = add_layer(c, 10, 10, 0, 0);
  x->name = "X";
  UndoRecord* distorted = record(undo_distort);
  distorted->first_object = b;
  distorted->second_object = x;
  list_unlink(x->link);
  ListNode* before = b->link.prev;
  list_unlink(b->link);
  list_prepend(*before, x->link);
  void* after_distortion = newest_undo_record_or_canvas(c);
  // A committed transformation exchanged C for Y, which is current alone.
  layer* y = add_layer(c, 10, 10, 0, 0);
  y->name = "Y";
  UndoRecord* exchanged = record(undo_layer_exchange);
  list_unlink(y->link);
  before = cc->link.prev;
  list_unlink(cc->link);
  list_prepend(*before, y->link);
  list_append(exchanged->held_layers, cc->link);
  ASSERT_TRUE(note_moved_item(exchanged, cc, nullptr, y));
  c->set_current_layer(y);
  ASSERT_EQ(names(c->children), "AXY");

  canvas* front = make_canvas(300, 240);
  layer* f = add_layer(front, 10, 10, 0, 0);
  front->set_current_layer(f);
  current_canvas = front;
  const uint32_t front_marks = front->document_changed.marks;

  ASSERT_TRUE(undo_to_record(c, after_distortion));
  EXPECT_EQ(names(c->children), "AXC");
  EXPECT_EQ(c->current_layer, cc);
  cc->selected = 0;
  c->set_current_layer(x);
  ASSERT_TRUE(undo_to_record(c, c));
  EXPECT_EQ(names(c->children), "ABC");
  EXPECT_EQ(c->current_layer, b);
  EXPECT_EQ(front->current_layer, f);
  EXPECT_EQ(front->document_changed.marks, front_marks);
}

TEST_F(UndoLayerStack, DroppedLayersReturnToTheirPlacesUnselected) {
  cruiser* b = item("B");
  cruiser* cc = item("C");
  UndoRecord* r = record(undo_drop);
  r->second_object = item("A");
  note_moved_item(r, b, b->link.prev, nullptr);
  note_moved_item(r, cc, &b->link, nullptr);
  list_unlink(b->link);
  list_unlink(cc->link);
  list_append(r->held_layers, b->link);
  list_append(r->held_layers, cc->link);
  b->selected = 1;
  ASSERT_EQ(names(c->children), "A");
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
  EXPECT_EQ(b->selected, 0);
  EXPECT_EQ(c->current_layer, item("A"));
  EXPECT_EQ(r->kind, undo_undrop);
  redo_last_operation();
  EXPECT_EQ(names(c->children), "A");
  EXPECT_EQ(names(r->held_layers), "CB");  // taken out from the last entry to the first
  EXPECT_EQ(r->kind, undo_drop);
  undo_last_operation(false);
  EXPECT_EQ(names(c->children), "ABC");
}

// The artist had group G current, inside the closed group O, and dropped G's layer X into it:
// taking the drop back makes G current again, though the Layers list shows no row of it, and
// redoing and taking it back once more does the same. With the layer L of O current instead, L
// comes back current.
TEST_F(UndoLayerStack, TakingBackADropInsideAClosedGroupMakesTheFormerCurrentItemCurrentAgain) {
  auto group = [](const char* name, uint8_t open) {
    auto* g = new cruiser_group;
    g->kind = kind_group;
    g->name = name;
    g->open = open;
    return g;
  };
  cruiser_group* o = group("O", 0);
  cruiser_group* g = group("G", 1);
  list_append(c->children, o->link);
  list_append(o->children, g->link);
  layer* l = add_layer(c, 10, 10, 0, 0);
  l->name = "L";
  list_unlink(l->link);
  list_append(o->children, l->link);
  layer* x = add_layer(c, 10, 10, 0, 0);
  x->name = "X";
  list_unlink(x->link);
  list_append(g->children, x->link);
  for (cruiser* before : {static_cast<cruiser*>(g), static_cast<cruiser*>(l)}) {
    SCOPED_TRACE(before->name.c_str());
    c->set_current_layer(before);
    UndoRecord* r = record(undo_drop);
    r->second_object = before;
    note_moved_item(r, x, x->link.prev, nullptr);
    list_unlink(x->link);
    list_append(r->held_layers, x->link);
    deselect_all_layers(c);
    c->set_current_layer(nullptr);
    for (int round = 0; round < 2; ++round) {
      undo_last_operation(false);
      ASSERT_EQ(r->kind, undo_undrop);
      EXPECT_EQ(names(g->children), "X");
      EXPECT_EQ(c->current_layer, before);
      EXPECT_EQ(before->selected, 1);
      EXPECT_EQ(x->selected, 0);
      redo_last_operation();
      ASSERT_EQ(r->kind, undo_drop);
      EXPECT_EQ(names(g->children), "");
    }
    // The next case starts with X back in G, as before its drop.
    undo_last_operation(false);
    record(undo_selection);
  }
}

}  // namespace
