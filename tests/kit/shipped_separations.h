// The separations file the program ships, reachable for a test: the program's folder is the
// built program's own (its Resources hold the file) and resources load through the program's
// flipper while the scope lasts; no tables, contents manager or flipper stay behind it. The test
// needs BRISAL_SHIPPED_PROGRAM_FOLDER.
#pragma once

#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "color/separation_tables.h"
#include "content/contents_manager.h"
#include "tbx_globals.h"
#include "TbxInitRecord.h"

namespace testkit {

class ShippedSeparations {
 public:
  ShippedSeparations() : before_(tbx_init_record()) {
    if (before_) flipping_ = *before_;
    flipping_.resourceFlipper = flipper_callback;
    flipping_.flipperTypeList = kFlipperTypeList;
    tbx_init_layer(&flipping_);
    free_separations();
    set_program_folder(TQZStringUTF8(BRISAL_SHIPPED_PROGRAM_FOLDER));
    delete_contents_manager();
  }
  ~ShippedSeparations() {
    free_separations();
    delete_contents_manager();
    set_program_folder(TQZStringUTF8());
    // A layer that had no record goes on without a flipper, as before.
    static TbxInitRecord plain{};
    tbx_init_layer(before_ ? before_ : &plain);
  }
  ShippedSeparations(const ShippedSeparations&) = delete;
  ShippedSeparations& operator=(const ShippedSeparations&) = delete;

 private:
  TbxInitRecord* before_;
  TbxInitRecord flipping_{};
};

}  // namespace testkit
