// A tracker list: the brush variants the artist used, each with its settings at that moment, at
// most 25, the locked ones first. The list is also a change counter published under its
// data-source name, which every change raises and tells, so that the elements showing it refresh.
// It is kept in an XML file in the user's content folder. The Tracker palette shows one in its
// "Tracker" area: as rows, as a grid of dab previews or as rows with each variant's stroke, the
// locked ones marked and set apart by a line. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/DataSource.h"
#include "palettes/list_buddy/CListBuddy.h"
#include "QZStringUTF8.h"
#include "RarozOda/tracker/BLTrackerItem.h"
#include "tbx_menu.h"

class scroll_bar_object;
struct TbxEventRecord;

// The Tracker palette: palette 37, its list in the area of this name.
constexpr int16_t kTrackerPalette = 37;
constexpr int16_t kTrackerListControl = 378;
constexpr int16_t kTrackerStrokeView = 3;

class BLTrackerBuddy : public CListBuddy {
 public:
  static constexpr size_t kMaxItems = 25;

  // An empty list whose change counter is published under the name (none for an empty name),
  // kept in the file of that name (null: the contents manager's tracker list name).
  BLTrackerBuddy(const std::string& source_name, const TQZStringUTF8* file_name);
  // Every item, then the change counter.
  ~BLTrackerBuddy() override;
  BLTrackerBuddy(const BLTrackerBuddy&) = delete;
  BLTrackerBuddy& operator=(const BLTrackerBuddy&) = delete;

  size_t Count() const { return items.size(); }
  // 1-based; null for 0 or past the end.
  BLTrackerItem* ItemAt(size_t index) const;
  // The item's picture; null for a bad index.
  NativePicture* PictureAt(size_t index) const;
  // The same, for the recent-brushes strip's buttons.
  NativePicture* ItemPicture(size_t index) const { return PictureAt(index); }
  uint16_t LockedCount() const;

  // Places a new item (the list owns it from now on): not while the current tool paints with a
  // brush of its own, not when check_duplicates finds the same variant, not past 25 locked items;
  // after the locked items or at the end; a 26th item is dropped.
  void AddItem(BLTrackerItem* item, bool check_duplicates, bool after_locked, bool notify);
  // The current brush, after the locked items; duplicates looked for unless this is the
  // favourites list.
  void RecordCurrentVariant();
  // Before the item now at the 1-based position (0: the front), or appended past the end; then
  // notifies.
  void InsertItemAt(BLTrackerItem* item, size_t position);
  void DeleteItemAt(size_t index);
  void DeleteSelected();
  // No notification: callers notify.
  void Clear(bool all);
  void LockItem(size_t index);
  void UnlockItem(size_t index);
  void ToggleSelectedLock();
  // Selects and applies the item; false for 0 or past the end.
  bool SelectItem(size_t index);
  // The selected item's category, variant and settings become the current brush.
  void ApplySelection();
  // Saves the selected item's settings as a variant of the current category, under the name the
  // user gives; the brush current before comes back afterwards.
  void SaveSelectedVariant();
  // Whether an item holds a record equal to this one (floating-point parameters within 0.00001).
  bool Contains(const BrushVariantRecord& record) const;
  // Raises the change counter and tells its listeners.
  void NotifyChanged();
  // The Lock Variant item's text: the lock text (string 233 of list 400) while the selected item
  // is locked, else the item's own text, kept the first time it is read.
  void UpdateLockMenuText(TbxMenuHandle menu, int16_t item);

  // The rows in view from the palette area's height, and a first row that shows the selection.
  void UpdateLayout();
  // 1 rows, 2 grid (as every list), 3 rows with each variant's stroke; the mode is stored.
  int16_t SetMode(int16_t mode) override;
  int16_t DefaultMode() const override { return kListBuddyListView; }
  void GetItemLabel(int32_t index, unsigned char* text) const override;
  void DrawItem(TbxPixMapHandle header, int32_t item, TbxCGrafPort* port, const ShortRect& area, bool selected,
                bool inside_area, ShortRect* item_rect) override;
  void SelectionChanged() override { ApplySelection(); }
  int32_t ContextMenu(const TbxEventRecord* event, int16_t flag) override;
  // The program's tracker outlives the palette area that shows it: it only forgets the area.
  void ReleaseFromArea(quickdraw_rect_object* area) override;
  // An area made to show the list: the Tracker palette's, and the same page kept in the palette
  // store. Each is let go when the list is freed, so that none is left pointing at it.
  void ShownInArea(quickdraw_rect_object* area);
  // Every area that shows the list keeps its place without it.
  void LeaveAreas();
  void SetFirstRow(int32_t row) override { first_row_ = row; }

  // The file in the user's content folder.
  void Save();
  // The file's items in place of the list's; a missing or broken file leaves what parsed.
  void Load(bool notify);
  // Whether the list has read its file once, so that a later viewer does not read it over what
  // was recorded since.
  bool HasRead() const { return read_; }
  TQZStringUTF8 FilePath() const;

  Vantyr::Brisal::Framework::DataSource<int>& ChangeSource() { return *changes_; }
  size_t Selected() const { return static_cast<size_t>(selection_); }

  bool favorites = false;

 protected:
  TbxWindowRecord* PaletteWindow() const override;

 private:
  friend struct TrackerListParseContext;
  void DropPastLimit();
  void Insert(size_t at, BLTrackerItem* item);
  // Takes the item out of the list without deleting it (index from 1).
  BLTrackerItem* Take(size_t index);
  // A row of the stroke view: the dab preview and the stroke beside it.
  void DrawStrokeRow(int32_t item, TbxCGrafPort* port, const ShortRect& area, bool selected, ShortRect* cell);
  // The lock picture and the line under the last locked item.
  void DrawLockMarks(int32_t item, const ShortRect& cell);

  std::unique_ptr<Vantyr::Brisal::Framework::DataSource<int>> changes_;
  TQZStringUTF8 fileName_;
  quickdraw_rect_object* trackerArea_ = nullptr;  // the palette's area, found once
  std::vector<quickdraw_rect_object*> areas_;     // every area showing the list
  unsigned char lockItemText_[256] = {};
  bool read_ = false;
};

// The program-wide slot that holds the tracker list of a name ("main", "favorites"); null until
// a list is stored there. Each name has its own slot; the "main" slot holds the Tracker
// palette's own list whenever the palette has one.
BLTrackerBuddy** tracker_buddy_slot(const char* name);

// The program's one tracker list, the one the program records into: made at its first need with
// its change counter published as "brush-tracker-source" and the tracker file, and put into the
// "main" slot when that is empty. The Tracker palette's area and the recent-brushes strip both
// show and edit it and neither owns it, so either may come first and go first; it is freed once,
// at quit, after both.
BLTrackerBuddy* program_tracker_list();
void release_program_tracker_list();

// The Tracker palette's list view (1 when there is no list) and a new one, redrawn.
int16_t tracker_view_mode();
void set_tracker_view_mode(int16_t mode);
// The palette's scroll bar: the list's range, and a click in the bar.
void tracker_scroll_metrics(scroll_bar_object* bar, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page);
bool tracker_scroll_action(scroll_bar_object* bar, const TbxEventRecord* event);
// The palette made from its resource (hidden), with its list and scroll bar, and taken away at
// quit.
bool open_tracker_palette();
void close_tracker_palette();

// The tracker list of the "main" slot read from its file with notification (at start-up) and
// written back (at quit); nothing without a list.
void load_tracker_list();
void save_tracker_list();
