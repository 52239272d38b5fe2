#include "windows/document_lifecycle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/frame/host_globals.h"
#include "app/frame/interface_state.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/app_services.h"
#include "app/frame/startup.h"
#include "app/text/string_lists.h"
#include "app/text/text_conversions.h"
#include "color/CMDocument.h"
#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "content/contents_manager.h"
#include "content/current_paper.h"
#include "content/papers/paper_selector.h"
#include "document/layers/current_layer.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layers_palette.h"
#include "document/layers/shape_tool_cursor.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "effects/underpainting.h"
#include "files/movies/frame_stack_window.h"
#include "files/movies/frame_stack_names.h"
#include "files/movies/movie_frames.h"
#include "Framework/Object.h"
#include "Framework/StringTable.h"
#include "Framework/Windows/DockedWindows.h"
#include "palettes/info_palette.h"
#include "palettes/palette_list.h"
#include "palettes/palette_text_entry.h"
#include "QZCharset.h"
#include "RarozOda/BLEventHandler.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/marquee.h"
#include "selection/selection_outline.h"
#include "selection/select_none.h"
#include "selection/selection_readouts.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "TbxCGrafPort.h"
#include "TbxWindowRecord.h"
#include "gdi.h"
#include "text/text_palette.h"
#include "tools/tool_modes.h"
#include "tools/wand/magic_wand.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "view/composition_grids.h"
#include "view/guides.h"
#include "view/rulers.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_mouse.h"
#include "windows/edit_area_registry.h"
#include "windows/edit_area_update.h"
#include "windows/view/view_margins.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"
#include "windows/window_faults.h"

namespace {

constexpr int16_t kDocumentWindowDefinition = 8;
constexpr int16_t kMessageList = 1;
constexpr int16_t kUntitledItem = 6;
constexpr int16_t kBrushCreatorNameList = 800;
constexpr int16_t kBrushCreatorNameItem = 1;
constexpr int16_t kNoCanvasAlert = 73;
constexpr int16_t kSmallestStoredWindow = 50;
constexpr int32_t kSmallestFittedWindow = 100;
// The caption keeps this much beside its title: before it and before the buttons.
constexpr int32_t kTitleMargins = 4 + 2 + 4;
// The cascade's step until start-up has measured the title bar, and how far it goes at most.
constexpr int32_t kCascadeStepBeforeStartUp = 23;
constexpr int32_t kMostCascadedWindows = 64;
// The controls the new view's zoom and rotation go to.
constexpr int16_t kBrushDabPreviewControl = 23;
constexpr double kWindowFractions[] = {1.0,        2.0 / 3.0,  0.5,        1.0 / 3.0,  0.25,  1.0 / 6.0,
                                       1.0 / 8.0,  1.0 / 12.0, 1.0 / 16.0, 1.0 / 20.0, 0.0425};
// Palettes that take room from the document area: the property bar (3) along the top or the
// bottom, the toolbox (1) at the left, and every palette from 6 on at the right.
constexpr int16_t kToolboxPalette = 1;
constexpr int16_t kPropertyBarPalette = 3;
constexpr int16_t kFirstSidePalette = 6;

int32_t metric(int index, int32_t before_start_up) {
  const int32_t v = frame_metrics()[index];
  return v ? v : before_start_up;
}

ShortRect screen_of(const RECT& r) {
  return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                   static_cast<int16_t>(r.right)};
}

// The window behind which a new document window goes: the last floating window met before the
// first document window, from the front; in front of all when there is none.
TbxWindowRecord* new_window_place() {
  TbxWindowRecord* last_floating = last_floating_window_above_documents();
  return last_floating ? last_floating : kTbxInFront;
}

// The content area of the document's window on screen.
ShortRect window_content_on_screen(BrslEditArea* area) {
  ShortRect r{};
  if (TbxWindowRecord* w = area->GetToolboxWindow()) tbx_window_screen_rect(w, kTbxContentRect, &r);
  return r;
}

bool window_zoomed(BrslDocWindow* w) {
  HWND native = w ? w->NativeWindow() : nullptr;
  return native && IsZoomed(native);
}

}  // namespace

