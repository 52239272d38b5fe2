/*
 * Computes one pass of water and pigment flow a row at a time, and separately dries a row. In a
 * flow pass, wet centres first pick a direction and note what they would send; then the centres
 * that picked each cell are counted, the amounts are divided by those counts, and the result is
 * gathered into the output rows. The steps share the choice, sent and sender arrays of the pass,
 * and a cell's result depends on cells around it, so a step must be done for the neighbouring rows
 * before the next one reads them. Each step has a plain loop and an AVX2 version meant to give the
 * same values, picked at run time by what the processor supports.
 */
#include "paint/water_color_flow_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The largest value of a ten-bit channel. Sums are capped here before packing, since a larger
// value would spill into the channel above it.
constexpr int32_t kDensest = 1023;

// Water amounts are floats kept as their bit patterns in 32-bit integer arrays. Copying the bytes
// reads one without breaking the aliasing rules, which a pointer cast would do.
inline float water_at(const uint32_t* water, size_t i) {
  float f;
  std::memcpy(&f, water + i, sizeof f);
  return f;
}

// Shifts of 20, 10 and 0 select red, green and blue. The top two bits of the word belong to no
// channel and come out as zero when a value is packed again.
inline uint32_t channel(uint32_t pigment, int shift) { return (pigment >> shift) & 0x3FF; }

// Steps through the random values and wraps at the period, dividing just when the end is passed.
// With a period of 100, position 95 moved by 16 becomes 111 and wraps to 11.
inline int32_t advance(int32_t position, int32_t by, int32_t period) {
  position += by;
  return position >= period ? position % period : position;
}

// The pigment that water u carries out of a centre holding w: the share u / w of each channel, as
// a 16.16 fraction rounded to nearest. A share beyond the densest value moves as much as the
// densest: the clamps give the same.
inline uint32_t carried_pigment(uint32_t pigment, float u, float w) {
  // The caller must have checked that w is above zero. The division is done in float and then
  // widened, and the AVX2 version must keep that order to round alike. With u = 1 and w = 4 the
  // fraction is 16384, so a channel of 1000 sends 250.
  const int64_t f = static_cast<int64_t>(std::floor(static_cast<double>(u / w) * 65536.0 + 0.5));
  uint32_t m = 0;
  // The product is taken in 64 bits because a fraction well above 65536 times a channel of up to
  // 1023 can pass 32 bits. The cap comes before the shift so that a large share cannot run into
  // the next channel.
  for (int shift : {20, 10, 0})
    m |= static_cast<uint32_t>(std::min<int64_t>((static_cast<int64_t>(channel(pigment, shift)) * f) >> 16, kDensest))
         << shift;
  return m;
}

// One wet centre: the first of the greatest potentials, and what moves that way.
inline void choose_centre(const FlowPass& p, size_t c, size_t ci, float w, const float* x) {
  // Without a paper the surface counts as flat: the height differences are zero and the capillary
  // term adds nothing.
  const int32_t here = p.paper ? p.paper[c] : 0;
  int best = 0;
  float best_potential = 0.0f;
  for (int k = 0; k < p.directions; ++k) {
    const size_t cell = c + p.cell[k];
    const int16_t dp = p.paper ? static_cast<int16_t>(p.paper[cell] - here) : 0;
    float potential = x[k] + (w - water_at(p.water, cell)) + p.capillary * static_cast<float>(dp);
    // The wind is weighed against the same random value that is already part of the potential, so
    // a weight of 0.3 pushes when the draw is 0.2 and not when it is 0.5. The push has a fixed
    // size; the weight decides how often it is given.
    if (p.wind[k] > 0.0f && p.wind[k] > x[k]) potential += p.wind_push;
    // Direction 0 seeds the maximum because potentials can be negative. The strict comparison
    // keeps the earlier direction on a tie, and the AVX2 version relies on the same rule.
    if (k == 0 || potential > best_potential) {
      best = k;
      best_potential = potential;
    }
  }
  // The amount follows from the water difference alone; randomness, paper and wind just pick the
  // direction. With w = 3, a chosen neighbour at 1 and an amount of 0.25, u is 0.5, and a sixth of
  // the pigment goes along.
  const float u = (w - water_at(p.water, c + p.cell[best])) * p.amount;
  // The chosen neighbour may be as wet as the centre or wetter, and then nothing moves. The choice
  // entry is not written in that case, so it must already be negative before the pass, or a stale
  // direction would be read as a move.
  if (!(u > 0.0f)) return;
  p.choice[ci] = static_cast<int8_t>(best);
  p.sent_water[ci] = u;
  p.sent_pigment[ci] = carried_pigment(p.pigment[c], u, w);
}

