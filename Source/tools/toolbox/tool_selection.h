// Choosing the current tool: every road (the toolbox buttons, the "Toolbox" commands, palette
// commands, plug-ins, effects, script playback) ends in select_tool, which lets the current tool
// veto, shows the new tool's page of the property bar and hands over to switch_to_tool. Also the
// tool vocabulary as the toolbox and the command table see it, the brush creator's reduced tool
// table and the six sub-tool groups. Interface thread only.
#pragma once

#include <cstdint>

#include "tools/tool.h"

// One tool of the toolbox: its "Toolbox" command name (none for 34), its property-bar page and
// the value of the page's tool radio group (-1 where the page has none).
struct ToolboxEntry {
  int16_t id;
  const char* command;
  int16_t page;
  int16_t radio_value;
};
// Indexed by identifier - 1.
extern const ToolboxEntry kToolboxEntries[34];

// Controls the toolbox highlight goes to.
constexpr int16_t kCurrentToolControl = 147;    // "Current Tool": the toolbox index
constexpr int16_t kCurrentBLToolControl = 392;  // "Current BL Tool": the brush creator's index
// Controls of the perspective grid.
constexpr int16_t kShowHorizontalGridControl = 350;
constexpr int16_t kShowVerticalGridControl = 349;
constexpr int16_t kPerspectiveValueControl = 383;

// The brush creator's toolbox: brush, rectangle, oval, lasso, polygon, magnifier, grabber.
constexpr int16_t kBrushCreatorTools[7] = {1, 4, 5, 6, 7, 31, 32};

// The six sub-tool groups: the current tools that count as members, and the identifier member n
// selects (base + n, members members_count).
struct SubToolGroup {
  int16_t first_member_id;
  int16_t last_member_id;
  int16_t extra_member_id;  // a further identifier that counts as a member, or 0
  int16_t base;
  int16_t member_count;
};
extern const SubToolGroup kSubToolGroups[6];
constexpr int kAdjustersGroup = 0;
// The group the identifier belongs to, or -1.
int sub_tool_group_of(int16_t id);
// The remembered member index of each group (0 at start, kept for the run).
int16_t& remembered_sub_tool(int group);

void select_tool(int16_t id);
// The tool change without the veto and without the property-bar page.
void switch_to_tool(int16_t id);
// "Set Tool" (485) and "Set BL Tool" (710): the sending control's zero-based toolbox index (in
// the brush creator, an index of its seven tools).
void set_tool_by_index(int16_t index);
// Member n of the current tool's group; nothing when the current tool is in no group.
void select_sub_tool(int16_t n);
// The extra steps of the adjusters group after a sub-tool choice; changed: the tool changed.
void finish_adjuster_sub_tool(bool changed);
int16_t current_sub_tool_index();
// The sub-tool chosen in the adjusters' slot: 0 its first tool (the layer adjuster), 1 its second.
int16_t adjuster_sub_tool();
int16_t current_tool_index();
bool is_path_tool(int16_t id);
// Controls 350 and 349 from the perspective grid's show flags, 383 from its value (16.16), and
// the grid presets control.
void refresh_perspective_grid_controls();
// "Set Shape Edit Tool" (639): 0 to 4 select 20, 19, 18, 17, 16; "Set Selection Tool" (641): 0 to
// 3 select 7, 6, 5, 4. Other values do nothing.
void set_shape_edit_tool(int16_t value);
void set_selection_tool(int16_t value);
