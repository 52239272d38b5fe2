#include "wet/liquid_ink_deposit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "built_dab.h"

namespace dabworks {

namespace {

enum InkType : int16_t {
  kInkPlusColor = 1,
  kInkOnly = 2,
  kColorOnly = 3,
  kSoftenInkPlusColor = 4,
  kSoftenInkOnly = 5,
  kSoftenColorOnly = 6,
  kResist = 7,
  kErase = 8,
  kPresoftenedInkPlusColor = 9,
};

constexpr float kNoInk = -0.5f;

bool softens(int16_t t) { return t == kSoftenInkPlusColor || t == kSoftenInkOnly || t == kSoftenColorOnly || t == kPresoftenedInkPlusColor; }
bool lays_ink(int16_t t) {
  return t == kInkPlusColor || t == kInkOnly || t == kSoftenInkPlusColor || t == kSoftenInkOnly || t == kPresoftenedInkPlusColor;
}
bool lays_colour(int16_t t) {
  return t == kInkPlusColor || t == kColorOnly || t == kSoftenInkPlusColor || t == kSoftenColorOnly ||
         t == kPresoftenedInkPlusColor;
}

uint32_t mix(uint32_t from, uint32_t to, uint32_t w) {
  uint32_t out = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int32_t a = static_cast<int32_t>((from >> shift) & 0xFF), b = static_cast<int32_t>((to >> shift) & 0xFF);
    out |= static_cast<uint32_t>(a + ((b - a) * static_cast<int32_t>(w) + (b >= a ? 32767 : -32767)) / 65535) << shift;
  }
  return out;
}

}  // namespace

int32_t liquid_ink_smoothing_reach(double smoothness, double radius) {
  if (!std::isfinite(smoothness) || !std::isfinite(radius) || smoothness <= 0 || radius <= 0) return 0;
  // A bristle's ink flows at the most over half the dab; the cap keeps the sums in 32 bits.
  const double reach = std::min(smoothness, 2.0) * radius * 0.25;
  return static_cast<int32_t>(std::lround(std::min(reach, 100.0)));
}

void smooth_liquid_ink_footprint(const Footprint& in, int32_t reach, Footprint& out) {
  const int32_t w = in.width(), h = in.height();
  const int32_t ow = w + 2 * reach, oh = h + 2 * reach, box = 2 * reach + 1;
  out.rect = Rect{static_cast<int16_t>(in.rect.top - reach), static_cast<int16_t>(in.rect.left - reach),
                  static_cast<int16_t>(in.rect.bottom + reach), static_cast<int16_t>(in.rect.right + reach)};
  out.row_spans.clear();
  out.colours.clear();
  out.coverage.resize(static_cast<size_t>(ow) * oh);
  // Across: each out column x sums the in columns x - 2·reach to x (its square centred on in
  // column x - reach); outside a row's span the stamp's weights are zero.
  // Every dab of a smooth liquid ink brush comes here: the sums keep their room from dab to dab.
  thread_local std::vector<uint32_t> across, row;
  across.assign(static_cast<size_t>(ow) * h, 0);
  row.resize(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    int32_t begin = 0, end = w;
    if (!in.row_spans.empty()) begin = std::max(0, static_cast<int32_t>(in.row_spans[static_cast<size_t>(y)].begin)),
                               end = std::min(w, static_cast<int32_t>(in.row_spans[static_cast<size_t>(y)].end));
    std::fill(row.begin(), row.end(), 0u);
    for (int32_t x = begin; x < end; ++x) row[static_cast<size_t>(x)] = in.coverage[static_cast<size_t>(y) * w + x];
    uint32_t sum = 0;
    uint32_t* to = across.data() + static_cast<size_t>(y) * ow;
    for (int32_t x = 0; x < ow; ++x) {
      if (x < w) sum += row[static_cast<size_t>(x)];
      if (x - box >= 0 && x - box < w) sum -= row[static_cast<size_t>(x - box)];
      to[x] = sum;
    }
  }
  // Down, the same way; the square's sum over its area, rounded.
  const uint32_t area = static_cast<uint32_t>(box) * static_cast<uint32_t>(box);
  for (int32_t x = 0; x < ow; ++x) {
    uint32_t sum = 0;
    for (int32_t y = 0; y < oh; ++y) {
      if (y < h) sum += across[static_cast<size_t>(y) * ow + x];
      if (y - box >= 0 && y - box < h) sum -= across[static_cast<size_t>(y - box) * ow + x];
      out.coverage[static_cast<size_t>(y) * ow + x] = static_cast<uint16_t>((sum + area / 2) / area);
    }
  }
}

LiquidInkLoad liquid_ink_load(int16_t liquid_ink_type, double volume, uint32_t colour) {
  LiquidInkLoad load;
  load.type = liquid_ink_type >= kInkPlusColor && liquid_ink_type <= kPresoftenedInkPlusColor ? liquid_ink_type
                                                                                            : static_cast<int16_t>(kInkPlusColor);
  const double v = std::isfinite(volume) ? std::max(volume, 0.0) : 0.0;
  load.ink = static_cast<float>(softens(load.type) ? v / 2.0 : v);
  load.colour = colour & 0x00FFFFFFu;
  return load;
}

void deposit_liquid_ink(const LiquidInkLoad& load, uint32_t w, uint32_t& amount, uint32_t& colour) {
  if (softens(load.type)) w = (w * w + 32767u) / 65535u;
  if (w == 0) return;
  const float a = static_cast<float>(w) * (1.0f / 65535.0f);
  float m;
  std::memcpy(&m, &amount, sizeof m);
  if (!std::isfinite(m)) m = kNoInk;
  const bool had_ink = m > kNoInk;
  if (lays_colour(load.type) && (load.type != kColorOnly && load.type != kSoftenColorOnly ? true : had_ink))
    colour = had_ink ? mix(colour & 0x00FFFFFFu, load.colour, w) : load.colour;
  if (lays_ink(load.type)) {
    // A resist lies below the no-ink level (down to -1 at full strength) and refuses ink by its
    // share, so that ink laid later leaves the resisted paper clear.
    const float resisted = std::clamp((kNoInk - m) / (kNoInk + 1.0f), 0.0f, 1.0f);
    if (load.ink > m) m += a * (1.0f - resisted) * (load.ink - m);
  } else if (load.type == kResist) {
    m -= a * (m + 1.0f);
  } else if (load.type == kErase) {
    m -= a * (m - kNoInk);
  }
  std::memcpy(&amount, &m, sizeof m);
}

}  // namespace dabworks
