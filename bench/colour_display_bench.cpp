// Showing a document through its display transform: a 1024 x 768 area of the off-screen picture
// translated in place from the document's profile to the display's, through the colour-management
// layer (the program's path), against LittleCMS called directly with the same two profiles. The
// pixels are a fresh noisy pattern for every run on both sides, and both results are compared
// before timing.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "icm.h"
#include "icm_test_profiles.h"

namespace {

// Two routes build a transform from the same pair of in-memory profiles: one opens them through
// the ICM calls, the other hands the same bytes to LittleCMS. A single translation of equal noise
// must match bit for bit before any timing starts. Each benchmark then builds its transform once,
// outside the loop, and translates a newly filled buffer in every iteration.
constexpr DWORD kWidth = 1024, kHeight = 768;

// The same seed gives the same pixels, so two benchmarks counting up from seed 1 work through the
// same sequence of pictures.
std::vector<uint32_t> noisy_area(uint32_t seed) {
  std::vector<uint32_t> px(size_t{kWidth} * kHeight);
  uint32_t state = seed * 2654435761u + 1;
  for (uint32_t& p : px) {
    state = state * 1664525u + 1013904223u;
    // The generator's upper 24 bits become the colour and the top byte is fixed at 0xFF.
    p = 0xFF000000u | (state >> 8);
  }
  return px;
}

struct Profiles {
  icmtest::Bytes document = icmtest::srgb_profile(L"Document");
  icmtest::Bytes display = icmtest::linear_rgb_profile(L"Display");
};

HPROFILE open(const icmtest::Bytes& b) {
  // The locator points into the caller's bytes without copying them; the const_cast only satisfies
  // its non-const field, and the profile is opened for reading.
  PROFILE locator{PROFILE_MEMBUFFER, const_cast<uint8_t*>(b.data()), static_cast<DWORD>(b.size())};
  return OpenColorProfileW(&locator, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

HTRANSFORM layer_transform(const Profiles& p) {
  HPROFILE pair[2] = {open(p.document), open(p.display)};
  DWORD intents[2] = {INTENT_PERCEPTUAL, INTENT_PERCEPTUAL};
  HTRANSFORM t = CreateMultiProfileTransform(pair, 2, intents, 2, 0, INDEX_DONT_CARE);
  CloseColorProfile(pair[0]);
  CloseColorProfile(pair[1]);
  return t;
}

cmsHTRANSFORM direct_transform(const Profiles& p) {
  cmsHPROFILE a = cmsOpenProfileFromMem(p.document.data(), static_cast<cmsUInt32Number>(p.document.size()));
  cmsHPROFILE b = cmsOpenProfileFromMem(p.display.data(), static_cast<cmsUInt32Number>(p.display.size()));
  // TYPE_BGRA_8 is the byte order of a 0xAARRGGBB word in little-endian memory, matching
  // BM_xRGBQUADS on the other side.
  cmsHTRANSFORM t = cmsCreateTransform(a, TYPE_BGRA_8, b, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
  cmsCloseProfile(a);
  cmsCloseProfile(b);
  return t;
}

void check_same_work() {
  const Profiles p;
  HTRANSFORM ours = layer_transform(p);
  cmsHTRANSFORM theirs = direct_transform(p);
  std::vector<uint32_t> a = noisy_area(7), b = a;
  TranslateBitmapBits(ours, a.data(), BM_xRGBQUADS, kWidth, kHeight, kWidth * 4, a.data(), BM_xRGBQUADS, kWidth * 4,
                      nullptr, 0);
  cmsDoTransformLineStride(theirs, b.data(), b.data(), kWidth, kHeight, kWidth * 4, kWidth * 4, 0, 0);
  DeleteColorTransform(ours);
  cmsDeleteTransform(theirs);
  // Whole words are compared, so a difference of one level, or in the top byte, ends the program
  // with status 1.
  if (a != b) {
    std::fprintf(stderr, "the two sides translate differently\n");
    std::exit(1);
  }
}

void BM_ThroughTheLayer(benchmark::State& state) {
  const Profiles p;
  HTRANSFORM t = layer_transform(p);
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // Translation overwrites its source, so a reused buffer would feed already translated colours
    // to the next iteration.
    std::vector<uint32_t> px = noisy_area(seed++);
    state.ResumeTiming();
    TranslateBitmapBits(t, px.data(), BM_xRGBQUADS, kWidth, kHeight, kWidth * 4, px.data(), BM_xRGBQUADS,
                        kWidth * 4, nullptr, 0);
    benchmark::DoNotOptimize(px.data());
  }
  DeleteColorTransform(t);
  // The 64-bit iteration count comes first, so the product does not wrap at 32 bits, which 786432
  // pixels an iteration would reach after 5461 iterations.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_LittleCmsDirectly(benchmark::State& state) {
  const Profiles p;
  cmsHTRANSFORM t = direct_transform(p);
  uint32_t seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<uint32_t> px = noisy_area(seed++);
    state.ResumeTiming();
    cmsDoTransformLineStride(t, px.data(), px.data(), kWidth, kHeight, kWidth * 4, kWidth * 4, 0, 0);
    benchmark::DoNotOptimize(px.data());
  }
  cmsDeleteTransform(t);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

BENCHMARK(BM_ThroughTheLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LittleCmsDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  check_same_work();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
