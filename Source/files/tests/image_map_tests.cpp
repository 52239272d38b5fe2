// The three image maps of one small document, byte for byte: rectangles, an oval that is a
// circle and one that is not, a polygon on a shape and on a plain layer, a linked layer without
// an area shape, an unlinked layer and the default link; a link with quotes and an ampersand.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "document/tree/cruiser_kind.h"
#include "document/tree/shape.h"
#include "files/tests/files_fixture.h"
#include "files/web/image_maps.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_records.h"
#include "tbx_memory.h"
#include "win32_user.h"

namespace {

using filestest::DocumentFilesTest;

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines joined with CR LF after each.
std::string lines(std::initializer_list<const char*> list) {
  std::string out;
  for (const char* l : list) out += std::string(l) + "\r\n";
  return out;
}

class ImageMaps : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    doc = make_canvas(200, 120, folder + "/site.gif");
    ASSERT_NE(doc, nullptr);
    add("Button", ShortRect{10, 20, 30, 60}, kItemMapArea | kItemMapRectangle, "a.html");
    add("Round", ShortRect{0, 0, 110, 100}, kItemMapArea | kItemMapOval, "b.html");
    add("Wide oval", ShortRect{0, 0, 200, 100}, kItemMapArea | kItemMapOval, "f.html");
    shape* s = create_shape_object();
    ASSERT_NE(s, nullptr);
    s->name = "Poly";
    s->flags |= kItemMapArea | kItemMapPolygon;
    s->link_text = "c.html?x=1&y=\"2\"";
    s->point_count = 3;
    s->points = tbx_alloc_handle_clear(static_cast<int32_t>(sizeof(ShapeControlPoint)) * 4);
    auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
    // Whole pixels round half up: 0.49998 to 0, 20.5 to 21, 30.5 to 31.
    const int32_t anchors[4][2] = {{0x7FFF, 0}, {40 << 16, 0}, {(20 << 16) + 0x8000, (30 << 16) + 0x8000}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
      p[i].anchor[0] = anchors[i][0];
      p[i].anchor[1] = anchors[i][1];
    }
    doc->append_child(s);
    add("Plain poly", ShortRect{0, 0, 10, 10}, kItemMapArea | kItemMapPolygon, "d.html");
    add("No shape", ShortRect{0, 0, 10, 10}, kItemMapArea, "e.html");
    add("Unlinked", ShortRect{0, 0, 10, 10}, kItemMapRectangle, "");
    doc->flags |= kItemCanvasAttribute;
    doc->link_text = "index.html";
  }
  void TearDown() override {
    release_cruiser(doc);
    DocumentFilesTest::TearDown();
  }
  void add(const char* name, const ShortRect& r, uint32_t flags, const char* link) {
    layer* l = add_layer(doc, r, 3, name);
    ASSERT_NE(l, nullptr);
    l->flags |= flags;
    l->link_text = link;
    doc->append_child(l);
  }
  canvas* doc = nullptr;
};

TEST_F(ImageMaps, EachMapHasItsGoldenText) {
  ASSERT_EQ(write_client_side_image_map(doc), 0);
  ASSERT_EQ(write_cern_image_map(doc), 0);
  ASSERT_EQ(write_ncsa_image_map(doc), 0);
  EXPECT_EQ(doc->file_name, "site.gif");
  // The client side goes from the top layer down and quotes its attribute values.
  EXPECT_EQ(contents_of(folder + "/site.gifCS.htm"),
            lines({"<!--", " WWW Client Side Image Map file for 'site.gif'", "", "", "-->",
                   "<img src=\"site.gif\" usemap=\"#site.gif\">", "", "", "<map name=\"site.gif\">", "\">", "",
                   "<area shape=\"poly\" href=\"c.html?x=1&amp;y=&quot;2&quot;\" coords=\"0,0,40,0,21,31,\">", "",
                   "<area shape=\"rect\" href=\"f.html\" coords=\"0,0,100,200\">",
                   "<area shape=\"circle\" href=\"b.html\" coords=\"50,55,50\">",
                   "<area shape=\"rect\" href=\"a.html\" coords=\"20,10,60,30\">",
                   "<area shape=\"default\" href=\"index.html\">", "</map>", "",
                   "<!-- 7 total floaters, 6 have URLs -->", ""}));
  // The server-side maps go from the bottom up; their ovals are always circles.
  EXPECT_EQ(contents_of(folder + "/site.gifCERN.map"),
            lines({"#", "# WWW CERN Image Map file for 'site.gif'", "#", "#", "#", "", "default", "# Button",
                   "rectangle (20,10) (60,30) a.html", "# Round", "circle (50,55) 50 b.html", "# Wide oval",
                   "circle (50,100) 50 f.html", "# Poly", "polygon (0,0) (40,0) (21,31) c.html?x=1&y=\"2\"",
                   "# Plain poly", "d.html", "# No shape", "default index.html", "# 7 total floaters, 6 have URLs",
                   ""}));
  EXPECT_EQ(contents_of(folder + "/site.gifNCSA.map"),
            lines({"# Button", "rect a.html 20,10 60,30", "# Round", "circle b.html 50,55 100,55", "# Wide oval",
                   "circle f.html 50,100 100,100", "# Poly", "poly c.html?x=1&y=\"2\" 0,0 40,0 21,31 ",
                   "# Plain poly", "", "# No shape", "default index.html", "", "# 7 total floaters, 6 have URLs",
                   ""}));
}

TEST_F(ImageMaps, ADocumentWithoutLinksStillGetsWholeFiles) {
  release_cruiser(doc);
  doc = make_canvas(20, 20, folder + "/plain.jpg");
  add("Only", ShortRect{0, 0, 5, 5}, kItemMapArea | kItemMapRectangle, "");
  ASSERT_EQ(write_ncsa_image_map(doc), 0);
  EXPECT_EQ(contents_of(folder + "/plain.jpgNCSA.map"), lines({"", "# 1 total floaters, 0 have URLs", ""}));
}

// Only the file's own message: the folder's refusal is no lack of memory.
TEST_F(ImageMaps, AFolderThatRefusesTheFileGivesItsMessage) {
  doc->set_folder_path(folder + "/missing/");
  plat::message_box_answers().push(IDOK);
  EXPECT_EQ(write_cern_image_map(doc), -1);
  EXPECT_TRUE(alerts->messages().empty());
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_NE(plat::message_box_answers().shown()[0].text.find(L"site.gifCERN.map"), std::wstring::npos);
}

}  // namespace
