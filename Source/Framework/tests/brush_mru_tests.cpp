// The column of recent brushes and favourites: its cell layout, the buttons filled from both
// lists, the stand-in row of a drop, the drawer's notifications, the favourites area's hit tests and
// the drop of a dragged brush variant.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>

#include "app/text/pstring_helpers.h"
#include "brush_parameters.h"
#include "brushes/library/brush_library_state.h"
#include "content/contents_manager.h"
#include "control_fixture.h"
#include "Framework/BrushDragRecord.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/SharedNames.h"
#include "Framework/Win/BrushMRU.h"
#include "Framework/Win/DrawerDragDrop.h"
#include "kernel_memory.h"
#include "paint/brush_host.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tbx_file_sandbox.h"

namespace fwtest {
namespace {

BLTrackerItem* variant(const std::string& name, float opacity = 1.0f) {
  BrushVariantRecord record = default_brush_record();
  pstr_from_bytes(name, record.variant_name, 63);
  record.opacity = opacity;
  PStr255 n = {}, c = {};
  pstr_from_bytes(name, n);
  pstr_from_bytes("Test Category", c);
  return new BLTrackerItem(c, n, n, record);
}

const TrackerItemRef* ref(Button* button) { return static_cast<const TrackerItemRef*>(button->GetItem()); }

// The data object a drag of the item carries, as the brush list and the strip make it; the medium
// stays the caller's to release.
Win::CDrawerDataObject* drag_data(const BLTrackerItem& item, STGMEDIUM& medium) {
  BrushDragRecord dragged;
  dragged.AssignFromTrackerItem(item);
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = GlobalAlloc(GMEM_FIXED, sizeof dragged);
  std::memcpy(GlobalLock(medium.hGlobal), &dragged, sizeof dragged);
  GlobalUnlock(medium.hGlobal);
  FORMATETC format{Win::kBrushDragFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return new Win::CDrawerDataObject(&format, &medium, 1);
}

// A bar's favourites list takes the name over from the source that held it before (a static
// source of another test): once the bars are gone that source is registered again.
class KeptFavouritesName {
 public:
  KeptFavouritesName() : displaced_(DataSourceRegistry::Instance()->Find(kBrushFavoritesSource)) {}
  ~KeptFavouritesName() { Restore(); }
  void Restore() {
    if (displaced_ && !DataSourceRegistry::Instance()->Find(kBrushFavoritesSource))
      DataSourceRegistry::Instance()->Register(displaced_);
    displaced_ = nullptr;
  }

 private:
  IDataSource* displaced_;
};

class RecentBrushes : public WinControlTest {
 protected:
  void SetUp() override {
    WinControlTest::SetUp();
    // The favourites file is read from and written to a folder of the test's own.
    tbxtest::sandbox();
    const std::string folder = tbxtest::test_folder("brush-mru-");
    if (const char* config = getenv("XDG_CONFIG_HOME")) kept_config_ = config;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    delete_contents_manager();
    const std::string user = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes();
    for (size_t p = folder.size() + 1; p != std::string::npos; p = user.find('/', p + 1))
      mkdir(user.substr(0, p).c_str(), 0700);
  }
  void TearDown() override {
    // The bars go first: the name their favourites took over is free again only then.
    for (IFrameworkObject* child : parent.children) delete child;
    parent.children.clear();
    WinControlTest::TearDown();
    release_program_tracker_list();
    delete_contents_manager();
    if (kept_config_) setenv("XDG_CONFIG_HOME", kept_config_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    favourites_name_.Restore();
  }
  KeptFavouritesName favourites_name_;
  std::optional<std::string> kept_config_;
  // Opens the drawer and drags the last favourite's button 200 pixels to the right, out of it.
  void DragLastFavouriteOut(Win::Brush_MRU* bar) {
    bar->HandleNotification("drawer-toggle", {{"drawer-toggle", "open"}});
    auto* last = dynamic_cast<Win::IWinObject*>(bar->slotButtons.back());
    ASSERT_NE(last, nullptr);
    desktop.run_until_idle();
    desktop.input()
        .at(std::chrono::milliseconds(10))
        .move_to(last->GetHandle(), POINT{10, 10})
        .press(plat::test::Button::Left)
        .drag_by(POINT{200, 0}, 6, std::chrono::milliseconds(16))
        .release(plat::test::Button::Left);
    desktop.run_until_idle();
  }
  Win::Brush_MRU* Make(int height, AttributeMap extra = {}) {
    AttributeMap attributes{{"x", "10"}, {"y", "10"}, {"width", "40"}, {"height", std::to_string(height)}};
    for (auto& [k, v] : extra) attributes[k] = v;
    auto* bar = make<Win::Brush_MRU>("brush-mru", attributes);
    if (bar) bar->Relayout();
    return bar;
  }
  static int shown(const Win::Brush_MRU* bar) {
    int n = 0;
    for (Button* b : bar->slotButtons) n += b->IsShown() ? 1 : 0;
    return n;
  }
};

TEST(RecentBrushesLayout, CellsAndCapacityFromTheSizeAndTheInsets) {
  struct Case {
    const char* height;
    const char* x_inset;
    const char* offset;
    int32_t cell, gap, capacity;
  } cases[] = {
      {"300", "", "", 30, 8, 6},   {"60", "", "", 30, 8, 0},     {"50", "", "", 30, 8, 0},
      {"300", "", "0", 30, 3, 8},  {"300", "abc", "", 30, 8, 6}, {"300", "10", "", 20, 8, 10},
  };
  KeptFavouritesName favourites_name;
  for (const Case& c : cases) {
    Vantyr::Brisal::Framework::Brush_MRU bar(nullptr);
    AttributeMap attributes{{"width", "40"}, {"height", c.height}, {"x-button-inset", c.x_inset},
                            {"y-button-offset", c.offset}};
    bar.ReadAttributes(attributes);
    EXPECT_EQ(bar.cellSize, c.cell) << c.height << " " << c.x_inset << " " << c.offset;
    EXPECT_EQ(bar.areaGap, c.gap) << c.height << " " << c.offset;
    EXPECT_EQ(bar.capacity, c.capacity) << c.height << " " << c.x_inset << " " << c.offset;
  }
  clear_bad_attribute_reports();
}

TEST_F(RecentBrushes, ATooShortBarHasNoCellsButOneAddButtonHoweverOftenItIsLaidOut) {
  Win::Brush_MRU* bar = Make(60);
  ASSERT_NE(bar, nullptr);
  bar->Relayout();
  bar->Relayout();
  EXPECT_TRUE(bar->slotButtons.empty());
  EXPECT_EQ(bar->favoritesShown, 0);
  EXPECT_EQ(bar->trackerShown, 0);
  ASSERT_NE(bar->addButton, nullptr);
  EXPECT_EQ(bar->GetChildren().size(), 1u);
  EXPECT_EQ(bar->addButton->function, "Toggle Variant Lock");
}

TEST_F(RecentBrushes, FavouritesFillTheLowestCellsInOrderAndAlwaysLeaveOneForTheRecent) {
  Win::Brush_MRU* bar = Make(235);  // five cells
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->slotButtons.size(), 5u);
  BLTrackerBuddy* favorites = bar->FavoritesList();
  BLTrackerBuddy* tracker = bar->TrackerList();
  ASSERT_NE(favorites, nullptr);
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(favorites->favorites);
  for (int i = 1; i <= 8; ++i) favorites->InsertItemAt(variant("fav" + std::to_string(i)), 99);
  for (int i = 1; i <= 3; ++i) tracker->InsertItemAt(variant("recent" + std::to_string(i)), 99);
  EXPECT_EQ(bar->favoritesShown, 4);
  EXPECT_EQ(bar->trackerShown, 1);
  EXPECT_EQ(shown(bar), 5);
  EXPECT_EQ(ref(bar->slotButtons[0])->list, tracker);
  EXPECT_EQ(ref(bar->slotButtons[0])->index, 1);
  for (int j = 0; j < 4; ++j) {
    Button* button = bar->slotButtons[4 - static_cast<size_t>(j)];
    EXPECT_EQ(ref(button)->list, favorites);
    EXPECT_EQ(ref(button)->index, 4 - j);
    EXPECT_TRUE(button->dragDrop);
  }
  // Favourite 4 lies directly above the add button.
  EXPECT_EQ(bar->slotButtons[4]->y, bar->addButton->y - 35);
  EXPECT_FALSE(bar->slotButtons[0]->dragDrop);

  while (favorites->Count() > 2) favorites->DeleteItemAt(favorites->Count());
  for (int i = 4; i <= 10; ++i) tracker->InsertItemAt(variant("recent" + std::to_string(i)), 99);
  EXPECT_EQ(bar->favoritesShown, 2);
  EXPECT_EQ(bar->trackerShown, 3);
}

// Display names are held as system text: the tooltips show them as the artist typed them.
TEST_F(RecentBrushes, TooltipsShowAccentedNamesAsTyped) {
  Win::Brush_MRU* bar = Make(235);
  ASSERT_NE(bar, nullptr);
  bar->TrackerList()->Clear(true);
  bar->FavoritesList()->Clear(true);
  struct Case {
    const char* held;
    const wchar_t* shown;
  };
  const Case cases[] = {{"\xC9tudes", L"\u00C9tudes"}, {"Caf\xE9", L"Caf\u00E9"}, {"Plain", L"Plain"}};
  for (const Case& c : cases) bar->TrackerList()->InsertItemAt(variant(c.held), 99);
  ASSERT_EQ(bar->trackerShown, 3);
  for (size_t i = 0; i < 3; ++i) {
    std::wstring tip;
    bar->slotButtons[i]->GetToolTip(tip);
    EXPECT_EQ(tip, cases[i].shown) << i;
  }
}

TEST_F(RecentBrushes, TheDropRowTakesOneRowAtATimeAndOnlyWithinTheFavourites) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  BLTrackerBuddy* favorites = bar->FavoritesList();
  favorites->InsertItemAt(variant("a"), 99);
  favorites->InsertItemAt(variant("b"), 99);
  bar->ShowDropPlaceholder(1);
  bar->ShowDropPlaceholder(1);
  EXPECT_EQ(favorites->Count(), 3u);
  EXPECT_EQ(favorites->ItemAt(2)->name[0], 0);  // the stand-in, empty
  bar->ShowDropPlaceholder(2);                   // one past the last favourite shown before
  EXPECT_EQ(favorites->Count(), 3u);
  EXPECT_EQ(favorites->ItemAt(3)->name[0], 0);
  bar->ShowDropPlaceholder(bar->favoritesShown + 1);
  EXPECT_EQ(favorites->Count(), 2u);
  EXPECT_EQ(bar->dropRow, -1);
  bar->ShowDropPlaceholder(0);
  bar->HideDropPlaceholder();
  EXPECT_EQ(favorites->Count(), 2u);
  EXPECT_EQ(pstr_bytes(favorites->ItemAt(1)->name), "a");
}

TEST_F(RecentBrushes, TheDrawerLightensTheFavouritesWhileOpenAndADragIsMarked) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->trackerFill, 0x00F6F6F6u);  // half way from the button face to 252
  bar->FavoritesList()->InsertItemAt(variant("a"), 99);
  bar->HandleNotification("drawer-toggle", {{"drawer-toggle", "open"}});
  EXPECT_TRUE(bar->drawerOpen);
  EXPECT_EQ(bar->favoritesFill, 0x00FEFEFEu);
  EXPECT_EQ(bar->slotButtons.back()->bgColor, 0x00FEFEFEu);
  EXPECT_EQ(bar->addButton->bgColor, 0x00FEFEFEu);
  bar->HandleNotification("drawer-toggle", {});
  EXPECT_TRUE(bar->drawerOpen);  // no value: nothing changes
  bar->HandleNotification("drawer-toggle", {{"drawer-toggle", "close"}});
  EXPECT_FALSE(bar->drawerOpen);
  EXPECT_EQ(bar->favoritesFill, bar->trackerFill);
  bar->HandleNotification("drawer-drag", {{"drawer-drag", "start"}});
  EXPECT_EQ(bar->dragState, 1);
  bar->HandleNotification("drawer-drag", {{"drawer-drag", "end"}});
  EXPECT_EQ(bar->dragState, 0);
}

