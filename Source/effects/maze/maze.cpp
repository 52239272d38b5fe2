/*
 * Draws a maze over an area of a layer or canvas and lets scripts write, print and replay it.
 * apply_maze runs the steps: generate_maze_grid lays out cells and an open border, carve_maze
 * opens random walls until the cells are one connected set, solve_maze optionally finds the way
 * through the closed walls, and the bitmap is then painted as blocks. The steps share one
 * MazeGrid, with cells at even rows and columns and walls between them. maze_settings supplies the
 * values and holds the random state. Layout, carving and solving precede the undo checkpoint, so a
 * failed allocation leaves the pixels untouched.
 */
#include "effects/maze/maze.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/focus/focus_target.h"
#include "PicDB/picture_database.h"
#include "scripts/rows/param_reporters.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/operation_rect.h"
#include "tbx_fixed.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kTooSmallMessage = 577, kPathTooLongMessage = 580, kNoPathMessage = 581;
constexpr int16_t kMazeStrings = 400;
constexpr int16_t kDrawingTitle = 9, kCarvingTitle = 10;
constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kSolutionRed = 0xFF0000;
constexpr uint32_t kColourBytes = 0x00FFFFFF;
enum : int16_t { kPatternedLabel = 387, kPatternLabel = 388, kSolutionLabel = 389, kSeedLabel = 390,
                 kThicknessLabel = 391, kColour1Label = 427, kColour2Label = 178 };

// Each byte is one row of an 8 by 8 tile, with column 0 in the highest bit, as pattern_allows
// reads it.
constexpr uint8_t kPatterns[3][8] = {
    {0xFA, 0x8A, 0xBB, 0xA2, 0xBE, 0x88, 0xFF, 0x02},
    {0xEB, 0x82, 0xEE, 0xA8, 0xBB, 0x88, 0xAA, 0x2A},
    {0xEE, 0xAA, 0xEE, 0xAA, 0xEE, 0xAA, 0xEE, 0xAA},
};
// The order matters: adding 1 to a direction modulo 4 turns right and subtracting 1 turns left,
// and a direction fits the two bits a path step has.
constexpr int16_t kRowStep[4] = {-1, 0, 1, 0}, kColumnStep[4] = {0, 1, 0, -1};  // up, right, down, left

// The tile repeats over the bitmap: row 10, column 11 looks at byte 2, bit 4. The index must be 0
// to 2.
bool pattern_allows(int16_t index, int32_t row, int32_t column) {
  return (kPatterns[index][row % 8] >> (7 - column % 8) & 1) != 0;
}

// Bits count from the lowest in each byte, the reverse of the pattern bytes: k = 10 is bit 2 of
// byte 1.
bool bit_of(const std::vector<uint8_t>& bits, int32_t k) { return (bits[static_cast<size_t>(k / 8)] >> (k % 8) & 1) != 0; }
void set_bit(std::vector<uint8_t>& bits, int32_t k) { bits[static_cast<size_t>(k / 8)] |= static_cast<uint8_t>(1u << (k % 8)); }

// The two cells a wall joins and its bitmap position.
struct Wall {
  int32_t first, second, row, column;
};

// Walls between side neighbours are numbered first, row by row, then those between a cell and the
// one below, column by column. With 5 columns and 4 rows, across is 16: wall 6 joins cells 7 and 8
// at bitmap row 2, column 5, and wall 20 joins cells 6 and 11 at row 3, column 2.
Wall wall_of(const MazeGrid& g, int32_t w) {
  const int32_t c = g.columns, r = g.rows, across = (c - 1) * r;
  if (w < across) {
    const int32_t y = w / (c - 1), x = w % (c - 1);
    return Wall{y * c + x, y * c + x + 1, 2 * y, 2 * x + 1};
  }
  const int32_t x = (w - across) / (r - 1), y = (w - across) % (r - 1);
  return Wall{y * c + x, (y + 1) * c + x, 2 * y + 1, 2 * x};
}

