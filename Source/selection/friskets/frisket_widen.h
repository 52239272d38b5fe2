// Widen, Contract and Border move the outlines of the marked friskets outward, inward, or make a
// ring outside them; Smooth rounds them off. One dialog asks for the distance, remembered per
// command for the run of the program.
#pragma once

#include <cstdint>

struct Frisket;

enum : int16_t { kWidenOutline = 0, kContractOutline = 1, kBorderOutline = 2 };

// The dialog and its texts (list 400: titles 68 to 70, prompts 71 to 73).
constexpr int16_t kWidenDialog = 124;
constexpr int16_t kWidenTitleText = 68;
constexpr int16_t kWidenPromptText = 71;
// Undo kinds of the commands.
constexpr int16_t kWidenUndoKind = 231;
constexpr int16_t kSmoothUndoKind = 232;
constexpr int16_t kContractUndoKind = 280;
constexpr int16_t kBorderUndoKind = 281;
// Results of widen_frisket.
constexpr int kWidenDone = 0;
constexpr int kWidenFailed = -1;
constexpr int kWidenNothingLeft = -2;

// The remembered distances (16.16 pixels), indexed by command.
struct WidenDistances {
  int32_t by_command[3] = {0xA0000, 0xA0000, 0xA0000};
};
WidenDistances& widen_distances();

// The menu command: asks for the distance, changes the marked friskets and makes the selection
// again from the friskets, recorded.
void modify_selection_outline(int16_t command);
// The dialog and the change; 0 when nothing was done (no marked frisket, Cancel).
int widen_marked_friskets(int16_t command, bool report_failures);
// Offsets the closed outline (and its holes) by distance (16.16; positive moves a clockwise
// outline outward) with mitred corners; edges that turn round are cut out. flag must be 0.
// kWidenDone, kWidenFailed (memory, coordinates out of range) or kWidenNothingLeft.
int widen_frisket(Frisket* f, int32_t distance, int flag);
// Cuts the self-intersections out of the outline, keeping the longer side of each.
void remove_outline_loops(Frisket* f);
// The Smooth command over the marked friskets.
void smooth_selection_command();