TEST_F(RecentBrushes, TheFavouritesAreaAndItsRowsFromTheWindowsPoints) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  bar->FavoritesList()->InsertItemAt(variant("a"), 99);
  bar->FavoritesList()->InsertItemAt(variant("b"), 99);
  EXPECT_EQ(bar->GetFavoritesZoneHeight(), 114);
  EXPECT_EQ(bar->GetTrackerZoneHeight(), 300 - 114 - 8);
  EXPECT_EQ(bar->FavoriteRowAt(20, 200, false), 0);
  EXPECT_EQ(bar->FavoriteRowAt(20, 290, false), 1);  // no further than the last favourite
  EXPECT_TRUE(bar->IsInFavoritesZone(20, 299, false));
  EXPECT_FALSE(bar->IsInFavoritesZone(0, 250, false));
  EXPECT_FALSE(bar->IsInFavoritesZone(40, 250, false));
  EXPECT_FALSE(bar->IsInFavoritesZone(20, 186, false));
  bar->SetAddMode(false);  // while a favourite is dragged out, its bottom row is the remove button
  EXPECT_FALSE(bar->IsInFavoritesZone(20, 270, false));
  EXPECT_TRUE(bar->IsInFavoritesZone(20, 260, false));
  POINT screen{20, 200};
  ClientToScreen(bar->GetHandle(), &screen);
  EXPECT_EQ(bar->FavoriteRowAt(screen.x, screen.y, true), 0);
  EXPECT_TRUE(bar->IsInFavoritesZone(screen.x, screen.y, true));
}

