// What the document-file tests run under: the file sandbox with the resource flipper handed to
// the layer (so that the program's records come out of resource files in memory order), the
// program's main resource file open (the default code tree, the texts and alerts), and a folder
// of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/files/resource_flipper.h"
#include "program_alerts.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"

namespace filestest {

inline void install_flipper() {
  static TbxInitRecord record;
  record.resourceFlipper = flipper_callback;
  record.flipperTypeList = kFlipperTypeList;
  tbxtest::install_hand_over(&record);
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_flipper();
    alerts = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts->open());
    folder = tbxtest::test_folder("files-");
  }
  void TearDown() override { alerts.reset(); }

  std::unique_ptr<testkit::ProgramAlerts> alerts;
  std::string folder;
};

}  // namespace filestest
