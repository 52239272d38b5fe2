// A tracker list: the brush variants the artist used, each with its settings at that moment, at
// most 25, the locked ones first. The list is also a change counter published under its
// data-source name, which every change raises and tells, so that the elements showing it refresh.
// It is kept in an XML file in the user's content folder. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/DataSource.h"
#include "QZStringUTF8.h"
#include "RarozOda/tracker/BLTrackerItem.h"
#include "tbx_menu.h"

class BLTrackerBuddy {
 public:
  static constexpr size_t kMaxItems = 25;

  // An empty list whose change counter is published under the name (none for an empty name),
  // kept in the file of that name (null: the contents manager's tracker list name).
  BLTrackerBuddy(const std::string& source_name, const TQZStringUTF8* file_name);
  // Every item, then the change counter.
  ~BLTrackerBuddy();
  BLTrackerBuddy(const BLTrackerBuddy&) = delete;
  BLTrackerBuddy& operator=(const BLTrackerBuddy&) = delete;

  size_t Count() const { return items_.size(); }
  // 1-based; null for 0 or past the end.
  BLTrackerItem* ItemAt(size_t index) const;
  // The item's picture; null for a bad index.
  NativePicture* PictureAt(size_t index) const;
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
  void UpdateLockMenuItem(TbxMenuHandle menu, int16_t item);

  // The file in the user's content folder.
  void Save();
  // The file's items in place of the list's; a missing or broken file leaves what parsed.
  void Load(bool notify);
  TQZStringUTF8 FilePath() const;

  Vantyr::Brisal::Framework::DataSource<int>& ChangeSource() { return *changes_; }
  size_t Selected() const { return selected_; }

  bool favorites = false;

 private:
  friend struct TrackerListParseContext;
  void DropPastLimit();

  std::vector<std::unique_ptr<BLTrackerItem>> items_;
  size_t selected_ = 1;
  std::unique_ptr<Vantyr::Brisal::Framework::DataSource<int>> changes_;
  TQZStringUTF8 fileName_;
  unsigned char lockItemText_[256] = {};
};

// The program-wide slot that holds the tracker list of a name ("main", "favorites"); null until
// a list is stored there. Each name has its own slot.
BLTrackerBuddy** tracker_buddy_slot(const char* name);

// The tracker list of the "main" slot read from its file with notification (at start-up) and
// written back (at quit); nothing without a list.
void load_tracker_list();
void save_tracker_list();
