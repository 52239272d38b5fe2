#include "RarozOda/brush_creator_views.h"

namespace {

int32_t refreshes = 0;

}  // namespace

// The brush creator's window is not part of this build yet: with no common tab there is no view
// to refresh, and no Tracker palette.
void refresh_brush_creator_views(bool) { ++refreshes; }

int32_t brush_creator_refresh_count() { return refreshes; }
