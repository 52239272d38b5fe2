// The look selector: the drop-down list of the looks of the open look library, one cell per
// look with its 30 x 30 icon and its name. A look is a recorded session that puts the brush into
// a saved state; picking one plays it. A second list of the same looks, never reordered by the
// workspace, serves the workspace's looks group and the look mover.
#pragma once

#include <cstdint>
#include <string>

#include "palettes/CDropDownListControl.h"

struct quickdraw_rect_object;

constexpr int16_t kLookSelectorSettings = 6;
constexpr int32_t kLookSelectorKind = 7;
constexpr int16_t kLookSelectorMenu = 25;
constexpr int16_t kCurrentBrushLookControl = 135;

class CLookSelector : public CDropDownListControl {
 public:
  class CLookCellInfo : public CellInfo {
   public:
    int16_t look_id = 0;  // the resource id of the look's preview picture
  };

  CLookSelector();
  void ApplySelection() override;
  void LoadCells() override;
  Vantyr::Brisal::Commands::CCommand* CreateCommand(int32_t index) override;
  const std::string& GetWorkspaceKey() override;
};

CLookSelector* get_look_selector();
CLookSelector* get_complete_look_list();
// The list the look mover's changes are shown in: the complete list the workspace reads.
inline CLookSelector* look_mover_selector() { return get_complete_look_list(); }
void destroy_look_selectors();
// Plays the look of a cell; the playback's result, 0 when nothing was played.
int16_t apply_look_at(int32_t index);
void select_look_by_name(const unsigned char* name);
// Refills the palette's selector keeping the selected look (by its id) and applies it again.
void refresh_look_selector();
// The refill alone: the looks listed, the selected one kept and shown, nothing played (start-up,
// before the libraries a look's session names are open).
void refill_look_selector();
// The "Current Brush Look" areas (control 135).
int32_t look_area_click(quickdraw_rect_object* area, const TbxEventRecord* event);
int32_t look_area_draw(quickdraw_rect_object* area);
