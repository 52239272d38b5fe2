#include "CEmap.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

namespace {

constexpr float kUnit = static_cast<float>(CEmap::kUnitNormal);
constexpr float kMaxChannel = 4080.0f;  // 255 × 16

int16_t to_fixed_4_12(float v) {
  float scaled = std::round(v * kUnit);
  return static_cast<int16_t>(std::clamp(scaled, 0.0f, 32767.0f));
}

// The same for light that may fall short of what a flat surface receives.
int16_t to_signed_fixed_4_12(float v) {
  float scaled = std::round(v * kUnit);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A normal's x and y as unit fractions, brought inside the unit disk.
void unit_normal(float& nx, float& ny, float& nz) {
  float r2 = nx * nx + ny * ny;
  if (r2 > 1.0f) {
    float r = std::sqrt(r2);
    nx /= r;
    ny /= r;
    r2 = 1.0f;
  }
  nz = std::sqrt(std::max(0.0f, 1.0f - r2));
}

// 1 / sqrt(v): an estimate from the exponent bits, refined by one Halley and one Newton step.
float fast_inverse_sqrt(float v) {
  float y = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(v) >> 1));
  const float u = v * y * y;
  y = y * (3.0f + u) / (1.0f + 3.0f * u);
  y = y * (1.5f - 0.5f * v * y * y);
  return y;
}

constexpr uint32_t kHeightBits = 0xFFFFFF;

uint8_t to_channel(float v12) {
  float v = std::clamp(v12, 0.0f, kMaxChannel);
  return static_cast<uint8_t>(std::min(255.0f, std::floor(v / 16.0f + 0.5f)));
}

}  // namespace

CEmap::CEmap() : size(kDefaultTableSize), centre((kDefaultTableSize - 1) / 2) {
  // One white light from the upper left, a little off the viewer's axis.
  const float direction[3] = {-1.0f, 1.0f, 4.0f};
  const float white[3] = {1.0f, 1.0f, 1.0f};
  add_light(1.0f, direction, white, 8);
}

CEmap::~CEmap() { delete[] table; }

bool CEmap::sample_reflected_image(int16_t, int16_t, uint16_t*) { return false; }

void CEmap::init_lightvec() {
  int16_t count = std::clamp<int16_t>(light_count, 0, kLightCapacity);
  for (int16_t i = 0; i < count; ++i) {
    emap_light& l = lights[i];
    float len = std::sqrt(l.direction_x * l.direction_x + l.direction_y * l.direction_y +
                          l.direction_z * l.direction_z);
    if (!(len > 0.0f) || !std::isfinite(len)) {
      l.direction_x = 0.0f;
      l.direction_y = 0.0f;
      l.direction_z = 1.0f;
    } else {
      l.direction_x /= len;
      l.direction_y /= len;
      l.direction_z /= len;
    }
  }
}

bool CEmap::add_light(float brightness, const float direction[3], const float colour[3],
                      int16_t concentration) {
  int16_t capacity = std::min(light_capacity, kLightCapacity);
  if (light_count < 0 || light_count >= capacity) return false;
  emap_light& l = lights[light_count];
  l = emap_light{};
  l.concentration = concentration;
  l.brightness = brightness;
  float len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                        direction[2] * direction[2]);
  if (len > 0.0f && std::isfinite(len)) {
    l.direction_x = direction[0] / len;
    l.direction_y = direction[1] / len;
    l.direction_z = direction[2] / len;
  }
  l.red = colour[0];
  l.green = colour[1];
  l.blue = colour[2];
  ++light_count;
  return true;
}

emap_entry CEmap::light_normal(float nx, float ny) const {
  float nz;
  unit_normal(nx, ny, nz);
  float red = 0.0f, green = 0.0f, blue = 0.0f, highlight = 0.0f;
  int16_t count = std::clamp<int16_t>(light_count, 0, kLightCapacity);
  for (int16_t i = 0; i < count; ++i) {
    const emap_light& l = lights[i];
    float n_dot_l = nx * l.direction_x + ny * l.direction_y + nz * l.direction_z;
    // A light that reaches the flat surface takes light away from a slope turned from it, down
    // to less than nothing past the slope's edge-on angle, so that a low light shades the relief
    // on both sides of every ridge instead of only lifting the sides it lights; a light from
    // behind the surface lights only the slopes that face it.
    const bool reaches_flat = l.direction_z > 0.0f;
    if (!(n_dot_l > 0.0f) && !reaches_flat) continue;
    float strength = l.brightness * exposure;
    red += strength * n_dot_l * l.red;
    green += strength * n_dot_l * l.green;
    blue += strength * n_dot_l * l.blue;
    if (!(n_dot_l > 0.0f)) continue;
    // The light mirrored about the normal, seen from the viewer on the z axis.
    float mirrored_z = 2.0f * n_dot_l * nz - l.direction_z;
    if (mirrored_z > 0.0f) {
      float power = static_cast<float>(std::max<int16_t>(l.concentration, 1));
      highlight += strength * std::pow(mirrored_z, power);
    }
  }
  emap_entry e;
  e.highlight = to_fixed_4_12(highlight);
  e.red = to_signed_fixed_4_12(red);
  e.green = to_signed_fixed_4_12(green);
  e.blue = to_signed_fixed_4_12(blue);
  return e;
}