// These two are the inverse of wall_of and must change with it. In the 5 by 4 grid
// horizontal_wall(2, 1) is 6, the wall to the right of that cell, and vertical_wall(1, 1) is 20,
// the wall below.
int32_t horizontal_wall(const MazeGrid& g, int32_t x, int32_t y) { return y * (g.columns - 1) + x; }
int32_t vertical_wall(const MazeGrid& g, int32_t x, int32_t y) {
  return (g.columns - 1) * g.rows + x * (g.rows - 1) + y;
}

// The smaller set joins the larger (on equal sizes, the set of the wall's first cell).
void merge_sets(MazeGrid& g, int32_t first, int32_t second) {
  // The two cells must belong to different sets, or the size would count twice and sets_left would
  // drop without a merge. The members of a set form a ring through next and all name the same
  // representative; only the representative's size is kept up to date.
  int32_t large = g.sets[static_cast<size_t>(first)].representative;
  int32_t small = g.sets[static_cast<size_t>(second)].representative;
  if (g.sets[static_cast<size_t>(small)].size > g.sets[static_cast<size_t>(large)].size) std::swap(large, small);
  // Relabelling the smaller ring keeps the work low, because a cell's set at least doubles
  // whenever the cell is relabelled.
  int32_t i = small;
  do {
    g.sets[static_cast<size_t>(i)].representative = large;
    i = g.sets[static_cast<size_t>(i)].next;
  } while (i != small);
  g.sets[static_cast<size_t>(large)].size += g.sets[static_cast<size_t>(small)].size;
  // Exchanging one link of each ring splices them into a single ring. Done after the relabelling,
  // so that the loop above walks the small ring only.
  std::swap(g.sets[static_cast<size_t>(large)].next, g.sets[static_cast<size_t>(small)].next);
  --g.sets_left;
}

// Opens a wall without asking whether its cells are already joined; the border runs that use it
// must not close a loop.
void open_wall(MazeGrid& g, int32_t w) {
  const Wall wall = wall_of(g, w);
  set_bit(g.used_walls, w);
  g.set_open(wall.row, wall.column);
  merge_sets(g, wall.first, wall.second);
}

void put_path_step(MazeGrid& g, int32_t index, int16_t direction) {
  const int32_t k = 2 * index;
  auto& b = g.path;
  // Old bits are cleared first, because backtracking shortens the path without erasing it. Index 3
  // with direction 1 clears bits 6 and 7, then sets bit 7.
  for (int32_t bit : {k, k + 1}) b[static_cast<size_t>(bit / 8)] &= static_cast<uint8_t>(~(1u << (bit % 8)));
  if (direction & 2) set_bit(b, k);
  if (direction & 1) set_bit(b, k + 1);
}

// The order of these fields is the record's layout: read_values and the describe mode must follow
// it. The mask strips the top byte, so the default 0xFFFFFFFF is written as 0xFFFFFF.
void put_values(ScriptSession* session, const MazeSettings& s) {
  const ScriptRecordHeader h{kMazeOpcode, 0, kMazeRecordLength};
  const int16_t flags[3] = {static_cast<int16_t>(s.patterned ? 1 : 0), s.pattern_index,
                            static_cast<int16_t>(s.show_solution ? 1 : 0)};
  const uint32_t colours[2] = {s.colour1 & kColourBytes, s.colour2 & kColourBytes};
  put_or_record(session, &h, sizeof h, kScriptHeader);
  put_or_record(session, flags, sizeof flags, kScriptWords);
  put_or_record(session, &s.recorded_seed, sizeof s.recorded_seed, kScriptLongs);
  put_or_record(session, &s.thickness, sizeof s.thickness, kScriptWords);
  put_or_record(session, colours, sizeof colours, kScriptColours);
}

