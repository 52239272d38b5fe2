/*
 * Moves 8-bit selection amounts between the top bytes of pixel rows and the planes of mask
 * channels, in both directions. The top byte holds the opposite of the amount: 255 is unselected
 * and 0 fully selected. A load into the canvas opens an undo step and clears old state, combines
 * the rows, then traces the outline and puts the selection in force; a save prepares undo,
 * combines into the mask and marks the document changed. The combining functions take their
 * operation from two file-wide variables, which must be set before they run. Loads and saves are
 * recorded in sessions, and the script handlers at the end play such records back through the same
 * functions.
 */
#include "selection/channels/selection_channels.h"
#include "selection/mask_channels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "commands/control_binding.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/draw_mode.h"
#include "selection/marquee.h"
#include "selection/masks/mask_rows.h"
#include "selection/selection_clearing.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "tbx_rect.h"

namespace {

// Labels of the parameters (string list 24) and their limits.
constexpr int16_t kKindLabel = 428;
constexpr int16_t kIndexLabel = 429;
constexpr int16_t kOpLabel = 430;
// The range of kinds accepted when script text is parsed; playback looks up whatever kind the
// record holds.
constexpr int16_t kFirstRecordedKind = 2;
constexpr int16_t kLastRecordedKind = 3;
// The parsers also accept index 0. It matches no row, so a load fails on it while a save makes a
// new channel.
constexpr int16_t kLastIndex = 32;
constexpr int16_t kLastOp = 3;
// With the length byte this fills 64 bytes.
constexpr size_t kLongestName = 63;

// Read by combine_mask_into_pixels and combine_pixels_into_mask instead of a parameter. A value
// stays in force until the next install, so callers install theirs just before combining.
int16_t installed_load_op = kMaskReplace;
int16_t installed_save_op = kMaskReplace;

// Accepts a null row and answers false. A row of a mask kind without a mask is refused too, so
// callers may use the mask pointer after a true answer.
bool is_mask_row(const ChannelEntry* e) {
  return e && (e->kind == kChannelEntryCanvasMask || e->kind == kChannelEntryLayerMaskChannel ||
               e->kind == kChannelEntryLayerMask) && e->mask;
}

bool mask_inverted(const MaskChannel& m) { return m.flags != 0; }

ShortRect whole(const picture* p) { return ShortRect{0, 0, p->height, p->width}; }

// The layer's bounds in its own pixel coordinates.
ShortRect own_rect(const cruiser* l) {
  // The origin is taken off all four edges: bounds from 100 to 300 across with origin_h at 90
  // become 10 to 210.
  return ShortRect{static_cast<int16_t>(l->bounds.top - l->origin_v), static_cast<int16_t>(l->bounds.left - l->origin_h),
                   static_cast<int16_t>(l->bounds.bottom - l->origin_v),
                   static_cast<int16_t>(l->bounds.right - l->origin_h)};
}

// Before a load: the old selection given up (all of it for a replace, else only its friskets).
void begin_selection_load(canvas* c, int16_t op) {
  // The undo step covers the whole canvas and is opened before the selection is touched.
  begin_mask_undo(c, &c->bounds, kLoadSelectionOpcode);
  show_marquee(c, false);
  c->has_sel_rect = 0;
  // The other operations still need the old amounts in the canvas's top bytes, so only a replace
  // may clear them.
  if (op == kMaskReplace)
    clear_canvas_selection(c);
  else
    clear_picture_friskets(c);
}

// After a load: the selection is the mask, traced and in force when it selects anything.
void finish_selection_load(canvas* c) {
  CanvasSelectionState& s = c->selection_state;
  s.friskets_rasterised = 0;
  // Cleared here and tested after the outline is rebuilt, so the test below sees the result of
  // that rebuild and not a value from the old selection.
  s.mask_selection = 0;
  canvas* was = current_canvas;
  // The rebuild takes no canvas argument, so c is made current for the call and the former canvas
  // is put back at once.
  current_canvas = c;
  rebuild_marquee_outline(nullptr);
  current_canvas = was;
  // A load that leaves no pixel selected (an empty layer, say) puts no selection in force: with
  // painting kept inside an empty selection, nothing could be painted at all.
  if (s.mask_selection) {
    c->selection_active = 1;
    apply_draw_mode(c, 2);
  } else {
    c->selection_active = 0;
    apply_draw_mode(c, 0);
  }
  // Position 0 is the first row of the list, so a load does not leave a mask row selected.
  select_channel(c, channel_entry_at(c, 0));
}

// The rows of a picture's top bytes and of a mask's values, combined row by row.
template <typename Fn>
void for_each_transfer_row(picture* p, MaskChannel* mask, const ShortRect& r, int16_t mask_left, int16_t mask_top,
                           bool write_pixels, Fn&& combine) {
  // Does nothing when either plane is absent or invalid, or the rectangle is empty; callers are
  // not told.
  IPictureDatabase* pixels = p ? p->plane_database(plane_colour) : nullptr;
  IPictureDatabase* values = mask ? mask->mask_plane.database() : nullptr;
  if (!pixels || !values || !pixels->IsValid() || !values->IsValid()) return;
  const int16_t w = static_cast<int16_t>(r.right - r.left);
  if (w <= 0 || r.bottom <= r.top) return;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  std::vector<uint8_t> amounts(static_cast<size_t>(w));
  for (int16_t y = r.top; y < r.bottom; ++y) {
    // Rows are counted in the picture's coordinates, and the mask's corner is taken off to address
    // its plane. With the mask's top at 20, picture row 50 is mask row 30.
    const int16_t my = static_cast<int16_t>(y - mask_top), mx = static_cast<int16_t>(r.left - mask_left);
    values->pb_get_mask_packed(my, mx, w, amounts.data(), false);
    pixels->pb_get(y, r.left, w, row.data());
    combine(row.data(), amounts.data(), w);
    // Both sides are read, but only one is written back: pixels for a load, mask values for a
    // save.
    if (write_pixels)
      pixels->pb_put_alpha(y, r.left, w, row.data());
    else
      values->pb_put_mask_packed(my, mx, w, amounts.data());
  }
  // Only a save has changed the mask, so only then is its thumbnail out of date.
  if (!write_pixels) forget_mask_thumbnail(mask);
}

void record_load(const ChannelEntry* entry, int16_t op) {
  const int32_t index = channel_entry_index(entry);
  // A row outside the current canvas's list gives -1 and is not recorded, since playback could not
  // find it by kind and number.
  if (index < 1) return;
  const ScriptRecordHeader header{kLoadSelectionOpcode, 0, kLoadSelectionLength};
  const int16_t words[3] = {static_cast<int16_t>(entry->kind), static_cast<int16_t>(index), op};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(words, 6, kScriptWords);
}

// The stored form of a name: its length byte, its characters and a pad byte after an even
// length, so that the record stays even.
int32_t stored_name_bytes(const unsigned char* name) { return name ? name[0] + 1 + (name[0] % 2 == 0 ? 1 : 0) : 0; }

void record_save(const ChannelEntry* entry, int16_t index, int16_t op, const unsigned char* name) {
  const bool named = name && name[0] > 0;
  const int32_t n = named ? stored_name_bytes(name) : 0;
  const ScriptRecordHeader header{kSaveSelectionOpcode, 0, kSaveSelectionLength + n};
  // A save to a new channel arrives with index 0, which find_channel_entry never matches; playback
  // therefore makes a new channel again.
  const int16_t words[4] = {static_cast<int16_t>(entry ? entry->kind : kChannelEntryCanvasMask), index, op,
                            static_cast<int16_t>(named ? 1 : 0)};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(words, 8, kScriptWords);
  if (named) {
    // Zeroed so that the pad byte is 0. A name of 4 characters is written as 6 bytes: length,
    // characters and pad; one of 5 also takes 6, with no pad.
    unsigned char bytes[258] = {};
    std::memcpy(bytes, name, static_cast<size_t>(name[0]) + 1);
    record_to_all_sessions(bytes, n, kScriptRaw);
  }
}

void copy_name(unsigned char* out, const std::string& text) {
  const size_t n = std::min(text.size(), kLongestName);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, text.data(), n);
}

}  // namespace

