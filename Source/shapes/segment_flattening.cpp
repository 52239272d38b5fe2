/*
 * Cuts a cubic into chords by repeated halving, depth first, so the points come out in order of
 * rising t. flatten works through entries on a fixed stack and writes into a shared output block,
 * which alloc_flatten_buffers makes on first use. Callers run flatten_segment or
 * flatten_segment_t, then read flatten_out.count and fetch the points with the accessor for the
 * same record size. The state is global, so one flattening has to be read before the next one or a
 * free.
 */
#include "shapes/segment_flattening.h"

#include <cstdlib>
#include <cstring>

#include "app/values/fixed_math.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"

namespace {

// An entry is new, waiting for its first half, or finished except for what lies above it on the
// stack.
constexpr int16_t kExamine = 1;
constexpr int16_t kFirstHalf = 2;
constexpr int16_t kSecondHalf = 3;

// One subdivision entry, 76 bytes: nine of them fill the stack block.
struct SubdivisionEntry {
  int16_t state;
  int16_t unused;
  int32_t p0[2], c1[2], c2[2], p3[2];
  // Midpoint and inner controls of the second half, kept here until the first half has been worked
  // through.
  int32_t m[2], r1[2], r2[2];
  int32_t measure;
  int32_t t0, t1, tm;
};
static_assert(sizeof(SubdivisionEntry) * kFlattenStackEntries == kFlattenStackBytes);

// Where the last flattening's points begin in the output block.
int32_t last_start = 0;

struct Writer {
  uint8_t* base;
  int32_t position;
  int16_t count = 0;
  bool with_t;
  void put(const int32_t p[2], int32_t t) {
    const int32_t record[3] = {p[0], p[1], t};
    const size_t bytes = with_t ? sizeof record : 2 * sizeof(int32_t);
    std::memcpy(base + position, record, bytes);
    position += static_cast<int32_t>(bytes);
    ++count;
  }
};

void halve(const int32_t a[2], const int32_t b[2], int32_t out[2]) {
  // Added in 64 bits, since two large 16.16 coordinates can overflow 32.
  out[0] = static_cast<int32_t>((static_cast<int64_t>(a[0]) + b[0]) / 2);
  out[1] = static_cast<int32_t>((static_cast<int64_t>(a[1]) + b[1]) / 2);
}

void set(int32_t to[2], const int32_t from[2]) {
  to[0] = from[0];
  to[1] = from[1];
}

// The distance of the midpoint from the chord P0..P3, through the Toolbox's 16.16 arithmetic.
int32_t chord_distance(const SubdivisionEntry& e) {
  const int32_t dx = e.p3[0] - e.p0[0], dy = e.p3[1] - e.p0[1];
  const int32_t length = fixed_hypot(dx, dy);
  const Fixed ux = tbx_fixed_div(dx, length), uy = tbx_fixed_div(dy, length);
  // The cross product of the unit chord with the vector from P0 to the midpoint: for a chord from
  // (0, 0) to (10, 0) and a midpoint (5, 2) it is 2.
  const int64_t d = static_cast<int64_t>(tbx_fixed_mul(ux, e.m[1] - e.p0[1])) - tbx_fixed_mul(uy, e.m[0] - e.p0[0]);
  const int64_t magnitude = d < 0 ? -d : d;
  return magnitude > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(magnitude);
}

void flatten(const int32_t p0[2], const int32_t c1[2], const int32_t c2[2], const int32_t p3[2], int32_t tolerance,
             bool with_t) {
  FlattenOutput& b = flatten_out;
  // Cleared first, so that a failed allocation leaves a count of zero.
  b.count = 0;
  if (!alloc_flatten_buffers()) return;
  // The check below reserves room for the largest result. With t that is 513 · 12 = 6156 of 6200
  // bytes, so a start beyond byte 44 goes back to 0; for pairs the limit is 2096.
  const int32_t record_bytes = with_t ? 12 : 8;
  // A caller that does not reset between segments still never writes past the block.
  if (b.write_position < 0 || b.write_position + kFlattenMostPoints * record_bytes > kFlattenOutBytes)
    b.write_position = 0;
  last_start = b.write_position;
  Writer w{reinterpret_cast<uint8_t*>(*b.block), b.write_position, 0, with_t};
  if (p0[0] == c1[0] && p0[1] == c1[1] && c2[0] == p3[0] && c2[1] == p3[1]) {
    w.put(p0, 0);
    w.put(p3, 0x10000);
  } else {
    auto* stack = reinterpret_cast<SubdivisionEntry*>(*flatten_stack.block);
    int16_t top = 0;
    SubdivisionEntry& root = stack[0];
    set(root.p0, p0), set(root.c1, c1), set(root.c2, c2), set(root.p3, p3);
    root.t0 = 0, root.t1 = 0x10000, root.state = kExamine;
    // P0 is written once. Each accepted piece adds only its midpoint and end, so shared joints are
    // not repeated.
    w.put(p0, 0);
    while (top >= 0) {
      SubdivisionEntry& e = stack[top];
      if (e.state == kExamine) {
        int32_t l1[2], k[2], l2[2];
        halve(e.p0, e.c1, l1), halve(e.c1, e.c2, k), halve(e.c2, e.p3, e.r2);
        halve(l1, k, l2), halve(k, e.r2, e.r1), halve(l2, e.r1, e.m);
        e.tm = (e.t0 + e.t1) / 2;
        // The root is given the tolerance itself, which is not below the tolerance, so it is
        // always halved.
        e.measure = top == 0 ? tolerance : chord_distance(e);
        // The entry at index 8 is accepted whatever its distance. That limits the result to 2^8 =
        // 256 pieces and 513 points, which a tolerance of 0 produces in full.
        if (e.measure < tolerance || top + 1 >= kFlattenStackEntries) {
          w.put(e.m, e.tm);
          w.put(e.p3, e.t1);
          e.state = kSecondHalf;  // accepted: nothing of it is left to examine
        } else {
          e.state = kFirstHalf;
          SubdivisionEntry& half = stack[top + 1];
          set(half.p0, e.p0), set(half.c1, l1), set(half.c2, l2), set(half.p3, e.m);
          half.t0 = e.t0, half.t1 = e.tm, half.state = kExamine;
          ++top;
          continue;
        }
      }
      // Unwind: the entry below takes its second half, or is done too.
      while (top >= 0 && stack[top].state == kSecondHalf) --top;
      // Nothing is waiting any more; otherwise the top entry has just had its first half
      // completed.
      if (top < 0) break;
      SubdivisionEntry& parent = stack[top];
      parent.state = kSecondHalf;
      // Reuses the slot of the finished first half; the values come from the parent's own entry.
      SubdivisionEntry& half = stack[top + 1];
      set(half.p0, parent.m), set(half.c1, parent.r1), set(half.c2, parent.r2), set(half.p3, parent.p3);
      half.t0 = parent.tm, half.t1 = parent.t1, half.state = kExamine;
      ++top;
    }
    flatten_stack.top = 0;
  }
  b.count = w.count;
  b.write_position = w.position;
}

}  // namespace