bool read_values(ScriptSession* session, MazeSettings* s) {
  int16_t flags[3] = {};
  int32_t seed = 0;
  int16_t thickness = 0;
  uint32_t colours[2] = {};
  if (session_get_bytes(session, flags, sizeof flags, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, &seed, sizeof seed, kScriptLongs) != kSessionDelivered ||
      session_get_bytes(session, &thickness, sizeof thickness, kScriptWords) != kSessionDelivered ||
      session_get_bytes(session, colours, sizeof colours, kScriptColours) != kSessionDelivered)
    return false;
  // Nothing is stored until every field has arrived, so a short record leaves the settings as they
  // were. Ranges are not tested here; playable does that for a replay.
  s->patterned = flags[0] != 0;
  s->pattern_index = flags[1];
  s->show_solution = flags[2] != 0;
  // The random state restarts from the recorded seed, so that a replay does not continue from
  // where the last maze left it.
  s->recorded_seed = s->random_state = seed;
  s->thickness = thickness;
  s->colour1 = colours[0];
  s->colour2 = colours[1];
  return true;
}

// Seeds on which the generator stands still, and thicknesses that draw nothing, would never
// finish or fill nothing: a record holding them is refused.
bool playable(const MazeSettings& s) {
  // Seed 0 turns into state 2147483647, which maps to itself, so carve_maze would draw the same
  // wall number forever. A thickness of 0 would also divide by zero in maze_cells.
  return s.thickness >= 1 && s.recorded_seed != 0 && s.recorded_seed != 2147483647 && s.recorded_seed != -2147483647 &&
         s.pattern_index >= 0 && s.pattern_index <= 2;
}

// Each pixel keeps its top (mask or transparency) byte.
void put_row_colours(IPictureDatabase* pixels, int16_t y, int16_t left, const std::vector<uint32_t>& colours,
                     std::vector<uint32_t>& row) {
  // row must be at least as long as colours. The pixels are read before they are written because
  // only the low three bytes are replaced.
  const auto count = static_cast<int16_t>(colours.size());
  pixels->pb_get(y, left, count, row.data());
  for (int16_t i = 0; i < count; ++i) row[i] = (row[i] & ~kColourBytes) | (colours[i] & kColourBytes);
  pixels->pb_put(y, left, count, row.data());
}

// Paints one bitmap position as a block of t by t pixels: with t = 4, position row 2, column 3
// starts 8 pixels down and 12 across.
void draw_block(IPictureDatabase* pixels, const ShortRect& rect, int16_t t, int32_t row, int32_t column) {
  const std::vector<uint32_t> red(static_cast<size_t>(t), kSolutionRed);
  std::vector<uint32_t> kept(static_cast<size_t>(t));
  for (int32_t j = 0; j < t; ++j) {
    const int32_t y = rect.top + row * t + j;
    if (y >= rect.bottom) break;
    put_row_colours(pixels, static_cast<int16_t>(y), static_cast<int16_t>(rect.left + column * t), red, kept);
  }
}

void draw_solution(const MazeGrid& g, IPictureDatabase* pixels, const ShortRect& rect, int16_t t) {
  // The walk starts above the maze. The first stored step leads down through the entry at row 0,
  // column 1, so row -1 itself is not painted.
  int32_t row = -1, column = 1;
  // path_length counts bits, two per step. A step covers two positions: the wall passed, painted
  // midway, and the corner beyond it, painted at the start of the next step.
  for (int32_t i = 0; i < g.path_length / 2; ++i) {
    const int16_t d = g.path_step(i);
    if (row != -1) draw_block(pixels, rect, t, row, column);
    row += kRowStep[d];
    column += kColumnStep[d];
    draw_block(pixels, rect, t, row, column);
    row += kRowStep[d];
    column += kColumnStep[d];
  }
  // The loop stops before painting the corner it last reached, so that one is added here, with the
  // bottom border position below it.
  draw_block(pixels, rect, t, 2 * g.rows - 3, 2 * g.columns - 3);
  draw_block(pixels, rect, t, 2 * g.rows - 2, 2 * g.columns - 3);
}

}  // namespace

MazeSettings& maze_settings() {
  static MazeSettings settings;
  return settings;
}