// Gives the new selection amount from the old amount s and the mask's amount m, clamped to 0 to
// 255. For s = 200 and m = 100, add gives 255, subtract 100 and intersect 78. An operation outside
// the three cases returns m, which is a replace.
uint8_t load_combined_amount(int16_t op, uint8_t s, uint8_t m) {
  switch (op) {
    case kMaskAdd:
      return static_cast<uint8_t>(std::min(255, s + m));
    case kMaskSubtract:
      return static_cast<uint8_t>(std::max(0, s - m));
    case kMaskIntersect:
      // Adding 127 before the division rounds to the nearest value; 255 stays neutral, so m = 255
      // returns s unchanged.
      return static_cast<uint8_t>((m * s + 127) / 255);
    default:
      return m;
  }
}

uint8_t save_combined_amount(int16_t op, uint8_t m, uint8_t s, bool inverted) {
  switch (op) {
    case kMaskAdd:
      // The two views add differently. For m = 100 and s = 200 an inverted mask gets the clamped
      // sum, 255, while a plain one keeps the larger, 200.
      return inverted ? static_cast<uint8_t>(std::min(255, m + s)) : std::max(m, s);
    case kMaskSubtract:
      // The order is the reverse of a load's: here the selection is taken away from the mask, so m
      // = 200 and s = 50 leave 150.
      return static_cast<uint8_t>(std::max(0, m - s));
    case kMaskIntersect:
      return static_cast<uint8_t>((m * s + 127) / 255);
    default:
      return s;
  }
}