int32_t vertical_scroll_bar_width() { return metric(3, 15); }
int32_t horizontal_scroll_bar_height() { return metric(2, 15); }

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

int16_t& untitled_counter() {
  static int16_t counter = 1;
  return counter;
}

std::string& default_document_name(std::string& out) {
  // Without the string files the table answers a key with its miss form, which is no name.
  StringTable* table = StringTable::Instance();
  std::wstring text;
  if (table->Contains(L"File New Dialog", L"Default Document Name"))
    text = table->LookupPath("File New Dialog|Default Document Name");
  if (text.empty()) text = L"Untitled-{0}";
  const size_t at = text.find(L"{0}");
  // A played-back script may have given an open document the name this number makes: the next
  // free number serves, so that no two windows share a title.
  for (;;) {
    std::wstring name = text;
    if (at != std::wstring::npos) name.replace(at, 3, std::to_wstring(untitled_counter()++));
    out = w_to_utf8(name);
    if (at == std::wstring::npos || !document_name_in_use(out, nullptr)) return out;
  }
}

bool document_name_in_use(const std::string& name, const canvas* except) {
  ListHead& list = document_list();
  for (ListNode* node = list.next; node != &list; node = node->next) {
    const canvas* c = document_of_link(node);
    if (c != except && c->file_name == name) return true;
  }
  return false;
}

canvas* create_document_canvas(int16_t width, int16_t height, const std::string& path, double resolution,
                               int16_t width_unit, int16_t height_unit, int16_t resolution_unit,
                               uint32_t paper_color, bool flag) {
  // The paper goes in opaque; the canvas keeps the colour as it was given.
  canvas* c = create_canvas(height, width, path, paper_color | 0xFF000000u, flag);
  if (!c) return nullptr;
  c->resolution = static_cast<float>(resolution);
  c->resolution_units[0] = width_unit;
  c->resolution_units[1] = height_unit;
  c->resolution_units[2] = resolution_unit;
  c->resolution_units[3] = resolution_unit;
  CanvasSelectionState& s = c->selection_state;
  s.marquee_shown = 0;
  s.mask_selection = 0;
  s.draw_mode = 0;
  s.friskets_rasterised = 0;
  s.pixel_mask = 0;
  c->frisket_state = 0;
  c->draw_restricted = c->draw_inside = 0;
  list_head_init(c->frisket_list);
  c->paper_colour = paper_color;
  c->paper_name = current_paper_name();
  return c;
}

bool new_document(int16_t width, int16_t height, double resolution, int16_t width_unit, int16_t height_unit,
                  int16_t resolution_unit, uint32_t paper_color, int16_t mode, const std::string& name) {
  std::string document_name = name;
  if (mode >= 1) {
    std::wstring text;
    get_indexed_wstring(text, kBrushCreatorNameList, kBrushCreatorNameItem);
    document_name = w_to_utf8(text);
  } else if (document_name.empty()) {
    default_document_name(document_name);
  }
  const std::string path = ContentsManager::Instance()->GetFolderPath(kUserContentFolder).StrGet() + document_name;
  canvas* c = create_document_canvas(width, height, path, resolution, width_unit, height_unit, resolution_unit,
                                     paper_color, true);
  if (!c) {
    error_alert(kNoCanvasAlert);
    return false;
  }
  if (BrslEditArea* front = current_edit_area(); front && front->IsBrushCreator() && front->brushCreatorHandler) {
    front->brushCreatorHandler->Show(false, false);
    front->brushCreatorHandler->Deactivate();
  }
  if (!open_document_window(c, mode > 0, "")) return false;
  if (BrslEditArea* area = edit_area_of(c); area && area->IsBrushCreator()) {
    c->brush_creator_handler = new BLEventHandler(area, mode != 2);
    c->brush_creator_handler->Show(true, true);
  }
  return true;
}

