/*
 * Runs a compiled program one clause at a time over one row of pixels. run_huespeak_clause fetches
 * each operand into a register row of 4.12 fixed-point values, computes a result row, and stores
 * it in a register or back into a pixel channel. The row context carries everything shared between
 * clauses: pixel rows, register rows, the flags saying which registers hold a value, and the ramps
 * and noise. Its byte table, filled by fill_huespeak_byte_table, has to be ready before channels
 * are fetched.
 */
#include "color/huespeak/huespeak_interpreter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "color/current_colours.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/packed_hls.h"
#include "color/separation_tables.h"
#include "tbx_fixed.h"

namespace {

// 1.0 in 4.12 fixed point. A signed 16-bit value therefore spans -8 to just under 8.
constexpr int32_t kOne = 4096;
constexpr double kTurn = 2 * std::numbers::pi;

// Indexed by op; ops 21 to 24 are rewritten by the compiler and do nothing here.
constexpr uint8_t kOpFlags[kHuespeakLastOp + 1] = {
    0,                            // (none)
    2, 0,                         // copy, swap
    3, 3, 3, 3, 3, 3, 3,          // add, subtract, multiply, divide, mix, smaller, larger
    0,                            // nothing
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // sqrt, pow, ln, exp, sin, cos, atan2, wave sine, wave cosine, angle
    0, 0, 0, 0,                   // compound forms
    3, 3, 3, 3, 3,                // step, clamp, box sample, absolute value, fraction
};

// Limits instead of wrapping: 7.0 + 2.0 is 36864, which becomes 32767, just under 8.
int16_t saturate(int64_t v) {
  if (v < -32768) return -32768;
  if (v > 32766) return 32767;
  return static_cast<int16_t>(v);
}

int16_t truncate_real(double v) {
  // A negative base raised to a fractional power gives NaN, which becomes 0. The limits come
  // before the cast because converting an out-of-range double to an integer is undefined.
  if (std::isnan(v)) return 0;
  if (v <= -32768.0) return -32768;
  if (v >= 32767.0) return 32767;
  return static_cast<int16_t>(v);
}

double real(int16_t v) { return v / static_cast<double>(kOne); }

// The 4.12 value as a channel byte, rounded, 0 ... 255.
int32_t channel_byte(int16_t v) { return std::clamp((v * 255 + 2048) >> 12, 0, 255); }

// The target is tested first, so it wins if both bits are set. A source with neither bit gives
// null, which callers must check.
const uint32_t* pixel_row(const HuespeakRowContext& c, uint16_t source) {
  if (source & kHuespeakTargetSource) return c.target_row;
  if (source & kHuespeakUnderneathSource) return c.underneath_row;
  return nullptr;
}

// The context hands its rows out as const for reading; storing goes through this cast.
uint32_t* writable_pixel_row(HuespeakRowContext& c, uint16_t source) {
  return const_cast<uint32_t*>(pixel_row(c, source));
}

// Kinds 22 to 31 for one colour: its channels, their complements and its packed HLS bytes, x 16.
int16_t colour_constant(uint32_t colour, int index) {
  const uint32_t hls = rgb_to_hls(colour);
  // Here the complements follow red, green, blue, unlike pixel kinds 5 to 7, which start from
  // blue.
  const int32_t values[10] = {
      static_cast<int32_t>(colour >> 16 & 0xFF), static_cast<int32_t>(colour >> 8 & 0xFF),
      static_cast<int32_t>(colour & 0xFF),       static_cast<int32_t>(colour >> 24 & 0xFF),
      255 - static_cast<int32_t>(colour >> 16 & 0xFF), 255 - static_cast<int32_t>(colour >> 8 & 0xFF),
      255 - static_cast<int32_t>(colour & 0xFF), static_cast<int32_t>(hls >> 24 & 0xFF),
      static_cast<int32_t>(hls >> 16 & 0xFF),    static_cast<int32_t>(hls >> 8 & 0xFF),
  };
  return static_cast<int16_t>(values[index] * 16);
}

void fill(int16_t* row, int16_t width, int16_t value) { std::fill(row, row + width, value); }

void fetch_pixels(const HuespeakRowContext& c, const HuespeakTerm& term, int16_t* row) {
  const uint32_t* pixels = pixel_row(c, term.source);
  if (!pixels) return;
  const int16_t* table = c.byte_table;
  const int16_t w = c.width;
  switch (term.kind) {
    case 1: case 2: case 3: case 4: {
      static constexpr int kShift[4] = {16, 8, 0, 24};
      // Kinds 1 to 4 are red, green, blue and the top byte of the pixel.
      const int shift = kShift[term.kind - 1];
      for (int16_t x = 0; x < w; ++x) row[x] = table[pixels[x] >> shift & 0xFF];
      break;
    }
    case 5: case 6: case 7: {
      static constexpr int kShift[3] = {0, 8, 16};  // yellow from blue, magenta from green, cyan from red
      const int shift = kShift[term.kind - 5];
      // The complement is taken on the byte, before the table, so a channel byte of 255 gives
      // exactly 0.
      for (int16_t x = 0; x < w; ++x) row[x] = table[255 - (pixels[x] >> shift & 0xFF)];
      break;
    }
    case 8: case 9: case 10: {
      static constexpr int kShift[3] = {24, 16, 8};  // hue, saturation, lightness
      const int shift = kShift[term.kind - 8];
      for (int16_t x = 0; x < w; ++x) row[x] = table[rgb_to_hls(pixels[x]) >> shift & 0xFF];
      break;
    }
    default: {  // inks 0 to 3 through the separation tables
      // Separation writes bytes into this intermediate row, so without it inks cannot be read.
      if (!c.ink_row) return;
      separate_channel_row(pixels, c.ink_row, w, term.kind - kHuespeakFirstInkKind);
      for (int16_t x = 0; x < w; ++x) row[x] = table[c.ink_row[x]];
      break;
    }
  }
}

// Op 27: the mean of a over the stretch of columns between this column's position in b and the
// next one's, the stretch's partial end columns weighted by their share.
void box_sample(const int16_t* a, const int16_t* b, int16_t* out, int16_t w) {
  int32_t previous_upper = 0;
  for (int32_t x = 0; x < w; ++x) {
    // Positions are fractions of the row width, 4096 standing for its full length.
    const int32_t start = b[x];
    // The last column has no successor, so its stretch runs on by the fractional part of the
    // previous column's upper bound.
    const int32_t end = x + 1 < w ? b[x + 1] : b[w - 1] + (previous_upper & 0xFFF);
    // Ordering the two ends lets positions run from right to left too. The limit of 4095 keeps the
    // column index below w.
    const int32_t lo = std::clamp(std::min(start, end), 0, 4095);
    const int32_t hi = std::clamp(std::max(start, end), 0, 4095);
    // Column positions with 12 fraction bits: the upper bits are the column, the lower ones the
    // share of it.
    const int32_t L = lo * w, H = hi * w;
    previous_upper = H;
    const int32_t iL = L >> 12, iH = H >> 12;
    // Half the length, matched by the shift of 11 instead of 12 in the final division. For w 100
    // and positions 0 and 82, H is 8200 and span 4100; a row of 4096 sums to 8200, and 8200 * 2048
    // / 4100 is 4096 again.
    const int32_t span = (H - L) >> 1;
    // A stretch within one column needs no average, and a span of 0 must not reach the division.
    if (iL == iH || span == 0) {
      out[x] = a[iL];
      continue;
    }
    const int32_t fL = L & 0xFFF, fH = H & 0xFFF;
    // The first column counts with the part to the right of L, the last with the part to the left
    // of H.
    int64_t sum = fL > 0 ? (int64_t{a[iL]} * (4096 - fL)) >> 12 : a[iL];
    for (int32_t i = iL + 1; i < iH; ++i) sum += a[i];
    if (fH > 0) sum += (int64_t{a[iH]} * fH) >> 12;
    out[x] = saturate((sum << 11) / span);
  }
}

// Each result depends on its own column alone, which is why box_sample, needing the whole row, is
// kept apart.
void compute(int16_t op, const int16_t* const* v, int16_t* out, int16_t w) {
  const int16_t* a = v[0];
  const int16_t* b = v[1];
  const int16_t* c = v[2];
  for (int16_t x = 0; x < w; ++x) {
    switch (op) {
      // Widened before adding, so that the sum is limited and does not wrap first.
      case 3: out[x] = saturate(int32_t{a[x]} + b[x]); break;
      case 4: out[x] = saturate(int32_t{a[x]} - b[x]); break;
      // Adding 2048 rounds to nearest: 1.5 * 1.5 is 6144 * 6144, which gives 9216, or 2.25.
      case 5: out[x] = saturate((int32_t{a[x]} * b[x] + 2048) >> 12); break;
      case 6: {
        const int32_t n = int32_t{a[x]} << 12;
        // Division by zero gives the limit with the sign of the numerator; 0 / 0 gives the upper
        // one.
        out[x] = b[x] == 0 ? (n < 0 ? int16_t{-32768} : int16_t{32767}) : saturate(n / b[x]);
        break;
      }
      // c is the share of a: 4096 gives a, 0 gives b, and 1024 lies a quarter of the way from b to
      // a.
      case 7: out[x] = saturate(b[x] + (((int64_t{a[x]} - b[x]) * c[x] + 2048) >> 12)); break;
      case 8: out[x] = std::min(a[x], b[x]); break;
      case 9: out[x] = std::max(a[x], b[x]); break;
      // Negative input gives 0 instead of a NaN.
      case 11: out[x] = a[x] < 0 ? int16_t{0} : truncate_real(std::sqrt(real(a[x])) * kOne); break;
      case 12: out[x] = truncate_real(std::pow(real(a[x]), real(b[x])) * kOne); break;
      case 13:
        out[x] = a[x] <= 0 ? int16_t{0}
                           : static_cast<int16_t>(static_cast<int32_t>(std::log(real(a[x])) * kOne) & 0xFFFF);
        break;
      case 14: out[x] = truncate_real(std::exp(real(a[x])) * kOne); break;
      case 15: out[x] = truncate_real(std::sin(real(a[x])) * kOne); break;
      case 16: out[x] = truncate_real(std::cos(real(a[x])) * kOne); break;
      case 17: out[x] = truncate_real(std::atan2(real(a[x]), real(b[x])) * kOne); break;
      // Here 4096 is a whole turn, and the result is moved to 0 ... 4096: an input of 1024, a
      // quarter turn, gives 4096. Ops 15 and 16 take radians and keep the sign.
      case 18: out[x] = truncate_real(std::sin(a[x] * kTurn / kOne) * 2048 + 2048); break;
      case 19: out[x] = truncate_real(std::cos(a[x] * kTurn / kOne) * 2048 + 2048); break;
      case 20: {
        double angle = std::atan2(real(a[x]), real(b[x]));
        // atan2 gives -pi ... pi; adding a turn to the negative half makes the result a fraction
        // of a turn from 0 upwards. A quarter turn gives 1024.
        if (angle < 0) angle += kTurn;
        out[x] = truncate_real(angle * kOne / kTurn);
        break;
      }
      case 25: out[x] = a[x] < b[x] ? int16_t{0} : int16_t{4096}; break;
      case 26: out[x] = std::clamp<int16_t>(a[x], 0, 4096); break;
      // -32768 has no positive counterpart in 16 bits and is passed through as it is.
      case 28: out[x] = a[x] == -32768 ? a[x] : static_cast<int16_t>(a[x] < 0 ? -a[x] : a[x]); break;
      // Masking counts up from the next lower whole number, so -0.25, stored as -1024, gives 3072,
      // or 0.75.
      case 29: out[x] = static_cast<int16_t>(a[x] & 0xFFF); break;
      default: return;
    }
  }
}

}  // namespace