void install_load_operation(int16_t op) {
  // A value out of range is ignored and the operation installed before stays in force.
  if (op >= kMaskReplace && op <= kMaskIntersect) installed_load_op = op;
}

void install_save_operation(int16_t op) {
  if (op >= kMaskReplace && op <= kMaskIntersect) installed_save_op = op;
}

void combine_mask_into_pixels(picture* p, MaskChannel* mask, const ShortRect& r) {
  // The rectangle must have exactly the picture's size, though it need not start at 0, as with a
  // layer's own bounds. On a mismatch nothing is written.
  if (!p || !mask || r.right - r.left != p->width || r.bottom - r.top != p->height) return;
  const bool inverted = mask_inverted(*mask);
  const int16_t op = installed_load_op;
  for_each_transfer_row(p, mask, r, 0, 0, true, [&](uint32_t* row, const uint8_t* values, int16_t n) {
    for (int16_t i = 0; i < n; ++i) {
      const uint8_t s = static_cast<uint8_t>(255 - (row[i] >> 24));
      const uint8_t m = inverted ? static_cast<uint8_t>(255 - values[i]) : values[i];
      // The amount goes back as its opposite, with the colour bits kept in the row. A top byte of
      // 55 means s = 200; subtracting m = 100 leaves 100, stored as 155.
      row[i] = (row[i] & 0x00FFFFFFu) | (uint32_t{static_cast<uint8_t>(255 - load_combined_amount(op, s, m))} << 24);
    }
  });
}

// The corner arguments give the mask's place in the picture's coordinates; they are 0 when the two
// share an origin.
void combine_pixels_into_mask(picture* p, MaskChannel* mask, const ShortRect& r, int16_t mask_left, int16_t mask_top) {
  if (!p || !mask || r.right - r.left != p->width || r.bottom - r.top != p->height) return;
  const bool inverted = mask_inverted(*mask);
  const int16_t op = installed_save_op;
  for_each_transfer_row(p, mask, r, mask_left, mask_top, false, [&](uint32_t* row, uint8_t* values, int16_t n) {
    for (int16_t i = 0; i < n; ++i) {
      const uint8_t s = static_cast<uint8_t>(255 - (row[i] >> 24));
      // Combining is done on the mask's meaning and not its stored byte. Inverted, a stored 55 is
      // m = 200; subtracting s = 100 gives 100, which goes back as 155.
      const uint8_t m = inverted ? static_cast<uint8_t>(255 - values[i]) : values[i];
      const uint8_t result = save_combined_amount(op, m, s, inverted);
      values[i] = inverted ? static_cast<uint8_t>(255 - result) : result;
    }
  });
}

