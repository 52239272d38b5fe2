/*
 * Turns the rectangular selection of the current canvas into a one-byte-per-pixel dab and makes it
 * the current brush's dab. capture_brush_dab does the whole job: it fills the_captured_dab, then
 * switches the brush record to it, rebuilds, saves and records the opcode. capture_brush_command
 * is the script's way into the same call.
 */
#include "paint/captured_dab.h"

#include <algorithm>

#include "brush_variant_record.h"
#include "brushes/BLBrushController.h"
#include "brushes/library/variant_saving.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_ghost.h"
#include "paint/brush_host.h"
#include "paint/dab_preview.h"
#include "paint/dab_rebuild.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/selection_state.h"
#include "tbx_memory.h"

CapturedDab the_captured_dab;

namespace {

bool has_rectangular_selection(canvas* c) {
  uint8_t is_rectangle = 0;
  return canvas_has_selection(c, &is_rectangle) && is_rectangle;
}

}  // namespace

// May be called with nothing captured; clearing the handle keeps a second call from freeing it
// twice.
void free_captured_dab() {
  if (the_captured_dab.handle) tbx_free_handle(the_captured_dab.handle);
  the_captured_dab.handle = nullptr;
  the_captured_dab.width = 0;
  the_captured_dab.height = 0;
}

void capture_brush_dab() {
  canvas* c = current_canvas;
  if (!c || c->current_layer || !has_rectangular_selection(c)) return;
  IPictureDatabase* pixels = c->current_pixels();
  if (!pixels) return;
  // A marquee reaching past the picture would read pixels that do not exist.
  ShortRect r = c->selection_state.marquee;
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, c->height);
  r.right = std::min(r.right, c->width);
  // A marquee wholly outside ends up inverted here: left 30, right 40 in a picture 25 wide becomes
  // 30 to 25. Leaving now keeps the previous dab.
  if (r.bottom <= r.top || r.right <= r.left) return;
  const int16_t height = static_cast<int16_t>(r.bottom - r.top);
  const int16_t width = static_cast<int16_t>(r.right - r.left);

  free_captured_dab();
  the_captured_dab.height = height;
  the_captured_dab.width = width;
  const int32_t bytes = int32_t{width} * height;
  prepare_tile_memory(static_cast<uint64_t>(bytes));
  TbxHandle handle = tbx_alloc_handle(bytes);
  if (!handle) return;
  auto* row = reinterpret_cast<uint32_t*>(tbx_alloc_block(int32_t{width} * 4));
  if (!row) {
    tbx_free_handle(handle);
    return;
  }
  the_captured_dab.handle = handle;
  for (int16_t y = 0; y < height; ++y) {
    pixels->pb_get(static_cast<int16_t>(r.top + y), r.left, width, row);
    // Rows are packed without padding, so with width 20 row 3 starts at byte 60.
    uint8_t* out = reinterpret_cast<uint8_t*>(*handle) + int32_t{y} * width;
    for (int16_t x = 0; x < width; ++x) out[x] = captured_dab_byte(row[x]);
  }
  tbx_free_block(row);

  // The record is switched only once the pixels are in place, so the early returns above leave
  // dab_type as it was.
  current_brush_variant.dab_type = brush::kDabCaptured;
  set_bound_controls_short(kControlDabType, brush::kDabCaptured, false);
  enable_bristle_controls(current_brush_variant.dab_type == brush::kDabStaticBristle, false);
  dab_preview_mode.show_dab = 1;
  redraw_bound_controls(kControlBrushDabPreview, false);
  erase_current_brush_ghost();
  last_built_variant.dab_flags &= ~kDabFlagPenPicture;
  rebuild_brush_if_dab_changed(true);
  save_current_variant();
  // The brush creator's preview shows the dab of the current brush: it hears of the new one.
  broadcast_brush_change_callback();
  // Reached only by a capture that went through; the early returns record nothing.
  record_opcode(kCaptureBrushOpcode);
}

bool capture_brush_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      // The opcode is registered only if the name was; both calls must return 0.
      return register_script_command_name("capture_brush", capture_brush_command) == 0 &&
             register_script_opcode(kCaptureBrushOpcode, capture_brush_command,
                                    kCaptureBrushOpcodeFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      if (cursor && !script_expect_end_of_line(cursor)) return false;
      // The opcode carries no pixels or rectangle: playing it captures whatever is selected at
      // that time.
      session_put_opcode(session, kCaptureBrushOpcode);
      return true;
    }
    case kScriptPrint:
      script_print_line("capture_brush\n");
      return true;
    case kScriptPlay:
      capture_brush_dab();
      return true;
    default:
      return true;
  }
}

void broadcast_brush_change_callback() { BLBrushController::Instance()->BroadcastBrushChange(); }