// Returns the position after the last draw, to be handed to the next stretch of pixels. The draws
// a centre gets depend on how many wet centres came before it, so changing the order of rows or
// columns changes the picture.
int32_t choose_plain(const FlowPass& p, int32_t wy, int32_t j0, int32_t j1, int32_t position) {
  for (int32_t j = j0; j < j1; ++j) {
    const size_t c = p.window_index(wy, j);
    const float w = water_at(p.water, c);
    // A dry pixel uses up no random values. The AVX2 version has to skip the same ones to stay in
    // step.
    if (!(w > 0.0f)) continue;
    // The values are read straight on from the position without wrapping, so the random array must
    // go on past the period by one less than the number of directions.
    const float* x = p.random + position;
    position = advance(position, p.directions, p.period);
    choose_centre(p, c, p.choice_index(wy, j), w, x);
  }
  return position;
}

// Builds each pixel from the snapshot plus what the choices say, so that no pixel sees a
// neighbour's new value. Element 0 of the outputs stands for column j0.
void gather_plain(const FlowPass& p, int32_t wy, int32_t j0, int32_t count, uint32_t* water_out, uint32_t* pigment_out) {
  for (int32_t i = 0; i < count; ++i) {
    const size_t c = p.window_index(wy, j0 + i), ci = p.choice_index(wy, j0 + i);
    float w = water_at(p.water, c);
    int32_t red = static_cast<int32_t>(channel(p.pigment[c], 20)), green = static_cast<int32_t>(channel(p.pigment[c], 10)),
            blue = static_cast<int32_t>(channel(p.pigment[c], 0));
    bool changed = false;
    // The order of the entries matters because the channels are clamped after each one. A red of
    // 1000 that gains 50 and then loses 30 ends at 993, while losing first gives 1020.
    for (int32_t e = 0; e < p.gathers; ++e) {
      const size_t from = ci + p.gather_cell[e];
      const int8_t k = p.choice[from], wanted = p.gather_choice[e];
      // A negative wanted value marks the entry for water going out, which applies when the cell
      // it points at chose any direction. The other entries apply when that cell chose exactly the
      // wanted direction, the one that leads here.
      if (wanted < 0 ? k < 0 : k != wanted) continue;
      const uint32_t m = p.sent_pigment[from];
      if (wanted < 0) {
        w -= p.sent_water[from];
        // Signed arithmetic lets the difference go below zero before it is raised to zero. In
        // unsigned values it would wrap to a huge number instead.
        red = std::max<int32_t>(red - static_cast<int32_t>(channel(m, 20)), 0);
        green = std::max<int32_t>(green - static_cast<int32_t>(channel(m, 10)), 0);
        blue = std::max<int32_t>(blue - static_cast<int32_t>(channel(m, 0)), 0);
      } else {
        w += p.sent_water[from];
        red = std::min<int32_t>(red + static_cast<int32_t>(channel(m, 20)), kDensest);
        green = std::min<int32_t>(green + static_cast<int32_t>(channel(m, 10)), kDensest);
        blue = std::min<int32_t>(blue + static_cast<int32_t>(channel(m, 0)), kDensest);
      }
      changed = true;
    }
    // An untouched pixel is not written, so the outputs must already hold its current values.
    if (!changed) continue;
    std::memcpy(water_out + i, &w, sizeof w);
    pigment_out[i] = (static_cast<uint32_t>(red) << 20) | (static_cast<uint32_t>(green) << 10) | static_cast<uint32_t>(blue);
  }
}

// Uses the same table as the gathering step, so a centre is counted for exactly the cell that will
// receive from it. Entries for outgoing water are passed over.
void count_plain(const FlowPass& p, int32_t wy, int32_t j0, int32_t j1) {
  for (int32_t j = j0; j < j1; ++j) {
    const size_t ci = p.choice_index(wy, j);
    uint8_t senders = 0;
    for (int32_t e = 0; e < p.gathers; ++e) {
      const int8_t wanted = p.gather_choice[e];
      if (wanted >= 0 && p.choice[ci + p.gather_cell[e]] == wanted) ++senders;
    }
    // Zero is stored too, so the counts need no clearing between passes.
    p.senders[ci] = senders;
  }
}

// Every centre that sends to the same neighbour sends that neighbour its share of what it would
// send alone: the centres choose from the snapshot all at once, so several may pour their
// difference into one drier pixel in the same pass, which then stands far above all of them and
// gathers their pigment into one dark speck as it dries.
void share_flow_row_plain(const FlowPass& p, int32_t wy, int32_t j0, int32_t j1) {
  for (int32_t j = j0; j < j1; ++j) {
    const size_t ci = p.choice_index(wy, j);
    const int8_t k = p.choice[ci];
    if (k < 0) continue;
    // The count that matters is that of the receiving cell, not of this centre. It may lie in
    // another row, which must have been counted by now.
    const uint8_t senders = p.senders[ci + p.choice_cell[k]];
    if (senders <= 1) continue;
    const size_t c = p.window_index(wy, j);
    // Three centres that would each send 0.6 to one cell send 0.2 each, so the cell gains 0.6 in
    // all instead of 1.8.
    const float u = p.sent_water[ci] / static_cast<float>(senders);
    // This replaces the amount that the division started from, so sharing the same stretch twice
    // would divide it twice.
    p.sent_water[ci] = u;
    // The pigment is worked out afresh from the snapshot rather than by dividing the packed value,
    // which keeps it in proportion to the reduced water and rounds it just once.
    p.sent_pigment[ci] = carried_pigment(p.pigment[c], u, water_at(p.water, c));
  }
}

