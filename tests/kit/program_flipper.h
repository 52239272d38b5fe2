// Resources load and store through the program's own flipper, as they do in the program: a test
// that reads or writes the program's resource files hands this record to the Toolbox layer. The
// record lives as long as the test program, since the layer keeps it.
#pragma once

#include "app/files/resource_flipper.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"

namespace testkit {

inline TbxInitRecord& install_program_flipper() {
  static TbxInitRecord record;
  record.resourceFlipper = flipper_callback;
  record.flipperTypeList = kFlipperTypeList;
  tbxtest::install_hand_over(&record);
  return record;
}

}  // namespace testkit