// Makes 64 values at once with the multiplier 16807 modulo 2147483647. The split into quotient and
// remainder by 127773 keeps the products within 32 bits. From state 1 the next state is 16807 and
// the value 16806. The state is written back through the pointer, so it moves on by whole batches
// even if some values go unused.
void maze_random::refill() {
  int32_t s = *state_;
  for (int32_t& v : values_) {
    s = 16807 * (s % 127773) - 2836 * (s / 127773);
    if (s <= 0) s += 2147483647;
    v = s - 1;
  }
  *state_ = s;
  taken_ = 0;
}

int32_t maze_random::next() {
  if (taken_ == 64) refill();
  return values_[taken_++];
}

bool MazeGrid::open_at(int32_t row, int32_t column) const { return bit_of(bitmap, row * stride + column); }
void MazeGrid::set_open(int32_t row, int32_t column) { set_bit(bitmap, row * stride + column); }
int16_t MazeGrid::path_step(int32_t index) const {
  return static_cast<int16_t>((bit_of(path, 2 * index) ? 2 : 0) | (bit_of(path, 2 * index + 1) ? 1 : 0));
}

// n cells need 2n - 1 positions, counting the walls between them. An extent of 104 at thickness 4
// has 26 positions, which gives 13 cells using 25 of them; the last 4 pixels stay unpainted.
int16_t maze_cells(int32_t extent, int16_t thickness) {
  return static_cast<int16_t>((extent / thickness + 1) / 2);
}

// Expects at least 2 columns and 2 rows, which apply_maze checks. Returns false if the memory is
// refused. The path buffer exists only when with_solution is set.
bool generate_maze_grid(MazeGrid* grid, int16_t columns, int16_t rows, bool with_solution) {
  MazeGrid& g = *grid;
  g = MazeGrid{};
  g.columns = columns;
  g.rows = rows;
  // Rounding up to a multiple of 16 bits starts each row on a byte boundary and makes the byte
  // count below exact: 25 columns take a stride of 32.
  g.stride = (g.bitmap_columns() + 15) / 16 * 16;
  g.walls = 2 * columns * rows - columns - rows;
  const int64_t bitmap_bytes = static_cast<int64_t>(g.stride) * g.bitmap_rows() / 8;
  const int64_t cells = static_cast<int64_t>(columns) * rows;
  uint64_t needed = static_cast<uint64_t>(bitmap_bytes + (g.walls + 7) / 8 + 12 * cells + 5000);
  if (with_solution) needed += static_cast<uint64_t>(rows + columns) * 8;
  if (!ITileManager::instance().memory_prep(needed)) return false;
  try {
    g.bitmap.assign(static_cast<size_t>(bitmap_bytes), 0);
    g.used_walls.assign(static_cast<size_t>((g.walls + 7) / 8), 0);
    g.sets.resize(static_cast<size_t>(cells));
    if (with_solution) g.path.assign(static_cast<size_t>(rows + columns) * 8, 0);
  } catch (const std::bad_alloc&) {
    g = MazeGrid{};
    return false;
  }
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < columns; ++x) g.set_open(2 * y, 2 * x);
  while ((int64_t{1} << (g.draw_bits + 1)) <= g.walls) ++g.draw_bits;
  g.draw_bits = static_cast<int16_t>(g.draw_bits + 2);  // floor(log2 walls) + 2
  // For 31 walls draw_bits is 4 + 2 = 6 and the mask 63. The random values are below 2147483648,
  // so the highest of the 6 bits is 0 and the draws cover 0 to 31, enough to reach each wall.
  g.draw_mask = static_cast<uint32_t>((uint64_t{1} << g.draw_bits) - 1);
  for (int32_t i = 0; i < cells; ++i) g.sets[static_cast<size_t>(i)] = MazeCellSet{i, i, 1};
  g.sets_left = static_cast<int32_t>(cells);
  // Counted in bits: the buffer holds (rows + columns) * 64 of them. Stopping 10 short keeps a
  // step written below the capacity inside it.
  g.path_capacity = (rows + columns) * 64 - 10;
  // The border is one corridor, closed only between the two top-left cells.
  for (int32_t x = 1; x <= columns - 2; ++x) open_wall(g, horizontal_wall(g, x, 0));
  for (int32_t y = 0; y <= rows - 2; ++y) open_wall(g, vertical_wall(g, 0, y));
  for (int32_t y = 0; y <= rows - 2; ++y) open_wall(g, vertical_wall(g, columns - 1, y));
  for (int32_t x = 0; x <= columns - 2; ++x) open_wall(g, horizontal_wall(g, x, rows - 1));
  return true;
}

