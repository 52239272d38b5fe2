#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "Framework/DataSourceRegistry.h"
#include "program_strings.h"
#include "undo_fixture.h"

namespace {

using undotest::UndoFixture;

class UndoPool : public UndoFixture {
 protected:
  // A record of kind 2 (no planes) on the canvas, stamped one tick after the previous one.
  UndoRecord* record_on(canvas* c, int16_t op = 7) {
    tick();
    EXPECT_TRUE(begin_undo_record(c, undo_selection, op, false));
    UndoRecord* r = newest_undo_record(c);
    r->target = c;
    return r;
  }
};

TEST_F(UndoPool, SixthRecordRecyclesTheOldestOfAnyDocument) {
  canvas* a = make_canvas(300, 240);
  canvas* b = make_canvas(300, 240);
  UndoRecord* first = record_on(a, 1);
  record_on(b, 2);
  record_on(a, 3);
  record_on(b, 4);
  record_on(b, 5);
  EXPECT_EQ(undo_free_count(), 0);
  UndoRecord* sixth = record_on(b, 6);
  EXPECT_EQ(sixth, first);  // the freed record is the one taken
  EXPECT_EQ(list_count(a->undo_records), 1);
  EXPECT_EQ(list_count(b->undo_records), 4);
  EXPECT_EQ(newest_undo_record(a)->operation, 3);
}

// A script plays many steps in one tick: the record recycled is still the oldest, not the one at
// the lowest index, which after the first recycling is the newest step.
TEST_F(UndoPool, RecordsOfOneTickAreRecycledInTheOrderTaken) {
  canvas* a = make_canvas(300, 240);
  tick();
  for (int16_t op = 1; op <= 7; ++op) {
    ASSERT_TRUE(begin_undo_record(a, undo_selection, op, false));
    newest_undo_record(a)->target = a;
  }
  ASSERT_EQ(list_count(a->undo_records), 5);
  int16_t op = 7;
  for (ListNode* n = a->undo_records.next; n != &a->undo_records; n = n->next)
    EXPECT_EQ(undo_record_from_link(n)->operation, op--);  // 7 to 3, newest first
  tick();
  EXPECT_TRUE(free_oldest_undo_record());
  EXPECT_EQ(undo_record_from_link(a->undo_records.prev)->operation, 4);
}

TEST_F(UndoPool, ARecordOnARedoListCanBeRecycled) {
  canvas* a = make_canvas(300, 240);
  canvas* b = make_canvas(300, 240);
  record_on(a, 1);
  current_canvas = a;
  undo_last_operation(false);
  ASSERT_EQ(list_count(a->redo_records), 1);
  for (int i = 0; i < 5; ++i) record_on(b, static_cast<int16_t>(10 + i));
  EXPECT_EQ(list_count(a->redo_records), 0);
  EXPECT_EQ(list_count(b->undo_records), 5);
}

TEST_F(UndoPool, LevelsShrinkByTheOldestAndGrowBackInArrayOrder) {
  canvas* a = make_canvas(300, 240);
  set_undo_levels(32);
  for (int i = 0; i < 4; ++i) record_on(a, static_cast<int16_t>(i));
  set_undo_levels(1);
  EXPECT_EQ(undo_levels, 1);
  EXPECT_EQ(list_count(a->undo_records), 1);
  EXPECT_EQ(newest_undo_record(a)->operation, 3);
  int circulating = 0;
  for (int16_t i = 0; i < kUndoPoolSize; ++i) circulating += undo_pool_record(i)->in_pool;
  EXPECT_EQ(circulating, 1);
  set_undo_levels(4);
  EXPECT_EQ(undo_levels, 4);
  EXPECT_EQ(undo_free_count(), 3);
  for (int16_t i = 0; i < kUndoPoolSize; ++i) circulating += undo_pool_record(i)->in_pool;
  EXPECT_EQ(circulating, 1 + 4);
}

TEST_F(UndoPool, LevelsOutsideOneToThirtyTwoAreIgnored) {
  for (int16_t bad : {0, -1, 33, 100}) {
    set_undo_levels(bad);
    EXPECT_EQ(undo_levels, 5) << bad;
  }
}

TEST_F(UndoPool, StartUpTakesTheStoredLevelsCappedAt32) {
  struct Case {
    bool stored;
    int16_t value;
    int16_t expected;
  };
  for (const Case& k : {Case{false, 0, 32}, Case{true, 40, 32}, Case{true, 12, 12}}) {
    set_undo_levels(5);
    start_undo_levels(k.stored ? &k.value : nullptr);
    EXPECT_EQ(undo_levels, k.expected);
  }
}

TEST_F(UndoPool, MemoryRequestSkipsRecordsBuiltOrStampedThisTick) {
  canvas* a = make_canvas(300, 240);
  UndoRecord* older = record_on(a, 1);
  UndoRecord* newer = record_on(a, 2);
  older->building = 1;
  EXPECT_FALSE(free_oldest_undo_record());  // newer was stamped in this tick
  tick();
  EXPECT_TRUE(free_oldest_undo_record());
  EXPECT_EQ(newest_undo_record(a), older);
  EXPECT_EQ(newer->owner, nullptr);
  older->building = 0;
  EXPECT_TRUE(free_oldest_undo_record());
  EXPECT_FALSE(free_oldest_undo_record());
  EXPECT_EQ(list_count(a->undo_records), 0);
}

// A held redo list is worth less than any step the user can still take: the memory request
// frees it first, though the oldest undo step is older, and that step only once none is held.
TEST_F(UndoPool, MemoryRequestFreesAHeldRedoListBeforeTheOldestStep) {
  canvas* a = make_canvas(300, 240);
  canvas* b = make_canvas(300, 240);
  current_canvas = a;
  record_on(b, 1);
  record_on(a, 2);
  record_on(a, 3);
  undo_last_operation(false);
  record_on(a, 7);  // holds step 3
  const int32_t free_before = undo_free_count();
  tick();
  EXPECT_TRUE(free_oldest_undo_record());
  EXPECT_EQ(undo_free_count(), free_before + 1) << "the held record went";
  EXPECT_EQ(list_count(b->undo_records), 1) << "the oldest step stays";
  EXPECT_EQ(list_count(a->undo_records), 2);
  EXPECT_TRUE(free_oldest_undo_record());
  EXPECT_EQ(list_count(b->undo_records), 0) << "then the oldest step";
  undo_last_operation(true);
  EXPECT_EQ(list_count(a->redo_records), 0) << "the held list is gone";
  EXPECT_EQ(list_count(a->undo_records), 1);
  free_undo_list(a->undo_records);
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

TEST_F(UndoPool, FreeingDropsThePlaneCopiesUse) {
  canvas* a = make_canvas(300, 240);
  ASSERT_TRUE(begin_canvas_undo(a, false, 5, nullptr));
  UndoRecord* r = newest_undo_record(a);
  PictureDatabaseShare* share = r->planes[0].share;
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(share->use_count, 1);
  list_unlink(r->link);
  free_undo_record(r);
  EXPECT_EQ(r->planes[0].share, nullptr);
  EXPECT_EQ(undo_free_count(), 5);
}

// Counts the changes a data source announces.
class ChangeCount : public Vantyr::Brisal::Framework::IDataListener {
 public:
  void DataChanged(Vantyr::Brisal::Framework::IDataSource*) override { ++changes; }
  int changes = 0;
};

TEST_F(UndoPool, AvailabilitySourcesFollowTheCurrentCanvasAndNotifyOnChange) {
  canvas* a = make_canvas(300, 240);
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("enable-undo"), &enable_undo_source());
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("enable-redo"), &enable_redo_source());
  ChangeCount undo_notes;
  enable_undo_source().AddListener(&undo_notes, false);
  record_on(a);
  record_on(a);
  EXPECT_TRUE(enable_undo_source().GetValue());
  EXPECT_EQ(undo_notes.changes, 1);
  a->flags |= kItemCloneSource;
  undo_last_operation(false);
  undo_last_operation(false);
  EXPECT_TRUE(enable_undo_source().GetValue());  // a clone-source canvas leaves them alone
  a->flags &= ~kItemCloneSource;
  update_undo_availability();
  EXPECT_FALSE(enable_undo_source().GetValue());
  EXPECT_TRUE(enable_redo_source().GetValue());
  enable_undo_source().RemoveListener(&undo_notes);
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

TEST_F(UndoPool, NestedScopesMakeOneGroupNamedByTheOuterScope) {
  canvas* a = make_canvas(300, 240);
  // Groups made under an operation code take its name from string list 17.
  testkit::ProgramStrings strings({{"Str#", "17_3", "list 7 item 3"}, {"Str#", "17_4", "list 7 item 4"}});
  ASSERT_TRUE(strings.loaded());
  record_on(a, 9);  // outside any group
  {
    UndoGroupScope outer(a, 3);
    record_on(a);
    {
      UndoGroupScope inner(a, 4);
      record_on(a);
    }
    record_on(a);
  }
  EXPECT_EQ(a->undo_group, 0);
  int named = 0;
  for (ListNode* n = a->undo_records.next; n != &a->undo_records; n = n->next) {
    UndoRecord* r = undo_record_from_link(n);
    if (r->group != 0) {
      EXPECT_EQ(std::u16string(r->operation_name), u"list 7 item 3");
      ++named;
    }
  }
  EXPECT_EQ(named, 3);
  undo_last_operation(false);
  EXPECT_EQ(list_count(a->undo_records), 1);
  EXPECT_EQ(list_count(a->redo_records), 3);
}

TEST_F(UndoPool, ANameOf512UnitsLeavesTheRecordsNamesAlone) {
  canvas* a = make_canvas(300, 240);
  testkit::ProgramStrings strings({{"Canvas", "Short", "Short name"}, {"Canvas", "Long", std::string(512, 'x')}});
  ASSERT_TRUE(strings.loaded());
  {
    UndoGroupScope s(a, L"Canvas", L"Short");
    record_on(a);
  }
  EXPECT_EQ(std::u16string(newest_undo_record(a)->operation_name), u"Short name");
  {
    UndoGroupScope s(a, L"Canvas", L"Long");
    record_on(a);
  }
  EXPECT_EQ(newest_undo_record(a)->operation_name[0], 0);
}

TEST_F(UndoPool, GroupNumbersCompareByTheirLow16Bits) {
  canvas* a = make_canvas(300, 240);
  a->undo_group = 0x10000;  // low bits 0: each record alone
  record_on(a);
  record_on(a);
  a->undo_group = 0x20005;
  record_on(a);
  record_on(a);
  a->undo_group = 0;
  undo_last_operation(false);
  EXPECT_EQ(list_count(a->undo_records), 2);
  undo_last_operation(false);
  EXPECT_EQ(list_count(a->undo_records), 1);
}

TEST_F(UndoPool, NewestRecordOrCanvasMarksForUndoToRecord) {
  canvas* a = make_canvas(300, 240);
  EXPECT_EQ(newest_undo_record_or_canvas(), a);
  EXPECT_FALSE(undo_to_record(a));
  record_on(a, 1);
  void* marker = newest_undo_record_or_canvas();
  EXPECT_FALSE(undo_to_record(marker));
  record_on(a, 2);
  record_on(a, 3);
  EXPECT_TRUE(undo_to_record(marker));
  EXPECT_EQ(newest_undo_record(a), marker);
  EXPECT_EQ(list_count(a->redo_records), 0);
  EXPECT_TRUE(undo_to_record(a));
  EXPECT_EQ(list_count(a->undo_records), 0);
}

// A script, a movie frame or a background task changes a document that need not be in front:
// taking back its records touches that document's list only.
TEST_F(UndoPool, UndoToRecordTakesBackTheDocumentItIsGivenAndRefreshesTheUndoItem) {
  canvas* a = make_canvas(300, 240);
  canvas* b = make_canvas(300, 240);
  record_on(a, 1);
  EXPECT_EQ(newest_undo_record_or_canvas(b), b);
  record_on(b, 2);
  void* marker = newest_undo_record_or_canvas(b);
  record_on(b, 3);
  EXPECT_FALSE(undo_to_record(b, newest_undo_record(a))) << "a marker of another document";
  EXPECT_TRUE(undo_to_record(b, marker));
  EXPECT_EQ(newest_undo_record(b), marker);
  EXPECT_EQ(list_count(a->undo_records), 1);
  current_canvas = b;
  update_undo_availability();
  ASSERT_TRUE(enable_undo_source().GetValue());
  EXPECT_TRUE(undo_to_record(b, b));
  EXPECT_TRUE(list_head_empty(b->undo_records));
  EXPECT_FALSE(enable_undo_source().GetValue()) << "the undo item follows the records taken back";
  EXPECT_EQ(list_count(a->undo_records), 1);
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

TEST_F(UndoPool, ATileLossWatchTakesBackTheDocumentItWatchesWhicheverIsInFront) {
  canvas* a = make_canvas(300, 240);
  canvas* b = make_canvas(300, 240);
  record_on(a, 1);
  current_canvas = b;
  const TileLossWatch started_on_front;
  record_on(b, 2);
  record_on(b, 3);
  current_canvas = a;  // another document came to the front meanwhile
  started_on_front.take_back();
  EXPECT_TRUE(list_head_empty(b->undo_records));
  EXPECT_EQ(list_count(a->undo_records), 1);
  record_on(b, 4);
  const TileLossWatch named(b);
  record_on(b, 5);
  named.take_back();
  EXPECT_EQ(list_count(b->undo_records), 1);
  EXPECT_EQ(newest_undo_record(b)->operation, 4);
  EXPECT_EQ(list_count(a->undo_records), 1);
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

// A step taken back unmade (an effect's Cancel) changed nothing: the redo list its start ended
// comes back, whole and in order, and redo brings back what was undone before it.
TEST_F(UndoPool, AStepTakenBackUnmadeGivesTheRedoListBack) {
  canvas* a = make_canvas(300, 240);
  current_canvas = a;
  record_on(a, 1);
  record_on(a, 2);
  record_on(a, 3);
  undo_last_operation(false);
  undo_last_operation(false);
  ASSERT_EQ(list_count(a->redo_records), 2);
  const int32_t free_before = undo_free_count();
  record_on(a, 7);
  EXPECT_EQ(list_count(a->redo_records), 0) << "a new step ends redo";
  update_undo_availability();
  EXPECT_FALSE(enable_redo_source().GetValue());
  undo_last_operation(true);
  ASSERT_EQ(list_count(a->redo_records), 2);
  EXPECT_EQ(list_count(a->undo_records), 1);
  EXPECT_EQ(undo_free_count(), free_before);
  EXPECT_TRUE(enable_redo_source().GetValue());
  redo_last_operation();
  redo_last_operation();
  ASSERT_EQ(list_count(a->undo_records), 3);
  EXPECT_EQ(newest_undo_record(a)->operation, 3);
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

// Every way of taking a step back unmade gives the list back: a group of records, a plug-in's or
// a tile loss's roll-back to a marker, a command that drops the step it began.
TEST_F(UndoPool, EveryWayOfTakingBackUnmadeGivesTheRedoListBack) {
  const std::vector<std::pair<const char*, std::function<void(canvas*, void*)>>> ways = {
      {"a group", [this](canvas* c, void*) {
         {
           UndoGroupScope group(c, 3);
           record_on(c, 7);
           record_on(c, 8);
         }
         undo_last_operation(true);
       }},
      {"a roll-back to a marker", [this](canvas* c, void* marker) {
         UndoGroupScope group(c, 3);
         record_on(c, 7);
         record_on(c, 8);
         EXPECT_TRUE(undo_to_record(c, marker));
       }},
      {"two steps rolled back to a marker", [this](canvas* c, void* marker) {
         record_on(c, 7);
         record_on(c, 8);
         EXPECT_TRUE(undo_to_record(c, marker));
       }},
      {"a dropped step", [this](canvas* c, void*) {
         record_on(c, 7);
         drop_newest_undo_record(c);
       }},
  };
  for (const auto& [name, take_back] : ways) {
    SCOPED_TRACE(name);
    canvas* a = make_canvas(300, 240);
    current_canvas = a;
    record_on(a, 1);
    record_on(a, 2);
    undo_last_operation(false);
    take_back(a, newest_undo_record(a));
    ASSERT_EQ(list_count(a->redo_records), 1);
    EXPECT_EQ(undo_record_from_link(a->redo_records.next)->operation, 2);
    EXPECT_EQ(list_count(a->undo_records), 1);
    free_undo_list(a->undo_records);
    free_undo_list(a->redo_records);
  }
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

// Once the step is kept, the next step ends redo for good: taking that one back leaves no redo,
// and the held records went back to the pool.
// A step is kept once the step after the next is taken (till then a roll-back may take both back),
// or once the next is taken back alone.
TEST_F(UndoPool, AKeptStepLetsTheRedoListGo) {
  canvas* a = make_canvas(300, 240);
  current_canvas = a;
  record_on(a, 1);
  undo_last_operation(false);
  record_on(a, 7);
  record_on(a, 8);
  const int32_t free_before = undo_free_count();
  record_on(a, 9);
  EXPECT_EQ(undo_free_count(), free_before) << "the step after the next took the record the list held";
  for (int i = 0; i < 3; ++i) {
    undo_last_operation(true);
    EXPECT_EQ(list_count(a->redo_records), 0) << "the list went when the step was kept";
  }
  EXPECT_EQ(list_count(a->undo_records), 0);

  record_on(a, 1);
  undo_last_operation(false);
  record_on(a, 7);
  record_on(a, 8);
  undo_last_operation(true);
  EXPECT_EQ(list_count(a->redo_records), 0);
  undo_last_operation(true);
  EXPECT_EQ(list_count(a->redo_records), 0) << "the list went when the next step was taken back alone";
  EXPECT_EQ(list_count(a->undo_records), 0);
}

// With every level in use, a new step takes the slot of a redo record before the oldest undo
// step's, as when a new step freed the redo list first: the session keeps all its undo steps. The
// held list is lost then; a later record of the same step (a group) takes a held slot too.
TEST_F(UndoPool, AFullPoolTakesARedoRecordsSlotBeforeAnUndoSteps) {
  struct Case {
    const char* name;
    int16_t steps;
    bool grouped;  // a group of two records: the second comes once the first holds the list
  };
  for (const Case& k : {Case{"a new step", 5, false}, Case{"a second record of a group", 4, true}}) {
    SCOPED_TRACE(k.name);
    canvas* a = make_canvas(300, 240);
    current_canvas = a;
    for (int16_t op = 1; op <= k.steps; ++op) record_on(a, op);
    undo_last_operation(false);
    {
      UndoGroupScope group(a, 3);
      record_on(a, 7);
      ASSERT_EQ(undo_free_count(), 0);
      if (k.grouped) record_on(a, 8);
    }
    EXPECT_EQ(list_count(a->undo_records), 5);
    EXPECT_EQ(undo_record_from_link(a->undo_records.prev)->operation, 1) << "the oldest step stays";
    undo_last_operation(true);
    EXPECT_EQ(list_count(a->redo_records), 0) << "the held list went for the slot";
    EXPECT_EQ(list_count(a->undo_records), k.steps - 1);
    free_undo_list(a->undo_records);
  }
  enable_undo_source().SetValue(false);
  enable_redo_source().SetValue(false);
}

// In a full pool a held redo record is recycled like one on the redo list, taking the records to
// be redone after it along.
TEST_F(UndoPool, AHeldRedoRecordIsRecycledWithTheRecordsRedoneAfterIt) {
  canvas* a = make_canvas(300, 240);
  canvas* b = make_canvas(300, 240);
  current_canvas = a;
  record_on(a, 1);
  record_on(a, 2);
  undo_last_operation(false);
  undo_last_operation(false);
  record_on(a, 7);
  record_on(b, 10);
  record_on(b, 11);
  EXPECT_EQ(undo_free_count(), 0);
  record_on(b, 12);  // recycles the held record of step 1, and step 2 redone after it
  EXPECT_EQ(undo_free_count(), 1);
  undo_last_operation(true);
  EXPECT_EQ(list_count(a->redo_records), 0);
  EXPECT_EQ(list_count(a->undo_records), 0);
}

}  // namespace
