#include "color/separation_tables.h"

#include <vector>

#include "app/dialogs/alerts.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int kMinGrid = 2;
constexpr int kMaxGrid = 64;
constexpr int32_t kHeaderBytes = 4;

struct SeparationTables {
  bool loaded = false;
  int inks = 0;
  int grid = 0;
  std::vector<uint8_t> entries;  // grid^3 * inks
  std::vector<int32_t> cell;     // per channel value: the lower grid index
  std::vector<int32_t> weight;   // per channel value: the weight of the upper one, 0 ... 256
  uint32_t cached_colour = 0;
  uint32_t cached_inks = 0;
  bool cache_valid = false;
};

SeparationTables& tables() {
  static SeparationTables t;
  return t;
}

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint32_t separate_one(const SeparationTables& t, uint32_t rgb) {
  const int32_t v[3] = {static_cast<int32_t>(rgb >> 16 & 0xFF), static_cast<int32_t>(rgb >> 8 & 0xFF),
                        static_cast<int32_t>(rgb & 0xFF)};
  int32_t lo[3], f[3];
  for (int k = 0; k < 3; ++k) {
    lo[k] = t.cell[static_cast<size_t>(v[k])];
    f[k] = t.weight[static_cast<size_t>(v[k])];
  }
  const int32_t n = t.grid;
  int64_t acc[4] = {};
  for (int corner = 0; corner < 8; ++corner) {
    int64_t w = 1;
    int32_t index = 0;
    for (int k = 0; k < 3; ++k) {
      const bool up = corner >> (2 - k) & 1;
      w *= up ? f[k] : 256 - f[k];
      index = index * n + lo[k] + (up && lo[k] + 1 < n ? 1 : 0);
    }
    if (w == 0) continue;
    const uint8_t* e = &t.entries[static_cast<size_t>(index) * static_cast<size_t>(t.inks)];
    for (int i = 0; i < t.inks; ++i) acc[i] += w * e[i];
  }
  uint32_t ink[4] = {};
  for (int i = 0; i < t.inks; ++i) ink[i] = static_cast<uint32_t>((acc[i] + (int64_t{1} << 23)) >> 24);
  return ink[0] << 24 | ink[1] << 16 | ink[2] << 8 | (t.inks == 4 ? ink[3] : 0);
}

}  // namespace

bool separation_tables_loaded() { return tables().loaded; }

bool load_separation_tables(const unsigned char* name, bool* loaded_by_this_call) {
  SeparationTables& t = tables();
  if (loaded_by_this_call) *loaded_by_this_call = false;
  if (t.loaded) return true;
  TbxHandle h = tbx_find_named_resource(kSeparationResourceType, name);
  if (!h) {
    error_alert(kSeparationMissingMessage);
    return false;
  }
  tbx_load_resource_data(h);
  const int32_t size = *h ? tbx_get_handle_size(h) : 0;
  bool good = size >= kHeaderBytes;
  int inks = 0, grid = 0;
  if (good) {
    const auto* p = reinterpret_cast<const uint8_t*>(*h);
    inks = be16(p);
    grid = be16(p + 2);
    good = (inks == 3 || inks == 4) && grid >= kMinGrid && grid <= kMaxGrid &&
           static_cast<int64_t>(size) >= kHeaderBytes + static_cast<int64_t>(grid) * grid * grid * inks;
  }
  if (!good) {
    tbx_release_resource_memory(h);
    error_alert(kSeparationDamagedMessage);
    return false;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(*h) + kHeaderBytes;
  t.inks = inks;
  t.grid = grid;
  t.entries.assign(p, p + static_cast<size_t>(grid) * grid * grid * inks);
  tbx_release_resource_memory(h);
  t.cell.resize(256);
  t.weight.resize(256);
  for (int32_t v = 0; v < 256; ++v) {
    // Grid point i lies at i * 255 / (grid - 1); the weight of the next point in 1/256ths.
    const int32_t scaled = v * (grid - 1) * 256 / 255;
    int32_t i = scaled >> 8;
    int32_t w = scaled & 0xFF;
    if (i >= grid - 1) {
      i = grid - 1;
      w = 0;
    }
    t.cell[static_cast<size_t>(v)] = i;
    t.weight[static_cast<size_t>(v)] = w;
  }
  t.cache_valid = false;
  t.loaded = true;
  if (loaded_by_this_call) *loaded_by_this_call = true;
  return true;
}

void release_separation_tables(bool loaded_by_this_call) {
  if (!loaded_by_this_call) return;
  SeparationTables& t = tables();
  t.loaded = false;
  t.entries.clear();
  t.entries.shrink_to_fit();
  t.cell.clear();
  t.weight.clear();
  t.cache_valid = false;
}

void separate_row_to_inks(const uint32_t* pixels, uint32_t* out, int32_t n) {
  SeparationTables& t = tables();
  if (!t.loaded) {
    for (int32_t i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t rgb = pixels[i] & 0x00FFFFFF;
    if (!t.cache_valid || rgb != t.cached_colour) {
      t.cached_colour = rgb;
      t.cached_inks = separate_one(t, rgb);
      t.cache_valid = true;
    }
    out[i] = t.cached_inks;
  }
}

void separate_channel_row(const uint32_t* pixels, uint8_t* out, int32_t n, int ink) {
  const int shift = 24 - 8 * (ink & 3);
  for (int32_t i = 0; i < n; ++i) {
    uint32_t inks = 0;
    separate_row_to_inks(pixels + i, &inks, 1);
    out[i] = static_cast<uint8_t>(inks >> shift & 0xFF);
  }
}
