/*
 * Turns a colour range into one mask byte per pixel and writes it to the canvas selection, a new
 * mask channel or the dialog's preview. run_color_select puts the selection aside, works out the
 * target and its rectangles, then runs the dialog or, on playback, uses what
 * color_range_script_handler has loaded; apply then runs the pass, handles undo and records the
 * command. Two static objects are shared throughout: the settings, which outlast a run, and the
 * run state, reset at the start of each. The weight tables must be allocated, then built from the
 * working values, before a pass can produce a mask.
 */
#include "color/adjust/color_select.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_loop.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/adjust/adjust_selected_colors.h"
#include "color/adjust/colour_shift.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/document_picking.h"
#include "color/color_adjustments.h"
#include "color/current_colours.h"
#include "color/packed_hls.h"
#include "commands/menu_state.h"
#include "document/tree/LayerMask.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/masks/edited_mask.h"
#include "selection/masks/mask_edit_commands.h"
#include "selection/select_none.h"
#include "selection/selection_clearing.h"
#include "selection/selection_outline.h"
#include "selection/selection_settings.h"
#include "document/compositing/selection_blends.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_fixed.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

// The six sliders take the consecutive items 4 to 9, so item - kFirstSliderItem is the index into
// sliders, working and setting_of. A new item must not break that run.
enum : int16_t { kOkItem = 1, kCancelItem = 2, kPreviewItem = 3, kFirstSliderItem = 4, kInverseItem = 10 };
constexpr int kSliders = 6;
constexpr int16_t kSliderTitleList = 2;
constexpr int16_t kSliderTitles[kSliders] = {81, 94, 82, 95, 83, 96};
constexpr int16_t kTitleList = 400;
constexpr int16_t kNewFromRangeTitle = 64, kColorSelectTitle = 65;
constexpr int16_t kBusyCursor = 4;

// Fraction to 16.16 fixed point, rounded to nearest for values from 0 up: 0.1 gives 6553.6 + 0.5,
// cut to 6554. A negative value would not round correctly, as the cast cuts toward zero.
int32_t to_fixed(double v) { return static_cast<int32_t>(v * 65536 + 0.5); }

// This order is shared by the sliders, the working values and the record's values: even indices
// are extents, odd ones the feather of the extent just before. Changing it would change the
// meaning of scripts already recorded.
double* setting_of(ColorSelectSettings& s, int i) {
  double* fields[kSliders] = {&s.hue_extent,        &s.hue_feather,       &s.saturation_extent,
                              &s.saturation_feather, &s.lightness_extent, &s.lightness_feather};
  return fields[i];
}

// The picker of the dialog: a click on the document takes the colour there as the target and
// the active colour.
class ColorSelectPicker : public ColorCorrectEventDelegate {
 public:
  // The inherited handler leaves its colour in the settings of another command, so that command's
  // own picked colour is saved before and put back after. The weights are rebuilt before the
  // preview is invalidated, because the preview pass reads the tables.
  int32_t MouseDown(Vantyr::Brisal::Tools::DocMousePoint& point) override {
    const uint32_t before = selected_colors_settings().picked;
    const int32_t taken = ColorCorrectEventDelegate::MouseDown(point);
    color_select_settings().target_colour = selected_colors_settings().picked;
    selected_colors_settings().picked = before;
    update_color_select_weights();
    invalidate_effect_preview();
    RestoreOwnerPort();
    return taken;
  }
};

// What the dialog, its item proc and apply need to know of the command in progress. The item proc
// gets no context of its own and finds the preview and sliders through this.
struct ColorSelectRun {
  canvas* owner = nullptr;
  picture* target = nullptr;
  ShortRect rect{};         // target coordinates
  ShortRect canvas_rect{};  // the same in the canvas
  // 1 makes a selection, 0 fills a new channel; it also chooses the dialog title, the kind of undo
  // and the sub code recorded.
  uint8_t select = 1;
  ChannelEntry* entry = nullptr;  // New From Color Range's channel
  TbxDialogPtr dialog = nullptr;
  LegacySlider* sliders[kSliders] = {};
};

