/*
 * Keeps a bounded list of recorded brush variants and draws it in a palette area. Items enter
 * through AddItem or InsertItemAt, and edits end in NotifyChanged, which raises the counter, tells
 * listeners and redraws the palette. Locked items stand in one run at the front, and LockedCount,
 * Clear and the lock marks depend on that. ItemAt and Take count from 1, while the private Insert
 * counts from 0. The free functions reach a list through the "main" slot, and program_list holds
 * the one instance that a closing area must not delete.
 */
#include "RarozOda/tracker/BLTrackerBuddy.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/graphics/interface_drawing.h"
#include "app/graphics/packed_colours.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/BLBrushController.h"
#include "brushes/commands/variant_file_commands.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_saving.h"
#include "commands/control_binding.h"
#include "commands/scroll_extents_procs.h"
#include "content/contents_manager.h"
#include "Framework/SharedNames.h"
#include "palettes/PaletteRecord.h"
#include "palettes/hidden_palettes.h"
#include "palettes/list_context_menus.h"
#include "palettes/palette_commands.h"
#include "palettes/quickdraw_rect_object.h"
#include "palettes/small_pixmap.h"
#include "palettes/small_pixmap_mixing.h"
#include "RarozOda/StrokePreview.h"
#include "sys_colors.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "RarozOda/brush_creator_views.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

// Content kind of the Tracker palette's own list file.
constexpr int16_t kTrackerListContent = 19;
// The list's number for its stored view mode, and the stroke view's rows.
constexpr int16_t kTrackerModeResource = 3;
// A 30-pixel row leaves a 24-pixel picture square: one pixel of frame and two of margin are taken
// off at both sides, 30 - 2 - 4. Changing the height without the preview size makes the two
// disagree.
constexpr int32_t kStrokeRowHeight = 30;
constexpr int16_t kTrackerPaletteResource = 37;
constexpr int16_t kTrackerMenuKind = 4;
constexpr int16_t kLockPicture = 130;
constexpr PackedRgb kRowFrame = 0x00999999;
constexpr PackedRgb kLockedLine = 0x002E2E2E;
constexpr PackedRgb kWhite = 0x00FFFFFF;
// A Pascal string: the first byte is the length, 7, and must follow the text if that changes.
const unsigned char kTrackerAreaName[] = "\x07" "Tracker";
// The Lock Variant item's text while the selected variant is locked.
constexpr int16_t kLockTextList = 400, kLockTextItem = 233;

// Holds the program's own list as a reference, so that creating and releasing it assign the same
// pointer. ReleaseFromArea compares against it to decide about ownership.
BLTrackerBuddy*& program_list() {
  static BLTrackerBuddy* list = nullptr;
  return list;
}

bool current_tool_substitutes_brush() {
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  return tool && tool->IsSubstitutedBrushTool();
}

}  // namespace

BLTrackerBuddy::BLTrackerBuddy(const std::string& source_name, const TQZStringUTF8* file_name)
    : CListBuddy(nullptr, kTrackerListControl, 0),
      changes_(std::make_unique<Vantyr::Brisal::Framework::DataSource<int>>(source_name, 0, false)) {
  if (file_name)
    fileName_ = *file_name;
  else
    ContentsManager::GetContentName(fileName_, kTrackerListContent, 0);
  // A new list shows rows 30 high until its mode is changed and set back.
  selection_ = 1;
  first_row_ = 0;
  mode_resource_id = kTrackerModeResource;
  mode_ = kListBuddyListView;
  columns_ = 1;
  cell_size_ = kStrokeRowHeight;
  // Runs last because it divides by cell_size_ and reads columns_ and selection_. Selection 1 is
  // harmless while the list is still empty, since ItemAt answers null for it.
  UpdateLayout();
}

// Clear does not notify, so no listener is told about a list that is half taken down.
BLTrackerBuddy::~BLTrackerBuddy() {
  Clear(true);
  changes_.reset();
}

