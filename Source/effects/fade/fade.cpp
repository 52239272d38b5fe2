#include "effects/fade/fade.h"

#include <algorithm>
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/compositing/selection_blends.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_record.h"
#include "app/dialogs/alerts.h"
#include "effects/focus/slider_effect_dialog.h"
#include "effects/liquid_ink_layer.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "Tiles/tile.h"
#include "Tiles/tile_control.h"

namespace {

constexpr int16_t kPreviewItem = 3, kSliderItem = 4;
constexpr int16_t kSliderTitle = 64;         // of the slider titles
constexpr int16_t kProgressTitle = 99;       // of the messages
constexpr int16_t kPercentParamLabel = 104;  // of the script parameter labels
constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kPaperWhite = 0x00FFFFFF;

// The newest undo record when it is one Fade can work on: pixels saved as a copy, of a layer
// that still has the size it had, with its earlier tiles.
UndoRecord* fadeable_record(canvas* c) {
  if (!newest_undo_record_fadeable(c)) return nullptr;
  UndoRecord* u = newest_undo_record(c);
  return u && u->target && u->planes[0].database() ? u : nullptr;
}

bool on_layer(const UndoRecord& u) { return u.target != u.owner && !u.target->is_canvas; }

// The pixel the fade leaves: the current value moved toward the earlier one. The watercolour
// layer keeps its empty (white) values and the top byte; a layer fades its mask byte too; the
// canvas keeps its selection byte.
inline uint32_t faded(int16_t kind, bool layer, uint32_t current, uint32_t earlier, uint32_t w) {
  if (kind == kind_watercolour_layer) {
    if (current == kPaperWhite) return current;
    return blend_rgb(current, earlier, w) | (current & 0xFF000000u);
  }
  if (layer) return blend_argb(current, earlier, w);
  return blend_rgb(current, earlier, w) | (current & 0xFF000000u);
}

IPictureDatabase* current_pixels(picture* target) {
  return target->plane_database(target->kind == kind_watercolour_layer ? plane_extra : plane_colour);
}

int32_t fade_value = 0;  // 16.16, linked to the slider
SliderEffectDialog* open_dialog = nullptr;

int16_t rounded_percent(int32_t fixed) { return static_cast<int16_t>((fixed * 100 + 0x8000) / 65536); }

// The preview shows an area of the faded picture in that picture's own coordinates, while the
// fade's rectangle and its rows are the canvas's: a layer's are moved by its position between them
// (direction 1 onto the canvas, -1 into the layer).
ShortRect moved_by_layer_position(const picture* p, const ShortRect& r, int32_t direction) {
  return p && !p->is_canvas ? tbx_moved_rect(r, direction * p->origin_h, direction * p->origin_v) : r;
}

void rerender_preview() {
  render_effect_preview([](picture* shown, const ShortRect& rect) {
    render_fade_preview(shown, moved_by_layer_position(shown, rect, 1), fade_percent() / 100.0);
  });
}

void fade_item_proc(TbxDialogPtr, int16_t item) {
  if (item == kPreviewItem)
    rerender_preview();
  else if (item == kSliderItem && open_dialog)
    open_dialog->sync_slider(item);
}

int fade_slider_changed() {
  fade_percent() = rounded_percent(fade_value);
  rerender_preview();
  return 0;
}

void record_fade() {
  const ScriptRecordHeader header{kFadeOpcode, 0, kRecordHeaderBytes + 2};
  const int16_t percent = fade_percent();
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&percent, sizeof percent, kScriptWords);
}

}  // namespace

int16_t& fade_percent() {
  static int16_t percent = 50;
  return percent;
}

uint32_t fade_blend_weight(double fraction) {
  return static_cast<uint32_t>(std::clamp(fraction, 0.0, 1.0) * 65535.0 + 0.5);
}

bool fade_changed_rect(ShortRect* out) {
  canvas* c = current_canvas;
  UndoRecord* u = c ? fadeable_record(c) : nullptr;
  if (!u || !out) return false;
  Rect r = u->planes[0].database()->GetUndoneRect();
  if (r.top > r.bottom || r.left > r.right) return false;
  if (on_layer(*u)) {
    r.top = static_cast<int16_t>(r.top + u->target->origin_v);
    r.bottom = static_cast<int16_t>(r.bottom + u->target->origin_v);
    r.left = static_cast<int16_t>(r.left + u->target->origin_h);
    r.right = static_cast<int16_t>(r.right + u->target->origin_h);
  }
  out->top = std::max<int16_t>(r.top, 0);
  out->left = std::max<int16_t>(r.left, 0);
  out->bottom = std::min<int16_t>(r.bottom, c->height);
  out->right = std::min<int16_t>(r.right, c->width);
  return out->top < out->bottom && out->left < out->right;
}