ShortRect& document_area_rect(ShortRect& out) {
  RECT client{};
  HWND main = host_globals().mainWindow;
  if (main && GetClientRect(main, &client)) {
    POINT o{0, 0};
    ClientToScreen(main, &o);
    OffsetRect(&client, o.x, o.y);
    out = screen_of(client);
  } else {
    // Without the frame window (before start-up made it) the main screen's work area serves.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    out = screen_of(work);
  }
  auto structure = [](const PaletteRecord* p, ShortRect* r) {
    if (!p || !p->window || !p->window->visible) return false;
    tbx_window_screen_rect(p->window, kTbxStructureRect, r);
    return true;
  };
  ShortRect s;
  if (structure(find_palette_by_id(kPropertyBarPalette), &s)) {
    if (std::abs(s.top - out.top) <= 2) out.top = s.bottom;
    if (std::abs(s.bottom - out.bottom) <= 2) out.bottom = s.top;
  }
  if (structure(find_palette_by_id(kToolboxPalette), &s) && std::abs(s.left - out.left) <= 6) out.left = s.right;
  for (bool changed = true; changed;) {
    changed = false;
    for (PaletteRecord* p : palette_list())
      if (p && p->id >= kFirstSidePalette && structure(p, &s) && s.left < out.right && std::abs(s.right - out.right) <= 2) {
        out.right = s.left;
        changed = true;
      }
  }
  // The custom windows docked to the main window's edges cover the documents' edge rows, scroll
  // bars and zoom controls just as the palettes do; each takes its whole edge's strip.
  using Vantyr::Brisal::Framework::DockedWindowPlace;
  for (const DockedWindowPlace& place : Vantyr::Brisal::Framework::DockedWindows::Instance().Places()) {
    const int32_t left = place.screen.x, top = place.screen.y;
    const int32_t right = left + place.screen.width, bottom = top + place.screen.height;
    if (right <= out.left || left >= out.right || bottom <= out.top || top >= out.bottom) continue;
    switch (place.dock) {
      case Vantyr::Brisal::Framework::kDockTop:
        out.top = static_cast<int16_t>(std::max<int32_t>(out.top, bottom));
        break;
      case Vantyr::Brisal::Framework::kDockLeft:
        out.left = static_cast<int16_t>(std::max<int32_t>(out.left, right));
        break;
      case Vantyr::Brisal::Framework::kDockRight:
        out.right = static_cast<int16_t>(std::min<int32_t>(out.right, left));
        break;
      case Vantyr::Brisal::Framework::kDockBottom:
        out.bottom = static_cast<int16_t>(std::min<int32_t>(out.bottom, top));
        break;
      default:
        break;
    }
  }
  return out;
}

namespace {

// One axis of a frame held between the limits that apply: a move shifts the span back inside
// first, never past the area's other edge (a caption pushed out of reach could not be taken
// again), and whatever still reaches over a limit is cut.
void hold_span(int16_t& low, int16_t& high, int16_t low_limit, int16_t high_limit, bool at_low, bool at_high,
               bool shift) {
  if (shift && at_high && high > high_limit) {
    const int32_t d = std::min<int32_t>(high - high_limit, std::max<int32_t>(0, low - low_limit));
    low = static_cast<int16_t>(low - d);
    high = static_cast<int16_t>(high - d);
  }
  if (shift && at_low && low < low_limit) {
    const int32_t d = std::min<int32_t>(low_limit - low, std::max<int32_t>(0, high_limit - high));
    low = static_cast<int16_t>(low + d);
    high = static_cast<int16_t>(high + d);
  }
  if (at_low && low < low_limit) low = low_limit;
  if (at_high && high > high_limit) high = high_limit;
  if (high < low) high = low;
}

}  // namespace

