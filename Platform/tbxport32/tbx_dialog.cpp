#include "tbx_dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "TbxTextEditRecord.h"
#include "tbx_alert.h"
#include "tbx_control.h"
#include "tbx_control_internal.h"
#include "tbx_dialog_answers.h"
#include "tbx_list_internal.h"
#include "tbx_list.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_region.h"
#include "tbx_resource.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "win32_modal_focus.h"
#include "win32_user.h"

namespace {

constexpr uint32_t kDialogType = fourcc("DLOG");
constexpr uint32_t kItemListType = fourcc("DITL");
constexpr uint32_t kPopupListType = fourcc("TBXD");
constexpr int16_t kHideOffset = 16384;
constexpr int32_t kFlashTicks = 8;

struct Item {
  uint8_t kind = 0;
  ShortRect rect;
  TbxHandle text = nullptr;             // text items and the titles of button items
  TbxControlHandle control = nullptr;   // control items
  TbxUserItemProc proc = nullptr;       // user items
  int16_t resource = 0;                 // icons, pictures and resource controls
  bool popup = false;                   // a native pop-up of the 'TBXD' resource
  // The font, size and style the dialog last drew the item's text in: what the program leaves in
  // the port between drawings (a font of its own for what it draws beside the items) must not
  // show in the item when it is drawn again by itself.
  std::optional<TbxTextStyle> drawnIn;
};

struct Dialog {
  TbxWindowRecord* window = nullptr;
  int16_t id = 0;
  std::vector<Item> items;
  TbxTextEditHandle te = nullptr;
  int16_t editField = -1;  // item - 1
  int16_t defaultItem = 1;
  int16_t cancelItem = 2;
  tbx::DialogDecoration decoration = nullptr;
  // Who had the keyboard when the dialog was made; given back when a dialog that ran modally
  // goes, since the window behind it need not be the one that opened it.
  plat::ModalFocus keyboard;
  bool ran_modal = false;
};

std::unordered_map<TbxWindowRecord*, std::unique_ptr<Dialog>>& dialogs() {
  static std::unordered_map<TbxWindowRecord*, std::unique_ptr<Dialog>> m;
  return m;
}

Dialog* dialog_of(TbxWindowRecord* w) {
  auto it = dialogs().find(w);
  return it == dialogs().end() ? nullptr : it->second.get();
}

Item* item_of(Dialog* d, int16_t item) {
  if (!d || item < 1 || item > static_cast<int16_t>(d->items.size())) return nullptr;
  return &d->items[static_cast<size_t>(item - 1)];
}

// Templates and item lists come from the Resource Manager in memory order.
int16_t read16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t read32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
ShortRect read_rect(const uint8_t* p) {
  ShortRect r;
  std::memcpy(&r, p, sizeof r);
  return r;
}
uint8_t base_kind(uint8_t kind) { return kind & 0x7F; }
bool is_control_kind(uint8_t kind) { return base_kind(kind) >= kTbxButtonItem && base_kind(kind) <= kTbxControlItem; }
bool hidden(const Item& it) { return it.rect.left >= kTbxHiddenItemLeft; }
bool enabled(const Item& it) { return !(it.kind & kTbxItemDisabled); }

std::string text_of(TbxHandle h) {
  if (!h || !*h) return {};
  return std::string(*h, static_cast<size_t>(std::min<int32_t>(tbx_get_handle_size(h), 255)));
}

TbxHandle new_text(const unsigned char* pstr) {
  int32_t n = pstr ? pstr[0] : 0;
  TbxHandle h = tbx_alloc_handle(n);
  if (h && n) std::memcpy(*h, pstr + 1, static_cast<size_t>(n));
  return h;
}

int16_t control_kind_of(uint8_t kind) {
  switch (base_kind(kind)) {
    case kTbxCheckItem: return kTbxCheckBoxProc;
    case kTbxRadioItem: return kTbxRadioButtonProc;
    default: return kTbxPushButtonProc;
  }
}

// The port of a dialog while its items are drawn or hit; the caller's port comes back after.
class DialogPort {
 public:
  explicit DialogPort(Dialog* d) {
    tbx_get_current_port(&saved_);
    if (d) tbx_set_current_port(&d->window->port);
  }
  ~DialogPort() { tbx_set_current_port(saved_); }

