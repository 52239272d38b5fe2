// Effects > Esoterica > Maze: the operation rectangle of the current layer or the canvas becomes
// a random perfect maze in two colours, made by joining cells through randomly drawn walls,
// optionally with its solution in red. The script command is "maze" (opcode 260).
#pragma once

#include <cstdint>
#include <vector>

#include "effects/maze/MazeSettings.h"

struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kMazeOpcode = 260;
constexpr int16_t kMazeDialog = 404;
constexpr int32_t kMazeRecordLength = 28;

MazeSettings& maze_settings();

// The minimal standard generator, handing out its values 64 at a time.
class maze_random {
 public:
  explicit maze_random(int32_t* state) : state_(state) { refill(); }
  int32_t next();

 private:
  void refill();
  int32_t* state_;
  int32_t values_[64] = {};
  int taken_ = 0;
};

struct MazeCellSet {
  int32_t next = 0;            // the members form a circular list
  int32_t representative = 0;
  int32_t size = 1;
};

// The working data of one run.
struct MazeGrid {
  int16_t columns = 0, rows = 0;  // cells across and down
  int32_t stride = 0;             // bits per bitmap row
  std::vector<uint8_t> bitmap;    // a set bit is open (colour 1)
  std::vector<uint8_t> used_walls;
  std::vector<MazeCellSet> sets;
  int32_t sets_left = 0;
  int32_t walls = 0;
  int16_t draw_bits = 0;
  uint32_t draw_mask = 0;
  std::vector<uint8_t> path;      // two bits per step, high bit first
  int32_t path_capacity = 0, path_length = 0;

  int16_t bitmap_rows() const { return static_cast<int16_t>(2 * rows - 1); }
  int16_t bitmap_columns() const { return static_cast<int16_t>(2 * columns - 1); }
  bool open_at(int32_t row, int32_t column) const;
  void set_open(int32_t row, int32_t column);
  int16_t path_step(int32_t index) const;  // the direction of step index
};

// Cells across (or down) for an extent of pixels at a thickness.
int16_t maze_cells(int32_t extent, int16_t thickness);
// False when memory is short.
bool generate_maze_grid(MazeGrid* grid, int16_t columns, int16_t rows, bool with_solution);
void carve_maze(MazeGrid* grid, maze_random* random, const MazeSettings& s);
void solve_maze(MazeGrid* grid);

// From a script no dialog is shown and a layer is made plain pixels without asking.
void apply_maze(bool from_script);
bool maze_dialog();
void record_maze();
bool maze_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
