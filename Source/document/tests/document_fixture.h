// A started tile engine with its own scratch folder, and palette controls bound to the
// clone-source controls that note every redraw the document code asks of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/control_binding.h"
#include "commands/control_binding.h"
#include "document/layers/layers_provider.h"
#include "document/tree/document_globals.h"
#include "document/tree/picture.h"
#include "palettes/palette_obj.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tile_engine_run.h"
#include "Tiles/tile_manager.h"

namespace doctest {

// What the bound controls were told, in order.
struct DocumentLog {
  std::vector<std::string> calls;
  std::vector<int16_t> redrawn_controls;
};

inline DocumentLog& log() {
  static DocumentLog l;
  return l;
}

// A control bound to an identifier through the control binding table.
class NotingControl : public palette_obj {
 public:
  explicit NotingControl(int16_t id) : id_(id) { bind_control_by_id(true, id_, this); }
  ~NotingControl() override { bind_control_by_id(false, id_, this); }
  void Refresh(bool) override {
    log().redrawn_controls.push_back(id_);
    log().calls.push_back("redraw_bound_controls");
  }

 private:
  int16_t id_;
};

inline void reset_document_log() {
  log() = DocumentLog{};
  Layers::Instance().thumbnailsChanged = false;
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_document_log();
    ASSERT_TRUE(tiles_.start("doc_test", 0, 50));
  }
  NotingControl clone_source_controls_{kCloneSourceControls};
  void TearDown() override {
    paint_target = nullptr;
    clone_source = nullptr;
    tiles_.stop();
  }
  static IPictureDatabase* make_db(int16_t w = 500, int16_t h = 300, uint32_t constant = 0) {
    IPictureDatabase* db = IRIP::CreatePictureDatabase(w, h, constant, tdt_pixel32, 0.0, 0.0);
    EXPECT_TRUE(db && db->IsValid());
    return db;
  }
  riptest::TileEngineRun tiles_;
};

}  // namespace doctest
