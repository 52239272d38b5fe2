/*
 * Builds a tiling texture in the frequency domain and turns it into pixels. The synthesis fills a
 * square spectrum with amplitudes and random phases, hands it to the two-dimensional transform,
 * takes the magnitudes as heights, stretches them to 0..1 and writes grey or slope colours row by
 * row to a canvas or a preview buffer. The two-dimensional transform runs the one-dimensional one
 * over rows and then columns, and all of them share one cosine table kept between calls until the
 * length changes or it is released. Working memory is owned by local blocks, so every early return
 * gives it back. Progress and cancelling exist only outside previews, and each stage that is begun
 * is ended before the function returns.
 */
#include "effects/fractal/fractal_texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "app/values/random_numbers.h"
#include "document/tree/canvas.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

// String list 1: the titles of the three stages.
constexpr int16_t kTransformTitle = 400;
constexpr int16_t kSpectrumTitle = 401;
constexpr int16_t kOutputTitle = 402;
constexpr int32_t kPhaseSteps = 4096;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kTwoPiSingle = 6.2831854820251465f;
constexpr float kCornerValue = 0.70710671f;

// The transform's cosine table, kept for the next transform of the same length.
struct CosineTable {
  TbxHandle block = nullptr;
  int32_t n = 0;
};
CosineTable& cosine_table() {
  static CosineTable table;
  return table;
}

// A block from the Toolbox layer, asked of the tile engine first so that the texture's memory
// comes out of the image budget.
struct Block {
  void* p = nullptr;
  // The tile engine must agree before the allocation is tried; p stays null if either step fails,
  // and the destructor then has nothing to free.
  bool take(size_t bytes) {
    if (!IRIP::GetTileManager().memory_prep(bytes)) return false;
    p = tbx_alloc_block(static_cast<int32_t>(bytes));
    return p != nullptr;
  }
  ~Block() {
    if (p) tbx_free_block(p);
  }
};

void begin_stage(int16_t title_item) {
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 1, title_item);
  begin_progress(title);
}

// Progress as a 16-bit fraction: 1 of 2 gives 32768. A finished whole would give 65536, which does
// not fit, so the result stops at 65535; a whole of zero gives 0.
uint16_t ratio16(int64_t part, int64_t whole) {
  return static_cast<uint16_t>(std::min<int64_t>(whole > 0 ? part * 65536 / whole : 0, 0xFFFF));
}

// The direction of a slope vector as a byte: the angle from 0 to 2 pi over 255.
int32_t direction_byte(float y, float x) {
  float theta = std::atan2(y, x);
  // atan2 answers from -pi to pi, so negative angles are moved up by a turn. A vector with y = -1
  // and x = 0 becomes 3 pi / 2 and gives 191 after truncation; a flat spot, with both zero, gives
  // 0.
  if (theta < 0) theta += kTwoPiSingle;
  return static_cast<int32_t>(theta * 255.0f / kTwoPiSingle);
}

int32_t grey_byte(float n) { return std::clamp(static_cast<int32_t>(255.0f * n + 0.5f), 0, 255); }

}  // namespace

FractalTextureSettings& fractal_texture_settings() {
  static FractalTextureSettings settings;
  return settings;
}

// Clears the kept pointer and length along with the memory, so a second call finds nothing to free
// and the next transform sees that it must build a table.
void release_fft_cosine_table() {
  CosineTable& kept = cosine_table();
  if (kept.block) tbx_free_handle(kept.block);
  kept = CosineTable{};
}

