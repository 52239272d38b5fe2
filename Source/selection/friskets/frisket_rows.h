// The rows of a picture's frisket list as the path palette, the path tools and the path commands
// number them: every top-level frisket is a row at depth 1, and an open group's members follow
// it at depth 2, 3 and so on. Lists are read from their last node towards their first. The walk
// keeps its state in one program-wide record, so walks do not nest; callers read it right after
// a walk. Interface thread only.
#pragma once

#include <cstdint>
#include <functional>

class BrslEditArea;
class picture;
struct Frisket;

// Given each visited frisket with the row counter and its depth; 0 stops the walk.
using FrisketRowVisitor = std::function<int16_t(Frisket* f, int16_t row, int16_t depth)>;

struct FrisketWalkState {
  Frisket* target = nullptr;  // sought by find_frisket_row
  int16_t row = 0;
  uint8_t stopped = 0;
  Frisket* parent = nullptr;   // the group whose member stopped the walk
  picture* owner = nullptr;    // the picture whose top-level frisket stopped it
  Frisket* result = nullptr;   // the top-level group within which it stopped
  // walk_all_frisket_members keeps its own count.
  int16_t all_row = 0;
  uint8_t all_stopped = 0;
};
FrisketWalkState& frisket_walk_state();

// The feather (16.16) of the marked frisket publish_marked_frisket_feather found, 0 without one.
int32_t& remembered_path_feather();

void reset_frisket_walk();
// Every frisket of the picture in row order, the depth of each written on the way; callers reset
// the walk first. Without a visitor nothing stops it.
void walk_frisket_list(picture* p, const FrisketRowVisitor& visitor, int16_t first_depth);
// The name the frisket tools know the row walk by.
inline void walk_friskets(picture* p, const FrisketRowVisitor& visitor, int16_t first_depth) {
  walk_frisket_list(p, visitor, first_depth);
}
// The rows below an open group (members of open groups within it included).
void walk_frisket_members(Frisket* group, const FrisketRowVisitor& visitor, int16_t depth);
// Every member of every group below it, open or not, counted apart from the rows.
void walk_all_frisket_members(Frisket* group, const FrisketRowVisitor& visitor, int16_t depth);
int16_t frisket_walk_row();
// Searches the current canvas's rows: the top-level group within which the frisket lies, null
// when it is a top-level frisket or is not among the rows (the stop flag and the owner tell the
// two apart); the row counter holds its row index.
Frisket* find_frisket_row(Frisket* target);
// The active bit (the marked bit) taken off every frisket, members of closed groups included.
void clear_frisket_active_bits(picture* p);
void clear_frisket_marks();
// The feather of the first marked frisket that is not a group, in row order, remembered and put
// on the feather control; with none, 0 is remembered and the control left alone.
void publish_marked_frisket_feather();
// With no frisket and no mask selection left in the view's canvas: paint anywhere, marquee
// hidden.
void reset_draw_mode_without_selection(BrslEditArea* view);