// Thirty-two pixels at a time, one byte each.
__attribute__((target("avx2"))) void count_wide(const FlowPass& p, int32_t wy, int32_t j0, int32_t j1) {
  int32_t j = j0;
  for (; j + 32 <= j1; j += 32) {
    const size_t ci = p.choice_index(wy, j);
    __m256i senders = _mm256_setzero_si256();
    for (int32_t e = 0; e < p.gathers; ++e) {
      const int8_t wanted = p.gather_choice[e];
      if (wanted < 0) continue;
      const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.choice + ci + p.gather_cell[e]));
      // A matching byte compares as -1, so subtracting the comparison adds one to that pixel's
      // count.
      senders = _mm256_sub_epi8(senders, _mm256_cmpeq_epi8(k, _mm256_set1_epi8(wanted)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p.senders + ci), senders);
  }
  // The plain loop takes the last pixels, fewer than 32.
  count_plain(p, wy, j, j1);
}

// Eight centres at a time. The float operations are those of the plain loop, lane by lane (no
// fused multiply-add); a lane that does not take part adds a zero, which changes no choice and
// no sum that is written.
// Eight rows of eight values into eight columns: out[k] lane l = in[l] lane k.
__attribute__((target("avx2"))) inline void transpose8(__m256 (&r)[8]) {
  // Works in three stages. Unpacking interleaves pairs of rows, the shuffles join those into
  // groups of four values from one column, and the permutes put together the groups of rows 0 to 3
  // and 4 to 7. The first two stages stay within 128-bit halves, so the low halves yield columns 0
  // to 3 and the high halves columns 4 to 7.
  const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
  const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
  const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
  const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
  const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
  const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
  const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
  const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
  r[0] = _mm256_permute2f128_ps(u0, u4, 0x20), r[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
  r[2] = _mm256_permute2f128_ps(u2, u6, 0x20), r[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
  r[4] = _mm256_permute2f128_ps(u0, u4, 0x31), r[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
  r[6] = _mm256_permute2f128_ps(u2, u6, 0x31), r[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// carried_pigment in eight lanes. A share above the whole (a diffusion amount above 1) needs
// 64-bit products: false when one of the given lanes has one, for the plain loop to take them.
__attribute__((target("avx2"))) inline bool carried_pigment_wide(__m256i pigment, __m256 u, __m256 w, int lanes,
                                                                 __m256i& m) {
  const __m256i ten_bits = _mm256_set1_epi32(0x3FF), densest = _mm256_set1_epi32(kDensest);
  const __m256 q = _mm256_div_ps(u, w);
  const __m256d half = _mm256_set1_pd(0.5), scale = _mm256_set1_pd(65536.0);
  const __m256d f_low = _mm256_floor_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(q)), scale), half));
  const __m256d f_high = _mm256_floor_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(q, 1)), scale), half));
  const __m256d whole = _mm256_set1_pd(65536.0);
  const int above = _mm256_movemask_pd(_mm256_cmp_pd(f_low, whole, _CMP_GT_OQ)) |
                    (_mm256_movemask_pd(_mm256_cmp_pd(f_high, whole, _CMP_GT_OQ)) << 4);
  // Up to a fraction of 65536 the largest product is 1023 * 65536 = 67043328, which fits in 32
  // bits. Lanes outside the mask may hold an infinity or NaN from dividing by zero water; they are
  // ignored here and must not be stored by the caller. On false, m is left unset.
  if (above & lanes) return false;
  // The values were already rounded down, so the truncating conversion changes nothing.
  const __m256i f = _mm256_set_m128i(_mm256_cvttpd_epi32(f_high), _mm256_cvttpd_epi32(f_low));
  const __m256i red = _mm256_and_si256(_mm256_srli_epi32(pigment, 20), ten_bits);
  const __m256i green = _mm256_and_si256(_mm256_srli_epi32(pigment, 10), ten_bits);
  const __m256i blue = _mm256_and_si256(pigment, ten_bits);
  const __m256i m_red = _mm256_min_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(red, f), 16), densest);
  const __m256i m_green = _mm256_min_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(green, f), 16), densest);
  const __m256i m_blue = _mm256_min_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(blue, f), 16), densest);
  m = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(m_red, 20), _mm256_slli_epi32(m_green, 10)), m_blue);
  return true;
}

