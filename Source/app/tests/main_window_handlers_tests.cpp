#include <gtest/gtest.h>

#include <array>

#include "app/frame/main_window_handlers.h"

namespace {

struct KindCase {
  uint32_t kind;
  uint32_t flags;
  uint8_t kindByte;
};

class HandlerKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(HandlerKinds, GiveTheKindsFlagWordAndListProcedures) {
  WindowHandlerRecord r;
  set_window_handlers_for_kind(&r, GetParam().kind);
  EXPECT_EQ(r.kindFlags, GetParam().flags);
  EXPECT_EQ(r.kindByte, GetParam().kindByte);
  EXPECT_NE(r.insertAfter, nullptr);
  EXPECT_NE(r.count, nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, HandlerKinds,
                         ::testing::Values(KindCase{1, 1, 0}, KindCase{2, 3, 0}, KindCase{4, 7, 1}, KindCase{8, 9, 0},
                                           KindCase{16, 0x17, 1}, KindCase{256, 0x103, 0},
                                           KindCase{0x20000, 0x20017, 1}, KindCase{0x100000, 0x100017, 1},
                                           KindCase{0x80000000u, 0x80000017u, 1}));

TEST(HandlerRecords, UnknownKindLeavesEverythingUnsetAndProceduresNotNamedStay) {
  WindowHandlerRecord r;
  set_window_handlers_for_kind(&r, 32);
  EXPECT_EQ(r.kindFlags, 0u);
  EXPECT_EQ(r.insertAfter, nullptr);
  EXPECT_EQ(r.attach, nullptr);

  // A document's own update procedure survives the kind's filling.
  WindowHandlerRecord doc;
  EventProc own = [](WindowHandlerRecord*, const TbxEventRecord*) {};
  doc.update = own;
  set_window_handlers_for_kind(&doc, kWindowKindDocument);
  EXPECT_EQ(doc.update, own);
}

class HandlerList : public ::testing::Test {
 protected:
  void SetUp() override { init_background_record(); }
  // The records of a test live on its stack: the list must not keep them.
  void TearDown() override { init_background_record(); }
  WindowHandlerRecord* head = background_record();
};

TEST_F(HandlerList, EmptyListCountsZeroAndNewestDocumentComesFirst) {
  EXPECT_EQ(head->count(head, head), 0);
  EXPECT_TRUE(head->isEmpty(head, head));
  TbxWindowRecord w1, w2, w3;
  WindowHandlerRecord plain, doc1, doc2;
  set_window_handlers_for_kind(&plain, kWindowKindPlain);
  set_window_handlers_for_kind(&doc1, kWindowKindDocument);
  set_window_handlers_for_kind(&doc2, kWindowKindDocument);
  plain.attach(&plain, &w1);
  doc1.attach(&doc1, &w2);
  doc2.attach(&doc2, &w3);
  ASSERT_EQ(head->count(head, head), 3);
  EXPECT_EQ(head->next, &plain);
  EXPECT_EQ(head->next->next, &doc2);
  EXPECT_EQ(head->next->next->next, &doc1);
  EXPECT_EQ(get_window_handlers(&w3), &doc2);

  move_record_to_second_place(&doc1);
  EXPECT_EQ(head->next->next, &doc1);
  front_handler_record() = &doc1;
  doc1.forget(&doc1);
  EXPECT_EQ(front_handler_record(), nullptr);
  EXPECT_EQ(head->count(head, head), 2);
}

TEST_F(HandlerList, LookupRefusesSmallObjectsForeignRecordsAndNegativeKinds) {
  TbxWindowRecord w, other;
  WindowHandlerRecord r;
  set_window_handlers_for_kind(&r, kWindowKindPlain);
  r.attach(&r, &other);
  w.object = reinterpret_cast<void*>(uintptr_t{200});
  EXPECT_EQ(get_window_handlers(&w), nullptr);
  w.object = &r;
  EXPECT_EQ(get_window_handlers(&w), nullptr);
  EXPECT_EQ(get_window_handlers(&other), &r);
  r.window = &w;
  EXPECT_EQ(get_window_handlers(&w), &r);
  w.windowKind = -1;
  EXPECT_EQ(get_window_handlers(&w), nullptr);
  EXPECT_EQ(get_window_handlers(nullptr), nullptr);
}

// A dialog hangs its own objects on its window: a pop-up record or a dialog handler, which may
// well hold the window's pointer where a handler record keeps its window. None is a handler
// record, and none is read as one.
TEST_F(HandlerList, AWindowCarryingAnObjectThatIsNotALinkedRecordHasNoHandlers) {
  TbxWindowRecord w;
  std::array<TbxWindowRecord*, sizeof(WindowHandlerRecord) / sizeof(TbxWindowRecord*) + 1> foreign;
  foreign.fill(&w);
  w.object = foreign.data();
  EXPECT_EQ(get_window_handlers(&w), nullptr);

  // A record whose window has closed is no longer the window's, though it still points there.
  WindowHandlerRecord r;
  set_window_handlers_for_kind(&r, kWindowKindDialog);
  r.attach(&r, &w);
  EXPECT_EQ(get_window_handlers(&w), &r);
  r.forget(&r);
  EXPECT_EQ(get_window_handlers(&w), nullptr);
}

}  // namespace