// Ops outside the table get no flags, so a clause with one has no destination row and computes
// nothing.
uint8_t huespeak_op_flags(int16_t op) { return op >= 0 && op <= kHuespeakLastOp ? kOpFlags[op] : 0; }

void fill_huespeak_byte_table(int16_t* table) {
  // Scales so that 255 becomes exactly 4096; 128 becomes 2056, which channel_byte turns back into
  // 128.
  for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<int16_t>(i * 65536 / 255 / 16);
}

int16_t* fetch_huespeak_operand(HuespeakRowContext& c, const HuespeakTerm& term) {
  if (term.kind == kHuespeakRegisterKind) {
    // A variable read before any clause has written it stops the program with a message; its row
    // would hold leftover values.
    if (!c.written[term.register_number]) {
      show_huespeak_message(kHuespeakUnsetVariableMessage);
      return nullptr;
    }
    // Registers are handed out directly, without a copy, so callers must treat the row as
    // read-only.
    return c.register_rows[term.register_number];
  }
  // For other terms the register number names the scratch row that the compiler reserved for them.
  int16_t* row = c.register_rows[term.register_number];
  if (!row) return nullptr;
  const int16_t w = c.width;
  const CurrentColours& colours = current_colours();
  switch (term.kind) {
    case kHuespeakConstantKind: fill(row, w, term.value); break;
    case 17: std::copy(c.horizontal_ramp, c.horizontal_ramp + w, row); break;
    case 18: fill(row, w, c.vertical_position); break;
    case 19:
      // A new random value for each pixel; kind 21 draws one and uses it for the whole row.
      for (int16_t x = 0; x < w; ++x) row[x] = static_cast<int16_t>(tbx_random() & 0xFFF);
      break;
    case 20: std::copy(c.column_noise, c.column_noise + w, row); break;
    case 21: fill(row, w, static_cast<int16_t>(tbx_random() & 0xFFF)); break;
    case kHuespeakGrainKind:
      if (c.grain_row)
        for (int16_t x = 0; x < w; ++x) row[x] = c.byte_table[c.grain_row[x]];
      break;
    case kHuespeakDistanceKind:
      if (c.distance_row) std::copy(c.distance_row, c.distance_row + w, row);
      break;
    case kHuespeakAngleKind:
      if (c.angle_row) std::copy(c.angle_row, c.angle_row + w, row);
      break;
    default:
      if (term.kind >= 1 && term.kind <= kHuespeakLastInkKind)
        fetch_pixels(c, term, row);
      else if (term.kind >= 22 && term.kind <= 31)
        fill(row, w, colour_constant(colours.current, term.kind - 22));
      else if (term.kind >= 32 && term.kind <= 41)
        fill(row, w, colour_constant(colours.background, term.kind - 32));
      break;
  }
  return row;
}