// Has to give each wet centre the same random values as the plain loop and return the same
// position, because the two are mixed within a row: the plain loop takes the tail and any block
// this one cannot handle.
__attribute__((target("avx2"))) int32_t choose_wide(const FlowPass& p, int32_t wy, int32_t j0, int32_t j1,
                                                    int32_t position) {
  const int32_t d = p.directions;
  // Eight centres' draws must stay within one wrap of the random values, and within the run's
  // lookahead when they are read straight on.
  if (p.period <= 8 * d || p.lookahead < 8 * d) return choose_plain(p, wy, j0, j1, position);
  const __m256 zero = _mm256_setzero_ps();
  const __m256 capillary = _mm256_set1_ps(p.capillary), amount = _mm256_set1_ps(p.amount);
  const __m256 push = _mm256_set1_ps(p.wind_push);
  int32_t j = j0;
  for (; j + 8 <= j1; j += 8) {
    const size_t c = p.window_index(wy, j), ci = p.choice_index(wy, j);
    const __m256 w = _mm256_loadu_ps(reinterpret_cast<const float*>(p.water + c));
    const __m256 wet = _mm256_cmp_ps(w, zero, _CMP_GT_OQ);
    const int wet_lanes = _mm256_movemask_ps(wet);
    // Eight dry pixels take no draws, so the position stays as it is.
    if (!wet_lanes) continue;
    // Each lane's random values: when all eight centres are wet their draws follow one another,
    // eight runs of d values straight from the run's lookahead (no wrap), turned into one
    // register a direction; otherwise gathered lane by lane from each lane's start.
    __m256 drawn[16];
    __m256i index = _mm256_setzero_si256();
    const bool all_wet = wet_lanes == 0xFF;
    int32_t next;
    if (all_wet) {
      const float* run = p.random + position;
      // Directions are handled in blocks of eight, so their number must be 8 or 16: one or two
      // transposed blocks, which is also what the array of drawn values has room for.
      for (int half = 0; half < d; half += 8) {
        __m256 r[8];
        for (int l = 0; l < 8; ++l) r[l] = _mm256_loadu_ps(run + l * d + half);
        transpose8(r);
        for (int k = 0; k < 8; ++k) drawn[half + k] = r[k];
      }
      next = advance(position, 8 * d, p.period);
    } else {
      alignas(32) int32_t start[8];
      // Counts the wet lanes before the current one. With position 40, 8 directions and lanes 0, 2
      // and 3 wet, the first four starts are 40, 48, 48 and 56. Dry lane 1 gets the start of lane
      // 2, but its result is masked out later.
      int32_t rank = 0;
      for (int l = 0; l < 8; ++l) {
        const int32_t at = position + d * rank;
        // One subtraction is enough, as at most seven runs lie before a lane and the period is
        // longer than eight.
        start[l] = at >= p.period ? at - p.period : at;
        rank += (wet_lanes >> l) & 1;
      }
      next = advance(position, d * rank, p.period);
      index = _mm256_load_si256(reinterpret_cast<const __m256i*>(start));
    }
    const __m256i here = p.paper ? _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.paper + c)))
                                 : _mm256_setzero_si256();
    // The water of the best cell is carried along with its potential, which saves looking it up
    // again once the direction is known.
    __m256 best_potential = zero, best_water = zero;
    __m256i best = _mm256_setzero_si256();
    for (int k = 0; k < d; ++k) {
      const __m256 x = all_wet ? drawn[k] : _mm256_i32gather_ps(p.random + k, index, 4);
      const size_t cell = c + p.cell[k];
      const __m256 s = _mm256_loadu_ps(reinterpret_cast<const float*>(p.water + cell));
      __m256 dp = zero;
      if (p.paper)
        dp = _mm256_cvtepi32_ps(_mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.paper + cell))), here));
      // The terms are added in the same grouping as in the plain loop. Float addition is not
      // associative, so regrouping could change a rounding and with it the chosen direction.
      __m256 potential = _mm256_add_ps(_mm256_add_ps(x, _mm256_sub_ps(w, s)), _mm256_mul_ps(capillary, dp));
      if (p.wind[k] > 0.0f)
        potential = _mm256_add_ps(potential, _mm256_and_ps(_mm256_cmp_ps(_mm256_set1_ps(p.wind[k]), x, _CMP_GT_OQ), push));
      if (k == 0) {
        best_potential = potential;
        best_water = s;
        continue;
      }
      const __m256 greater = _mm256_cmp_ps(potential, best_potential, _CMP_GT_OQ);
      best_potential = _mm256_blendv_ps(best_potential, potential, greater);
      best_water = _mm256_blendv_ps(best_water, s, greater);
      best = _mm256_blendv_epi8(best, _mm256_set1_epi32(k), _mm256_castps_si256(greater));
    }
    const __m256 u = _mm256_mul_ps(_mm256_sub_ps(w, best_water), amount);
    // Dry lanes went through the whole computation as well; here they are dropped, together with
    // those whose chosen neighbour is not drier.
    const __m256 moves = _mm256_and_ps(wet, _mm256_cmp_ps(u, zero, _CMP_GT_OQ));
    const int moving = _mm256_movemask_ps(moves);
    if (moving) {
      __m256i m;
      if (!carried_pigment_wide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.pigment + c)), u, w, moving, m)) {
        // Nothing of this block has been written and the position has not moved on, so the plain
        // loop can redo all eight centres with the same draws and supply the new position.
        position = choose_plain(p, wy, j, j + 8, position);
        continue;
      }
      // The masked stores leave the other lanes untouched, as the plain loop does for centres that
      // send nothing.
      _mm256_maskstore_ps(p.sent_water + ci, _mm256_castps_si256(moves), u);
      _mm256_maskstore_epi32(reinterpret_cast<int*>(p.sent_pigment + ci), _mm256_castps_si256(moves), m);
      alignas(32) int32_t chosen[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(chosen), best);
      for (int l = 0; l < 8; ++l)
        if ((moving >> l) & 1) p.choice[ci + l] = static_cast<int8_t>(chosen[l]);
    }
    // Wet centres have used their draws even when none of them sends anything.
    position = next;
  }
  return choose_plain(p, wy, j, j1, position);
}