ShortRect frame_clear_of_docked_windows(const ShortRect& frame, const ShortRect& inset, bool resized) {
  using namespace Vantyr::Brisal::Framework;
  const uint16_t edges = DockedWindows::Instance().DockedEdges();
  if (edges == 0) return frame;
  ShortRect area;
  document_area_rect(area);
  ShortRect r{static_cast<int16_t>(frame.top + inset.top), static_cast<int16_t>(frame.left + inset.left),
              static_cast<int16_t>(frame.bottom - inset.bottom), static_cast<int16_t>(frame.right - inset.right)};
  hold_span(r.top, r.bottom, area.top, area.bottom, edges & kDockTop, edges & kDockBottom, !resized);
  hold_span(r.left, r.right, area.left, area.right, edges & kDockLeft, edges & kDockRight, !resized);
  return ShortRect{static_cast<int16_t>(r.top - inset.top), static_cast<int16_t>(r.left - inset.left),
                   static_cast<int16_t>(r.bottom + inset.bottom), static_cast<int16_t>(r.right + inset.right)};
}

void keep_document_windows_clear() {
  auto screen_rect_of = [](HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return ShortRect{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left), static_cast<int16_t>(r.bottom),
                     static_cast<int16_t>(r.right)};
  };
  auto same = [](const ShortRect& a, const ShortRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  };
  ListHead& list = document_list();
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    canvas* c = document_of_link(n);
    BrslDocWindow* w = c ? c->window : nullptr;
    HWND native = w ? w->NativeWindow() : nullptr;
    if (!native || !IsWindowVisible(native) || IsIconic(native)) continue;
    constexpr UINT kKeepPlace = SWP_NOZORDER | SWP_NOACTIVATE;
    const ShortRect now = screen_rect_of(native);
    if (IsZoomed(native)) {
      // A maximised window is laid over its parent's whole client area again, which the frame's
      // rule then cuts to the room there is now; a window already in place is left alone, so a
      // layout along the edges that moves nothing redraws nothing.
      HWND parent = GetParent(native);
      RECT whole{};
      if (parent) {
        GetClientRect(parent, &whole);
        MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&whole), 2);
      } else {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &whole, 0);
      }
      const ShortRect inset = maximised_frame_inset(native);
      const ShortRect full{static_cast<int16_t>(whole.top - inset.top), static_cast<int16_t>(whole.left - inset.left),
                           static_cast<int16_t>(whole.bottom + inset.bottom), static_cast<int16_t>(whole.right + inset.right)};
      if (same(frame_clear_of_docked_windows(full, inset, true), now)) continue;
      POINT origin{0, 0};
      if (parent) ClientToScreen(parent, &origin);
      SetWindowPos(native, nullptr, full.left - origin.x, full.top - origin.y, full.right - full.left, full.bottom - full.top,
                   kKeepPlace);
    } else if (!same(frame_clear_of_docked_windows(now, ShortRect{}, false), now)) {
      SetWindowPos(native, nullptr, 0, 0, 0, 0, kKeepPlace | SWP_NOMOVE | SWP_NOSIZE);
    }
  }
}

namespace {

// The room a new document window's content may take: the document area less the window's frame
// and title bar, one pixel to the right.
ShortRect document_window_room() {
  ShortRect r;
  document_area_rect(r);
  r.top = static_cast<int16_t>(r.top + metric(17, 0));
  r.left = static_cast<int16_t>(r.left + metric(15, 0));
  r.right = static_cast<int16_t>(r.right - metric(15, 0));
  r.bottom = static_cast<int16_t>(r.bottom - metric(14, 0));
  tbx_offset_rect(&r, 1, 0);
  return r;
}

bool document_window_content_at(int16_t top, int16_t left) {
  ListHead& list = document_list();
  for (ListNode* n = list.next; n && n != &list; n = n->next) {
    canvas* c = document_of_link(n);
    TbxWindowRecord* w = c && c->window ? c->window->GetToolboxWindow() : nullptr;
    if (!w || !w->visible) continue;
    ShortRect content{};
    tbx_window_screen_rect(w, kTbxContentRect, &content);
    if (content.top == top && content.left == left) return true;
  }
  return false;
}

// How far the frame reaches beyond the content on the left and across both sides. An icon has
// no content to measure against, so its frame is the one its style gives when it is restored.
struct FrameEdges {
  int32_t left = 0;
  int32_t across = 0;
};

FrameEdges frame_edges(HWND native) {
  if (IsIconic(native)) {
    RECT outer{0, 0, 0, 0};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(native, GWL_STYLE)) & ~WS_MINIMIZE, FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(native, GWL_EXSTYLE)));
    return FrameEdges{-outer.left, outer.right - outer.left};
  }
  RECT frame{}, client{};
  GetWindowRect(native, &frame);
  GetClientRect(native, &client);
  POINT origin{0, 0};
  ClientToScreen(native, &origin);
  return FrameEdges{origin.x - frame.left, (frame.right - frame.left) - client.right};
}