void load_selection_from_entry(canvas* c, ChannelEntry* entry, int16_t op) {
  if (!c || !is_mask_row(entry)) return;
  MaskChannel* mask = entry->mask;
  // Canvas masks and layer masks change the canvas's selection and need the undo step and the new
  // outline. A layer's mask channel, handled below, changes the layer's own top bytes instead.
  if (entry->kind == kChannelEntryCanvasMask || entry->kind == kChannelEntryLayerMask) {
    begin_selection_load(c, op);
    if (entry->kind == kChannelEntryCanvasMask) {
      // Installed after the old selection is prepared and before the combining call that reads it.
      install_load_operation(op);
      combine_mask_into_pixels(c, mask, whole(c));
    } else {
      // The layer mask's values become the top bytes as stored: its revealing 255 leaves the
      // pixel unselected. Beyond the mask's rectangle its fill value stands.
      IPictureDatabase* pixels = c->plane_database(plane_colour);
      if (pixels && mask->mask_plane.database()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(c->width));
        std::vector<uint32_t> row(static_cast<size_t>(c->width));
        for (int16_t y = 0; y < c->height; ++y) {
          // The cast relies on the row's kind, which was checked above. Rows are asked for in
          // canvas coordinates over the full width.
          layer_mask_get_row(static_cast<LayerMask*>(mask), y, 0, c->width, bytes.data());
          for (int16_t x = 0; x < c->width; ++x) row[x] = uint32_t{bytes[x]} << 24;
          pixels->pb_put_alpha(y, 0, c->width, row.data());
        }
      }
    }
    finish_selection_load(c);
  } else {
    cruiser* l = entry->owner;
    auto* p = dynamic_cast<picture*>(l);
    // Only these two kinds of layer are accepted. This return and the size check below leave
    // before anything is changed or recorded.
    if (!p || (l->kind != kind_image_layer && l->kind != kind_watercolour_layer)) return;
    const ShortRect r = own_rect(l);
    if (r.right - r.left != p->width || r.bottom - r.top != p->height) return;
    install_load_operation(op);
    combine_mask_into_pixels(p, mask, r);
    update_canvas_area(c, c->bounds);
  }
  record_load(entry, op);
}

void load_selection_from_layer(canvas* c, cruiser* l, int16_t op) {
  auto* p = dynamic_cast<picture*>(l);
  if (!c || !p) return;
  ShortRect clipped;
  // A layer wholly outside the canvas ends the command here, with the old selection still in
  // place.
  if (!tbx_intersect_rect(&l->bounds, &c->bounds, &clipped)) return;
  IPictureDatabase* source = p->plane_database(plane_colour);
  IPictureDatabase* pixels = c->plane_database(plane_colour);
  if (!source || !pixels) return;
  std::vector<uint32_t> layer_row, canvas_row;
  // The buffers are made before the old selection is given up, so running out of memory costs the
  // user nothing.
  try {
    layer_row.resize(static_cast<size_t>(c->width));
    canvas_row.resize(static_cast<size_t>(c->width));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  begin_selection_load(c, op);
  install_load_operation(op);
  // The operation is read back because an out-of-range op would not have been installed.
  const int16_t op_used = installed_load_op;
  // The layer's coverage is the channel amount; nothing of the layer is there outside it.
  for (int16_t y = 0; y < c->height; ++y) {
    // Read after begin_selection_load, so a replace starts from the cleared canvas and the other
    // operations from the old amounts.
    pixels->pb_get(y, 0, c->width, canvas_row.data());
    const bool in_rows = y >= clipped.top && y < clipped.bottom;
    // The layer is read in its own coordinates and only across the overlap, so the buffer's first
    // element belongs to column clipped.left.
    if (in_rows)
      source->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(clipped.left - l->origin_h),
                     static_cast<int16_t>(clipped.right - clipped.left), layer_row.data());
    for (int16_t x = 0; x < c->width; ++x) {
      const bool in_layer = in_rows && x >= clipped.left && x < clipped.right;
      // With clipped.left at 40, column 45 reads element 5. Outside the layer m is 0: a replace or
      // intersect leaves the pixel unselected, while add and subtract leave its amount alone.
      const uint8_t m = in_layer ? static_cast<uint8_t>(255 - (layer_row[x - clipped.left] >> 24)) : 0;
      const uint8_t s = static_cast<uint8_t>(255 - (canvas_row[x] >> 24));
      canvas_row[x] = uint32_t{static_cast<uint8_t>(255 - load_combined_amount(op_used, s, m))} << 24;
    }
    pixels->pb_put_alpha(y, 0, c->width, canvas_row.data());
  }
  update_canvas_area(c, c->bounds);
  finish_selection_load(c);
  // The record holds the operation but not the layer; playback uses whichever layer is current
  // then.
  const ScriptRecordHeader header{kLoadSelectionFromLayerOpcode, 0, kLoadSelectionFromLayerLength};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(&op, 2, kScriptWords);
}

