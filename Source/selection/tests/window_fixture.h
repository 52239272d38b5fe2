// The recording selection fixture with the canvas shown in a document window on a headless
// desktop: the window makes the canvas current and its edit area the current one.
#pragma once

#include <string>

#include "desktop.h"
#include "recording_fixture.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace seltest {

class WindowedSelectionTest : public RecordingSelectionTest {
 protected:
  void SetUp() override {
    RecordingSelectionTest::SetUp();
    current_canvas = nullptr;
    ASSERT_TRUE(open_document_window(c, false, ""));
    area = current_edit_area();
    ASSERT_NE(area, nullptr);
  }
  void TearDown() override {
    close_all_documents(false);  // the document goes with its window
    set_current_document(nullptr);
    c = nullptr;
    RecordingSelectionTest::TearDown();
  }
  plat::test::Desktop desktop;
  BrslEditArea* area = nullptr;
};

}  // namespace seltest
