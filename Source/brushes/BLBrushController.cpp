/*
 * Replaces the current brush record, has the variant rebuilt and tells the listeners, except
 * during previews. The first change in a preview section sets the old brush aside and raises
 * brush_saved; the outermost guard copies it back and rebuilds it silently.
 */
#include "brushes/BLBrushController.h"

#include <algorithm>
#include <cstring>

#include "brushes/brush_building.h"
#include "paint/brush_host.h"

BLBrushController* BLBrushController::Instance() {
  static BLBrushController* controller = new BLBrushController();
  return controller;
}

void BLBrushController::BroadcastBrushChange() {
  if (preview_depth != 0 || brush_saved == 1) return;
  BroadcastMessage(kBrushChangedMessage, nullptr);
}

void BLBrushController::SetCurrentBrush(const BrushVariantRecord& record, bool keep_size,
                                        float size_limit) {
  if (preview_depth > 0 && brush_saved == 0) {
    std::memcpy(&saved_brush, &current_brush_variant, sizeof saved_brush);
    brush_saved = 1;
  }
  // Read before the copy overwrites it and written back last, so a kept size wins over the limit:
  // radius 12 with limit 8 stays 12.
  const float kept = keep_size ? current_brush_variant.radius : 0.0f;
  if (&record != &current_brush_variant)
    std::memcpy(&current_brush_variant, &record, sizeof current_brush_variant);
  // A NaN limit is not 0 but compares false, so the size stays.
  if (size_limit != 0.0f) current_brush_variant.radius = std::min(current_brush_variant.radius, size_limit);
  if (keep_size) current_brush_variant.radius = kept;
  build_current_variant(brush_saved == 0);
  if (brush_saved == 0) BroadcastMessage(kBrushChangedMessage, nullptr);
}

BrushVariantRecord* BLBrushController::GetCurrentBrush() { return &current_brush_variant; }

BrushPreviewGuard::BrushPreviewGuard() {
  BLBrushController* c = BLBrushController::Instance();
  // Inner guards just raise the depth, so one saved brush serves the whole nest.
  if (c->preview_depth++ == 0) c->brush_saved = 0;
}

BrushPreviewGuard::~BrushPreviewGuard() {
  BLBrushController* c = BLBrushController::Instance();
  if (c->preview_depth-- != 1 || c->brush_saved != 1) return;
  std::memcpy(&current_brush_variant, &c->saved_brush, sizeof current_brush_variant);
  build_current_variant(false);
  c->brush_saved = 0;
}
