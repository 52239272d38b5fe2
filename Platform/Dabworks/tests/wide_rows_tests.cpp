// The cover mix's lane forms against the per-pixel forms they stand in for.

// The wide canvas mix against the tile engine's colour mix, pixel by pixel, over runs that mix
// every weight, colour and top byte, its last pixels through masked lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "dabs/round_rows.h"
#include "methods/cover_rows.h"
#include "methods/pixel_kernels.h"
#include "pixel_routines.h"
#include "run_forms.h"
#include "wide_rows.h"

namespace {

uint32_t next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

TEST(WideCover, MixesEveryPixelAsTheColourMixDoes) {
  if (!dabworks::wide_rows_usable()) GTEST_SKIP() << "no 256-bit lanes on this processor or build";
  uint32_t state = 12345;
  for (const bool per_pixel_colours : {false, true}) {
    for (const int32_t n : {0, 7, 8, 13, 64, 203}) {
      std::vector<uint32_t> line(static_cast<size_t>(n) + 1), colours(static_cast<size_t>(n) + 1);
      std::vector<uint16_t> weights(static_cast<size_t>(n) + 1);
      for (int32_t i = 0; i < n; ++i) {
        line[i] = next(state);
        colours[i] = next(state);
        // Both ends of the weight range and the values between.
        const uint32_t pick = next(state) >> 29;
        weights[i] = static_cast<uint16_t>(pick == 0 ? 0 : pick == 1 ? 65535 : next(state) >> 16);
      }
      const uint32_t paint = next(state) & 0x00FFFFFFu;
      std::vector<uint32_t> painted = line;
      const int32_t done = dabworks::wide_cover_canvas_run(painted.data(), weights.data(),
                                                           per_pixel_colours ? colours.data() : nullptr, paint, n);
      EXPECT_EQ(done, n);
      for (int32_t i = 0; i <= n; ++i) {
        const uint32_t c = per_pixel_colours ? colours[i] : paint;
        const uint32_t expected = i >= done ? line[i] : (line[i] & 0xFF000000u) | RIP::mix_rgb(line[i], c, weights[i]);
        ASSERT_EQ(painted[i], expected) << "pixel " << i << " of " << n << " weight " << weights[i];
      }
    }
  }
}

}  // namespace

