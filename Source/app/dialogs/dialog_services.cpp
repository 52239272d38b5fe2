#include "app/dialogs/dialog_services.h"

#include <cstring>

#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/screen_geometry.h"
#include "RgbColor16.h"
#include "sys_colors.h"
#include "tbx_control.h"
#include "tbx_draw.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_resource.h"
#include "tbx_text.h"
#include "tbx_textedit.h"
#include "tbx_window.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

constexpr uint8_t kItemKindMask = 0x7F;
constexpr uint32_t kListDefType = fourcc("LDEF");
constexpr int16_t kGroupTitleRise = 12;  // the title's line above the frame's top edge
constexpr int16_t kGroupTitlePad = 4;
constexpr uint16_t kTabCharacter = 9;
constexpr int16_t kSelectAllEnd = 32767;

TbxModalFilterProc standard_filter = nullptr;

bool is_control_kind(uint8_t kind) { return kind >= kTbxButtonItem && kind <= kTbxControlItem; }

bool contains(const ShortRect& r, ShortPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

RgbColor16 rgb16_of(COLORREF c) {
  return RgbColor16{static_cast<uint16_t>(GetRValue(c) * 257), static_cast<uint16_t>(GetGValue(c) * 257),
                    static_cast<uint16_t>(GetBValue(c) * 257)};
}

// The next enabled, shown edit item after the current one, wrapping around once (the current one
// itself when it is the only one).
int16_t next_edit_item(TbxDialogPtr dialog, int16_t current) {
  int16_t count = tbx_count_dialog_items(dialog);
  for (int16_t step = 1; step <= count; ++step) {
    auto item = static_cast<int16_t>((current - 1 + step) % count + 1);
    int16_t kind = 0;
    ShortRect rect;
    tbx_get_dialog_item(dialog, item, &kind, nullptr, &rect);
    if ((kind & kItemKindMask) == kTbxEditTextItem && !(kind & kTbxItemDisabled) && rect.left < kTbxHiddenItemLeft)
      return item;
  }
  return 0;
}

bool handle_mouse_down(const TbxEventRecord& event, TbxDialogPtr dialog, int16_t* out_item) {
  int16_t count = tbx_count_dialog_items(dialog);
  bool result = false;
  for (int16_t item = 1; item <= count; ++item) {
    int16_t kind = 0;
    void* handle = nullptr;
    ShortRect rect;
    tbx_get_dialog_item(dialog, item, &kind, &handle, &rect);
    if (!contains(rect, event.where)) continue;
    if (kind & kTbxItemDisabled) return result;
    *out_item = item;
    auto base = static_cast<uint8_t>(kind & kItemKindMask);
    if (is_control_kind(base)) {
      auto* control = static_cast<TbxControlHandle>(handle);
      if (!control || control->contrlHilite == 255) return result;
      return tbx_track_mouse_in_control(control, event.where, nullptr) != 0;
    }
    if (base == kTbxEditTextItem) {
      TbxTextEditHandle te = tbx_dialog_text_edit(dialog);
      if (te) tbx_text_deactivate(te);
      if (tbx_dialog_edit_field(dialog) != item - 1) {
        // The layer hands the old item its text and attaches the record to this one, scrolling on.
        tbx_select_item_text(dialog, item, -1, -2);
        te = tbx_dialog_text_edit(dialog);
      }
      if (te) {
        tbx_text_activate(te);
        tbx_text_click(event.where, (event.modifiers & kTbxShiftKey) != 0, te);
      }
    }
    result = true;
  }
  return result;
}

}  // namespace

TbxDialogPtr new_dialog_centered(int16_t template_id, void* storage, TbxWindowRecord* behind) {
  TbxDialogPtr dialog = tbx_new_dialog(template_id, storage, behind);
  if (!dialog) return nullptr;
  ShortRect monitor = main_monitor_rect(get_screen_geometry());
  const ShortRect& bounds = dialog->port.portRect;
  int32_t width = bounds.right - bounds.left;
  int32_t height = bounds.bottom - bounds.top;
  auto left = static_cast<int16_t>(monitor.left + (monitor.right - monitor.left - width) / 2);
  auto top = static_cast<int16_t>(monitor.top + (monitor.bottom - monitor.top - height) / 2);
  tbx_move_window(dialog, left, top, true);
  return dialog;
}

TbxDialogPtr new_dialog_shown(int16_t template_id, void* storage, TbxWindowRecord* behind) {
  TbxDialogPtr dialog = new_dialog_centered(template_id, storage, behind);
  if (!dialog) return nullptr;
  set_cursor_by_id(-1, 1);
  tbx_show_window(dialog);
  draw_default_button_ring(dialog);
  return dialog;
}

bool dialog_handle_event(TbxEventRecord* event, TbxDialogPtr dialog, int16_t* item) {
  tbx_set_current_port(&dialog->port);
  TbxTextEditHandle te = tbx_dialog_text_edit(dialog);
  int16_t current = static_cast<int16_t>(tbx_dialog_edit_field(dialog) + 1);
  bool editing = te && current > 0;
  switch (event->what) {
    case kTbxMouseDown:
      if (tbx_count_dialog_items(dialog) <= 0) return false;
      return handle_mouse_down(*event, dialog, item);
    case kTbxKeyDown:
    case kTbxAutoKey: {
      if (!editing) return false;
      auto character = static_cast<uint16_t>(event->message & 0xFF);
      if (character == kTabCharacter) {
        int16_t next = next_edit_item(dialog, current);
        if (next > 0) tbx_select_item_text(dialog, next, 0, kSelectAllEnd);
        *item = next > 0 ? next : current;
        return true;
      }
      tbx_text_key(static_cast<int16_t>(character), te);
      *item = current;
      return true;
    }
    case kTbxUpdateEvent:
      tbx_begin_window_redraw(dialog);
      tbx_update_dialog(dialog, dialog->port.visRgn);
      tbx_end_window_redraw(dialog);
      return false;
    case kTbxActivateEvent:
      if (editing) {
        if (event->modifiers & kTbxActiveFlag) tbx_text_activate(te);
        else tbx_text_deactivate(te);
      }
      return false;
    default:
      if (editing) tbx_text_idle(te);
      return false;
  }
}