 private:
  TbxCGrafPort* saved_ = nullptr;
};

TbxTextStyle port_text_style() {
  TbxTextStyle s;
  if (const TbxCGrafPort* port = tbx_current_port()) {
    s.font = port->txFont;
    s.face = port->txFace;
    s.size = port->txSize;
  }
  return s;
}

void set_port_text_style(const TbxTextStyle& s) {
  tbx_set_text_font(s.font);
  tbx_set_text_size(s.size);
  tbx_set_text_style(s.face);
}

// Static text laid out in its rectangle, broken between words; a word wider than the rectangle
// (a file path, say) is broken after its last character that fits, so it stays inside.
void draw_wrapped(const std::string& text, const ShortRect& r) {
  TbxFontInfo fi;
  tbx_get_font_info(&fi);
  int16_t line_height = static_cast<int16_t>(fi.ascent + fi.descent + fi.leading);
  int16_t width = static_cast<int16_t>(r.right - r.left);
  int16_t v = static_cast<int16_t>(r.top + fi.ascent);
  size_t at = 0;
  while (at < text.size() && v - fi.ascent < r.bottom) {
    size_t end = at, fit = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
      size_t next = text.find_first_of(" \r\n", end + 1);
      if (next == std::string::npos) next = text.size();
      if (tbx_text_width(text.data() + at, static_cast<int32_t>(next - at)) > width) {
        if (fit == at) {
          fit = next;
          while (fit > at + 1 && tbx_text_width(text.data() + at, static_cast<int32_t>(fit - at)) > width) --fit;
        }
        break;
      }
      fit = end = next;
    }
    if (fit == at) fit = end;
    tbx_move_pen_to(r.left, v);
    tbx_draw_text(text.data() + at, static_cast<int32_t>(fit - at));
    at = fit;
    while (at < text.size() && text[at] == ' ') ++at;
    if (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
    v = static_cast<int16_t>(v + line_height);
  }
}

void draw_item(Dialog* d, int16_t number) {
  Item& it = d->items[static_cast<size_t>(number - 1)];
  if (hidden(it)) return;
  ShortRect r = it.rect;
  const RgbColor16 black{0, 0, 0}, grey{0x8080, 0x8080, 0x8080};
  switch (base_kind(it.kind)) {
    case kTbxStaticTextItem: {
      // On a clean face: smoothed text drawn over itself comes out bolder at every update. The
      // face is the dialog's, whatever background the program last left in the port for its
      // own drawing (the white that copying a pixel map asks for, say); the port keeps it.
      it.drawnIn = port_text_style();
      RgbColor16 kept{};
      tbx_get_back_color(&kept);
      const RgbColor16 face = tbx::background_color();
      tbx_set_back_color(&face);
      tbx_erase_rect(&r);
      tbx_set_back_color(&kept);
      tbx_set_fore_color(&black);
      draw_wrapped(text_of(it.text), r);
      break;
    }
    case kTbxEditTextItem: {
      ShortRect frame = r;
      tbx_inset_rect(&frame, -3, -3);
      tbx_set_fore_color(&black);
      tbx_frame_rect(&frame);
      if (d->te && d->editField == number - 1) {
        tbx::draw_text_edit(d->te);
      } else {
        it.drawnIn = port_text_style();
        tbx_erase_rect(&r);
        TbxFontInfo fi;
        tbx_get_font_info(&fi);
        tbx_move_pen_to(static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + fi.ascent));
        std::string t = text_of(it.text);
        tbx_draw_text(t.data(), static_cast<int32_t>(t.size()));
      }
      break;
    }
    case kTbxUserItem:
      if (it.proc) it.proc(d->window, number);
      break;
    case kTbxIconItem:
    case kTbxPictureItem:
      tbx_set_fore_color(&grey);
      tbx_frame_rect(&r);
      break;
    default:
      if (it.control) tbx_draw_control(it.control);
      break;
  }
  tbx_set_fore_color(&black);
}

// One item drawn again by itself, in the font the dialog drew it in; the port keeps the font the
// program left in it.
void redraw_item(Dialog* d, int16_t number) {
  const TbxTextStyle left = port_text_style();
  if (const Item* it = item_of(d, number); it && it->drawnIn) set_port_text_style(*it->drawnIn);
  draw_item(d, number);
  set_port_text_style(left);
}

void draw_items(Dialog* d, TbxRgnHandle region) {
  for (int16_t i = 1; i <= static_cast<int16_t>(d->items.size()); ++i) {
    const Item& it = d->items[static_cast<size_t>(i - 1)];
    ShortRect r = it.rect;
    if (base_kind(it.kind) == kTbxEditTextItem) tbx_inset_rect(&r, -3, -3);
    if (region && !tbx_rect_in_region(&r, region)) continue;
    draw_item(d, i);
  }
}

// Moves the edit record to the item: the previous item keeps its text.
void move_edit_to(Dialog* d, int16_t item) {
  Item* it = item_of(d, item);
  if (!it || base_kind(it->kind) != kTbxEditTextItem) return;
  if (d->editField == item - 1) return;
  DialogPort p(d);
  if (d->te) {
    tbx_text_deactivate(d->te);
  } else {
    d->te = tbx_text_new(&it->rect, &it->rect);
    if (!d->te) return;
  }
  if (Item* old = item_of(d, static_cast<int16_t>(d->editField + 1))) old->text = d->te->hText;
  if (!it->text) it->text = tbx_alloc_handle(0);
  tbx::text_attach(d->te, it->text, &it->rect);
  tbx_text_auto_view(true, d->te);
  d->editField = static_cast<int16_t>(item - 1);
}