// The layer cover's lane forms against the per-pixel kernel: every opacity with every weight,
// and every opacity with every pair of pixel and paint channel at the weights where rounding is
// closest to going wrong, on the narrow lanes and (where the processor has them) the wide ones.
namespace {

using LayerRun = void (*)(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t);

void eight_lane_layer_run(uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t n) {
  dabworks::wide_cover_layer_run(l, w, c, p, n);
}
void sixteen_lane_layer_run(uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t n) {
  dabworks::sixteen_lane_cover_layer_run(l, w, c, p, n);
}

// Every lane form the processor has, each alone over the whole run, and the run the engine calls.
std::vector<std::pair<const char*, LayerRun>> layer_forms() {
  std::vector<std::pair<const char*, LayerRun>> forms{{"narrow", dabworks::narrow_cover_layer_run},
                                                      {"engine's", dabworks::cover_layer_run}};
  if (dabworks::wide_rows_usable()) forms.emplace_back("eight lanes", eight_lane_layer_run);
  if (dabworks::sixteen_lane_rows_built() && dabworks::run_form_usable(dabworks::RunForm::kWide16))
    forms.emplace_back("sixteen lanes", sixteen_lane_layer_run);
  return forms;
}

void eight_lane_canvas_run(uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t n) {
  dabworks::wide_cover_canvas_run(l, w, c, p, n);
}
void sixteen_lane_canvas_run(uint32_t* l, const uint16_t* w, const uint32_t* c, uint32_t p, int32_t n) {
  dabworks::sixteen_lane_cover_canvas_run(l, w, c, p, n);
}

std::vector<std::pair<const char*, LayerRun>> canvas_forms() {
  std::vector<std::pair<const char*, LayerRun>> forms{{"narrow", dabworks::narrow_cover_canvas_run},
                                                      {"engine's", dabworks::cover_canvas_run}};
  if (dabworks::wide_rows_usable()) forms.emplace_back("eight lanes", eight_lane_canvas_run);
  if (dabworks::sixteen_lane_rows_built() && dabworks::run_form_usable(dabworks::RunForm::kWide16))
    forms.emplace_back("sixteen lanes", sixteen_lane_canvas_run);
  return forms;
}

uint32_t canvas_cover(uint32_t d, uint32_t c, uint32_t w) { return (d & 0xFF000000u) | RIP::mix_rgb(d, c, w); }

// 65536 pixels: the top bytes top(k), and channel pairs from pair(k, channel) as (pixel, paint),
// through every form against the per-pixel kernel.
template <typename Top, typename Pair>
void expect_cover(const std::vector<std::pair<const char*, LayerRun>>& forms, uint32_t (*kernel)(uint32_t, uint32_t, uint32_t),
                  Top top, const std::vector<uint16_t>& weights, Pair pair) {
  constexpr int32_t n = 1 << 16;
  std::vector<uint32_t> line(n), colours(n);
  for (int32_t k = 0; k < n; ++k) {
    uint32_t d = top(static_cast<uint32_t>(k)) << 24, c = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const uint32_t p = pair(static_cast<uint32_t>(k), channel);
      d |= (p & 0xFF) << (8 * channel);
      c |= (p >> 8 & 0xFF) << (8 * channel);
    }
    line[k] = d;
    colours[k] = c;
  }
  std::vector<uint32_t> expected(n);
  for (int32_t k = 0; k < n; ++k)
    expected[k] = weights[k] ? kernel(line[k], colours[k], weights[k]) : line[k];
  for (const auto& [name, form] : forms) {
    std::vector<uint32_t> painted = line;
    form(painted.data(), weights.data(), colours.data(), 0, n);
    for (int32_t k = 0; k < n; ++k) {
      ASSERT_EQ(painted[k], expected[k]) << name << " pixel " << std::hex << line[k] << " paint " << colours[k]
                                      << std::dec << " weight " << weights[k];
    }
  }
}

// Each group of four pixels all of one opacity (the clear and opaque groups take short forms),
// and then of four different ones.
TEST(LayerCover, EveryOpacityWithEveryWeight) {
  std::vector<uint16_t> weights(1 << 16);
  for (uint32_t k = 0; k < weights.size(); ++k) weights[k] = static_cast<uint16_t>(k);
  for (const bool mixed : {false, true})
    for (uint32_t top = 0; top < 256; ++top)
      expect_cover(layer_forms(), dabworks::kernels::cover_layer, [top, mixed](uint32_t k) { return mixed ? (top + 85 * (k & 3)) & 0xFF : top; }, weights,
                         [top](uint32_t k, int channel) {
                           // Every channel pair comes with many weights and opacities.
                           return (k * (2 * channel + 1) + top * 40503u + static_cast<uint32_t>(channel) * 12345u) & 0xFFFF;
                         });
}

TEST(LayerCover, EveryOpacityWithEveryChannelPair) {
  for (const uint32_t weight : {1u, 2u, 257u, 32767u, 32768u, 65534u, 65535u}) {
    const std::vector<uint16_t> weights(1 << 16, static_cast<uint16_t>(weight));
    for (uint32_t top = 0; top < 256; ++top)
      expect_cover(layer_forms(), dabworks::kernels::cover_layer, [top](uint32_t) { return top; }, weights,
                         [](uint32_t k, int channel) { return (k * (2 * channel + 1) + channel * 4099u) & 0xFFFF; });
  }
}

