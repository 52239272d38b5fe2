// The shipped palette knives through the whole program: a red bar painted with a round brush, then
// the knife drawn down across it, the way a person scrapes paint with the edge of the blade. The
// knife carries red off the bar over a band about as wide as its blade, not along a hairline, and
// its dabs join into one sweep. The shipped bristle flats, whose hairs lie across the stroke as
// the blade does, join their dabs the same way; the shipped rake lays its bristles' tracks apart
// across the stroke.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "brush_parameters.h"
#include "brushes/brush_building.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_file_sandbox.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using tbxtest::PStr;

constexpr int16_t kW = 160, kH = 120;
constexpr int16_t kBarTop = 40, kBarBottom = 60;

std::vector<uint32_t> pixels(canvas* c) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y)
    c->plane_database(plane_colour)->pb_get(y, 0, kW, out.data() + static_cast<size_t>(y) * kW);
  return out;
}

// A pen stroke at full pressure through samples + 1 points, at(t) giving the point (h, v) at t
// from 0 to 1, with the brush as it stands.
template <typename At>
void drag_through(int samples, At at) {
  for (int i = 0; i <= samples; ++i) {
    const auto [h, v] = at(static_cast<double>(i) / samples);
    BrushSavePnt p{static_cast<int32_t>(std::lround(h * 65536)), static_cast<int32_t>(std::lround(v * 65536)), i * 2,
                   0x10000, 0, 0x4000, 0x10000, 0};
    if (i == 0)
      stroke_first_point(&p);
    else
      stroke_next_point(&p);
  }
  finish_stroke();
  clear_paint_target();
}

// A straight pen stroke.
void drag(double h0, double v0, double h1, double v1) {
  drag_through(40, [&](double t) { return std::pair{h0 + (h1 - h0) * t, v0 + (v1 - v0) * t}; });
}

// A pen stroke along an arc bowed upwards, centred on (h, v), from the angle a0 to a1 (radians,
// measured anticlockwise from the right on the screen).
void drag_arc(double h, double v, double radius, double a0, double a1) {
  drag_through(80, [&](double t) {
    const double a = a0 + (a1 - a0) * t;
    return std::pair{h + radius * std::cos(a), v - radius * std::sin(a)};
  });
}

bool paint_bar() {
  current_brush_variant = default_brush_record();
  current_brush_variant.dab_type = brush::kDabCircular;
  current_brush_variant.pen_type = brush::kMethodOpacity;
  current_brush_variant.radius = 10.0f;
  current_brush_variant.advance = 0.1f;
  current_brush_variant.min_advance = 0.1f;
  brush_host_globals.painting_colour[0] = 0x00FF0000;
  if (build_brush(nullptr, nullptr) != kBuildOk) return false;
  std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
  drag(10, 50, 150, 50);
  return true;
}

int luminance(uint32_t p) { return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }

bool reddish(uint32_t p) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return r - std::max(g, b) > 40;
}

class PaletteKnife : public ProgramRun {};

TEST_F(PaletteKnife, DrawnAcrossABarItCarriesThePaintOverABandAsWideAsItsBlade) {
  const char* const kVariants[] = {"Palette Knife", "Loaded Knife"};
  std::vector<uint32_t> bar[2], scraped[2];
  bool done = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    for (int k = 0; k < 2; ++k) {
      canvas* c = create_canvas(kH, kW, e2e::scratch_document("knife"), 0x00FFFFFF, false);
      if (c && open_document_window(c, false, "") && paint_bar()) {
        bar[k] = pixels(c);
        brush_host_globals.painting_colour[0] = 0x00FFFFFF;
        select_brush_variant_by_names(current_brush_library_name, PStr("Palette Knives").bytes,
                                      PStr(kVariants[k]).bytes, true);
        if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
        drag(80, 20, 80, 100);
        scraped[k] = pixels(c);
      }
      close_all_documents(false);
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);

  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(kVariants[k]);
    ASSERT_EQ(bar[k].size(), static_cast<size_t>(kW) * kH);
    ASSERT_EQ(scraped[k].size(), bar[k].size());
    // The columns where the knife changed the bar: a band of the blade's width, beside the pen.
    int first = kW, last = -1;
    for (int16_t y = kBarTop + 2; y < kBarBottom - 2; ++y)
      for (int16_t x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        if (!reddish(bar[k][i]) || scraped[k][i] == bar[k][i]) continue;
        first = std::min<int>(first, x);
        last = std::max<int>(last, x);
      }
    ASSERT_GE(last, first);
    EXPECT_GE(last - first + 1, 12) << "changed columns " << first << " to " << last;
    EXPECT_LE(first, 80 + 2);
    EXPECT_GE(last, 80 - 2);
    // The blade's passes join: down the middle of the band every row of the bar was worked, with
    // no stripes of untouched paint between one dab and the next.
    const int middle = (first + last) / 2;
    int untouched = 0;
    for (int16_t y = kBarTop + 2; y < kBarBottom - 2; ++y) {
      const size_t i = static_cast<size_t>(y) * kW + middle;
      if (scraped[k][i] == bar[k][i]) ++untouched;
    }
    EXPECT_EQ(untouched, 0) << "column " << middle;
  }
}

