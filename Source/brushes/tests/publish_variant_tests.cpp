// What the interface layouts are told of the current variant after a choice in the variant
// selector: its picture (a new copy every time), its tooltip text and the three kinds of brush, of
// which at most one holds.
#include <gtest/gtest.h>

#include <string>

#include "brush_parameters.h"
#include "brushes/brush_sources.h"
#include "brushes/selectors/variant_lists.h"
#include "brushes/selectors/variant_selector.h"
#include "library_fixture.h"
#include "paint/brush_host.h"

namespace {

using brushtest::LibraryTest;
using Vantyr::Brisal::Framework::IDataListener;
using Vantyr::Brisal::Framework::IDataSource;

class Counter : public IDataListener {
 public:
  void DataChanged(IDataSource*) override { ++changes; }
  int changes = 0;
};

class PublishedVariant : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    current_variant_picture_source().AddListener(&picture_, false);
    current_variant_name_source().AddListener(&name_, false);
    current_grain_brush_source().AddListener(&grain_, false);
    current_nozzle_brush_source().AddListener(&nozzle_, false);
    current_pattern_brush_source().AddListener(&pattern_, false);
  }
  void TearDown() override {
    // Taken off their sources, which outlive the test (forgetting the source alone would leave
    // the source holding listeners that are gone).
    current_variant_picture_source().RemoveListener(&picture_);
    current_variant_name_source().RemoveListener(&name_);
    current_grain_brush_source().RemoveListener(&grain_);
    current_nozzle_brush_source().RemoveListener(&nozzle_);
    current_pattern_brush_source().RemoveListener(&pattern_);
    LibraryTest::TearDown();
  }
  // The selector's cell of the variant.
  static int16_t cell_of(const char* name) {
    CVariantSelector* s = get_variant_selector();
    for (int32_t i = 0; i < s->cell_count; ++i) {
      const unsigned char* p = s->GetCellName(i);
      if (std::string(reinterpret_cast<const char*>(p + 1), p[0]) == name) return static_cast<int16_t>(i);
    }
    return -1;
  }
  Counter picture_, name_, grain_, nozzle_, pattern_;
};

TEST_F(PublishedVariant, AChoiceTellsThePictureEveryTimeAndTheRestOnlyWhenItChanged) {
  add_category("Test Brushes", "Pencils", false);
  add_variant("Test Brushes", "Pencils", "2B Pencil", false);
  add_variant("Test Brushes", "Pencils", "Hose", false, [](BrushVariantRecord& r) {
    r.stroke_type = brush::kStrokeImageHose;
    r.grain = 0.5f;  // grain too: a hose is told as a hose only
  });
  add_variant("Test Brushes", "Pencils", "Gradient Dab", false, [](BrushVariantRecord& r) {
    r.dab_type = 13;     // rendered
    r.brush_source = 2;  // a gradient, not a pattern
  });
  use_test_library();
  const auto name_text = [] { return current_variant_name_source().GetValue(); };

  const int pictures_before = picture_.changes, names_before = name_.changes;
  apply_variant_selection(cell_of("Hose"));
  EXPECT_GT(picture_.changes, pictures_before);
  EXPECT_NE(current_variant_picture_source().GetValue(), nullptr);
  EXPECT_GT(name_.changes, names_before);
  EXPECT_NE(name_text().find(L"Hose"), std::wstring::npos);
  EXPECT_TRUE(current_nozzle_brush_source().GetValue());
  EXPECT_FALSE(current_grain_brush_source().GetValue());
  EXPECT_FALSE(current_pattern_brush_source().GetValue());
  const int nozzle_changes = nozzle_.changes;

  // The same variant again: a new picture; the text and the kinds stay as they are.
  const int pictures = picture_.changes;
  const std::wstring text = name_text();
  apply_variant_selection(cell_of("Hose"));
  EXPECT_GT(picture_.changes, pictures);
  EXPECT_EQ(name_text(), text);
  EXPECT_TRUE(current_nozzle_brush_source().GetValue());
  EXPECT_EQ(nozzle_.changes % 2, nozzle_changes % 2);  // any change was undone again

  // A rendered dab from a gradient is none of the three kinds.
  apply_variant_selection(cell_of("Gradient Dab"));
  EXPECT_FALSE(current_nozzle_brush_source().GetValue());
  EXPECT_FALSE(current_grain_brush_source().GetValue());
  EXPECT_FALSE(current_pattern_brush_source().GetValue());
  EXPECT_NE(name_text().find(L"Gradient Dab"), std::wstring::npos);
}

// The tooltip text shows an accented variant name as the artist typed it.
TEST_F(PublishedVariant, TheTextShowsAnAccentedNameAsTyped) {
  add_category("Test Brushes", "Pencils", false);
  add_variant("Test Brushes", "Pencils", "\xC3\x89tudes", false);
  add_variant("Test Brushes", "Pencils", "Plain", false);
  use_test_library();
  // The selector holds the name as system text.
  const int16_t cell = cell_of("\xC9tudes");
  ASSERT_GE(cell, 0);
  apply_variant_selection(cell);
  const std::wstring text = current_variant_name_source().GetValue();
  EXPECT_NE(text.find(L"\u00C9tudes"), std::wstring::npos);
  EXPECT_EQ(text.find(L"\u00C3"), std::wstring::npos);
}

}  // namespace