bool CEmap::compute_map() {
  if (size <= 0) size = kDefaultTableSize;
  int32_t entries = static_cast<int32_t>(size) * size;
  if (!table || table_entries_ != entries) {
    emap_entry* fresh = new (std::nothrow) emap_entry[entries];
    if (!fresh) return false;
    delete[] table;
    table = fresh;
    table_entries_ = entries;
  }
  centre = static_cast<int16_t>((size - 1) / 2);
  float span = centre > 0 ? static_cast<float>(centre) : 1.0f;
  for (int32_t row = 0; row < size; ++row) {
    for (int32_t col = 0; col < size; ++col) {
      table[row * size + col] =
          light_normal(static_cast<float>(col - centre) / span, static_cast<float>(centre - row) / span);
    }
  }
  return true;
}

void CEmap::get_emap(const emap_entry* from, const int16_t* normal, emap_entry* entry) const {
  float nx = static_cast<float>(normal[0]) / kUnit;
  float ny = static_cast<float>(normal[1]) / kUnit;
  if (!from || size <= 0 || centre <= 0) {
    *entry = light_normal(nx, ny);
    return;
  }
  float nz;
  unit_normal(nx, ny, nz);
  int32_t col = centre + static_cast<int32_t>(std::lround(nx * centre));
  int32_t row = centre - static_cast<int32_t>(std::lround(ny * centre));
  col = std::clamp<int32_t>(col, 0, size - 1);
  row = std::clamp<int32_t>(row, 0, size - 1);
  *entry = from[row * size + col];
}

uint32_t CEmap::xrender_shade(const int16_t* normal, const photvecent* light,
                              const uint16_t* colour) {
  const photvecent material = light ? *light : photvecent{};
  emap_entry e;
  get_emap(table, normal, &e);

  float paint = clamp01(material.picture / kUnit);
  float diffuse_gain = material.diffuse * (material.diffuse_gain / kUnit);
  float highlight = (material.specular + std::max(0, static_cast<int>(material.shine)) / kUnit) *
                    (material.highlight_gain / kUnit) * (e.highlight / kUnit);
  // Lit as a surface of its own, not against a flat one: a slope receives no less than nothing.
  const float received[3] = {std::max<int16_t>(e.red, 0) / kUnit, std::max<int16_t>(e.green, 0) / kUnit,
                             std::max<int16_t>(e.blue, 0) / kUnit};
  const float tint[3] = {material.light_red, material.light_green, material.light_blue};

  float lit[3];
  for (int c = 0; c < 3; ++c) {
    float surface = paint * colour[c] + (1.0f - paint) * kMaxChannel;
    lit[c] = surface * (material.ambient + diffuse_gain * received[c]) * tint[c];
    uint32_t hc = (material.highlight_colour >> (16 - 8 * c)) & 0xFF;
    lit[c] += highlight * static_cast<float>(hc * 16);
  }

  return reflected_and_packed(normal, material, lit);
}

uint32_t CEmap::reflected_and_packed(const int16_t* normal, const photvecent& material, float* lit) {
  float reflect = clamp01(std::max(0, static_cast<int>(material.refl)) / kUnit *
                          (material.reflection_gain / kUnit));
  if (reflect > 0.0f) {
    // The viewer's ray mirrored about the normal picks the point of the reflected image.
    float nx = normal[0] / kUnit, ny = normal[1] / kUnit, nz;
    unit_normal(nx, ny, nz);
    float rx = 2.0f * nz * nx, ry = 2.0f * nz * ny;
    auto fraction = [](float v) {
      return static_cast<int16_t>(std::clamp((v + 1.0f) * 0.5f, 0.0f, 1.0f) * 8191.0f);
    };
    uint16_t seen[3] = {0, 0, 0};
    if (sample_reflected_image(fraction(rx), fraction(-ry), seen)) {
      for (int c = 0; c < 3; ++c) lit[c] = (1.0f - reflect) * lit[c] + reflect * seen[c];
    }
  }

  return (static_cast<uint32_t>(to_channel(lit[0])) << 16) |
         (static_cast<uint32_t>(to_channel(lit[1])) << 8) | to_channel(lit[2]);
}

