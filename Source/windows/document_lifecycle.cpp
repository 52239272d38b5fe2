#include "windows/document_lifecycle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "QZCharset.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"
#include "windows/view_margins.h"
#include "windows/view_zoom.h"
#include "windows/window_faults.h"

namespace {

constexpr int16_t kDocumentWindowDefinition = 8;
constexpr int16_t kUntitledList = 1;
constexpr int16_t kUntitledItem = 6;
constexpr int16_t kSmallestStoredWindow = 50;
constexpr int32_t kSmallestFittedWindow = 100;
constexpr double kWindowFractions[] = {1.0,        2.0 / 3.0, 0.5,        1.0 / 3.0, 0.25,  1.0 / 6.0,
                                       1.0 / 8.0,  1.0 / 12.0, 1.0 / 16.0, 1.0 / 20.0, 0.0425};

void pstring_of_name(const std::string& utf8, unsigned char* out) { pstring_from_wide(out, utf8_to_w(utf8).c_str()); }

ShortRect screen_rect() {
  TbxCGrafPort* screen = tbx_screen_port();
  return screen ? screen->portRect : ShortRect{0, 0, 768, 1024};
}

// The new window shows the whole image at the largest zoom up to 100 percent that fits it.
void fit_new_document(BrslEditArea* area) {
  canvas* c = area->GetCanvas();
  if (!c || c->width <= 0 || c->height <= 0) return;
  const ShortRect content = area->GetToolboxWindow()->port.portRect;
  const float down = static_cast<float>(content.bottom - content.top - kScrollBarRoom) / c->height;
  const float across = static_cast<float>(content.right - content.left - kScrollBarRoom) / c->width;
  const float scale = std::min(1.0f, std::min(down, across));
  set_view_zoom(static_cast<int32_t>(std::trunc(scale * 65536.0f + 0.5f)), area, false, nullptr);
  c->view.document_centre = FixedPoint{c->width * 0x8000, c->height * 0x8000};
  if (BrslDocWindow* window = area->GetDocWindow()) window->LayoutEditArea();
  area->RefreshView();
}

}  // namespace

ListHead& document_list() {
  static ListHead list;
  if (list.next == nullptr) list_head_init(list);
  return list;
}

canvas* document_of_link(ListNode* node) { return static_cast<canvas*>(cruiser::from_link(node)); }

std::vector<BrslEditArea*>& window_menu_documents() {
  static std::vector<BrslEditArea*> documents;
  return documents;
}

ShortRect default_document_window_rect(canvas* c, bool brush_creator) {
  const int32_t zoom = c ? c->view.zoom : 0x10000;
  const int32_t image_h = c ? (c->height * zoom + 0x8000) >> 16 : 0;
  const int32_t image_w = c ? (c->width * zoom + 0x8000) >> 16 : 0;
  ShortRect r = screen_rect();
  const int16_t frame_w = static_cast<int16_t>(GetSystemMetrics(SM_CXFRAME));
  const int16_t frame_h = static_cast<int16_t>(GetSystemMetrics(SM_CYFRAME));
  const int16_t caption = static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION));
  r.top = static_cast<int16_t>(r.top + tbx_menu_bar_height() + frame_h + caption);
  r.left = static_cast<int16_t>(r.left + frame_w + 1);
  r.right = static_cast<int16_t>(r.right - frame_w + 1);
  r.bottom = static_cast<int16_t>(r.bottom - frame_h);
  const int32_t bars_w = kScrollBarRoom, bars_h = kScrollBarRoom;
  if (brush_creator) {
    const ViewMargins& m = view_margins(true);
    r.right = static_cast<int16_t>(r.left + image_w + bars_w + m.left + m.right);
    r.bottom = static_cast<int16_t>(r.top + image_h + bars_h + m.top + m.bottom);
    return r;
  }
  for (double f : kWindowFractions) {
    const int32_t w = std::max(kSmallestFittedWindow, static_cast<int32_t>(bars_w + image_w * f));
    const int32_t h = std::max(kSmallestFittedWindow, static_cast<int32_t>(bars_h + image_h * f));
    if (r.left + w <= r.right && r.top + h <= r.bottom) {
      r.right = static_cast<int16_t>(r.left + w);
      r.bottom = static_cast<int16_t>(r.top + h);
      break;
    }
  }
  return r;
}

