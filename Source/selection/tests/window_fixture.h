// The recording selection fixture with the canvas shown in a document window on a headless
// desktop: the window makes the canvas current and its edit area the current one.
#pragma once

#include <string>

#include "recording_fixture.h"
#include "shown_document.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace seltest {

class WindowedSelectionTest : public RecordingSelectionTest {
 protected:
  void SetUp() override {
    RecordingSelectionTest::SetUp();
    current_canvas = nullptr;
    ASSERT_TRUE(shown_.show(c));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
  }
  void TearDown() override {
    shown_.close();  // the document goes with its window
    c = nullptr;
    RecordingSelectionTest::TearDown();
  }
  testkit::ShownDocument shown_;
  plat::test::Desktop& desktop = shown_.desktop();
  BrslEditArea* area = nullptr;
};

}  // namespace seltest
