/*
 * Shows a caption in a "Static" window whose kind Bind chooses once. In a dialog the system draws
 * it; elsewhere its WM_DRAWITEM comes through the host window to HandleHostMessage, which has
 * Paint draw it off screen and copies the result. Bind has to come before measuring or changing
 * the font, since both work on the window. The font is kept by the window itself and asked for
 * with WM_GETFONT when needed.
 */
#include "Framework/Win/Label.h"

#include "Framework/ItemFactory.h"
#include "Framework/Win/WinElement.h"
#include "gdi.h"
#include "gdiplus.h"
#include "win32_user.h"

namespace Vantyr::Brisal::Framework::Win {

namespace {

// The system "Static" styles a dialog's label takes from its text style.
DWORD dialog_text_style(uint32_t alignment) {
  // With none of the four flags the style stays 0, which is SS_LEFT.
  DWORD style = 0;
  if (alignment & kAlignRight) style |= SS_RIGHT;
  if (alignment & kAlignHCenter) style |= SS_CENTER;
  if (alignment & kAlignTruncate) style |= SS_LEFTNOWORDWRAP;
  if (alignment & kAlignEllipsis) style |= SS_ENDELLIPSIS;
  return style;
}

}  // namespace

// The system colours are only a start: Bind may replace the background with the panel's.
Label::Label(IFrameworkObject* parent)
    : Framework::Label(parent),
      backgroundColor(GetSysColor(COLOR_BTNFACE)),
      textColor(GetSysColor(COLOR_WINDOWTEXT)),
      inDialog_(this) {}

Label::~Label() {
  // Windows destroys child windows together with their parent, so the handle may already be dead
  // here.
  if (window_ && IsWindow(window_)) {
    Unsubclass(window_);
    DestroyWindow(window_);
  }
  window_ = nullptr;
  // The font goes after the window that was drawing with it.
  if (ownFont_) DeleteObject(ownFont_);
}

void Label::Bind() {
  // A repeated Bind keeps the window and only redoes the base binding and the background colour.
  if (!window_) {
    const bool in_dialog = inDialog_.IsInsideDialog();
    const DWORD style = WS_CHILD | WS_VISIBLE |
                        (in_dialog ? dialog_text_style(static_cast<uint32_t>(textAlignment)) : SS_OWNERDRAW);
    // No host is passed inside a dialog, so GetHandle falls back to the label window there.
    window_ = create_native_control(this, in_dialog ? nullptr : &host_, this, NativeControl{L"Static", style}, x, y);
    if (window_) {
      Subclass(window_);
      // The style contains WS_VISIBLE, so a label hidden before Bind has to be hidden again here.
      if (!IsShown()) show_element_window(GetHandle(), false);
    }
  }
  Framework::Label::Bind();
  // On a panel whose type has a fill colour, the label takes it as its background.
  InheritDrawingTraits();
  if (drawingTraits) drawingTraits->GetBackgroundColor(backgroundColor, 0);
}

bool Label::HandleHostMessage(UINT message, WPARAM, LPARAM lparam, LRESULT*) {
  if (message != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
  if (!item || item->itemID == static_cast<UINT>(-1)) return false;
  // A mere focus change is not painted, since the label's picture does not depend on the focus.
  if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return false;
  const int w = item->rcItem.right - item->rcItem.left;
  const int h = item->rcItem.bottom - item->rcItem.top;
  // Drawing in memory and copying once avoids flicker. An item from 5,5 to 105,25 gives a 100 by
  // 20 bitmap, painted from 0,0 and copied to 5,5.
  HDC memory = CreateCompatibleDC(item->hDC);
  HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  Paint(memory, w, h);
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, memory, 0, 0, SRCCOPY);
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return false;
}

void Label::Paint(HDC dc, int32_t w, int32_t h) {
  Gdiplus::Graphics graphics(dc);
  Gdiplus::SolidBrush background(
      Gdiplus::Color(255, GetRValue(backgroundColor), GetGValue(backgroundColor), GetBValue(backgroundColor)));
  graphics.FillRectangle(&background, 0, 0, w, h);
  Gdiplus::StringFormat format(0, 0);
  // This centres across the width only; the text starts at the top edge.
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  LOGFONTA logfont{};
  HFONT window_font = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
  const bool have_font = window_font && GetObjectA(window_font, sizeof logfont, &logfont) != 0;
  Gdiplus::Font font = have_font ? Gdiplus::Font(dc, &logfont) : Gdiplus::Font(dc);
  // The opacity must lie between 0 and 1 to fit a byte; 0.5 gives 127.5, cut to 127.
  const BYTE alpha = IsEnabled() ? 255 : static_cast<BYTE>(disabledOpacity * 255.0f);
  Gdiplus::SolidBrush text(Gdiplus::Color(alpha, GetRValue(textColor), GetGValue(textColor), GetBValue(textColor)));
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  graphics.DrawString(caption.c_str(), static_cast<INT>(caption.size()), &font,
                      Gdiplus::RectF(0, 0, static_cast<float>(w), static_cast<float>(h)), &format, &text);
}

void Label::SetCaption(const std::wstring& text) {
  Framework::Label::SetCaption(text);
  if (window_) SetWindowTextW(window_, caption.c_str());
}

void Label::SetBounds(int32_t new_x, int32_t new_y, int32_t new_width, int32_t new_height) {
  Framework::Label::SetBounds(new_x, new_y, new_width, new_height);
  HWND outer = GetHandle();
  // With a host, both the host and the label window are placed. Without one, GetHandle is the
  // label window itself, and the null keeps it from being placed twice. A single unset dimension
  // counts as no size given.
  place_element_windows(this, outer, outer != window_ ? window_ : nullptr, new_width != unset && new_height != unset);
}

void Label::Enable() {
  Framework::Label::Enable();
  if (window_) EnableWindow(window_, TRUE);
}

void Label::Disable() {
  Framework::Label::Disable();
  if (window_) EnableWindow(window_, FALSE);
}

void Label::Show() {
  Framework::Label::Show();
  show_element_window(GetHandle(), true);
}

void Label::Hide() {
  Framework::Label::Hide();
  show_element_window(GetHandle(), false);
}

void Label::GetPreferredSize(ObjectSize& size) {
  // Before Bind there is no font to measure with, so the size is 0 by 0.
  if (!window_) {
    size = ObjectSize{0, 0};
    return;
  }
  const SIZE measured = MeasureText(window_, caption);
  size = ObjectSize{measured.cx, measured.cy};
}

void Label::SetFontHeightAndStyle(int32_t font_height, uint32_t alignment) {
  if (!window_) return;
  // A negative height leaves the font alone and changes only the style.
  if (font_height >= 0) {
    HFONT current = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    LOGFONTA logfont{};
    if (!current || GetObjectA(current, sizeof logfont, &logfont) == 0)
      GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof logfont, &logfont);
    // A negative lfHeight asks for the character height without the internal leading; 12 becomes
    // -12.
    logfont.lfHeight = -font_height;
    if (HFONT made = CreateFontIndirectA(&logfont)) {
      // The window gets the new font before the old one is deleted, so it never holds a dead
      // handle.
      SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(made), 0);
      // The label owns the fonts it made; the stock font is not its to delete.
      if (ownFont_) DeleteObject(ownFont_);
      ownFont_ = made;
    }
  }
  // The alignment holds raw window style bits here, added to the present style; 0 changes nothing.
  SetWindowLongA(window_, GWL_STYLE, GetWindowLongA(window_, GWL_STYLE) | static_cast<LONG>(alignment));
}

namespace {

ObjectCreator<Label> label_creator;

// Runs during static initialisation. The creator stands above it because objects in one source
// file are initialised in order, and it must stay alive as the factory is given its address.
[[maybe_unused]] const bool registered = [] {
  ItemFactory::Instance()->Register("label", &label_creator);
  return true;
}();

}  // namespace

}  // namespace Vantyr::Brisal::Framework::Win