// The frame width that shows the window's whole title beside its caption's buttons.
int32_t frame_width_for_title(HWND native) {
  const int length = GetWindowTextLengthW(native);
  if (length <= 0) return 0;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(native, text.data(), length + 1)));
  HDC dc = GetWindowDC(native);
  if (!dc) return 0;
  SIZE extent{};
  const BOOL measured = GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  ReleaseDC(native, dc);
  if (!measured) return 0;
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(native, GWL_STYLE));
  int32_t buttons = 0;
  if (style & WS_SYSMENU) buttons = 1 + ((style & WS_MAXIMIZEBOX) ? 1 : 0) + ((style & WS_MINIMIZEBOX) ? 1 : 0);
  return extent.cx + kTitleMargins + buttons * GetSystemMetrics(SM_CXSIZE) + frame_edges(native).across;
}

// As wide as the title needs, as far as the room for documents goes. It grows by an even amount,
// so that the image centred in it falls on the same whole pixels as in the window it had.
int32_t content_width_for_title(HWND native, int32_t content_left, int32_t width, int32_t frame_width) {
  const int32_t most = document_window_room().right - content_left;
  int32_t grow = frame_width_for_title(native) - frame_width;
  grow += grow & 1;
  return std::min(most, width + grow);
}

}  // namespace

bool move_below_document_title_bars(ShortRect& frame, const ShortRect& room) {
  const auto height = static_cast<int16_t>(frame.bottom - frame.top);
  ShortRect moved = frame;
  // Each step down may meet the title bar of the next window of a cascade.
  for (bool again = true; again;) {
    again = false;
    ListHead& list = document_list();
    for (ListNode* n = list.next; n && n != &list; n = n->next) {
      canvas* c = document_of_link(n);
      TbxWindowRecord* w = c && c->window ? c->window->GetToolboxWindow() : nullptr;
      if (!w || !w->visible) continue;
      ShortRect outer{}, content{}, common{};
      tbx_window_screen_rect(w, kTbxStructureRect, &outer);
      tbx_window_screen_rect(w, kTbxContentRect, &content);
      const ShortRect title{outer.top, outer.left, content.top, outer.right};
      if (!tbx_intersect_rect(&moved, &title, &common)) continue;
      if (content.top + height > room.bottom) return false;
      moved.top = content.top;
      moved.bottom = static_cast<int16_t>(content.top + height);
      again = true;
    }
  }
  if (moved.top == frame.top) return false;
  frame = moved;
  return true;
}

namespace {

// A minimised window keeps its slot's size: the width the title needs goes to the rectangle it
// comes back at, by the same rule as an open window's.
bool widen_restored_rect_for_title(HWND native) {
  WINDOWPLACEMENT placed{};
  placed.length = sizeof placed;
  if (!GetWindowPlacement(native, &placed)) return false;
  RECT normal = placed.rcNormalPosition;
  MapWindowPoints(GetParent(native), nullptr, reinterpret_cast<POINT*>(&normal), 2);
  const FrameEdges edges = frame_edges(native);
  const int32_t width = (normal.right - normal.left) - edges.across;
  const int32_t wanted = content_width_for_title(native, normal.left + edges.left, width, normal.right - normal.left);
  if (wanted <= width) return false;
  placed.rcNormalPosition.right += wanted - width;
  return SetWindowPlacement(native, &placed) != FALSE;
}

}  // namespace

