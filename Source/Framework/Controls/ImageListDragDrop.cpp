// Dragging entries of an image list: the dragged entry's data, the gap shown where it would land,
// the hit grid of a drop, and the reordering of the bound list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Framework/Controls/ImageListControl.h"
#include "Framework/DragDrop/Win/DragArea.h"

namespace Vantyr::Brisal::Framework {

namespace {

// The 512 text units take 1024 bytes, so the flag follows directly at 8 + 1024 = 1032. These
// offsets, kTextUnits and kBlockSize have to change together.
constexpr size_t kTypeOffset = 4;
constexpr size_t kTextOffset = 8;
constexpr size_t kFlagOffset = 1032;

// Written byte by byte, so the layout depends on neither the host's byte order nor the buffer's
// alignment: 0x696C6464 is stored as 64 64 6C 69.
void put_u32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

// One unset coordinate is enough for the point to count as no place at all.
bool unset_point(LongPoint point) { return point.h == unset || point.v == unset; }

}  // namespace

// ---- The dragged data ----

void ImageListControl::ImageListDragDropData::WriteTo(void* buffer) {
  auto* block = static_cast<uint8_t*>(buffer);
  put_u32(block + kTypeOffset, typeCode);
  for (size_t i = 0; i < kTextUnits; ++i) {
    block[kTextOffset + 2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
    block[kTextOffset + 2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
  }
  block[kFlagOffset] = flag;
}

void ImageListControl::ImageListDragDropData::ReadFrom(const void* buffer) {
  const auto* block = static_cast<const uint8_t*>(buffer);
  typeCode = get_u32(block + kTypeOffset);
  for (size_t i = 0; i < kTextUnits; ++i)
    text[i] = static_cast<char16_t>(block[kTextOffset + 2 * i] | (block[kTextOffset + 2 * i + 1] << 8));
  flag = block[kFlagOffset];
}

void ImageListControl::ImageListDragDropData::SetText(const std::wstring& key) {
  // Clearing the whole array removes the tail of a longer earlier key and supplies the zero unit
  // that ends the new one.
  std::fill(std::begin(text), std::end(text), u'\0');
  size_t units = 0;
  for (wchar_t c : key) {
    const auto code = static_cast<uint32_t>(c);
    const size_t needed = code > 0xFFFF ? 2 : 1;
    // A pair is never split: the text ends before a character that does not fit whole.
    if (units + needed > kTextUnits - 1) break;
    if (needed == 2) {
      // A code above 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
      // bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
      text[units++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      text[units++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      text[units++] = static_cast<char16_t>(code);
    }
  }
}

std::wstring ImageListControl::ImageListDragDropData::GetText() const {
  std::wstring key;
  // The array's end is tested as well as the zero unit, because a block taken in by ReadFrom need
  // not hold a terminator.
  for (size_t i = 0; i < kTextUnits && text[i] != u'\0'; ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < kTextUnits && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      key.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      key.push_back(static_cast<wchar_t>(unit));
    }
  }
  return key;
}

DragDrop::IData* ImageListControl::CreateData() { return new ImageListDragDropData(dragDropType); }

void ImageListControl::ButtonDragEventHandler::OnDrag(IEventSender* sender, int32_t) {
  auto* button = dynamic_cast<Button*>(sender);
  if (!button) return;
  // The data is a local, valid only until StartDrag returns. A button without an item leaves its
  // key empty.
  ImageListDragDropData data(owner_->dragDropType);
  if (const ItemRecord* item = button->GetItem()) data.SetText(item->key);
  owner_->StartDrag(&data, button->GetRenderedNormalImage());
}

// ---- Source side ----

bool ImageListControl::StartDrag(DragDrop::IData* data, NativePicture* picture) {
  // The entry is looked up by key among the buttons; with duplicate keys the last match wins, and
  // with none both indexes become -1. Source and drop index start out equal, so the gap first
  // opens at the entry's own place. All three fields are set before Layout, which has to see the
  // drag already under way.
  if (auto* entry = dynamic_cast<ImageListDragDropData*>(data)) {
    const std::wstring key = entry->GetText();
    int32_t index = -1;
    for (int32_t i = 0; i < entryCount && i < static_cast<int32_t>(entryButtons.size()); ++i)
      if (const ItemRecord* item = entryButtons[i]->GetItem(); item && item->key == key) index = i;
    dragSourceIndex = dropIndex = index;
    dragInProgress = true;
    Layout();
  }
  return DragDrop::Win::DoOleDrag(this, data, picture);
}

void ImageListControl::DragCancelled(DragDrop::IData*) {
  dragInProgress = false;
  dropIndex = dragSourceIndex = -1;
  Layout();
}

// ---- Target side ----

bool ImageListControl::CanAccept(DragDrop::IData* data) {
  auto* entry = dynamic_cast<ImageListDragDropData*>(data);
  // The type code is compared, not the list, so an entry of another list with the same code is
  // accepted here; MoveEntry then does not find its key and leaves the order as it was.
  return dragDropEnabled && entry && entry->typeCode == dragDropType;
}

bool ImageListControl::DragOver(LongPoint point) {
  dropIndex = DropIndexAt(point);
  // PressArrowsAt runs on each move, since it also stops the hold of an arrow that the point has
  // left. The layout is redone here only when no arrow is held.
  if (!PressArrowsAt(point)) Layout();
  return true;
}

bool ImageListControl::PressArrowsAt(LongPoint point) {
  if (!scrolling || !anchorTop || unset_point(point)) return false;
  // The hit area reaches one spacing beyond the arrow on each side. With a spacing of 4, d is 8
  // and e is 4, so an arrow at x 10 with width 40 is hit from 6 to 54, both ends included.
  const int32_t d = static_cast<int32_t>(2.0f * GetSpacing());
  const int32_t e = d / 2;
  bool any = false;
  for (Button* arrow : {scrollUpButton, scrollDownButton}) {
    if (!arrow) continue;
    ObjectRect r;
    arrow->GetBounds(r);
    const bool inside = point.h >= r.x - e && point.h <= r.x - e + r.width + d && point.v >= r.y - e &&
                        point.v <= r.y - e + r.height + d;
    // A press starts the arrow's click-and-hold repeat; the others stop theirs.
    arrow->DispatchInput(inside ? Button::kInputPress : Button::kInputStopHold);
    any = any || inside;
  }
  return any;
}

// The point is divided by the cell size. With spacing 10, buttons of 50, three columns, two rows,
// no arrows and a content height of 130, the grid starts at 5, 5 and measures 180 by 120; point
// 70, 70 then falls in column 65 / 60 = 1 and row 1, which is index 1 + 1 * 3 = 4.
int32_t ImageListControl::DropIndexAt(LongPoint point) {
  if (unset_point(point) || numCols < 1) return -1;
  const float s = GetSpacing();
  const float b = GetButtonSize();
  const float h = GetContentHeight();
  const int32_t left = static_cast<int32_t>(s * 0.5f);
  const int32_t top = static_cast<int32_t>(s * 0.5f + static_cast<float>(arrowHeight));
  const int32_t grid_width = static_cast<int32_t>(static_cast<float>(numCols) * (b + s));
  const int32_t grid_height = static_cast<int32_t>(h - 2.0f * static_cast<float>(arrowHeight) - s);
  // Sideways the point is clamped: right of the grid counts as the last column, left of it as the
  // first.
  int32_t column = numCols - 1;
  if (point.h <= left)
    column = 0;
  else if (point.h < left + grid_width)
    column = static_cast<int32_t>(static_cast<float>(point.h - left) /
                                  (static_cast<float>(grid_width) / static_cast<float>(numCols)));
  // Above or below the grid there is no clamping but no index at all. The strict limits also keep
  // the row between 0 and rowCount - 1.
  if (point.v <= top || point.v >= top + grid_height || rowCount < 1) return -1;
  const auto row = static_cast<int32_t>(static_cast<float>(point.v - top) /
                                        (static_cast<float>(grid_height) / static_cast<float>(rowCount)));
  const int32_t index = column + row * numCols;
  // The row counts from the top of the window, so a scrolling list adds its first visible entry
  // and stops at the last one; an empty list gives -1. Without scrolling the index may lie past
  // the last entry, which MoveEntry treats as an append.
  return scrolling ? std::min(index + firstVisible, entryCount - 1) : index;
}

void ImageListControl::Drop(LongPoint point, DragDrop::IData* data) {
  dragSourceIndex = dropIndex = -1;
  const int32_t index = DropIndexAt(point);
  auto* entry = dynamic_cast<ImageListDragDropData*>(data);
  // Foreign data or a point outside the rows moves nothing and leaves the data unmarked.
  if (!entry || index < 0) return;
  MoveEntry(entry->GetText(), index);
  entry->SetDropped();
  dragInProgress = false;
}

void ImageListControl::MoveEntry(const std::wstring& key, int32_t index) {
  if (!pictureSource) return;
  // The reordering is done on a copy, so that the result can be compared with the source's value
  // before anyone is told.
  PictureList moved_list = pictureSource->GetValue();
  // A key this list does not hold is left out: the drop came from another list of the same type
  // code, and an empty entry would stand for nothing.
  auto found = std::find_if(moved_list.begin(), moved_list.end(),
                            [&](const NativePicturePromise& promise) { return promise.Key() == key; });
  if (found == moved_list.end()) {
    Layout();
    return;
  }
  // Copied before the erase, which invalidates the iterator.
  const NativePicturePromise moved = *found;
  moved_list.erase(found);
  // The index applies to the list without the moved promise: moving A to 2 in A B C D leaves B C D
  // and gives B C A D, so A ends at exactly 2.
  if (index < static_cast<int32_t>(moved_list.size()))
    moved_list.insert(moved_list.begin() + index, moved);
  else
    moved_list.push_back(moved);
  // An entry dropped on its own place changes nothing and notifies nobody, which spares the
  // rebuild of every entry.
  if (moved_list != pictureSource->GetValue()) {
    pictureSource->MutableValue() = moved_list;
    pictureSource->NotifyListeners();
  }
  Layout();
}

// ---- The drop gap ----

void ImageListControl::PlaceEntriesWithDropGap(int32_t sp, int32_t size) {
  if (entryCount < 1) return;
  const int32_t n = std::min(numInView, entryCount);
  std::vector<Button*> window;
  for (int32_t i = firstVisible; i < firstVisible + n; ++i)
    if (i >= 0 && i < static_cast<int32_t>(entryButtons.size())) window.push_back(entryButtons[i]);
  if (!window.empty()) {
    // A dragged entry inside the window is the one hidden. If it lies below the window, the last
    // button gives way instead; if it lies above or is -1, the first does.
    size_t removed = 0;
    if (dragSourceIndex >= firstVisible && dragSourceIndex < firstVisible + static_cast<int32_t>(window.size()))
      removed = static_cast<size_t>(dragSourceIndex - firstVisible);
    else if (dragSourceIndex >= firstVisible)
      removed = window.size() - 1;
    window[removed]->Hide();
    window.erase(window.begin() + static_cast<std::ptrdiff_t>(removed));
  }
  // A drop index above the window, or -1, puts the gap in the top slot; one past the end puts it
  // last.
  const int32_t gap = std::clamp(dropIndex - firstVisible, 0, static_cast<int32_t>(window.size()));
  window.insert(window.begin() + gap, nullptr);
  int32_t pos_y = sp + arrowHeight;
  for (Button* button : window) {
    if (button) button->SetBoundsRect(ObjectRect{sp, pos_y, size, size});
    // The gap's null advances the position too, which leaves the hole. With sp 10, size 50 and
    // arrowHeight 20 the slots start at 30, 90 and 150.
    pos_y += sp + size;
  }
  if (!pictureSource) return;
  PictureList& pictures = pictureSource->MutableValue();
  for (int32_t i = 0; i < entryCount && i < static_cast<int32_t>(entryButtons.size()); ++i) {
    const bool in_view = !scrolling || (i >= firstVisible && i < firstVisible + numInView);
    Button* button = entryButtons[i];
    // Testing IsShown keeps the button hidden above from being shown again by the Show below.
    if (!in_view || !button->IsShown() || i >= static_cast<int32_t>(pictures.size())) continue;
    if (NativePicture* picture = pictures[i].GetPicture()) {
      button->SetImage(picture);
      button->Show();
      button->RepaintNow();
    }
  }
}

}  // namespace Vantyr::Brisal::Framework
