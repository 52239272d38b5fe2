/*
 * Copies the lighting of an impasto surface map to and from a block of bytes with fixed offsets.
 * Packing clears the block and writes the settings and the whole light table; unpacking reads the
 * same offsets, limits the counts, replaces floats that are not finite and then has the map
 * compute its table again. Both directions share the offsets, so a change to one must be made in
 * the other.
 */
#include "effects/impasto_lighting_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CEmap.h"
#include "effects/emap_impasto.h"

namespace {

constexpr int32_t kLightCountAt = 4;
// The table has twenty slots of 32 bytes, so it ends at 6 + 640 = 646, where the exposure starts.
constexpr int32_t kLightsAt = 6;
constexpr int32_t kLightBytes = 32;
constexpr int32_t kExposureAt = 646;
constexpr int32_t kVectorAt = 650;
constexpr int32_t kDepthScaleAt = 662;

// Copied bytewise because the floats are not aligned: the first one lies at offset 10. The byte
// order is the machine's own.
template <typename T>
void put(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}
template <typename T>
T get(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void emap_impasto::pack_lighting(packed_emap_impasto* record) const {
  if (!record) return;
  uint8_t* block = record->bytes;
  // Bytes no field covers, such as 672 to 675, are thereby zero.
  std::memset(block, 0, kImpastoLightingBytes);
  put<int16_t>(block + kLightCountAt, light_count);
  // Slots past light_count are written too, so unpacking restores the full table.
  for (int i = 0; i < CEmap::kLightCapacity; ++i) {
    uint8_t* l = block + kLightsAt + i * kLightBytes;
    const emap_light& light = lights[i];
    put<int16_t>(l, light.word);
    put<int16_t>(l + 2, light.concentration);
    const float values[7] = {light.brightness, light.direction_x, light.direction_y, light.direction_z,
                             light.red,        light.green,       light.blue};
    for (int k = 0; k < 7; ++k) put<float>(l + 4 + 4 * k, values[k]);
  }
  put<float>(block + kExposureAt, exposure);
  for (int k = 0; k < 3; ++k) put<float>(block + kVectorAt + 4 * k, saved_vector[k]);
  put<float>(block + kDepthScaleAt, depth_scale);
  put<int16_t>(block + 666, amount);
  put<int16_t>(block + 668, picture);
  put<int16_t>(block + 670, shine);
  put<int16_t>(block + 676, refl);
}

void unpack_impasto_lighting(CEmap* map, const uint8_t* block) {
  if (!map || !block) return;
  // Held to the table's size, so later loops over the lights stay inside the array.
  map->light_count = std::clamp<int16_t>(get<int16_t>(block + kLightCountAt), 0, CEmap::kLightCapacity);
  map->light_capacity = CEmap::kLightCapacity;
  for (int i = 0; i < CEmap::kLightCapacity; ++i) {
    const uint8_t* l = block + kLightsAt + i * kLightBytes;
    emap_light& light = map->lights[i];
    light.word = get<int16_t>(l);
    light.concentration = get<int16_t>(l + 2);
    float* values[7] = {&light.brightness, &light.direction_x, &light.direction_y, &light.direction_z,
                        &light.red,        &light.green,       &light.blue};
    for (int k = 0; k < 7; ++k) *values[k] = finite_or(get<float>(l + 4 + 4 * k), 0.0f);
  }
  map->exposure = finite_or(get<float>(block + kExposureAt), 1.0f);
  map->depth_scale = finite_or(get<float>(block + kDepthScaleAt), 1.0f / 1024.0f);
  for (int k = 0; k < 3; ++k) map->saved_vector[k] = finite_or(get<float>(block + kVectorAt + 4 * k), 0.0f);
  map->amount = std::clamp<int16_t>(get<int16_t>(block + 666), 0, 200);
  map->picture = get<int16_t>(block + 668);
  map->shine = get<int16_t>(block + 670);
  map->refl = get<int16_t>(block + 676);
  // Comes last, because the computation must see all the restored settings.
  map->init_lightvec();
  map->compute_map();
}