// Goes through the entries in the same order as the plain loop, clamping after each, since both
// the float sums and the clamped channels depend on that order.
__attribute__((target("avx2"))) void gather_wide(const FlowPass& p, int32_t wy, int32_t j0, int32_t count,
                                                 uint32_t* water_out, uint32_t* pigment_out) {
  const __m256i ten_bits = _mm256_set1_epi32(0x3FF), densest = _mm256_set1_epi32(kDensest);
  const __m256i none = _mm256_set1_epi32(-1), nothing = _mm256_setzero_si256();
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const size_t c = p.window_index(wy, j0 + i), ci = p.choice_index(wy, j0 + i);
    __m256 w = _mm256_loadu_ps(reinterpret_cast<const float*>(p.water + c));
    const __m256i pigment = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.pigment + c));
    __m256i red = _mm256_and_si256(_mm256_srli_epi32(pigment, 20), ten_bits);
    __m256i green = _mm256_and_si256(_mm256_srli_epi32(pigment, 10), ten_bits);
    __m256i blue = _mm256_and_si256(pigment, ten_bits);
    __m256i changed = nothing;
    for (int32_t e = 0; e < p.gathers; ++e) {
      const size_t from = ci + p.gather_cell[e];
      const __m256i k = _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.choice + from)));
      const int8_t wanted = p.gather_choice[e];
      // Comparing greater than -1 accepts any chosen direction, the test for outgoing water.
      const __m256i match = wanted < 0 ? _mm256_cmpgt_epi32(k, none) : _mm256_cmpeq_epi32(k, _mm256_set1_epi32(wanted));
      const __m256 sent = _mm256_and_ps(_mm256_castsi256_ps(match), _mm256_loadu_ps(p.sent_water + from));
      const __m256i m = _mm256_and_si256(match, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.sent_pigment + from)));
      const __m256i m_red = _mm256_and_si256(_mm256_srli_epi32(m, 20), ten_bits);
      const __m256i m_green = _mm256_and_si256(_mm256_srli_epi32(m, 10), ten_bits);
      const __m256i m_blue = _mm256_and_si256(m, ten_bits);
      if (wanted < 0) {
        w = _mm256_sub_ps(w, sent);
        red = _mm256_max_epi32(_mm256_sub_epi32(red, m_red), nothing);
        green = _mm256_max_epi32(_mm256_sub_epi32(green, m_green), nothing);
        blue = _mm256_max_epi32(_mm256_sub_epi32(blue, m_blue), nothing);
      } else {
        w = _mm256_add_ps(w, sent);
        red = _mm256_min_epi32(_mm256_add_epi32(red, m_red), densest);
        green = _mm256_min_epi32(_mm256_add_epi32(green, m_green), densest);
        blue = _mm256_min_epi32(_mm256_add_epi32(blue, m_blue), densest);
      }
      changed = _mm256_or_si256(changed, match);
    }
    // With no match in any lane the outputs keep what they hold. Otherwise just the matching lanes
    // are stored.
    if (_mm256_testz_si256(changed, changed)) continue;
    _mm256_maskstore_ps(reinterpret_cast<float*>(water_out + i), changed, w);
    const __m256i packed =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(red, 20), _mm256_slli_epi32(green, 10)), blue);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(pigment_out + i), changed, packed);
  }
  // The output pointers move on together with the column, so that element 0 still stands for the
  // first column passed.
  gather_plain(p, wy, j0 + i, count - i, water_out + i, pigment_out + i);
}

