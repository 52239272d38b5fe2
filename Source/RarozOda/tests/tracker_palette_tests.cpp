// The Tracker palette: its list made by the palette for its "Tracker" area and reached through
// the program's tracker slot, the row heights of its three views, the rows it shows first, its
// scroll bar's range and the view commands.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/text/pstring_helpers.h"
#include "brush_parameters.h"
#include "commands/control_binding.h"
#include "desktop.h"
#include "Framework/Controls/BrushMRU.h"
#include "Framework/DataSourceRegistry.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_windows.h"
#include "palettes/quickdraw_rect_object.h"
#include "port_pixels.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "TbxWindowRecord.h"
#include "program_alerts.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tbx_file_sandbox.h"

namespace {

BLTrackerItem* item_named(const std::string& name, bool locked = false) {
  PStr255 category = {}, variant = {};
  pstr_from_bytes("Pencils", category);
  pstr_from_bytes(name, variant);
  BrushVariantRecord record = default_brush_record();
  pstr_from_bytes(name, record.variant_name, 63);
  auto* made = new BLTrackerItem(category, variant, variant, record);
  made->locked = locked;
  return made;
}

class TrackerPalette : public ::testing::Test {
 protected:
  void SetUp() override {
    tbxtest::sandbox();
    clear_control_bindings();
    ASSERT_TRUE(program_.open());
    slot_ = tracker_buddy_slot("main");
    before_ = *slot_;
    ASSERT_TRUE(open_tracker_palette());
    list_ = *tracker_buddy_slot("main");
    ASSERT_NE(list_, nullptr);
  }
  void TearDown() override {
    close_tracker_palette();
    release_program_tracker_list();
    *slot_ = before_;
    clear_control_bindings();
  }
  // The palette shown and drawn; the list area's bounds.
  void show(ShortRect* area) {
    PaletteRecord* palette = palette_at_index(kTrackerPalette);
    toggle_palette(kTrackerPalette);
    ASSERT_TRUE(palette->window->visible);
    TbxEventRecord update{};
    update.what = kTbxUpdateEvent;
    palette_window_update(palette->handlers, &update);
    const unsigned char name[] = "\x07" "Tracker";
    *area = find_list_area(kTrackerPalette, name)->bounds;
  }
  void fill(int count) {
    for (int i = 1; i <= count; ++i) list_->AddItem(item_named("Variant " + std::to_string(i)), false, false, false);
  }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
  BLTrackerBuddy** slot_ = nullptr;
  BLTrackerBuddy* before_ = nullptr;
  BLTrackerBuddy* list_ = nullptr;
};

TEST_F(TrackerPalette, ThePalettesListIsTheProgramsTracker) {
  PaletteRecord* palette = palette_at_index(kTrackerPalette);
  ASSERT_NE(palette, nullptr);
  const unsigned char name[] = "\x07" "Tracker";
  quickdraw_rect_object* area = find_list_area(kTrackerPalette, name);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->buddy, list_);
  EXPECT_EQ(list_, program_tracker_list());
  EXPECT_EQ(&list_->ChangeSource(),
            DataSourceRegistry::Instance()->Find("brush-tracker-source"));
  // A list stored into the slot by someone else gives way to the palette's at the next look.
  BLTrackerBuddy other("", nullptr);
  *slot_ = &other;
  EXPECT_EQ(*tracker_buddy_slot("main"), list_);
  // The favourites keep a slot of their own.
  EXPECT_NE(*tracker_buddy_slot("favorites"), list_);
}

TEST_F(TrackerPalette, ANewListShowsRowsOf30UntilItsModeIsChangedAndSetBack) {
  EXPECT_EQ(list_->Mode(), kListBuddyListView);
  EXPECT_EQ(list_->CellSize(), 30);
  EXPECT_EQ(list_->Columns(), 1);
  struct Step {
    int16_t mode;
    int32_t columns, row_height, visible;
  };
  // The area is 151 pixels high.
  const Step kSteps[] = {{kTrackerStrokeView, 1, 30, 5}, {kListBuddyListView, 1, 25, 6}, {kListBuddyThumbnailView, 5, 35, 4},
                         {kTrackerStrokeView, 1, 30, 5}};
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.mode);
    EXPECT_EQ(list_->SetMode(s.mode), 1);
    EXPECT_EQ(list_->Mode(), s.mode);
    EXPECT_EQ(list_->Columns(), s.columns);
    EXPECT_EQ(list_->CellSize(), s.row_height);
    EXPECT_EQ(list_->VisibleRows(), s.visible);
  }
}

