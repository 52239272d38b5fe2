/*
 * Shows the variants of the current brush category as an owner-drawn Windows list box inside a
 * host window. Bind creates both windows, and DataChanged refills the rows from the variant
 * selector, keeping row numbers equal to cell numbers. The host's messages arrive in
 * HandleHostMessage, which sets the row height, passes a chosen row on as a variant index and has
 * DrawRow paint. The list's own messages arrive in HandleMessage, which watches for a press
 * followed by enough movement and then calls StartDrag on the list's current row.
 */
#include "Framework/Win/BrushList.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "brushes/library/brush_library_state.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "Framework/BrushDragRecord.h"
#include "Framework/DataSource.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/DrawerDragDrop.h"
#include "Framework/Win/WinElement.h"
#include "gdiplus.h"
#include "palettes/NativePicture.h"
#include "QZCharset.h"
#include "QZPlatform.h"
#include "win32_strings.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

constexpr Gdiplus::ARGB kTextColour = 0xFF666666;
constexpr int32_t kMarkerX = 12;
constexpr int32_t kIconX = 15;
constexpr int32_t kIconY = 3;
constexpr int kTextUnits = 2048;

// Where the left button went down in a list, in its client coordinates (one list has the mouse
// at a time).
uint16_t g_press_x = 0;
uint16_t g_press_y = 0;

// A null window or a failed query counts as height 0.
int32_t window_height(HWND window) {
  RECT r{};
  if (!window || !GetWindowRect(window, &r)) return 0;
  return r.bottom - r.top;
}

// Compares Pascal strings: the length bytes first, then exactly that many characters, with case
// significant. A null on either side never matches.
bool same_pstring(const unsigned char* a, const unsigned char* b) {
  return a && b && a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void notify_drawer_drag(const char* phase) {
  ItemFactory::NotifyAllWithData("drawer-drag", NotificationData{{"drawer-drag", phase}});
}

}  // namespace

// The list window goes first; host_ is destructed only after this body has run.
BrushList::~BrushList() {
  if (list_) DestroyWindow(list_);
}

void BrushList::Bind() {
  // While list_ is still null, this call does no more than the base layout; the position and size
  // are read after it.
  Relayout();
  HWND parent = parent_window_of(this);
  const int32_t w = width == unset ? 0 : width, h = height == unset ? 0 : height;
  // The check of list_ keeps a repeated Bind from making a second list.
  if (parent && !list_ && host_.Create(this, parent, x == unset ? 0 : x, y == unset ? 0 : y, w, h)) {
    // A Unicode window, so that the subclass chains to the list's own procedure without a change
    // of character set.
    list_ = CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"ListBox", L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOSEL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS |
                                LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                            0, 0, w, h, host_.GetHandle(), reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlId)),
                            TWIN_QZGlobals::ghInstance, nullptr);
    if (list_) {
      SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
      // These two heights are the baseline from which Relayout works out every later height.
      parentHeightAtCreation = window_height(parent);
      heightAtCreation = height == unset ? 0 : height;
      Subclass(list_);
    }
  }
  Object::Bind();
}

void BrushList::Relayout() {
  Framework::BrushList::Relayout();
  if (!list_) return;
  // Only the height follows the parent. With a parent 600 high and a list 400 high at creation, a
  // parent now 700 high gives 100 + 400 = 500; a parent that shrinks gives a negative difference.
  const int32_t grown = window_height(parent_window_of(this)) - parentHeightAtCreation;
  const int32_t w = width == unset ? 0 : width;
  const int32_t h = heightAtCreation + grown;
  // Host and list get the same size so that the list fills its host; SWP_NOMOVE makes the two
  // zeros for the position ignored.
  SetWindowPos(host_.GetHandle(), nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(list_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
}

void BrushList::DataChanged(IDataSource* source) {
  // Only a source of short values triggers a refill; other types are ignored, as is any change
  // before the list exists.
  if (!dynamic_cast<DataSource<short>*>(source) || !list_) return;
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  CVariantSelector* selector = get_variant_selector();
  for (int32_t i = 0; selector && i < selector->cell_count; ++i) {
    // A cell without a label still adds an empty row, since skipping it would shift the later rows
    // away from their cells. The copy takes the length byte too: a label of 5 characters copies 6
    // bytes.
    PStr255 text = {};
    if (const unsigned char* label = selector->GetCellLabel(i)) std::memcpy(text, label, label[0] + 1u);
    // The list is a Unicode window: its rows go to it as wide text, made from the held system text
    // in one step (its portable form is UTF-8 already, and widening that as system text again
    // would show an accented name twice encoded).
    const std::wstring row = TQZStringUTF8(text).GetWide();
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  // The refill comes with every choice of a variant, the one just clicked among them: the list's
  // current row stays the current variant's, which a drag then takes.
  if (selector && selector->selected_index >= 0 && selector->selected_index < selector->cell_count)
    SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(selector->selected_index), 0);
}

bool BrushList::HandleHostMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT*) {
  switch (message) {
    case WM_MEASUREITEM:
      // Windows asks for the height of a fixed owner-drawn row while the list is being created,
      // when list_ is not set yet, so this case must not depend on it.
      if (auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)) item->itemHeight = static_cast<UINT>(cellHeight);
      break;
    case WM_COMMAND:
      // LB_SETCURSEL does not send LBN_SELCHANGE, so the selection that DataChanged restores does
      // not come back here as a new choice.
      if (LOWORD(wparam) == kControlId && HIWORD(wparam) == LBN_SELCHANGE && list_)
        choose_variant_by_index(static_cast<int16_t>(SendMessageA(list_, LB_GETCURSEL, 0, 0)));
      break;
    case WM_DRAWITEM:
      // An itemID of -1 stands for an empty list, and a change of focus alone needs no repaint
      // because no focus mark is drawn.
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
          item && item->itemID != static_cast<UINT>(-1) && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        DrawRow(*item);
      break;
    default:
      break;
  }
  return false;
}