// A stroke over itself: groups of pixels that hold the paint's colour, at every opacity, among
// clear pixels and pixels of no weight, which come out the paint's colour without a division;
// in some groups one pixel of another colour, which sends the group the long way. The odd pixels
// come once in most runs of eight (or of sixteen), so that groups of either width meet both.
TEST(LayerCover, PixelsHoldingThePaintsColour) {
  std::vector<uint16_t> weights(1 << 16);
  for (uint32_t k = 0; k < weights.size(); ++k) weights[k] = k % 13 == 0 ? 0 : static_cast<uint16_t>(k * 40503u);
  for (const uint32_t run_bits : {3u, 4u})
    for (uint32_t round = 0; round < 8; ++round)
      expect_cover(layer_forms(), dabworks::kernels::cover_layer,
                   [round](uint32_t k) { return (k * 5 + (k >> 3) + round) % 3 == 0 ? 255u : (k * 37 + (k >> 8) + round * 29) & 0xFF; },
                   weights, [round, run_bits](uint32_t k, int channel) {
                     const uint32_t v = (k * (2 * channel + 1) + round * 97 + static_cast<uint32_t>(channel) * 77) & 0xFF;
                     const uint32_t run = 1u << run_bits;
                     const bool other = channel == static_cast<int>(round % 3) && (k & (run - 1)) == ((k >> run_bits) + round) % (run + 1);
                     return (other ? (v + 1) & 0xFF : v) | v << 8;
                   });
}

// The canvas mix's lane forms the same way: every weight with many channel pairs and top bytes,
// and every channel pair at the weights where rounding is closest to going wrong.
TEST(CanvasCover, EveryWeightAndEveryChannelPair) {
  std::vector<uint16_t> weights(1 << 16);
  for (uint32_t k = 0; k < weights.size(); ++k) weights[k] = static_cast<uint16_t>(k);
  for (uint32_t round = 0; round < 16; ++round)
    expect_cover(canvas_forms(), canvas_cover, [round](uint32_t k) { return (k * 7 + round) & 0xFF; }, weights,
                 [round](uint32_t k, int channel) { return (k * (2 * channel + 1) + round * 40503u + static_cast<uint32_t>(channel) * 12345u) & 0xFFFF; });
  for (const uint32_t weight : {1u, 2u, 257u, 32767u, 32768u, 65534u, 65535u}) {
    const std::vector<uint16_t> same(1 << 16, static_cast<uint16_t>(weight));
    expect_cover(canvas_forms(), canvas_cover, [](uint32_t k) { return k & 0xFF; }, same,
                 [](uint32_t k, int channel) { return (k * (2 * channel + 1) + channel * 4099u) & 0xFFFF; });
  }
}

// The wide canvas mixes move each channel by the rounding multiply of the difference taken the
// other way round, negated, rather than by the per-pixel floor with its bias below the half: the
// two agree for every halved weight and every difference of two channels. (Checked on the
// instruction's own definition, so that it holds for every lane width, also those this
// processor lacks.)
TEST(CanvasCover, TheRoundingMultiplyNegatedIsTheChannelMix) {
  // The 16-bit rounding multiply: ((a b >> 14) + 1) >> 1.
  auto rounding_multiply = [](int32_t a, int32_t b) { return ((a * b >> 14) + 1) >> 1; };
  int32_t wrong = 0;
  for (int32_t halved = 0; halved <= 0x7FFF; ++halved)
    for (int32_t d = 0; d <= 255; d += 255)
      for (int32_t c = 0; c <= 255; ++c) {
        // Every difference d - c from -255 to 255 comes with d at one end of the range.
        const uint32_t weight = static_cast<uint32_t>(halved) << 1 | (halved & 1);
        const int32_t lanes = d - rounding_multiply(halved, d - c);
        if (lanes != RIP::mix_channel(d, c, weight) && ++wrong < 5)
          ADD_FAILURE() << "halved weight " << halved << ", channels " << d << " and " << c << ": " << lanes << " against "
                        << RIP::mix_channel(d, c, weight);
      }
  EXPECT_EQ(wrong, 0);
}

}  // namespace