TEST_F(TrackerPalette, TheLayoutShowsTheFirstRowsForTheFirstItemNotTheEnd) {
  fill(25);
  ASSERT_EQ(list_->Count(), 25u);
  ASSERT_TRUE(list_->SelectItem(1));
  // Each change of the rows in view lays the list out again around the selection.
  list_->SetMode(kTrackerStrokeView);
  list_->SetMode(kListBuddyListView);
  ASSERT_EQ(list_->VisibleRows(), 6);
  EXPECT_EQ(list_->FirstRow(), 0);
  // The last item selected: the view ends with the list's last row.
  ASSERT_TRUE(list_->SelectItem(25));
  list_->SetMode(kTrackerStrokeView);
  ASSERT_EQ(list_->VisibleRows(), 5);
  EXPECT_EQ(list_->FirstRow(), 25 - 5);
}

TEST_F(TrackerPalette, TheScrollBarNeverShowsPastTheLastRow) {
  fill(12);
  list_->SetMode(kTrackerStrokeView);
  list_->SetFirstRow(10);
  int32_t minimum = -1, maximum = -1, value = -1, page = -1;
  tracker_scroll_metrics(nullptr, &minimum, &maximum, &value, &page);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 12);
  EXPECT_EQ(page, 5);
  EXPECT_EQ(value, 12 - 5);
  EXPECT_EQ(list_->FirstRow(), 12 - 5);
  // Fewer rows than the view holds: from the top.
  list_->Clear(true);
  fill(3);
  list_->SetFirstRow(2);
  tracker_scroll_metrics(nullptr, &minimum, &maximum, &value, &page);
  EXPECT_EQ(value, 0);
}

TEST_F(TrackerPalette, TheViewCommandsSetThePalettesList) {
  for (int16_t mode : {kTrackerStrokeView, kListBuddyThumbnailView, kListBuddyListView}) {
    set_tracker_view_mode(mode);
    EXPECT_EQ(tracker_view_mode(), mode);
    EXPECT_EQ(list_->Mode(), mode);
  }
}

// In the grid, a bar under each locked cell that has no locked cell below it, and one at the
// right of the last locked cell.
TEST_F(TrackerPalette, TheGridSetsTheLockedCellsApartByBars) {
  for (int i = 1; i <= 8; ++i) list_->AddItem(item_named("Variant " + std::to_string(i), i <= 3), false, false, false);
  ASSERT_EQ(list_->LockedCount(), 3);
  list_->SetMode(kListBuddyThumbnailView);
  PaletteRecord* palette = palette_at_index(kTrackerPalette);
  ShortRect area{};
  ASSERT_NO_FATAL_FAILURE(show(&area));
  auto pixel = [&](int h, int v) { return testkit::port_pixel(desktop_, palette->window, h, v) & 0xFFFFFF; };
  constexpr uint32_t kBar = 0x2E2E2E;
  for (int cell = 1; cell <= 5; ++cell) {
    SCOPED_TRACE(cell);
    const ShortRect r = list_->ItemRect(area, cell - 1);
    const int middle = (r.left + r.right) / 2;
    // Neighbouring cells share their edge pixels: the bars show in their inner row and column.
    EXPECT_EQ(pixel(middle, r.bottom - 2) == kBar, cell <= 3);
    EXPECT_EQ(pixel(r.right - 2, (r.top + r.bottom) / 2) == kBar, cell == 3);
  }
}

// The recent-brushes strip and the palette show one list whichever is made first, and neither
// frees it when it goes: what is recorded through the slot shows in both, and the list outlives
// both until quit.
TEST_F(TrackerPalette, TheStripAndThePaletteShareOneTrackerWhicheverComesFirst) {
  using Vantyr::Brisal::Framework::Brush_MRU;
  const unsigned char name[] = "\x07" "Tracker";
  for (const bool strip_first : {false, true}) {
    SCOPED_TRACE(strip_first);
    close_tracker_palette();
    release_program_tracker_list();
    if (!strip_first) {
      ASSERT_TRUE(open_tracker_palette());
    }
    auto bar = std::make_unique<Brush_MRU>(nullptr);
    if (strip_first) {
      ASSERT_TRUE(open_tracker_palette());
    }
    BLTrackerBuddy* shown = bar->TrackerList();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(find_list_area(kTrackerPalette, name)->buddy, shown);
    EXPECT_EQ(*tracker_buddy_slot("main"), shown);
    EXPECT_EQ(bar->trackerBinding->GetSource(), &shown->ChangeSource());
    (*tracker_buddy_slot("main"))->AddItem(item_named("Recorded"), true, true, true);
    EXPECT_EQ(bar->TrackerList()->Count(), 1u);
    // The first to go leaves the list to the other.
    if (strip_first) {
      close_tracker_palette();
      EXPECT_EQ(bar->TrackerList(), shown);
      EXPECT_EQ(shown->Count(), 1u);
      bar.reset();
    } else {
      bar.reset();
      EXPECT_EQ(find_list_area(kTrackerPalette, name)->buddy, shown);
      close_tracker_palette();
    }
    EXPECT_EQ(program_tracker_list(), shown);
    ASSERT_EQ(shown->Count(), 1u);
    EXPECT_EQ(pstr_bytes(shown->ItemAt(1)->name), "Recorded");
    // A palette made again shows the same list, laid out for its new area.
    ASSERT_TRUE(open_tracker_palette());
    EXPECT_EQ(find_list_area(kTrackerPalette, name)->buddy, shown);
    int32_t minimum = 0, maximum = 0, value = 0, page = 0;
    tracker_scroll_metrics(nullptr, &minimum, &maximum, &value, &page);
    EXPECT_EQ(page, 151 / shown->CellSize());
  }
  list_ = *tracker_buddy_slot("main");
}

