// Clone mapping by clone type, and painting with clone colour.
#include <algorithm>
#include <cmath>
#include <complex>

#include "clone_mapping.h"
#include "host_harness.h"

namespace {

using harness::EngineHarness;

const ClonePoint kDest[4] = {{10, 10}, {200, 20}, {190, 180}, {20, 170}};

// A source point for each destination point, made by a transform of the kind the type fits.
ClonePoint source_for(int type, int i) {
  const ClonePoint d = kDest[i];
  using C = std::complex<double>;
  const C z(d.x, d.y), z0(kDest[0].x, kDest[0].y);
  C s;
  switch (type) {
    case 1: s = z + C(30, -5); break;
    case 2: s = std::polar(1.5, 0.5) * z + C(7, 3); break;
    case 3: s = 2.0 * (z - z0) + C(40, 50); break;
    case 4: s = std::polar(1.0, 0.8) * (z - z0) + C(100, 20); break;
    case 5: s = std::polar(1.0, 0.3) * std::conj(z - z0) + C(90, 90); break;
    case 6: return {1.2 * d.x + 0.3 * d.y + 5, -0.2 * d.x + 0.9 * d.y + 11};
    default: {
      const ClonePoint quad[4] = {{3, 4}, {150, 30}, {170, 160}, {12, 120}};
      return quad[i];
    }
  }
  return {s.real(), s.imag()};
}

class CloneTypes : public EngineHarness, public ::testing::WithParamInterface<int> {};

TEST_P(CloneTypes, EachReferencePointMapsOntoItsSource) {
  const int type = GetParam();
  const int n = CloneMapping::points_for_type(type);
  for (int i = 0; i < 4; ++i) {
    host_->dest_points[i] = kDest[i];
    host_->source_points[i] = source_for(type, i);
  }
  host_->point_count = static_cast<int16_t>(n);
  host_->current.clone_type = static_cast<uint8_t>(type);
  refigure_clone_mapping();
  for (int i = 0; i < n; ++i) {
    int16_t h = 0, v = 0;
    map_clone_short_short(static_cast<int16_t>(kDest[i].x), static_cast<int16_t>(kDest[i].y), &h, &v);
    const ClonePoint s = source_for(type, i);
    EXPECT_EQ(h, static_cast<int16_t>(std::floor(s.x + 0.5))) << "point " << i;
    EXPECT_EQ(v, static_cast<int16_t>(std::floor(s.y + 0.5))) << "point " << i;
  }
  const ClonePoint s0 = source_for(type, 0);
  EXPECT_EQ(host_->offset_h, static_cast<int16_t>(std::lround(s0.x - kDest[0].x)));
  EXPECT_EQ(host_->offset_v, static_cast<int16_t>(std::lround(s0.y - kDest[0].y)));
}

INSTANTIATE_TEST_SUITE_P(Types, CloneTypes, ::testing::Range(1, 9));

TEST_F(EngineHarness, CloneTypeZeroAndMissingPointsMapToThemselves) {
  host_->current.clone_type = 0;
  refigure_clone_mapping();
  EnginePoint in{40, 70}, out{};
  map_clone_point(&in, &out);
  EXPECT_EQ(out.h, 70);
  EXPECT_EQ(out.v, 40);
  host_->current.clone_type = 8;
  host_->point_count = 0;
  refigure_clone_mapping();
  map_clone_point(&in, &out);
  EXPECT_EQ(out.h, 70);
}

TEST_F(EngineHarness, CloningCopiesTheSourceThroughTheMapping) {
  constexpr int16_t w = 300, h = 300;
  canvas* cv = make_canvas(w, h, 0x00FFFFFF);
  const std::vector<uint32_t> image = noisy_clone_source(w, h);
  host_->source_points[0] = {50, 60};
  host_->source_h[0] = 50;
  host_->source_v[0] = 60;
  host_->point_count = 1;
  host_->dest_remaining = 1;
  host_->current.clone_type = 1;
  host_->current.pen_type = brush::kMethodCloneFlatOverwrite;
  host_->current.radius = 10.0f;
  // Placing the destination point is the host's business; the engine asks for it.
  host_->functions.add_clone_destination_point = nullptr;
  build();
  host_->dest_points[0] = {100, 100};
  stroke(100, 100, 160, 100, 6);
  const auto after = pixels(cv->planes[0], w, h);
  int32_t copied = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = after[static_cast<size_t>(y) * w + x];
      if (p == 0x00FFFFFFu) continue;
      ASSERT_EQ(p, image[static_cast<size_t>(y - 40) * w + (x - 50)]) << x << "," << y;
      ++copied;
    }
  EXPECT_GT(copied, 500);
  EXPECT_FALSE(host_->markers.empty());
}