ColorSelectRun& run_state() {
  static ColorSelectRun state;
  return state;
}

// Pixels in the range get 0 (selected) unless inverse; the blend of the two ends by the weight.
uint8_t mask_byte(uint32_t pixel, bool inverse) {
  Hls12 hls{};
  rgb_to_hls12(pixel, &hls);
  const int32_t w = tbx_fixed_mul(tbx_fixed_mul(hue_weight_table[hls.hue & 0xFFF], saturation_weight_table[hls.saturation & 0xFFF]),
                                  lightness_weight_table[hls.lightness & 0xFFF]);
  // The cap matters at the top end: 0x10000 >> 8 is 256, which would wrap to 0 in a byte and turn
  // a wholly unselected pixel into a selected one.
  const int32_t v = std::min<int32_t>(inverse ? w : 0x10000 - w, 0xFFFF);
  return static_cast<uint8_t>(std::max(v, 0) >> 8);
}

// Also serves a dialog whose sliders were only partly created, so some entries may still be null.
// Clearing r.dialog makes the item proc ignore any later call.
void close_dialog() {
  ColorSelectRun& r = run_state();
  end_effect_preview();
  for (LegacySlider*& s : r.sliders) {
    slider_dispose(s);
    s = nullptr;
  }
  tbx_free_dialog(r.dialog);
  r.dialog = nullptr;
  disable_main_menus(false);
}

void remove_new_channel() {
  ColorSelectRun& r = run_state();
  // Color Select adds no channel, so callers can use this for both commands. Afterwards the first
  // channel is selected, since run_color_select had selected the one now discarded.
  if (!r.entry) return;
  discard_canvas_channel(r.owner, r.entry);
  r.entry = nullptr;
  select_channel(r.owner, channel_entry_at(r.owner, 0));
}

// True on OK.
bool run_dialog(BrslEditArea* area) {
  ColorSelectRun& r = run_state();
  ColorSelectSettings& s = color_select_settings();
  set_cursor_by_id(kDefaultCursorId, 0);
  TbxDialogPtr d = new_dialog_centered(kColorSelectDialog, nullptr, kTbxInFront);
  if (!d) return false;
  r.dialog = d;
  tbx_set_current_port(&d->port);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kTitleList, r.select ? kColorSelectTitle : kNewFromRangeTitle);
  tbx_set_window_title(d, title);
  install_user_item_proc(d, kPreviewItem, color_select_item_proc);
  const ShortRect preview_at = dialog_item_rect(d, kPreviewItem);
  // The dialog is freed directly here, not through close_dialog: no preview has begun, no slider
  // exists and the menus are still enabled.
  if (!begin_effect_preview(d, r.target, &r.rect, &preview_at, 0, r.select ? 0 : 1, 0)) {
    tbx_free_dialog(d);
    r.dialog = nullptr;
    return false;
  }
  // The sliders edit these fixed-point copies through the pointers handed to slider_create; the
  // stored extents and feathers change only on OK.
  for (int i = 0; i < kSliders; ++i) s.working[i] = to_fixed(*setting_of(s, i));
  s.target_colour = current_colours().current & 0x00FFFFFF;
  for (int i = 0; i < kSliders; ++i) {
    const auto item = static_cast<int16_t>(kFirstSliderItem + i);
    const ShortRect at = slider_well_rect(d, item, kSliderTitleList, {94});
    const std::string name = indexed_string(kSliderTitleList, kSliderTitles[i]);
    // Extents, at even indices, run up to 0x20000 (2.0), feathers up to 0x10000 (1.0), as a
    // feather is a share of its extent.
    r.sliders[i] = slider_create(&at, 0, i % 2 == 0 ? 0x20000 : 0x10000, &s.working[i], &d->port, nullptr, name.c_str(),
                                 slider_text_percent, tbx_fixed_ratio(1, 256), 1);
    if (!r.sliders[i]) {
      close_dialog();
      return false;
    }
    install_user_item_proc(d, item, color_select_item_proc);
  }
  s.working_inverse = s.inverse;
  auto* inverse_box = static_cast<TbxControlHandle>(dialog_item_handle(d, kInverseItem));
  if (inverse_box) tbx_set_control_value(inverse_box, s.working_inverse);
  update_color_select_weights();
  set_cursor_by_id(kDefaultCursorId, 0);
  tbx_show_window(d);
  draw_default_button_ring(d);
  disable_main_menus(true);
  ColorSelectPicker picker;
  picker.Attach(area, d);
  TbxEventRecord event{};
  const DialogLoopHooks hooks = document_picking_hooks(area, picker);
  for (;;) {
    const int16_t item = next_dialog_item(d, &event, kCancelItem, hooks);
    if (item == kOkItem) {
      // The working values go back to fractions, so 0x8000 is stored as 0.5. The picked colour
      // needs no copy, as the picker writes it straight to the settings.
      for (int i = 0; i < kSliders; ++i) *setting_of(s, i) = s.working[i] / 65536.0;
      s.inverse = s.working_inverse;
      close_dialog();
      return true;
    }
    if (item == kCancelItem) {
      close_dialog();
      remove_new_channel();
      // The whole canvas is redrawn after the channel has gone, so nothing of it stays on screen.
      update_canvas_area(r.owner, ShortRect{0, 0, r.owner->height, r.owner->width});
      return false;
    }
    if (item >= kFirstSliderItem && item < kFirstSliderItem + kSliders) {
      // Tracking changes the working value in place; the tables must follow before the preview is
      // computed again.
      track_slider_under_pointer(d, r.sliders[item - kFirstSliderItem]);
      update_color_select_weights();
      invalidate_effect_preview();
    } else if (item == kInverseItem) {
      s.working_inverse = s.working_inverse ? 0 : 1;
      // The pass reads inverse from the settings, not the working copy, so the preview shows the
      // change only if it is stored here at once.
      s.inverse = s.working_inverse;
      if (inverse_box) tbx_set_control_value(inverse_box, s.working_inverse);
      update_color_select_weights();
      invalidate_effect_preview();
    }
  }
}