bool widen_document_window_for_title(TbxWindowRecord* window) {
  HWND native = window ? tbx_get_native_window(window) : nullptr;
  if (!native) return false;
  if (IsIconic(native)) return widen_restored_rect_for_title(native);
  RECT frame{};
  GetWindowRect(native, &frame);
  ShortRect content{};
  tbx_window_screen_rect(window, kTbxContentRect, &content);
  const int32_t width = content.right - content.left;
  const int32_t wanted = content_width_for_title(native, content.left, width, frame.right - frame.left);
  if (wanted <= width) return false;
  tbx_size_window(window, static_cast<int16_t>(wanted), static_cast<int16_t>(content.bottom - content.top), true);
  return true;
}

ShortRect cascaded_document_window_rect(const ShortRect& first) {
  // One title bar down and across per window already there, so that every title stays in sight.
  const int32_t step = metric(17, kCascadeStepBeforeStartUp);
  const ShortRect room = document_window_room();
  for (int32_t k = 0; k < kMostCascadedWindows; ++k) {
    ShortRect r = first;
    tbx_offset_rect(&r, static_cast<int16_t>(k * step), static_cast<int16_t>(k * step));
    // A window that would reach out of the room is cut to it; once that would leave too little of
    // it, the cascade starts again at the first place.
    r.right = std::min(r.right, room.right);
    r.bottom = std::min(r.bottom, room.bottom);
    if (k > 0 && (r.right - r.left < kSmallestFittedWindow || r.bottom - r.top < kSmallestFittedWindow)) break;
    if (!document_window_content_at(r.top, r.left)) return r;
  }
  return first;
}