void load_selection_from_layer_and_refresh(canvas* c, cruiser* l, int16_t op) {
  load_selection_from_layer(c, l, op);
  update_menu_state();
}

void load_selection_from_layer_mask() {
  canvas* c = current_canvas;
  if (!c) return;
  // Without a layer mask row the lookup gives null, which load_selection_from_entry refuses
  // without changing anything.
  load_selection_from_entry(c, find_channel_entry(kChannelEntryLayerMask, 1), kMaskReplace);
}

void save_selection_to_entry(canvas* c, ChannelEntry* entry, int16_t op, const unsigned char* name) {
  // The row numbers that get recorded are looked up in the current canvas's list, so a save to
  // another canvas is refused.
  if (!c || c != current_canvas) return;
  int16_t recorded_index = 0;
  if (entry) {
    if (!is_mask_row(entry)) return;
    recorded_index = static_cast<int16_t>(channel_entry_index(entry));
    SelectionObject object{static_cast<int16_t>(entry->kind), entry->mask, entry->owner};
    if (begin_canvas_undo(c, true, kSaveSelectionOpcode, &object)) {
      // The counter is compared before and after the canvas tiles are checkpointed. If it moved,
      // some tiles could not be kept, so the half-made undo step is dropped and the mask stays
      // untouched.
      const int32_t unsaved = undo_tiles_not_saved;
      checkpoint_more_rect(c, c->bounds, true);
      if (undo_tiles_not_saved != unsaved) {
        drop_newest_undo_record(c);
        return;
      }
    }
  } else {
    // A null row asks for a new channel. An empty name counts as none, so the channel gets its
    // default name and number.
    entry = add_canvas_channel(c, name && name[0] ? name : nullptr);
    if (!entry) return;
    // A fresh mask has nothing to combine with, so the operation asked for gives way to a replace,
    // which is also what gets recorded.
    op = kMaskReplace;
    if (!begin_undo_record(c, undo_mask_added, kNewChannelUndoOperation, false)) {
      error_alert(kMaskNoUndoAlert);
      // The channel already exists when the undo step is opened, so a failure has to take it out
      // again.
      discard_canvas_channel(c, entry);
      return;
    }
    // The undo step finds the added mask through its list link.
    newest_undo_record(c)->channel_link = &entry->mask->link;
  }
  install_save_operation(op);
  MaskChannel* mask = entry->mask;
  // A layer's mask channel is filled from the layer's own pixels; the other kinds take the
  // canvas's selection.
  if (entry->kind == kChannelEntryLayerMaskChannel) {
    if (auto* p = dynamic_cast<picture*>(entry->owner)) combine_pixels_into_mask(p, mask, own_rect(entry->owner));
  } else {
    int16_t left = 0, top = 0;
    if (entry->kind == kChannelEntryLayerMask) {
      // A layer mask has a rectangle of its own, so its corner is passed along to shift canvas
      // positions into the mask.
      const ShortRect mr = mask_bounds_in_canvas(*mask);
      left = mr.left, top = mr.top;
    }
    combine_pixels_into_mask(c, mask, whole(c), left, top);
  }
  // A layer mask takes part in the picture whether or not its row's eye is open.
  if (mask->shown || entry->kind == kChannelEntryLayerMask) c->invalidate_window();
  redraw_bound_controls(kChannelListControl, false);
  // For an existing row the index was taken before the save; for a new channel it is still 0,
  // which marks the record as one that makes a channel.
  record_save(entry, recorded_index, op, name);
  end_undo_checkpoint();
  // The channel is part of the document: it is to be saved, and the lists showing it catch up.
  set_document_changed(c->document_changed, true);
}

// Makes and fills the channel without an undo step, a session record, a repaint or a change mark;
// those are left to the caller.
ChannelEntry* save_selection_to_new_channel(canvas* c) {
  ChannelEntry* entry = add_canvas_channel(c, nullptr);
  if (!entry) return nullptr;
  // The save operation in force is put aside and restored, so this replace does not alter what a
  // later combine would use.
  const int16_t kept = installed_save_op;
  install_save_operation(kMaskReplace);
  combine_pixels_into_mask(c, entry->mask, whole(c));
  installed_save_op = kept;
  return entry;
}