// The next editable, enabled and shown item after the current one, wrapping around once.
// The field Tab moves to, or with `backward` (Shift+Tab) the one before, wrapping round the items.
int16_t next_edit_item(Dialog* d, bool backward) {
  int16_t n = static_cast<int16_t>(d->items.size());
  for (int16_t step = 1; step <= n; ++step) {
    const int16_t offset = backward ? static_cast<int16_t>(n - step) : step;
    int16_t i = static_cast<int16_t>((d->editField + offset) % n + 1);
    const Item& it = d->items[static_cast<size_t>(i - 1)];
    if (base_kind(it.kind) == kTbxEditTextItem && enabled(it) && !hidden(it)) return i;
  }
  return 0;
}

void flash(Item* it) {
  if (!it || !it->control) return;
  tbx_set_control_highlight(it->control, kTbxInButton);
  tbx_delay_ticks(kFlashTicks, nullptr);
  tbx_set_control_highlight(it->control, 0);
}

bool standard_filter(TbxDialogPtr dialog, TbxEventRecord* event, int16_t* item) {
  Dialog* d = dialog_of(dialog);
  if (!d || !event || (event->what != kTbxKeyDown && event->what != kTbxAutoKey)) return false;
  uint8_t c = static_cast<uint8_t>(event->message & 0xFF);
  int16_t chosen = 0;
  if (c == 13 || c == 3) chosen = d->defaultItem;
  else if (c == 27 || (c == '.' && (event->modifiers & kTbxCmdKey))) chosen = d->cancelItem;
  Item* it = item_of(d, chosen);
  if (!it || !enabled(*it) || hidden(*it) || !is_control_kind(it->kind)) return false;
  if (it->control && it->control->contrlHilite == kTbxHiliteDimmed) return false;
  flash(it);
  if (item) *item = chosen;
  return true;
}

// Local point of a global one, in the dialog's port.
ShortPoint local_of(Dialog* d, ShortPoint global) {
  return ShortPoint{static_cast<int16_t>(global.v - d->window->port.globalOriginV),
                    static_cast<int16_t>(global.h - d->window->port.globalOriginH)};
}

bool handle_mouse_down(Dialog* d, const TbxEventRecord& e, int16_t* out) {
  ShortPoint p = local_of(d, e.where);
  DialogPort port(d);
  for (int16_t i = 1; i <= static_cast<int16_t>(d->items.size()); ++i) {
    Item& it = d->items[static_cast<size_t>(i - 1)];
    if (hidden(it) || !tbx_point_in_rect(p, &it.rect)) continue;
    if (!enabled(it)) return false;
    if (it.control) {
      // The program answers presses itself (check boxes are not toggled here); pop-ups choose.
      int16_t part = it.control->procID == kTbxPopupButtonProc
                         ? tbx_handle_control_click(it.control, p, e.modifiers, nullptr)
                         : tbx_track_mouse_in_control(it.control, p, nullptr);
      if (!part) return false;
      *out = i;
      return true;
    }
    if (base_kind(it.kind) == kTbxEditTextItem) {
      move_edit_to(d, i);
      if (!d->te) return false;
      tbx_text_activate(d->te);
      tbx_text_click(p, (e.modifiers & kTbxShiftKey) != 0, d->te);
    }
    *out = i;
    return true;
  }
  return false;
}

bool handle_key(Dialog* d, const TbxEventRecord& e, int16_t* out) {
  if (!d->te || d->editField < 0) return false;
  uint8_t c = static_cast<uint8_t>(e.message & 0xFF);
  DialogPort port(d);
  if (c == 9) {
    if (int16_t next = next_edit_item(d, (e.modifiers & kTbxShiftKey) != 0)) {
      tbx_select_item_text(d->window, next, 0, 32767);
      *out = next;
    } else {
      *out = static_cast<int16_t>(d->editField + 1);
    }
    return true;
  }
  if (e.modifiers & kTbxCmdKey) {
    switch (c | 0x20) {
      // Select all, as in every other text field: without it Control-A did nothing, and a copy
      // that followed took an empty selection.
      case 'a': tbx_text_set_selection(0, kTbxTextMaxLength, d->te); break;
      case 'x': tbx_text_cut(d->te); break;
      case 'c': tbx_text_copy(d->te); break;
      case 'v': tbx_text_paste(d->te); break;
      default: return false;
    }
  } else {
    tbx_text_key(c, d->te);
  }
  *out = static_cast<int16_t>(d->editField + 1);
  return true;
}

Dialog* dialog_of_event(const TbxEventRecord* e) {
  if (!e) return nullptr;
  switch (e->what) {
    case kTbxMouseDown: {
      TbxWindowRecord* w = nullptr;
      if (tbx_window_at_point(e->where, &w) != kTbxInContent) return nullptr;
      return dialog_of(w);
    }
    case kTbxUpdateEvent:
    case kTbxActivateEvent:
      return dialog_of(reinterpret_cast<TbxWindowRecord*>(e->message));
    default:
      return dialog_of(tbx_front_window());
  }
}