TEST_F(RecentBrushes, ADroppedVariantJoinsTheFavouritesWhereItLandsUnlessItIsThereAlready) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  BLTrackerBuddy* favorites = bar->FavoritesList();
  favorites->InsertItemAt(variant("a", 0.1f), 99);
  favorites->InsertItemAt(variant("b", 0.2f), 99);
  STGMEDIUM medium{};
  auto* data = drag_data(*std::unique_ptr<BLTrackerItem>(variant("dropped", 0.3f)), medium);
  EXPECT_TRUE(bar->CanAcceptData(data));
  POINT over{20, 200};  // row 0
  ClientToScreen(bar->GetHandle(), &over);
  EXPECT_TRUE(bar->DragOverAt(over.x, over.y));
  EXPECT_EQ(favorites->Count(), 3u);  // with the stand-in
  bar->DropDataAt(data, over.x, over.y);
  ASSERT_EQ(favorites->Count(), 3u);
  EXPECT_EQ(pstr_bytes(favorites->ItemAt(1)->name), "dropped");
  EXPECT_EQ(pstr_bytes(favorites->ItemAt(2)->name), "a");
  EXPECT_EQ(bar->dropRow, -1);
  EXPECT_FALSE(bar->CanAcceptData(data));  // now a favourite
  data->Release();
  ReleaseStgMedium(&medium);
  EXPECT_FALSE(bar->CanAcceptData(nullptr));
}

