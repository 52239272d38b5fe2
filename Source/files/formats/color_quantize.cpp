/*
 * Chooses a palette by median cut, builds a table from colours to palette entries, and dithers
 * rows through that table. A palette run begins a histogram, adds pixels, cuts with the same bit
 * count and then frees the histogram; its steps share one static state, so two runs cannot
 * overlap. The cut keeps splitting the best-rated box until there are enough leaves, and each leaf
 * becomes a colour. The inverse table is flooded outward from the palette's own cells. Dithering
 * holds a second static state, which borrows the table's handle from dither_begin until
 * dither_end.
 */
#include "files/formats/color_quantize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/values/fixed_math.h"
#include "tbx_fixed.h"
#include "tbx_memory.h"
#include "tbx_port.h"

namespace {

// A cell that reaches this count stops counting instead of wrapping to 0.
constexpr uint16_t kFullCounter = 65535;

// One run's histogram, constants and box pool.
struct CutState {
  // One counter a cell, at red * n * n + green * n + blue; empty while there is no histogram.
  std::vector<uint16_t> counts;
  int32_t total = 0;
  int32_t bits = 0;
  int32_t n = 0;         // cells a channel
  uint16_t step = 0;     // E: the channel width of a cell
  // With 5 bits, n is 32, step 8 and half 4; with 8 bits, step is 1 and half comes out as 0.
  uint16_t half = 0;     // F: half of it
  std::vector<ColorBox> pool;
  int32_t capacity = 0;  // boxes still to be had
  // Index of the next free box in the pool; the root takes index 0.
  int32_t used = 0;
  // Borrowed from the caller and set only while the leaves are being stored.
  TbxColorTable* table = nullptr;
  int32_t next_index = 0, last_index = 0;
};
CutState& cut() {
  static CutState s;
  return s;
}

void set_constants(int32_t bits) {
  CutState& s = cut();
  s.bits = bits;
  s.n = 1 << bits;
  s.step = static_cast<uint16_t>(256 / s.n);
  s.half = static_cast<uint16_t>(128 / s.n);
}

// With 5 bits the strides are 1024 for red, 32 for green and 1 for blue.
int32_t stride(int32_t axis) {
  const int32_t n = cut().n;
  return axis == 0 ? n * n : axis == 1 ? n : 1;
}

// The pixels of the box's slice at index i along the axis.
int32_t slice_population(const ColorBox& box, int32_t axis, int32_t i) {
  const CutState& s = cut();
  const int32_t b = (axis + 1) % 3, c = (axis + 2) % 3;
  int64_t sum = 0;
  for (int32_t j = box.low[b]; j <= box.high[b]; ++j)
    for (int32_t k = box.low[c]; k <= box.high[c]; ++k)
      sum += s.counts[static_cast<size_t>(i * stride(axis) + j * stride(b) + k * stride(c))];
  return static_cast<int32_t>(sum);
}

// Maps 0 to 255 onto 0 to 1.0 in 16.16, so 128 becomes about 0.502.
Fixed fraction_of_full(int32_t v) { return tbx_fixed_div(v << 16, 255 << 16); }

// A colour of fractions in the perceptual space the cut measures lengths in.
void perceptual(const Fixed c[3], Fixed out[3]) {
  const Fixed x = tbx_fixed_mul(31195, c[0]) + tbx_fixed_mul(19595, c[1]) + tbx_fixed_mul(11469, c[2]);
  const Fixed y = tbx_fixed_mul(17170, c[0]) + tbx_fixed_mul(42992, c[1]) + tbx_fixed_mul(5374, c[2]);
  const Fixed z = tbx_fixed_mul(1311, c[0]) + tbx_fixed_mul(10551, c[1]) + tbx_fixed_mul(59572, c[2]);
  const Fixed den = x + 15 * y + 3 * z;
  Fixed u = 0, v = 0;
  // Near black the divisor is close to 0, so u and v stay 0 instead of being blown up by the
  // division.
  if (den >= 50) {
    u = tbx_fixed_div(4 * x, den);
    v = tbx_fixed_div(6 * y, den);
  }
  // The exponent 0x5555 is one third in 16.16, so w is twice the cube root of y.
  const Fixed w = 2 * fixed_pow(y, 0x5555);
  out[0] = tbx_fixed_mul(w + 0x999A, u);
  out[1] = tbx_fixed_mul(w + 0x999A, v);
  out[2] = w;
}

// Straight-line distance between two colours after conversion. A sum of squares of 0.25, held as
// 16384, comes out as 32768, which is 0.5.
Fixed perceptual_distance(const Fixed a[3], const Fixed b[3]) {
  Fixed pa[3], pb[3];
  perceptual(a, pa);
  perceptual(b, pb);
  Fixed sum = 0;
  for (int32_t i = 0; i < 3; ++i) {
    const Fixed d = pa[i] - pb[i];
    sum += tbx_fixed_mul(d, d);
  }
  // The sum read as a 2.30 fraction: its root, shifted, is the root of the 16.16 value.
  return tbx_frac_sqrt(sum) >> 7;
}

// Boxes are handed out by address and linked into the tree, so the pool must not be resized while
// a tree stands.
ColorBox* take_box() {
  CutState& s = cut();
  if (s.used >= static_cast<int32_t>(s.pool.size())) return nullptr;
  return &s.pool[static_cast<size_t>(s.used++)];
}

void store_colour(uint32_t rgb) {
  CutState& s = cut();
  int32_t index;
  // Slots fill upward until index 128 is next, then downward from the last one. For 256 colours
  // from index 0, leaves 1 to 128 take 0 to 127, leaf 129 takes 255 and leaf 256 takes 128.
  if (s.next_index == 128) {
    index = s.last_index--;
  } else {
    index = s.next_index++;
  }
  // ctSize is the highest index, not the number of entries, so an index equal to it is still
  // valid.
  if (index < 0 || index > s.table->ctSize) return;
  RgbColor16& c = s.table->ctTable[index].rgb;
  c.red = static_cast<uint16_t>((rgb >> 16 & 0xFF) << 8);
  c.green = static_cast<uint16_t>((rgb >> 8 & 0xFF) << 8);
  c.blue = static_cast<uint16_t>((rgb & 0xFF) << 8);
}

// A box touching the black or white corner of the cube gives pure black or white, whatever its
// pixels average. The test looks at the box's bounds, not at whether the corner cell itself was
// counted, and black wins when both hold.
uint32_t leaf_colour(const ColorBox& box) {
  const CutState& s = cut();
  const int32_t top = s.n - 1;
  if (box.low[0] == 0 && box.low[1] == 0 && box.low[2] == 0) return 0;
  if (box.high[0] == top && box.high[1] == top && box.high[2] == top) return 0xFFFFFF;
  // A cell that holds four tenths of the box speaks for it.
  const int32_t dominant = 4 * box.population / 10;
  int64_t sum[3] = {0, 0, 0};
  for (int32_t r = box.low[0]; r <= box.high[0]; ++r)
    for (int32_t g = box.low[1]; g <= box.high[1]; ++g)
      for (int32_t b = box.low[2]; b <= box.high[2]; ++b) {
        const int32_t count = s.counts[static_cast<size_t>(r * stride(0) + g * stride(1) + b)];
        // In a box of 100 pixels a cell needs at least 41. Should two cells qualify, the first in
        // red, green, blue order is taken.
        if (count > dominant) {
          const auto centre = [&](int32_t i) { return static_cast<uint32_t>(i * s.step + s.half); };
          return centre(r) << 16 | centre(g) << 8 | centre(b);
        }
        sum[0] += int64_t(r) * count, sum[1] += int64_t(g) * count, sum[2] += int64_t(b) * count;
      }
  // Guards the division in mean, which has both values in its divisor.
  if (box.population <= 0 || top == 0) return 0;
  auto mean = [&](int32_t c) {
    // Cell numbers are stretched so that the top cell means 255: with 5 bits a mean cell of 10
    // gives 10 * 255 / 31, or 82.
    return static_cast<uint32_t>(std::min<int64_t>(255, sum[c] * 255 / (int64_t(box.population) * top)));
  };
  return mean(0) << 16 | mean(1) << 8 | mean(2);
}

// The child arrives as a copy of its parent, so links and flag are reset. Shrinking comes before
// rating because the rating weighs the box's end slices, which should not be empty.
void prepare_child(ColorBox& child) {
  child.low_child = child.high_child = nullptr;
  child.splittable = 1;
  for (int32_t a = 0; a < 3; ++a) median_cut_shrink_axis(child, a);
  median_cut_rate_box(child);
}

}  // namespace