// The list shown in two places at once (the palette and a second copy of its page, as the
// palette store keeps one) lets both go when it is freed at quit: the copy disposed after it must
// not reach the freed list, and the palette still open keeps its area without the list.
TEST_F(TrackerPalette, TheListFreedAtQuitLetsGoOfEveryAreaThatShowsIt) {
  const unsigned char name[] = "\x07" "Tracker";
  PaletteRecord* copy = read_palette_resource(37);
  ASSERT_NE(copy, nullptr);
  quickdraw_rect_object* copied = nullptr;
  for (TQueue* at = copy->objects.next; at != &copy->objects; at = at->next)
    if (auto* object = dynamic_cast<quickdraw_rect_object*>(at))
      if (object->control_name[0] == name[0] && std::memcmp(object->control_name + 1, name + 1, name[0]) == 0)
        copied = object;
  ASSERT_NE(copied, nullptr);
  quickdraw_rect_object* shown = find_list_area(kTrackerPalette, name);
  ASSERT_EQ(copied->buddy, list_);
  ASSERT_EQ(shown->buddy, list_);
  release_program_tracker_list();
  EXPECT_EQ(copied->buddy, nullptr);
  EXPECT_EQ(shown->buddy, nullptr);
  EXPECT_EQ(DataSourceRegistry::Instance()->Find("brush-tracker-source"), nullptr);
  dispose_palette(copy);
  close_tracker_palette();
  // The next start's palette has a list of its own again.
  ASSERT_TRUE(open_tracker_palette());
  list_ = *tracker_buddy_slot("main");
  ASSERT_NE(list_, nullptr);
  EXPECT_EQ(find_list_area(kTrackerPalette, name)->buddy, list_);
}

// A locked row carries the lock picture in the middle of its lower part; an unlocked row has
// nothing there.
TEST_F(TrackerPalette, ALockedRowShowsTheLockPicture) {
  list_->AddItem(item_named("A", true), false, false, false);
  list_->AddItem(item_named("B"), false, false, false);
  list_->SelectItem(0);
  PaletteRecord* palette = palette_at_index(kTrackerPalette);
  ShortRect area{};
  ASSERT_NO_FATAL_FAILURE(show(&area));
  auto marked = [&](int index) {
    const ShortRect r = list_->ItemRect(area, index);
    const int centre = r.right - (r.right - r.left) / 2;
    int dark = 0;
    for (int v = r.bottom - 20; v < r.bottom - 6; ++v)
      for (int h = centre - 7; h < centre + 7; ++h)
        dark += (testkit::port_pixel(desktop_, palette->window, h, v) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    return dark;
  };
  EXPECT_GT(marked(0), 10);
  EXPECT_EQ(marked(1), 0);
}

// A variant painted with while the palette is open appears in it at once, not only when the
// palette is next shown.
TEST_F(TrackerPalette, AVariantRecordedWhileShownAsksThePaletteToRedrawItsList) {
  PaletteRecord* palette = palette_at_index(kTrackerPalette);
  ShortRect area{};
  ASSERT_NO_FATAL_FAILURE(show(&area));
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded);
    tbx_make_region_empty(palette->window->updateRgn);
    if (recorded)
      list_->RecordCurrentVariant();
    else
      list_->AddItem(item_named("Quiet"), false, false, false);
    EXPECT_EQ(!tbx_region_is_empty(palette->window->updateRgn), recorded);
  }
}

}  // namespace
