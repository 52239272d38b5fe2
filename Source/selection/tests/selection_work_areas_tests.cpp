/*
 * Checks that a second start of the selection work areas keeps the same buffers but brings their
 * contents back to the empty state, and that freeing them leaves a null record.
 */
#include <gtest/gtest.h>

#include "selection/frisket.h"
#include "selection/selection_work_areas.h"

namespace {

TEST(SelectionWorkAreas, AreMadeOnceAndEachStartResetsTheSelection) {
  free_selection_work_areas();
  ASSERT_TRUE(init_selection_work_areas());
  // Held by value, so the pointers of the first start are still there to compare with after the
  // second.
  SelectionWorkAreas first = selection_work_areas();
  ASSERT_NE(first.record, nullptr);
  ASSERT_NE(first.selection_area, nullptr);
  ASSERT_NE(first.edge_area, nullptr);
  ASSERT_NE(first.frisket_area, nullptr);
  EXPECT_EQ(first.record->active, 0);
  EXPECT_TRUE(list_head_empty(first.record->friskets));

  // A selection with a path and scribbled areas is gone after the next start.
  first.record->active = 1;
  first.record->bounds = ShortRect{1, 2, 3, 4};
  Frisket* path = new Frisket();
  list_append(first.record->friskets, path->link);
  // The last byte is marked so that a reset stopping short of the full area would show up below.
  first.selection_area[kSelectionWorkAreaBytes - 1] = 7;
  first.frisket_area[0] = 9;

  ASSERT_TRUE(init_selection_work_areas());
  const SelectionWorkAreas& again = selection_work_areas();
  EXPECT_EQ(again.record, first.record);
  EXPECT_EQ(again.selection_area, first.selection_area);
  EXPECT_EQ(again.record->active, 0);
  EXPECT_EQ(again.record->bounds.bottom, 0);
  EXPECT_TRUE(list_head_empty(again.record->friskets));
  EXPECT_EQ(again.selection_area[kSelectionWorkAreaBytes - 1], 0);
  EXPECT_EQ(again.frisket_area[0], 0);
  free_selection_work_areas();
  EXPECT_EQ(selection_work_areas().record, nullptr);
}

}  // namespace