bool color_histogram_begin(int32_t bits) {
  CutState& s = cut();
  bits = std::clamp(bits, 1, 8);
  try {
    // The size doubles as a record of the bit count: later calls compare it with theirs and do
    // nothing on a mismatch. Five bits take 32768 counters.
    s.counts.assign(size_t(1) << (3 * bits), 0);
  } catch (const std::bad_alloc&) {
    s.counts.clear();
    return false;
  }
  s.total = 0;
  return true;
}

void color_histogram_add(const uint32_t* pixels, int32_t count, int32_t bits) {
  CutState& s = cut();
  bits = std::clamp(bits, 1, 8);
  if (s.counts.size() != (size_t(1) << (3 * bits))) return;
  for (int32_t i = 0; i < count; ++i) {
    uint16_t& c = s.counts[inverse_table_cell(pixels[i], bits)];
    // A full cell must not raise the total either, because the total becomes the root box's
    // population and has to equal the sum of the counters.
    if (c == kFullCounter) continue;
    ++c;
    ++s.total;
  }
}

void color_histogram_free() {
  CutState& s = cut();
  // Swapping with an empty vector gives the memory back, which clear() would not be bound to do.
  std::vector<uint16_t>().swap(s.counts);
  s.total = 0;
}

int32_t color_histogram_total() { return cut().total; }