// Runs of every length up to a few groups, so that each form's last pixels (taken through masked
// lanes or a group of copies) come out as the per-pixel kernels give them, and nothing beyond the
// run moves.
TEST(CoverRuns, RunsOfEveryLengthMatchThePerPixelKernels) {
  uint32_t state = 777;
  struct Form {
    const char* name;
    bool layer;
    void (*run)(uint32_t*, const uint16_t*, const uint32_t*, uint32_t, int32_t);
  };
  std::vector<Form> forms;
  for (const auto& [name, run] : canvas_forms()) forms.push_back({name, false, run});
  for (const auto& [name, run] : layer_forms()) forms.push_back({name, true, run});
  for (const Form& form : forms)
    for (const bool per_pixel_colours : {false, true})
      for (int32_t n = 0; n <= 40; ++n) {
        std::vector<uint32_t> line(static_cast<size_t>(n) + 2), colours(static_cast<size_t>(n) + 2);
        std::vector<uint16_t> weights(static_cast<size_t>(n) + 2);
        for (int32_t i = 0; i < n + 2; ++i) {
          line[i] = next(state);
          colours[i] = next(state);
          weights[i] = static_cast<uint16_t>(i % 5 == 0 ? 0 : next(state) >> 16);
        }
        const uint32_t paint = next(state) & 0x00FFFFFFu;
        std::vector<uint32_t> painted = line;
        form.run(painted.data() + 1, weights.data() + 1, per_pixel_colours ? colours.data() + 1 : nullptr, paint, n);
        for (int32_t i = 0; i < n + 2; ++i) {
          const uint32_t c = per_pixel_colours ? colours[i] : paint;
          uint32_t expected = line[i];
          if (i >= 1 && i <= n && weights[i] != 0)
            expected = form.layer ? dabworks::kernels::cover_layer(line[i], c, weights[i])
                                  : (line[i] & 0xFF000000u) | RIP::mix_rgb(line[i], c, weights[i]);
          ASSERT_EQ(painted[i], expected) << form.name << " run of " << n << " pixel " << i;
        }
      }
}

