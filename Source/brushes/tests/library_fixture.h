// What the brush-library tests run under: an application tree and a user tree of their own for
// each test (the program's content folder and the user's workspace folder point into them), the
// program's main resource file open for its texts, alerts and the preview stroke, a tile engine,
// the brush engine handed over, and every alert answered from a queue and read back. Small
// helpers lay out libraries, categories with their 30 x 30 icons, and variant definitions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "brush_variant_record.h"
#include "desktop.h"
#include "program_alerts.h"
#include "tile_engine_run.h"

namespace brushtest {

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Folders of the two copies' library roots and of one library or category in them.
  std::string root(bool user) const;
  std::string library_folder(const std::string& library, bool user) const;
  std::string category_folder(const std::string& library, const std::string& category, bool user) const;

  // A category of the library: its folder and, unless without_icon, its icon of side x side
  // pixels in the library folder.
  void add_category(const std::string& library, const std::string& category, bool user, int side = 30,
                    bool without_icon = false);
  // A variant definition written by the program's writer; change adjusts the record first.
  void add_variant(const std::string& library, const std::string& category, const std::string& variant, bool user,
                   const std::function<void(BrushVariantRecord&)>& change = {});
  // The library "Test Brushes" with categories "Pencils" (variants "2B Pencil", "HB Pencil") and
  // "Pens" (variant "Ink Pen") in the application copy, made current, "Pencils" chosen.
  void use_test_library();

  static bool exists(const std::string& path);
  static std::string read(const std::string& path);
  static void write(const std::string& path, const std::string& text);
  // A record a definition can carry, radius and name set.
  static BrushVariantRecord plain_variant(const std::string& name);
  // Alerts and messages since the last clear: alert template numbers, and message numbers.
  std::vector<int16_t> shown_alerts() const { return alerts_->shown(); }
  std::vector<int16_t> shown_dialogs() const { return alerts_->dialogs(); }
  std::vector<int16_t> shown_messages() const { return alerts_->messages(); }
  void answer(std::initializer_list<int16_t> items) { alerts_->answer(items); }
  void forget_alerts() { alerts_->clear(); }

  std::string folder_;  // the test's own folder: app/ and cfg/ below it
  std::unique_ptr<plat::test::Desktop> desktop_;
  std::unique_ptr<testkit::ProgramAlerts> alerts_;
  riptest::TileEngineRun tiles_;
};

// Resets the brush library's names, selectors, caches and lookups (between tests).
void reset_brush_library();
// Writes a w x h JPEG of one colour.
void write_jpeg(const std::string& path, int w, int h, uint32_t colour);

}  // namespace brushtest
