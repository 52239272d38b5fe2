/*
 * Compiles one blending loop for three rules of weight and top byte, each in a plain build and an
 * AVX2 build. A public call asks merge_entry for a function pointer, chosen on that kernel's first
 * use, and the chosen build runs merge_loop over the row. The result overwrites the processed row;
 * the other rows are only read.
 */
#include "selection/masks/mask_row_kernels.h"

#include "document/compositing/selection_blends.h"

namespace {

enum class Kernel { argb_by_third, rgb_by_own, rgb_by_third };

// One loop for the three kernels; the compiler gives each build its own code.
template <Kernel K>
inline void merge_loop(uint32_t* p, const uint32_t* o, const uint32_t* m, int16_t count, bool outside) {
  const uint32_t flip = outside ? 255u : 0u;
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t byte = (K == Kernel::rgb_by_own ? o[i] : m[i]) >> 24;
    // For a byte, XOR with 255 equals 255 - byte. Times 257 spreads 0..255 over 0..65535: 128
    // gives 32896, and turned round it is 127 and gives 32639.
    const uint32_t weight = (byte ^ flip) * 257u;
    if constexpr (K == Kernel::argb_by_third)
      p[i] = blend_argb(p[i], o[i], weight);
    else
      p[i] = blend_rgb(p[i], o[i], weight) | (o[i] & 0xFF000000u);
  }
}

using MergeEntry = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int16_t, bool);

template <Kernel K>
void merge_plain(uint32_t* p, const uint32_t* o, const uint32_t* m, int16_t count, bool outside) {
  merge_loop<K>(p, o, m, count, outside);
}

template <Kernel K>
__attribute__((target("avx2"))) void merge_wide(uint32_t* p, const uint32_t* o, const uint32_t* m,
                                                int16_t count, bool outside) {
  merge_loop<K>(p, o, m, count, outside);
}

template <Kernel K>
MergeEntry merge_entry() {
  // AVX2 instructions would fault on a processor without them, so merge_wide is reached only
  // through this test.
  static const MergeEntry entry = __builtin_cpu_supports("avx2") ? &merge_wide<K> : &merge_plain<K>;
  return entry;
}

}  // namespace

void merge_argb_by_third_mask(uint32_t* processed, const uint32_t* unprocessed, const uint32_t* mask,
                              int16_t count, bool outside) {
  merge_entry<Kernel::argb_by_third>()(processed, unprocessed, mask, count, outside);
}

void merge_rgb_by_own_mask(uint32_t* processed, const uint32_t* unprocessed, int16_t count, bool outside) {
  // The unprocessed row also fills the mask argument, which this kernel does not read.
  merge_entry<Kernel::rgb_by_own>()(processed, unprocessed, unprocessed, count, outside);
}

void merge_rgb_by_third_mask(uint32_t* processed, const uint32_t* unprocessed, const uint32_t* mask,
                             int16_t count, bool outside) {
  merge_entry<Kernel::rgb_by_third>()(processed, unprocessed, mask, count, outside);
}