// Eight centres at a time: each lane finds its neighbour's count, and the lanes whose neighbour
// more than one centre chose take their share.
__attribute__((target("avx2"))) void share_wide(const FlowPass& p, int32_t wy, int32_t j0, int32_t j1) {
  alignas(32) int32_t cell[16] = {};
  // The offsets are narrowed to 32 bits because the gather instruction below takes 32-bit indexes.
  for (int k = 0; k < p.directions; ++k) cell[k] = static_cast<int32_t>(p.choice_cell[k]);
  const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(cell));
  const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(cell + 8));
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), none = _mm256_set1_epi32(-1);
  // The byte mask keeps the count out of each four-byte read. Those reads go three bytes past the
  // count, so the sender array needs that much room after the last cell a choice can reach.
  const __m256i one = _mm256_set1_epi32(1), seven = _mm256_set1_epi32(7), byte = _mm256_set1_epi32(0xFF);
  const bool sixteen = p.directions > 8;
  int32_t j = j0;
  for (; j + 8 <= j1; j += 8) {
    const size_t ci = p.choice_index(wy, j);
    const __m256i k = _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.choice + ci)));
    const __m256i chosen = _mm256_cmpgt_epi32(k, none);
    if (_mm256_testz_si256(chosen, chosen)) continue;
    // The permute looks at the low three bits of the direction. For direction 11 that is 3, which
    // is right in the upper half of the table, so the blend takes the upper result for directions
    // above 7. Lanes without a choice pick some offset too, but the gather masks them out.
    __m256i offset = _mm256_permutevar8x32_epi32(low, k);
    if (sixteen) offset = _mm256_blendv_epi8(offset, _mm256_permutevar8x32_epi32(high, k), _mm256_cmpgt_epi32(k, seven));
    // Four bytes from each neighbour's count, of which the first is the count.
    const __m256i senders = _mm256_and_si256(
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(p.senders + ci),
                                    _mm256_add_epi32(offset, lane), chosen, 1),
        byte);
    const __m256i shared = _mm256_cmpgt_epi32(senders, one);
    const int lanes = _mm256_movemask_ps(_mm256_castsi256_ps(shared));
    if (!lanes) continue;
    const size_t c = p.window_index(wy, j);
    // Lanes without a choice have a count of zero; raising it to one avoids a division by zero
    // there.
    const __m256 u = _mm256_div_ps(_mm256_loadu_ps(p.sent_water + ci), _mm256_cvtepi32_ps(_mm256_max_epi32(senders, one)));
    const __m256 w = _mm256_loadu_ps(reinterpret_cast<const float*>(p.water + c));
    __m256i m;
    if (!carried_pigment_wide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.pigment + c)), u, w, lanes, m)) {
      // The amounts have not been stored yet, so the plain loop still divides the undivided ones.
      share_flow_row_plain(p, wy, j, j + 8);
      continue;
    }
    _mm256_maskstore_ps(p.sent_water + ci, shared, u);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p.sent_pigment + ci), shared, m);
  }
  share_flow_row_plain(p, wy, j, j1);
}

// Caps each channel, since adding lifted or settled pigment can take it past 1023.
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b) {
  return (std::min<uint32_t>(r, kDensest) << 20) | (std::min<uint32_t>(g, kDensest) << 10) | std::min<uint32_t>(b, kDensest);
}

// Moves the given share of `from` into `into`, truncated, never more than there is.
inline void move_share(uint32_t& from, uint32_t& into, float share) {
  // The share must not be negative, as converting a negative float to unsigned is undefined.
  // Truncation means small amounts can stay put: a channel of 3 with a share of 0.25 moves
  // nothing.
  const uint32_t m = static_cast<uint32_t>(static_cast<float>(from) * share);
  const uint32_t taken = std::min(m, from);
  from -= taken;
  into += taken;
}

// One pixel; true when it is still wet.
inline bool evaporate_pixel(const EvaporationPass& p, uint32_t& water, uint32_t& deposited, uint32_t& suspended,
                            float grain) {
  const float w = water_at(&water, 0);
  // A pixel that is already dry keeps its pigment values as they are.
  if (!(w > 0.0f)) return false;
  uint32_t dr = channel(deposited, 20), dg = channel(deposited, 10), db = channel(deposited, 0);
  uint32_t sr = channel(suspended, 20), sg = channel(suspended, 10), sb = channel(suspended, 0);
  bool moved = false;
  // Lifting comes before settling, so lifted pigment can settle again in the same step. A deposit
  // of 100 with a pickup of 0.25 lifts 25; if half then settles, 12 return, leaving 87 deposited
  // and 13 suspended.
  if (p.pickup > 0.0f) {
    move_share(dr, sr, p.pickup), move_share(dg, sg, p.pickup), move_share(db, sb, p.pickup);
    moved = true;
  }
  float settle, evaporated;
  // Below the threshold the pixel dries out at once and all its pigment settles. Otherwise the
  // threshold plus a part of the excess evaporates: with a threshold of 0.5, a rate of 0.25 and w
  // = 2.5, 1.0 goes, 1.5 stays and the settling share is 0.4.
  if (w < p.threshold) {
    settle = 1.0f;
    evaporated = w;
  } else {
    evaporated = p.threshold + (w - p.threshold) * p.dry_rate;
    settle = std::clamp(evaporated / w, 0.0f, 1.0f);
    // Lower grain values reduce the settling: a grain of 51 with a soak of 0.5 gives a factor of
    // 0.6, while 255 leaves it unchanged. A share of exactly 1 is exempt, so that a pixel losing
    // all its water does not keep pigment suspended.
    if (settle != 1.0f) settle *= 1.0f + (grain / 255.0f - 1.0f) * p.soak;
  }
  if (settle > 0.0f) {
    move_share(sr, dr, settle), move_share(sg, dg, settle), move_share(sb, db, settle);
    moved = true;
  }
  if (moved) {
    deposited = pack(dr, dg, db);
    suspended = pack(sr, sg, sb);
  }
  const float left_over = w - evaporated;
  // A drying rate above 1 would take more than there is, so the stored water stops at zero.
  const float kept = std::max(left_over, 0.0f);
  std::memcpy(&water, &kept, sizeof kept);
  return left_over > 0.0f;
}

