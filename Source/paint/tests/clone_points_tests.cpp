// The clone point rules: clone types, resets to the clone source's corners, source and
// destination placement, point drags, and what they record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush_parameters.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "paint/paint_target.h"

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

class ClonePointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    init_brush_engine();
    clone_points = ClonePoints{};
    clone_source = nullptr;
    tracing_paper_on = 0;
    clone_source_is_movie = 0;
    current_brush_variant = default_brush_record();
    current_brush_variant.clone_type = 0;
    calls().clear();
    ClonePointServices& s = clone_point_services();
    s = ClonePointServices{};
    s.record_short_setting = [](int16_t index, int16_t value) {
      calls().push_back("setting " + std::to_string(index) + " " + std::to_string(value));
    };
    s.record_clone_point = [](int16_t op, int16_t x, int16_t y) {
      calls().push_back("op " + std::to_string(op) + " " + std::to_string(x) + " " + std::to_string(y));
    };
    s.record_clone_move = [](int16_t src, int16_t i, double dx, double dy) {
      calls().push_back("move " + std::to_string(src) + " " + std::to_string(i) + " " +
                        std::to_string(dx) + " " + std::to_string(dy));
    };
    source_.width = 300;
    source_.height = 200;
  }
  void TearDown() override {
    clone_source = nullptr;
    clone_point_services() = ClonePointServices{};
  }
  static void expect_corners(const ClonePoint* p, const int16_t* h, const int16_t* v) {
    const int16_t xs[4] = {0, 299, 299, 0}, ys[4] = {0, 0, 199, 199};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p[i].x, xs[i]);
      EXPECT_EQ(p[i].y, ys[i]);
      EXPECT_EQ(h[i], xs[i]);
      EXPECT_EQ(v[i], ys[i]);
    }
  }
  picture source_;
};

TEST_F(ClonePointsTest, ANewTypeWithACloneSourceStartsAtItsCorners) {
  clone_source = &source_;
  set_clone_type(1, false, true);
  clone_points.offset_h = 5;
  clone_points.second_offset_v = 7;
  calls().clear();
  set_clone_type(5, true, true);
  const ClonePoints& cp = clone_points;
  EXPECT_EQ(cp.point_count, 2);
  EXPECT_EQ(cp.source_index, 2);
  expect_corners(cp.source_points, cp.source_h, cp.source_v);
  expect_corners(cp.dest_points, cp.dest_h, cp.dest_v);
  EXPECT_EQ(cp.offset_h | cp.offset_v | cp.second_offset_h | cp.second_offset_v, 0);
  EXPECT_EQ(current_brush_variant.clone_type, 5);
  EXPECT_EQ(calls(), std::vector<std::string>{"setting 78 5"});

  // The same type again only zeroes the offsets: the points stay and nothing is recorded.
  clone_points.source_points[1].x = 42.5;
  clone_points.offset_v = 3;
  calls().clear();
  set_clone_type(5, true, true);
  EXPECT_EQ(clone_points.source_points[1].x, 42.5);
  EXPECT_EQ(clone_points.offset_v, 0);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ClonePointsTest, UnknownTypesAreTypeZero) {
  set_clone_type(4, false, true);
  set_clone_type(23, false, true);
  EXPECT_EQ(current_brush_variant.clone_type, 0);
  EXPECT_EQ(clone_points.point_count, 0);
}

TEST_F(ClonePointsTest, ASourceClickWithTypeZeroSwitchesToOffsetCloning) {
  canvas doc;
  add_clone_source_at(&doc, 40, 60, false);
  EXPECT_EQ(current_brush_variant.clone_type, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"setting 78 1", "op 277 40 60"}));
  EXPECT_EQ(clone_source, &doc);
  EXPECT_EQ(clone_points.source_points[0].x, 40.0);
  EXPECT_EQ(clone_points.source_v[0], 60);
  clone_source = nullptr;
}