float CEmap::normal_slope() const { return static_cast<float>(amount) * depth_scale / 100.0f; }

void CEmap::normal_from_slope(float slope, int32_t to_left, int32_t from_above, int16_t* normal) {
  const float fx = static_cast<float>(to_left) * slope;
  const float fy = static_cast<float>(from_above) * slope;
  const float k = 127.0f * fast_inverse_sqrt(1.0f + fx * fx + fy * fy);
  normal[0] = static_cast<int16_t>(std::clamp(static_cast<int32_t>(fx * k) * 16, -2047, 2047));
  normal[1] = static_cast<int16_t>(std::clamp(static_cast<int32_t>(fy * k) * 16, -2047, 2047));
}

void CEmap::normal_from_differences(int32_t to_left, int32_t from_above, int16_t* normal) const {
  normal_from_slope(normal_slope(), to_left, from_above, normal);
}

void CEmap::compute_normals(const uint32_t* depth, const uint32_t* above, uint32_t* normal,
                            const uint32_t* left, int16_t count) const {
  const float slope = normal_slope();
  for (int16_t i = 0; i < count; ++i) {
    const auto z = static_cast<int32_t>(depth[i] & kHeightBits);
    int16_t n[2];
    normal_from_slope(slope, static_cast<int32_t>(left[i] & kHeightBits) - z,
                      z - static_cast<int32_t>(above[i] & kHeightBits), n);
    normal[i] = static_cast<uint16_t>(n[0]) | static_cast<uint32_t>(static_cast<uint16_t>(n[1])) << 16;
  }
}

photvecent CEmap::paint_material() const {
  photvecent material;
  material.picture = picture;
  material.shine = shine;
  material.refl = refl;
  return material;
}

uint32_t CEmap::shade_colour(const int16_t* normal, const photvecent& material, uint32_t c) {
  // Relief is lit against the unpainted surface: where the paint has no height the picture keeps
  // its colour, whatever the lights' angle and shine, so a single impasto stroke does not wash out
  // or glaze the rest of the painting. Slopes still take the same light and highlight the map
  // gives them beside a flat surface, and the exposure still brightens or darkens the whole.
  emap_entry lit_entry, flat_entry;
  get_emap(table, normal, &lit_entry);
  const int16_t flat_normal[2] = {0, 0};
  get_emap(table, flat_normal, &flat_entry);

  const float paint = clamp01(material.picture / kUnit);
  const float diffuse_gain = material.diffuse * (material.diffuse_gain / kUnit);
  const float highlight = (material.specular + std::max(0, static_cast<int>(material.shine)) / kUnit) *
                          (material.highlight_gain / kUnit) *
                          (static_cast<float>(lit_entry.highlight - flat_entry.highlight) / kUnit);
  const int16_t lit_received[3] = {lit_entry.red, lit_entry.green, lit_entry.blue};
  const int16_t flat_received[3] = {flat_entry.red, flat_entry.green, flat_entry.blue};
  const float tint[3] = {material.light_red, material.light_green, material.light_blue};
  // The flat surface's light at an exposure of one is the level that shows the colour as it is.
  const float per_exposure = exposure > 0.0f ? 1.0f / exposure : 1.0f;

  float lit[3];
  for (int ch = 0; ch < 3; ++ch) {
    const int shift = 16 - 8 * ch;
    const float colour = static_cast<float>(((c >> shift) & 0xFF) << 4);
    const float surface = paint * colour + (1.0f - paint) * kMaxChannel;
    const float level = material.ambient + diffuse_gain * (lit_received[ch] / kUnit);
    const float flat_level = material.ambient + diffuse_gain * (flat_received[ch] / kUnit) * per_exposure;
    lit[ch] = surface * (flat_level > 0.0f ? level / flat_level : level) * tint[ch];
    const uint32_t hc = (material.highlight_colour >> shift) & 0xFF;
    lit[ch] += highlight * static_cast<float>(hc * 16);
  }
  return reflected_and_packed(normal, material, lit);
}

void CEmap::render_shaded(const uint32_t* colour, const uint32_t* normal, uint32_t* shaded,
                          int16_t count) {
  const photvecent material = paint_material();
  for (int16_t i = 0; i < count; ++i) {
    const int16_t n[2] = {static_cast<int16_t>(normal[i] & 0xFFFF), static_cast<int16_t>(normal[i] >> 16)};
    shaded[i] = shade_colour(n, material, colour[i]);
  }
}
