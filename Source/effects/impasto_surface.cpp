/*
 * Creates a canvas's surface map and a picture's depth plane on demand, flattens that depth again
 * and passes the changes to script recordings. The two ensure functions can be called repeatedly,
 * since a map or valid plane that is already there is kept. Clearing works on current_canvas and
 * keeps a fixed order: checkpoint, clear, end of checkpoint, redraw, changed mark, record. A clear
 * that is refused returns before the checkpoint, so it leaves neither an undo step nor a record.
 */
#include "effects/impasto_surface.h"

#include <new>

#include "app/dialogs/alerts.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/emap_impasto.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/session_script.h"

namespace {

// What painting or an effect on a locked layer tells the user too.
constexpr int16_t kLayerLockedMessage = 606;

bool has_valid_depth(const picture* p) {
  // A plane that exists but is not valid counts as no depth at all, so callers replace it or leave
  // it alone.
  const IPictureDatabase* db = p->plane_database(plane_depth);
  return db && db->IsValid();
}

}  // namespace

bool ensure_impasto_map(canvas* owner) {
  if (!owner) return false;
  if (!owner->impasto_map) {
    auto* map = new (std::nothrow) emap_impasto();
    if (!map) return false;
    owner->impasto_map = map;
    map->init_lightvec();
    map->compute_map();  // a failure was shown; the map stays
  }
  // Runs for an existing map too, so a canvas that has its map but lost its depth plane gets a new
  // one.
  ensure_depth_database(owner);
  return true;
}

bool ensure_depth_database(picture* target) {
  if (!target || has_valid_depth(target)) return true;
  target->planes[plane_depth].release();
  IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, kFlatDepth,
                                                     tdt_int32, 0.0, 65535.0);
  if (db) target->planes[plane_depth].adopt(db, target);
  return true;
}

void redraw_current_document() {
  if (canvas* c = current_canvas) update_canvas_area(c, c->bounds);
}

void redraw_if_impasto_lit() {
  canvas* c = current_canvas;
  if (c && c->impasto_map && c->impasto_map->refl > 0 && c->impasto_lit) redraw_current_document();
}

void record_impasto_toggle(bool visible) {
  // The length 10 is the 8-byte header plus the 2-byte state that follows it.
  const ScriptRecordHeader header{kImpastoToggleOpcode, 0, 10};
  const int16_t value = visible ? 1 : 0;
  record_to_all_sessions(&header, sizeof header, kScriptHeader);
  record_to_all_sessions(&value, sizeof value, kScriptWords);
}


void clear_impasto_depth() {
  canvas* c = current_canvas;
  if (!c) return;
  picture* target = c->current_layer ? dynamic_cast<picture*>(c->current_layer) : c;
  if (!target || (target != c && c->current_layer->kind != kind_image_layer) || !has_valid_depth(target)) return;
  // A locked layer keeps its relief as it keeps its pixels.
  if (target != c && (c->current_layer->flags & kItemLocked)) {
    error_alert(kLayerLockedMessage);
    return;
  }
  if (target == c) {
    checkpoint_canvas_pixels(c, ShortRect{0, 0, c->height, c->width}, kClearImpastoOpcode);
  } else {
    // bounds is in canvas coordinates and the checkpoint takes the layer's own, so the origin is
    // subtracted: a left of 120 with origin_h 100 gives 20.
    const ShortRect own{static_cast<int16_t>(target->bounds.top - target->origin_v),
                        static_cast<int16_t>(target->bounds.left - target->origin_h),
                        static_cast<int16_t>(target->bounds.bottom - target->origin_v),
                        static_cast<int16_t>(target->bounds.right - target->origin_h)};
    checkpoint_current_layer(c, &own, kClearImpastoOpcode);
  }
  // Must come after the checkpoint, which has to see the old depth for undo to bring it back.
  target->plane_database(plane_depth)->ClearTiles();
  end_undo_checkpoint();
  update_canvas_area(c, target == c ? ShortRect{0, 0, c->height, c->width} : target->bounds);
  set_document_changed(c->document_changed, true);
  update_menu_state();
  record_opcode(kClearImpastoOpcode);
}
