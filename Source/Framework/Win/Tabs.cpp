/*
 * Shows one picture tab per cell of the category selector and keeps the two selections together.
 * Fill runs once the control exists and gives cell, image and tab the same index, on which the
 * later handling relies. User changes arrive as notifications at the host and go on to the
 * selector; SelectTab moves the tab control only. The control merely refers to the image list, so
 * the list is destroyed after it.
 */
#include "Framework/Win/Tabs.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "brushes/selectors/brush_category_selector.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "gdiplus.h"
#include "image_list.h"
#include "palettes/NativePicture.h"
#include "QZPlatform.h"
#include "win32_comctl.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

// The categories' pictures are laid on opaque black.
constexpr Gdiplus::ARGB kImageBackground = 0xFF000000;
constexpr size_t kTooltipUnits = 80;

// Null when the selector cannot be made ready; Fill then makes no tabs.
CDropDownListControl* category_selector() {
  return ensure_brush_category_selector() ? get_brush_category_selector() : nullptr;
}

}  // namespace

Tabs::~Tabs() {
  // No message to the control: an emergency end destroys the layouts from another thread while
  // the interface thread stands still.
  if (tabs_) DestroyWindow(tabs_);
  // The tab control never owns its image list.
  if (images_) ImageList_Destroy(images_);
}

void Tabs::Bind() {
  HWND parent = parent_window_of(this);
  // Runs before width and height are read, so that any change it makes to them counts for the new
  // windows.
  Relayout();
  const int32_t w = width == unset ? 0 : width;
  const int32_t h = height == unset ? 0 : height;
  if (parent && !tabs_ && host_.Create(this, parent, x == unset ? 0 : x, y == unset ? 0 : y, w, h)) {
    tabs_ = CreateWindowExA(WS_EX_TRANSPARENT, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | TCS_TOOLTIPS, 0, 0, w, h,
                            host_.GetHandle(), nullptr, TWIN_QZGlobals::ghInstance, nullptr);
    if (tabs_) Fill();
  }
  Object::Bind();
}

void Tabs::Fill() {
  CDropDownListControl* selector = category_selector();
  const int32_t count = selector ? selector->cell_count : 0;
  int32_t side_x = kDefaultImageSide, side_y = kDefaultImageSide;
  if (count > 0) {
    // The pictures handed out are owned here and deleted after use. An image list has a single
    // image size, so the first picture decides it for all.
    std::unique_ptr<NativePicture> first(selector->GetCellPicture(0));
    if (first && first->GetBitmap()) side_x = first->GetWidth(), side_y = first->GetHeight();
  }
  HIMAGELIST images = ImageList_Create(side_x, side_y, ILC_COLOR32 | ILC_MASK, 0, 4);
  SendMessageA(tabs_, TCM_SETMINTABWIDTH, 0, kMinTabWidth);
  SendMessageA(tabs_, TCM_SETPADDING, 0, MAKELPARAM(kPaddingX, kPaddingY));
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<NativePicture> picture(selector->GetCellPicture(i));
    HBITMAP bitmap = nullptr;
    if (picture && picture->GetBitmap()) picture->GetBitmap()->GetHBITMAP(Gdiplus::Color(kImageBackground), &bitmap);
    // A category without a picture still takes its place, so that every later tab keeps its own.
    if (!bitmap) bitmap = CreateBitmap(side_x, side_y, 1, 32, nullptr);
    // The list copies the bitmap, which can be deleted at once. It also counts images by width, so
    // a 60-wide bitmap in a 30-wide list would add two and shift the later tabs; pictures need the
    // first one's size.
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
  }
  SendMessageA(tabs_, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
  images_ = images;
  for (int32_t i = 0; i < count; ++i) {
    char empty[1] = {};
    TCITEMA item{};
    // Only the image is named in the mask, so the control ignores the text pointer.
    item.mask = TCIF_IMAGE;
    item.pszText = empty;
    item.iImage = i;
    SendMessageA(tabs_, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  SendMessageA(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(selector ? selector->selected_index : -1), 0);
  if (HWND tips = reinterpret_cast<HWND>(SendMessageA(tabs_, TCM_GETTOOLTIPS, 0, 0))) {
    // Without this style an ampersand in a category name would be taken as a prefix and not shown.
    SetWindowLongA(tips, GWL_STYLE, GetWindowLongA(tips, GWL_STYLE) | TTS_NOPREFIX);
    SendMessageA(tips, TTM_SETDELAYTIME, TTDT_INITIAL, kTooltipDelay);
  }
}

// TCM_SETCURSEL sends no selection notification, so this does not come back as a user change.
void Tabs::SelectTab(int16_t index) {
  if (tabs_) SendMessageA(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
}

bool Tabs::HandleHostMessage(UINT message, WPARAM, LPARAM lparam, LRESULT*) {
  if (message != WM_NOTIFY || !lparam) return false;
  CDropDownListControl* selector = category_selector();
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (header->code == TTN_GETDISPINFOA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lparam);
    // For a tab control's own tooltips, idFrom is the index of the tab.
    const int32_t index = static_cast<int32_t>(header->idFrom);
    if (selector && index >= 0 && index < selector->cell_count) {
      const unsigned char* name = selector->GetCellName(index);
      // The name starts with a length byte. A length of 200 is cut to 79, which leaves the last of
      // the 80 units for the closing zero.
      const size_t n = std::min<size_t>(name[0], kTooltipUnits - 1);
      std::memcpy(info->szText, name + 1, n);
      info->szText[n] = 0;
    }
    info->lpszText = info->szText;
    info->hinst = nullptr;
    return false;
  }
  if (!selector || !tabs_) return false;
  // No notification code is tested: the control's selection is compared with the selector's, and
  // only a difference is acted on.
  const int32_t chosen = static_cast<int32_t>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0));
  if (chosen != selector->selected_index) {
    // Raised only around these two calls, so that code running inside them can tell where the
    // change came from.
    category_change_from_tabs = 1;
    selector->SetSelection(chosen);
    selector->ApplySelection();
    category_change_from_tabs = 0;
  }
  return false;
}

namespace {

ObjectCreator<Tabs> tabs_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("tabs", &tabs_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
