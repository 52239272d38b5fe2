/*
 * Divides one progress bar among equal stages by setting the offset and scale used for scaled
 * reports; both values live outside the object and are set even when no bar is shown.
 */
#include "effects/staged_progress.h"

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "effects/cascade_filters.h"

namespace {
constexpr int16_t kMessageList = 1;
constexpr int32_t kBusyCursor = 4;
}  // namespace

StagedProgress::StagedProgress(bool shown, int stages, int16_t title_item) : shown_(shown) {
  scaled_progress_offset() = 0.0f;
  scaled_progress_scale() = 1.0f / static_cast<float>(stages > 0 ? stages : 1);
  if (!shown_) return;
  set_cursor_by_id(kBusyCursor, 0);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, title_item);
  begin_progress(title);
}

StagedProgress::~StagedProgress() {
  if (shown_) end_progress();
}

// The first call leaves the offset alone, later ones add one share: four stages start at 0, 0.25,
// 0.5 and 0.75.
void (*StagedProgress::next())(float) {
  if (started_) scaled_progress_offset() += scaled_progress_scale();
  started_ = true;
  return shown_ ? report_scaled_progress : nullptr;
}

bool StagedProgress::stopped() const { return shown_ && user_abort_requested != 0; }
