#include "windows/BrslEditArea.h"

#include <string>

#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "QZCharset.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/edit_area_registry.h"
#include "windows/view_margins.h"
#include "windows/view_settings.h"

namespace {

constexpr int16_t kTitleList = 1;
constexpr int16_t kDocumentTitleItem = 369;
constexpr size_t kTitleNameLimit = 25;
constexpr size_t kTitleNameEnds = 11;

ShortRect port_rect(TbxWindowRecord* window) {
  return window ? window->port.portRect : ShortRect{0, 0, 0, 0};
}

RECT win32_rect(const ShortRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// A long name keeps its head and tail around "...", 25 characters in all.
std::wstring shortened_name(const std::wstring& name) {
  if (name.size() <= kTitleNameLimit) return name;
  return name.substr(0, kTitleNameEnds) + L"..." + name.substr(name.size() - kTitleNameEnds);
}

void replace_all(std::wstring& text, const std::wstring& placeholder, const std::wstring& value) {
  for (size_t at = text.find(placeholder); at != std::wstring::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

}  // namespace

BrslEditArea::BrslEditArea(const LongRect& rect, canvas* c, TbxWindowRecord* window, bool brush_creator)
    : BrslView(rect), canvas_(c), window_(window), brush_creator_(brush_creator ? 1 : 0) {
  edit_area_registry()[window] = this;
  const ViewMargins& m = view_margins(brush_creator);
  const ShortRect port = port_rect(window);
  ShortRect view_rect = port;
  view_rect.top = static_cast<int16_t>(view_rect.top + m.top);
  view_rect.left = static_cast<int16_t>(view_rect.left + m.left);
  view_rect.bottom = static_cast<int16_t>(view_rect.bottom - (m.bottom + kScrollBarRoom));
  view_rect.right = static_cast<int16_t>(view_rect.right - (m.right + kScrollBarRoom));
  view_.doc = c;
  view_.native = window ? tbx_get_native_window(window) : nullptr;
  view_.client = port;
  view_.canvas_area = view_rect;
  if (!c) return;
  CanvasViewState& v = c->view;
  v.window_rect = view_rect;
  v.window_centre = FixedPoint{((view_rect.right + view_rect.left) * 65536) / 2,
                               ((view_rect.bottom + view_rect.top) * 65536) / 2};
  v.document_centre = FixedPoint{c->width * 32768, c->height * 32768};
  v.zoom = 0x10000;
  const int32_t unrotated[4] = {0x10000, 0, 0, 0x10000};
  for (int i = 0; i < 4; ++i) v.rotation[i] = unrotated[i];
  c->build_view();
  view_.view = &v.view_transform;
}

BrslEditArea::~BrslEditArea() {
  // The window's entry goes, whichever edit area it names.
  edit_area_registry().erase(window_);
  release_brush_ghost(ghost_);
}

bool BrslEditArea::IsCurrent() const { return current_edit_area() == this; }

bool BrslEditArea::AllowsRecoveryCopy() const {
  return canvas_ && !brush_creator_ && !(canvas_->flags & kCloneSourceFlag);
}

CBrushGhost* BrslEditArea::GetBrushGhost() {
  return brush_ghost_for(ghost_, &view_, brush_ghost_preferences().enhanced != 0);
}

int32_t BrslEditArea::Invalidate() {
  if (!view_.native) return 0;
  const RECT r{rect_.left, rect_.top, rect_.right, rect_.bottom};
  return ::InvalidateRect(view_.native, &r, FALSE);
}

void BrslEditArea::InvalidateArea(const ShortRect& window_rect) {
  if (!view_.native) return;
  const RECT own{rect_.left, rect_.top, rect_.right, rect_.bottom};
  const RECT asked = win32_rect(window_rect);
  RECT common{};
  if (!IntersectRect(&common, &own, &asked)) return;
  ::InvalidateRect(view_.native, &common, FALSE);
}

void BrslEditArea::RefreshView() {
  if (canvas_) canvas_->build_view();
  Invalidate();
}

void BrslEditArea::UpdateWindowTitle() {
  if (!canvas_ || !view_.native) return;
  const std::wstring name = shortened_name(utf8_to_w(canvas_->file_name));
  const int64_t percent = (static_cast<int64_t>(canvas_->view.zoom) * 100 + 800) / 65536;
  std::wstring title;
  if (!get_indexed_wstring(title, kTitleList, kDocumentTitleItem) || title.empty()) title = L"{name}";
  replace_all(title, L"{percent}", std::to_wstring(percent) + L"%");
  replace_all(title, L"{name}", name);
  SetWindowTextW(view_.native, title.c_str());
}

ShortPoint BrslEditArea::DocPointToWindow(ShortPoint document_point) const {
  return canvas_ ? canvas_->doc_point_to_window(document_point) : ShortPoint{};
}

int32_t BrslEditArea::InverseZoom() const { return canvas_ ? canvas_->inverse_zoom() : 0x10000; }

int32_t BrslEditArea::DocStepPerScreenPixel() const { return canvas_ ? canvas_->doc_step_per_screen_pixel() : 0x10000; }

ShortRect BrslEditArea::DocRectToWindowBounds(const ShortRect& document_rect) const {
  return canvas_ ? canvas_->doc_rect_to_window_bounds(document_rect) : document_rect;
}

const ShortRect& BrslEditArea::ViewRect() const { return view_.canvas_area; }
