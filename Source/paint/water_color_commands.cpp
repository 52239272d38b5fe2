#include "paint/water_color_commands.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "color_converter.h"
#include "commands/menu_state.h"
#include "content/current_paper.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "app/dialogs/alerts.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "tbx_event.h"
#include "paint/brush_host.h"
#include "paint/water_color_icon_animation.h"
#include "paint/water_color_layer.h"
#include "PicDB/picture_database.h"
#include "paint/stroke_records.h"
#include "scripts/keyword_commands.h"
#include "scripts/script_player.h"
#include "scripts/session_script.h"
#include "selection/selection_commands.h"
#include "tbx_rect.h"
#include "tools/tool_stack.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint16_t kNeedsDocument = 0x2;
constexpr int16_t kLayerStrokeOperation = 1;

uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

// The current layer when it is a watercolour layer that may be changed.
water_color_layer* current_changeable_water_color_layer(canvas* c) {
  if (!c || !c->current_layer) return nullptr;
  water_color_layer* l = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
  if (!l || (l->flags & kItemLocked) != 0) return nullptr;
  return l;
}

// The canvas rows 0 .. H - 1 and columns 0 .. W - 1 mapped into the layer, H and W its own size.
ShortRect whole_area(const water_color_layer* l) {
  return ShortRect{static_cast<int16_t>(-l->origin_v), static_cast<int16_t>(-l->origin_h),
                   static_cast<int16_t>(l->height - l->origin_v), static_cast<int16_t>(l->width - l->origin_h)};
}

void hide_tool_feedback() {
  if (Vantyr::Brisal::Tools::CTool* tool = tool_stack().current()) tool->HideFeedback(current_edit_area(), false);
}

}  // namespace

void wet_entire_water_color_layer_now() {
  canvas* c = current_canvas;
  water_color_layer* l = current_changeable_water_color_layer(c);
  if (!l) return;
  const int16_t H = l->height, W = l->width;
  if (!ensure_water_color_row_buffers(W)) return;
  WaterColorRowBuffers& rows = water_color_row_buffers();
  const TileLossWatch watch;
  begin_layer_undo(c, l, false, kLayerStrokeOperation, nullptr);
  const ShortRect R = whole_area(l);
  for (int16_t code : {kSuspendedCode, kDepositedCode, kWaterCode}) save_water_color_plane_tiles(l, code, R);
  IPictureDatabase* deposited = l->plane_database(kDepositedPlane);
  IPictureDatabase* suspended = l->plane_database(kSuspendedPlane);
  IPictureDatabase* water = l->plane_database(kWaterPlane);
  const float wetness = current_brush_variant.wetness;
  for (int16_t y = 0; y < H && !watch.tiles_lost(); ++y) {
    const int16_t row = static_cast<int16_t>(y - l->origin_v), first = static_cast<int16_t>(-l->origin_h);
    if (row < 0 || row >= H) continue;
    deposited->pb_get_extended(row, first, W, rows.pigment_a);
    suspended->pb_get_extended(row, first, W, rows.pigment_b);
    water->pb_get_extended(row, first, W, rows.water);
    // A row the tile engine could not read holds what the buffers held: nothing of it is written.
    if (watch.tiles_lost()) break;
    read_paper_grain_row(y, 0, W, rows.bytes);
    // A wash that is still wet keeps its pigment and its water: the settled pigment joins what
    // the water already carries, and no pixel comes out drier than it was.
    for (int16_t x = 0; x < W; ++x) {
      const uint32_t d = rows.pigment_a[x], s = rows.pigment_b[x];
      rows.pigment_b[x] = pack_pigment(channel(d, 20) + channel(s, 20), channel(d, 10) + channel(s, 10),
                                       channel(d, 0) + channel(s, 0));
      rows.pigment_a[x] = 0;
      if (rows.pigment_b[x] == 0) continue;
      const float wet = static_cast<float>(rows.bytes[x]) / 255.0f * wetness;
      rows.water[x] = water_bits(std::max(water_value(rows.water[x]), wet));
    }
    l->put_plane_row(kSuspendedPlane, row, first, W, rows.pigment_b);
    l->put_plane_row(kWaterPlane, row, first, W, rows.water);
    l->put_plane_row(kDepositedPlane, row, first, W, rows.pigment_a);
  }
  if (watch.tiles_lost()) {
    // Pigment moved from settled to suspended in bands would double or vanish where rows were
    // lost: the planes are given back as they were and the layer keeps its state.
    watch.take_back();
    error_alert(kOutOfMemoryAlert);
    return;
  }
  l->dry = 0;
  l->rect_empty = 0;
  l->wet_rect = R;
  l->composite_rect(nullptr, true);
  end_undo_checkpoint();
  make_layer_current(c, l);
  update_canvas_area(c, l->bounds);
  record_opcode(kWetEntireWaterColorOpcode);
}