FlattenOutput flatten_out;
FlattenStack flatten_stack;

int16_t alloc_flatten_buffers() {
  if (flatten_out.block) return 1;
  // flatten_out is filled in only when both blocks exist, so testing its block alone also vouches
  // for the stack.
  TbxHandle out = tbx_alloc_handle_clear(kFlattenOutBytes);
  TbxHandle stack = out ? tbx_alloc_handle_clear(kFlattenStackBytes) : nullptr;
  if (!stack) {
    if (out) tbx_free_handle(out);
    return 0;
  }
  flatten_out = FlattenOutput{out, 0, 0};
  flatten_stack = FlattenStack{stack, 0};
  return 1;
}

void free_flatten_buffers() {
  if (flatten_out.block) tbx_free_handle(flatten_out.block);
  if (flatten_stack.block) tbx_free_handle(flatten_stack.block);
  flatten_out = FlattenOutput{};
  flatten_stack = FlattenStack{};
}

void flatten_reset() {
  // last_start is not changed, so the last points can still be read until the next flattening.
  flatten_out.write_position = 0;
  flatten_stack.top = 0;
}

void flatten_segment(const int32_t p0[2], const int32_t c1[2], const int32_t c2[2], const int32_t p3[2],
                     int32_t tolerance) {
  flatten(p0, c1, c2, p3, tolerance, false);
}

void flatten_segment_t(const int32_t p0[2], const int32_t c1[2], const int32_t c2[2], const int32_t p3[2],
                       int32_t tolerance) {
  flatten(p0, c1, c2, p3, tolerance, true);
}

const int32_t* flattened_pairs() {
  // Points into the block itself: fetch it again after another flattening, and do not keep it past
  // free_flatten_buffers.
  return flatten_out.block ? reinterpret_cast<const int32_t*>(*flatten_out.block + last_start) : nullptr;
}

const FlatPoint* flattened_points() {
  return flatten_out.block ? reinterpret_cast<const FlatPoint*>(*flatten_out.block + last_start) : nullptr;
}