// Runs the pass and makes its result undoable. A selection opens its undo before anything is
// cleared, while a new channel gets its record after it has been filled. The weight tables are
// freed at the end on every path.
void apply() {
  ColorSelectRun& r = run_state();
  canvas* c = r.owner;
  clear_user_abort();
  if (r.select) {
    // The selection before goes wherever it lay, not only over the layer's area.
    const ShortRect changed = selection_replacing_area(c, r.canvas_rect);
    begin_mask_undo(c, &changed, kColorRangeOpcode);
    clear_canvas_selection(c);
    apply_selection_draw_mode(2);
  }
  color_range_mask_pass(r.target, r.rect, r.select, 0);
  bool recorded_undo = true;
  if (!r.select) {
    // If the record cannot be made, the new channel is taken away again, and the command is
    // neither recorded nor marks the document as changed.
    if (!begin_undo_record(c, undo_mask_added, kNewMaskOpcode, false)) {
      error_alert(kMaskNoUndoAlert);
      remove_new_channel();
      recorded_undo = false;
    } else if (UndoRecord* u = newest_undo_record(c)) {
      // Ties the undo record to the added channel's mask.
      u->channel_link = &r.entry->mask->link;
    }
  }
  if (recorded_undo) {
    // After a stop by the user, the flag is reset and the command is neither recorded nor counted
    // as a change.
    if (user_abort_requested) {
      clear_user_abort();
    } else {
      if (r.select)
        rebuild_marquee_outline(&r.canvas_rect);
      else
        update_canvas_area(c, r.canvas_rect);
      set_document_changed(c->document_changed, true);
      record_color_range_selection(r.select);
      update_menu_state();
    }
  }
  end_undo_checkpoint();
  free_range_weight_tables();
}

bool read_long(ScriptSession* session, int32_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptLongs) == kSessionDelivered; }
bool read_short(ScriptSession* session, int16_t* v) { return session_get_bytes(session, v, sizeof *v, kScriptWords) == kSessionDelivered; }

