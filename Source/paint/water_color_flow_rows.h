// The row work of a watercolour step: evaporation with deposit, and the two halves of a flow
// pass, a run of one row at a time. The flow pass chooses each
// wet centre's neighbour from the snapshot alone; then every pixel gathers the water and pigment
// it sends and receives, in the order in which the centres would be handled one after another
// (rows top to bottom, each left to right), so that the float sums and the pigment clamps come
// out as in that order, whichever thread works which rows. Each half is a plain loop and, where
// the processor has AVX2, the same arithmetic on eight pixels at once.
#pragma once

#include <cstddef>
#include <cstdint>

// The fixed inputs of one pass. The window arrays (snapshot water as float bits, pigment, paper
// bytes) are laid out row after row, `columns` a row; the choice arrays (each centre's choice,
// -1 where nothing moves, and what it sends) cover the window with a border of one reach,
// `choice_stride` a row, so that a gather reads every possible sender inside them.
struct FlowPass {
  const uint32_t* water = nullptr;
  const uint32_t* pigment = nullptr;
  const uint8_t* paper = nullptr;  // null without a paper texture
  int32_t columns = 0;
  int32_t reach = 0;
  int32_t choice_stride = 0;
  int32_t directions = 0;
  // Per direction, in the order evaluated: the cell's offset in the window and in the choice
  // arrays, and its wind weight.
  ptrdiff_t cell[16] = {};
  ptrdiff_t choice_cell[16] = {};
  float wind[16] = {};
  float capillary = 0, amount = 0, wind_push = 0;
  // The random values: the call at position p takes random[p .. p + directions - 1]. The run
  // holds the period and `lookahead` values more, continuing round.
  const float* random = nullptr;
  int32_t period = 1;
  int32_t lookahead = 0;
  int8_t* choice = nullptr;
  float* sent_water = nullptr;
  uint32_t* sent_pigment = nullptr;
  // Over the choice arrays: how many centres chose each pixel.
  uint8_t* senders = nullptr;
  // The gathering order: offsets (in the choice arrays) of the possible senders, the choice that
  // sends to the gathering pixel (-1: the pixel itself as centre).
  ptrdiff_t gather_cell[17] = {};
  int8_t gather_choice[17] = {};
  int32_t gathers = 0;

  size_t window_index(int32_t wy, int32_t j) const { return static_cast<size_t>(wy) * columns + j; }
  size_t choice_index(int32_t wy, int32_t j) const {
    return static_cast<size_t>(wy + reach) * choice_stride + static_cast<size_t>(j + reach);
  }
};

// Chooses for the wet centres of window row wy, columns [j0, j1), starting at random position
// `position` (below the period); returns the position after them.
int32_t choose_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t j1, int32_t position);
// Counts the centres that chose each pixel of window row wy, columns [j0, j1). Needs the choices
// of the rows up to one reach either side.
void count_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t j1);
// Divides what each chosen centre of window row wy, columns [j0, j1), sends among the centres
// that send to the same neighbour. Needs the counts of the rows up to one reach either side.
void share_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t j1);
// Gathers for window row wy, columns [j0, j0 + count), writing the changed pixels' water and
// pigment into water_out[i] and pigment_out[i] (i from 0); the others are left alone.
void gather_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t count, uint32_t* water_out,
                     uint32_t* pigment_out);

// The brush values of evaporation and deposit.
struct EvaporationPass {
  float pickup = 0, threshold = 0, dry_rate = 0, soak = 0;
};
// Evaporation and deposit over a run of count pixels: water, deposited and suspended values in
// place, and the paper byte of each pixel (null: no paper). Returns the index of the first pixel
// still wet afterwards (count when none) and sets last_wet to the index of the last.
int32_t evaporate_row(const EvaporationPass& pass, uint32_t* water, uint32_t* deposited, uint32_t* suspended,
                      const uint8_t* paper, int32_t count, int32_t& last_wet);
