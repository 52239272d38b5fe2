#include "grain/paper_grain.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

namespace dabworks {

namespace {

int32_t wrap(int64_t v, int32_t n) {
  const int64_t r = v % n;
  return static_cast<int32_t>(r < 0 ? r + n : r);
}

uint16_t to16(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 1.0) return 65535;
  return static_cast<uint16_t>(std::lround(v * 65535.0));
}

// The width of the soft edge between a texel that takes paint and one that does not, in
// fractions of the paper's range: enough to keep the grain free of stair steps, small enough
// that the tooth stays crisp.
constexpr double kSoftEdge = 0.25;
constexpr double kBandEdge = 0.04;

// The grain form's share for a texel h in [0, 1] at grain level g: the paint fills the tooth up
// from its peaks, down to a level that falls from above the highest peak (g = 0, nothing) to
// below the deepest valley (g = 1, everything).
double catch_share(double h, double g) {
  const double level = (1.0 - g) * (1.0 + kSoftEdge) - kSoftEdge;
  return std::clamp((h - level) / kSoftEdge, 0.0, 1.0);
}

double band_share(double h, double low, double high, double edge) {
  if (edge <= 0.0) return h >= low && h <= high ? 1.0 : 0.0;
  return std::clamp(std::min(h - low, high - h) / edge + 0.5, 0.0, 1.0);
}

}  // namespace

void PaperGrain::take(const BrisalGlobalContext& c, const BrisalGlobalFunctions& f, int32_t origin_h,
                      int32_t origin_v, int32_t shift_h, int32_t shift_v) {
  present_ = false;
  texels_ = nullptr;
  reader_ = nullptr;
  origin_h_ = origin_h;
  origin_v_ = origin_v;
  shift_h_ = shift_h;
  shift_v_ = shift_v;
  rows_ = c.grain_height ? *c.grain_height : 0;
  columns_ = c.grain_width ? *c.grain_width : 0;
  stride_ = c.grain_row_bytes ? *c.grain_row_bytes : 0;
  row_offset_ = c.grain_size_a ? *c.grain_size_a : 0;
  column_offset_ = c.grain_size_b ? *c.grain_size_b : 0;
  if (rows_ <= 0 || columns_ <= 0) return;
  // The texel block is a handle: the address of the block's master pointer.
  char** handle = c.grain_pixels ? static_cast<char**>(*c.grain_pixels) : nullptr;
  if (handle && *handle && stride_ >= columns_) {
    texels_ = reinterpret_cast<const uint8_t*>(*handle);
  } else if (f.read_paper_grain_row) {
    reader_ = f.read_paper_grain_row;
  } else {
    return;
  }
  present_ = true;
  uint8_t low = c.grain_min ? *c.grain_min : 0, high = c.grain_max ? *c.grain_max : 255;
  if (high <= low) {
    low = 0;
    high = 255;
  }
  for (int32_t v = 0; v < 256; ++v) {
    const double t = (std::clamp<int32_t>(v, low, high) - low) / static_cast<double>(high - low);
    spread_[static_cast<size_t>(v)] = static_cast<uint8_t>(std::lround(t * 255.0));
  }
}

void PaperGrain::row(int32_t row, int32_t column, int32_t count, uint8_t* out) const {
  if (count <= 0) return;
  if (!present_) {
    std::fill(out, out + count, uint8_t{255});
    return;
  }
  const uint8_t* raw = raw_row(row, column, count, out);
  for (int32_t i = 0; i < count; ++i) out[i] = spread_[raw[i]];
}

const uint8_t* PaperGrain::raw_row(int32_t row, int32_t column, int32_t count, uint8_t* scratch) const {
  if (reader_) {
    // The host's reader takes target positions and adds the target's origin itself.
    int32_t done = 0;
    while (done < count) {
      const int32_t n = std::min(count - done, 30000);
      reader_(static_cast<int16_t>(row + shift_v_), static_cast<int16_t>(column + done + shift_h_),
              static_cast<int16_t>(n), scratch + done);
      done += n;
    }
    return scratch;
  }
  const int32_t r = wrap(static_cast<int64_t>(row) + origin_v_ + shift_v_ - row_offset_, rows_);
  int32_t k = wrap(static_cast<int64_t>(column) + origin_h_ + shift_h_ - column_offset_, columns_);
  const uint8_t* line = texels_ + static_cast<size_t>(r) * static_cast<size_t>(stride_);
  if (count <= columns_ - k) return line + k;
  // Runs up to the texture's right edge, each then starting again at its left.
  for (int32_t i = 0; i < count;) {
    const int32_t n = std::min(count - i, columns_ - k);
    std::copy_n(line + k, n, scratch + i);
    i += n;
    k = 0;
  }
  return scratch;
}