struct ColorRangeRecord {
  int32_t values[kSliders] = {};
  int32_t colour = 0;
  int16_t inverse = 0;
};

// Reads in the order put_record writes. It stops at the first failed read and may leave the record
// partly filled, so callers give up on false.
bool read_record(ScriptSession* session, ColorRangeRecord* out) {
  for (int32_t& v : out->values)
    if (!read_long(session, &v)) return false;
  return read_long(session, &out->colour) && read_short(session, &out->inverse);
}

// A null session sends the record to all sessions, as when a finished command is recorded; the
// parser passes the session it is filling. Six longs, the colour as a long and inverse as a word
// follow the header, 30 bytes in all, and must match read_record.
void put_record(ScriptSession* session, int16_t sub_code, const ColorRangeRecord& rec) {
  const ScriptRecordHeader h{kColorRangeOpcode, sub_code, kColorRangeRecordLength};
  if (session)
    session_put_bytes(session, &h, sizeof h, kScriptHeader);
  else
    record_to_all_sessions(&h, sizeof h, kScriptHeader);
  for (const int32_t& v : rec.values) {
    if (session) session_put_bytes(session, &v, sizeof v, kScriptLongs);
    else record_to_all_sessions(&v, sizeof v, kScriptLongs);
  }
  if (session) {
    session_put_bytes(session, &rec.colour, sizeof rec.colour, kScriptLongs);
    session_put_bytes(session, &rec.inverse, sizeof rec.inverse, kScriptWords);
  } else {
    record_to_all_sessions(&rec.colour, sizeof rec.colour, kScriptLongs);
    record_to_all_sessions(&rec.inverse, sizeof rec.inverse, kScriptWords);
  }
}

}  // namespace

ColorSelectSettings& color_select_settings() {
  static ColorSelectSettings settings;
  return settings;
}

// Reads the working values, not the stored fractions, so playback has to copy those over first.
// Call it after each change of a slider or the target colour.
void update_color_select_weights() {
  const ColorSelectSettings& s = color_select_settings();
  // Scales a 16.16 fraction to the 12-bit range of the colour components: 0.25 is 16384, and 16384
  // * 4095 >> 16 gives 1023. The largest slider value, 2.0, gives 8190, which still fits 16 bits.
  const auto extent = [](int32_t fraction) { return static_cast<int16_t>((int64_t{fraction} * 4095) >> 16); };
  // A feather is a fraction of its own extent: extent 0.5 with feather 0.5 is 0.25 of the scale,
  // or 1023. Widening an extent therefore widens its feather too.
  const auto feather = [](int32_t part, int32_t fraction) {
    return static_cast<int16_t>((int64_t{tbx_fixed_mul(part, fraction)} * 4095) >> 16);
  };
  const int32_t* w = s.working;
  build_range_weight_tables(s.target_colour, extent(w[0]), feather(w[1], w[0]), extent(w[2]), feather(w[3], w[2]), extent(w[4]),
                            feather(w[5], w[4]));
}