// Both ends are checked here, so callers may pass an unverified selection, including 0 for nothing
// selected, and test the result for null.
BLTrackerItem* BLTrackerBuddy::ItemAt(size_t index) const {
  return index == 0 || index > items.size() ? nullptr : static_cast<BLTrackerItem*>(items[index - 1]);
}

NativePicture* BLTrackerBuddy::PictureAt(size_t index) const {
  BLTrackerItem* item = ItemAt(index);
  return item ? item->Picture() : nullptr;
}

// Counts the unbroken run of locked items from the front and stops at the first unlocked one. A
// locked item placed behind an unlocked one would not be counted, so insertions have to keep the
// run whole.
uint16_t BLTrackerBuddy::LockedCount() const {
  uint16_t n = 0;
  while (n < items.size() && items[n] && ItemAt(n + 1u)->locked) ++n;
  return n;
}

// The position counts from 0 and is cut to the list's size, so a position past the end appends.
void BLTrackerBuddy::Insert(size_t at, BLTrackerItem* item) {
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(at, items.size())), item);
}

// Ownership passes to the caller, who must delete the item or insert it again. A bad index gives
// null and leaves the list as it was.
BLTrackerItem* BLTrackerBuddy::Take(size_t index) {
  BLTrackerItem* item = ItemAt(index);
  if (item) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index - 1));
  return item;
}

// Deletes from position 26 until 25 items remain, so an insertion near the front costs the last
// item its place.
void BLTrackerBuddy::DropPastLimit() {
  while (items.size() > kMaxItems) delete Take(kMaxItems + 1);
}

void BLTrackerBuddy::AddItem(BLTrackerItem* raw, bool check_duplicates, bool after_locked, bool notify) {
  // Takes ownership at once, so the early returns below free the item. They also skip the
  // notification, because nothing changed.
  std::unique_ptr<BLTrackerItem> item(raw);
  if (current_tool_substitutes_brush()) return;
  if (check_duplicates && item)
    for (size_t i = 1; i <= Count(); ++i)
      if (ItemAt(i)->SameVariant(item->record)) return;
  // With 25 locked items there is no room and the new item is freed on return. With 3 locked,
  // after_locked inserts at 0-based position 3, making it the fourth item and the newest of the
  // unlocked ones.
  const uint16_t locked = LockedCount();
  if (item && locked < kMaxItems) {
    Insert(after_locked ? locked : items.size(), item.release());
    DropPastLimit();
  }
  if (notify) NotifyChanged();
}

void BLTrackerBuddy::RecordCurrentVariant() { AddItem(new BLTrackerItem(), !favorites, true, true); }

// Position 3 becomes 0-based 2, in front of the present third item. Neither duplicates nor the
// current tool are checked. Appending to a full list makes the new item the 26th, which is deleted
// at once, so the caller must not use its pointer afterwards.
void BLTrackerBuddy::InsertItemAt(BLTrackerItem* item, size_t position) {
  if (item) {
    Insert(position == 0 ? 0 : position - 1, item);
    DropPastLimit();
  }
  NotifyChanged();
}

void BLTrackerBuddy::DeleteItemAt(size_t index) {
  if (!ItemAt(index)) return;
  delete Take(index);
  NotifyChanged();
}

void BLTrackerBuddy::DeleteSelected() {
  if (!ItemAt(Selected())) return;
  delete Take(Selected());
  // The number stays, so the following item becomes the selected one. Deleting the last of 5 moves
  // the selection to 4, and deleting a sole item leaves 0, nothing selected.
  if (Selected() > items.size()) selection_ = static_cast<int32_t>(items.size());
  NotifyChanged();
}

// Removes from the end towards the front, so that the locked run is what remains when all is
// false. The selection is dropped in both cases, even if it was a locked item.
void BLTrackerBuddy::Clear(bool all) {
  selection_ = 0;
  const size_t keep = all ? 0 : LockedCount();
  while (items.size() > keep) delete Take(items.size());
}

