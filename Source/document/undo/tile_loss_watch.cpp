/*
 * Snapshots the engine's failure count and the canvas's undo position at construction, then
 * compares against or rolls back to them on request.
 */
#include "document/undo/tile_loss_watch.h"

#include "app/dialogs/alerts.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "rip.h"
#include "Tiles/tile_manager.h"

namespace {

uint32_t failed_accesses() { return RIP_instance().GetTileManager().get_failed_tile_accesses(); }

}  // namespace

TileLossWatch::TileLossWatch() : TileLossWatch(current_canvas) {}

TileLossWatch::TileLossWatch(canvas* c)
    : failed_before_(failed_accesses()),
      canvas_(c),
      newest_before_(newest_undo_record_or_canvas(c)),
      changed_before_(c && c->document_changed.changed) {}

bool TileLossWatch::tiles_lost() const { return failed_accesses() != failed_before_; }

bool TileLossWatch::take_back_if_lost() const {
  // The baseline count is never moved forward, so a second call after a loss takes back and alerts
  // again.
  if (!tiles_lost()) return false;
  take_back();
  error_alert(kOutOfMemoryAlert);
  return true;
}

void TileLossWatch::take_back() const {
  end_undo_checkpoint();
  undo_to_record(canvas_, newest_before_);
  // A document already changed before the watch keeps its mark, since its earlier edits are still
  // there.
  if (canvas_ && !changed_before_) set_document_changed(canvas_->document_changed, false);
}