// Works row by row: each pixel's mask byte is put in bits 24-31 of the row buffer, and the row
// then goes to one destination. The preview calls it with select 0 for both commands. Without a
// target, a current canvas or the weight tables it does nothing.
void color_range_mask_pass(picture* target, const ShortRect& rect, uint8_t select, uint8_t preview) {
  canvas* c = current_canvas;
  if (!target || !c || !hue_weight_table || !saturation_weight_table || !lightness_weight_table) return;
  // A rectangle clipped to nothing can have right below left; the count is then 0, not negative.
  const int16_t count = static_cast<int16_t>(std::max(0, rect.right - rect.left));
  std::vector<uint32_t> row, under;
  try {
    row.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const bool on_layer = target != c;
  // Where a layer's pixels lie in the canvas.
  const int16_t dh = on_layer ? static_cast<int16_t>(c->operation_rect.left - target->op_rect_local.left) : 0;
  const int16_t dv = on_layer ? static_cast<int16_t>(c->operation_rect.top - target->op_rect_local.top) : 0;
  // The default, own_mask, covers Color Select on the canvas itself, where the selection is the
  // top byte of the target's own pixels.
  enum class Into { canvas_selection, mask_channel, own_mask } into = Into::own_mask;
  EditedMask channel;
  if (select == 1 && on_layer)
    into = Into::canvas_selection;
  else if (select == 0 && c->current_channel && c->current_channel->kind >= kChannelEntryCanvasMask &&
           c->current_channel->kind <= kChannelEntryLayerMask && edited_mask_of(c->current_channel, &channel))
    into = Into::mask_channel;
  const bool inverse = color_select_settings().inverse != 0;
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  uint32_t* out = nullptr;
  if (preview) {
    out = fill_preview_source_pixmap();
    if (!out) return;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kErrorMessageList, kColorSelectProgressTitle);
    begin_progress(title);
  }
  if (into == Into::canvas_selection) under.resize(row.size());
  const uint32_t shown_in = selection_mask_colour();
  float done = 0;
  int16_t rows_written = 0;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    pixels->pb_get(y, rect.left, count, row.data());
    for (uint32_t& p : row) {
      uint32_t m = mask_byte(p, inverse);
      // The layer's own byte is a lower limit: where it is 255 the result stays 255, so a pixel
      // masked out on the layer is not selected even if its colour matches. As inverse is applied
      // earlier, it cannot select such pixels either.
      if (on_layer) m = std::max(m, p >> 24);
      p = (p & 0x00FFFFFFu) | m << 24;
    }
    if (preview) {
      // Strength of the mask colour: byte 0 gives 65535, 128 gives 32639 and 255 gives 0, so
      // selected pixels show the full tint and unselected ones none.
      for (int16_t x = 0; x < count; ++x)
        out[x] = blend_rgb(out[x], shown_in, static_cast<uint32_t>(65535 - 257 * (row[static_cast<size_t>(x)] >> 24)));
      // Moves on to the next preview row, so after the loop out is past the last row written;
      // copy_preview_source_rows gets it in that state.
      out += fill_row_tail_white(out, count);
      ++rows_written;
      continue;
    }
    if (into == Into::canvas_selection) {
      IPictureDatabase* canvas_pixels = c->plane_database(plane_colour);
      const auto cy = static_cast<int16_t>(y + dv), cx = static_cast<int16_t>(rect.left + dh);
      canvas_pixels->pb_get(cy, cx, count, under.data());
      // Only the top byte comes from the layer's result; the canvas keeps its own colours.
      for (size_t i = 0; i < under.size(); ++i) under[i] = (under[i] & 0x00FFFFFFu) | (row[i] & 0xFF000000u);
      canvas_pixels->pb_put(cy, cx, count, under.data());
    } else if (into == Into::mask_channel) {
      // The mask byte is a selection's (0 where the range is); a channel holds the amount itself
      // (255 where the range is) unless its inverted flag says it keeps it the selection's way.
      MaskChannel* mask = channel.object.channel;
      mask->mask_plane.database()->pb_put_mask(static_cast<int16_t>(y + dv - channel.offset_v),
                                               static_cast<int16_t>(rect.left + dh - channel.offset_h), count,
                                               row.data(), 3, mask->flags == 0);
    } else {
      pixels->pb_put(y, rect.left, count, row.data());
    }
    done += 1.0f / static_cast<float>(rect.bottom - rect.top);
    // On a stop the rows already written are left to the undo. The loop is only broken, not
    // returned from, so that end_progress still runs.
    if (set_progress_fraction(done, true)) {
      undo_last_operation(true);
      break;
    }
  }
  if (preview)
    copy_preview_source_rows(out, rows_written);
  else
    end_progress();
}