// Moves both bounds inward past empty slices, so the population stays right without a recount. A
// box with nothing counted keeps its bounds.
void median_cut_shrink_axis(ColorBox& box, int32_t axis) {
  int32_t lo = box.low[axis], hi = box.high[axis];
  while (lo <= box.high[axis] && slice_population(box, axis, lo) == 0) ++lo;
  if (lo > box.high[axis]) return;  // nothing counted in the box
  while (hi > lo && slice_population(box, axis, hi) == 0) --hi;
  box.low[axis] = static_cast<uint8_t>(lo);
  box.high[axis] = static_cast<uint8_t>(hi);
}

// Gives, for each axis, the colours at the box's two ends, indexed by axis, end and channel. With
// 5 bits and cells 0 to 31, the ends come to 0 and 124 and the centre of another channel to 124.
void median_cut_axis_end_colors(const ColorBox& box, Fixed out[3][2][3]) {
  const CutState& s = cut();
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t end = 0; end < 2; ++end)
      for (int32_t c = 0; c < 3; ++c) {
        // The centre on the full scale, the moved end on half of it, as the cut always measured.
        const int32_t v = c == a ? (end ? box.high[c] : box.low[c]) * s.half : (box.low[c] + box.high[c]) * s.half;
        out[a][end][c] = fraction_of_full(v);
      }
}

void median_cut_rate_box(ColorBox& box) {
  const CutState& s = cut();
  int32_t weight[3] = {0, 0, 0};
  bool candidate[3] = {false, false, false};
  for (int32_t a = 0; a < 3; ++a) {
    // An axis one cell wide cannot be cut and keeps a weight of 0.
    if (box.low[a] >= box.high[a]) continue;
    candidate[a] = true;
    const int32_t lo = slice_population(box, a, box.low[a]);
    // With just two slices the second is what the first leaves, which saves a scan but needs an
    // exact population.
    const int32_t hi = box.high[a] - box.low[a] == 1 ? box.population - lo : slice_population(box, a, box.high[a]);
    // The pixels left outside the heavier end slice: of 100 pixels with ends of 10 and 30, the
    // weight is 70.
    weight[a] = box.population - std::max(lo, hi);
  }
  Fixed ends[3][2][3];
  median_cut_axis_end_colors(box, ends);
  // Starts below 0 so that an axis scoring 0 can still be chosen; on a tie the earlier axis stays.
  float best = -1.0f;
  int32_t chosen = -1;
  for (int32_t a = 0; a < 3; ++a) {
    if (!candidate[a]) continue;
    const float length = perceptual_distance(ends[a][0], ends[a][1]) / 65536.0f;
    const float score = static_cast<float>(weight[a]) * length;
    if (score > best) best = score, chosen = a;
  }
  box.axis = static_cast<int8_t>(chosen);
  if (chosen < 0) {
    box.priority = 0;
    box.splittable = 0;
    return;
  }
  // Capping at the total keeps the float within range for the conversion to an integer. Weights
  // 70, 50 and 20 with 70 chosen give 70 + 140 + 264, or 474, if the total is at least 264.
  const float volume = std::sqrt(static_cast<float>(weight[0]) * static_cast<float>(weight[1]) * static_cast<float>(weight[2]));
  box.priority = weight[chosen] + weight[0] + weight[1] + weight[2] +
                 static_cast<int32_t>(std::min(static_cast<float>(s.total), volume));
}