void parse_items(Dialog* d, const uint8_t* p, int32_t size) {
  if (size < 2) return;
  int32_t count = read16(p) + 1;
  int32_t at = 2;
  for (int32_t i = 0; i < count && at + 14 <= size; ++i) {
    Item it;
    it.rect = read_rect(p + at + 4);
    it.kind = p[at + 12];
    int32_t length = p[at + 13];
    const uint8_t* data = p + at + 14;
    if (at + 14 + length > size) break;
    uint8_t k = base_kind(it.kind);
    if (k == kTbxIconItem || k == kTbxPictureItem || k == kTbxControlItem) {
      if (length >= 2) it.resource = read16(data);
    } else {
      unsigned char text[256];
      text[0] = static_cast<unsigned char>(length);
      std::memcpy(text + 1, data, static_cast<size_t>(length));
      it.text = new_text(text);
    }
    d->items.push_back(it);
    at += 14 + length + (length & 1);
  }
}

void make_controls(Dialog* d) {
  for (Item& it : d->items) {
    if (!is_control_kind(it.kind)) continue;
    unsigned char title[256] = {};
    std::string t = text_of(it.text);
    title[0] = static_cast<unsigned char>(t.size());
    std::memcpy(title + 1, t.data(), t.size());
    int16_t kind = it.popup ? kTbxPopupButtonProc : control_kind_of(it.kind);
    int16_t max = kind == kTbxPushButtonProc || kind == kTbxPopupButtonProc ? 0 : 1;
    it.control = tbx_new_control(d->window, &it.rect, title, false, 0, 0, max, kind, 0);
    if (it.control) it.control->contrlVis = hidden(it) ? 0 : 1;
  }
}

// 'TBXD': i16 unread, i16 count, then per entry item number, two unread bytes and flags (bit 0
// a native pop-up), in machine byte order.
void mark_popups(Dialog* d, int16_t id) {
  TbxHandle h = tbx_find_resource(kPopupListType, id);
  if (!h || !*h) return;
  int32_t size = tbx_get_handle_size(h);
  auto* p = reinterpret_cast<const uint8_t*>(*h);
  if (size < 4) return;
  int16_t count;
  std::memcpy(&count, p + 2, 2);
  for (int32_t i = 0; i < count && 4 + 4 * i + 4 <= size; ++i) {
    const uint8_t* e = p + 4 + 4 * i;
    if (Item* it = item_of(d, e[0]); it && (e[3] & 1)) it->popup = true;
  }
}

void free_dialog_data(Dialog* d) {
  if (d->te) {
    if (Item* it = item_of(d, static_cast<int16_t>(d->editField + 1))) it->text = d->te->hText;
    tbx::text_detach(d->te);
    tbx_text_dispose(d->te);
    d->te = nullptr;
  }
  for (Item& it : d->items) {
    if (it.text) tbx_free_handle(it.text);
    it.text = nullptr;
  }
  tbx_dispose_window_controls(d->window);
}

}  // namespace