// Four-point tiling repeats the quad between the four source points: a stroke beyond the
// destination quad paints further copies of that patch, not the source around it.
TEST_F(EngineHarness, FourPointTilingRepeatsThePatchBetweenTheSourcePoints) {
  constexpr int16_t w = 300, h = 300;
  canvas* cv = make_canvas(w, h, 0x00FFFFFF);
  const std::vector<uint32_t> image = noisy_clone_source(w, h);
  const ClonePoint patch[4] = {{50, 50}, {70, 50}, {70, 70}, {50, 70}};
  const ClonePoint quad[4] = {{100, 100}, {120, 100}, {120, 120}, {100, 120}};
  for (int type : {7, 8}) {
    SCOPED_TRACE(type);
    for (int i = 0; i < 4; ++i) {
      host_->source_points[i] = patch[i];
      host_->dest_points[i] = quad[i];
    }
    host_->point_count = 4;
    host_->dest_remaining = 0;
    host_->current.clone_type = static_cast<uint8_t>(type);
    host_->current.clone_flags = brush::kClone4PtTiling;
    host_->current.pen_type = brush::kMethodCloneFlatOverwrite;
    host_->current.radius = 10.0f;
    build();
    refigure_clone_mapping();
    put_pixels(cv->planes[0], w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0x00FFFFFF));
    stroke(100, 150, 160, 150, 6);
    const auto after = pixels(cv->planes[0], w, h);
    int32_t copied = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = after[static_cast<size_t>(y) * w + x];
        // On a seam the copy may come from either edge of the patch.
        const int32_t u = (x - 100 + 200) % 20, v = (y - 100 + 200) % 20;
        if (p == 0x00FFFFFFu || u == 0 || v == 0) continue;
        const int32_t sx = 50 + u, sy = 50 + v;
        ASSERT_EQ(p, image[static_cast<size_t>(sy) * w + sx]) << x << "," << y;
        ++copied;
      }
    EXPECT_GT(copied, 500);
  }
}

// A pattern as clone source repeats by its own tiling, which the host's picture reader knows: a
// cloning method paints the tiles right across the canvas, not the pattern's edge rows drawn out.
TEST_F(EngineHarness, CloningFromARepeatingSourceRepeatsItBeyondItsEdges) {
  constexpr int16_t w = 300, h = 120, tw = 16, th = 8;
  canvas* cv = make_canvas(w, h, 0x00FFFFFF);
  picture* tile = make_picture(tw, th, 0);
  std::vector<uint32_t> image(static_cast<size_t>(tw) * th);
  for (size_t i = 0; i < image.size(); ++i) image[i] = (static_cast<uint32_t>(i) * 2654435761u) & 0x00FFFFFEu;
  put_pixels(tile->planes[0], tw, th, image);
  host_->clone_source = tile;
  host_->functions.get_picture_pixel = [](picture* p, int16_t x, int16_t y) {
    const int16_t c = static_cast<int16_t>(((x % p->width) + p->width) % p->width);
    const int16_t r = static_cast<int16_t>(((y % p->height) + p->height) % p->height);
    return p->planes[0]->GetPixel(r, c);
  };
  BrisalGlobalContext c = host_->context;
  BrisalGlobalFunctions f = host_->functions;
  BEInit(c, f);
  host_->current.clone_type = 0;
  host_->current.radius = 6.0f;
  host_->current.pen_type = brush::kMethodCloneFlatOverwrite;
  build();
  stroke(20, 60, 280, 60, 20);
  const auto after = pixels(cv->planes[0], w, h);
  int32_t copied = 0, far_end = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = after[static_cast<size_t>(y) * w + x];
      if (p == 0x00FFFFFFu) continue;
      ASSERT_EQ(p & 0x00FFFFFFu, image[static_cast<size_t>(y % th) * tw + x % tw]) << x << "," << y;
      ++copied;
      if (x > 250) ++far_end;
    }
  EXPECT_GT(copied, 1000);
  EXPECT_GT(far_end, 100);
}

// A soft clone that copies the source's selection settles on the source's mask byte inside the
// stroke, at either end of the range.
TEST_F(EngineHarness, ASoftCloneCopiesTheSourcesSelectionWholeInsideTheStroke) {
  constexpr int16_t w = 300, h = 300;
  for (const uint32_t source_mask : {255u, 0u}) {
    SCOPED_TRACE(testing::Message() << "source mask " << source_mask);
    canvas* cv = make_canvas(w, h, (255u - source_mask) << 24 | 0x00FFFFFFu);
    picture* source = make_picture(w, h, source_mask << 24 | 0x00808080u);
    host_->clone_source = source;
    host_->source_points[0] = {50, 60};
    host_->point_count = 1;
    host_->current.clone_type = 1;
    host_->current.pen_type = brush::kMethodCloneOpacity;
    host_->current.clone_flags = brush::kCloneCopySourceSelection;
    host_->current.radius = 18.0f;
    host_->current.opacity = 1.0f;
    host_->current.advance = 0.02f;
    build();
    host_->dest_points[0] = {100, 100};
    stroke(60, 150, 240, 150, 20);
    const auto after = pixels(cv->planes[0], w, h);
    int32_t short_of = 0;
    for (int32_t y = 146; y <= 154; ++y)
      for (int32_t x = 90; x <= 210; ++x) short_of += (after[static_cast<size_t>(y) * w + x] >> 24) != source_mask;
    EXPECT_EQ(short_of, 0);
  }
}