TEST_F(RecentBrushes, AFavouriteIsDraggedOutOnlyWhileTheDrawerIsOpen) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  bar->FavoritesList()->InsertItemAt(variant("a"), 99);
  Button* favourite = bar->slotButtons.back();
  bar->BeginButtonDrag(favourite);
  EXPECT_EQ(bar->FavoritesList()->Count(), 1u);
  EXPECT_EQ(bar->dragState, 0);
}

TEST_F(RecentBrushes, AFavouriteDraggedOutOfTheOpenDrawerIsAFavouriteNoMore) {
  OleInitialize(nullptr);
  Win::Brush_MRU* bar = Make(280);
  ASSERT_NE(bar, nullptr);
  bar->FavoritesList()->InsertItemAt(variant("a"), 99);
  bar->FavoritesList()->InsertItemAt(variant("b"), 99);
  DragLastFavouriteOut(bar);
  if (HasFatalFailure()) return;
  ASSERT_EQ(bar->FavoritesList()->Count(), 1u);
  EXPECT_EQ(pstr_bytes(bar->FavoritesList()->ItemAt(1)->name), "a");
  EXPECT_EQ(bar->dropRow, -1);
  EXPECT_TRUE(bar->addMode);
  EXPECT_EQ(bar->dragState, 0);
  OleUninitialize();
}