// The item goes to the very front, so the latest one locked comes first. An item that is already
// locked keeps its place.
void BLTrackerBuddy::LockItem(size_t index) {
  BLTrackerItem* item = ItemAt(index);
  if (!item || item->locked) return;
  item->locked = true;
  Insert(0, Take(index));
  if (Selected() == index) selection_ = 1;
  NotifyChanged();
}

void BLTrackerBuddy::UnlockItem(size_t index) {
  BLTrackerItem* item = ItemAt(index);
  if (!item || !item->locked) return;
  // Counted before the flag is cleared, because clearing it would end the run early. With 3 locked
  // and item 1 unlocked, Take leaves two locked items and the item goes in at 0-based 2. Its new
  // number is 3, the old count, which is why the selection can be set to locked.
  const uint16_t locked = LockedCount();
  item->locked = false;
  // The first place after the locked items that remain.
  Insert(locked - 1u, Take(index));
  if (Selected() == index) selection_ = locked;
  NotifyChanged();
}

void BLTrackerBuddy::ToggleSelectedLock() {
  BLTrackerItem* item = ItemAt(Selected());
  if (item && item->locked)
    UnlockItem(Selected());
  else
    LockItem(Selected());
}

bool BLTrackerBuddy::SelectItem(size_t index) {
  if (!ItemAt(index)) return false;
  selection_ = static_cast<int32_t>(index);
  ApplySelection();
  return true;
}

// The category is chosen before the variant, since the variant is looked up within it, and the
// recorded settings are applied last so that the library choices cannot replace them. A step whose
// name already matches is skipped, which also spares the brush creator a refresh.
void BLTrackerBuddy::ApplySelection() {
  BLTrackerItem* item = ItemAt(Selected());
  if (!item) return;
  VariantChoiceRecording one_choice;
  bool changed = false;
  if (!pstring_equal(item->category, get_current_category_name())) {
    select_brush_category(item->category, nullptr);
    changed = true;
  }
  if (!pstring_equal(item->name, get_current_variant_name())) {
    select_variant_by_name(item->category, item->name, false);
    changed = true;
  }
  // The brush creator's common tab follows the library's new choice.
  if (changed) refresh_brush_creator_views(false);
  // The settings the item was recorded with, not the library's.
  BLBrushController::Instance()->SetCurrentBrush(item->record, false, 0.0f);
}

void BLTrackerBuddy::SaveSelectedVariant() {
  BLTrackerItem* item = ItemAt(Selected());
  if (!item) return;
  // Must stand before SetCurrentBrush: it covers the whole save and gives the artist's brush back
  // when the method ends.
  BrushPreviewGuard preview;
  BLBrushController::Instance()->SetCurrentBrush(item->record, false, 0.0f);
  // The entry's own name: the variant in use's would make OK put the entry in its place.
  save_variant_proposing(item->displayName);
}

// Compares the full record, unlike the duplicate check in AddItem, which ignores size and colours.
// The same variant at another radius is therefore not contained.
bool BLTrackerBuddy::Contains(const BrushVariantRecord& record) const {
  for (size_t i = 1; i <= Count(); ++i)
    if (!ItemAt(i)->record.Differs(record)) return true;
  return false;
}

void BLTrackerBuddy::NotifyChanged() {
  changes_->MutableValue() += 1;
  changes_->NotifyListeners();
  // The palette's own list shows the change at its next update. The area is looked up afresh: a
  // list made before the palette was opened has not met its area yet, and the artist expects the
  // variant just painted with to appear while the palette stays open.
  if (!trackerArea_) trackerArea_ = find_list_area(kTrackerPalette, kTrackerAreaName);
  // Another list, such as the favourites, finds the same area by name, so the buddy is compared to
  // avoid redrawing a palette that shows something else.
  if (trackerArea_ && trackerArea_->buddy == this) redraw_bound_controls(kTrackerListControl, false);
}

