// The brush library as the workspace's element tree shows it: libraries, their categories from
// the icons of both copies, the categories' variants from their definitions, how a category is
// found by its joined key, and what choosing and renaming one does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/category_lookup.h"
#include "brushes/selectors/selector_caches.h"
#include "content/workspace/brush_elements.h"
#include "library_fixture.h"
#include "pascal_text.h"
#include "tbx_file_sandbox.h"
#include "tbx_text.h"

namespace {

using brushtest::LibraryTest;

std::vector<std::string> keys_of(CWSMElement& e) {
  std::vector<std::string> keys;
  for (uint32_t i = 0; i < e.CountChildren(); ++i) keys.push_back(e.GetChild(i)->GetKey());
  return keys;
}

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class WorkspaceBrushElements : public LibraryTest {
 protected:
  void TearDown() override {
    get_brush_category_lookup()->ClearOverrides();
    LibraryTest::TearDown();
  }
  CWSMBrushLibrary* library(CWSMBrushes& brushes, const std::string& name) {
    brushes.CountChildren();
    return dynamic_cast<CWSMBrushLibrary*>(brushes.Find("brushlibrary", name));
  }
};

TEST_F(WorkspaceBrushElements, LibrariesCategoriesAndVariantsComeFromBothCopiesEachOnce) {
  use_test_library();
  add_category("Other Brushes", "Chalk", true);
  // In both copies: one category, one variant.
  add_category("Test Brushes", "Pens", true);
  add_variant("Test Brushes", "Pens", "Ink Pen", true);
  add_variant("Test Brushes", "Pens", "B", false);
  add_variant("Test Brushes", "Pens", "a", false);
  // No icon, or one of the wrong size: no category.
  add_category("Test Brushes", "Bare", false, 30, true);
  add_category("Test Brushes", "Large", false, 32);
  CWSMBrushes brushes;
  EXPECT_EQ(keys_of(brushes), (std::vector<std::string>{"Other Brushes", "Test Brushes"}));
  EXPECT_TRUE(brushes.ShowsChildrenInTree());
  CWSMBrushLibrary* test = library(brushes, "Test Brushes");
  ASSERT_NE(test, nullptr);
  EXPECT_TRUE(test->ShowsChildrenInTree());
  forget_alerts();
  answer({1});  // the icon of the wrong size is reported
  std::vector<std::string> categories = keys_of(*test);
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{630});
  std::sort(categories.begin(), categories.end());
  EXPECT_EQ(categories, (std::vector<std::string>{"Pencils", "Pens"}));
  auto* pens = dynamic_cast<CWSMBrushCategory*>(test->Find("brushcategory", make_brush_category_key("Test Brushes", "Pens")));
  ASSERT_NE(pens, nullptr);
  EXPECT_EQ(pens->Library(), test);
  EXPECT_FALSE(pens->ShowsChildrenInTree());
  EXPECT_TRUE(pens->CanReorder());
  // Byte order: upper case before lower case.
  EXPECT_EQ(keys_of(*pens), (std::vector<std::string>{"B", "Ink Pen", "a"}));
  EXPECT_EQ(pens->GetChild(0)->GetTagName(), "variant");
  EXPECT_EQ(pens->GetChild(1)->GetDisplayName(), "Ink Pen");
  // Libraries stay shown.
  test->SetVisible(false);
  EXPECT_TRUE(test->IsVisible());
}

TEST_F(WorkspaceBrushElements, OnlyAJoinedKeyFindsACategoryAndAStubStandsInForOne) {
  use_test_library();
  CWSMBrushes brushes;
  CWSMBrushLibrary* test = library(brushes, "Test Brushes");
  ASSERT_NE(test, nullptr);
  test->CountChildren();
  EXPECT_EQ(brushes.Find("brushcategory", ""), nullptr);
  EXPECT_EQ(brushes.Find("brushcategory", "Pens"), nullptr);
  EXPECT_EQ(brushes.Find("brushcategory", make_brush_category_key("Other Brushes", "Pens")), nullptr);
  CWSMElement* pens = brushes.Find("brushcategory", make_brush_category_key("Test Brushes", "Pens"));
  ASSERT_NE(pens, nullptr);
  EXPECT_EQ(pens->GetKey(), "Pens");

  CWSMElementStub stub("brushcategory", "A", "B", -1, -1);
  EXPECT_TRUE(stub.Matches("brushcategory", make_brush_category_key("A", "B")));
  EXPECT_TRUE(stub.Matches("brushcategory", "B"));
  EXPECT_TRUE(stub.Matches("brushcategory", ""));
  EXPECT_FALSE(stub.Matches("brushcategory", make_brush_category_key("C", "B")));
  EXPECT_FALSE(stub.Matches("variant", "B"));
}

