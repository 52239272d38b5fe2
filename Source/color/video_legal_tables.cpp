/*
 * Turns 8-bit channels into one luma and two chroma sums through precomputed tables, then shrinks
 * the pixels whose signal passes the limits. The tables and limits share one heap block and one
 * scale, where 8192 stands for full luma, so they compare directly. Allocate first, then build for
 * a system, then pass rows; before the build the sums and limits are zero and rows come out
 * unchanged.
 */
#include "color/video_legal_tables.h"

#include <cmath>
#include <new>

#include "app/values/fixed_math.h"
#include "tbx_fixed.h"

namespace {

struct VideoLegalTables {
  int16_t table[9][256];  // Y from R, G, B; then C1 and C2 likewise
  int32_t gamma = 0;      // 16.16
  int32_t chroma_limit = 0;
  int64_t chroma_limit_squared = 0;
  int32_t composite_limit = 0;
};

VideoLegalTables*& tables() {
  static VideoLegalTables* t = nullptr;
  return t;
}

}  // namespace

bool alloc_video_legal_tables() {
  // A second call keeps the existing block and its contents. The parentheses zero the tables,
  // which have no initializer of their own.
  if (!tables()) tables() = new (std::nothrow) VideoLegalTables();
  return tables() != nullptr;
}

void free_video_legal_tables() {
  delete tables();
  tables() = nullptr;
}

void build_video_legal_tables(int16_t system) {
  VideoLegalTables* t = tables();
  if (!t) return;
  const bool pal = system == kVideoPal;
  const double gamma = pal ? 2.8 : 2.2, setup = pal ? 0.0 : 7.5;
  const double ntsc[9] = {0.2989, 0.5866, 0.1144, 0.5959, -0.2741, -0.3218, 0.2113, -0.5227, 0.3113};
  const double phase[9] = {0.2989, 0.5866, 0.1144, -0.1473, -0.2891, 0.4364, 0.6149, -0.5145, -0.1004};
  const double* k = pal ? phase : ntsc;
  // A negative factor gives negative entries, truncated toward zero like the positive ones: for
  // NTSC, table 4 at 255 is -0.2741 * 8192 = -2245.
  for (int c = 0; c < 9; ++c)
    for (int i = 0; i < 256; ++i)
      t->table[c][i] = static_cast<int16_t>(std::trunc(k[c] * 8192 * std::pow(i / 255.0, 1.0 / gamma)));
  t->gamma = static_cast<int32_t>(gamma * 65536 + 0.5);
  // 409600 is 50 * 8192. NTSC gives 409600 / 92.5 = 4428 here and 9963 for the composite limit;
  // PAL gives 4096 and 9830.
  t->chroma_limit = static_cast<int32_t>(409600 / (100 - setup));
  t->chroma_limit_squared = int64_t{t->chroma_limit} * t->chroma_limit;
  t->composite_limit = static_cast<int32_t>((120 - setup) * 8192 / (100 - setup));
}

void legalize_video_row(const uint32_t* row, uint32_t* out, int32_t count) {
  const VideoLegalTables* t = tables();
  if (!t || !row || !out) return;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t px = row[i];
    const int r = px >> 16 & 0xFF, g = px >> 8 & 0xFF, b = px & 0xFF;
    const auto sum = [&](int first) {
      return static_cast<int16_t>(t->table[first][r] + t->table[first + 1][g] + t->table[first + 2][b]);
    };
    const int32_t y = sum(0), c1 = sum(3), c2 = sum(6);
    const int64_t energy = int64_t{c1} * c1 + int64_t{c2} * c2;
    // The square of the chroma that still fits above this luma. Luma stays under 8192, below
    // either composite limit, so squaring hides no negative difference.
    const int64_t room = int64_t{t->composite_limit - y} * (t->composite_limit - y);
    int32_t limit = 0, reached = 0;
    // The tighter limit decides. NTSC yellow (255, 255, 0) has y 7253 and chroma 3668: room is
    // 2710 squared, below 4428 squared, and the sum 10921 exceeds 9963. The factor is (9963 /
    // 10921) to the power 2.2, about 0.817, giving (208, 208, 0).
    if (room < t->chroma_limit_squared) {
      if (energy > room) {
        const auto s = static_cast<int32_t>(y + std::sqrt(static_cast<double>(energy)));
        if (s > t->composite_limit) {
          limit = t->composite_limit;
          reached = s;
        }
      }
    } else if (energy > t->chroma_limit_squared) {
      const auto root = static_cast<int32_t>(std::sqrt(static_cast<double>(energy)));
      if (root > t->chroma_limit) {
        limit = t->chroma_limit;
        reached = root;
      }
    }
    if (reached <= 0) {
      out[i] = px;
      continue;
    }
    // The limit holds for the gamma-corrected signal: the linear channels take its power.
    const int32_t factor = fixed_pow(tbx_fixed_ratio(limit, reached), t->gamma);
    // Adding half of 65536 rounds to the nearest value. The limit is below the reached value here,
    // so the factor shrinks the channels.
    auto scaled = [factor](int c) { return static_cast<uint32_t>((int64_t{c} * factor + 0x8000) >> 16) & 0xFF; };
    out[i] = (px & 0xFF000000u) | scaled(r) << 16 | scaled(g) << 8 | scaled(b);
  }
}