GrainResponse PaperGrain::through_spread(const GrainResponse& response) const {
  GrainResponse out;
  for (size_t v = 0; v < out.size(); ++v) out[v] = response[spread_[v]];
  return out;
}

GrainResponse grain_response(const GrainSetting& s) {
  GrainResponse out;
  const double g = std::clamp(s.level, 0.0, 1.0);
  for (int32_t v = 0; v < 256; ++v) {
    const double h = v / 255.0;
    double share = 1.0;
    switch (s.form) {
      case GrainForm::kNone: share = 1.0; break;
      case GrainForm::kAmount: share = g; break;
      case GrainForm::kGrain:
      case GrainForm::kCut: share = catch_share(h, g); break;
      case GrainForm::kPen: {
        // A middle touch lays the brush's own grain; pressing harder pushes the paint further
        // into the tooth, at full pressure (a mouse's) half the way that is left, so the deepest
        // valleys still show through a hard-pressed line; a lighter touch pulls back as far.
        const double p = std::clamp(s.pressure, 0.0, 1.0);
        share = catch_share(h, std::clamp(g + (1.0 - g) * (p - 0.5), 0.0, 1.0));
        break;
      }
      case GrainForm::kThreshold: share = g >= 1.0 || h > 1.0 - g ? 1.0 : 0.0; break;
      case GrainForm::kBandpass: share = band_share(h, s.band_low, s.band_high, 0.0); break;
      case GrainForm::kGrainBandpass:
        share = catch_share(h, g) * band_share(h, s.band_low, s.band_high, kBandEdge);
        break;
    }
    out[static_cast<size_t>(v)] = to16(share);
  }
  return out;
}

bool same_grain_response(const GrainSetting& a, const GrainSetting& b) {
  if (a.form != b.form || a.level != b.level) return false;
  switch (a.form) {
    case GrainForm::kPen: return a.pressure == b.pressure;
    case GrainForm::kBandpass:
    case GrainForm::kGrainBandpass: return a.band_low == b.band_low && a.band_high == b.band_high;
    default: return true;
  }
}

namespace {

// A weight times a share, both 0 ... 65535, rounded: (w s + 32767) / 65535.
inline uint16_t weight_times_share(uint32_t w, uint32_t share) {
  return static_cast<uint16_t>((w * share + 32767) / 65535);
}

void apply_plain(uint16_t* weights, const uint8_t* texels, int32_t count, const GrainResponse& response) {
  for (int32_t i = 0; i < count; ++i) weights[i] = weight_times_share(weights[i], response[texels[i]]);
}

__attribute__((target("avx2"))) inline __m256i rounded_by_65535(__m256i product) {
  const __m256i x = _mm256_add_epi32(product, _mm256_set1_epi32(32767));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(x, _mm256_srli_epi32(x, 16)), _mm256_set1_epi32(1)), 16);
}

// The shares of eight texels, each looked up on its own and put straight into its lane: a gather
// costs more here, and the shares laid out through memory as sixteen narrow stores read back as
// one wide load held every group up until the stores were done.
__attribute__((target("avx2"))) inline __m256i shares8(const GrainResponse& response, const uint8_t* texels) {
  __m128i s = _mm_cvtsi32_si128(response[texels[0]]);
  s = _mm_insert_epi16(s, response[texels[1]], 1);
  s = _mm_insert_epi16(s, response[texels[2]], 2);
  s = _mm_insert_epi16(s, response[texels[3]], 3);
  s = _mm_insert_epi16(s, response[texels[4]], 4);
  s = _mm_insert_epi16(s, response[texels[5]], 5);
  s = _mm_insert_epi16(s, response[texels[6]], 6);
  s = _mm_insert_epi16(s, response[texels[7]], 7);
  return _mm256_cvtepu16_epi32(s);
}

// Eight weights times their shares: the products in 32 bits (below 2^32), and the division by
// 65535 as (x + (x >> 16) + 1) >> 16, which is exact for every x up to 65535 * 65535 + 32767.
__attribute__((target("avx2"))) inline __m128i apply8(__m128i weights, __m256i shares) {
  const __m256i rounded = rounded_by_65535(_mm256_mullo_epi32(_mm256_cvtepu16_epi32(weights), shares));
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(rounded, rounded), 0x08));
}