namespace tbx {

TbxDialogPtr make_dialog(const ShortRect& bounds, int16_t proc, const unsigned char* title, bool go_away,
                         int32_t reference, const uint8_t* items, int32_t items_size, TbxWindowRecord* behind,
                         int16_t id) {
  static const unsigned char kNoTitle[1] = {0};
  const plat::ModalFocus keyboard = plat::note_modal_focus();
  // Definition 1 is the modal box, but among windows it is the frameless pop-up: a box with a
  // title gets a drag bar to show it in and to be moved by, which the program's background
  // handler expects of its dialogs; an untitled box stays a bare panel.
  const bool titled = title && title[0] != 0;
  const int16_t frame = proc == kTbxPopupProc && titled ? kTbxNoGrowDocProc : proc;
  TbxWindowRecord* w = tbx_new_window(&bounds, title ? title : kNoTitle, false, frame,
                                      behind ? behind : kTbxInFront, go_away, reference);
  if (!w) return nullptr;
  w->windowKind = kTbxDialogKind;
  // A dialog's window paints its face behind everything drawn in it, so what the program erases
  // there between full redraws shows that face too, not white.
  w->port.rgbBkColor = tbx::background_color();
  auto d = std::make_unique<Dialog>();
  d->window = w;
  d->id = id;
  d->keyboard = keyboard;
  if (items) parse_items(d.get(), items, items_size);
  if (id) mark_popups(d.get(), id);
  Dialog* raw = d.get();
  dialogs()[w] = std::move(d);
  make_controls(raw);
  // The first edit item holds the edit record from the start.
  for (int16_t i = 1; i <= static_cast<int16_t>(raw->items.size()); ++i)
    if (base_kind(raw->items[static_cast<size_t>(i - 1)].kind) == kTbxEditTextItem) {
      move_edit_to(raw, i);
      if (raw->te) tbx_text_set_selection(0, kTbxTextMaxLength, raw->te);
      break;
    }
  return w;
}

void set_dialog_decoration(TbxDialogPtr dialog, DialogDecoration decoration) {
  if (Dialog* d = dialog_of(dialog)) d->decoration = decoration;
}

int16_t append_item(TbxDialogPtr dialog, uint8_t kind, const ShortRect& rect, const unsigned char* text,
                    int16_t control_kind) {
  Dialog* d = dialog_of(dialog);
  if (!d) return 0;
  Item it;
  it.kind = kind;
  it.rect = rect;
  if (!is_control_kind(kind) || text) it.text = new_text(text);
  d->items.push_back(it);
  if (is_control_kind(kind)) {
    Item& back = d->items.back();
    int16_t ck = control_kind >= 0 ? control_kind : control_kind_of(kind);
    back.popup = ck == kTbxPopupButtonProc;
    back.control = tbx_new_control(d->window, &rect, text, !hidden(back) && d->window->visible, 0, 0,
                                   ck == kTbxCheckBoxProc || ck == kTbxRadioButtonProc ? 1 : 0, ck, 0);
    if (back.control) back.control->contrlVis = hidden(back) ? 0 : 1;
  }
  const auto number = static_cast<int16_t>(d->items.size());
  // As in a dialog made from a template, the first edit item holds the edit record from the
  // start, with its text selected: typing goes there as soon as the dialog shows.
  if (base_kind(kind) == kTbxEditTextItem && d->editField < 0) {
    move_edit_to(d, number);
    if (d->te) tbx_text_set_selection(0, kTbxTextMaxLength, d->te);
  }
  return number;
}

std::string dialog_text(TbxDialogPtr dialog) {
  Dialog* d = dialog_of(dialog);
  if (!d) return {};
  std::string out;
  for (const Item& it : d->items) {
    std::string t;
    if (it.control) t.assign(reinterpret_cast<const char*>(it.control->contrlTitle + 1), it.control->contrlTitle[0]);
    else if (base_kind(it.kind) == kTbxStaticTextItem || base_kind(it.kind) == kTbxEditTextItem) t = text_of(it.text);
    if (t.empty()) continue;
    if (!out.empty()) out += '\n';
    out += t;
  }
  return out;
}

void draw_update_behind(TbxUpdateProc proc, const TbxEventRecord& event) {
  auto* window = reinterpret_cast<TbxWindowRecord*>(event.message);
  if (!window) return;
  if (dialog_of(window)) {
    tbx_dialog_handle_event(&event, nullptr, nullptr);
    return;
  }
  // A modal filter may have drawn it already (then its area is valid).
  if (proc && window->updateRgn && !tbx_region_is_empty(window->updateRgn)) {
    TbxCGrafPort* port = tbx_current_port();
    proc(event);
    tbx_set_current_port(port);
  }
  tbx_begin_window_redraw(window);
  tbx_end_window_redraw(window);
}

TbxDialogPtr& modal_dialog_slot() {
  static TbxDialogPtr running = nullptr;
  return running;
}

TbxDialogPtr running_modal_dialog() { return modal_dialog_slot(); }

int16_t run_modal(TbxDialogPtr dialog, TbxModalFilterProc filter, const char* kind, int16_t id) {
  Dialog* d = dialog_of(dialog);
  if (!d) return 0;
  d->ran_modal = true;
  // An alert over a modal dialog runs inside its loop; the dialog's turn comes back after it.
  struct Running {
    TbxDialogPtr outer;
    explicit Running(TbxDialogPtr dialog) : outer(modal_dialog_slot()) { modal_dialog_slot() = dialog; }
    ~Running() { modal_dialog_slot() = outer; }
  } running(dialog);
  ModalAnswer answer;
  const std::string title(reinterpret_cast<const char*>(dialog->title + 1), dialog->title[0]);
  if (take_answer(kind, id, dialog_text(dialog), &answer, list_rows_text(dialog), title)) {
    // The row a person picked in the dialog's list before ending it.
    if (answer.list_row >= 0) {
      if (TbxListHandle list = first_list_of_window(dialog)) {
        for (ShortPoint cell{0, 0}; tbx_list_next_selected(&cell, list);) tbx_list_select_cell(false, cell, list);
        tbx_list_select_cell(true, ShortPoint{answer.list_row, 0}, list);
      }
    }
    // What a person typed into the current edit item before ending the dialog.
    if (answer.typed && d->editField >= 0) {
      if (Item* it = item_of(d, static_cast<int16_t>(d->editField + 1))) {
        unsigned char text[256] = {};
        text[0] = static_cast<unsigned char>(std::min<size_t>(answer.text.size(), 255));
        std::memcpy(text + 1, answer.text.data(), text[0]);
        tbx_set_item_text(it->text, text);
      }
    }
    return answer.item;
  }
  for (;;) {
    // With the display gone nobody can answer: the dialog ends by its cancel button, or by its
    // default one where it has none, so that whatever waits on it can end the run.
    if (GetSystemMetrics(SM_SHUTTINGDOWN)) {
      const Item* cancel = item_of(d, d->cancelItem);
      return cancel && base_kind(cancel->kind) == kTbxButtonItem ? d->cancelItem : d->defaultItem;
    }
    TbxEventRecord e;
    bool got = tbx_wait_next_event(kTbxEveryEvent, &e, unattended() ? 0 : 2, nullptr);
    if (!got && unattended()) {
      // Nothing queued any more: a person would be asked now.
      unexpected_modal(kind, id, dialog_text(dialog));
    }
    if (!got) watch_modal(kind, id, dialog_text(dialog), title);
    // Events of other windows than the modal dialog wait, but their updates are drawn.
    // The caller's filter first; what it leaves, the standard handling of the keys gets.
    int16_t item = 0;
    if ((filter && filter(dialog, &e, &item)) || (filter != standard_filter && standard_filter(dialog, &e, &item))) {
      if (item) return item;
      continue;
    }
    if (e.what == kTbxUpdateEvent && !dialog_of(reinterpret_cast<TbxWindowRecord*>(e.message))) {
      draw_update_behind(tbx_modal_update_proc(), e);
      continue;
    }
    if ((e.what == kTbxMouseDown) && dialog_of_event(&e) != d) {
      tbx_beep(1);
      continue;
    }
    TbxDialogPtr hit_dialog = nullptr;
    if (tbx_dialog_handle_event(&e, &hit_dialog, &item) && hit_dialog == dialog && item) return item;
  }
}

}  // namespace tbx

