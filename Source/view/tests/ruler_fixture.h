// A white document of 300 by 200 pixels in a document window of the headless desktop (its edit
// area current), with the rulers' and guides' resources open, and small helpers for pixels and
// pointer gestures in the window's own coordinates.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/files/resource_files.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "input_script.h"
#include "port_pixels.h"
#include "tbx_event.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tile_engine_run.h"
#include "view/Guide.h"
#include "view/rulers.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace viewtest {

constexpr int32_t kOne = 0x10000;
constexpr int16_t kDocWidth = 300, kDocHeight = 200;

class RulerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("view", 128ull << 20));
    resources_ = open_resource_file_path(BRISAL_VIEW_RESOURCES_FIXTURE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    doc = create_canvas(kDocHeight, kDocWidth, "doc", 0xFFFFFFFF, false);
    ASSERT_NE(doc, nullptr);
    current_canvas = nullptr;
    ASSERT_TRUE(open_document_window(doc, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
    window = area->GetToolboxWindow();
    // The image 40 pixels right of and below the view's corner, clear of the rulers.
    doc->view.docCentre = FixedPoint{doc->view.viewCentre.x - (area->ViewRect().left + 40) * kOne,
                                     doc->view.viewCentre.y - (area->ViewRect().top + 40) * kOne};
    doc->build_view();
    ASSERT_EQ(window_of(0, 0).h, area->ViewRect().left + 40);
  }
  void TearDown() override {
    // Input a test's own loops left untaken is not the next test's.
    tbx_flush_events(kTbxEveryEvent, 0);
    close_all_documents(false);
    set_current_document(nullptr);
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
    tiles_.stop();
  }
  uint32_t pixel(int h, int v) { return testkit::port_pixel(desktop, window, h, v); }
  // The window point of a document point in whole pixels.
  ShortPoint window_of(int32_t x, int32_t y) const { return area->DocFixedToWindowPoint(FixedPoint{x * kOne, y * kOne}); }
  // A window point as a point of the window's native client area, which holds its frame too.
  POINT client(ShortPoint p) const { return client(p.h, p.v); }
  POINT client(int h, int v) const {
    ShortRect frame, content;
    tbx_window_screen_rect(window, kTbxStructureRect, &frame);
    tbx_window_screen_rect(window, kTbxContentRect, &content);
    return POINT{h + content.left - frame.left, v + content.top - frame.top};
  }
  plat::test::InputScript& input() { return desktop.input(); }
  // Positions of a ring in its order.
  std::vector<int32_t> positions(bool vertical) const {
    std::vector<int32_t> out;
    const ListHead& ring = doc->guides->ring(vertical);
    for (const ListNode* n = ring.next; n != &ring; n = n->next) out.push_back(reinterpret_cast<const Guide*>(n)->position);
    return out;
  }

  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles_;
  int16_t resources_ = kNoResourceFile;
  canvas* doc = nullptr;
  BrslEditArea* area = nullptr;
  TbxWindowRecord* window = nullptr;
};

}  // namespace viewtest