TEST_F(RecentBrushes, TheFavouritesAreWrittenWhenTheBarGoesAndReadByTheNextOne) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  bar->FavoritesList()->InsertItemAt(variant("kept", 0.4f), 99);
  // The recent variants are the program's tracker: they outlive the bar and are the next one's.
  BLTrackerBuddy* tracker = bar->TrackerList();
  tracker->InsertItemAt(variant("recent", 0.4f), 1);
  parent.RemoveChild(bar);
  delete bar;
  EXPECT_EQ(*tracker_buddy_slot("favorites"), nullptr);
  EXPECT_EQ(*tracker_buddy_slot("main"), tracker);
  Win::Brush_MRU* next = Make(300);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->TrackerList(), tracker);
  EXPECT_EQ(next->trackerShown, 1);
  ASSERT_EQ(next->FavoritesList()->Count(), 1u);
  EXPECT_EQ(pstr_bytes(next->FavoritesList()->ItemAt(1)->name), "kept");
  EXPECT_EQ(next->favoritesShown, 1);
}

// What a stroke records: the current variant, as the document's mouse-up records it.
void paint_with(const std::string& name, float opacity) {
  std::unique_ptr<BLTrackerItem> item(variant(name, opacity));
  current_brush_variant = item->record;
  pstring_copy(current_variant_name, item->name);
  pstring_copy(current_variant_label, item->displayName);
  pstring_copy(current_category_name, item->category);
  if (BLTrackerBuddy* tracker = *tracker_buddy_slot("main")) tracker->RecordCurrentVariant();
}

TEST_F(RecentBrushes, TwoVariantsPaintedWithAreTheRecentNewestFirstAndAClickBringsTheOlderBack) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  bar->TrackerList()->Clear(true);
  paint_with("first", 0.25f);
  paint_with("second", 0.75f);
  paint_with("second", 0.75f);  // the same variant again is not a new entry
  ASSERT_EQ(bar->TrackerList()->Count(), 2u);
  EXPECT_EQ(bar->trackerShown, 2);
  ASSERT_GE(bar->slotButtons.size(), 2u);
  Button* newest = bar->slotButtons[0];
  Button* older = bar->slotButtons[1];
  EXPECT_TRUE(newest->IsShown());
  EXPECT_TRUE(older->IsShown());
  EXPECT_FALSE(bar->slotButtons[2]->IsShown());
  std::wstring tip;
  newest->GetToolTip(tip);
  EXPECT_EQ(tip, L"second");
  older->GetToolTip(tip);
  EXPECT_EQ(tip, L"first");
  EXPECT_EQ(ref(older)->index, 2);
  EXPECT_LT(newest->y, older->y);
  auto* window = dynamic_cast<Win::IWinObject*>(older);
  ASSERT_NE(window, nullptr);
  desktop.run_until_idle();
  desktop.input().at(std::chrono::milliseconds(10)).move_to(window->GetHandle(), POINT{10, 10}).click();
  desktop.run_until_idle();
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.25f);
  EXPECT_EQ(bar->TrackerList()->Count(), 2u);
}