void tbx_init_dialogs(int32_t) {}

TbxDialogPtr tbx_new_dialog(int16_t template_id, void*, TbxWindowRecord* behind) {
  TbxHandle t = tbx_find_resource(kDialogType, template_id);
  if (!t || !*t) return nullptr;
  int32_t size = tbx_get_handle_size(t);
  auto* p = reinterpret_cast<const uint8_t*>(*t);
  if (size < 21 || 21 + p[20] > size) return nullptr;
  ShortRect bounds = read_rect(p);
  int16_t proc = read16(p + 8);
  bool go_away = p[12] != 0;
  int32_t reference = read32(p + 14);
  int16_t items_id = read16(p + 18);
  unsigned char title[256];
  std::memcpy(title, p + 20, p[20] + 1u);
  TbxHandle items = tbx_find_resource(kItemListType, items_id);
  if (!items || !*items) return nullptr;
  TbxDialogPtr dialog = tbx::make_dialog(bounds, proc, title, go_away, reference,
                                         reinterpret_cast<const uint8_t*>(*items),
                                         tbx_get_handle_size(items), behind, template_id);
  if (dialog) tbx::substitute_dialog_params(dialog, true);
  return dialog;
}

void tbx_free_dialog(TbxDialogPtr dialog) {
  Dialog* d = dialog_of(dialog);
  if (!d) return;
  const plat::ModalFocus keyboard = d->keyboard;
  // Only while the keyboard is still with the dialog: a window the program brought up since its
  // run ended (the document a New dialog made) keeps it.
  const bool give_back = d->ran_modal && dialog->nativeWindow && GetActiveWindow() == dialog->nativeWindow;
  free_dialog_data(d);
  dialogs().erase(dialog);
  tbx_dispose_window(dialog);
  if (give_back) plat::give_back_modal_focus(keyboard, nullptr);
}

bool tbx_is_dialog(TbxWindowRecord* window) { return dialog_of(window) != nullptr; }

void tbx_draw_dialog(TbxDialogPtr dialog) {
  Dialog* d = dialog_of(dialog);
  if (!d) return;
  DialogPort p(d);
  RgbColor16 back = tbx::background_color();
  RgbColor16 saved = dialog->port.rgbBkColor;
  tbx_set_back_color(&back);
  tbx_erase_rect(&dialog->port.portRect);
  draw_items(d, nullptr);
  if (d->decoration) d->decoration(dialog);
  tbx_set_back_color(&saved);
}

void tbx_update_dialog(TbxDialogPtr dialog, TbxRgnHandle region) {
  Dialog* d = dialog_of(dialog);
  if (!d) return;
  DialogPort p(d);
  draw_items(d, region);
  if (d->decoration) d->decoration(dialog);
}

bool tbx_event_is_for_dialog(const TbxEventRecord* event) { return dialog_of_event(event) != nullptr; }

bool tbx_dialog_handle_event(const TbxEventRecord* event, TbxDialogPtr* dialog, int16_t* item) {
  Dialog* d = dialog_of_event(event);
  if (dialog) *dialog = d ? d->window : nullptr;
  if (!d) return false;
  int16_t hit = 0;
  bool result = false;
  switch (event->what) {
    case kTbxMouseDown:
      result = handle_mouse_down(d, *event, &hit);
      break;
    case kTbxKeyDown:
    case kTbxAutoKey:
      result = handle_key(d, *event, &hit);
      break;
    case kTbxUpdateEvent: {
      // Items only, within what needs drawing: erasing the whole face here would take away what
      // the program drew around the items since the dialog appeared.
      tbx_begin_window_redraw(d->window);
      tbx_update_dialog(d->window, d->window->port.visRgn);
      tbx_end_window_redraw(d->window);
      break;
    }
    case kTbxActivateEvent:
      if (d->te) {
        DialogPort p(d);
        (event->modifiers & kTbxActiveFlag) ? tbx_text_activate(d->te) : tbx_text_deactivate(d->te);
      }
      break;
    default:
      if (d->te) tbx_text_idle(d->te);
      break;
  }
  if (result && item) *item = hit;
  return result;
}

