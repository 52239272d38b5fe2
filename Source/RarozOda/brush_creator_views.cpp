#include "RarozOda/brush_creator_views.h"

#include "RarozOda/views/BLCommonTab.h"

namespace {

int32_t refreshes = 0;
bool last_flag = false;

}  // namespace

// The shown page's row follows the library; the categories are read again when the brush itself
// changed (a new or deleted variant may have changed them).
void refresh_brush_creator_views(bool flag) {
  ++refreshes;
  last_flag = flag;
  BLCommonTab::RefreshCommonTab(flag);
}

int32_t brush_creator_refresh_count() { return refreshes; }
bool brush_creator_last_refresh_flag() { return last_flag; }