// The folder path and file name are joined as they are, with no separator added between them.
TQZStringUTF8 BLTrackerBuddy::FilePath() const {
  return TQZStringUTF8(ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes() + fileName_.Bytes());
}

void BLTrackerBuddy::UpdateLockMenuText(TbxMenuHandle menu, int16_t item) {
  if (!menu) return;
  // An empty Pascal string has length byte 0, which marks the text as not yet read. It has to be
  // read before the first change below, or the lock text could be kept as the item's own.
  if (lockItemText_[0] == 0) tbx_get_menu_item_text(menu, item, lockItemText_);
  const BLTrackerItem* selected = ItemAt(Selected());
  unsigned char lock[256] = {};
  if (selected && selected->locked && get_indexed_pstring(lock, kLockTextList, kLockTextItem)) {
    tbx_set_menu_item_text(menu, item, lock);
  } else {
    tbx_set_menu_item_text(menu, item, lockItemText_);
  }
}

BLTrackerBuddy** tracker_buddy_slot(const char* name) {
  // Map entries do not move when others are added, so a returned slot pointer stays valid. The map
  // is never freed, which keeps slots usable during shutdown. A null name shares the entry of the
  // empty name.
  static auto* slots = new std::map<std::string, BLTrackerBuddy*>();
  BLTrackerBuddy** slot = &(*slots)[name ? name : ""];
  // The palette's own list is the program's tracker whenever the palette has one.
  if (name && std::strcmp(name, "main") == 0)
    if (quickdraw_rect_object* area = find_list_area(kTrackerPalette, kTrackerAreaName))
      if (auto* list = dynamic_cast<BLTrackerBuddy*>(area->buddy)) *slot = list;
  return slot;
}

// The returned list and the one in the "main" slot can differ: the slot is filled here only when
// empty, and a list already shown by the palette has precedence there.
BLTrackerBuddy* program_tracker_list() {
  BLTrackerBuddy*& list = program_list();
  if (!list) list = new BLTrackerBuddy(Vantyr::Brisal::Framework::kBrushTrackerSource, nullptr);
  BLTrackerBuddy** slot = tracker_buddy_slot("main");
  if (!*slot) *slot = list;
  return list;
}

void release_program_tracker_list() {
  BLTrackerBuddy*& list = program_list();
  if (!list) return;
  // A palette still open, or one kept in the palette store, keeps its area, not the list.
  list->LeaveAreas();
  // Looked up after LeaveAreas on purpose. Asking for "main" reads the list back from the
  // palette's area, so an area still pointing here would put the list into the slot again just
  // before it is deleted.
  BLTrackerBuddy** slot = tracker_buddy_slot("main");
  if (*slot == list) *slot = nullptr;
  delete list;
  list = nullptr;
}

// An area is kept once however often it reports, and null is ignored.
void BLTrackerBuddy::ShownInArea(quickdraw_rect_object* area) {
  if (area && std::find(areas_.begin(), areas_.end(), area) == areas_.end()) areas_.push_back(area);
}

void BLTrackerBuddy::LeaveAreas() {
  // An area may have been given another list since it was recorded, so its pointer is cleared only
  // while it still names this one.
  for (quickdraw_rect_object* area : areas_)
    if (area->buddy == this) area->buddy = nullptr;
  areas_.clear();
  trackerArea_ = nullptr;
}

void BLTrackerBuddy::ReleaseFromArea(quickdraw_rect_object* area) {
  areas_.erase(std::remove(areas_.begin(), areas_.end(), area), areas_.end());
  if (trackerArea_ == area) trackerArea_ = nullptr;
  // Zero differs from the row count of a usable area, so the next UpdateLayout works out the first
  // row again instead of returning early.
  visible_rows_ = 0;
  // A list other than the program's belongs to its area and is gone after this call, so nothing
  // may touch it afterwards.
  if (this != program_list()) delete this;
}