// One handler serves the modes of the script system: register, parse text into a record, print,
// play and describe. A record's body is three 16-bit words: kind, number within the kind, and
// operation. The reading modes must take exactly these 6 bytes, so that the session stands at the
// next record.
bool load_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // A result of 0 means success. The opcode is not attempted when the name could not be
      // registered.
      return register_script_command_name("load_selection", load_selection_command) == 0 &&
             register_script_opcode(kLoadSelectionOpcode, load_selection_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t words[3] = {};
      // The arguments are read in the order of the record's words. Nothing is written until the
      // whole line has been accepted.
      if (!script_parse_short_arg(cursor, "mask_type", &words[0], kFirstRecordedKind, kLastRecordedKind) ||
          !script_parse_short_arg(cursor, "index", &words[1], 0, kLastIndex) ||
          !script_parse_short_arg(cursor, "op", &words[2], 0, kLastOp) || !script_expect_end_of_line(cursor))
        return false;
      const ScriptRecordHeader header{kLoadSelectionOpcode, 0, kLoadSelectionLength};
      return session_put_bytes(session, &header, 8, kScriptHeader) && session_put_bytes(session, words, 6, kScriptWords);
    }
    case kScriptPrint:
    case kScriptPlay: {
      int16_t words[3] = {};
      if (session_get_bytes(session, words, 6, kScriptWords) != kSessionDelivered) return false;
      if (mode == kScriptPrint) {
        char line[96];
        std::snprintf(line, sizeof line, "load_selection mask_type %d index %d op %d\n", words[0], words[1], words[2]);
        script_print_line(line);
        return true;
      }
      ChannelEntry* entry = find_channel_entry(static_cast<uint32_t>(words[0]), words[1]);
      // A document whose list lacks the recorded row makes playback fail, whereas a save in the
      // same case makes a new channel.
      if (!entry || !current_canvas) return false;
      load_selection_from_entry(current_canvas, entry, words[2]);
      return true;
    }
    case kScriptDescribe: {
      int16_t word = 0;
      // The session position is taken before the word is read, so the description refers to the
      // place where that word is stored.
      describe_script_short_param(kKindLabel, session_tell(session), kFirstRecordedKind, kLastRecordedKind);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_short_param(kIndexLabel, session_tell(session), 0, kLastIndex);
      if (session_get_bytes(session, &word, 2, kScriptWords) != kSessionDelivered) return false;
      describe_script_menu_param(kOpLabel, session_tell(session), 0);
      return session_get_bytes(session, &word, 2, kScriptWords) == kSessionDelivered;
    }
    default:
      return true;
  }
}