void store_huespeak_row(HuespeakRowContext& c, const HuespeakTerm& term, const int16_t* row) {
  uint32_t* pixels = writable_pixel_row(c, term.source);
  // Kinds 1 to 10 can be written. Assigning to an ink, a position, noise or a colour constant
  // changes nothing.
  if (!pixels || !row || term.kind < 1 || term.kind > 10) return;
  const int16_t w = c.width;
  for (int16_t x = 0; x < w; ++x) {
    // Changes the one channel in place and keeps the rest of the pixel, so later clauses read what
    // earlier ones stored.
    uint32_t& p = pixels[x];
    const auto byte = static_cast<uint32_t>(channel_byte(row[x]));
    switch (term.kind) {
      case 1: p = (p & 0xFF00FFFFu) | byte << 16; break;
      case 2: p = (p & 0xFFFF00FFu) | byte << 8; break;
      case 3: p = (p & 0xFFFFFF00u) | byte; break;
      case 4: p = (p & 0x00FFFFFFu) | byte << 24; break;
      // Undoes the complement taken on reading: storing 4096 as yellow sets blue to 0.
      case 5: p = (p & 0xFFFFFF00u) | (255 - byte); break;
      case 6: p = (p & 0xFFFF00FFu) | (255 - byte) << 8; break;
      case 7: p = (p & 0xFF00FFFFu) | (255 - byte) << 16; break;
      // A hue of 4352, or 1.0625, comes to 271 and wraps to 15, where the other channels would
      // stop at 255.
      case 8: {
        // The hue wraps round the colour circle instead of stopping at its ends.
        const auto hue = static_cast<uint32_t>((row[x] * 255 + 2048) >> 12) & 0xFF;
        p = hls_to_rgb((rgb_to_hls(p) & 0x00FFFFFFu) | hue << 24);
        break;
      }
      case 9: p = hls_to_rgb((rgb_to_hls(p) & 0xFF00FFFFu) | byte << 16); break;
      case 10: p = hls_to_rgb((rgb_to_hls(p) & 0xFFFF00FFu) | byte << 8); break;
      default: break;
    }
  }
}