ShortRect default_document_window_rect(canvas* c, bool brush_creator) {
  const int32_t zoom = c ? c->view.zoom : 0x10000;
  const int32_t height = c ? (c->height * zoom + 0x8000) >> 16 : 0;
  const int32_t width = c ? (c->width * zoom + 0x8000) >> 16 : 0;
  ShortRect r = document_window_room();
  const int32_t bars_w = vertical_scroll_bar_width(), bars_h = horizontal_scroll_bar_height();
  if (brush_creator) {
    const ViewMargins& m = view_margins(true);
    r.right = static_cast<int16_t>(r.left + width + bars_w + m.left + m.right);
    r.bottom = static_cast<int16_t>(r.top + height + bars_h + m.top + m.bottom);
    return r;
  }
  for (double f : kWindowFractions) {
    const int32_t w = std::max(kSmallestFittedWindow, static_cast<int32_t>(bars_w + width * f));
    const int32_t h = std::max(kSmallestFittedWindow, static_cast<int32_t>(bars_h + height * f));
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
  BrslDocWindow* front = front_document_window();
  // Full-screen view carries over to the new window. A front window that is only maximised is
  // not in it: it stays as it is, and the new window opens maximised in front of it, as windows
  // of the document area do, with its scroll bars and controls.
  const bool was_full_screen = front && full_screen_flag();
  const bool front_maximised = front && !was_full_screen && window_zoomed(front);
  if (was_full_screen) front->LeaveFullScreen();
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->DocumentChanged();
  end_temporary_adjuster();
  WindowHandlerRecord* record = window_faults().new_handler_record();
  if (!record) {
    error_alert(kOutOfMemoryAlert);
    release_cruiser(c);
    return false;
  }
  set_window_handlers_for_kind(record, kWindowKindDocument);
  record->update = update_brush_creator_canvas;
  record->click = document_content_click;
  unsigned char title[256] = {};
  pstring_of_name(c->file_name, title);
  if (title[0] == 0) get_indexed_pstring(title, kMessageList, kUntitledItem);
  TbxWindowRecord* behind = new_window_place();
  if (current_canvas && current_canvas->window && current_canvas != c) current_canvas->window->SetHilited(false);
  ShortRect bounds{};
  if (!bounds_text.empty()) bounds = c->parse_window_bounds(bounds_text);
  const bool default_place =
      bounds.right - bounds.left < kSmallestStoredWindow || bounds.bottom - bounds.top < kSmallestStoredWindow;
  if (default_place) {
    bounds = default_document_window_rect(c, brush_creator);
    // A new window over another at the same place (a clone over its original, say) would look as
    // if nothing had happened.
    if (!brush_creator) bounds = cascaded_document_window_rect(bounds);
  }
  TbxWindowRecord* window =
      window_faults().new_window(&bounds, title, false, kDocumentWindowDefinition, behind, true, 0);
  if (!window) {
    delete record;
    release_cruiser(c);
    return false;
  }
  if (was_full_screen && !brush_creator) front->EnterFullScreen();
  if (!brush_creator) tbx_show_window(window);
  if (c->file_info) {
    c->file_info->window = window;
    c->file_info->shown = brush_creator ? 0 : 1;
  }
  if (record->attach) record->attach(record, window);
  record->document = c;
  window->userState = bounds;
  c->view.rotationAngle = 0;
  BrslWinDocWindow* document_window = window_faults().new_doc_window(window, c, brush_creator);
  if (!document_window) {
    // The window goes with its record, so that nothing is left of the document.
    if (record->forget) record->forget(record);
    delete record;
    tbx_dispose_window(window);
    c->window = nullptr;
    c->port = nullptr;
    release_cruiser(c);
    return false;
  }
  if (!default_place) {
    // The remembered place is the whole window, frame and title bar included, while the window
    // was made from an estimate of its content; now that it has its own frame it goes exactly
    // there, or every reopening would move and grow it by the frame's thickness.
    c->parse_window_bounds(bounds_text);
    tbx_window_screen_rect(window, kTbxContentRect, &window->userState);
  }
  if (was_full_screen && !brush_creator) {
    document_window->EnterFullScreen();
    // It found the frame and the windows as full-screen view left them; leaving it, it goes
    // back to how they were before the view was entered, as the front window does.
    if (canvas* before = front->GetEditArea() ? front->GetEditArea()->GetCanvas() : nullptr)
      std::copy(std::begin(before->view.fullScreenSaved), std::end(before->view.fullScreenSaved), c->view.fullScreenSaved);
  }
  if (front_maximised && !brush_creator)
    SendMessageA(host_globals().clientWindow, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(document_window->NativeWindow()), 0);
  BrslEditArea* area = document_window->GetEditArea();
  document_window->LayoutEditArea();
  area->RefreshView();
  document_window->UpdateScrollBars();
  area->UpdateWindowTitle();
  set_document_changed(c->document_changed, c->colour_document && c->colour_document->ProfileChanged());
  list_prepend(document_list(), c->link);
  if (!brush_creator) window_menu_documents().push_back(area);
  set_current_document(c);
  if (!brush_creator && current_edit_area()) {
    // The new window shows the whole image at the largest zoom up to 100 percent that fits it.
    const ShortRect content = window_content_on_screen(area);
    if (const float fit = fit_scale(area, content); fit > 0.0f)
      set_view_zoom(static_cast<int32_t>(std::min(1.0f, fit) * 65536.0f + 0.5f), area, false, nullptr);
    if (!full_screen_flag() && !window_zoomed(document_window)) {
      // A window sized for a small image would cut its title to nothing: it takes the width the
      // title needs, its image centred in it.
      if (default_place) widen_document_window_for_title(window);
      c->view.docCentre = FixedPoint{c->width * 0x8000, c->height * 0x8000};
      document_window->LayoutEditArea();
      area->RefreshView();
      document_window->UpdateScrollBars();
    }
    area->Invalidate();
  }
  return true;
}

void set_current_document(canvas* c) {
  if (c == current_canvas) return;
  GuardedToolOperation guarded(Vantyr::Brisal::Tools::kDocumentOperationCommand);
  if (!guarded.may_proceed()) return;
  BrslEditArea* old_area = current_edit_area();
  BrslEditArea* new_area = edit_area_of(c);
  if (old_area) old_area->SetActive(false);
  if (new_area) new_area->SetActive(true);
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->DocumentChanged();
  end_temporary_adjuster();
  // A Frames window that cannot stay for the new document goes before its window comes forward:
  // closed later, it would hand the activation back to the window it came with, whose document
  // would then be current again in front of the new one.
  const FrameStackWindowState& frames = frame_stack_window_state();
  if (frames.window && (!c || !c->frame_stack || c->frame_stack->slot_count != frames.built_slot_count))
    close_frame_stack_window();
  if (BrslDocWindow* w = new_area ? new_area->GetDocWindow() : nullptr) w->BringForward();
  if (new_area && new_area->brushCreatorHandler) new_area->brushCreatorHandler->Activate(true, true);
  if (old_area && old_area->brushCreatorHandler) {
    old_area->brushCreatorHandler->Show(false, false);
    old_area->brushCreatorHandler->Deactivate();
  }
  make_canvas_current(c);
  if (c) {
    unsigned char name[256] = {};
    pstring_of_name(c->file_name, name);
    record_pstring(kChangeFileOpcode, name);
  }
  update_undo_availability();
}

void make_canvas_current(canvas* c) {
  photo_panel_resnapshot();
  end_palette_text_entry();
  BrslEditArea* area = edit_area_of(c);
  set_current_edit_area(area);
  current_canvas = c;
  refresh_target_picture();
  if (c && area) {
    area->Invalidate();
    if (rulers_shown(c)) draw_rulers(area);
    if (guides_shown(c)) draw_guides(area->GetView());
  }
  refresh_selection_readouts();
  update_zoom_level_index();
  rebuild_document_menus();
  update_rotation_readout(true);
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  rebuild_channels_list();
  refresh_layer_controls(true);
  // The Layers list is drawn now: left to its next update it would go on showing the other
  // document's layers for a moment.
  redraw_bound_controls(kControlLayerList, true);
  // The document's current layer is the program's now: a text layer shows its settings in the
  // text palette, as when it is chosen in the Layers palette.
  if (c) load_text_palette_from_layer(c->current_layer);
  draw_divine_proportion_overlay(true);
  draw_layout_grid_overlay(true);
  if (c) {
    if (c->paper_name.empty()) c->paper_name = current_paper_name();
    if (c->paper_name != current_paper_name()) {
      PStr255 paper = {};
      TQZStringUTF8(c->paper_name.c_str()).ToPPtr(paper);
      select_paper_by_name(paper);
      // The Papers palette's list shows the document's paper, not the one left before.
      show_current_paper_in_selector();
    }
    set_current_frame_stack(c->frame_stack);
    if (c->frame_stack) open_frame_stack_window();
  } else {
    set_current_frame_stack(nullptr);
  }
  update_menu_state();
  switch (current_tool_id()) {
    case 9:
      if (c) {
        select_none(c);
        deselect_all_layers(c);
      }
      reset_canvas_geometry_tool();
      break;
    case 8:
      if (c) select_none(c);
      reset_fill_work_buffers();
      break;
    default:
      break;
  }
  report_selection_bounds(true);
  update_selected_layers_bounds(true);
  if (!interface_busy_flag()) refresh_info_document_preview();
  invalidate_marquee_bitmap();
}

void pstring_of_name(const std::string& utf8, unsigned char* out) { pstring_from_wide(out, utf8_to_w(utf8).c_str()); }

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

bool close_current_document(bool ask) {
  BrslDocWindow* w = front_document_window();
  if (!w) return false;
  return w->Close(ask);
}

bool close_all_documents(bool ask) {
  // A close makes current only a window behind the closing one: once a document made current
  // behind others is closed, none is current while those in front are still open. They are closed
  // too (the newest first), or a quit would go on and lose their unsaved changes unasked.
  for (;;) {
    BrslEditArea* area = current_edit_area();
    const auto& listed = window_menu_documents();
    if (!area && !listed.empty()) area = listed.back();
    if (!area) return true;
    BrslDocWindow* window = area->GetDocWindow();
    if (!window || !window->Close(ask)) return false;
  }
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
  BrslWinDocWindow* hidden = window_faults().new_doc_window(window, c, false);
  if (!hidden) {
    tbx_dispose_window(window);
    return nullptr;
  }
  hidden->GetEditArea()->RefreshView();
  return hidden;
}