bool open_document_window(canvas* c, bool brush_creator, const std::string& bounds_text) {
  if (!c) return false;
  unsigned char title[256] = {};
  pstring_of_name(c->file_name, title);
  if (title[0] == 0) get_indexed_pstring(title, kUntitledList, kUntitledItem);
  if (c != current_canvas && current_canvas && current_canvas->window) current_canvas->window->SetHilited(false);
  ShortRect bounds{};
  if (!bounds_text.empty()) bounds = c->parse_window_bounds(bounds_text);
  if (bounds.right - bounds.left < kSmallestStoredWindow || bounds.bottom - bounds.top < kSmallestStoredWindow)
    bounds = default_document_window_rect(c, brush_creator);
  TbxWindowRecord* window =
      window_faults().new_window(&bounds, title, false, kDocumentWindowDefinition, kTbxInFront, true, 0);
  if (!window) {
    release_cruiser(c);
    return false;
  }
  if (!brush_creator) tbx_show_window(window);
  auto* document_window = new BrslWinDocWindow(window, c, brush_creator);
  BrslEditArea* area = document_window->GetEditArea();
  document_window->LayoutEditArea();
  area->RefreshView();
  area->UpdateWindowTitle();
  list_prepend(document_list(), c->link);
  if (!brush_creator) window_menu_documents().push_back(area);
  set_current_document(c);
  if (!brush_creator && current_edit_area()) fit_new_document(area);
  return true;
}

void set_current_document(canvas* c) {
  if (c == current_canvas) return;
  if (current_canvas && current_canvas->window) current_canvas->window->SetHilited(false);
  if (c && c->window) c->window->SetHilited(true);
  make_canvas_current(c);
  // The document's window comes forward and takes the keys.
  if (BrslEditArea* area = edit_area_of(c); area && area->GetToolboxWindow()) tbx_select_window(area->GetToolboxWindow());
}

void make_canvas_current(canvas* c) {
  set_current_edit_area(edit_area_of(c));
  current_canvas = c;
  if (BrslEditArea* area = edit_area_of(c)) area->Invalidate();
  update_zoom_level_index();
  rebuild_document_menus();
  update_menu_state();
}

bool make_document_current_by_name(const unsigned char* name) {
  if (!name) return false;
  ListHead& list = document_list();
  for (ListNode* node = list.next; node != &list; node = node->next) {
    canvas* c = document_of_link(node);
    unsigned char own[256] = {};
    pstring_of_name(c->file_name, own);
    if (own[0] == name[0] && std::memcmp(own + 1, name + 1, name[0]) == 0) {
      set_current_document(c);
      return true;
    }
  }
  return false;
}

bool close_all_documents(bool ask) {
  while (BrslEditArea* area = current_edit_area()) {
    BrslDocWindow* window = area->GetDocWindow();
    if (!window || !window->Close(ask)) return false;
  }
  return true;
}

void redraw_all_documents() {
  ListHead& list = document_list();
  for (ListNode* node = list.next; node != &list;) {
    ListNode* next = node->next;
    document_of_link(node)->invalidate_window();
    node = next;
  }
}

BrslWinDocWindow* new_hidden_doc_window(canvas* c) {
  if (!c) return nullptr;
  const ShortRect bounds{0, 0, static_cast<int16_t>(c->height + kScrollBarRoom),
                         static_cast<int16_t>(c->width + kScrollBarRoom)};
  static const unsigned char kNoTitle[] = "\x00";
  TbxWindowRecord* window =
      window_faults().new_window(&bounds, kNoTitle, false, kDocumentWindowDefinition, kTbxInFront, false, 0);
  if (!window) return nullptr;
  auto* hidden = new BrslWinDocWindow(window, c, false);
  hidden->GetEditArea()->RefreshView();
  return hidden;
}