// A block of a dab's rows in one call: each row mixed over its span moved by the shift and cut to
// the block (or across it without spans), as the per-pixel kernels give it, and every pixel
// outside those runs (between the rows too) left as it was; on every form the processor has.
TEST(CoverRuns, BlocksOfRowsMixOnlyTheirRowsSpans) {
  struct Form {
    const char* name;
    bool layer;
    void (*rows)(const dabworks::CoverRows&);
  };
  std::vector<Form> forms{{"engine's canvas", false, dabworks::cover_canvas_rows}, {"engine's layer", true, dabworks::cover_layer_rows}};
  if (dabworks::wide_rows_usable()) {
    forms.push_back({"8-lane canvas", false, dabworks::wide_cover_canvas_rows});
    forms.push_back({"8-lane layer", true, dabworks::wide_cover_layer_rows});
  }
  if (dabworks::sixteen_lane_rows_built() && dabworks::run_form_usable(dabworks::RunForm::kWide16)) {
    forms.push_back({"16-lane canvas", false, dabworks::sixteen_lane_cover_canvas_rows});
    forms.push_back({"16-lane layer", true, dabworks::sixteen_lane_cover_layer_rows});
    // (Only the blocks it is made for; the narrow form takes the others.)
    forms.push_back({"16-lane canvas row groups", false, [](const dabworks::CoverRows& k) {
                       if (dabworks::row_groups(k))
                         dabworks::sixteen_lane_cover_canvas_row_groups(k);
                       else
                         dabworks::each_cover_row(k, dabworks::narrow_cover_canvas_run);
                     }});
    forms.push_back({"16-lane canvas whole rows", false, [](const dabworks::CoverRows& k) {
                       if (dabworks::whole_rows(k))
                         dabworks::sixteen_lane_cover_canvas_whole_rows(k);
                       else
                         dabworks::each_cover_row(k, dabworks::narrow_cover_canvas_run);
                     }});
    forms.push_back({"16-lane layer row groups", true, [](const dabworks::CoverRows& k) {
                       if (dabworks::row_groups(k))
                         dabworks::sixteen_lane_cover_layer_row_groups(k);
                       else
                         dabworks::each_cover_row(k, dabworks::narrow_cover_layer_run);
                     }});
  }
  constexpr int32_t kStride = 48, kRows = 12;
  uint32_t state = 4242;
  for (const Form& form : forms)
    for (int32_t round = 0; round < 1200; ++round) {
      // Then small dabs' blocks, without spans: every width from eight to thirteen with one to
      // five rows, so that rows taken in pairs and an odd last row both come up. The last rounds
      // go through every width up to just beyond the small blocks' (rows of eight or fewer paired
      // on one group's halves, wider ones sharing a group of their last pixels), with spans and
      // without, one paint and many. Then every width from 9 to 48 with zero weights beyond
      // the spans (a third of them without spans), so that rows whose groups overlap and rows
      // of three groups come up, and spans that are empty or cut at the block's ends.
      const int32_t grid = round - 400, small = round - 460, wide = round - 960;
      bool with_spans = grid < 0 ? round % 4 != 0 : small >= 0 && small / 125 % 2 == 1;
      bool per_pixel_colours = grid < 0 ? round % 3 == 0 : small < 0 ? grid % 2 == 1 : small / 250 == 1;
      if (wide >= 0) {
        with_spans = wide % 3 != 0;
        per_pixel_colours = wide % 8 == 7;
      }
      dabworks::CoverRows k;
      k.width = 1 + static_cast<int32_t>(next(state) % 40);
      k.rows = static_cast<int32_t>(next(state) % kRows);
      if (wide >= 0) {
        k.width = 9 + wide % 40;
        k.rows = 1 + wide / 40 % kRows;
      } else if (small >= 0) {
        k.width = 1 + small % 25;
        k.rows = 1 + small / 25 % 5;
      } else if (grid >= 0) {
        k.width = 8 + grid / 2 % 6;
        k.rows = 1 + grid / 12;
      }
      k.span_shift = static_cast<int32_t>(next(state) % 9) - 4;
      k.paint = next(state) & 0x00FFFFFFu;
      std::vector<uint32_t> line(static_cast<size_t>(kStride) * kRows), colours(line.size());
      std::vector<uint16_t> weights(line.size());
      std::vector<RowSpan> spans(kRows);
      for (size_t i = 0; i < line.size(); ++i) {
        line[i] = next(state);
        colours[i] = next(state);
        weights[i] = static_cast<uint16_t>(i % 7 == 0 ? 0 : next(state) >> 16);
      }
      for (RowSpan& s : spans) {
        const auto a = static_cast<int16_t>(next(state) % 46), e = static_cast<int16_t>(next(state) % 46);
        s = RowSpan{std::min(a, e), std::max(a, e)};
      }
      if (wide >= 0 && with_spans) {
        k.zero_beyond_spans = true;
        for (int32_t y = 0; y < kRows; ++y)
          for (int32_t x = 0; x < kStride; ++x)
            if (x < spans[y].begin + k.span_shift || x >= spans[y].end + k.span_shift) weights[static_cast<size_t>(y) * kStride + x] = 0;
      }
      std::vector<uint32_t> painted = line;
      k.line = painted.data();
      k.line_stride = kStride;
      k.weights = weights.data();
      k.weight_stride = kStride;
      k.colours = per_pixel_colours ? colours.data() : nullptr;
      k.colour_stride = kStride;
      k.spans = with_spans ? spans.data() : nullptr;
      form.rows(k);
      for (int32_t y = 0; y < kRows; ++y) {
        const int32_t a = !with_spans ? 0 : std::max(0, spans[y].begin + k.span_shift);
        const int32_t e = !with_spans ? k.width : std::min(k.width, spans[y].end + k.span_shift);
        for (int32_t x = 0; x < kStride; ++x) {
          const size_t i = static_cast<size_t>(y) * kStride + x;
          const uint32_t c = per_pixel_colours ? colours[i] : k.paint;
          uint32_t expected = line[i];
          if (y < k.rows && x >= a && x < e && weights[i] != 0)
            expected = form.layer ? dabworks::kernels::cover_layer(line[i], c, weights[i])
                                  : (line[i] & 0xFF000000u) | RIP::mix_rgb(line[i], c, weights[i]);
          ASSERT_EQ(painted[i], expected) << form.name << " round " << round << " row " << y << " pixel " << x;
        }
      }
    }
}