// Eight weights at a time. A count that does not divide into eights ends with the group of its
// last eight weights, worked out from the weights as they came and stored after the group before
// it (each weight depends on itself and its texel alone, so the lanes both did agree): a tail
// gathered through memory, narrow stores read back as one wide load, held each row up until the
// stores were done. A count shorter than a group goes weight by weight.
__attribute__((target("avx2"))) void apply_wide(uint16_t* weights, const uint8_t* texels, int32_t count,
                                                const GrainResponse& response) {
  if (count < 8) {
    apply_plain(weights, texels, count, response);
    return;
  }
  const int32_t last = count - 8;
  const bool ragged = count % 8 != 0;
  const __m128i last_group =
      ragged ? apply8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + last)), shares8(response, texels + last))
             : _mm_setzero_si128();
  int32_t i = 0;
  for (; i + 8 <= count; i += 8)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(weights + i),
                     apply8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i)), shares8(response, texels + i)));
  if (ragged) _mm_storeu_si128(reinterpret_cast<__m128i*>(weights + last), last_group);
}

constexpr __mmask16 kAll16 = 0xFFFF;
constexpr __mmask32 kAll32 = 0xFFFFFFFF;

__attribute__((target("avx512f,avx512bw"))) inline __m512i rounded_by_65535_16(__m512i product) {
  const __m512i x = _mm512_add_epi32(product, _mm512_set1_epi32(32767));
  return _mm512_maskz_srli_epi32(
      kAll16, _mm512_add_epi32(_mm512_add_epi32(x, _mm512_maskz_srli_epi32(kAll16, x, 16)), _mm512_set1_epi32(1)), 16);
}

// Thirty-two weights at a time, the last ones through the lane mask. The shares come from the
// response held in eight registers: each permute looks up 64 entries by a texel's low six bits,
// and its two top bits choose among the four.
__attribute__((target("avx512f,avx512bw,avx512vl"))) void apply_wide16(uint16_t* weights, const uint8_t* texels,
                                                                      int32_t count, const GrainResponse& response) {
  __m512i table[8];
  for (int q = 0; q < 8; ++q) table[q] = _mm512_loadu_si512(response.data() + 32 * q);
  const __m512i second_quarter = _mm512_set1_epi16(0x40), upper_half = _mm512_set1_epi16(0x80);
  for (int32_t i = 0; i < count; i += 32) {
    const int32_t left = count - i;
    const auto inside = static_cast<__mmask32>(left >= 32 ? kAll32 : (1u << left) - 1u);
    const __m512i t = _mm512_maskz_cvtepu8_epi16(inside, _mm256_maskz_loadu_epi8(inside, texels + i));
    const __mmask32 odd_quarter = _mm512_test_epi16_mask(t, second_quarter), upper = _mm512_test_epi16_mask(t, upper_half);
    const __m512i low_half = _mm512_mask_mov_epi16(_mm512_permutex2var_epi16(table[0], t, table[1]), odd_quarter,
                                                   _mm512_permutex2var_epi16(table[2], t, table[3]));
    const __m512i high_half = _mm512_mask_mov_epi16(_mm512_permutex2var_epi16(table[4], t, table[5]), odd_quarter,
                                                    _mm512_permutex2var_epi16(table[6], t, table[7]));
    const __m512i s = _mm512_mask_mov_epi16(low_half, upper, high_half);
    const __m512i w = _mm512_maskz_loadu_epi16(inside, weights + i);
    const __m512i low = _mm512_mullo_epi16(w, s), high = _mm512_mulhi_epu16(w, s);
    // unpack and pack work within each 128-bit quarter, so the order comes back as it was.
    const __m512i first = rounded_by_65535_16(_mm512_unpacklo_epi16(low, high));
    const __m512i second = rounded_by_65535_16(_mm512_unpackhi_epi16(low, high));
    _mm512_mask_storeu_epi16(weights + i, inside, _mm512_packus_epi32(first, second));
  }
}

}  // namespace

GrainRun grain_run_in(RunForm form) {
  switch (run_form_usable(form) ? form : RunForm::kPlain) {
    case RunForm::kWide16: return apply_wide16;
    case RunForm::kWide8: return apply_wide;
    case RunForm::kPlain: break;
  }
  return apply_plain;
}

void apply_grain_as(RunForm form, uint16_t* weights, const uint8_t* texels, int32_t count,
                    const GrainResponse& response) {
  grain_run_in(form)(weights, texels, count, response);
}

void apply_grain(uint16_t* weights, const uint8_t* texels, int32_t count, const GrainResponse& response,
                 const GrainSetting& setting) {
  if (setting.form == GrainForm::kCut) {
    const auto opacity = static_cast<uint16_t>(setting.opacity);
    for (int32_t i = 0; i < count; ++i) weights[i] = weight_times_share(weights[i], response[texels[i]]) >= 32768 ? opacity : 0;
    return;
  }
  apply_grain_as(widest_run_form(), weights, texels, count, response);
}

}  // namespace dabworks
