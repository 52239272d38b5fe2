/*
 * Shares one column of buttons between two lists: recent variants fill it from the top, favourites
 * from the bottom. Relayout computes how many cells fit, makes the buttons once and fills them;
 * later changes in either list come back through the bindings to UpdateButtons, which reassigns
 * the same buttons. Each button points to a TrackerItemRef that the element owns and overwrites,
 * and the click handler finds the list and index there. List indices count from 1, button slots
 * and drop rows from 0.
 */
#include "Framework/Controls/BrushMRU.h"

#include <algorithm>

#include "app/text/pstring_helpers.h"
#include "app/text/text_conversions.h"
#include "brushes/library/brush_library_state.h"
#include "Framework/Controls/AttributeReading.h"
#include "Framework/ItemFactory.h"
#include "Framework/SharedNames.h"
#include "Framework/StringTable.h"
#include "paint/brush_host.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool.h"

namespace Vantyr::Brisal::Framework {

namespace {

constexpr wchar_t kAddPicture[] = L"drawer-icon-add.png";
constexpr wchar_t kRemovePicture[] = L"drawer-icon-remove.png";
constexpr int32_t kIconicButton = 1;

// The item's display name as a tooltip: the held system text widened in one step (its portable
// form is UTF-8 already; widening that as system text again would garble an accented name).
std::wstring item_tooltip(const BLTrackerItem* item) {
  // The zeroed buffer is an empty string, so a null item gives an empty tooltip.
  PStr255 text = {};
  if (item) pstring_copy(text, item->displayName);
  return TQZStringUTF8(text).GetWide();
}

// Only the element's own variant buttons carry these items, and only they reach its handlers.
const TrackerItemRef* ref_of(const Button* button) { return static_cast<const TrackerItemRef*>(button->GetItem()); }

}  // namespace

void TrackerBinding::DataChanged(IDataSource*) {
  if (owner_) owner_->UpdateButtons();
}

Brush_MRU::Brush_MRU(IFrameworkObject* parent)
    : Object(parent), trackerSlot(tracker_buddy_slot("main")), favoritesSlot(tracker_buddy_slot("favorites")) {
  Initialize();
}

Brush_MRU::~Brush_MRU() {
  // The recent variants are the program's tracker, which the Tracker palette shows as well: they
  // stay, and are freed once at quit.
  if (BLTrackerBuddy* favorites = *favoritesSlot) {
    // Save has to come before the delete, as the list in memory holds the changes; the slot is
    // then cleared so that others who look there don't find a freed list.
    favorites->Save();
    delete favorites;
    *favoritesSlot = nullptr;
  }
  delete trackerBinding;
  delete favoritesBinding;
  trackerBinding = nullptr;
  favoritesBinding = nullptr;
  // Buttons hold these records as plain borrowed pointers and do not free them, so the element
  // does.
  for (TrackerItemRef* ref : refs_) delete ref;
}

void Brush_MRU::Initialize() {
  xButtonInset = 5;
  yButtonInset = 10;
  yButtonOffset = 5;
  trackerFill = favoritesFill = kDefaultFill;
  outline = kOutline;
  favoritesShown = trackerShown = 0;
  dropRow = -1;
  drawerOpen = false;
  dragState = 0;
  addMode = true;
  slotButtons.clear();
  // The one list the program records into, whether the palette made it first or this does.
  BLTrackerBuddy* tracker = program_tracker_list();
  // Its file is read once for the whole program, before anything is recorded into it: reading it
  // again would drop what was recorded since.
  if (!tracker->HasRead()) tracker->Load(false);
  *trackerSlot = tracker;
  trackerBinding = new TrackerBinding(this);
  tracker->ChangeSource().AddListener(trackerBinding, true);
  const TQZStringUTF8 favorites_file("Favorites.xml");
  auto* favorites = new BLTrackerBuddy(kBrushFavoritesSource, &favorites_file);
  favorites->favorites = true;
  *favoritesSlot = favorites;
  favoritesBinding = new FavoritesBinding(this);
  if (IDataSource* source = DataSourceRegistry::Instance()->Find(kBrushFavoritesSource))
    source->AddListener(favoritesBinding, true);
  // The favourites file is not read here but by the first UpdateButtons call.
  listsNeedLoading = true;
}

void Brush_MRU::ReadAttributes(AttributeMap& attributes) {
  Object::ReadAttributes(attributes);
  read_attribute(attributes, "x-button-inset", xButtonInset);
  read_attribute(attributes, "y-button-inset", yButtonInset);
  read_attribute(attributes, "y-button-offset", yButtonOffset);
  ComputeCellLayout();
}

// A width of 60 with insets of 5 gives cells of 50, and an offset of 5 makes a step of 55. A
// height of 600 with insets of 10 then holds 575 / 55 = 10 steps, less one for the add-and-remove
// button: a capacity of 9. An unset size counts as 0, which makes the step too small and the
// capacity 0.
void Brush_MRU::ComputeCellLayout() {
  const int32_t w = width == unset ? 0 : width, h = height == unset ? 0 : height;
  cellSize = w - 2 * xButtonInset;
  areaGap = yButtonOffset + 3;
  const int32_t step = cellSize + yButtonOffset;
  // A layout with no room for a cell has none.
  capacity = step > 0 ? std::max(0, (h - 2 * yButtonInset - yButtonOffset) / step - 1) : 0;
}

// The order matters: the cell layout needs the width and height that SetBounds settles, and the
// buttons need the cell size and capacity.
void Brush_MRU::Relayout() {
  Object::Relayout();
  SetBounds(x, y, width, height);
  ComputeCellLayout();
  CreateButtons();
  UpdateButtons();
}

void Brush_MRU::CreateButtons() {
  // Buttons are made for the capacity of the first layout that has room; a capacity of 0 leaves
  // the vector empty, so a later layout tries again. That retry is why addButton has a check of
  // its own below.
  if (!slotButtons.empty()) return;
  const int32_t left = GetContentOriginX() + xButtonInset;
  int32_t top = GetContentOriginY() + yButtonInset;
  for (int32_t row = 1; row <= capacity; ++row) {
    auto* button = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", this));
    if (!button) break;
    // The record starts with index 0, which OnClick takes as nothing to select, until
    // UpdateButtons fills it.
    auto* ref = new TrackerItemRef;
    refs_.push_back(ref);
    button->bgColor = kDefaultFill;
    button->drawBackground = false;
    button->Configure(ObjectRect{left, top, cellSize, cellSize}, kIconicButton, ref);
    button->clickEvent.AddResponder(&clickHandler);
    button->dragEvent.AddResponder(&dragHandler);
    slotButtons.push_back(button);
    top += cellSize + yButtonOffset;
  }
  const int32_t h = height == unset ? 0 : height;
  addButtonRect = ObjectRect{left, GetContentOriginY() + h - cellSize, cellSize, cellSize};
  if (addButton) return;
  addButton = dynamic_cast<Button*>(ItemFactory::Instance()->CreateObject("button", this));
  if (!addButton) return;
  addButton->SetToolTip(StringTable::Instance()->Lookup(L"General", L"Favorites Tooltip"));
  // The click text and function must be set before Configure, because Configure ends in Bind,
  // which reads both to connect the click to the proxy.
  addButton->onClickText = Button::kProxyClick;
  addButton->function = kToggleLockFunction;
  addButton->bgColor = kDefaultFill;
  addButton->drawBackground = false;
  addButton->imageFile = kAddPicture;
  addButton->Configure(addButtonRect, kIconicButton, nullptr);
  addButton->ApplyImageFile();
}

void Brush_MRU::UpdateButtons() {
  BLTrackerBuddy* tracker = *trackerSlot;
  BLTrackerBuddy* favorites = *favoritesSlot;
  if (listsNeedLoading) {
    // Cleared before the load, so that if loading reports a change and re-enters this method, the
    // file is not read a second time.
    listsNeedLoading = false;
    if (favorites) favorites->Load(false);
  }
  int32_t tracked = tracker ? static_cast<int32_t>(tracker->Count()) : 0;
  int32_t favored = favorites ? static_cast<int32_t>(favorites->Count()) : 0;
  // The buttons are not remade when the capacity grows, so the smaller of the two numbers is what
  // can be shown.
  const int32_t n = std::min(capacity, static_cast<int32_t>(slotButtons.size()));
  // The favourites always leave at least one row.
  if (favored >= n) favored = n > 0 ? n - 1 : 0;
  // Favourites take their rows first and the recent variants get the rest. With 9 rows, 12 recent
  // and 3 favourites show 6 and 3; with 20 favourites it is 1 and 8. The sum stays within the
  // buttons, so the two runs below cannot claim the same one.
  if (n < tracked + favored && tracked > 0) tracked = n - favored;
  trackerShown = tracked;
  favoritesShown = favored;
  // Hiding them all first leaves the buttons that neither list takes out of sight.
  for (Button* button : slotButtons) button->Hide();

  const int32_t left = GetContentOriginX() + xButtonInset;
  int32_t top = GetContentOriginY() + yButtonInset;
  for (int32_t i = 1; i <= tracked; ++i) {
    Button* button = slotButtons[static_cast<size_t>(i - 1)];
    button->SetImage(tracker->PictureAt(static_cast<size_t>(i)));
    auto* ref = const_cast<TrackerItemRef*>(ref_of(button));
    // The record is overwritten in place because the button keeps its address; a click then reads
    // the new list and index.
    if (ref) *ref = TrackerItemRef{{}, tracker, i};
    button->SetToolTip(item_tooltip(tracker->ItemAt(static_cast<size_t>(i))));
    button->dragDrop = false;
    button->SetPosition(left, top);
    button->Show();
    top += cellSize + yButtonOffset;
  }
  const int32_t h = height == unset ? 0 : height;
  // Replaces the rectangle from CreateButtons, now raised by kAddButtonFooting. With a height of
  // 600 and cells of 50 the button lies at 545 below the origin, the last favourite at 490 and the
  // one before it at 435.
  addButtonRect = ObjectRect{left, GetContentOriginY() + h - cellSize - kAddButtonFooting, cellSize, cellSize};
  if (addButton) addButton->SetPosition(addButtonRect.x, addButtonRect.y);
  // From the bottom up: the last favourite directly above the add-and-remove button.
  top = addButtonRect.y - (yButtonOffset + cellSize);
  for (int32_t j = 0; j < favored; ++j) {
    Button* button = slotButtons[slotButtons.size() - 1 - static_cast<size_t>(j)];
    // With 3 favourites shown, the bottom button gets item 3 and the top one item 1, so the list
    // reads downwards. When the list is longer than the room, its first items are the ones shown.
    const int32_t index = favored - j;
    button->SetImage(favorites->PictureAt(static_cast<size_t>(index)));
    auto* ref = const_cast<TrackerItemRef*>(ref_of(button));
    if (ref) *ref = TrackerItemRef{{}, favorites, index};
    button->dragDrop = true;
    button->SetToolTip(item_tooltip(favorites->ItemAt(static_cast<size_t>(index))));
    button->SetPosition(left, top);
    button->Show();
    top -= cellSize + yButtonOffset;
    button->bgColor = favoritesFill;
  }
  Invalidate();
}

// With an inset of 10, cells of 50 and an offset of 5 the zone is 59 high when empty, and 59 + 5 +
// 3 * 55 = 229 with three favourites. The tracker zone gets what is left above it, less areaGap.
int32_t Brush_MRU::GetFavoritesZoneHeight() {
  int32_t zone = yButtonInset + cellSize - 1;
  if (favoritesShown > 0) zone += yButtonOffset + favoritesShown * (cellSize + yButtonOffset);
  return zone;
}

int32_t Brush_MRU::GetTrackerZoneHeight() {
  return (height == unset ? 0 : height) - GetFavoritesZoneHeight() - areaGap;
}

void Brush_MRU::SetAddMode(bool add) {
  addMode = add;
  if (addButton) addButton->SetImageFile(add ? kAddPicture : kRemovePicture);
}

void Brush_MRU::ShowDropPlaceholder(int32_t row) {
  // A drag that stays over the same row leaves the list alone, which spares a removal and an
  // insertion for each move.
  if (row == dropRow) return;
  BLTrackerBuddy* favorites = *favoritesSlot;
  if (dropRow >= 0 && favorites) {
    // Removing the old stand-in must not clear the row the next step sets.
    const int32_t old = dropRow;
    dropRow = -1;
    favorites->DeleteItemAt(static_cast<size_t>(old + 1));
  }
  // Checked after the removal, so the limit is the favourites count as it stands by then. With 3
  // shown, rows 0 to 3 are accepted and 3 appends.
  if (row < 0 || row > favoritesShown || !favorites) {
    dropRow = -1;
    return;
  }
  dropRow = row;
  const PStr255 empty = {};
  favorites->InsertItemAt(new BLTrackerItem(empty, empty, empty, current_brush_variant), static_cast<size_t>(row + 1));
}

void Brush_MRU::HideDropPlaceholder() {
  if (dropRow < 0) return;
  const int32_t old = dropRow;
  dropRow = -1;
  if (BLTrackerBuddy* favorites = *favoritesSlot) favorites->DeleteItemAt(static_cast<size_t>(old + 1));
}

void Brush_MRU::HandleNotification(const std::string& name, const NotificationData& data) {
  const auto value = data.find(name);
  // A notification without a value under its own name changes nothing here, but it still reaches
  // the base class.
  const bool given = value != data.end() && !value->second.empty();
  if (name == kDrawerToggle && given) {
    drawerOpen = value->second == "open";
    // Kept in the field as well as on the buttons, since UpdateButtons paints favourites with it
    // on the next rebuild.
    favoritesFill = drawerOpen ? kOpenDrawerFill : trackerFill;
    for (size_t i = 0; i < static_cast<size_t>(favoritesShown) && i < slotButtons.size(); ++i)
      slotButtons[slotButtons.size() - 1 - i]->bgColor = favoritesFill;
    if (addButton) addButton->bgColor = favoritesFill;
    Invalidate();
  } else if (name == kDrawerDrag && given) {
    dragState = value->second == "start" ? 1 : 0;
    Invalidate();
  }
  Object::HandleNotification(name, data);
}

void Brush_MRU::ButtonEventHandler::OnClick(IEventSender* sender, int32_t) {
  auto* button = dynamic_cast<Button*>(sender);
  if (!button || !button->GetParent()) return;
  const TrackerItemRef* ref = ref_of(button);
  if (!ref || ref->index <= 0 || !ref->list) return;
  // Selecting comes before recording, which takes the variant that is current by then. Recording
  // goes to the tracker list even when a favourite was clicked. It can also rebuild the buttons
  // and overwrite this record, so ref must not be read after that.
  ref->list->SelectItem(static_cast<size_t>(ref->index));
  if (auto* bar = dynamic_cast<Brush_MRU*>(button->GetParent()))
    if (BLTrackerBuddy* tracker = bar->TrackerList()) tracker->RecordCurrentVariant();
  select_tool(Tools::kBrushTool);
}

void Brush_MRU::ButtonDragEventHandler::HandleEvent(IEvent*, IEventSender* sender, int32_t) {
  auto* button = dynamic_cast<Button*>(sender);
  if (!button || !button->GetParent()) return;
  if (auto* bar = dynamic_cast<Brush_MRU*>(button->GetParent())) bar->BeginButtonDrag(button);
}

}  // namespace Vantyr::Brisal::Framework