// Opens a wall only if it joins two separate sets, so the finished maze has exactly one open route
// between two cells. The same rule leaves the closed walls linking the corners without loops,
// which solve_maze relies on.
void carve_maze(MazeGrid* grid, maze_random* random, const MazeSettings& s) {
  MazeGrid& g = *grid;
  if (g.sets_left <= 1) return;
  begin_titled_progress(kMazeStrings, kCarvingTitle);
  const int32_t cells = g.columns * g.rows;
  while (g.sets_left > 1) {
    const auto e = static_cast<uint32_t>(random->next());
    const auto w = static_cast<int32_t>((e >> (32 - g.draw_bits)) & g.draw_mask);
    // Numbers beyond the last wall and walls already tried are simply drawn again.
    if (w >= g.walls || bit_of(g.used_walls, w)) continue;
    // Marked before the tests because a rejection is final: joined cells stay joined and the
    // pattern does not change.
    set_bit(g.used_walls, w);
    const Wall wall = wall_of(g, w);
    if (g.sets[static_cast<size_t>(wall.first)].representative == g.sets[static_cast<size_t>(wall.second)].representative)
      continue;
    if (s.patterned && !pattern_allows(s.pattern_index, wall.row, wall.column)) continue;
    merge_sets(g, wall.first, wall.second);
    g.set_open(wall.row, wall.column);
    if (g.sets_left % 64 == 0) {
      const Fixed done = tbx_fixed_div(cells - g.sets_left, cells);
      set_progress(static_cast<uint16_t>(std::min<Fixed>(done, 0xFFFF)), true);  // an abort finishes the maze
    }
  }
  end_progress();
}

// Walks the corners at odd rows and columns, crossing closed walls, whose bits are not set, and
// backing out of dead ends. The grid must have been made with a path buffer.
void solve_maze(MazeGrid* grid) {
  MazeGrid& g = *grid;
  const int32_t last_row = 2 * g.rows - 2, last_column = 2 * g.columns - 2;
  const int32_t goal_row = 2 * g.rows - 3, goal_column = 2 * g.columns - 3;
  int32_t row = 1, column = 1;
  // The walker has just come down through the entry, so the first stored step is 2. Turning back
  // is not among the turns tried, which keeps it from leaving through that entry.
  int16_t heading = 2;
  int first_turn = -1;
  bool arrived = true;  // the heading that led here is still to be added to the path
  g.path_length = 0;
  while (g.path_length < g.path_capacity) {
    if (arrived) {
      put_path_step(g, g.path_length / 2, heading);
      g.path_length += 2;
      // In a 2 by 2 grid the goal is the starting corner, so the path is just the entry step.
      if (row == goal_row && column == goal_column) return;
    }
    arrived = true;
    bool moved = false;
    // Left, straight on, right, for a walker facing the heading.
    for (int turn = first_turn; turn <= 1 && !moved; ++turn) {
      // Adding 4 keeps the sum positive: facing up (0) with a left turn (-1) gives 3, left.
      const auto d = static_cast<int16_t>((heading + turn + 4) & 3);
      const int32_t r = row + kRowStep[d], c = column + kColumnStep[d];
      // The bounds are tested before open_at so that the bit index stays within the bitmap.
      if (r < 0 || r > last_row || c < 0 || c > last_column || g.open_at(r, c)) continue;
      heading = d;
      row += 2 * kRowStep[d];
      column += 2 * kColumnStep[d];
      moved = true;
    }
    if (moved) {
      first_turn = -1;
      continue;
    }
    // Only the entry step is left, so there is nothing to back out of.
    if (g.path_length <= 2) {
      error_alert(kNoPathMessage);
      g.path_length = 0;
      return;
    }
    const int16_t removed = g.path_step(g.path_length / 2 - 1);
    g.path_length -= 2;
    row -= 2 * kRowStep[removed];
    column -= 2 * kColumnStep[removed];
    // The last remaining step is the heading with which this corner was first entered, and the
    // turns are counted from it.
    heading = g.path_step(g.path_length / 2 - 1);
    // A removed 3 after heading 0 was a left turn, and (3 - 0 + 5) & 3 = 0 goes on with straight
    // ahead. A right turn gives 2, so the search loop is skipped and the walker backs out once
    // more.
    first_turn = (removed - heading + 5) & 3;  // the turn after the one it took (-1, 0 or 1)
    arrived = false;
  }
  error_alert(kPathTooLongMessage);
}

