#include "effects/impasto_lighting_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CEmap.h"
#include "document/tree/canvas.h"

namespace {

constexpr int32_t kLightsAt = 6;
constexpr int32_t kLightBytes = 32;
constexpr int32_t kExposureAt = 646;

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

bool export_impasto_lighting(const canvas& c, uint8_t* block) {
  if (!block) return false;
  std::memset(block, 0, kImpastoLightingBytes);
  const CEmap* map = c.lighting_map;
  if (!map) return false;
  put<int16_t>(block, map->light_count);
  put<int16_t>(block + 2, map->light_capacity);
  put<int16_t>(block + 4, map->size);
  for (int i = 0; i < CEmap::kLightCapacity; ++i) {
    uint8_t* l = block + kLightsAt + i * kLightBytes;
    const emap_light& light = map->lights[i];
    put<int16_t>(l, light.word);
    put<int16_t>(l + 2, light.concentration);
    const float values[7] = {light.brightness, light.direction_x, light.direction_y, light.direction_z,
                             light.red,        light.green,       light.blue};
    for (int k = 0; k < 7; ++k) put<float>(l + 4 + 4 * k, values[k]);
  }
  put<float>(block + kExposureAt, map->exposure);
  put<float>(block + kExposureAt + 4, map->depth_scale);
  for (int k = 0; k < 3; ++k) put<float>(block + kExposureAt + 8 + 4 * k, map->saved_vector[k]);
  put<int16_t>(block + 666, map->amount);
  put<int16_t>(block + 668, map->picture);
  put<int16_t>(block + 670, map->shine);
  put<int16_t>(block + 676, map->refl);
  return true;
}

void unpack_impasto_lighting(CEmap* map, const uint8_t* block) {
  if (!map || !block) return;
  map->light_count = std::clamp<int16_t>(get<int16_t>(block), 0, CEmap::kLightCapacity);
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
  map->depth_scale = finite_or(get<float>(block + kExposureAt + 4), 1.0f / 1024.0f);
  for (int k = 0; k < 3; ++k) map->saved_vector[k] = finite_or(get<float>(block + kExposureAt + 8 + 4 * k), 0.0f);
  map->amount = std::clamp<int16_t>(get<int16_t>(block + 666), 0, 200);
  map->picture = get<int16_t>(block + 668);
  map->shine = get<int16_t>(block + 670);
  map->refl = get<int16_t>(block + 676);
  map->init_lightvec();
  map->compute_map();
}