void run_color_select(int16_t playback, int16_t select) {
  BrslEditArea* area = current_edit_area();
  canvas* c = area ? area->GetCanvas() : nullptr;
  if (!c) return;
  ColorSelectRun& r = run_state();
  // Starts from a clean state, so no channel, dialog or slider pointer of an earlier run can be
  // reached.
  r = ColorSelectRun{};
  r.owner = c;
  r.select = select ? 1 : 0;
  // The operation area is the whole target, so the selection is off while the user picks the
  // range; a command that ends without selecting gives it back as it was.
  const HeldSelection held = hold_selection_off(c);
  // Every early exit below goes through this, so a cancelled or failed command leaves the
  // selection as it was.
  const auto end_unchanged = [&] { restore_held_selection(c, held); };
  bool plain = false, on_layer = false;
  if (!prepare_operation_area(c, playback ? LayerConversion::without_asking : LayerConversion::ask, &plain, &on_layer))
    return end_unchanged();
  if (on_layer) {
    // A current layer that is not a picture ends the command unchanged.
    auto* p = dynamic_cast<picture*>(c->current_layer);
    if (!p) return end_unchanged();
    r.target = p;
    // The layer's area, kept to the canvas.
    const int16_t dh = static_cast<int16_t>(c->operation_rect.left - p->op_rect_local.left);
    const int16_t dv = static_cast<int16_t>(c->operation_rect.top - p->op_rect_local.top);
    // The layer's area is moved to canvas coordinates, cut to the canvas and moved back. With dv
    // -15 and a layer top of 0, the canvas top -15 becomes 0 and r.rect starts at layer row 15, so
    // rows outside the canvas are not processed.
    ShortRect in_canvas{static_cast<int16_t>(p->op_rect_local.top + dv), static_cast<int16_t>(p->op_rect_local.left + dh),
                        static_cast<int16_t>(p->op_rect_local.bottom + dv), static_cast<int16_t>(p->op_rect_local.right + dh)};
    in_canvas.top = std::max<int16_t>(in_canvas.top, 0);
    in_canvas.left = std::max<int16_t>(in_canvas.left, 0);
    in_canvas.bottom = std::min(in_canvas.bottom, c->height);
    in_canvas.right = std::min(in_canvas.right, c->width);
    r.canvas_rect = in_canvas;
    r.rect = ShortRect{static_cast<int16_t>(in_canvas.top - dv), static_cast<int16_t>(in_canvas.left - dh),
                       static_cast<int16_t>(in_canvas.bottom - dv), static_cast<int16_t>(in_canvas.right - dh)};
  } else {
    r.target = c;
    r.rect = r.canvas_rect = c->operation_rect;
  }
  if (!r.select) {
    // The channel is added and selected before the dialog opens, because the pass finds its
    // destination through the canvas's current channel. Cancel therefore has to remove it.
    r.entry = add_canvas_channel(c, nullptr);
    if (!r.entry) return end_unchanged();
    select_channel(c, r.entry);
    set_channel_visible(c, r.entry, true);
  }
  // On playback the script handler has already allocated and built the tables. Here they are
  // allocated before the dialog, whose preview needs them.
  if (!playback) {
    if (!alloc_range_weight_tables()) {
      error_alert(kOutOfMemoryAlert);
      remove_new_channel();
      return end_unchanged();
    }
    if (!run_dialog(area)) {
      free_range_weight_tables();
      return end_unchanged();
    }
    update_color_select_weights();
  }
  // From here the old selection is not given back; that it was dropped is recorded before apply
  // makes its own changes.
  record_held_selection_dropped(held);
  apply();
}

void color_select_item_proc(TbxDialogPtr, int16_t item) {
  ColorSelectRun& r = run_state();
  // The item proc uses the sliders and preview of the run state, which are valid only while the
  // dialog is open.
  if (!r.dialog) return;
  if (item == kPreviewItem) {
    render_effect_preview([](picture* shown, const ShortRect& rect) { color_range_mask_pass(shown, rect, 0, 1); });
  } else if (item >= kFirstSliderItem && item < kFirstSliderItem + kSliders) {
    slider_sync_to_value(r.sliders[item - kFirstSliderItem]);
  }
}