void BLTrackerBuddy::UpdateLayout() {
  if (!trackerArea_) trackerArea_ = find_list_area(kTrackerPalette, kTrackerAreaName);
  if (!trackerArea_ || cell_size_ <= 0) return;
  const auto height = static_cast<uint32_t>(trackerArea_->bounds.bottom - trackerArea_->bounds.top);
  const auto visible = static_cast<int32_t>(height / static_cast<uint32_t>(cell_size_));
  // With the row count unchanged the first row stays, so ordinary redraws do not undo the user's
  // scrolling.
  if (visible == visible_rows_) return;
  visible_rows_ = visible;
  int32_t minimum = 0, maximum = 0;
  GetScrollRange(&minimum, &maximum, nullptr, nullptr);
  const int32_t limit = maximum >= visible ? maximum - visible : maximum;
  // Puts the selection near the middle. With 10 rows visible, one column, item 20 selected and a
  // range of 0 to 25, the row is 20 - 6 = 14, within the limit of 15, and items 15 to 24 are in
  // view.
  int32_t row = (columns_ > 0 ? selection_ / columns_ : 0) - (visible + 2) / 2;
  if (row < minimum) row = minimum;
  if (row > limit) row = limit;
  first_row_ = row;
}

int16_t BLTrackerBuddy::SetMode(int16_t mode) {
  if (mode == kTrackerStrokeView) {
    columns_ = 1;
    cell_size_ = kStrokeRowHeight;
    // Compared before mode_ is overwritten, so choosing the stroke view again does not store it a
    // second time.
    const bool changed = mode_ != mode;
    mode_ = mode;
    if (changed) StoreMode();
  }
  CListBuddy::SetMode(mode);
  UpdateLayout();
  return 1;
}

// The index counts from 0 here, unlike DrawItem's. An index of -1 becomes 0 after the addition, so
// it gives empty text like any other index without an item.
void BLTrackerBuddy::GetItemLabel(int32_t index, unsigned char* text) const {
  if (!text) return;
  text[0] = 0;
  if (const BLTrackerItem* item = ItemAt(static_cast<size_t>(index) + 1)) pstring_copy(text, item->displayName);
}

TbxWindowRecord* BLTrackerBuddy::PaletteWindow() const {
  PaletteRecord* palette = palette_at_index(kTrackerPalette);
  return palette ? palette->window : nullptr;
}

int32_t BLTrackerBuddy::ContextMenu(const TbxEventRecord* event, int16_t) {
  if (!event) return 0;
  ListContextMenuHolder holder;
  holder.Popup(*event, kTrackerMenuKind, true);
  holder.Release();
  return 1;
}

void BLTrackerBuddy::DrawItem(TbxPixMapHandle header, int32_t n, TbxCGrafPort* port, const ShortRect& area,
                              bool selected, bool inside_area, ShortRect* item_rect) {
  BLTrackerItem* item = n >= 1 ? ItemAt(static_cast<size_t>(n)) : nullptr;
  if (!item || !port) return;
  // Previews are built at the first drawing, so recording or loading an item does not pay for
  // them.
  if (!item->DabPreview() && !item->GetStrokePreview()) item->BuildPreviews();
  ShortRect cell{};
  if (mode_ == kTrackerStrokeView)
    DrawStrokeRow(n, port, area, selected, &cell);
  else
    CListBuddy::DrawItem(header, n, port, area, selected, inside_area, &cell);
  // The rectangle stays empty when the row lies outside the area, and the lock marks are then left
  // out.
  if (item_rect) *item_rect = cell;
  if (!tbx_empty_rect(cell)) DrawLockMarks(n, cell);
}

