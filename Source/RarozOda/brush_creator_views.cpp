#include "RarozOda/brush_creator_views.h"

namespace {

int32_t refreshes = 0;
bool last_flag = false;

}  // namespace

// The brush creator's window is not part of this build yet: with no common tab there is no view
// to refresh, and no Tracker palette.
void refresh_brush_creator_views(bool flag) {
  ++refreshes;
  last_flag = flag;
}

int32_t brush_creator_refresh_count() { return refreshes; }
bool brush_creator_last_refresh_flag() { return last_flag; }