void dry_water_color_layer_now() {
  canvas* c = current_canvas;
  water_color_layer* l = current_changeable_water_color_layer(c);
  if (!l) return;
  const int16_t H = l->height, W = l->width;
  if (!ensure_water_color_row_buffers(W)) return;
  WaterColorRowBuffers& rows = water_color_row_buffers();
  const TileLossWatch watch;
  const uint8_t was_dry = l->dry, was_empty = l->rect_empty;
  const ShortRect was_wet = l->wet_rect;
  begin_layer_undo(c, l, false, kLayerStrokeOperation, nullptr);
  for (int16_t code : {kSuspendedCode, kDepositedCode, kWaterCode}) save_water_color_plane_tiles(l, code, l->wet_rect);
  IPictureDatabase* water = l->plane_database(kWaterPlane);
  IPictureDatabase* deposited = l->plane_database(kDepositedPlane);
  IPictureDatabase* suspended = l->plane_database(kSuspendedPlane);
  for (int16_t y = 0; y < H && !watch.tiles_lost(); ++y) {
    const int16_t row = static_cast<int16_t>(y - l->origin_v), first = static_cast<int16_t>(-l->origin_h);
    if (row < 0 || row >= H) continue;
    deposited->pb_get_extended(row, first, W, rows.pigment_b);
    suspended->pb_get_extended(row, first, W, rows.pigment_a);
    water->pb_get_extended(row, first, W, rows.water);
    // A row the tile engine could not read holds what the buffers held: nothing of it is written.
    if (watch.tiles_lost()) break;
    bool any = false;
    for (int16_t x = 0; x < W; ++x) {
      if (water_value(rows.water[x]) == 0.0f) continue;
      any = true;
      const uint32_t d = rows.pigment_b[x], s = rows.pigment_a[x];
      rows.pigment_b[x] = pack_pigment(channel(d, 20) + channel(s, 20), channel(d, 10) + channel(s, 10),
                                       channel(d, 0) + channel(s, 0));
      rows.pigment_a[x] = 0;
      rows.water[x] = 0;
    }
    if (!any) continue;
    l->put_plane_row(kWaterPlane, row, first, W, rows.water);
    l->put_plane_row(kSuspendedPlane, row, first, W, rows.pigment_a);
    l->put_plane_row(kDepositedPlane, row, first, W, rows.pigment_b);
  }
  if (watch.tiles_lost()) {
    // A wash dried in bands would settle its pigment where its water was lost: the planes are
    // given back and the layer stays as wet as it was, to dry again when there is room.
    watch.take_back();
    l->dry = was_dry;
    l->rect_empty = was_empty;
    l->wet_rect = was_wet;
    error_alert(kOutOfMemoryAlert);
    return;
  }
  l->dry = 0;
  l->wet_rect = whole_area(l);
  l->composite_rect(nullptr, true);
  end_undo_checkpoint();
  l->dry = 1;
  l->rect_empty = 1;
  // The layer's row still shows the moving paint of the last step.
  animate_water_color_layer_row(l);
  make_layer_current(c, l);
  update_canvas_area(c, l->bounds);
  record_opcode(kDryWaterColorOpcode);
}

void lift_canvas_to_water_color_layer(bool record) {
  canvas* c = current_canvas;
  if (!c) return;
  // One step to undo: the pigment the lift adds to the layer goes back with the canvas it
  // whitens, else the undone picture would show the canvas under its own copy.
  std::optional<UndoGroupScope> one_step;
  if (record) one_step.emplace(c, kLiftCanvasUndoKind);
  if (!current_changeable_water_color_layer(c)) new_water_color_layer(false);
  water_color_layer* l =
      c->current_layer ? as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer))) : nullptr;
  if (!l) return;
  const int16_t H = c->height, W = c->width;
  if (!ensure_water_color_row_buffers(W)) return;
  WaterColorRowBuffers& rows = water_color_row_buffers();
  IPictureDatabase* pixels = c->plane_database(0);
  IPictureDatabase* deposited = l->plane_database(kDepositedPlane);
  if (!pixels || !deposited) return;
  const ShortRect canvas_rect{0, 0, H, W};
  if (record) {
    ShortRect in_layer = canvas_rect;
    tbx_offset_rect(&in_layer, static_cast<int16_t>(-l->origin_h), static_cast<int16_t>(-l->origin_v));
    begin_layer_undo(c, l, false, kLiftCanvasUndoKind, nullptr);
    for (int16_t code : {kDepositedCode, kPixelCode}) save_water_color_plane_tiles(l, code, in_layer);
    end_undo_checkpoint();
  }
  ColorConverter::Initialize();
  const int16_t* A = ColorConverter::m_atab;
  for (int16_t y = 0; y < H; ++y) {
    const int16_t row = static_cast<int16_t>(y - l->origin_v), first = static_cast<int16_t>(-l->origin_h);
    pixels->pb_get(y, 0, W, rows.pigment_a);
    deposited->pb_get_extended(row, first, W, rows.pigment_b);
    for (int16_t x = 0; x < W; ++x) {
      const uint32_t p = rows.pigment_a[x], d = rows.pigment_b[x];
      rows.pigment_b[x] = pack_pigment(static_cast<uint32_t>(A[(p >> 16) & 0xFF]) + channel(d, 20),
                                       static_cast<uint32_t>(A[(p >> 8) & 0xFF]) + channel(d, 10),
                                       static_cast<uint32_t>(A[p & 0xFF]) + channel(d, 0));
    }
    l->put_plane_row(kDepositedPlane, row, first, W, rows.pigment_b);
  }
  if (record) checkpoint_canvas_rect(c, canvas_rect, false, kLiftCanvasUndoKind);
  for (int16_t y = 0; y < H; ++y) {
    pixels->pb_get(y, 0, W, rows.pigment_a);
    for (int16_t x = 0; x < W; ++x) rows.pigment_a[x] |= 0x00FFFFFFu;
    pixels->pb_put(y, 0, W, rows.pigment_a);
  }
  if (record) end_undo_checkpoint();
  // The canvas changed under a current watercolour layer: marking it makes its own thumbnail again.
  c->mark_changed(1);
  update_layer_bounds(l, false);
  fit_picture_to_canvas(l);
  l->composite_rect(nullptr, false);
  make_layer_current(c, l);
  update_canvas_area(c, canvas_rect);
  if (record) record_opcode(kLiftCanvasToWaterColorOpcode);
}

