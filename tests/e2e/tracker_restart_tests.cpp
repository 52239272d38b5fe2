// The brushes an artist used in one run of the program are among the recent brushes of the next:
// the tracker list is written at quit and read at start-up, each entry with the settings it was
// recorded with and its locked state.
#include <string>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "paint/brush_host.h"
#include "program_run.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

namespace {

using e2e::ProgramRun;

struct Entry {
  std::string name;
  float opacity = 0;
  bool locked = false;
};

std::vector<Entry> entries_of(const BLTrackerBuddy* list) {
  std::vector<Entry> out;
  for (size_t i = 1; list && i <= list->Count(); ++i)
    if (const BLTrackerItem* item = list->ItemAt(i))
      out.push_back(Entry{pstr_bytes(item->name), item->record.opacity, item->locked});
  return out;
}

TEST_F(ProgramRun, TheRecentBrushesOfOneRunAreThereInTheNext) {
  std::vector<Entry> first;
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        BLTrackerBuddy* tracker = *tracker_buddy_slot("main");
        if (!tracker) return;
        tracker->Clear(true);
        const float kept = current_brush_variant.opacity;
        current_brush_variant.opacity = 0.25f;
        tracker->RecordCurrentVariant();
        current_brush_variant.opacity = 0.5f;  // another setting: another entry
        tracker->RecordCurrentVariant();
        tracker->LockItem(2);
        current_brush_variant.opacity = kept;
        first = entries_of(tracker);
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[0].locked);

  std::vector<Entry> second;
  run_until_up([&](HWND) { second = entries_of(*tracker_buddy_slot("main")); });
  ASSERT_EQ(second.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(second[i].name, first[i].name) << i;
    EXPECT_FLOAT_EQ(second[i].opacity, first[i].opacity) << i;
    EXPECT_EQ(second[i].locked, first[i].locked) << i;
  }
}

}  // namespace