void BLTrackerBuddy::DrawStrokeRow(int32_t n, TbxCGrafPort* port, const ShortRect& area, bool selected,
                                   ShortRect* cell) {
  tbx_set_current_port(port);
  const int32_t first = columns_ * first_row_ + 1;
  if (n < first || columns_ <= 0) return;
  // Rows advance by one pixel less than their height, so that neighbours share a frame line. With
  // height 30 the tops lie 0, 29 and 58 below the area's top.
  const int32_t pitch = cell_size_ - 1;
  const auto top = static_cast<int16_t>(area.top + ((n - first) / columns_) * pitch);
  if (top >= area.bottom - 1) return;
  const auto left = static_cast<int16_t>(area.left + ((n - first) % columns_) * pitch);
  const auto right = static_cast<int16_t>(columns_ == 1 ? area.right - kListBuddyScrollStrip : left + cell_size_);
  const ShortRect whole{top, left, static_cast<int16_t>(top + cell_size_), right};
  ShortRect r = whole;
  r.bottom = std::min(r.bottom, area.bottom);
  set_fore_color_packed(kRowFrame);
  tbx_frame_rect(&r);
  if (cell) *cell = r;
  tbx_inset_rect(&r, 1, 1);
  paint_rect_packed(port, &r, selected ? highlight_color_packed() : kWhite);

  // The pictures are laid out in the uncut row; a row cut by the area's bottom shows their tops.
  ShortRect square{static_cast<int16_t>(whole.top + 1), static_cast<int16_t>(whole.left + 1),
                   static_cast<int16_t>(whole.bottom - 1), static_cast<int16_t>(whole.left + 1 + cell_size_ - 2)};
  // Takes the 28-pixel inside of the frame down to the 24 pixels of the dab preview.
  tbx_inset_rect(&square, 2, 2);
  BLTrackerItem* item = ItemAt(static_cast<size_t>(n));
  TbxRgnHandle saved = tbx_new_region();
  tbx_get_clip_region(saved);
  ShortRect kept{}, shown{};
  tbx_region_bounds(saved, &kept);
  // Drawing is limited to the part of the row inside both its frame and the port's present clip.
  // The old clip is put back below even if nothing was visible, since the port is shared with
  // other drawing.
  if (tbx_intersect_rect(&r, &kept, &shown)) {
    tbx_clip_rect(&shown);
    if (item->DabPreview()) draw_list_thumbnail(item->DabPreview(), square);
    const StrokePreview* stroke = item->GetStrokePreview();
    if (TbxHandle picture = stroke ? stroke->Picture() : nullptr) {
      ShortRect bounds{};
      small_pixmap_bounds(picture, &bounds);
      ShortRect to{square.top, static_cast<int16_t>(square.right + 5), square.bottom,
                   static_cast<int16_t>(whole.right - 5)};
      // The stroke is cut to its own width, so a wide palette does not stretch it. A palette too
      // narrow for the gaps gives an empty width, and the stroke is left out.
      to.right = std::min<int16_t>(to.right, static_cast<int16_t>(to.left + bounds.right - bounds.left));
      if (to.right > to.left) draw_list_thumbnail(picture, to);
    }
  }
  tbx_set_clip_region(saved);
  tbx_free_region(saved);
  set_fore_color_packed(0);
}

