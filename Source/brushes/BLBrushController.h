// The broadcaster the whole program shares for changes of the current brush: the brush creator
// listens to it. Inside preview sections (a view drawing a stroke with another variant) the
// current brush may change without anything being announced, and it is put back when the
// outermost section closes.
#pragma once

#include <cstdint>

#include "brush_variant_record.h"
#include "brushes/BLBroadcaster.h"

constexpr int32_t kBrushChangedMessage = 3;

class BLBrushController : public BLBroadcaster {
 public:
  // The one controller, made on first use and kept for the run.
  static BLBrushController* Instance();
  // Message 3 to every listener, unless a preview section is open or changed the brush.
  void BroadcastBrushChange();
  // Copies the record over the current brush (keeping the brush size when asked, or limiting it
  // to size_limit when that is not 0) and readies it; inside a preview section the brush is saved
  // first and nothing is announced.
  void SetCurrentBrush(const BrushVariantRecord& record, bool keep_size, float size_limit);
  // The program's current brush record itself, for views that read or change it in place.
  BrushVariantRecord* GetCurrentBrush();

  int32_t preview_depth = 0;
  uint8_t brush_saved = 0;
  BrushVariantRecord saved_brush{};
};

// Opens a preview section for its lifetime; the outermost one puts a changed brush back.
class BrushPreviewGuard {
 public:
  BrushPreviewGuard();
  ~BrushPreviewGuard();
  BrushPreviewGuard(const BrushPreviewGuard&) = delete;
  BrushPreviewGuard& operator=(const BrushPreviewGuard&) = delete;
};