bool median_cut_split_box(ColorBox& box) {
  const int32_t a = box.axis;
  if (a < 0) return false;
  const int32_t half = box.population / 2;
  std::vector<int32_t> sums(256, 0);
  // Slices are summed only up to the first that alone exceeds half; summed_to marks where the
  // known sums end.
  int32_t summed_to = box.low[a] - 1;
  for (int32_t i = box.low[a]; i <= box.high[a]; ++i) {
    sums[static_cast<size_t>(i)] = slice_population(box, a, i);
    summed_to = i;
    if (sums[static_cast<size_t>(i)] > half) break;
  }
  // Beyond summed_to a 0 means not yet summed rather than empty, so the trimming must not go by
  // it.
  int32_t lo = box.low[a], hi = box.high[a];
  while (lo < hi && lo <= summed_to && sums[static_cast<size_t>(lo)] == 0) ++lo;
  while (hi > lo && hi <= summed_to && sums[static_cast<size_t>(hi)] == 0) --hi;
  box.low[a] = static_cast<uint8_t>(lo);
  box.high[a] = static_cast<uint8_t>(hi);
  if (lo >= hi) {
    // Clearing the flag keeps median_cut_best_leaf from offering this box again, which would keep
    // the palette loop from ending.
    box.splittable = 0;
    return false;
  }
  auto slice = [&](int32_t i) { return i <= summed_to ? sums[static_cast<size_t>(i)] : slice_population(box, a, i); };
  // The cut falls after the slice that takes the running sum past half. Slices 10, 20, 50, 20 stop
  // at the third: the low child gets 80 pixels and the high child 20.
  int32_t f = 0, before = 0, i = lo;
  for (; i <= hi; ++i) {
    before = f;
    f += slice(i);
    if (f > half) break;
  }
  if (i > hi) i = hi;
  // The high child must keep a slice and the low child must not take the whole box.
  if ((f == box.population && i > lo) || i == hi) {
    // Slices 10, 20, 70 pass half only at the last one, so the cut steps back and the low child
    // keeps 30.
    --i;
    f = before;
  }
  CutState& s = cut();
  if (s.capacity < 2) {
    error_alert(kOutOfMemoryAlert);
    box.splittable = 0;
    return false;
  }
  ColorBox* low = take_box();
  ColorBox* high = take_box();
  if (!low || !high) {
    error_alert(kOutOfMemoryAlert);
    box.splittable = 0;
    return false;
  }
  s.capacity -= 2;
  *low = box;
  *high = box;
  low->high[a] = static_cast<uint8_t>(i);
  low->population = f;
  high->low[a] = static_cast<uint8_t>(i + 1);
  high->population = box.population - f;
  prepare_child(*low);
  prepare_child(*high);
  // Linking the children turns this box from a leaf into an inner node, so it is no longer offered
  // for splitting or given a colour.
  box.low_child = low;
  box.high_child = high;
  return true;
}

// Searches the tree for the splittable leaf of highest priority, null when none is left. On equal
// priority the high side wins.
ColorBox* median_cut_best_leaf(ColorBox* box) {
  if (!box) return nullptr;
  if (!box->low_child && !box->high_child) return box->splittable ? box : nullptr;
  ColorBox* l = median_cut_best_leaf(box->low_child);
  ColorBox* h = median_cut_best_leaf(box->high_child);
  if (l && h) return l->priority > h->priority ? l : h;
  return l ? l : h;
}

void median_cut_store_colors(ColorBox* box) {
  if (!box) return;
  if (!box->low_child && !box->high_child) {
    store_colour(leaf_colour(*box));
    return;
  }
  median_cut_store_colors(box->low_child);
  median_cut_store_colors(box->high_child);
}