// A flat's hairs lie across the stroke, each thin along it: dabs laid further apart than a hair is
// thick leave every hair's track as a row of ticks, and the stroke a comb of light and dark
// columns where an artist expects streaks along it. On a curve the hairs on its outer edge travel
// furthest between two dabs, so the comb shows there first.
TEST_F(PaletteKnife, TheShippedFlatsLayEachHairAsAStreakAlongTheStroke) {
  const char* const kFlats[][2] = {{"Acrylics", "Flat Acrylic"}, {"Oils", "Flat Bristle"}, {"Oils", "Oil Flat"}};
  constexpr int kCount = sizeof kFlats / sizeof kFlats[0];
  constexpr double kArcH = 80, kArcV = 112, kArcRadius = 60, kPi = 3.14159265358979;
  std::vector<uint32_t> straight[kCount], curved[kCount];
  bool done = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    for (int k = 0; k < kCount; ++k)
      for (std::vector<uint32_t>* out : {&straight[k], &curved[k]}) {
        canvas* c = create_canvas(kH, kW, e2e::scratch_document("flat"), 0x00FFFFFF, false);
        if (c && open_document_window(c, false, "")) {
          brush_host_globals.painting_colour[0] = 0x00C01040;
          select_brush_variant_by_names(current_brush_library_name, PStr(kFlats[k][0]).bytes,
                                        PStr(kFlats[k][1]).bytes, true);
          if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
          if (out == &straight[k])
            drag(10, 60, 150, 60);
          else
            drag_arc(kArcH, kArcV, kArcRadius, kPi * 160 / 180, kPi * 20 / 180);
          *out = pixels(c);
        }
        close_all_documents(false);
      }
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);

  // How often, and how far, the paint changes from one pixel to the next along a track of the
  // stroke.
  struct Count {
    int pairs = 0, jumps = 0, change = 0;
    void step(uint32_t a, uint32_t b) {
      if (luminance(a) > 240 && luminance(b) > 240) return;
      ++pairs;
      const int d = std::abs(luminance(a) - luminance(b));
      change += d;
      if (d > 24) ++jumps;
    }
  };
  for (int k = 0; k < kCount; ++k) {
    SCOPED_TRACE(kFlats[k][1]);
    ASSERT_EQ(straight[k].size(), static_cast<size_t>(kW) * kH);
    ASSERT_EQ(curved[k].size(), straight[k].size());
    // Along each row of the straight stroke's middle, away from its ends.
    Count along;
    for (int16_t y = 50; y <= 70; ++y)
      for (int16_t x = 40; x < 120; ++x)
        along.step(straight[k][static_cast<size_t>(y) * kW + x], straight[k][static_cast<size_t>(y) * kW + x + 1]);
    ASSERT_GT(along.pairs, 400) << "the stroke is missing";
    EXPECT_LT(along.jumps * 20, along.pairs) << along.jumps << " jumps in " << along.pairs << " pairs";
    // Along arcs in the curved stroke's outer half, a pixel apart, away from its ends. A pale
    // paint's ticks are shallow, so what counts there is how far the paint changes on the way.
    Count outer;
    for (int r = 66; r <= 70; ++r) {
      const auto at = [&](double a) {
        const long h = std::lround(kArcH + r * std::cos(a)), v = std::lround(kArcV - r * std::sin(a));
        return curved[k][static_cast<size_t>(v) * kW + static_cast<size_t>(h)];
      };
      for (double a = kPi * 55 / 180; a < kPi * 125 / 180; a += 1.0 / r) outer.step(at(a), at(a + 1.0 / r));
    }
    ASSERT_GT(outer.pairs, 300) << "the curved stroke is missing";
    EXPECT_LT(outer.change, outer.pairs * 4) << "a change of " << outer.change << " over " << outer.pairs << " pairs";
  }
}

// A rake's size is each bristle's: the shipped rake's five bristles, thin and fanned across the
// stroke, leave five tracks apart over a band about as wide as the other oils paint, not one
// blob of overlapping bristles twice as wide.
TEST_F(PaletteKnife, TheShippedRakeLaysItsBristlesTracksApartAcrossTheStroke) {
  std::vector<uint32_t> painted;
  bool done = false;
  Ticker::start(100, [&] {
    HWND main = main_window();
    if (!main || done) return;
    done = true;
    canvas* c = create_canvas(kH, kW, e2e::scratch_document("rake"), 0x00FFFFFF, false);
    if (c && open_document_window(c, false, "")) {
      brush_host_globals.painting_colour[0] = 0x00C01040;
      select_brush_variant_by_names(current_brush_library_name, PStr("Oils").bytes, PStr("Bristle Rake").bytes, true);
      if (dab_needs_rebuild()) build_brush_with_name(the_captured_dab.handle, true);
      drag(20, 60, 140, 60);
      painted = pixels(c);
    }
    close_all_documents(false);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  Ticker::stop();
  ASSERT_TRUE(done);
  ASSERT_EQ(painted.size(), static_cast<size_t>(kW) * kH);

  for (int16_t x : {50, 80, 110}) {
    SCOPED_TRACE(x);
    int tracks = 0, top = kH, bottom = -1;
    bool in = false;
    for (int16_t y = 0; y < kH; ++y) {
      const bool paint = luminance(painted[static_cast<size_t>(y) * kW + x]) < 200;
      tracks += paint && !in;
      in = paint;
      if (paint) top = std::min<int>(top, y), bottom = std::max<int>(bottom, y);
    }
    EXPECT_EQ(tracks, 5);
    ASSERT_GE(bottom, top) << "the stroke is missing";
    EXPECT_LE(bottom - top + 1, 36) << "rows " << top << " to " << bottom;
  }
}

}  // namespace
