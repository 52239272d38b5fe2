/*
 * Keeps the native scroll bars in step with the edit area and turns their requests into view
 * movement. UpdateRange carries the view's scroll state to the bar, divided by the scroll step.
 * Scroll goes the other way: it works out a new position, limits it to the bar's range and hands
 * the difference to the edit area. Both share position, so a stale value there would make the next
 * request start from the wrong place.
 */
#include "windows/controls/BrslDocScrollBar.h"

#include <algorithm>

#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "control_constants.h"
#include "win32_user.h"

namespace {

constexpr int32_t kLineSteps = 8;
constexpr int32_t kSmallestPage = 16;

}  // namespace

ScrollBarRange scroll_bar_range(int32_t near_edge, int32_t shown, int32_t full, int16_t step) {
  // A step of zero or less counts as 1, which keeps the divisions below defined.
  const int32_t s = std::max<int16_t>(step, 1);
  // With near_edge 120, shown 400, full 1000 and step 8 the maximum is 75 and the position 15.
  // When everything fits, the maximum is 0.
  return ScrollBarRange{std::max(0, (full - shown) / s), near_edge / s};
}

// The result can fall below zero or past the maximum; Scroll limits it afterwards.
int32_t scroll_bar_request_position(uint32_t request, int32_t position, int32_t view_extent) {
  int32_t page = view_extent >> 1;
  // An extent of 300 gives a page of 150; an extent of 20 gives 16, not 10.
  if (page <= kSmallestPage) page = kSmallestPage;
  switch (request & 0xFF) {
    case 0:  // line up or left
    case 6:  // Home: one line too
      return position - kLineSteps;
    case 1:  // line down or right
    case 7:  // End
      return position + kLineSteps;
    case 2:
      return position - page;
    case 3:
      return position + page;
    case 5:  // the thumb dragged: its place in the high word
      return static_cast<int32_t>((request >> 16) & 0xFFFF);
    default:  // the thumb released, the end of a scroll
      return position;
  }
}

BrslDocScrollBar::BrslDocScrollBar(const LongRect& r) : BrslDocControl(r) {
  vertical = (r.right - r.left) < (r.bottom - r.top) ? 1 : 0;
}

BrslEditArea* BrslDocScrollBar::EditArea() {
  BrslDocWindow* w = GetDocWindow();
  return w ? w->GetEditArea() : nullptr;
}

void BrslDocScrollBar::Attached() {
  native = CreateWindowExA(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : SBS_HORZ), rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, FrameWindow(), nullptr, nullptr,
                           nullptr);
}

void BrslDocScrollBar::UpdateRange() {
  BrslEditArea* area = EditArea();
  if (!area) return;
  const CanvasViewState& s = area->ViewState();
  const ScrollBarRange r =
      vertical ? scroll_bar_range(s.scrollRect.top, s.scrollRect.bottom - s.scrollRect.top,
                                  s.scrollExtent.bottom - s.scrollExtent.top, s.scrollStep)
               : scroll_bar_range(s.scrollRect.left, s.scrollRect.right - s.scrollRect.left,
                                  s.scrollExtent.right - s.scrollExtent.left, s.scrollStep);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // No page size is set, so the thumb can reach nMax itself, which already leaves out the shown
  // part.
  info.fMask = SIF_RANGE | SIF_POS;
  info.nMin = 0;
  info.nMax = r.maximum;
  info.nPos = r.position;
  if (native) SetScrollInfo(native, SB_CTL, &info, TRUE);
  position = r.position;
}

void BrslDocScrollBar::Scroll(uint32_t request) {
  BrslEditArea* area = EditArea();
  if (!area) return;
  const ShortRect& v = area->ViewState().viewRect;
  int32_t fresh = scroll_bar_request_position(request, position, vertical ? v.bottom - v.top : v.right - v.left);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE;
  if (native && GetScrollInfo(native, SB_CTL, &info)) {
    fresh = std::max(fresh, info.nMin);
    fresh = std::min(fresh, info.nMax);
  }
  // At maximum 75 a line down asks for 83, is cut back to 75 and ends here without moving the
  // view.
  if (fresh == position) return;
  if (native) SetScrollPos(native, SB_CTL, fresh, TRUE);
  // Old minus new: going from 15 to 23 passes -8 to the edit area.
  const int32_t delta = position - fresh;
  position = fresh;
  if (vertical) area->ScrollBySteps(0, delta);
  else area->ScrollBySteps(delta, 0);
}

void BrslDocSizeBox::Attached() {
  native = CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN,
                           rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FrameWindow(), nullptr,
                           nullptr, nullptr);
}

BrslDocSeparator::BrslDocSeparator(const LongRect& r, uint32_t colour)
    : BrslDocCustomControl(r),
      red(static_cast<uint8_t>(colour >> 16)),
      green(static_cast<uint8_t>(colour >> 8)),
      blue(static_cast<uint8_t>(colour)) {}

void BrslDocSeparator::Paint() {
  if (!native) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(native, &ps);
  // Painting uses client coordinates, so the rectangle starts at 0,0 and takes only its size from
  // rect.
  const RECT all{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  HBRUSH brush = CreateSolidBrush(RGB(red, green, blue));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  EndPaint(native, &ps);
}