void BLTrackerBuddy::DrawLockMarks(int32_t n, const ShortRect& cell) {
  const BLTrackerItem* item = ItemAt(static_cast<size_t>(n));
  if (!item) return;
  if (item->locked && mode_ != kListBuddyThumbnailView) {
    // The 14-pixel picture is centred across the cell and ends 6 pixels above its bottom. A cell
    // from 0 to 100 has its centre at 50 and the lock from 43 to 57.
    const auto centre = static_cast<int16_t>(cell.right - (cell.right - cell.left) / 2);
    const ShortRect lock{static_cast<int16_t>(cell.bottom - 6 - 14), static_cast<int16_t>(centre + 7 - 14),
                         static_cast<int16_t>(cell.bottom - 6), static_cast<int16_t>(centre + 7)};
    TbxCGrafPort* target = tbx_current_port();
    // A cell too small, or cut short by the area's bottom, has no room for the lock inside a
    // 2-pixel margin and goes without it.
    if (lock.left >= cell.left + 2 && lock.top >= cell.top + 2) draw_pikt_centered(kLockPicture, &lock, &lock, &target);
  }
  // With nothing locked the count is 0, and since items start at 1 no line is drawn in either
  // layout.
  const int32_t locked = LockedCount();
  TbxCGrafPort* port = tbx_current_port();
  auto bar = [port](int16_t top, int16_t left, int16_t bottom, int16_t right) {
    const ShortRect r{top, left, bottom, right};
    paint_rect_packed(port, &r, kLockedLine);
  };
  if (columns_ == 1) {
    if (n == locked) bar(static_cast<int16_t>(cell.bottom - 2), static_cast<int16_t>(cell.left + 1), cell.bottom,
                         static_cast<int16_t>(cell.right - 1));
    return;
  }
  // A locked cell with no locked cell below it, and the last locked cell's right edge.
  if (locked >= n && locked < n + columns_) bar(static_cast<int16_t>(cell.bottom - 2), cell.left, cell.bottom, cell.right);
  // With 4 columns and 6 locked, items 3 to 6 get the line below and item 6 also the one at its
  // right. With 8 locked, item 8 ends its row and needs no right edge.
  if (n == locked && n % columns_ != 0) bar(cell.top, static_cast<int16_t>(cell.right - 2), cell.bottom, cell.right);
}

int16_t tracker_view_mode() {
  BLTrackerBuddy* list = *tracker_buddy_slot("main");
  return list ? list->Mode() : kListBuddyListView;
}

void set_tracker_view_mode(int16_t mode) {
  BLTrackerBuddy* list = *tracker_buddy_slot("main");
  if (!list) return;
  list->SetMode(mode);
  list->NotifyChanged();
}

// Without a list the outputs stay untouched, so callers set them beforehand. The layout is updated
// first because the page size comes from it.
void tracker_scroll_metrics(scroll_bar_object*, int32_t* minimum, int32_t* maximum, int32_t* value, int32_t* page) {
  BLTrackerBuddy* list = *tracker_buddy_slot("main");
  if (!list || !minimum || !maximum || !value || !page) return;
  list->UpdateLayout();
  list->GetScrollRange(minimum, maximum, value, page);
  // Keeps the last page full after items were removed or the palette grew. With a maximum of 25, a
  // page of 10 and a value of 18, the value becomes 15 and is written back, so that list and bar
  // agree.
  if (*value + *page > *maximum) {
    *value = *maximum > *page ? *maximum - *page : 0;
    list->SetFirstRow(*value);
  }
}

bool tracker_scroll_action(scroll_bar_object* bar, const TbxEventRecord* event) {
  int32_t minimum = 0, maximum = 0, value = 0, page = 0;
  // Called for its effect: the layout and first row are corrected before the click is applied to
  // them. The numbers themselves are not used.
  tracker_scroll_metrics(bar, &minimum, &maximum, &value, &page);
  BLTrackerBuddy* list = *tracker_buddy_slot("main");
  return list && list_scroll_click(list, kTrackerPalette, event, kTrackerListControl) != 0;
}

namespace {

// The outputs are zeroed first because tracker_scroll_metrics writes nothing when there is no
// list, which then shows as an empty range.
void tracker_scroll_values(palette_obj*, int32_t* view_size, int32_t* content_size, int32_t* value, int32_t* visible) {
  int32_t minimum = 0;
  *content_size = *value = *visible = 0;
  tracker_scroll_metrics(nullptr, &minimum, content_size, value, visible);
  *view_size = *visible;
}

int32_t tracker_scroll_click(scroll_bar_object* bar, const TbxEventRecord* event) {
  return tracker_scroll_action(bar, event) ? 1 : 0;
}

}  // namespace

bool open_tracker_palette() {
  // Registered under the list's control number before the palette is made, so the bar has its
  // procedures from the start.
  register_scroll_procedures(kTrackerListControl, tracker_scroll_values, tracker_scroll_click);
  return open_hidden_palette(kTrackerPalette, kTrackerPaletteResource);
}

void close_tracker_palette() { close_numbered_palette(kTrackerPalette); }