// Paints the row into a memory bitmap and copies it over in one step, so the cleared background
// never shows on screen.
void BrushList::DrawRow(const DRAWITEMSTRUCT& item) {
  const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
  if (w <= 0 || h <= 0) return;
  HDC memory = CreateCompatibleDC(item.hDC);
  HBITMAP bitmap = CreateCompatibleBitmap(item.hDC, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  {
    // The inner block ends the life of the GDI+ objects before the bitmap is copied, deselected
    // and deleted.
    Gdiplus::Graphics g(memory);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    Gdiplus::SolidBrush fill(Gdiplus::Color(255, GetRValue(window), GetGValue(window), GetBValue(window)));
    g.FillRectangle(&fill, 0, 0, w, h);
    // The categories first: making them chooses the remembered category, which refills the
    // variants, and so the cells, under this row.
    CDropDownListControl* categories = get_brush_category_selector();
    CVariantSelector* selector = get_variant_selector();
    const int32_t index = static_cast<int32_t>(item.itemID);
    // Both the count and the vector's real size are checked, as the index comes from the list and
    // the cells may have been refilled since.
    if (selector && index < selector->cell_count && index < static_cast<int32_t>(selector->cells.size())) {
      const CDropDownListControl::CellInfo* cell = selector->cells[static_cast<size_t>(index)];
      // The marker needs the category and the variant to match, because a variant name alone could
      // also occur in another category.
      const bool current_category =
          categories && same_pstring(get_current_category_name(), categories->GetCellName(categories->selected_index));
      if (current_category && same_pstring(get_current_variant_name(), cell->name) && markerPicture &&
          markerPicture->GetBitmap())
        g.DrawImage(markerPicture->GetBitmap(), kMarkerX, 0);
      if (cell->native_picture && cell->native_picture->GetBitmap())
        g.DrawImage(cell->native_picture->GetBitmap(), kIconX, kIconY);
    }
    char text[kTextUnits] = {};
    // A length of 2047 still leaves room for the terminating zero. A longer text is not fetched,
    // and the row is then drawn without a name.
    if (SendMessageA(list_, LB_GETTEXTLEN, item.itemID, 0) < kTextUnits)
      SendMessageA(list_, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
    const std::wstring wide = plat::widen(text);
    Gdiplus::Font font(Gdiplus::FontFamily::GenericSansSerif(), QZIsJapanSystem() ? 9.0f : 8.0f,
                       Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::SolidBrush ink{Gdiplus::Color(kTextColour)};
    // The name stands after the icon, where the layout's text offsets put it.
    g.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font,
                 Gdiplus::PointF(static_cast<float>(textOffsetX), static_cast<float>(textOffsetY)), &ink);
  }
  BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, w, h, memory, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

// Only observes the mouse: false is returned in every case and the result is left unwritten.
bool BrushList::HandleMessage(HWND, UINT message, WPARAM, LPARAM lparam, LRESULT*) {
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed_ = true;
      g_press_x = LOWORD(lparam);
      g_press_y = HIWORD(lparam);
      break;
    case WM_MOUSEMOVE:
      // Movement on either axis is enough, but it must exceed kDragDistance; a distance equal to
      // it does not start a drag.
      if (pressed_ && (std::abs(int{LOWORD(lparam)} - int{g_press_x}) > kDragDistance ||
                       std::abs(int{HIWORD(lparam)} - int{g_press_y}) > kDragDistance)) {
        // Cleared before the drag starts, so that a mouse move handled during it cannot start a
        // second one; the next drag needs a new press.
        pressed_ = false;
        StartDrag();
      }
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      break;
    default:
      break;
  }
  return false;
}

// "start" and "end" are sent as a pair even when no row is current or the variant cannot be
// loaded, so a receiver that reacts to the first also gets the second.
void BrushList::StartDrag() {
  BrushDragRecord record;
  const LRESULT index = list_ ? SendMessageA(list_, LB_GETCURSEL, 0, 0) : LB_ERR;
  notify_drawer_drag("start");
  if (index != LB_ERR && record.LoadVariant(static_cast<uint32_t>(index))) start_brush_drag(record, true);
  notify_drawer_drag("end");
}

namespace {

// Defined ahead of the registration, which takes its address during the same static
// initialisation.
ObjectCreator<BrushList> brush_list_creator;

[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("brushlist", &brush_list_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