// Takes the stored fractions, not the working values, so it must run after OK or playback has set
// them. Sub code 0 stands for the selection and 1 for the channel, which is the bit the script
// handler tests.
void record_color_range_selection(uint8_t select) {
  ColorSelectSettings& s = color_select_settings();
  ColorRangeRecord rec;
  for (int i = 0; i < kSliders; ++i) rec.values[i] = to_fixed(*setting_of(s, i));
  rec.colour = static_cast<int32_t>(s.target_colour & 0x00FFFFFF);
  rec.inverse = s.inverse;
  put_record(nullptr, select ? 0 : 1, rec);
}

// Bit 0 of the sub code tells the two commands apart; without a header mask is false. Modes not
// handled here return true and read nothing.
bool color_range_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  ColorRangeRecord rec;
  const bool mask = header && (header->sub_code & 1);
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      static const char* const kKeys[kSliders] = {"hf", "he", "sf", "se", "vf", "ve"};
      for (int i = 0; i < kSliders; ++i) {
        double v = 0;
        // Each key fills the value at the same index as in setting_of. A missing or out-of-range
        // argument ends the parse before anything is written to the session.
        if (!script_parse_double_arg(cursor, kKeys[i], &v, 0, 1)) return false;
        rec.values[i] = to_fixed(v);
      }
      int16_t red = 0, green = 0, blue = 0;
      if (!script_parse_short_arg(cursor, "red", &red, 0, 255) || !script_parse_short_arg(cursor, "green", &green, 0, 255) ||
          !script_parse_short_arg(cursor, "blue", &blue, 0, 255) || !script_parse_short_arg(cursor, "inv", &rec.inverse, 0, 255) ||
          !script_expect_end_of_line(cursor))
        return false;
      // Packs the colour with red on top: 255, 128, 0 gives 16711680 + 32768 = 0xFF8000. Printing
      // takes the bytes apart the same way.
      rec.colour = red * 65536 + green * 256 + blue;
      put_record(session, script_keyword_extra() ? 1 : 0, rec);
      return true;
    }
    case kScriptPrint: {
      if (!read_record(session, &rec)) return false;
      double v[kSliders];
      for (int i = 0; i < kSliders; ++i) v[i] = rec.values[i] / 65536.0;
      char line[320];
      std::snprintf(line, sizeof line,
                    "%s hf %10.5f he %10.5f sf %10.5f se %10.5f vf %10.5f ve %10.5f red %d green %d blue %d inv %d\n",
                    mask ? "color_mask" : "color_select", v[0], v[1], v[2], v[3], v[4], v[5], rec.colour >> 16 & 0xFF,
                    rec.colour >> 8 & 0xFF, rec.colour & 0xFF, rec.inverse);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // The whole record is read before any setting changes, so a short record leaves the settings
      // alone.
      if (!read_record(session, &rec)) return false;
      ColorSelectSettings& s = color_select_settings();
      for (int i = 0; i < kSliders; ++i) *setting_of(s, i) = rec.values[i] / 65536.0;
      s.target_colour = static_cast<uint32_t>(rec.colour) & 0x00FFFFFF;
      s.inverse = rec.inverse != 0 ? 1 : 0;
      if (!alloc_range_weight_tables()) {
        error_alert(kOutOfMemoryAlert);
        return true;
      }
      // update_color_select_weights reads only the working values, which without a dialog must be
      // filled here.
      for (int i = 0; i < kSliders; ++i) s.working[i] = to_fixed(*setting_of(s, i));
      update_color_select_weights();
      run_color_select(1, mask ? 0 : 1);
      // A command that ended before its pass leaves the tables to free here.
      free_range_weight_tables();
      return true;
    }
    case kScriptDescribe: {
      for (int i = 0; i < kSliders; ++i) {
        // The position is taken before the read, so it is that of the value about to be read; the
        // order must follow the record.
        describe_script_fixed_param(static_cast<int16_t>(214 + i), session_tell(session), 0, 0x10000, tbx_fixed_ratio(1, 256), 0);
        if (!read_long(session, &rec.values[i])) return false;
      }
      describe_script_color_param(220, session_tell(session));
      if (!read_long(session, &rec.colour)) return false;
      describe_script_flag_param(221, session_tell(session));
      return read_short(session, &rec.inverse);
    }
    default:
      return true;
  }
}
