// A canvas shown in a document window on a headless desktop, so that the shape code finds a
// front edit area, with helpers that make shapes from points.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/shape.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "shapes/shape_creation.h"
#include "tile_engine_run.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace shapetest {

constexpr int32_t kOne = 0x10000;

// A straight corner point at whole pixels.
inline ShapeControlPoint corner(int32_t h, int32_t v) { return corner_point(h * kOne, v * kOne); }

// Straight segments between the corners: each point's second control on the next anchor.
inline std::vector<ShapeControlPoint> straight_path(std::vector<ShapeControlPoint> points) {
  for (size_t i = 0; i < points.size(); ++i) {
    const ShapeControlPoint& next = points[(i + 1) % points.size()];
    points[i].in_control_next[0] = next.anchor[0];
    points[i].in_control_next[1] = next.anchor[1];
  }
  return points;
}

// A shape of the given points, not in any document.
inline shape* loose_shape(const std::vector<ShapeControlPoint>& points, bool open) {
  auto* s = new shape;
  EXPECT_TRUE(set_shape_points(s, points, open));
  return s;
}

class ShapeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("shapes", 128ull << 20));
    c = create_canvas(200, 300, "doc", 0xFFFFFFFF, false);
    ASSERT_NE(c, nullptr);
    current_canvas = nullptr;
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
  }
  void TearDown() override {
    close_all_documents(false);
    set_current_document(nullptr);
    c = nullptr;
    tiles_.stop();
  }
  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles_;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
};

// The same with a session recording what the shape code records.
class ShapeRecordingTest : public ShapeWindowTest {
 protected:
  void SetUp() override {
    ShapeWindowTest::SetUp();
    ASSERT_TRUE(register_builtin_script_commands());
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
  }
  void TearDown() override {
    detach_recording_session(&recording);
    ShapeWindowTest::TearDown();
  }
  ScriptSession recording;
};

}  // namespace shapetest