void tbx_run_modal_dialog_step(TbxModalFilterProc filter, int16_t* item) {
  int16_t hit = 0;
  TbxWindowRecord* front = tbx_front_window();
  Dialog* d = dialog_of(front);
  if (!d) {
    // No dialog in front: nothing a person could answer.
    for (TbxWindowRecord* w = tbx::first_window(); w && !d; w = w->nextWindow)
      if (w->visible) d = dialog_of(w);
  }
  if (d) hit = tbx::run_modal(d->window, filter, "dialog", d->id);
  if (item) *item = hit;
}

TbxModalFilterProc tbx_get_standard_dialog_filter() { return standard_filter; }

namespace {
TbxUpdateProc modal_update_proc = nullptr;
}  // namespace

void tbx_set_modal_update_proc(TbxUpdateProc proc) { modal_update_proc = proc; }

TbxUpdateProc tbx_modal_update_proc() { return modal_update_proc; }

void tbx_set_dialog_default_item(TbxDialogPtr dialog, int16_t item) {
  if (Dialog* d = dialog_of(dialog)) d->defaultItem = item;
}

void tbx_set_dialog_cancel_item(TbxDialogPtr dialog, int16_t item) {
  if (Dialog* d = dialog_of(dialog)) d->cancelItem = item;
}

int16_t tbx_count_dialog_items(TbxDialogPtr dialog) {
  Dialog* d = dialog_of(dialog);
  return d ? static_cast<int16_t>(d->items.size()) : 0;
}

void tbx_get_dialog_item(TbxDialogPtr dialog, int16_t item, int16_t* kind, void** handle, ShortRect* rect) {
  Item* it = item_of(dialog_of(dialog), item);
  if (kind) *kind = it ? it->kind : 0;
  if (handle) {
    *handle = nullptr;
    if (it) {
      if (it->control) *handle = it->control;
      else if (base_kind(it->kind) == kTbxUserItem) *handle = reinterpret_cast<void*>(it->proc);
      else *handle = it->text;
    }
  }
  if (rect) *rect = it ? it->rect : ShortRect{};
}

void tbx_set_dialog_item(TbxDialogPtr dialog, int16_t item, int16_t kind, void* handle, const ShortRect* rect) {
  Dialog* d = dialog_of(dialog);
  Item* it = item_of(d, item);
  if (!it) return;
  uint8_t k = static_cast<uint8_t>(kind);
  if (rect) {
    it->rect = *rect;
    if (it->control) it->control->contrlRect = *rect;
    if (d->te && d->editField == item - 1) d->te->destRect = d->te->viewRect = *rect;
  }
  // The kind's disabled bit may change; the item's contents change with its kind.
  if (base_kind(k) == kTbxUserItem) {
    it->proc = reinterpret_cast<TbxUserItemProc>(handle);
  } else if (is_control_kind(k)) {
    if (handle) it->control = static_cast<TbxControlHandle>(handle);
  } else if (handle && static_cast<TbxHandle>(handle) != it->text) {
    if (d->te && d->editField == item - 1) tbx::text_attach(d->te, static_cast<TbxHandle>(handle), &it->rect);
    if (it->text && tbx_is_handle(it->text)) tbx_free_handle(it->text);
    it->text = static_cast<TbxHandle>(handle);
  }
  it->kind = k;
}

int16_t tbx_get_dialog_item_value(TbxDialogPtr dialog, int16_t item) {
  Item* it = item_of(dialog_of(dialog), item);
  return it && it->control ? tbx_get_control_value(it->control) : 0;
}

void tbx_set_dialog_item_value(TbxDialogPtr dialog, int16_t item, int16_t value) {
  Item* it = item_of(dialog_of(dialog), item);
  if (it && it->control) tbx_set_control_value(it->control, value);
}

void tbx_hide_dialog_item(TbxDialogPtr dialog, int16_t item) {
  Dialog* d = dialog_of(dialog);
  Item* it = item_of(d, item);
  if (!it || hidden(*it)) return;
  {
    DialogPort p(d);
    ShortRect r = it->rect;
    if (base_kind(it->kind) == kTbxEditTextItem) tbx_inset_rect(&r, -3, -3);
    if (d->window->visible) tbx_erase_rect(&r);
  }
  if (it->control) it->control->contrlVis = 0;
  tbx_offset_rect(&it->rect, kHideOffset, 0);
  if (it->control) it->control->contrlRect = it->rect;
  if (d->te && d->editField == item - 1) d->te->destRect = d->te->viewRect = it->rect;
}

