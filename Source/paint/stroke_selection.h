// "Stroke Selection": the outline of the current selection painted with the current brush, as
// if the user had drawn along every path; and the one call that puts the user's brush back after
// a tool's variant was swapped in.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"

struct Frisket;

constexpr int16_t kStrokeSelectionOpcode = 151;
constexpr int16_t kAlertRebuildDab = 3;
constexpr int16_t kAlertSelectionNeedsCloneSource = 30;

void stroke_selection_command();
// Paints one frisket, then each of its members.
void stroke_frisket_path(Frisket* f);
// Paints the members of groups (recursively) and the friskets marked to be stroked.
void stroke_frisket_list(ListHead& head);
void restore_saved_brush();