void median_cut_palette(TbxColorTable& table, int32_t first, int32_t n, int32_t bits) {
  CutState& s = cut();
  bits = std::clamp(bits, 1, 8);
  // Needs a histogram begun with the same bit count; otherwise the table stays as it was.
  if (n < 1 || s.counts.size() != (size_t(1) << (3 * bits))) return;
  set_constants(bits);
  try {
    // Sixteen colours take 15 splits and 31 boxes in all, while the pool holds 37.
    s.pool.assign(static_cast<size_t>(2 * n + 5), ColorBox{});
  } catch (const std::bad_alloc&) {
    return;
  }
  s.capacity = 2 * n + 4;
  s.used = 1;
  ColorBox& root = s.pool[0];
  for (int32_t a = 0; a < 3; ++a) root.low[a] = 0, root.high[a] = static_cast<uint8_t>(s.n - 1);
  root.population = s.total;
  root.splittable = 1;
  for (int32_t a = 0; a < 3; ++a) median_cut_shrink_axis(root, a);
  median_cut_rate_box(root);
  for (int32_t splits = n - 1; splits > 0;) {
    ColorBox* leaf = median_cut_best_leaf(&root);
    if (!leaf) break;
    // A failed split does not use up a turn. It leaves the box unsplittable, so the loop still
    // ends, with fewer leaves than n when the image has too few distinct cells.
    if (median_cut_split_box(*leaf)) --splits;
  }
  s.table = &table;
  s.next_index = first;
  s.last_index = first + n - 1;
  median_cut_store_colors(&root);
  s.table = nullptr;
  std::vector<ColorBox>().swap(s.pool);
}

std::vector<uint32_t> median_cut_colours(int32_t n, int32_t bits) {
  if (n < 1) return {};
  std::vector<uint32_t> colours(static_cast<size_t>(n), 0);
  // Eight bytes of header and eight an entry, cleared so that entries without a leaf read as
  // black. When the allocation fails, the caller still gets n black colours.
  TbxHandle h = tbx_alloc_handle_clear(static_cast<int32_t>(8 + 8 * n));
  if (!h) return colours;
  auto* table = reinterpret_cast<TbxColorTable*>(*h);
  table->ctSeed = tbx_new_color_table_seed();
  table->ctSize = static_cast<int16_t>(n - 1);
  for (int32_t i = 0; i < n; ++i) table->ctTable[i].value = static_cast<int16_t>(i);
  median_cut_palette(*table, 0, n, bits);
  for (int32_t i = 0; i < n; ++i) {
    const RgbColor16& c = table->ctTable[i].rgb;
    // The high byte of green already sits at bits 8 to 15, so it is only masked.
    colours[static_cast<size_t>(i)] = uint32_t(c.red >> 8) << 16 | (c.green & 0xFF00u) | uint32_t(c.blue >> 8);
  }
  tbx_free_handle(h);
  return colours;
}

// ---- inverse table ----

namespace {

// Grid cells hold a palette index from 0 to 255 or one of these marks. The border has the top bit
// clear, so the flood never takes it for an unclaimed cell.
constexpr uint16_t kBorder = 0x7FFF;
constexpr uint16_t kUnclaimed = 0x8000;

// Slots of the ring that holds cells waiting to spread. At 5 bits 16384 slots serve 32768 cells,
// because slots behind the reader are used again. A res of 1 or 2 gives -1, which makes
// make_inverse_table fail.
int32_t queue_capacity(int16_t res) {
  switch (res) {
    case 3: return 5376;
    case 4: return 8192;
    case 5: return 16384;
    case 6: return 24576;
    default: return res >= 7 ? 65535 : -1;
  }
}

}  // namespace