// Obeying the source's selection keeps the clone to where the source is selected (mask byte 0),
// and to all of it when the host says the source keeps no selection: a document without one
// has every mask byte at 255, and the clone painted nothing.
TEST_F(EngineHarness, ACloneObeyingTheSourcesSelectionPaintsAllOfASourceWithoutOne) {
  constexpr int16_t w = 200, h = 200;
  static bool kept = false;
  for (const bool source_selected : {true, false}) {
    SCOPED_TRACE(testing::Message() << "source keeps a selection " << source_selected);
    kept = source_selected;
    canvas* cv = make_canvas(w, h, 0x00FFFFFF);
    host_->clone_source = make_picture(w, h, 0xFF000080u);
    host_->functions.picture_selection_kept = [](picture*) { return kept; };
    BrisalGlobalContext c = host_->context;
    BrisalGlobalFunctions f = host_->functions;
    BEInit(c, f);
    host_->source_points[0] = {50, 60};
    host_->point_count = 1;
    host_->current.clone_type = 1;
    host_->current.pen_type = brush::kMethodCloneFlatOverwrite;
    host_->current.clone_flags = brush::kCloneObeySourceSelection;
    host_->current.radius = 10.0f;
    build();
    host_->dest_points[0] = {100, 100};
    stroke(60, 100, 140, 100, 10);
    const auto after = pixels(cv->planes[0], w, h);
    int32_t cloned = 0;
    for (const uint32_t p : after) cloned += (p & 0x00FFFFFFu) == 0x80u;
    if (source_selected) EXPECT_EQ(cloned, 0);
    else EXPECT_GT(cloned, 500);
  }
}

// The host takes the marker down before it ends the stroke; the dabs laid where the pen is
// lifted must not put it back on the source's window.
TEST_F(EngineHarness, TheDabsLaidAtTheLiftLeaveTheCloneMarkerAlone) {
  make_canvas(200, 200, 0x00FFFFFF);
  host_->clone_source = make_picture(200, 200, 0x00FF0000u);
  host_->current.pen_type = brush::kMethodCloneFlatOverwrite;
  host_->current.clone_type = 1;
  host_->current.radius = 4.0f;
  build();
  const auto count = [&](int64_t kind) {
    return std::count_if(host_->events.begin(), host_->events.end(), [&](const auto& e) { return e[0] == kind; });
  };
  StrokeParams params{};
  params.stroke_direction = &host_->stroke_direction;
  StructuredCloneParams clone{};
  // Lifts at several distances past the last dab, so that some of them leave a dab to lay.
  int32_t lifts_that_laid = 0;
  for (double end = 24.0; end < 40.0; end += 0.7) {
    well_init(nullptr, host_->colour_pair[0], false, false);
    BrushSavePnt first = sample(20, 50, 1.0, 0), last = sample(end, 50, 1.0, 1);
    Dabworks_brush_first_point(&first, params, clone, false);
    Dabworks_brush_next_point(&last, params, clone, false);
    host_->events.clear();
    Dabworks_brush_draw_end();
    if (count(harness::Host::kDabReport) > 0) ++lifts_that_laid;
    EXPECT_EQ(count(harness::Host::kCloneMarker), 0) << "lifted at " << end;
  }
  EXPECT_GT(lifts_that_laid, 0);
}

TEST_F(EngineHarness, AStrokeAsksForTheRemainingDestinationPoints) {
  make_canvas(200, 200, 0x00FFFFFF);
  host_->current.pen_type = brush::kMethodCloneOpacity;
  host_->current.clone_type = 1;
  host_->dest_remaining = 1;
  host_->point_count = 1;
  build();
  stroke(40, 50, 60, 50, 2);
  ASSERT_EQ(host_->clone_destinations.size(), 1u);
  EXPECT_EQ(host_->clone_destinations[0].h, 40);
  EXPECT_EQ(host_->clone_destinations[0].v, 50);
  // A host that never counts down cannot hold the stroke.
  host_->functions.add_clone_destination_point = [](EnginePoint) {};
  BrisalGlobalContext c = host_->context;
  BrisalGlobalFunctions f = host_->functions;
  BEInit(c, f);
  host_->dest_remaining = 1;
  stroke(40, 50, 60, 50, 2);
  EXPECT_EQ(host_->dest_remaining, 1);
}

}  // namespace