TEST_F(ClonePointsTest, WithOnePointEachSourceClickRearmsTheDestination) {
  clone_source = &source_;
  set_clone_type(1, false, true);
  reset_clone_points();
  ASSERT_EQ(clone_points.source_index, 1);
  canvas doc;
  add_clone_source_at(&doc, 11, 12, false);
  EXPECT_EQ(clone_points.dest_remaining, 1);
  EXPECT_EQ(clone_points.source_h[0], 11);
  EXPECT_EQ(clone_points.source_index, 1);
  clone_source = nullptr;
}

TEST_F(ClonePointsTest, DestinationClicksCycleThroughTheSlots) {
  set_clone_type(8, false, true);
  ASSERT_EQ(clone_points.dest_remaining, 4);
  const int16_t remaining[4] = {3, 2, 1, 0};
  for (int16_t i = 0; i < 4; ++i) {
    add_clone_destination_at(static_cast<int16_t>(10 * i + 1), static_cast<int16_t>(10 * i + 2));
    EXPECT_EQ(clone_points.dest_h[i], 10 * i + 1);
    EXPECT_EQ(clone_points.dest_points[i].y, 10 * i + 2);
    EXPECT_EQ(clone_points.dest_remaining, remaining[i]);
  }
  add_clone_destination_at(99, 98);
  EXPECT_EQ(clone_points.dest_h[0], 99);
  EXPECT_EQ(clone_points.dest_remaining, 3);
  // The engine's callback places points the same way but records nothing.
  calls().clear();
  add_clone_destination_point(EnginePoint{7, 8});
  EXPECT_EQ(clone_points.dest_h[1], 8);
  EXPECT_EQ(clone_points.dest_v[1], 7);
  EXPECT_TRUE(calls().empty());
}

TEST_F(ClonePointsTest, TypeZeroPlacesNoDestination) {
  clone_points.dest_remaining = 2;
  clone_points.offset_h = 4;
  add_clone_destination_point(EnginePoint{5, 5});
  EXPECT_EQ(clone_points.dest_remaining, 0);
  EXPECT_EQ(clone_points.offset_h, 0);
  EXPECT_EQ(clone_points.dest_h[0], 0);
}

TEST_F(ClonePointsTest, OnlyMappingTypesTurnTracingPaperOff) {
  const struct {
    int16_t type;
    uint8_t tracing_after;
  } cases[] = {{0, 1}, {1, 1}, {7, 0}};
  for (const auto& k : cases) {
    tracing_paper_on = 1;
    set_clone_type(k.type, false, true);
    EXPECT_EQ(tracing_paper_on, k.tracing_after) << "type " << k.type;
  }
}

TEST_F(ClonePointsTest, APlayedBackMoveAddsTheDeltaToBothForms) {
  clone_source = &source_;
  set_clone_type(7, false, true);
  calls().clear();
  play_clone_move(1, 2, 1.75, -0.5);
  EXPECT_EQ(clone_points.source_points[2].x, 299 + 1.75);
  EXPECT_EQ(clone_points.source_points[2].y, 199 - 0.5);
  EXPECT_EQ(clone_points.source_h[2], 300);
  EXPECT_EQ(clone_points.source_v[2], 199);
  ASSERT_EQ(calls().size(), 1u);
  play_clone_move(0, 9, 1.0, 1.0);  // a damaged record's slot changes nothing
  EXPECT_EQ(calls().size(), 1u);
}

TEST_F(ClonePointsTest, FlagSettersRecordTheirSettings) {
  set_four_pt_tiling(true);
  set_obey_source_selection(true);
  set_copy_source_selection(false);
  EXPECT_EQ(current_brush_variant.clone_flags, kClone4PtTiling | kCloneObeySourceSelection);
  EXPECT_EQ(calls(), (std::vector<std::string>{"setting 81 1", "setting 79 1", "setting 80 0"}));
}

}  // namespace