// Returns the index of the first pixel still wet, or count when there is none. In that case
// last_wet is not written, so the caller must give it a meaningful value first. A missing paper
// acts as grain 255.
int32_t evaporate_plain(const EvaporationPass& p, uint32_t* water, uint32_t* deposited, uint32_t* suspended,
                        const uint8_t* paper, int32_t count, int32_t& last_wet) {
  int32_t first = count;
  for (int32_t i = 0; i < count; ++i)
    if (evaporate_pixel(p, water[i], deposited[i], suspended[i], paper ? paper[i] : 255.0f)) {
      first = std::min(first, i);
      last_wet = i;
    }
  return first;
}

// Eight lanes of the three channels of a pigment value, unpacked: they may pass the densest
// between the two moves of a step, as in the plain loop, until they are packed.
struct Channels {
  __m256i c[3];
};

__attribute__((target("avx2"))) inline Channels unpack(__m256i packed) {
  const __m256i ten_bits = _mm256_set1_epi32(0x3FF);
  return Channels{{_mm256_and_si256(_mm256_srli_epi32(packed, 20), ten_bits),
                   _mm256_and_si256(_mm256_srli_epi32(packed, 10), ten_bits), _mm256_and_si256(packed, ten_bits)}};
}

__attribute__((target("avx2"))) inline __m256i pack(const Channels& x) {
  const __m256i densest = _mm256_set1_epi32(kDensest);
  return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_min_epu32(x.c[0], densest), 20),
                                         _mm256_slli_epi32(_mm256_min_epu32(x.c[1], densest), 10)),
                         _mm256_min_epu32(x.c[2], densest));
}

// move_share lane by lane, in the lanes given.
__attribute__((target("avx2"))) inline void move_shares(Channels& from, Channels& into, __m256 share, __m256i lanes) {
  for (int k = 0; k < 3; ++k) {
    // Shares are below 2^31 here, where truncation to signed and to unsigned agree.
    const __m256i m = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(from.c[k]), share));
    // Lanes that take no part move zero, whatever their share came out as.
    const __m256i taken = _mm256_and_si256(lanes, _mm256_min_epu32(m, from.c[k]));
    from.c[k] = _mm256_sub_epi32(from.c[k], taken);
    into.c[k] = _mm256_add_epi32(into.c[k], taken);
  }
}