// The record has four words (kind, index, operation and a name flag), followed by a stored name
// when the flag is 1. That makes its length vary, so the header is needed to find its end.
bool save_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("save_selection", save_selection_command) == 0 &&
             register_script_opcode(kSaveSelectionOpcode, save_selection_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t words[4] = {};
      unsigned char name[256] = {};
      if (!script_parse_short_arg(cursor, "mask_type", &words[0], kFirstRecordedKind, kLastRecordedKind) ||
          !script_parse_short_arg(cursor, "index", &words[1], 0, kLastIndex) ||
          !script_parse_short_arg(cursor, "op", &words[2], 0, kLastOp) ||
          !script_parse_short_arg(cursor, "record_name_code", &words[3], 0, 1))
        return false;
      if (words[3] == 1 && !script_parse_quoted_pstring(cursor, name)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      if (name[0] > kLongestName) name[0] = static_cast<unsigned char>(kLongestName);
      // An empty quoted name is written as no name, which keeps the flag and the record's length
      // in agreement.
      if (words[3] == 1 && name[0] == 0) words[3] = 0;
      const int32_t n = words[3] == 1 ? stored_name_bytes(name) : 0;
      const ScriptRecordHeader out{kSaveSelectionOpcode, 0, kSaveSelectionLength + n};
      return session_put_bytes(session, &out, 8, kScriptHeader) && session_put_bytes(session, words, 8, kScriptWords) &&
             (n == 0 || session_put_bytes(session, name, n, kScriptRaw));
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      int16_t words[4] = {};
      if (mode == kScriptDescribe) {
        describe_script_short_param(kKindLabel, session_tell(session), kFirstRecordedKind, kLastRecordedKind);
        if (session_get_bytes(session, &words[0], 2, kScriptWords) != kSessionDelivered) return false;
        describe_script_short_param(kIndexLabel, session_tell(session), 0, kLastIndex);
        if (session_get_bytes(session, &words[1], 2, kScriptWords) != kSessionDelivered) return false;
        describe_script_menu_param(kOpLabel, session_tell(session), 0);
        // Four bytes are read at once, filling both the operation and the name flag behind it.
        if (session_get_bytes(session, &words[2], 4, kScriptWords) != kSessionDelivered) return false;
      } else if (session_get_bytes(session, words, 8, kScriptWords) != kSessionDelivered) {
        return false;
      }
      // The rest of the record is read whole, so that the next record starts where it should;
      // the name counts only when its length byte fits in it.
      unsigned char name[256] = {};
      const int32_t rest = header ? header->length - kSaveSelectionLength : 0;
      // A header shorter than the four words cannot belong to a usable record.
      if (rest < 0) return false;
      uint8_t tail[258] = {};
      const int32_t kept = std::min<int32_t>(rest, static_cast<int32_t>(sizeof tail));
      if (kept > 0 && session_get_bytes(session, tail, kept, kScriptRaw) != kSessionDelivered) return false;
      // What does not fit in the buffer is still passed over, with no place to put it, to reach
      // the end of the record.
      if (rest > kept && session_get_bytes(session, nullptr, rest - kept, kScriptRaw) != kSessionDelivered) return false;
      // With 6 bytes kept, a length byte of 4 needs 5 and is accepted; one of 9 needs 10, so the
      // record is treated as having no name.
      if (words[3] == 1 && kept > 0 && tail[0] + 1 <= kept)
        copy_name(name, std::string(reinterpret_cast<const char*>(tail + 1), tail[0]));
      else
        words[3] = 0;
      // Describing ends only here because the name bytes had to be consumed first.
      if (mode == kScriptDescribe) return true;
      if (mode == kScriptPrint) {
        char line[128];
        std::snprintf(line, sizeof line, "save_selection mask_type %d index %d op %d record_name_code %d", words[0],
                      words[1], words[2], words[3]);
        std::string text = line;
        if (words[3] == 1) text += " " + quoted_script_pstring(name);
        script_print_line(text + "\n");
        return true;
      }
      canvas* c = current_canvas;
      if (!c) return false;
      ChannelEntry* entry = find_channel_entry(static_cast<uint32_t>(words[0]), words[1]);
      // Index 0, or a row this document does not have, leads to a new channel. The recorded name
      // is used only then; an existing row keeps its own.
      if (!entry || entry->kind == kChannelEntryCanvas)
        save_selection_to_entry(c, nullptr, words[2], words[3] == 1 ? name : nullptr);
      else
        save_selection_to_entry(c, entry, words[2], nullptr);
      return true;
    }
    default:
      return true;
  }
}

// The record's body is a single word, the operation, shared by the three reading modes below.
bool load_selection_from_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("load_selection_from_layer", load_selection_from_layer_command) == 0 &&
             register_script_opcode(kLoadSelectionFromLayerOpcode, load_selection_from_layer_command,
                                    kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int16_t op = 0;
      if (!script_parse_short_arg(cursor, "op", &op, 0, kLastOp) || !script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kLoadSelectionFromLayerOpcode, 0, kLoadSelectionFromLayerLength};
      return session_put_bytes(session, &header, 8, kScriptHeader) && session_put_bytes(session, &op, 2, kScriptWords);
    }
    case kScriptPrint:
    case kScriptPlay:
    case kScriptDescribe: {
      // Described before the read, while the session still stands at the word.
      if (mode == kScriptDescribe) describe_script_menu_param(kOpLabel, session_tell(session), 0);
      int16_t op = 0;
      if (session_get_bytes(session, &op, 2, kScriptWords) != kSessionDelivered) return false;
      if (mode == kScriptPrint) {
        char line[64];
        std::snprintf(line, sizeof line, "load_selection_from_layer op %d\n", op);
        script_print_line(line);
      } else if (mode == kScriptPlay) {
        canvas* c = current_canvas;
        // The record names no layer, so playback needs a current one and fails without it.
        if (!c || !c->current_layer) return false;
        load_selection_from_layer(c, c->current_layer, op);
      }
      return true;
    }
    default:
      return true;
  }
}
