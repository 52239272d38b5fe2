#include "RarozOda/tracker/BLTrackerBuddy.h"

#include <map>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "brushes/BLBrushController.h"
#include "brushes/commands/variant_file_commands.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "content/contents_manager.h"
#include "RarozOda/brush_creator_views.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

// Content kind of the Tracker palette's own list file.
constexpr int16_t kTrackerListContent = 19;
// The Lock Variant item's text while the selected variant is locked.
constexpr int16_t kLockTextList = 400, kLockTextItem = 233;

bool current_tool_substitutes_brush() {
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  return tool && tool->IsSubstitutedBrushTool();
}

}  // namespace

BLTrackerBuddy::BLTrackerBuddy(const std::string& source_name, const TQZStringUTF8* file_name)
    : changes_(std::make_unique<Vantyr::Brisal::Framework::DataSource<int>>(source_name, 0, false)) {
  if (file_name)
    fileName_ = *file_name;
  else
    ContentsManager::GetContentName(fileName_, kTrackerListContent, 0);
}

BLTrackerBuddy::~BLTrackerBuddy() {
  Clear(true);
  changes_.reset();
}

BLTrackerItem* BLTrackerBuddy::ItemAt(size_t index) const {
  return index == 0 || index > items_.size() ? nullptr : items_[index - 1].get();
}

NativePicture* BLTrackerBuddy::PictureAt(size_t index) const {
  BLTrackerItem* item = ItemAt(index);
  return item ? item->Picture() : nullptr;
}

uint16_t BLTrackerBuddy::LockedCount() const {
  uint16_t n = 0;
  while (n < items_.size() && items_[n] && items_[n]->locked) ++n;
  return n;
}

void BLTrackerBuddy::DropPastLimit() {
  if (items_.size() > kMaxItems) items_.erase(items_.begin() + kMaxItems);
}

void BLTrackerBuddy::AddItem(BLTrackerItem* raw, bool check_duplicates, bool after_locked, bool notify) {
  std::unique_ptr<BLTrackerItem> item(raw);
  if (current_tool_substitutes_brush()) return;
  if (check_duplicates && item)
    for (const auto& existing : items_)
      if (existing && existing->SameVariant(item->record)) return;
  const uint16_t locked = LockedCount();
  if (item && locked < kMaxItems) {
    items_.insert(after_locked ? items_.begin() + locked : items_.end(), std::move(item));
    DropPastLimit();
  }
  if (notify) NotifyChanged();
}

void BLTrackerBuddy::RecordCurrentVariant() { AddItem(new BLTrackerItem(), !favorites, true, true); }

void BLTrackerBuddy::InsertItemAt(BLTrackerItem* raw, size_t position) {
  std::unique_ptr<BLTrackerItem> item(raw);
  if (item) {
    if (items_.size() < position)
      items_.push_back(std::move(item));
    else
      items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position == 0 ? 0 : position - 1), std::move(item));
    DropPastLimit();
  }
  NotifyChanged();
}

void BLTrackerBuddy::DeleteItemAt(size_t index) {
  if (!ItemAt(index)) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index - 1));
  NotifyChanged();
}

void BLTrackerBuddy::DeleteSelected() {
  if (!ItemAt(selected_)) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(selected_ - 1));
  if (selected_ > items_.size()) selected_ = items_.size();
  NotifyChanged();
}

void BLTrackerBuddy::Clear(bool all) {
  selected_ = 0;
  items_.resize(all ? 0 : LockedCount());
}

void BLTrackerBuddy::LockItem(size_t index) {
  BLTrackerItem* item = ItemAt(index);
  if (!item || item->locked) return;
  item->locked = true;
  std::unique_ptr<BLTrackerItem> moved = std::move(items_[index - 1]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index - 1));
  items_.insert(items_.begin(), std::move(moved));
  if (selected_ == index) selected_ = 1;
  NotifyChanged();
}

void BLTrackerBuddy::UnlockItem(size_t index) {
  BLTrackerItem* item = ItemAt(index);
  if (!item || !item->locked) return;
  const uint16_t locked = LockedCount();
  item->locked = false;
  std::unique_ptr<BLTrackerItem> moved = std::move(items_[index - 1]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index - 1));
  // The first place after the locked items that remain.
  items_.insert(items_.begin() + (locked - 1), std::move(moved));
  if (selected_ == index) selected_ = locked;
  NotifyChanged();
}

void BLTrackerBuddy::ToggleSelectedLock() {
  BLTrackerItem* item = ItemAt(selected_);
  if (item && item->locked)
    UnlockItem(selected_);
  else
    LockItem(selected_);
}

bool BLTrackerBuddy::SelectItem(size_t index) {
  if (!ItemAt(index)) return false;
  selected_ = index;
  ApplySelection();
  return true;
}

void BLTrackerBuddy::ApplySelection() {
  BLTrackerItem* item = ItemAt(selected_);
  if (!item) return;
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
  BLTrackerItem* item = ItemAt(selected_);
  if (!item) return;
  BrushPreviewGuard preview;
  BLBrushController::Instance()->SetCurrentBrush(item->record, false, 0.0f);
  save_variant_command();
}

bool BLTrackerBuddy::Contains(const BrushVariantRecord& record) const {
  for (const auto& item : items_)
    if (item && !item->record.Differs(record)) return true;
  return false;
}

void BLTrackerBuddy::NotifyChanged() {
  changes_->MutableValue() += 1;
  changes_->NotifyListeners();
}

TQZStringUTF8 BLTrackerBuddy::FilePath() const {
  return TQZStringUTF8(ContentsManager::Instance()->GetFolderPath(kUserContentFolder).Bytes() + fileName_.Bytes());
}

void BLTrackerBuddy::UpdateLockMenuItem(TbxMenuHandle menu, int16_t item) {
  if (!menu) return;
  if (lockItemText_[0] == 0) tbx_get_menu_item_text(menu, item, lockItemText_);
  const BLTrackerItem* selected = ItemAt(selected_);
  unsigned char lock[256] = {};
  if (selected && selected->locked && get_indexed_pstring(lock, kLockTextList, kLockTextItem)) {
    tbx_set_menu_item_text(menu, item, lock);
  } else {
    tbx_set_menu_item_text(menu, item, lockItemText_);
  }
}

BLTrackerBuddy** tracker_buddy_slot(const char* name) {
  static auto* slots = new std::map<std::string, BLTrackerBuddy*>();
  return &(*slots)[name ? name : ""];
}