TEST_F(WorkspaceBrushElements, ChoosingACategoryMakesItAndItsLibraryCurrent) {
  use_test_library();
  add_category("Other Brushes", "Chalk", false);
  add_variant("Other Brushes", "Chalk", "Soft Chalk", false);
  CWSMBrushes brushes;
  CWSMBrushLibrary* other = library(brushes, "Other Brushes");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->CountChildren(), 1u);
  other->GetChild(0)->Activate();
  EXPECT_EQ(text_of(current_brush_library_name), "Other Brushes");
  EXPECT_EQ(text_of(current_category_name), "Chalk");
  library(brushes, "Test Brushes")->Activate();
  EXPECT_EQ(text_of(current_brush_library_name), "Test Brushes");
  // A library that is not there stays not current.
  CWSMBrushLibrary gone("Gone Brushes");
  gone.Activate();
  EXPECT_EQ(text_of(current_brush_library_name), "Test Brushes");
}

TEST_F(WorkspaceBrushElements, ACategorysNameGoesToTheLookupAndHiddenVariantsToTheFile) {
  use_test_library();
  CWSMBrushes brushes;
  CWSMBrushLibrary* test = library(brushes, "Test Brushes");
  ASSERT_NE(test, nullptr);
  // Nothing is found before the library was asked for its categories.
  EXPECT_EQ(test->Find("brushcategory", make_brush_category_key("Test Brushes", "Pencils")), nullptr);
  test->CountChildren();
  auto* pencils = dynamic_cast<CWSMBrushCategory*>(test->Find("brushcategory", make_brush_category_key("Test Brushes", "Pencils")));
  ASSERT_NE(pencils, nullptr);
  EXPECT_EQ(pencils->UserName(), "");
  // Its current name still counts as the user's once given.
  pencils->SetName(pencils->GetDisplayName());
  EXPECT_TRUE(get_brush_category_lookup()->HasOverride("Pencils"));
  pencils->SetName("Graphite");
  EXPECT_EQ(pencils->GetDisplayName(), "Graphite");
  EXPECT_EQ(pencils->UserName(), "Graphite");
  // The library's catalogue, which the rows are drawn through, shows the name given, its labels
  // clear of the visibility box.
  CDropDownListControl* categories = pencils->CatalogSelector();
  ASSERT_NE(categories, nullptr);
  EXPECT_EQ(categories, category_selector_for_library("Test Brushes"));
  EXPECT_EQ(categories->label_margin, 36);
  unsigned char key[256];
  tbx_cstr_to_pstr("Pencils", key);
  const int32_t pencils_cell = categories->FindCellByName(key);
  ASSERT_GE(pencils_cell, 0);
  EXPECT_EQ(text_of(categories->GetCellLabel(pencils_cell)), "Graphite");

  ASSERT_EQ(pencils->CountChildren(), 2u);
  CWSMElement* hb = pencils->GetChild(1);
  hb->SetName(hb->GetDisplayName());  // its own name: nothing kept
  EXPECT_EQ(hb->UserName(), "");
  const ShortRect row{0, 0, 21, 150};
  EXPECT_TRUE(hb->ClickRow(ShortPoint{10, 140}, row, 1, nullptr));
  EXPECT_FALSE(hb->IsVisible());
  // A variant's catalogue is the brush library's selector of its library and category.
  auto* variant = dynamic_cast<CWSMListElement*>(hb);
  ASSERT_NE(variant, nullptr);
  EXPECT_EQ(variant->CatalogSelector(), variant_selector_for_key(make_brush_category_key("Test Brushes", "Pencils")));

  const std::string path = tbxtest::test_folder("brush-elements-") + "/tree.xml";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(brushes.WriteXml(file, ""));
  std::fclose(file);
  const std::string text = tbxtest::read_file(path);
  EXPECT_NE(text.find("<brushcategory key=\"Pencils\" visible=\"1\" name=\"Graphite\">"), std::string::npos) << text;
  EXPECT_NE(text.find("<variant key=\"HB Pencil\" visible=\"0\" name=\"\">"), std::string::npos) << text;
}

}  // namespace