bool fft_1d(std::complex<float>* x, int32_t n) {
  if (!x || n < 1) return false;
  int32_t log2n = 0;
  for (int32_t m = n; m > 1; m /= 2) ++log2n;
  CosineTable& kept = cosine_table();
  // The table covers one full period for exactly n points and cannot serve another length. The
  // length is stored only after the table is filled.
  if (kept.n != n || !kept.block) {
    if (kept.block) tbx_free_handle(kept.block);
    kept.block = tbx_alloc_handle(n * static_cast<int32_t>(sizeof(float)));
    kept.n = 0;
    if (!kept.block) {
      tbx_beep(1);
      return false;
    }
    auto* table = reinterpret_cast<float*>(*kept.block);
    for (int32_t k = 0; k < n; ++k) table[k] = static_cast<float>(std::cos(kTwoPi * k / n));
    kept.n = n;
  }
  const auto* table = reinterpret_cast<const float*>(*kept.block);
  // Puts the values in bit-reversed order, with j as the mirrored counter of i. Swapping only when
  // i < j exchanges each pair once: for n = 8 these are 1 with 4 and 3 with 6. The loop has to
  // stop before the last index, where j has all bits set and the carry loop below would bring k to
  // 0 and never end.
  for (int32_t i = 0, j = 0; i < n - 1; ++i) {
    if (i < j) std::swap(x[i], x[j]);
    int32_t k = n / 2;
    while (k <= j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
  for (int32_t s = 1; s <= log2n; ++s) {
    // Each stage joins pairs of blocks of h values into blocks of L, and there are g such blocks.
    const int32_t L = 1 << s, h = L / 2, g = n / L;
    // The sine is read from the cosine table three quarters of a period ahead. For n = 8, si
    // starts at 6, where the cosine of 270 degrees is 0, the sine of 0; both indices then advance
    // together and wrap at n.
    int32_t ci = 0, si = 3 * n / 4;
    for (int32_t k = 0; k < h; ++k) {
      const float c = table[ci], sn = table[si];
      for (int32_t m = 0; m < g; ++m) {
        const int32_t p = k + m * L, q = p + h;
        // Multiplies x[q] by c + i sn with three multiplications instead of four: t1 is shared, tr
        // comes to re * c - im * sn and ti to re * sn + im * c.
        const float t1 = (c + sn) * x[q].imag();
        const float tr = (x[q].real() + x[q].imag()) * c - t1;
        const float ti = (x[q].real() - x[q].imag()) * sn + t1;
        const std::complex<float> t(tr, ti);
        // x[q] must be written first, since both results need the old x[p].
        x[q] = x[p] - t;
        x[p] = x[p] + t;
      }
      ci = (ci + g) % n;
      si = (si + g) % n;
    }
  }
  // Scaling by one over the root of n in each pass makes the rows and columns together scale by 1
  // / n.
  const float scale = 1.0f / std::sqrt(static_cast<float>(n));
  for (int32_t i = 0; i < n; ++i) x[i] *= scale;
  return true;
}

bool fft_2d(std::complex<float>* data, int16_t n, bool quiet) {
  Block line;
  if (!line.take(8 * static_cast<size_t>(n))) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  auto* buffer = static_cast<std::complex<float>*>(line.p);
  if (!quiet) begin_stage(kTransformTitle);
  bool ok = true;
  for (int32_t i = 0; i < n && ok; ++i) {
    ok = fft_1d(data + static_cast<size_t>(i) * n, n);
    // The answer of set_progress is not looked at here, so a cancel does not stop the transform.
    // Rows fill the first half of the bar and columns the second.
    if (!quiet) set_progress(ratio16(i, 2 * n), true);
  }
  for (int32_t i = 0; i < n && ok; ++i) {
    // fft_1d needs contiguous values, so each column is gathered in the buffer, transformed there
    // and written back only on success.
    for (int32_t y = 0; y < n; ++y) buffer[y] = data[static_cast<size_t>(y) * n + i];
    ok = fft_1d(buffer, n);
    for (int32_t y = 0; y < n && ok; ++y) data[static_cast<size_t>(y) * n + i] = buffer[y];
    if (!quiet) set_progress(ratio16(i + n, 2 * n), true);
  }
  if (!quiet) end_progress();
  return ok;
}

bool synthesize_fractal_texture(int16_t edge, canvas* target, bool preview, double power, float feature_size,
                                float angle, float thinness, float softness, uint32_t* preview_pixels,
                                int16_t output_mode) {
  const int32_t E = edge;
  // The bit test admits powers of two only, as the transform requires: 512 & 511 is 0, while 6 & 5
  // is 4.
  if (E <= 0 || (E & (E - 1)) != 0 || (!preview && !target) || (preview && !preview_pixels)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  Block spectrum_block, row_block, phase_block, amplitude_block;
  if (!spectrum_block.take(8 * static_cast<size_t>(E) * E) || !row_block.take(4 * static_cast<size_t>(E)) ||
      !phase_block.take(8 * static_cast<size_t>(kPhaseSteps)) || !amplitude_block.take(12 * static_cast<size_t>(E))) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  auto* spectrum = static_cast<std::complex<float>*>(spectrum_block.p);
  std::fill_n(spectrum, static_cast<size_t>(E) * E, std::complex<float>{});
  auto* row = static_cast<uint32_t*>(row_block.p);
  auto* phases = static_cast<float*>(phase_block.p);  // sine, cosine
  // One sine and cosine pair for each of the 4096 phases. The count must match the 12-bit mask
  // that picks a phase below.
  for (int32_t i = 0; i < kPhaseSteps; ++i) {
    const double a = i * (1.0 / kPhaseSteps) * 2.0 * M_PI;
    phases[2 * i] = static_cast<float>(std::sin(a));
    phases[2 * i + 1] = static_cast<float>(std::cos(a));
  }
  // The default power of -1.5 gives an exponent of -2, so frequency 4 gets an amplitude of 1/16.
  const float e = static_cast<float>(power - 0.5);
  auto* amplitudes = static_cast<float*>(amplitude_block.p);
  const int32_t amplitude_count = 3 * E;
  amplitudes[0] = 0.0f;
  // Entry i holds the amplitude for frequency i / 4. Entry 0 is set apart because zero to a
  // negative power is infinite. Without stretching, the largest radius is about 0.707 E, or index
  // 2.83 E, which lies inside the 3 E entries.
  for (int32_t i = 1; i < amplitude_count; ++i) amplitudes[i] = std::pow(static_cast<float>(i * 0.25), e);

  const bool filter = !(softness == 0.0f && thinness == 1.0f && (feature_size == 1.0f || feature_size == 0.0f));
  const double f0 = 1.0 / static_cast<double>(feature_size);
  // The band runs from f0 to f1, and softness pulls f1 down from E / 2 towards f0. With E = 512,
  // feature size 0.25 and softness 0.5, f0 is 4 and f1 is 130; the ramps then run from 3.5 to 4.5
  // and from 113.75 to 146.25.
  const double f1 = (E * 0.5 - f0) * (1.0 - softness) + f0;
  const double a = f0 - 0.125 * f0, b = f0 + 0.125 * f0, c = f1 - 0.125 * f1, d = f1 + 0.125 * f1;
  const double cos_a = std::cos(static_cast<double>(angle)), sin_a = std::sin(static_cast<double>(angle));

  if (!preview) {
    clear_user_abort();
    begin_stage(kSpectrumTitle);
  }
  bool stopped = false;
  for (int32_t y = 0; y < E && !stopped; ++y) {
    // The upper half of the indices stands for negative frequencies: with E = 8, index 4 stays 4
    // and index 5 becomes -3.
    const int32_t fy = y <= E - y ? y : y - E;
    for (int32_t x = 0; x < E; ++x) {
      const int32_t fx = x <= E - x ? x : x - E;
      double r = 0.0;
      int32_t r16 = 0;
      if (thinness >= 1.0f) {
        r16 = fixed_hypot(fy * 65536, fx * 65536);
        r = r16 / 65536.0;
      } else {
        // Dividing by a thinness below 1 makes frequencies along v count as higher: with thinness
        // 0.5 and no angle, fy = 4 and fx = 0 give r = 8. At thinness 1 the shape is round, so the
        // angle is not needed.
        double u = fx, v = fy / static_cast<double>(thinness);
        if (angle != 0.0f) {
          u = cos_a * fx - sin_a * fy;
          v = (sin_a * fx + cos_a * fy) / thinness;
        }
        r = std::sqrt(u * u + v * v);
        r16 = static_cast<int32_t>(std::min(r * 65536 + 0.5, 2147483647.0));
      }
      float amplitude = 0.0f;
      if (r > 0.0) {
        // The curve is steep at low frequencies, so it is computed exactly there. From 10 up the
        // radius is rounded to the nearest quarter: 10.3 takes entry 41, the amplitude for 10.25.
        if (r < 10.0) {
          amplitude = std::pow(static_cast<float>(r), e);
        } else {
          const int32_t k = (r16 + 0x2000) >> 14;
          amplitude = k < amplitude_count ? amplitudes[k] : std::pow(static_cast<float>(r), e);
        }
      }
      std::complex<float>& z = spectrum[static_cast<size_t>(y) * E + x];
      if (filter) {
        // Cells outside the band leave before the generator advances. Moving that step would
        // change the phases of the cells that follow, and so the texture a given seed produces.
        if (r < a || r > d) {
          z = 0.0f;
          continue;
        }
        if (r < b) {
          // A smooth ramp from 0 at a to 1 at b; with a = 3.5, b = 4.5 and r = 4, t is 0.5 and
          // half the amplitude remains. The upper ramp mirrors it, from 1 at c to 0 at d.
          const double t = (r - a) / (b - a);
          amplitude = static_cast<float>(amplitude * (3 - 2 * t) * t * t);
        } else if (r > c) {
          const double t = (r - c) / (d - c);
          amplitude = static_cast<float>(amplitude * (1 - 3 * t * t + 2 * t * t * t));
        }
      }
      advance_random_seed();
      const int32_t p = (g_random_state >> 16) & 0xFFF;
      z = std::complex<float>(amplitude * phases[2 * p + 1], amplitude * phases[2 * p]);
    }
    if (!preview && set_progress(ratio16(y, E), true)) stopped = true;
  }
  if (!preview) {
    end_progress();
    if (user_abort_requested) return false;
  }
  // The zero frequency was left without amplitude by the loop. It gets magnitude 1 here, split
  // equally between the real and imaginary parts.
  spectrum[0] = std::complex<float>(kCornerValue, kCornerValue);
  if (!fft_2d(spectrum, edge, preview)) return false;

  // The real parts become the magnitudes, then the magnitudes normalised to 0..1.
  if (!preview) begin_stage(kOutputTitle);
  const size_t count = static_cast<size_t>(E) * E;
  // The range is seeded before the loop overwrites the first real part with its magnitude. The
  // imaginary parts are left over after this and are not read again.
  float lo = std::abs(spectrum[0]), hi = lo;
  for (size_t i = 0; i < count; ++i) {
    const float m = std::sqrt(spectrum[i].real() * spectrum[i].real() + spectrum[i].imag() * spectrum[i].imag());
    spectrum[i].real(m);
    lo = std::min(lo, m);
    hi = std::max(hi, m);
  }
  stopped = false;
  for (int32_t y = 0; y < E && !stopped; ++y) {
    for (int32_t x = 0; x < E; ++x) {
      std::complex<float>& z = spectrum[static_cast<size_t>(y) * E + x];
      // A completely flat result becomes 0 instead of dividing by zero.
      z.real(hi == lo ? 0.0f : (z.real() - lo) / (hi - lo));
    }
    if (!preview && set_progress(static_cast<uint16_t>(ratio16(y, E) / 2), true)) stopped = true;
  }
  if (!preview) {
    end_progress();
    if (user_abort_requested) return false;
  }
  auto n_at = [&](int32_t y, int32_t x) {
    // Adding E before the remainder lets -1 reach the opposite edge, so slopes at the border also
    // fit when the texture is tiled.
    return spectrum[static_cast<size_t>((y + E) % E) * E + static_cast<size_t>((x + E) % E)].real();
  };
  float min_l = 0, max_l = 0, min_u = 0, max_u = 0;
  if (output_mode == 3)
    for (int32_t y = 0; y < E; ++y)
      for (int32_t x = 0; x < E; ++x) {
        const float n = n_at(y, x), dl = n_at(y, x - 1) - n, du = n_at(y - 1, x) - n;
        min_l = std::min(min_l, dl);
        max_l = std::max(max_l, dl);
        min_u = std::min(min_u, du);
        max_u = std::max(max_u, du);
      }
  // The slopes are stretched to 0..255 over their own range: with extremes of -0.25 and 0.25 the
  // scale is 510, and a level spot gives 127. An empty range gets scale 0.
  const float scale_l = max_l == min_l ? 0.0f : 255.0f / (max_l - min_l);
  const float scale_u = max_u == min_u ? 0.0f : 255.0f / (max_u - min_u);
  if (!preview) begin_stage(kOutputTitle);
  IPictureDatabase* db = preview ? nullptr : target->plane_database(plane_colour);
  stopped = false;
  for (int32_t y = 0; y < E && !stopped; ++y) {
    for (int32_t x = 0; x < E; ++x) {
      const float n = n_at(y, x), dl = n_at(y, x - 1) - n, du = n_at(y - 1, x) - n;
      const int32_t g = grey_byte(n);
      int32_t red = g, green = g, blue = g;
      if (output_mode == 2) {
        red = direction_byte(du, dl);
      } else if (output_mode == 3) {
        red = direction_byte(du, dl);
        green = static_cast<int32_t>((dl - min_l) * scale_l);
        blue = static_cast<int32_t>((du - min_u) * scale_u);
      }
      row[x] = 0xFF000000u | static_cast<uint32_t>(red & 0xFF) << 16 | static_cast<uint32_t>(green & 0xFF) << 8 |
               static_cast<uint32_t>(blue & 0xFF);
    }
    if (preview) {
      std::copy(row, row + E, preview_pixels + static_cast<size_t>(y) * E);
      continue;
    }
    if (db) db->pb_put(static_cast<int16_t>(y), 0, edge, row);
    // Normalising used the first half of the bar and this loop uses the second. A cancel here
    // returns false with the rows so far already in the canvas.
    if (set_progress(static_cast<uint16_t>(0x8000 + ratio16(y, E) / 2), true)) stopped = true;
  }
  if (!preview) {
    end_progress();
    if (user_abort_requested) return false;
  }
  return true;
}