namespace {

// A tile's values as they were before the fade changed them, so that a fade the tile engine could
// not finish can put them back: Fade writes over the pixels in place and has no undo step of its
// own to take back.
struct KeptTile {
  int16_t column = 0, row = 0;
  std::vector<uint32_t> values;
};

void put_back(IPictureDatabase* now, const std::vector<KeptTile>& kept) {
  for (const KeptTile& k : kept)
    if (ITile* t = now->load_tile(k.column, k.row, true, false))
      std::copy(k.values.begin(), k.values.end(), t->tile_pixels);
}

// The layer's shown pixels made again from the values the fade changed.
void composite_after_fade(picture* target) {
  if (target->kind == kind_watercolour_layer) {
    if (auto* water = dynamic_cast<water_color_layer*>(target)) water->composite_rect(nullptr, false);
  } else if (target->kind == kind_liquid_ink_layer) {
    if (auto* ink = dynamic_cast<liquid_ink_layer*>(target)) render_liquid_ink_layer(ink, nullptr);
  }
}

}  // namespace

bool fade_last_operation(double fraction) {
  canvas* c = current_canvas;
  UndoRecord* u = c ? fadeable_record(c) : nullptr;
  if (!u) return false;
  picture* target = u->target;
  IPictureDatabase* earlier = u->planes[0].database();
  IPictureDatabase* now = current_pixels(target);
  if (!earlier || !now) return false;
  const TileLossWatch watch(c);
  std::vector<KeptTile> kept;
  set_cursor_by_id(kBusyCursor, 0);
  const uint32_t w = fade_blend_weight(fraction);
  const bool layer = on_layer(*u);
  const int16_t kind = target->kind;
  const int32_t columns = std::min(earlier->GetXTiles(), now->GetXTiles());
  const int32_t rows = std::min(earlier->GetYTiles(), now->GetYTiles());
  auto saved = [&](int32_t column, int32_t row) {
    return earlier->GetTileControl(row * earlier->GetXTiles() + column)->IsUndone();
  };
  int32_t total = 0;
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column) total += saved(column, row) ? 1 : 0;
  unsigned char title[256] = {};
  get_indexed_pstring(title, 1, kProgressTitle);
  begin_progress(title);
  int32_t done = 0;
  bool failed = false;
  for (int32_t row = 0; row < rows && !failed; ++row) {
    for (int32_t column = 0; column < columns; ++column) {
      if (!saved(column, row)) continue;
      ITile* current = now->load_tile(static_cast<int16_t>(column), static_cast<int16_t>(row), true, false);
      if (!current) {
        failed = true;
        break;
      }
      // Loading the earlier tile must not evict the one being written.
      current->Lock();
      ITile* before = earlier->load_tile(static_cast<int16_t>(column), static_cast<int16_t>(row), false, false);
      current->Unlock();
      if (!before) {
        failed = true;
        break;
      }
      uint32_t* values = current->tile_pixels;
      try {
        kept.push_back(KeptTile{static_cast<int16_t>(column), static_cast<int16_t>(row),
                                std::vector<uint32_t>(values, values + RIP::kTileValues)});
      } catch (const std::bad_alloc&) {
        failed = true;
        break;
      }
      const uint32_t* old = before->tile_pixels;
      for (int32_t i = 0; i < RIP::kTileValues; ++i) values[i] = faded(kind, layer, values[i], old[i], w);
      ++done;
      set_progress(static_cast<uint16_t>(std::min<int64_t>(int64_t{done} * 65536 / std::max(total, 1), 0xFFFF)), false);
    }
  }
  if (!failed) composite_after_fade(target);
  // A tile that could not be loaded, or rows the composite could not hold, leave the layer part
  // faded: it is put back as it was and the fade reported failed.
  failed = failed || watch.tiles_lost();
  if (failed) {
    put_back(now, kept);
    composite_after_fade(target);
  }
  end_progress();
  // Making a layer current redraws nothing when it already was: the faded area is shown again
  // here, or the window keeps the unfaded pixels until some other repaint.
  ShortRect shown{0, 0, c->height, c->width};
  if (layer) {
    make_layer_current(c, target);
    if (!fade_changed_rect(&shown)) shown = ShortRect{};
  }
  if (shown.top < shown.bottom && shown.left < shown.right) update_canvas_area(c, shown);
  if (!failed) set_document_changed(c->document_changed, true);
  update_menu_state();
  set_cursor_by_id(kDefaultCursorId, 0);
  if (failed) error_alert(kOutOfMemoryAlert);
  return !failed;
}