void play_water_color_diffusion_step() {
  canvas* c = current_canvas;
  if (!c || !c->current_layer) return;
  water_color_layer* l = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
  if (!l) return;
  ShortRect changed;
  l->diffuse_step(changed);
  l->composite_rect(&changed, false);
  tbx_offset_rect(&changed, l->origin_h, l->origin_v);
  hide_tool_feedback();
  update_canvas_area(c, changed);
}

namespace {

bool run(int16_t mode, ScriptSession* session, void* argument, const KeywordCommand& command, void (*play)()) {
  if (mode != kScriptPlay) return run_keyword_command_mode(mode, session, argument, command);
  play();
  return true;
}

}  // namespace

bool create_new_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const KeywordCommand command{"create_new_water_color_layer", kNewWaterColorLayerOpcode, kNeedsDocument,
                                      create_new_water_color_layer_command, true};
  return run(mode, session, argument, command, [] { new_water_color_layer(false); });
}

bool dry_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const KeywordCommand command{"dry_water_color_layer", kDryWaterColorOpcode, kNeedsDocument,
                                      dry_water_color_layer_command, true};
  return run(mode, session, argument, command, dry_water_color_layer_now);
}

bool wet_entire_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const KeywordCommand command{"wet_entire_water_color_layer", kWetEntireWaterColorOpcode, kNeedsDocument,
                                      wet_entire_water_color_layer_command, true};
  return run(mode, session, argument, command, wet_entire_water_color_layer_now);
}

bool load_background_into_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*,
                                                    void* argument) {
  static const KeywordCommand command{"load_background_into_water_color_layer", kLiftCanvasToWaterColorOpcode,
                                      kNeedsDocument, load_background_into_water_color_layer_command, true};
  return run(mode, session, argument, command, [] { lift_canvas_to_water_color_layer(true); });
}

bool diffuse_water_color_layer_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  static const KeywordCommand command{"diffuse_water_color_layer", kDiffuseWaterColorOpcode, kNeedsDocument,
                                      diffuse_water_color_layer_command, true};
  // A step records itself after the points painted before it, and so compiles after them.
  if (mode == kScriptParse) write_parsed_points(session);
  return run(mode, session, argument, command, play_water_color_diffusion_step);
}

bool diffuse_water_color_layer_at_idle(canvas* c) {
  if (!c || !c->current_layer || list_head_empty(c->undo_records)) return false;
  water_color_layer* l = as_water_color_layer(static_cast<picture*>(dynamic_cast<layer*>(c->current_layer)));
  if (!l || l->dry) return false;
  if (l->delayed_diffuse && tbx_ticks_since_start() - l->last_paint_time <= kDelayedDiffusionTicks) return false;
  // Only while the newest record is this layer's painting, so that every tile the step changes
  // goes into that record.
  const UndoRecord& newest = *undo_record_from_link(c->undo_records.next);
  if (newest.target != l || !is_pixel_undo_kind(newest.kind)) return false;
  if (newest.operation != 1 && newest.operation != 72 && newest.operation != 151) return false;
  // With something left to redo the layer stays as the undo left it: a redo puts back what that
  // undo took (the canvas a drop made of this paint, the tiles of a later stroke), and paint that
  // moved meanwhile would no longer match it.
  if (!list_head_empty(c->redo_records)) return false;
  // A playing script repeats the steps that ran while it was recorded, each in its place.
  if (script_playing()) return false;
  ShortRect changed;
  if (!l->diffuse_step(changed)) return false;
  l->composite_rect(&changed, true);
  tbx_offset_rect(&changed, l->origin_h, l->origin_v);
  hide_tool_feedback();
  update_canvas_area(c, changed);
  return true;
}