void record_maze() { put_values(nullptr, maze_settings()); }

void apply_maze(bool from_script) {
  canvas* c = current_canvas;
  if (!c) return;
  uint8_t plain = 0, on_layer = 0;
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  if (!plain) return;
  FocusTarget t;
  if (!choose_focus_target(from_script, &t)) return;
  if (!from_script && !maze_dialog()) return;
  MazeSettings& s = maze_settings();
  const ShortRect rect = t.area;
  const int16_t thickness = s.thickness;
  const int16_t columns = maze_cells(rect.right - rect.left, thickness), rows = maze_cells(rect.bottom - rect.top, thickness);
  // With a single row or column the goal corner would fall at -1, outside the bitmap.
  if (columns < 2 || rows < 2) {
    error_alert(kTooSmallMessage);
    return;
  }
  // Works directly on the state in the settings, so carving advances it.
  maze_random random(&s.random_state);
  MazeGrid grid;
  if (!generate_maze_grid(&grid, columns, rows, s.show_solution != 0)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  set_cursor_by_id(kBusyCursor, 0);
  carve_maze(&grid, &random, s);
  if (s.show_solution) solve_maze(&grid);
  const size_t row_length = static_cast<size_t>(thickness) * grid.bitmap_columns();
  std::vector<uint32_t> colours, buffer;
  try {
    colours.resize(row_length);
    buffer.resize(row_length);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  clear_user_abort();
  // Has to exist before the checkpoint and the drawing to notice tiles lost during them.
  const TileLossWatch watch;
  // The checkpoint must come before the first pixel is written, or undo would have no earlier
  // state to return to.
  if (t.on_layer)
    checkpoint_current_layer(c, &rect, kMazeOpcode);
  else
    checkpoint_canvas_pixels(c, rect, kMazeOpcode);
  set_cursor_by_id(kBusyCursor, 0);
  begin_titled_progress(kMazeStrings, kDrawingTitle);
  IPictureDatabase* pixels = t.target->plane_database(plane_colour);
  const int32_t bitmap_rows = grid.bitmap_rows();
  for (int32_t r = 0; r < bitmap_rows; ++r) {
    // The row of colours is built once per bitmap row and then written thickness times.
    for (int32_t x = 0; x < grid.bitmap_columns(); ++x)
      std::fill_n(colours.begin() + static_cast<ptrdiff_t>(x) * thickness, thickness,
                  grid.open_at(r, x) ? s.colour1 : s.colour2);
    for (int32_t j = 0; j < thickness; ++j) {
      const int32_t y = rect.top + r * thickness + j;
      if (y >= rect.bottom) break;
      put_row_colours(pixels, static_cast<int16_t>(y), rect.left, colours, buffer);
    }
    const auto f = static_cast<int16_t>(r * 65536 / bitmap_rows);
    set_progress(f < 0 ? 0xFFFF : static_cast<uint16_t>(f), true);
  }
  // Painted last, so that the red lies over the finished maze.
  if (s.show_solution) draw_solution(grid, pixels, rect, thickness);
  end_progress();
  // Rows the tile engine could not hold would leave the maze in bands: taken back whole.
  if (watch.take_back_if_lost()) {
    user_abort_requested = 0;
    set_cursor_by_id(kDefaultCursorId, 0);
    return;
  }
  // Reached only when no rows were lost; a maze taken back is neither recorded nor marked as a
  // change.
  end_undo_checkpoint();
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  set_cursor_by_id(kDefaultCursorId, 0);
  // A stop does not end the drawing: the maze stands whole with its undo step, so it is recorded
  // and marks the document changed like any other, or closing would drop it without asking.
  user_abort_requested = 0;
  record_maze();
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

bool maze_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      MazeSettings s;
      int16_t patterned = 0, solution = 0, rgb[6] = {};
      static constexpr const char* kColourWords[6] = {"red1", "green1", "blue1", "red2", "green2", "blue2"};
      // The words come in the order the print mode writes them, so a printed line can be parsed
      // again.
      if (!script_parse_short_arg(cursor, "patterned", &patterned, 0, 1) ||
          !script_parse_short_arg(cursor, "patnum", &s.pattern_index, 0, 2) ||
          !script_parse_short_arg(cursor, "show_solution", &solution, 0, 1) ||
          !script_parse_long_arg(cursor, "seed", &s.recorded_seed, 1, 0) ||
          !script_parse_short_arg(cursor, "thickness", &s.thickness, 1, 0))
        return false;
      for (int i = 0; i < 6; ++i)
        if (!script_parse_short_arg(cursor, kColourWords[i], &rgb[i], 0, 255)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      s.patterned = static_cast<uint8_t>(patterned);
      s.show_solution = static_cast<uint8_t>(solution);
      // Channels 255, 128, 0 pack into 0xFF8000.
      s.colour1 = static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
      s.colour2 = static_cast<uint32_t>(rgb[3] << 16 | rgb[4] << 8 | rgb[5]);
      put_values(session, s);
      return true;
    }
    case kScriptPrint: {
      MazeSettings s;
      if (!read_values(session, &s)) return false;
      char line[256];
      std::snprintf(line, sizeof line,
                    "maze patterned %d patnum %d show_solution %d seed %ld thickness %d red1 %d green1 %d blue1 %d "
                    "red2 %d green2 %d blue2 %d\n",
                    s.patterned, s.pattern_index, s.show_solution, static_cast<long>(s.recorded_seed), s.thickness,
                    static_cast<int>(s.colour1 >> 16 & 0xFF), static_cast<int>(s.colour1 >> 8 & 0xFF),
                    static_cast<int>(s.colour1 & 0xFF), static_cast<int>(s.colour2 >> 16 & 0xFF),
                    static_cast<int>(s.colour2 >> 8 & 0xFF), static_cast<int>(s.colour2 & 0xFF));
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      // Reads into a copy, so a refused record leaves the shared settings alone. An accepted one
      // replaces them before apply_maze, which takes its values from there and shows no dialog.
      MazeSettings s = maze_settings();
      if (!read_values(session, &s) || !playable(s)) return false;
      maze_settings() = s;
      apply_maze(true);
      return true;
    }
    case kScriptDescribe: {
      int16_t word = 0;
      int32_t value = 0;
      const auto word_past = [&] { return session_get_bytes(session, &word, sizeof word, kScriptWords) == kSessionDelivered; };
      const auto long_past = [&](int16_t kind) {
        return session_get_bytes(session, &value, sizeof value, kind) == kSessionDelivered;
      };
      // The position is taken before the value is read past, so each label goes with the start of
      // its own field. The sequence must match put_values.
      describe_script_flag_param(kPatternedLabel, session_tell(session));
      if (!word_past()) return false;
      describe_script_short_param(kPatternLabel, session_tell(session), 0, 2);
      if (!word_past()) return false;
      describe_script_flag_param(kSolutionLabel, session_tell(session));
      if (!word_past()) return false;
      describe_script_long_param(kSeedLabel, session_tell(session), 1, 0);
      if (!long_past(kScriptLongs)) return false;
      describe_script_short_param(kThicknessLabel, session_tell(session), 1, 0);
      if (!word_past()) return false;
      describe_script_color_param(kColour1Label, session_tell(session));
      if (!long_past(kScriptColours)) return false;
      describe_script_color_param(kColour2Label, session_tell(session));
      return long_past(kScriptColours);
    }
    default:
      return true;
  }
}