bool run_huespeak_clause(HuespeakRowContext& c, const HuespeakClause& clause) {
  const uint8_t flags = huespeak_op_flags(clause.op);
  int16_t* destination = nullptr;
  if (flags & kHuespeakWritesRegister) {
    destination = c.register_rows[clause.destination.register_number];
    c.written[clause.destination.register_number] = 1;
  }
  const int16_t* rows[kHuespeakMaxOperands] = {};
  const int count = std::clamp<int>(clause.count, 0, kHuespeakMaxOperands);
  for (int i = 0; i < count; ++i) {
    rows[i] = fetch_huespeak_operand(c, clause.operands[i]);
    // Ends the clause before anything is stored, and false tells the caller that the program
    // cannot go on.
    if (!rows[i]) return false;
  }
  if (clause.op == kHuespeakCopyOp) {
    if (count < 1) return true;
    if (clause.destination.kind == kHuespeakRegisterKind) {
      int16_t* into = c.register_rows[clause.destination.register_number];
      // Copying a variable to itself gives the same row twice, and std::copy does not allow the
      // output to start inside its input.
      if (into && into != rows[0]) std::copy(rows[0], rows[0] + c.width, into);
      // Marks the variable as set, so that later clauses may read it.
      c.written[clause.destination.register_number] = 1;
    } else {
      store_huespeak_row(c, clause.destination, rows[0]);
    }
    return true;
  }
  if (clause.op == kHuespeakSwapOp) {
    if (count < 2) return true;
    // Both rows were fetched before the first store, so the second store still has the old values
    // and no temporary is needed.
    store_huespeak_row(c, clause.operands[1], rows[0]);
    store_huespeak_row(c, clause.operands[0], rows[1]);
    return true;
  }
  if (!destination) return true;
  // An op given fewer operands than it takes reads its first one in their place.
  for (int i = count; i < 3; ++i) rows[i] = count > 0 ? rows[0] : destination;
  if (clause.op == 27)
    box_sample(rows[0], rows[1], destination, c.width);
  else
    compute(clause.op, rows, destination, c.width);
  // Reaches pixels when the destination is a channel with a source; otherwise the result simply
  // stays in its register.
  if (flags & kHuespeakStoresResult) store_huespeak_row(c, clause.destination, destination);
  return true;
}