void install_dialog_key_filter() { standard_filter = tbx_get_standard_dialog_filter(); }

bool dialog_key_filter(TbxEventRecord* event, TbxDialogPtr dialog, int16_t* item) {
  if (event->what != kTbxKeyDown) return false;
  if (!standard_filter) install_dialog_key_filter();
  return standard_filter && standard_filter(dialog, event, item);
}

void draw_group_frame(TbxDialogPtr dialog, const ShortRect& rect, int16_t item, bool with_title) {
  tbx_set_current_port(&dialog->port);
  ShortRect erase{static_cast<int16_t>(rect.top - kGroupTitleRise), rect.left, rect.bottom, rect.right};
  tbx_erase_rect(&erase);
  RgbColor16 shadow = rgb16_of(GetSysColor(COLOR_BTNSHADOW));
  tbx_set_fore_color(&shadow);
  ShortRect outer{static_cast<int16_t>(rect.top - 1), rect.left, static_cast<int16_t>(rect.bottom - 1), rect.right};
  tbx_frame_rect(&outer);
  RgbColor16 light = rgb16_of(GetSysColor(COLOR_BTNHIGHLIGHT));
  tbx_set_fore_color(&light);
  ShortRect inner{rect.top, static_cast<int16_t>(rect.left + 1), rect.bottom, static_cast<int16_t>(rect.right + 1)};
  tbx_frame_rect(&inner);
  if (!with_title) return;
  void* handle = nullptr;
  tbx_get_dialog_item(dialog, static_cast<int16_t>(item + 1), nullptr, &handle, nullptr);
  unsigned char title[256] = {};
  if (handle) tbx_get_item_text(handle, title);
  ShortRect behind_title{static_cast<int16_t>(rect.top - kGroupTitleRise), rect.left, rect.bottom,
                         static_cast<int16_t>(rect.left + tbx_pstr_width(title) + kGroupTitlePad)};
  tbx_erase_rect(&behind_title);
  tbx_move_pen_to(rect.left, rect.bottom);
  RgbColor16 black{};
  tbx_set_fore_color(&black);
  tbx_draw_pstr(title);
}

TbxHandle install_list_def_stub(int16_t resource_id, TbxListDefProc proc) {
  TbxHandle definition = tbx_find_resource(kListDefType, resource_id);
  if (!definition) return nullptr;
  // Our addresses are pointer-sized, so the jump is followed by all of the address's bytes.
  constexpr int32_t kJumpSize = static_cast<int32_t>(sizeof(uint16_t) + sizeof(proc));
  if (tbx_get_handle_size(definition) < kJumpSize) {
    tbx_set_handle_size(definition, kJumpSize);
    if (tbx_get_handle_size(definition) < kJumpSize) return nullptr;
  }
  tbx_lock_handle(definition);
  auto* bytes = reinterpret_cast<uint8_t*>(*definition);
  bytes[0] = static_cast<uint8_t>(kTbxListDefJump >> 8);
  bytes[1] = static_cast<uint8_t>(kTbxListDefJump & 0xFF);
  std::memcpy(bytes + 2, &proc, sizeof proc);
  return definition;
}

int16_t window_global_origin(TbxWindowRecord* window, int16_t* h, int16_t* v) {
  tbx_set_current_port(&window->port);
  const TbxCGrafPort* screen = tbx_screen_port();
  int32_t sh = screen ? screen->globalOriginH : 0;
  int32_t sv = screen ? screen->globalOriginV : 0;
  *h = static_cast<int16_t>(window->port.globalOriginH - sh);
  *v = static_cast<int16_t>(window->port.globalOriginV - sv);
  return *h;
}

void move_window_on_screen(TbxWindowRecord* window, int16_t h, int16_t v) {
  tbx_set_current_port(&window->port);
  const TbxCGrafPort* screen = tbx_screen_port();
  int32_t x = h + (screen ? screen->globalOriginH : 0);
  int32_t y = v + (screen ? screen->globalOriginV : 0);
  if (x < 0) x = 0;
  int16_t menu_bar = tbx_menu_bar_height();
  if (y < menu_bar) y = menu_bar;
  const ShortRect& bounds = window->port.portRect;
  int32_t max_x = desktop_bounds.right - (bounds.right - bounds.left);
  int32_t max_y = desktop_bounds.bottom - (bounds.bottom - bounds.top);
  if (x > max_x) x = max_x;
  if (y > max_y) y = max_y;
  tbx_move_window(window, static_cast<int16_t>(x), static_cast<int16_t>(y), true);
}

uint16_t current_modifier_keys() {
  auto down = [](int vk) { return (static_cast<uint16_t>(GetAsyncKeyState(vk)) & 0x8000) != 0; };
  uint16_t keys = 0;
  if (down(VK_SHIFT)) keys |= kTbxShiftKey;
  if (down(VK_CONTROL)) keys |= kTbxControlKey | kTbxCmdKey;
  if (down(VK_MENU)) keys |= kTbxOptionKey;
  return keys;
}

void cursor_screen_position(int32_t* h, int32_t* v) {
  POINT p{};
  GetCursorPos(&p);
  *h = p.x;
  *v = p.y;
}
