#include "effects/weaves/edit_weave_dialog.h"

#include <cstring>
#include <string>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/graphics/cursor_registry.h"
#include "commands/main_dispatcher.h"
#include "commands/menu_state.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/pattern_language.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_scripts.h"
#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_text.h"
#include "tbx_window.h"

namespace {

constexpr int32_t kArrowCursor = -1;
constexpr int16_t kLabelFont = 4, kLabelSize = 9, kPlainFont = 0, kPlainSize = 12;
constexpr int16_t kGridInsetLeft = 8, kGridInsetTop = 10;
constexpr int16_t kMouseUp = 2;
constexpr const char* kGridLabels = "12345678";

// One text item, its count item, the alphabet it is read with, its context and its default.
struct PatternItem {
  int16_t text_item, count_item;
  bool colour;
  int16_t context;
  const char* fallback;
  char* WeaveDraft::*field;
};
constexpr PatternItem kPatternItems[4] = {
    {kEditWeaveWarpText, kEditWeaveWarpCount, false, kWarpPatternContext, kDefaultWarpPattern, &WeaveDraft::warp_text},
    {kEditWeaveWeftText, kEditWeaveWeftCount, false, kWeftPatternContext, kDefaultWeftPattern, &WeaveDraft::weft_text},
    {kEditWeaveWarpColourText, kEditWeaveWarpColourCount, true, kWarpColourPatternContext, kDefaultWarpColourPattern,
     &WeaveDraft::warp_colour_text},
    {kEditWeaveWeftColourText, kEditWeaveWeftColourCount, true, kWeftColourPatternContext, kDefaultWeftColourPattern,
     &WeaveDraft::weft_colour_text},
};

struct GridGeometry {
  int16_t cell = 1;
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  ShortRect item{};
};

// A text item holds 255 characters while a weave's text can be longer. What was put into an item
// is kept whole beside what the item shows, so a text the user leaves as it was shown keeps its
// full length on OK (and in a copy) instead of being cut to what fits.
struct PutText {
  int16_t item = 0;
  std::string whole, shown;
};

struct EditWeaveState {
  TbxDialogPtr dialog = nullptr;
  WeaveDraft* weave = nullptr;
  GridGeometry grid;
  PutText put[4];
};

EditWeaveState& state() {
  static EditWeaveState s;
  return s;
}

GridGeometry grid_of(const ShortRect& item, const WeaveDraft& w) {
  GridGeometry g;
  g.item = item;
  const int16_t treadles = w.treadles > 0 ? w.treadles : 1;
  g.cell = static_cast<int16_t>(std::max(1, (item.right - item.left - kGridInsetLeft) / treadles));
  g.left = static_cast<int16_t>(item.left + kGridInsetLeft);
  g.top = static_cast<int16_t>(item.top + kGridInsetTop);
  g.right = static_cast<int16_t>(g.left + g.cell * w.treadles);
  g.bottom = static_cast<int16_t>(g.top + g.cell * w.shafts);
  return g;
}

void paint_cell(const GridGeometry& g, int16_t treadle, int16_t shaft, bool raised) {
  const ShortRect r{static_cast<int16_t>(g.top + shaft * g.cell + 1), static_cast<int16_t>(g.left + treadle * g.cell + 1),
                    static_cast<int16_t>(g.top + (shaft + 1) * g.cell), static_cast<int16_t>(g.left + (treadle + 1) * g.cell)};
  if (raised)
    tbx_fill_rect(&r);
  else
    tbx_erase_rect(&r);
}

std::string item_text(TbxDialogPtr d, int16_t item) {
  unsigned char text[256] = {};
  if (void* handle = dialog_item_handle(d, item)) tbx_get_item_text(handle, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

PutText* put_text_of(int16_t item) {
  for (PutText& t : state().put)
    if (t.item == item) return &t;
  return nullptr;
}

void set_item_text(TbxDialogPtr d, int16_t item, const std::string& text) {
  unsigned char p[256] = {};
  p[0] = static_cast<unsigned char>(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
  if (void* handle = dialog_item_handle(d, item)) tbx_set_item_text(handle, p);
  if (PutText* put = put_text_of(item)) {
    put->whole = text;
    put->shown = item_text(d, item);
  }
}

// The text a pattern item stands for: the whole text put into it while the item still shows
// exactly what it was given, else what the user made of it.
std::string pattern_text(TbxDialogPtr d, int16_t item) {
  std::string shown = item_text(d, item);
  if (const PutText* put = put_text_of(item); put && shown == put->shown) return put->whole;
  return shown;
}

const char* alphabet_of(const PatternItem& p, const WeaveDraft& w) {
  return p.colour ? w.colour_alphabet : kPatternDigitAlphabet;
}

void refresh_counts(TbxDialogPtr d, const WeaveDraft& w) {
  for (const PatternItem& p : kPatternItems) {
    unsigned char count[256] = {};
    pattern_count_text(pattern_text(d, p.text_item).c_str(), alphabet_of(p, w), count);
    if (void* handle = dialog_item_handle(d, p.count_item)) tbx_set_item_text(handle, count);
  }
}

// A click into the grid toggles the cell under it; the cells the drag passes over take the
// first cell's new value.
void edit_tieup(TbxDialogPtr d, WeaveDraft& w) {
  const GridGeometry& g = state().grid;
  tbx_set_current_port(&d->port);
  ShortPoint at{};
  tbx_mouse_position(&at);
  const auto cell_at = [&](ShortPoint p, int16_t* t, int16_t* s) {
    if (p.h < g.left || p.v < g.top || p.h >= g.right || p.v >= g.bottom) return false;
    *t = static_cast<int16_t>((p.h - g.left) / g.cell);
    *s = static_cast<int16_t>((p.v - g.top) / g.cell);
    return *t < w.treadles && *s < w.shafts && *t < kWeaveTieupSize && *s < kWeaveTieupSize;
  };
  int16_t t = 0, s = 0;
  if (!cell_at(at, &t, &s)) return;
  const uint8_t value = w.tieup[t][s] ? 0 : 1;
  w.tieup[t][s] = value;
  paint_cell(g, t, s, value != 0);
  for (;;) {
    ShortPoint now = at;
    int16_t kind = 0;
    wait_for_mouse_change(&d->port, &now, &kind);
    int16_t nt = 0, ns = 0;
    if (cell_at(now, &nt, &ns) && w.tieup[nt][ns] != value) {
      w.tieup[nt][ns] = value;
      paint_cell(g, nt, ns, value != 0);
    }
    at = now;
    if (kind == kMouseUp) break;
  }
}

// Every text checked with its alert; the texts are stored only when all evaluate.
bool accept_texts(TbxDialogPtr d, WeaveDraft& w) {
  std::string texts[4];
  for (int i = 0; i < 4; ++i) {
    const PatternItem& p = kPatternItems[i];
    texts[i] = pattern_text(d, p.text_item);
    begin_pattern_evaluation();
    set_pattern_alphabet(alphabet_of(p, w));
    uint8_t* result = evaluate_pattern_reporting(texts[i].c_str(), p.context);
    if (!result) return false;
    tbx_free_block(result);
  }
  for (int i = 0; i < 4; ++i) set_weave_text(&(w.*kPatternItems[i].field), texts[i].c_str());
  reevaluate_weave(&w);
  return true;
}

void close_dialog(TbxDialogPtr d) {
  tbx_free_dialog(d);
  state() = EditWeaveState{};
  disable_main_menus(false);
}

}  // namespace

void pattern_count_text(const char* text, const char* alphabet, unsigned char* out) {
  begin_pattern_evaluation();
  set_pattern_alphabet(alphabet);
  uint8_t* result = evaluate_pattern(text);
  if (!result) {
    out[0] = 1;
    out[1] = '!';
    return;
  }
  tbx_number_to_pstr(static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(result))), out);
  tbx_free_block(result);
}

void draw_tieup_grid(TbxDialogPtr dialog, int16_t item) {
  const WeaveDraft* w = state().weave;
  if (!w || !dialog) return;
  const GridGeometry g = grid_of(dialog_item_rect(dialog, item), *w);
  state().grid = g;
  for (int16_t t = 0; t <= w->treadles; ++t) {
    tbx_move_pen_to(static_cast<int16_t>(g.left + t * g.cell), g.top);
    tbx_draw_line_to(static_cast<int16_t>(g.left + t * g.cell), g.bottom);
  }
  for (int16_t s = 0; s <= w->shafts; ++s) {
    tbx_move_pen_to(g.left, static_cast<int16_t>(g.top + s * g.cell));
    tbx_draw_line_to(g.right, static_cast<int16_t>(g.top + s * g.cell));
  }
  tbx_set_text_font(kLabelFont);
  tbx_set_text_size(kLabelSize);
  const int16_t labels = static_cast<int16_t>(std::strlen(kGridLabels));
  for (int16_t t = 0; t < w->treadles && t < labels; ++t) {
    tbx_move_pen_to(static_cast<int16_t>(g.left + t * g.cell + (g.cell - 5) / 2 + 1), static_cast<int16_t>(g.item.top + 7));
    tbx_draw_text(kGridLabels + t, 1);
  }
  for (int16_t s = 0; s < w->shafts && s < labels; ++s) {
    tbx_move_pen_to(static_cast<int16_t>(g.item.left - 1), static_cast<int16_t>(g.top + s * g.cell + g.cell - (g.cell - 7) / 2));
    tbx_draw_text(kGridLabels + s, 1);
  }
  for (int16_t t = 0; t < w->treadles && t < kWeaveTieupSize; ++t)
    for (int16_t s = 0; s < w->shafts && s < kWeaveTieupSize; ++s) paint_cell(g, t, s, w->tieup[t][s] != 0);
  tbx_set_text_font(kPlainFont);
  tbx_set_text_size(kPlainSize);
}

bool run_edit_weave_dialog(WeaveDraft* weave) {
  if (!weave) return false;
  TbxDialogPtr d = new_dialog_centered(kEditWeaveDialog, nullptr, kTbxInFront);
  if (!d) return false;
  EditWeaveState& st = state();
  st.dialog = d;
  st.weave = weave;
  // The grid edits the weave's tie-up directly, so leaving without OK keeps what was clicked;
  // only the texts are left as they were.
  const auto leave_unchanged = [&] {
    close_dialog(d);
    return false;
  };
  install_user_item_proc(d, kEditWeaveTieup, draw_tieup_grid);
  st.grid = grid_of(dialog_item_rect(d, kEditWeaveTieup), *weave);
  for (int i = 0; i < 4; ++i) st.put[i] = PutText{kPatternItems[i].text_item, {}, {}};
  for (const PatternItem& p : kPatternItems) {
    const char* text = weave->*p.field;
    set_item_text(d, p.text_item, text ? text : p.fallback);
  }
  tbx_select_item_text(d, kEditWeaveWarpText, 0, 32767);
  set_cursor_by_id(kArrowCursor, 0);
  refresh_counts(d, *weave);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  for (;;) {
    TbxEventRecord event{};
    get_next_event(kTbxEveryEvent, &event);
    int16_t item = modal_session_ends() ? kEditWeaveCancel : 0;
    if (!item && !dialog_key_filter(&event, d, &item)) {
      if (!tbx_event_is_for_dialog(&event)) {
        if (!dispatch_event(&event, d, 0, nullptr)) return leave_unchanged();
        tbx_set_current_port(&d->port);
        continue;
      }
      TbxDialogPtr which = nullptr;
      if (!tbx_dialog_handle_event(&event, &which, &item) || which != d) continue;
    }
    switch (item) {
      case kEditWeaveCancel:
        return leave_unchanged();
      case kEditWeaveCopyWarp:
        set_item_text(d, kEditWeaveWeftText, pattern_text(d, kEditWeaveWarpText));
        break;
      case kEditWeaveCopyWarpColour:
        set_item_text(d, kEditWeaveWeftColourText, pattern_text(d, kEditWeaveWarpColourText));
        break;
      case kEditWeaveTieup:
        edit_tieup(d, *weave);
        break;
      case kEditWeaveWarpText:
      case kEditWeaveWeftText:
      case kEditWeaveWarpColourText:
      case kEditWeaveWeftColourText:
        refresh_counts(d, *weave);
        break;
      case kEditWeaveOk:
        if (accept_texts(d, *weave)) {
          close_dialog(d);
          return true;
        }
        refresh_counts(d, *weave);
        break;
      default:
        break;
    }
  }
}

bool edit_weave() {
  WeaveDraft* w = current_weave();
  // Without a weave there is nothing to edit.
  if (!w) {
    tbx_beep(1);
    return false;
  }
  uint8_t tieup_before[kWeaveTieupSize][kWeaveTieupSize];
  std::memcpy(tieup_before, w->tieup, sizeof tieup_before);
  // Cancel keeps tie-up changes made in the grid: they are applied and recorded like OK's, so the
  // palette's picture, a fill and a replay show the weave as it now is.
  if (!run_edit_weave_dialog(w) && std::memcmp(tieup_before, w->tieup, sizeof tieup_before) == 0) return false;
  apply_weaving_draft();
  return true;
}
