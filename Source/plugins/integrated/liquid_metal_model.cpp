/*
 * Holds one shared working state for a layer of soft round drops and turns it into a float height
 * field, a storable record and a reflection map block. Stored records become drops in pool cells
 * on a circular list, their geometry is derived, and they are then stamped into the field picture
 * or summed straight into a run of samples. Writing walks the same list back into a new block.
 * Setting up a layer comes before loading a map, because the layer width sizes the scratch rows
 * behind the map's pixels, and stamping does nothing until those rows exist.
 */
#include "plugins/integrated/liquid_metal_model.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>

#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "plugins/integrated/floater_host_calls.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/brush_suite.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_rect.h"
#include "tbx_resource.h"

namespace LiquidMetal {

namespace {

const FloaterPluginGlobals& suites() { return frame().suites; }

// The pool block asks the host for room before it takes it, as every growth does.
void* reserve_block(int32_t bytes) {
  // A nonzero answer counts as refusal and gives null. Without a block suite the question is
  // skipped and the allocation is tried directly.
  if (suites().block && suites().block->kmwPrepareMemory && suites().block->kmwPrepareMemory(bytes) != 0)
    return nullptr;
  return tbx_alloc_block(bytes);
}

// Each cell starts with its chunk's address; cells and bitmaps keep that address aligned.
constexpr int32_t kLinkBytes = sizeof(DropPoolChunk*);
// Rounds up to a multiple of the pointer size: with 8-byte pointers 116 becomes 120, with 4-byte
// pointers it stays 116.
int32_t round_to_link(int32_t bytes) { return (bytes + kLinkBytes - 1) / kLinkBytes * kLinkBytes; }

// One bit per cell, padded so that the cells behind the bitmap stay aligned: 200 cells need 25
// bytes, which become 32 with 8-byte pointers.
int32_t bitmap_bytes(int16_t cells) { return round_to_link((cells + 7) / 8); }

// Lays out a chunk whose cells follow its bitmap and marks every cell free. The caller links the
// chunk into the ring. The block is the address handed to tbx_free_block at the end; for the
// embedded chunk it is the pool itself.
void fill_chunk(DropPool* pool, DropPoolChunk* chunk, void* block, uint8_t* bitmap) {
  chunk->pool = pool;
  chunk->block = block;
  chunk->bitmap = bitmap;
  std::memset(bitmap, 0, static_cast<size_t>(bitmap_bytes(pool->cells_per_chunk)));
  chunk->cells = bitmap + bitmap_bytes(pool->cells_per_chunk);
}

// Marks cell c used, writes the chunk's address at its head and returns the bytes after that
// address. Cell 9, for example, is bit 1 of bitmap byte 1. The caller must have found the bit
// clear.
void* take_cell(DropPool* pool, DropPoolChunk* chunk, int16_t c) {
  chunk->bitmap[c / 8] = static_cast<uint8_t>(chunk->bitmap[c / 8] | (1u << (c % 8)));
  uint8_t* cell = chunk->cells + static_cast<ptrdiff_t>(c) * pool->stride;
  std::memcpy(cell, &chunk, sizeof(chunk));
  pool->current_chunk = chunk;
  // The next search starts behind this cell, or at 0 after the chunk's last one.
  pool->next_index = static_cast<int16_t>(c + 1 == pool->cells_per_chunk ? 0 : c + 1);
  return cell + kLinkBytes;
}

bool used(const DropPoolChunk* chunk, int16_t c) { return (chunk->bitmap[c / 8] >> (c % 8)) & 1u; }

// Searches from up to but not including below; -1 means that part of the chunk is full.
int16_t first_clear(const DropPoolChunk* chunk, int16_t from, int16_t below) {
  for (int16_t c = from; c < below; ++c)
    if (!used(chunk, c)) return c;
  return -1;
}

// Big-endian fields of the stored record.
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
// Shifting keeps the stored order the same on any processor: 0x12345678 is written as 12 34 56 78.
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Floor, not truncation, so that a rectangle left of or above the origin still covers its partial
// pixel: -0.5 gives -1, where a cast would give 0.
int16_t floor16(float v) { return static_cast<int16_t>(std::floor(v)); }
int16_t ceil16(float v) { return static_cast<int16_t>(std::ceil(v)); }

constexpr int16_t kMapMenuId = 15320;
constexpr int16_t kCustomMapStrings = 15322;

}  // namespace

// Takes one block for the pool header, the first chunk's bitmap and its cells. With 8-byte
// pointers a 116-byte cell gets a stride of 128: 120 rounded up plus 8 for the chunk address.
// Sizes below 1 and a refused block give null.
DropPool* drop_pool_create(int16_t cell_size, int16_t cells_per_chunk) {
  if (cell_size < 1 || cells_per_chunk < 1) return nullptr;
  const auto stride = static_cast<int16_t>(round_to_link(cell_size) + kLinkBytes);
  const int32_t bytes =
      static_cast<int32_t>(sizeof(DropPool)) + bitmap_bytes(cells_per_chunk) + int32_t{cells_per_chunk} * stride;
  auto* pool = static_cast<DropPool*>(reserve_block(bytes));
  if (!pool) return nullptr;
  pool->cells_per_chunk = cells_per_chunk;
  pool->stride = stride;
  pool->first_chunk = &pool->embedded;
  pool->current_chunk = &pool->embedded;
  pool->next_index = 0;
  // A ring of one: walks that stop on returning to their starting chunk end even when there is no
  // second chunk.
  pool->embedded.next = pool->embedded.prev = &pool->embedded;
  fill_chunk(pool, &pool->embedded, pool, reinterpret_cast<uint8_t*>(pool + 1));
  return pool;
}

// Looks for a free cell from where the last one was taken, then through the other chunks, and last
// in the part of the starting chunk that was skipped. Only when all of them are full does it ask
// for another chunk. Null means no pool or no memory.
void* drop_pool_alloc(DropPool* pool) {
  if (!pool) return nullptr;
  DropPoolChunk* start = pool->current_chunk;
  const int16_t i0 = pool->next_index, n = pool->cells_per_chunk;
  DropPoolChunk* k = start;
  do {
    // Only the starting chunk is entered part way; the others are searched from cell 0.
    const int16_t c = first_clear(k, k == start ? i0 : 0, n);
    if (c >= 0) return take_cell(pool, k, c);
    k = k->next;
  } while (k != start);
  if (i0 > 0) {
    const int16_t c = first_clear(start, 0, i0);
    if (c >= 0) return take_cell(pool, start, c);
  }
  const int32_t bytes = static_cast<int32_t>(sizeof(DropPoolChunk)) + bitmap_bytes(n) + int32_t{n} * pool->stride;
  auto* chunk = static_cast<DropPoolChunk*>(reserve_block(bytes));
  if (!chunk) return nullptr;
  fill_chunk(pool, chunk, chunk, reinterpret_cast<uint8_t*>(chunk + 1));
  // The new chunk goes in behind the first one, so first_chunk stays the embedded chunk, which
  // drop_pool_dispose relies on.
  DropPoolChunk* first = pool->first_chunk;
  chunk->prev = first;
  chunk->next = first->next;
  first->next->prev = chunk;
  first->next = chunk;
  return take_cell(pool, chunk, 0);
}

// Finds the owning chunk through the address stored just ahead of the cell, so the pointer must be
// one that drop_pool_alloc returned. Only the bit is cleared: the chunk keeps its memory, and the
// cell is reused once a search reaches it.
int32_t drop_pool_free(DropPool* pool, void* cell) {
  if (!pool || !cell) return 1;
  uint8_t* start = static_cast<uint8_t*>(cell) - kLinkBytes;
  DropPoolChunk* chunk = nullptr;
  std::memcpy(&chunk, start, sizeof(chunk));
  if (!chunk || chunk->pool != pool) return 1;
  const auto index = static_cast<int16_t>((start - chunk->cells) / pool->stride);
  if (index < 0 || index >= pool->cells_per_chunk) return 2;
  if (!used(chunk, index)) return 3;
  chunk->bitmap[index / 8] = static_cast<uint8_t>(chunk->bitmap[index / 8] & ~(1u << (index % 8)));
  return 0;
}

// Frees the added chunks, then the pool block, which holds the embedded chunk. Drops still on the
// list lose their memory here, so the list must be emptied or reset and not walked afterwards.
void drop_pool_dispose(DropPool* pool) {
  if (!pool) return;
  DropPoolChunk* first = pool->first_chunk;
  while (first->next != first) {
    // The chunk is taken out of the ring before it is freed, so its links are never read from
    // released memory.
    DropPoolChunk* k = first->next;
    first->next = k->next;
    k->next->prev = first;
    tbx_free_block(k->block);
  }
  tbx_free_block(pool);
}

LiquidMetalState& metal_state() {
  static LiquidMetalState state;
  return state;
}

// The head is a marker, not a drop: the list is empty when the head points at itself, and
// inserting or unlinking needs no special case at either end.
void init_ball_list() {
  MetaBall& head = metal_state().ball_list;
  head.next = head.prev = &head;
}

bool list_is_empty() {
  const MetaBall& head = metal_state().ball_list;
  // A null link is the state before init_ball_list has first run, and counts as empty too.
  return head.next == &head || head.next == nullptr;
}

// The node given as before must already be linked. Passing the list head puts the ball at the end.
void insert_ball_before(MetaBall* ball, MetaBall* before) {
  ball->next = before;
  ball->prev = before->prev;
  before->prev->next = ball;
  before->prev = ball;
}

void append_ball(MetaBall* ball) {
  if (metal_state().ball_list.next == nullptr) init_ball_list();
  insert_ball_before(ball, &metal_state().ball_list);
}

// Leaves the ball linked to itself, so unlinking it again touches no other node. Its cell stays
// taken until drop_pool_free.
void unlink_ball(MetaBall* ball) {
  ball->prev->next = ball->next;
  ball->next->prev = ball->prev;
  ball->next = ball->prev = ball;
}

void free_all_balls() {
  LiquidMetalState& s = metal_state();
  while (!list_is_empty()) {
    MetaBall* b = s.ball_list.next;
    // Unlinking comes first because it reads the ball's own links, which belong to the pool once
    // the cell is freed.
    unlink_ball(b);
    drop_pool_free(s.node_pool, b);
  }
  init_ball_list();
}

void free_all_drops() { free_all_balls(); }

// Adds the layer's place in the document, then applies the view. With bounds at top 100, left 200,
// the point v 5, h 10 becomes v 105, h 210, and this value stands when there is no canvas or
// picture suite.
void layer_point_to_window(const ShortPoint& point, ShortPoint* out) {
  const LiquidMetalState& s = metal_state();
  const ShortPoint doc{static_cast<int16_t>(point.v + s.bounds.top), static_cast<int16_t>(point.h + s.bounds.left)};
  *out = doc;
  if (suites().picture && s.canvas_) suites().picture->kmwDocToWindowPoint(s.canvas_, &doc, out);
}

// Undoes layer_point_to_window in reverse order: the view first, then the layer's offset.
ShortPoint window_point_to_layer(const ShortPoint& window) {
  const LiquidMetalState& s = metal_state();
  ShortPoint doc = window;
  if (suites().picture && s.canvas_) suites().picture->kmwWindowToDocPoint(s.canvas_, &window, &doc);
  return ShortPoint{static_cast<int16_t>(doc.v - s.bounds.top), static_cast<int16_t>(doc.h - s.bounds.left)};
}

ShortRect layer_rect_to_window(const ShortRect& r) {
  ShortPoint a{}, b{};
  layer_point_to_window(ShortPoint{r.top, r.left}, &a);
  layer_point_to_window(ShortPoint{r.bottom, r.right}, &b);
  return ShortRect{a.v, a.h, b.v, b.h};
}

ShortRect window_rect_to_layer(const ShortRect& r) {
  const ShortPoint a = window_point_to_layer(ShortPoint{r.top, r.left});
  const ShortPoint b = window_point_to_layer(ShortPoint{r.bottom, r.right});
  return ShortRect{a.v, a.h, b.v, b.h};
}

// Must run again after a change to centre, radius or falloff, and also after the view changes,
// since the window rectangles go through it. Radius 20 with falloff 0.6 gives an inner radius of 8
// and an outer one of 32. A falloff above 1 would make the inner radius negative, so it is held at
// 0.
void compute_drop_geometry(MetaBall* b) {
  b->inner_radius = std::max(b->radius * (1.0f - b->falloff), 0.0f);
  b->outer_radius = b->radius * (b->falloff + 1.0f);
  b->inner_radius_sq = b->inner_radius * b->inner_radius;
  b->outer_radius_sq = b->outer_radius * b->outer_radius;
  b->min_x = b->centre_x - b->outer_radius;
  b->max_x = b->centre_x + b->outer_radius;
  b->min_y = b->centre_y - b->outer_radius;
  b->max_y = b->centre_y + b->outer_radius;
  // A falloff of 0 makes both radii equal and this value infinite, which ball_contribution tests
  // for before using it.
  b->inv_band = 1.0f / (b->outer_radius - b->inner_radius);
  b->nominal_rect = ShortRect{floor16(b->centre_y - b->radius), floor16(b->centre_x - b->radius),
                              ceil16(b->centre_y + b->radius), ceil16(b->centre_x + b->radius)};
  b->nominal_window_rect = layer_rect_to_window(b->nominal_rect);
  b->outer_window_rect =
      layer_rect_to_window(ShortRect{floor16(b->min_y), floor16(b->min_x), ceil16(b->max_y), ceil16(b->max_x)});
  const int16_t cx = round_float_to_short(b->centre_x), cy = round_float_to_short(b->centre_y);
  // Five pixels each way with the far edge excluded: a centre at 50 spans 48 to 53.
  b->handle_rect = ShortRect{static_cast<int16_t>(cy - 2), static_cast<int16_t>(cx - 2), static_cast<int16_t>(cy + 3),
                             static_cast<int16_t>(cx + 3)};
  b->handle_window_rect = layer_rect_to_window(b->handle_rect);
  layer_point_to_window(ShortPoint{cy, cx}, &b->centre_window);
}

// Full weight inside the inner radius, nothing beyond the outer one, and a smooth S-curve between.
// With radii 8 and 32 and weight 1, a distance of 14 gives q 0.25 and 0.84375, and a distance of
// 20 gives q 0.5 and 0.5. Comparing squares first keeps the square root to samples in the band.
float ball_contribution(const MetaBall* b, float x, float y) {
  const float dx = x - b->centre_x, dy = y - b->centre_y;
  const float d2 = dx * dx + dy * dy;
  if (d2 > b->outer_radius_sq) return 0.0f;
  float c = b->weight;
  // A drop without a soft edge has no band: a sample on its rim takes the full weight.
  if (d2 >= b->inner_radius_sq && std::isfinite(b->inv_band)) {
    const float q = (std::sqrt(d2) - b->inner_radius) * b->inv_band;
    c = b->weight * (1.0f - (3.0f - q - q) * (q * q));
  }
  return b->negative ? -c : c;
}

// Adds the drop to the stored field row by row: read, add, write back. The plane calls carry
// 32-bit words, so the float row is passed as such and the picture holds the floats' bits. Nothing
// happens without a field picture or before load_environment_map has set the scratch row.
void stamp_drop(const MetaBall* b, bool inverted) {
  const LiquidMetalState& s = metal_state();
  const int16_t top = floor16(b->min_y), left = floor16(b->min_x), bottom = ceil16(b->max_y), right = ceil16(b->max_x);
  if (s.clip.left >= right || left >= s.clip.right || s.clip.top >= bottom || top >= s.clip.bottom) return;
  if (!s.field_picture || !s.field_row_a) return;
  // Clipping to the layer also bounds the row length: the clip is at most width wide and the
  // scratch row holds width + 1 samples.
  const ShortRect box{std::max(top, s.clip.top), std::max(left, s.clip.left), std::min(bottom, s.clip.bottom),
                      std::min(right, s.clip.right)};
  const auto n = static_cast<int16_t>(box.right - box.left);
  auto* row = reinterpret_cast<uint32_t*>(s.field_row_a);
  for (int16_t y = box.top; y < box.bottom; ++y) {
    suites().picture->kmwGetPlaneRow(s.field_picture, 0, y, box.left, n, row);
    for (int16_t k = 0; k < n; ++k) {
      float c = ball_contribution(b, static_cast<float>(box.left + k), static_cast<float>(y));
      if (inverted) c = -c;
      s.field_row_a[k] += c;
    }
    suites().picture->kmwPutPlaneRow(s.field_picture, 0, y, box.left, n, row);
  }
}

void add_ball_field(const MetaBall* ball) { stamp_drop(ball, false); }
// Call this while the drop still has the geometry, weight and sign it was added with; after a
// change the subtraction would no longer match what the field holds.
void remove_ball_field(const MetaBall* ball) { stamp_drop(ball, true); }

// Adds to what samples already holds, so the caller sets the starting values. Works from the list
// alone and needs neither the field picture nor the scratch rows.
void sum_balls_into_run(int16_t y, int16_t x0, int16_t n, float* samples) {
  const LiquidMetalState& s = metal_state();
  if (list_is_empty()) return;
  const float fy = static_cast<float>(y);
  for (const MetaBall* b = s.ball_list.next; b != &s.ball_list; b = b->next) {
    if (b->min_x > static_cast<float>(x0 + n - 1) || static_cast<float>(x0) > b->max_x || b->min_y > fy ||
        fy > b->max_y)
      continue;
    // Narrows the run to the drop's extent. With x0 100, n 50 and a drop from 110.5 to 130.2, k
    // runs from 10 to 30, that is samples 110 to 130.
    const int first = std::max(0, static_cast<int>(std::floor(b->min_x - static_cast<float>(x0))));
    const int last = std::min<int>(n, static_cast<int>(std::floor(b->max_x - static_cast<float>(x0))) + 1);
    for (int k = first; k < last; ++k) samples[k] += ball_contribution(b, static_cast<float>(x0 + k), fy);
  }
}

// Gives the drop that contributes most at a window point, or null when the point is off the layer
// or the field there is not positive.
MetaBall* find_ball_at(const ShortPoint& window_point) {
  const LiquidMetalState& s = metal_state();
  const ShortPoint p = window_point_to_layer(window_point);
  if (!tbx_point_in_rect(p, &s.clip) || !s.field_picture) return nullptr;
  uint32_t bits = 0;
  if (suites().picture->kmwGetPlanePixel(s.field_picture, 0, &bits, p.h, p.v) != 0) return nullptr;
  // Written as a negated test so that a NaN is turned away as well. Where negative drops cancel
  // the metal, nothing is found.
  if (!(std::bit_cast<float>(bits) > 0.0f)) return nullptr;
  const float x = p.h, y = p.v;
  MetaBall* best = nullptr;
  float best_value = 0;
  for (MetaBall* b = s.ball_list.next; b && b != &s.ball_list; b = b->next) {
    if (b->min_x > x || x > b->max_x || b->min_y > y || y > b->max_y) continue;
    const float dx = x - b->centre_x, dy = y - b->centre_y;
    if (dx * dx + dy * dy > b->outer_radius_sq) continue;
    // The size of the contribution counts, not its sign, so a negative drop can be picked as well.
    // On a tie the drop earlier in the list stays.
    const float value = std::fabs(ball_contribution(b, x, y));
    if (!best || value > best_value) {
      best = b;
      best_value = value;
    }
  }
  return best;
}

// Expects a full header, which the caller has to check. Bytes 3, 10 and 11 carry nothing and are
// skipped; the two flags become 0 or 1 whatever nonzero value is stored.
LiquidMetalParams decode_params_header(const uint8_t* b) {
  LiquidMetalParams h;
  h.show_guides = b[0] ? 1 : 0;
  h.tool_mode = static_cast<int8_t>(b[1]);
  h.signed_root = b[2] ? 1 : 0;
  h.ball_count = get32(b + 4);
  h.env_index = static_cast<int16_t>(get16(b + 8));
  h.surface_scale = static_cast<int32_t>(get32(b + 12));
  h.falloff_default = static_cast<int32_t>(get32(b + 16));
  h.size_default = static_cast<int32_t>(get32(b + 20));
  h.weight_default = static_cast<int32_t>(get32(b + 24));
  h.spacing = static_cast<int32_t>(get32(b + 28));
  h.refraction = static_cast<int32_t>(get32(b + 32));
  return h;
}

void encode_params_header(const LiquidMetalParams& h, uint8_t* w) {
  w[0] = h.show_guides ? 1 : 0;
  w[1] = static_cast<uint8_t>(h.tool_mode);
  w[2] = h.signed_root ? 1 : 0;
  // The gaps at 3 and 10 are written as zero so that no stale memory ends up in the stored block.
  w[3] = 0;
  put32(w + 4, h.ball_count);
  put16(w + 8, static_cast<uint16_t>(h.env_index));
  put16(w + 10, 0);
  put32(w + 12, static_cast<uint32_t>(h.surface_scale));
  put32(w + 16, static_cast<uint32_t>(h.falloff_default));
  put32(w + 20, static_cast<uint32_t>(h.size_default));
  put32(w + 24, static_cast<uint32_t>(h.weight_default));
  put32(w + 28, static_cast<uint32_t>(h.spacing));
  put32(w + 32, static_cast<uint32_t>(h.refraction));
}

// The float fields stay raw bits here; read_liquid_metal_params turns them into floats.
LiquidMetalParamsBall decode_params_ball(const uint8_t* r) {
  LiquidMetalParamsBall b;
  b.centre_x = get32(r);
  b.centre_y = get32(r + 4);
  b.reserved = get32(r + 8);
  b.radius = get32(r + 12);
  b.falloff = get32(r + 16);
  b.weight = get32(r + 20);
  b.negative = r[24];
  b.selected = r[25];
  return b;
}

void encode_params_ball(const LiquidMetalParamsBall& b, uint8_t* r) {
  put32(r, b.centre_x);
  put32(r + 4, b.centre_y);
  put32(r + 8, b.reserved);
  put32(r + 12, b.radius);
  put32(r + 16, b.falloff);
  put32(r + 20, b.weight);
  r[24] = b.negative ? 1 : 0;
  r[25] = b.selected ? 1 : 0;
  put16(r + 26, 0);
}

// Replaces the options but appends the drops, so empty the list first when the block is to replace
// it. A null, empty or too short block gives 0 and changes nothing.
int32_t read_liquid_metal_params(TbxHandle block) {
  LiquidMetalState& s = metal_state();
  if (!block || !*block) return 0;
  const int32_t length = tbx_get_handle_size(block);
  if (length < kParamsHeaderBytes) return 0;
  const auto* b = reinterpret_cast<const uint8_t*>(*block);
  const LiquidMetalParams h = decode_params_header(b);
  LiquidMetalOptions& o = s.options;
  o.show_guides = h.show_guides;
  o.tool_mode = h.tool_mode;
  o.signed_root = h.signed_root;
  o.env_index = h.env_index;
  // A map that cannot be had leaves the metal unshaded; the drops are read all the same.
  if (o.env_index != s.env_loaded) (void)load_environment_map(o.env_index);
  o.surface_scale = h.surface_scale;
  o.falloff_default = h.falloff_default;
  o.size_default = h.size_default;
  o.weight_default = h.weight_default;
  o.spacing = h.spacing;
  o.refraction = h.refraction;
  // Only the records the block holds are read: a damaged count never reads past its end.
  const uint32_t n = h.ball_count;
  const uint32_t held = static_cast<uint32_t>(length - kParamsHeaderBytes) / kParamsBallBytes;
  for (uint32_t i = 0; i < std::min(n, held); ++i) {
    const LiquidMetalParamsBall r = decode_params_ball(b + kParamsHeaderBytes + i * kParamsBallBytes);
    auto* ball = static_cast<MetaBall*>(drop_pool_alloc(s.node_pool));
    // The drops read so far stay on the list, and the dialog position is left as it was.
    if (!ball) return kPluginErrorMemory;
    *ball = MetaBall{};
    ball->centre_x = std::bit_cast<float>(r.centre_x);
    ball->centre_y = std::bit_cast<float>(r.centre_y);
    ball->reserved = r.reserved;
    ball->radius = std::bit_cast<float>(r.radius);
    ball->falloff = std::bit_cast<float>(r.falloff);
    ball->weight = std::bit_cast<float>(r.weight);
    ball->negative = r.negative;
    ball->selected = r.selected;
    append_ball(ball);
    compute_drop_geometry(ball);
  }
  // The trailer is trusted only when the length matches the count exactly. Testing the count
  // against the held records first keeps the offset below within the block; any other length puts
  // the dialog at 100, 100.
  if (n <= held && static_cast<int64_t>(length) == kParamsHeaderBytes + int64_t{n} * kParamsBallBytes + kParamsTrailerBytes) {
    const uint8_t* t = b + kParamsHeaderBytes + n * kParamsBallBytes;
    o.dialog_h = static_cast<int16_t>(get16(t));
    o.dialog_v = static_cast<int16_t>(get16(t + 2));
  } else {
    o.dialog_h = o.dialog_v = 100;
  }
  return 0;
}

// Counts the drops first so that one allocation fits everything. Derived geometry is not stored,
// since the reader computes it again.
TbxHandle write_liquid_metal_params() {
  const LiquidMetalState& s = metal_state();
  uint32_t n = 0;
  if (!list_is_empty())
    for (const MetaBall* b = s.ball_list.next; b != &s.ball_list; b = b->next) ++n;
  const int32_t bytes = kParamsHeaderBytes + static_cast<int32_t>(n) * kParamsBallBytes + kParamsTrailerBytes;
  TbxHandle h = nullptr;
  if (!suites().block || block_suite_allocate_handle(suites().block, bytes, &h) != 0 || !h || !*h) return nullptr;
  auto* w = reinterpret_cast<uint8_t*>(*h);
  const LiquidMetalOptions& o = s.options;
  LiquidMetalParams header;
  header.show_guides = o.show_guides;
  header.tool_mode = o.tool_mode;
  header.signed_root = o.signed_root;
  header.ball_count = n;
  header.env_index = o.env_index;
  header.surface_scale = o.surface_scale;
  header.falloff_default = o.falloff_default;
  header.size_default = o.size_default;
  header.weight_default = o.weight_default;
  header.spacing = o.spacing;
  header.refraction = o.refraction;
  encode_params_header(header, w);
  uint8_t* r = w + kParamsHeaderBytes;
  // A list that was never set up has a null first link, which this walk would follow.
  if (n > 0)
    for (const MetaBall* b = s.ball_list.next; b != &s.ball_list; b = b->next, r += kParamsBallBytes) {
      LiquidMetalParamsBall stored;
      stored.centre_x = std::bit_cast<uint32_t>(b->centre_x);
      stored.centre_y = std::bit_cast<uint32_t>(b->centre_y);
      stored.reserved = b->reserved;
      stored.radius = std::bit_cast<uint32_t>(b->radius);
      stored.falloff = std::bit_cast<uint32_t>(b->falloff);
      stored.weight = std::bit_cast<uint32_t>(b->weight);
      stored.negative = b->negative;
      stored.selected = b->selected;
      encode_params_ball(stored, r);
    }
  // By now r stands behind the last record, or right behind the header when there are no drops.
  put16(r, static_cast<uint16_t>(o.dialog_h));
  put16(r + 2, static_cast<uint16_t>(o.dialog_v));
  return h;
}

// Counts maps by asking for ids 1, 2, 3 and so on until one is missing, so the ids must have no
// gap: with 1, 2 and 4 the count is 2. A map's menu item number is its id, and the custom map
// takes the number after the last.
int16_t count_map_resources(bool build_menu) {
  LiquidMetalState& s = metal_state();
  tbx_set_resource_loading(0);
  s.env_count = 0;
  for (int16_t id = 1;; ++id) {
    TbxHandle h = tbx_find_resource(kEnvMapType, id);
    if (!h) break;
    ++s.env_count;
    if (build_menu && s.env_menu) {
      unsigned char name[256] = {0};
      int16_t rid = 0;
      uint32_t type = 0;
      tbx_read_resource_info(h, &rid, &type, name);
      tbx_append_menu_item(s.env_menu, reinterpret_cast<const unsigned char*>("\x02XX"));
      tbx_set_menu_item_text(s.env_menu, s.env_count, name);
    }
    tbx_release_resource_memory(h);
  }
  // The loop ends only by its break, so loading is switched on again on every call.
  tbx_set_resource_loading(1);
  s.custom_env_item = static_cast<int16_t>(s.env_count + 1);
  return s.env_count;
}

void build_environment_menu() {
  LiquidMetalState& s = metal_state();
  s.env_menu = tbx_create_menu(kMapMenuId, reinterpret_cast<const unsigned char*>("\x03Map"));
  // Runs even when the menu could not be created, because load_environment_map needs the count to
  // tell a numbered map from the custom one.
  count_map_resources(true);
  if (!s.env_menu) return;
  unsigned char custom[256] = {0};
  get_indexed_pstring(custom, kCustomMapStrings, 1);
  tbx_append_menu_item(s.env_menu, reinterpret_cast<const unsigned char*>("\x02XX"));
  tbx_set_menu_item_text(s.env_menu, s.custom_env_item, custom);
  // Must follow the custom item, since the marks run over that item too.
  check_environment_menu();
  tbx_install_menu(s.env_menu, -1);
}

void check_environment_menu() {
  const LiquidMetalState& s = metal_state();
  if (!s.env_menu) return;
  // Sets or clears every mark, so the previous choice loses its own. An index outside the range
  // leaves none marked.
  for (int16_t i = 1; i <= s.env_count + 1; ++i) tbx_check_menu_item(s.env_menu, i, i == s.options.env_index);
}

// Drops only the pointers to the scratch rows; the map block itself is kept.
void forget_environment_map() {
  LiquidMetalState& s = metal_state();
  s.field_row_a = s.field_row_b = nullptr;
  s.pixel_row = nullptr;
}

void release_environment_map() {
  LiquidMetalState& s = metal_state();
  // The rows lie inside the map block, so their pointers go before the block does.
  forget_environment_map();
  if (s.env_handle) tbx_free_handle(s.env_handle);
  s.env_handle = nullptr;
  s.env_loaded = 0;
}

namespace {

// The brush engine's picture as a map: its rows and columns, then its pixels row by row; none
// when the brush suite has no picture or the block cannot be had.
TbxHandle custom_environment_map() {
  const FloaterPluginGlobals& g = suites();
  const void* found = nullptr;
  const BasicSuite& basic = integrated_basic_suite();
  if (basic.acquire("KMW Go Plugin Brush", 2, &found) != 0 || !found) return nullptr;
  const auto* brush = static_cast<const AIBrushSuite*>(found);
  picture* source = nullptr;
  int32_t unused[3] = {};
  TbxHandle h = nullptr;
  int16_t rows = 0, cols = 0;
  if (brush->kmwGetBrushSourcePicture(&source, &unused[0], &unused[1], &unused[2]) == 0 && source &&
      g.picture->kmwGetPictureSize(source, &rows, &cols) == 0 && rows > 0 && cols > 0) {
    // Computed in 64 bits because two 16-bit counts can exceed a 32-bit size. A picture of 64 by
    // 64 needs 16388 bytes: 4 for the counts and 4 for each pixel.
    const int64_t bytes = int64_t{rows} * cols * 4 + 4;
    if (bytes <= INT32_MAX && block_suite_allocate_handle(g.block, static_cast<int32_t>(bytes), &h) == 0 && h) {
      auto* counts = reinterpret_cast<int16_t*>(*h);
      counts[0] = rows;
      counts[1] = cols;
      auto* pixels = reinterpret_cast<uint32_t*>(counts + 2);
      for (int16_t r = 0; r < rows; ++r)
        g.picture->kmwGetPlaneRow(source, 0, r, 0, cols, pixels + static_cast<ptrdiff_t>(r) * cols);
    } else {
      h = nullptr;
    }
  }
  // Reached whether or not a picture was copied, so each successful acquire is matched by one
  // release.
  basic.release_suite(found);
  return h;
}

}  // namespace

// Returns 1 with the map in place and 0 without one. count_map_resources has to run first: with a
// count of 0 even index 1 would be taken for the custom map. An index below 1 falls back to map 1.
int32_t load_environment_map(int16_t index) {
  LiquidMetalState& s = metal_state();
  if (index == s.env_loaded && s.env_handle) return 1;
  release_environment_map();
  s.env_loaded = index;
  s.env_fallback = 0;
  // Three rows of width + 1 four-byte values: a width of 300 needs 3612 bytes.
  const int32_t scratch = 12 * (s.width + 1);
  int16_t id = index;
  TbxHandle h = nullptr;
  if (index > s.env_count) {
    // The custom map is the brush engine's picture; when there is none, or no room for it, the
    // first map serves and the fallback is noted.
    h = custom_environment_map();
    if (h) {
      // 0 never equals a custom index, so asking for the custom map again fetches the brush
      // picture afresh.
      s.env_loaded = 0;
    } else {
      s.env_loaded = 1;
      s.env_fallback = 1;
      id = 1;
    }
  } else if (index < 1) {
    s.env_loaded = 1;
    s.env_fallback = 1;
    id = 1;
  }
  if (!h) {
    h = tbx_find_resource(kEnvMapType, id);
    if (!h) {
      s.env_loaded = 0;
      return 0;
    }
    // The block is resized below and later freed as a plain handle, so it must stop being a
    // resource first.
    tbx_take_over_resource(h);
  }
  const int32_t map_bytes = tbx_get_handle_size(h);
  // A map whose counts promise more pixels than it holds is refused rather than read past its end.
  const auto* counts = reinterpret_cast<const int16_t*>(*h);
  if (map_bytes < 4 || counts[0] < 1 || counts[1] < 1 || map_bytes < 4 + 4 * int32_t{counts[0]} * counts[1]) {
    tbx_free_handle(h);
    s.env_loaded = 0;
    return 0;
  }
  // Rounds to a multiple of 8 that is 1 to 8 bytes above the sum. A 16388-byte map with 3612 bytes
  // of scratch gives 20008, so the scratch starts at 16396, clear of the pixels.
  const int32_t total = (scratch + map_bytes + 8) / 8 * 8;
  tbx_set_handle_size(h, total);
  if (tbx_last_memory_result() != 0 || tbx_get_handle_size(h) != total) {
    tbx_free_handle(h);
    s.env_loaded = 0;
    return 0;
  }
  s.env_handle = h;
  // Taken only after the resize, which may move the block. The three row pointers hold just as
  // long as the block stays where it is.
  auto* base = reinterpret_cast<uint8_t*>(*h);
  s.field_row_a = reinterpret_cast<float*>(base + total - scratch);
  s.field_row_b = s.field_row_a + (s.width + 1);
  s.pixel_row = reinterpret_cast<uint32_t*>(s.field_row_b + (s.width + 1));
  return 1;
}

// Needs a loaded map, as the handle is not tested here. In a map of 64 rows, row -3 reads row 0
// and row 70 reads row 63.
uint32_t env_pixel(int16_t row, int16_t column) {
  const LiquidMetalState& s = metal_state();
  const auto* map = reinterpret_cast<const int16_t*>(*s.env_handle);
  const int16_t rows = map[0], cols = map[1];
  row = std::clamp<int16_t>(row, 0, static_cast<int16_t>(rows - 1));
  column = std::clamp<int16_t>(column, 0, static_cast<int16_t>(cols - 1));
  const auto* pixels = reinterpret_cast<const uint32_t*>(map + 2);
  return pixels[static_cast<ptrdiff_t>(row) * cols + column];
}

// Fetches all that depends on the layer and returns whether it has a picture. Without one the size
// is 0 and the clip is empty, so stamping and hit testing find nothing to do.
bool set_up_for_layer(cruiser_plugin* layer) {
  LiquidMetalState& s = metal_state();
  const FloaterPluginGlobals& g = suites();
  // The scratch rows were sized for the previous layer's width, so they must not be used with the
  // new one.
  forget_environment_map();
  s.floater = layer;
  s.resource_file = tbx_selected_resource_file();
  // The pointers are cleared before each request so that a request that sets nothing leaves null
  // and not the previous layer's picture.
  s.layer_picture = nullptr;
  s.field_picture = nullptr;
  g.picture->kmwCheckLayer(layer, &s.layer_picture);
  g.picture->kmwGetLayerSource(layer, &s.field_picture);
  s.height = s.width = 0;
  if (s.layer_picture) g.picture->kmwGetPictureSize(s.layer_picture, &s.height, &s.width);
  s.window_port = nullptr;
  g.picture->kmwGetDocumentPort(&s.window_port);
  s.canvas_ = nullptr;
  g.floater->kmwGetFloaterDocument(layer, &s.canvas_);
  g.floater->kmwGetFloaterBounds(layer, &s.bounds);
  s.clip = ShortRect{0, 0, s.height, s.width};
  kmwGetFloaterUpdateRect(g.floater, layer, &s.update_rect);
  return s.layer_picture != nullptr;
}

}  // namespace LiquidMetal