void render_fade_preview(picture*, const ShortRect& rect, double fraction) {
  canvas* c = current_canvas;
  UndoRecord* u = c ? fadeable_record(c) : nullptr;
  uint32_t* out = fill_preview_source_pixmap();
  if (!u || !out) return;
  picture* target = u->target;
  IPictureDatabase* now = current_pixels(target);
  const int16_t length = static_cast<int16_t>(rect.right - rect.left);
  if (!now || length <= 0) return;
  std::vector<uint32_t> current, earlier;
  try {
    current.resize(static_cast<size_t>(length));
    earlier.resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    return;
  }
  const uint32_t w = fade_blend_weight(fraction);
  const bool layer = on_layer(*u);
  const int16_t kind = target->kind;
  const int16_t dh = layer ? target->origin_h : 0, dv = layer ? target->origin_v : 0;
  int16_t written = 0;
  for (int16_t v = rect.top; v < rect.bottom; ++v, ++written) {
    const auto row = static_cast<int16_t>(v - dv), column = static_cast<int16_t>(rect.left - dh);
    now->pb_get_extended(row, column, length, current.data());
    read_pre_operation_row(c, row, column, length, earlier.data());
    for (int16_t i = 0; i < length; ++i) {
      if (kind == kind_watercolour_layer) {
        if (current[i] == 0) continue;
        const uint32_t before = earlier[i] ? earlier[i] : kPaperWhite;
        out[i] = blend_rgb(current[i], before, w) | (current[i] & 0xFF000000u);
      } else if (layer) {
        out[i] = blend_argb(current[i], earlier[i], w);
      } else {
        out[i] = blend_rgb(current[i], earlier[i], w);
      }
    }
    out += fill_row_tail_white(out, length);
  }
  copy_preview_source_rows(out, written);
}

bool run_fade_dialog(const ShortRect& rect, picture* target) {
  SliderEffectDialog frame;
  const bool layer = target && !target->is_canvas;
  if (!frame.open(kFadeDialog, target, moved_by_layer_position(target, rect, -1), kPreviewItem, layer ? 1 : 0, fade_item_proc))
    return false;
  open_dialog = &frame;
  const int16_t kept = fade_percent();
  fade_value = tbx_fixed_ratio(fade_percent(), 100);
  const std::vector<EffectSliderRow> sliders = {
      {kSliderItem, kSliderTitle, 0, 0x10000, tbx_fixed_ratio(1, 100), slider_text_percent, fade_slider_changed, &fade_value},
  };
  if (!frame.add_sliders(sliders, {kSliderTitle}, "99.00")) {
    open_dialog = nullptr;
    return false;
  }
  frame.show();
  for (;;) {
    const int16_t item = frame.next_item();
    if (item == SliderEffectDialog::kOk) {
      fade_percent() = rounded_percent(fade_value);
      frame.close();
      open_dialog = nullptr;
      update_menu_state();
      return true;
    }
    if (item == SliderEffectDialog::kCancel) {
      fade_percent() = kept;
      frame.close();
      open_dialog = nullptr;
      return false;
    }
    if (item == kSliderItem && frame.track_slider(item)) {
      fade_percent() = rounded_percent(fade_value);
      invalidate_effect_preview();
    }
  }
}

void fade_command() {
  canvas* c = current_canvas;
  UndoRecord* u = c ? fadeable_record(c) : nullptr;
  if (!u) return;
  ShortRect rect{};
  if (!fade_changed_rect(&rect)) return;
  if (!run_fade_dialog(rect, u->target)) return;
  if (fade_last_operation(fade_percent() / 100.0)) record_fade();
}

bool fade_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int16_t percent = 0;
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (!script_parse_short_arg(cursor, nullptr, &percent, 0, 100) || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kFadeOpcode, 0, kRecordHeaderBytes + 2};
      return session_put_bytes(session, &header, sizeof header, kScriptHeader) &&
             session_put_bytes(session, &percent, sizeof percent, kScriptWords);
    }
    case kScriptPrint:
      if (session_get_bytes(session, &percent, sizeof percent, kScriptWords) != kSessionDelivered) return false;
      script_print_line("fade " + std::to_string(percent) + "\n");
      return true;
    case kScriptPlay:
      if (session_get_bytes(session, &percent, sizeof percent, kScriptWords) != kSessionDelivered) return false;
      fade_percent() = std::clamp<int16_t>(percent, 0, 100);
      if (fade_last_operation(fade_percent() / 100.0)) record_fade();
      return true;
    case kScriptDescribe:
      describe_script_short_param(kPercentParamLabel, session_tell(session), 1, 0);
      return session_get_bytes(session, &percent, sizeof percent, kScriptWords) == kSessionDelivered;
    default:
      return true;
  }
}