TEST_F(RecentBrushes, AFavouriteDraggedOutAndDroppedBackIsAFavouriteAgainAtTheRowItLandsOn) {
  OleInitialize(nullptr);
  Win::Brush_MRU* bar = Make(280);
  ASSERT_NE(bar, nullptr);
  BLTrackerBuddy* favorites = bar->FavoritesList();
  favorites->InsertItemAt(variant("a", 0.1f), 99);
  favorites->InsertItemAt(variant("b", 0.2f), 99);
  std::unique_ptr<BLTrackerItem> kept(variant("b", 0.2f));
  DragLastFavouriteOut(bar);
  if (HasFatalFailure()) return;
  ASSERT_EQ(favorites->Count(), 1u);
  EXPECT_EQ(bar->favoritesShown, 1);
  STGMEDIUM medium{};
  auto* data = drag_data(*kept, medium);
  EXPECT_TRUE(bar->CanAcceptData(data));  // no longer among the favourites
  // Over the first favourite's row: the empty row shows there while the pointer stays.
  POINT over{20, 280 - bar->GetFavoritesZoneHeight() + 5};
  ClientToScreen(bar->GetHandle(), &over);
  EXPECT_TRUE(bar->DragOverAt(over.x, over.y));
  EXPECT_EQ(bar->dropRow, 0);
  EXPECT_EQ(favorites->Count(), 2u);
  bar->DropDataAt(data, over.x, over.y);
  ASSERT_EQ(favorites->Count(), 2u);
  EXPECT_EQ(pstr_bytes(favorites->ItemAt(1)->name), "b");
  EXPECT_EQ(pstr_bytes(favorites->ItemAt(2)->name), "a");
  EXPECT_EQ(bar->favoritesShown, 2);
  EXPECT_EQ(bar->dropRow, -1);
  EXPECT_FALSE(bar->CanAcceptData(data));
  data->Release();
  ReleaseStgMedium(&medium);
  OleUninitialize();
}

// The two rounded areas as the bar's window shows them: a corner is an arc of the outline colour
// with the area's fill inside it, not a chord across it; outside the arc lies the button face.
TEST_F(RecentBrushes, TheAreasHaveRoundedCornersOutlinedWithoutChords) {
  Win::Brush_MRU* bar = Make(300);
  ASSERT_NE(bar, nullptr);
  desktop.run_until_idle();
  auto pixel = [&](int px, int py) { return desktop.window_pixel(bar->GetControlHandle(), {px, py}) & 0xFFFFFF; };
  auto greyness = [](uint32_t value) { return static_cast<int>(value & 0xFF); };
  const int fill = greyness(bar->trackerFill);
  const int outline = greyness(bar->outline);
  // Top-left corner of the recent area, radius 10: the chord from (0, 10) to (10, 0) would pass
  // through (5, 5); the arc passes near (3, 3).
  EXPECT_NEAR(greyness(pixel(5, 5)), fill, 2) << std::hex << pixel(5, 5);
  EXPECT_LT(greyness(pixel(3, 3)), fill - 6) << std::hex << pixel(3, 3);
  EXPECT_EQ(pixel(0, 0), GetSysColor(COLOR_BTNFACE) & 0xFFFFFF);
  EXPECT_NEAR(greyness(pixel(20, 0)), outline, 12) << std::hex << pixel(20, 0);
  // The favourites' top-right corner, drawn from y = 299 - zone height.
  const int top = 299 - bar->GetFavoritesZoneHeight();
  EXPECT_NEAR(greyness(pixel(39 - 5, top + 5)), greyness(bar->favoritesFill), 2) << std::hex << pixel(34, top + 5);
}

}  // namespace
}  // namespace fwtest