// Computes every case for all eight lanes and then picks by mask. The order of the blends stands
// in for the branches of the plain loop.
__attribute__((target("avx2"))) int32_t evaporate_wide(const EvaporationPass& p, uint32_t* water, uint32_t* deposited,
                                                       uint32_t* suspended, const uint8_t* paper, int32_t count,
                                                       int32_t& last_wet) {
  const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
  const __m256 threshold = _mm256_set1_ps(p.threshold), dry_rate = _mm256_set1_ps(p.dry_rate);
  const __m256 soak = _mm256_set1_ps(p.soak), full = _mm256_set1_ps(255.0f), pickup = _mm256_set1_ps(p.pickup);
  const bool lift = p.pickup > 0.0f;
  int32_t first = count;
  int32_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256 w = _mm256_loadu_ps(reinterpret_cast<const float*>(water + i));
    const __m256 wet = _mm256_cmp_ps(w, zero, _CMP_GT_OQ);
    if (!_mm256_movemask_ps(wet)) continue;
    const __m256i lanes = _mm256_castps_si256(wet);
    Channels d = unpack(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(deposited + i)));
    Channels s = unpack(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(suspended + i)));
    if (lift) move_shares(d, s, pickup, lanes);
    const __m256 below = _mm256_cmp_ps(w, threshold, _CMP_LT_OQ);
    const __m256 evaporated_above = _mm256_add_ps(threshold, _mm256_mul_ps(_mm256_sub_ps(w, threshold), dry_rate));
    // clamp(e / w, 0, 1) as the plain loop takes it: below 0 is 0, above 1 is 1.
    __m256 settle = _mm256_div_ps(evaporated_above, w);
    // Dry lanes may hold an infinity or NaN after the division; the wet mask keeps them out of the
    // moves and stores below.
    settle = _mm256_blendv_ps(settle, zero, _mm256_cmp_ps(settle, zero, _CMP_LT_OQ));
    settle = _mm256_blendv_ps(settle, one, _mm256_cmp_ps(one, settle, _CMP_LT_OQ));
    const __m256 grain = paper ? _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(paper + i))))
                               : full;
    const __m256 soaked = _mm256_mul_ps(settle, _mm256_add_ps(one, _mm256_mul_ps(_mm256_sub_ps(_mm256_div_ps(grain, full), one), soak)));
    // The soaked share is replaced by the plain one where that is exactly 1. The next blend must
    // come after this one, as it forces full settling below the threshold whatever the grain.
    settle = _mm256_blendv_ps(soaked, settle, _mm256_cmp_ps(settle, one, _CMP_EQ_OQ));
    settle = _mm256_blendv_ps(settle, one, below);
    const __m256 evaporated = _mm256_blendv_ps(evaporated_above, w, below);
    const __m256 settles = _mm256_and_ps(wet, _mm256_cmp_ps(settle, zero, _CMP_GT_OQ));
    move_shares(s, d, settle, _mm256_castps_si256(settles));
    // Pigment is written where it moved (every wet lane when water lifts it).
    const __m256i written = lift ? lanes : _mm256_castps_si256(settles);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(deposited + i), written, pack(d));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(suspended + i), written, pack(s));
    const __m256 left_over = _mm256_sub_ps(w, evaporated);
    // The operand order matters: for two zeros or a NaN the instruction returns its second
    // operand, which matches what std::max returns in the plain loop.
    _mm256_maskstore_ps(reinterpret_cast<float*>(water + i), lanes, _mm256_max_ps(zero, left_over));
    const int still = _mm256_movemask_ps(_mm256_and_ps(wet, _mm256_cmp_ps(left_over, zero, _CMP_GT_OQ)));
    if (still) {
      // Bit positions give the outermost wet lanes. For a mask of 0x24 and i = 16 the lowest set
      // bit is 2 and the highest 5, so the first wet pixel is 18 and the last 21.
      first = std::min(first, i + __builtin_ctz(static_cast<unsigned>(still)));
      last_wet = i + 31 - __builtin_clz(static_cast<unsigned>(still));
    }
  }
  // The tail reports indexes relative to its own start, so they go into separate variables and are
  // shifted by i. If the tail is dry, the results of the wide loop stand.
  int32_t tail_last = -1;
  const int32_t tail_first = evaporate_plain(p, water + i, deposited + i, suspended + i, paper ? paper + i : nullptr,
                                             count - i, tail_last);
  if (tail_first < count - i) {
    first = std::min(first, i + tail_first);
    last_wet = i + tail_last;
  }
  return first;
}

// The processor is asked once and the answer kept. The AVX2 functions may be called just when this
// is true, since their instructions would fault on a processor without them.
bool wide() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

}  // namespace

// Start with the choices of the row cleared to a negative value, and pass the returned position to
// the next call.
int32_t choose_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t j1, int32_t position) {
  return wide() ? choose_wide(pass, wy, j0, j1, position) : choose_plain(pass, wy, j0, j1, position);
}

// Needs the finished choices of the cells around this stretch, including those in adjacent rows.
void count_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t j1) {
  if (wide())
    count_wide(pass, wy, j0, j1);
  else
    count_plain(pass, wy, j0, j1);
}

// Run this once per stretch, after the cells its centres may have chosen are counted and before
// anything is gathered from it.
void share_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t j1) {
  if (wide())
    share_wide(pass, wy, j0, j1);
  else
    share_flow_row_plain(pass, wy, j0, j1);
}

// Reads the sent amounts of surrounding cells, so sharing must be complete for them as well as for
// this row.
void gather_flow_row(const FlowPass& pass, int32_t wy, int32_t j0, int32_t count, uint32_t* water_out,
                     uint32_t* pigment_out) {
  if (wide())
    gather_wide(pass, wy, j0, count, water_out, pigment_out);
  else
    gather_plain(pass, wy, j0, count, water_out, pigment_out);
}

// Changes the three arrays in place. A return value equal to count means that the row is dry.
int32_t evaporate_row(const EvaporationPass& pass, uint32_t* water, uint32_t* deposited, uint32_t* suspended,
                      const uint8_t* paper, int32_t count, int32_t& last_wet) {
  return wide() ? evaporate_wide(pass, water, deposited, suspended, paper, count, last_wet)
                : evaporate_plain(pass, water, deposited, suspended, paper, count, last_wet);
}
