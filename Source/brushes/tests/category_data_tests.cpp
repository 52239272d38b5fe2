/*
 * Checks the small XML file that keeps a brush category's current variant, by writing it, reading
 * it back and feeding the reader files made by hand. Values travel as length-prefixed strings, and
 * the fixture turns them into ordinary ones for comparison. A failed read must leave the caller's
 * buffer alone and raise one alert that names the category.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QZFile.h"
#include "brush_files_fixture.h"
#include "brushes/definition/category_data_file.h"
#include "tbx_file_sandbox.h"

namespace {

using brushtest::BrushFilesTest;

class CategoryData : public BrushFilesTest {
 protected:
  std::string path() const { return folder_ + "/CategoryData.xml"; }
  void write_value(const std::string& value) {
    FILE* f = std::fopen(path().c_str(), "w");
    ASSERT_NE(f, nullptr);
    write_category_data(f, tbxtest::PStr(value).bytes);
    std::fclose(f);
  }
  // Reads the file; the value (or "(unchanged)") and the result.
  std::string read_value(bool* ok) {
    // Only EXPECT checks can stand here, since gtest's ASSERT macros need a function that returns
    // void.
    TQZFile* file = TQZFile::Create(TQZStringUTF8(path()));
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(file->OpenRead(), 0);
    // Starts as a valid string of length 11, so a reader that stores nothing yields "(unchanged)",
    // which differs from a stored empty value.
    unsigned char out[256] = {11, '(', 'u', 'n', 'c', 'h', 'a', 'n', 'g', 'e', 'd', ')'};
    answer_alerts();
    *ok = read_category_data(file, out, "Pencils");
    file->Close();
    file->Dispose();
    return std::string(reinterpret_cast<char*>(out + 1), out[0]);
  }
};

TEST_F(CategoryData, TheSevenLines) {
  write_value("epgjgm");
  EXPECT_EQ(tbxtest::read_file(path()),
            "<?xml version=\"1.0\"?>\n"
            "<!-- Brisal 9 Brush Category Data -->\n"
            "<brisal-brush-category-data>\n"
            "\t<status-parameters\n"
            "\t\tcurrent-variant=\"epgjgm\">\n"
            "\t</status-parameters>\n"
            "</brisal-brush-category-data>\n");
  bool ok = false;
  EXPECT_EQ(read_value(&ok), "epgjgm");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(CategoryData, AnEmptyValueIsAValue) {
  write_value("");
  bool ok = false;
  EXPECT_EQ(read_value(&ok), "");
  EXPECT_TRUE(ok);
}

TEST_F(CategoryData, OnlyAFirstCurrentVariantAttributeCounts) {
  tbxtest::write_file(path(),
                      "<brisal-brush-category-data>\n\t<status-parameters\n\t\tother=\"x\"\n\t\tcurrent-variant=\"ab\">\n"
                      "\t</status-parameters>\n</brisal-brush-category-data>\n");
  bool ok = true;
  EXPECT_EQ(read_value(&ok), "(unchanged)");
  EXPECT_FALSE(ok);
  EXPECT_EQ(messages(kCategoryDataMessageList), std::vector<int>{2});
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].location, "The brush category data of \"Pencils\" has a problem at line 7, column 0.");
}

// The wrong closing tag is on the third line, and column 2 is just past its "</". The message
// comes from the XML error list, not from the category list used for a missing value.
TEST_F(CategoryData, AMalformedFileNamesWhereItBroke) {
  tbxtest::write_file(path(), "<brisal-brush-category-data>\n\t<status-parameters current-variant=\"ab\">\n</oops>\n");
  bool ok = true;
  EXPECT_EQ(read_value(&ok), "(unchanged)");
  EXPECT_FALSE(ok);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0].location, "The brush category data of \"Pencils\" has a problem at line 3, column 2.");
  EXPECT_EQ(alerts()[0].message, item(kXmlErrorMessageList, 7));
}

// The comment pushes the value more than 3000 bytes into the file, so it is found only if parsing
// carries on from one block to the next.
TEST_F(CategoryData, LongFilesAreReadAcrossBlocks) {
  std::string text = "<?xml version=\"1.0\"?>\n<!--" + std::string(3000, 'c') + "-->\n";
  text += "<brisal-brush-category-data>\n\t<status-parameters\n\t\tcurrent-variant=\"" + std::string(126, 'p') +
          "\">\n\t</status-parameters>\n</brisal-brush-category-data>\n";
  tbxtest::write_file(path(), text);
  bool ok = false;
  EXPECT_EQ(read_value(&ok), std::string(126, 'p'));
  EXPECT_TRUE(ok);
}

// Cutting is not an error: 400 characters become kCategoryDataValueLimit and the read still
// succeeds. The length has to fit the single byte in front of the string.
TEST_F(CategoryData, AValueLongerThanAnyNameIsCut) {
  tbxtest::write_file(path(), "<brisal-brush-category-data><status-parameters current-variant=\"" + std::string(400, 'a') +
                                  "\"/></brisal-brush-category-data>");
  bool ok = false;
  EXPECT_EQ(read_value(&ok).size(), static_cast<size_t>(kCategoryDataValueLimit));
  EXPECT_TRUE(ok);
}

TEST_F(CategoryData, AnEmptyFileIsAnError) {
  tbxtest::write_file(path(), "");
  bool ok = true;
  read_value(&ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(alerts().size(), 1u);
}

}  // namespace