bool make_inverse_table(const TbxColorTable& table, TbxHandle inverse, int16_t res) {
  if (!inverse || res < 1 || res > 8) return false;
  const int32_t n = 1 << res;
  const int32_t cells = n * n * n;
  tbx_set_handle_size(inverse, cells + kInverseTableHeaderBytes + kInverseTableTailBytes);
  if (tbx_get_handle_size(inverse) < cells + kInverseTableHeaderBytes + kInverseTableTailBytes) return false;
  const int32_t capacity = queue_capacity(res);
  if (capacity < 0) return false;
  std::vector<uint32_t> queue;
  std::vector<uint16_t> grid;
  // One border cell on each side lets the flood step to a neighbour without range checks. It also
  // means no real cell has position 0, which is free to serve as the stop mark.
  const int32_t side = n + 2;
  try {
    queue.assign(static_cast<size_t>(capacity), 0);
    grid.assign(static_cast<size_t>(side) * side * side, kBorder);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto at = [side](int32_t r, int32_t g, int32_t b) { return static_cast<uint32_t>((r + 1) * side * side + (g + 1) * side + b + 1); };
  for (int32_t r = 0; r < n; ++r)
    for (int32_t g = 0; g < n; ++g)
      for (int32_t b = 0; b < n; ++b) grid[at(r, g, b)] = kUnclaimed;
  // Taken only after the resize, which may move the block.
  uint8_t* block = reinterpret_cast<uint8_t*>(*inverse);
  uint8_t* tail = block + kInverseTableHeaderBytes + cells;
  std::memset(tail, 0, 6);

  // The writer starts after a first slot of 0, which stops the reader should it come round.
  int32_t writer = 1, reader = 1;
  auto append = [&](uint32_t pos) {
    queue[static_cast<size_t>(writer)] = pos;
    writer = writer + 1 == capacity ? 0 : writer + 1;
  };
  const int32_t entries = std::min<int32_t>(table.ctSize + 1, 256);
  // Keeps the top res bits of a 16-bit channel: at 5 bits the shift is 11 and 0xFF00 becomes cell
  // 31.
  const int32_t shift = 16 - res;
  for (int32_t j = 0; j < entries; ++j) {
    const RgbColor16& c = table.ctTable[j].rgb;
    const uint32_t pos = at(c.red >> shift, c.green >> shift, c.blue >> shift);
    if (grid[pos] & kUnclaimed) {
      grid[pos] = static_cast<uint16_t>(j);
      tail[j + 3] = static_cast<uint8_t>(j);
      append(pos);
    } else {
      // The cell stays with the earlier entry. If entries 2 and 7 share one, tail[10] becomes 2,
      // tail[5] becomes 7 and tail[0] goes up by one.
      const int32_t k = grid[pos];
      tail[j + 3] = static_cast<uint8_t>(k);
      tail[k + 3] = static_cast<uint8_t>(j);
      ++tail[0];
    }
  }
  const int32_t neighbours[6] = {-side, -1, side, 1, -side * side, side * side};
  // First in, first out: claims spread one step at a time, so a cell goes to an entry that reaches
  // it in the fewest steps along the axes, and on a tie to the one queued earlier.
  while (reader != writer) {
    const uint32_t pos = queue[static_cast<size_t>(reader)];
    reader = reader + 1 == capacity ? 0 : reader + 1;
    if (pos == 0) break;
    const uint16_t index = grid[pos];
    if (index & 0xC000) continue;
    for (int32_t d : neighbours) {
      const uint32_t next = static_cast<uint32_t>(static_cast<int32_t>(pos) + d);
      if (!(grid[next] & kUnclaimed)) continue;
      grid[next] = index;
      append(next);
    }
  }
  uint8_t* out = block + kInverseTableHeaderBytes;
  // Dropping the border leaves the cells in red, green, blue order. Cells nobody claimed, as with
  // an empty palette, become index 0.
  for (uint16_t v : grid) {
    if (v == kBorder) continue;
    *out++ = v & kUnclaimed ? 0 : static_cast<uint8_t>(v);
  }
  std::memcpy(block, &table.ctSeed, 4);
  std::memcpy(block + 4, &res, 2);
  return true;
}

uint8_t inverse_table_lookup(TbxHandle inverse, uint32_t pixel) {
  const uint8_t* block = reinterpret_cast<const uint8_t*>(*inverse);
  // The resolution comes from the block itself, so the cell number fits the table's size. The
  // handle must already have been filled by make_inverse_table.
  int16_t res = 0;
  std::memcpy(&res, block + 4, 2);
  return block[kInverseTableHeaderBytes + inverse_table_cell(pixel, res)];
}

namespace {

struct DitherState {
  int32_t width = 0;
  int16_t res = 0;
  TbxHandle inverse = nullptr;
  // Per channel, three rows of accumulators (this row, the next, the one after), width + 4 each,
  // pixel x at x + 1.
  std::vector<int16_t> rows[3][3];
  // Channels on a scale of 0 to 4095, the same as the accumulators: 0xFF00 becomes 4080, as does a
  // pixel byte of 255 shifted left by 4.
  uint16_t palette[256][3] = {};
  std::vector<int16_t> spare;
};
DitherState& dither() {
  static DitherState d;
  return d;
}

}  // namespace

bool dither_begin(int32_t width, const TbxColorTable& table, TbxHandle inverse) {
  if (!inverse || tbx_get_handle_size(inverse) <= 999 || width < 0) return false;
  DitherState& d = dither();
  try {
    // Zeroed so that no error from an earlier run reaches the first rows.
    for (auto& channel : d.rows)
      for (auto& row : channel) row.assign(static_cast<size_t>(width) + 4, 0);
    d.spare.assign(2 * (static_cast<size_t>(width) + 4), 0);
  } catch (const std::bad_alloc&) {
    dither_end();
    return false;
  }
  d.width = width;
  d.inverse = inverse;
  std::memcpy(&d.res, reinterpret_cast<const uint8_t*>(*inverse) + 4, 2);
  const int32_t entries = std::min<int32_t>(table.ctSize + 1, 256);
  for (int32_t i = 0; i < 256; ++i) {
    const RgbColor16 c = i < entries ? table.ctTable[i].rgb : RgbColor16{};
    d.palette[i][0] = static_cast<uint16_t>(c.red >> 4);
    d.palette[i][1] = static_cast<uint16_t>(c.green >> 4);
    d.palette[i][2] = static_cast<uint16_t>(c.blue >> 4);
  }
  return true;
}

void dither_row(const uint32_t* pixels, uint8_t* indices, int32_t length) {
  DitherState& d = dither();
  if (!d.inverse) return;
  const int32_t count = std::min(length, d.width);
  const int32_t n = 1 << d.res;
  // One and a half cells: at 5 bits a cell spans 128 and the limit is 192.
  const int16_t limit = static_cast<int16_t>(0x1800 >> d.res);
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(*d.inverse) + kInverseTableHeaderBytes;
  static constexpr int32_t kShift[3] = {16, 8, 0};
  for (int32_t c = 0; c < 3; ++c) {
    int16_t* row = d.rows[c][0].data();
    // The slot already holds the error passed on by earlier rows, so the pixel is added to it, not
    // stored over it.
    for (int32_t x = 0; x < count; ++x) row[x + 1] = static_cast<int16_t>(row[x + 1] + ((pixels[x] >> kShift[c] & 0xFF) << 4));
  }
  auto add = [](int16_t& slot, int32_t v) { slot = static_cast<int16_t>(slot + v); };
  for (int32_t x = 0; x < count; ++x) {
    int32_t component[3];
    // Carried error can push a value below 0 or past the top cell, hence the clamp.
    for (int32_t c = 0; c < 3; ++c) component[c] = std::clamp(d.rows[c][0][static_cast<size_t>(x + 1)] >> (12 - d.res), 0, n - 1);
    const uint8_t index = cells[component[0] * n * n + component[1] * n + component[2]];
    indices[x] = index;
    for (int32_t c = 0; c < 3; ++c) {
      // What was wanted minus what the palette gave, limited so that a colour far outside the
      // palette does not smear across its neighbours.
      const int16_t e = std::clamp<int16_t>(static_cast<int16_t>(d.rows[c][0][static_cast<size_t>(x + 1)] - d.palette[index][c]),
                                            static_cast<int16_t>(-limit), limit);
      int16_t* here = d.rows[c][0].data();
      int16_t* next = d.rows[c][1].data();
      int16_t* after = d.rows[c][2].data();
      // Pixel x sits at x + 1, so here[x + 2] is its right neighbour. An error of 64 hands out 16,
      // 14, 16, 8 and 8, or 62, so slightly less than the whole is passed on.
      add(here[x + 2], e >> 2);
      add(next[x], 7 * e / 32);
      add(next[x + 1], e >> 2);
      add(next[x + 2], e >> 3);
      add(after[x + 2], e >> 3);
    }
  }
  for (auto& channel : d.rows) {
    // The two swaps move each row up by one and bring the finished row to the end, where it is
    // cleared for reuse.
    std::swap(channel[0], channel[1]);
    std::swap(channel[1], channel[2]);
    std::fill(channel[2].begin(), channel[2].end(), 0);
  }
}

void dither_end() {
  DitherState& d = dither();
  for (auto& channel : d.rows)
    for (auto& row : channel) std::vector<int16_t>().swap(row);
  std::vector<int16_t>().swap(d.spare);
  d.width = 0;
  d.res = 0;
  // The handle is only forgotten, since the caller owns it; from here dither_row returns at once.
  d.inverse = nullptr;
}
