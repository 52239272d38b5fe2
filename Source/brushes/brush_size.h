// The brush size is held on a natural-log scale (16.16) so that a slider moves evenly through
// small and large brushes; the painted radius is e to that value, rounded to two decimals. A size
// change goes to a tool's own variant while one is edited.
#pragma once

#include <cstdint>

struct BrushSizeState {
  int32_t size_log = 0;           // ln of the user's radius
  int32_t size_mid_log = 0;       // ln of the middle of the size range
  int32_t size_spread_log = 0;    // half the range's width on the log scale
  int32_t min_size_fraction = 0x10000;
  int32_t size_step = 0x18000;
  // ln of the radius of the variant a tool substitutes ("brush-substitution-radius").
  int32_t substitution_radius_log = 0;
};
BrushSizeState& brush_size_state();

// Sets the painted radius (16.16 pixels): of the edited variant when to_edited and one exists,
// else of the user's own variant; then rounds the radius to two decimals and lets the ghost
// follow. The caller records the size and rebuilds the dab.
void set_brush_size(int32_t radius, bool to_edited);
// The user's radius from size_log, rounded to two decimals (and the edited variant's from its
// own log size while there is one).
void round_size_radius();
// "Set Brush Size" applied: the log size of the edited variant (to_edited, while there is one)
// or of the user's own; the radius follows, rounded, and a dab model is built again.
void set_size_log(int32_t value, bool to_edited);
// A size slider being dragged has written the log size it shows (the user's, or the edited
// variant's): the radius follows, rounded; a dab model is built again during the drag only
// where that is quick.
void follow_size_drag();
// The middle of the size range moved: the largest and the smallest radius follow, the range's
// width on the log scale kept.
void set_size_mid_log(int32_t value);
// The rounded radius applied again from size_log; refresh_dab also builds a dab model again.
void reapply_brush_size(bool refresh_dab);
// The size slider let go: the radius it left is recorded and the dab built again for it. A change
// that went to a tool's own variant (to_edited) records that variant's radius, which is what
// playback gives that variant back.
void commit_size_log(bool to_edited = false);
// The smallest size as a fraction of the largest (16.16, 0 to 1): the size range's width on the
// log scale follows, the largest size stays. Its commit records it and builds the dab again.
void set_min_size_fraction(int32_t fraction);
void commit_min_size_fraction();
// The factor the size keys and tools grow or shrink the brush by (16.16, 1.01 to 2). Its commit
// records it and builds the dab again.
void set_size_step(int32_t step);
void commit_size_step();
// The profile number of the current brush record.
int16_t current_brush_profile();