void tbx_show_dialog_item(TbxDialogPtr dialog, int16_t item) {
  Dialog* d = dialog_of(dialog);
  Item* it = item_of(d, item);
  if (!it || !hidden(*it)) return;
  tbx_offset_rect(&it->rect, static_cast<int16_t>(-kHideOffset), 0);
  if (it->control) {
    it->control->contrlRect = it->rect;
    it->control->contrlVis = 1;
  }
  if (d->te && d->editField == item - 1) d->te->destRect = d->te->viewRect = it->rect;
  if (d->window->visible) {
    DialogPort p(d);
    redraw_item(d, item);
  }
}

void tbx_get_item_text(void* handle, unsigned char* out) {
  if (!out) return;
  out[0] = 0;
  if (!handle) return;
  if (tbx_is_handle(static_cast<TbxHandle>(handle))) {
    std::string t = text_of(static_cast<TbxHandle>(handle));
    out[0] = static_cast<unsigned char>(t.size());
    std::memcpy(out + 1, t.data(), t.size());
    return;
  }
  if (tbx::is_control(handle)) tbx_get_control_title(static_cast<TbxControlHandle>(handle), out);
}

void tbx_set_item_text(void* handle, const unsigned char* text) {
  if (!handle || !text) return;
  if (!tbx_is_handle(static_cast<TbxHandle>(handle))) {
    if (tbx::is_control(handle)) tbx_set_control_title(static_cast<TbxControlHandle>(handle), text);
    return;
  }
  auto h = static_cast<TbxHandle>(handle);
  tbx_set_handle_size(h, text[0]);
  if (tbx_last_memory_result() != kTbxNoErr) return;
  if (text[0]) std::memcpy(*h, text + 1, text[0]);
  // The dialog that shows the text shows the new one.
  for (auto& [w, d] : dialogs()) {
    for (int16_t i = 1; i <= static_cast<int16_t>(d->items.size()); ++i) {
      Item& it = d->items[static_cast<size_t>(i - 1)];
      if (it.text != h) continue;
      if (d->te && d->te->hText == h) {
        d->te->teLength = text[0];
        d->te->selStart = d->te->selEnd = d->te->clickAnchor = text[0];
      }
      if (w->visible) {
        const bool current = tbx_current_port() == &w->port;
        {
          DialogPort p(d.get());
          redraw_item(d.get(), i);
        }
        // Waiting for input shows only the current port's window: a dialog working beside a
        // document (a count it keeps while the user clicks in the document) is shown now. As the
        // current port it is shown once the queue is next found empty, even by a loop that takes
        // events without waiting and has taken none since the window was last shown.
        if (!current) tbx::present_window(w);
        else tbx::note_port_drawn(&w->port);
      }
    }
  }
}

void tbx_select_item_text(TbxDialogPtr dialog, int16_t item, int16_t start, int16_t end) {
  Dialog* d = dialog_of(dialog);
  Item* it = item_of(d, item);
  if (!it || base_kind(it->kind) != kTbxEditTextItem) return;
  move_edit_to(d, item);
  if (!d->te) return;
  DialogPort p(d);
  tbx_text_set_selection(start, end, d->te);
  if (d->window->visible) tbx_text_activate(d->te);
}

TbxTextEditHandle tbx_dialog_text_edit(TbxDialogPtr dialog) {
  Dialog* d = dialog_of(dialog);
  return d ? d->te : nullptr;
}

int16_t tbx_dialog_edit_field(TbxDialogPtr dialog) {
  Dialog* d = dialog_of(dialog);
  return d ? d->editField : -1;
}

void tbx_native_popup_set_menu(TbxDialogPtr dialog, int16_t item, TbxHandle menu, int16_t value) {
  Item* it = item_of(dialog_of(dialog), item);
  if (!it || !it->control || it->control->procID != kTbxPopupButtonProc) return;
  tbx::extra_of(it->control)->menu = menu;
  it->control->contrlMin = 1;
  it->control->contrlMax = menu ? tbx_count_menu_items(menu) : 0;
  tbx_set_control_value(it->control, value);
  tbx_draw_control(it->control);
}

void tbx_native_popup_enable(TbxDialogPtr dialog, int16_t item, int16_t enable) {
  Item* it = item_of(dialog_of(dialog), item);
  if (!it || !it->control) return;
  tbx_set_control_highlight(it->control, enable ? kTbxHiliteActive : kTbxHiliteDimmed);
}

void tbx_sync_popup_control(TbxDialogPtr dialog, int16_t item) {
  Item* it = item_of(dialog_of(dialog), item);
  if (!it || !it->control || !it->control->extra || !it->control->extra->menu) return;
  it->control->contrlMax = tbx_count_menu_items(it->control->extra->menu);
  tbx_set_control_value(it->control, it->control->contrlValue);
  tbx_draw_control(it->control);
}
