// Printing a small document to a PostScript file: the page size, the image's size and placing,
// the operators of each print method, the raster bands, the shape paths, the layout and the
// choice of printer resolution.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "color/separation_tables.h"
#include "desktop.h"
#include "document/layers/composited_rows.h"
#include "document/tree/shape.h"
#include "files/printing/postscript_page.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"
#include "files/printing/shape_postscript.h"
#include "files/tests/files_fixture.h"
#include "QZCharset.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_records.h"
#include "shipped_separations.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_print.h"
#include "user_answers.h"
#include "win32_comdlg.h"

namespace {

using filestest::DocumentFilesTest;

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The hexadecimal lines between the image procedure's call and the state's restore.
std::vector<std::string> hex_lines(const std::string& ps, const std::string& after) {
  std::vector<std::string> lines;
  size_t at = ps.find(after);
  if (at == std::string::npos) return lines;
  at = ps.find('\n', at) + 1;
  while (at < ps.size()) {
    const size_t end = ps.find('\n', at);
    std::string line = ps.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.find_first_not_of("0123456789ABCDEF") != std::string::npos) break;
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// The page a raster job drew: each colour band's pixels at the dots its copy covers, keyed by
// (x, y) from the page's top left. A band stretched m-fold gives each of its pixels m x m dots.
std::map<std::pair<int32_t, int32_t>, uint32_t> raster_dots(const std::string& ps, int32_t page_height) {
  std::map<std::pair<int32_t, int32_t>, uint32_t> dots;
  for (size_t at = ps.find("gsave "); at != std::string::npos; at = ps.find("gsave ", at + 1)) {
    std::istringstream head(ps.substr(at + 6, 200));
    int32_t tx = 0, ty = 0, w = 0, h = 0, cols = 0, rows = 0;
    std::string word;
    head >> tx >> ty >> word >> w >> h >> word >> cols >> rows;
    const size_t data = ps.find("colorimage\n", at);
    if (!head || cols <= 0 || rows <= 0 || data == std::string::npos) continue;
    std::string hex;
    for (size_t i = data + 11; i < ps.size() && ps[i] != '>'; ++i)
      if (std::isxdigit(static_cast<unsigned char>(ps[i]))) hex += ps[i];
    if (hex.size() < static_cast<size_t>(cols) * rows * 6) continue;
    const int32_t top = page_height - ty - h;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const size_t i = (static_cast<size_t>(y * rows / h) * cols + static_cast<size_t>(x * cols / w)) * 6;
        dots[{tx + x, top + y}] = static_cast<uint32_t>(std::stoul(hex.substr(i, 6), nullptr, 16));
      }
  }
  return dots;
}

class Printing : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    saved = print_settings();
    print_settings() = PrintSettings{};
    out = folder + "/page.ps";
    tbx_set_print_file(out);
  }
  void TearDown() override {
    print_settings() = saved;
    tbx_set_print_file("");
    if (doc) release_cruiser(doc);
    DocumentFilesTest::TearDown();
  }
  // A 4 x 3 document at 72 pixels per inch: white with black, red and blue in its top row.
  void make_document(int16_t w = 4, int16_t h = 3) {
    doc = make_canvas(h, w, folder + "/pic.pic");
    std::vector<uint32_t> row(static_cast<size_t>(w), 0x00FFFFFF);
    for (int16_t y = 0; y < h; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    const uint32_t top[4] = {0x00FFFFFF, 0x00000000, 0x00FF0000, 0x000000FF};
    doc->plane_database(plane_colour)->pb_put(0, 0, std::min<int16_t>(w, 4), top);
    doc->resolution = 72.0f;
    current_canvas = doc;
  }
  // The person keeps the printer in the print dialog, then names the file in Print to File.
  void answer_printer_then_file(const std::wstring& path) {
    plat::common_dialog_answers().clear();
    plat::CommonDialogAnswer print;
    print.kind = plat::CommonDialogAnswer::Kind::Print;
    plat::common_dialog_answers().push(print);
    plat::CommonDialogAnswer file;
    file.kind = plat::CommonDialogAnswer::Kind::File;
    file.path = path;
    plat::common_dialog_answers().push(file);
  }
  std::string printed(int16_t method, bool fit = false) {
    print_settings().method = method;
    print_settings().fit_to_page = fit ? 1 : 0;
    EXPECT_EQ(print_document(false, false), 0);
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  PrintSettings saved;
  std::string out;
  canvas* doc = nullptr;
};

TEST_F(Printing, AColourPageIsALetterPageWithTheImageAsHexRows) {
  make_document();
  const std::string ps = printed(kPrintColourPostScript);
  ASSERT_EQ(ps.substr(0, 15), "%!PS-Adobe-3.0\n");
  EXPECT_NE(ps.find("%%BoundingBox: 0 0 612 792"), std::string::npos);
  EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
  EXPECT_EQ(count_of(ps, "showpage"), 1u);
  // A 72 pixels per inch canvas picks the printer's 72 dpi: a dot per pixel.
  EXPECT_NE(ps.find("/cols 4 def /rows 3 def /xscale 1.000000 def"), std::string::npos);
  EXPECT_NE(ps.find("/ncomp 3 def"), std::string::npos);
  EXPECT_NE(ps.find("false 3 colorimage } bind def"), std::string::npos);
  EXPECT_NE(ps.find("/DeviceRGB setcolorspace"), std::string::npos);
  // Centred on the 8 x 10.5 inch printable page (576 x 756 dots).
  EXPECT_NE(ps.find("/pageheight 756 def"), std::string::npos);
  EXPECT_NE(ps.find("286 pageheight 376 dup /imagetop"), std::string::npos);
  const std::vector<std::string> rows = hex_lines(ps, "cols xscale mul rows xscale mul scale brisal_image");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "FFFFFF000000FF00000000FF");
  EXPECT_EQ(rows[1], "FFFFFFFFFFFFFFFFFFFFFFFF");
  // No shapes: no procedure set, no vector section; at 72 dpi the font is not scaled.
  EXPECT_EQ(ps.find("/bs {"), std::string::npos);
  EXPECT_EQ(ps.find("begin shape layer"), std::string::npos);
  EXPECT_EQ(ps.find("currentfont"), std::string::npos);
  // The lines go as CR LF, as the printer's text channel widens them.
  EXPECT_NE(ps.find("/DeviceRGB setcolorspace\r\n"), std::string::npos);
}

TEST_F(Printing, AFilePrintedToIsMadeAsAnyNewFileOfThePerson) {
  make_document();
  printed(kPrintColourPostScript);
  const mode_t mask = umask(0);
  umask(mask);
  struct stat st {};
  ASSERT_EQ(stat(out.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(Printing, AGreyPageSendsTwoDigitsAPixelIn64DigitLines) {
  make_document(40, 2);
  const std::string ps = printed(kPrintGreyPostScript);
  EXPECT_NE(ps.find("/ncomp 1 def"), std::string::npos);
  EXPECT_NE(ps.find("/DeviceGray setcolorspace"), std::string::npos);
  EXPECT_NE(ps.find("readhexstring pop } image } bind def"), std::string::npos);
  const std::vector<std::string> rows = hex_lines(ps, "cols xscale mul rows xscale mul scale brisal_image");
  ASSERT_EQ(rows.size(), 4u);  // each row of 40 bytes: 64 digits, then 16
  EXPECT_EQ(rows[0].size(), 64u);
  EXPECT_EQ(rows[1].size(), 16u);
  // White, black, red (30 %) and blue (11 %) in grey.
  EXPECT_EQ(rows[0].substr(0, 8), "FF004C1C");
}

TEST_F(Printing, FitToPageFillsNearlyThePrintableWidth) {
  make_document();
  const std::string ps = printed(kPrintColourPostScript, true);
  // 0.995 of the narrower side: 4 pixels over 573 of the 576 dots, 430 dots high.
  EXPECT_NE(ps.find("1 pageheight 163 dup /imagetop"), std::string::npos) << ps.substr(0, 900);
}

TEST_F(Printing, ARasterPageIsResampledToTheBandAndStretchedByTheCopy) {
  make_document();
  doc->resolution = 75.0f;  // the printer's 150 dpi: 2 dots a pixel
  const std::string ps = printed(kPrintRaster);
  // m = 2: the 8 x 6 dots of the image are a 4 x 3 band stretched twofold by the copy.
  EXPECT_NE(ps.find("8 6 scale\n4 3 8 [4 0 0 -3 0 3] currentfile /ASCIIHexDecode filter false 3 colorimage"),
            std::string::npos)
      << ps;
  EXPECT_EQ(ps.find("brisal_image"), std::string::npos);  // no program PostScript on a raster page
  EXPECT_EQ(count_of(ps, "colorimage"), 1u);
}

// Each printed pixel of a raster page is the flattened document's, around a shape's soft edges
// too, stretched to m x m dots from where the image is placed (rounded to the m-dot grid the bands
// keep): one dot a pixel, two dots a pixel from a place off that grid, and the page on its side,
// whose bands are filled column by column.
TEST_F(Printing, ARasterPageOfAShapeLayerHasTheFlattenedDocumentsPixels) {
  struct Case {
    const char* what;
    int16_t w, h;
    float resolution;  // the printer's is 72 dpi
    bool landscape;
  };
  const Case cases[] = {{"one dot a pixel", 24, 20, 72.0f, false},
                        {"two dots a pixel, placed off the grid", 23, 19, 36.0f, false},
                        {"on its side", 23, 19, 36.0f, true}};
  auto set_orientation = [](bool landscape) {
    plat::CommonDialogAnswer setup;
    setup.kind = plat::CommonDialogAnswer::Kind::Print;
    setup.presses = {landscape ? rad2 : rad1};
    plat::common_dialog_answers().push(setup);
    page_setup(true);
  };
  for (const Case& c : cases) {
    if (doc) release_cruiser(doc);
    make_document(c.w, c.h);
    doc->resolution = c.resolution;
    // A gradient below a black shape whose edges lie halfway across pixels.
    std::vector<uint32_t> row(static_cast<size_t>(c.w));
    for (int16_t y = 0; y < c.h; ++y) {
      for (int16_t x = 0; x < c.w; ++x) row[x] = static_cast<uint32_t>((x * 9) << 16 | (y * 11) << 8 | 0x80);
      doc->plane_database(plane_colour)->pb_put(y, 0, c.w, row.data());
    }
    const int32_t half = 0x8000;
    shape* s = add_shape_to_canvas(doc, {corner_point(5 * 65536 + half, 4 * 65536 + half),
                                         corner_point(17 * 65536 + half, 4 * 65536 + half),
                                         corner_point(17 * 65536 + half, 13 * 65536 + half),
                                         corner_point(5 * 65536 + half, 13 * 65536 + half)},
                                   false);
    ASSERT_NE(s, nullptr);
    s->flags = SHAPE_FILL;
    s->fill_colour = 0;
    set_shape_fill_opacity(*s, 0xFFFF);
    update_object_bounds(s);
    set_orientation(c.landscape);
    const std::string ps = printed(kPrintRaster);
    const ShortRect page = (*print_record())->prInfo.rPage;
    set_orientation(false);
    EXPECT_EQ(ps.find("90 rotate") != std::string::npos, c.landscape) << c.what;

    const PrintPageLayout& l = print_job().layout;
    const int32_t m = l.ys >= 2.0f ? static_cast<int32_t>(l.ys) : 1;
    ASSERT_EQ(l.wd / m, c.w) << c.what;  // the raster goes unresampled
    const auto dots = raster_dots(ps, page.bottom - page.top);
    EXPECT_EQ(dots.size(), static_cast<size_t>(c.w) * c.h * m * m) << c.what;
    const int32_t left = l.left / m * m, top = l.top / m * m;
    std::string wrong;
    for (int16_t y = 0; y < c.h; ++y) {
      get_composited_row(doc, y, 0, c.w, row.data(), 0, 0, 0);
      for (int16_t x = 0; x < c.w; ++x)
        for (int32_t dot = 0; dot < m * m; ++dot) {
          auto at = dots.find({left + x * m + dot % m, top + y * m + dot / m});
          const uint32_t flat = row[x] & 0x00FFFFFF, got = at == dots.end() ? 0xFFFFFFFFu : at->second;
          // The page on its side reads the shape drawn afresh down each column, the rows take its
          // cached render: the two round a partly covered pixel up to one level apart.
          auto near = [&](int shift) { return std::abs(int(got >> shift & 0xFF) - int(flat >> shift & 0xFF)) <= 1; };
          if (got <= 0xFFFFFF && near(0) && near(8) && near(16)) continue;
          char line[96];
          std::snprintf(line, sizeof line, "(%d,%d) printed %06X, flattened %06X\n", x, y, got, flat);
          wrong += line;
          break;
        }
    }
    EXPECT_EQ(wrong, "") << c.what;
  }
}

TEST_F(Printing, AGreyRasterPageDrawsAGreyBand) {
  make_document();
  doc->resolution = 75.0f;
  print_settings().grey_raster = 1;
  const std::string ps = printed(kPrintRaster);
  EXPECT_NE(ps.find("4 3 8 [4 0 0 -3 0 3] currentfile /ASCIIHexDecode filter image"), std::string::npos) << ps;
}

TEST_F(Printing, ASeparationJobWithoutItsDialogPrintsTheCyanPlateWithItsMarks) {
  testkit::ShippedSeparations separations;
  make_document();
  const std::string ps = printed(kPrintSeparations);
  EXPECT_NE(ps.find("%%Pages: 1\n"), std::string::npos);
  EXPECT_NE(ps.find("setscreen"), std::string::npos);
  EXPECT_NE(ps.find("(Cyan) show"), std::string::npos);
  EXPECT_EQ(ps.find("(Magenta) show"), std::string::npos);
  EXPECT_NE(ps.find("0 360 arc stroke"), std::string::npos);  // the registration marks
  EXPECT_EQ(count_of(ps, "setgray") >= 6, true);            // the strip's grey steps
}

TEST_F(Printing, PrintingToAFileWithANonAsciiNameWritesThatFile) {
  make_document();
  doc->set_file_name("Gr\xC3\xBC\xC3\x9F" "e.png");
  print_settings().method = kPrintColourPostScript;
  tbx_set_print_file("");
  answer_printer_then_file(utf8_to_w(folder) + L"/\u00C9t\u00E9.ps");
  EXPECT_EQ(print_document(true, false), 0);
  plat::common_dialog_answers().clear();
  std::ifstream in(folder + "/\xC3\x89t\xC3\xA9.ps", std::ios::binary);
  std::string ps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(ps.substr(0, 15), "%!PS-Adobe-3.0\n");
  EXPECT_NE(ps.find("%%Title: (Gr\xC3\xBC\xC3\x9F" "e.png)"), std::string::npos);
}

// The file a job prints to is written, never opened, so its dialog offers no read-only choice.
TEST_F(Printing, ThePrintToFileDialogShowsNoReadOnlyBox) {
  make_document();
  print_settings().method = kPrintColourPostScript;
  tbx_set_print_file("");
  answer_printer_then_file(utf8_to_w(folder) + L"/job.ps");
  EXPECT_EQ(print_document(true, false), 0);
  const std::vector<plat::CommonDialogRecord> shown = plat::common_dialog_answers().shown();
  plat::common_dialog_answers().clear();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().kind, L"save");
  EXPECT_EQ(shown.back().title, L"Print to File");
  EXPECT_FALSE(shown.back().read_only_box);
  EXPECT_TRUE(std::filesystem::exists(folder + "/job.ps"));
}

TEST(PrintLayout, TheLayoutFollowsTheResolutionTheFitAndTheMethod) {
  TbxPrintRecord r;
  r.prInfo.iHRes = r.prInfo.iVRes = 300;
  r.prInfo.rPage = ShortRect{0, 0, 3150, 2400};
  PrintPageLayout l = lay_out_print_page(r, 72, 72, 72.0f, kPrintRaster, false);
  EXPECT_NEAR(l.scale, 1.0 / 72, 1e-7);
  EXPECT_NEAR(l.xs, 300.0 / 72, 1e-5);
  EXPECT_EQ(l.wd, 300);
  EXPECT_EQ(l.left, 1050);
  EXPECT_EQ(l.top, 1425);
  // An image of the page's proportion fitted: 99.5 % of the width.
  l = lay_out_print_page(r, 240, 315, 72.0f, kPrintColourPostScript, true);
  EXPECT_EQ(l.wd, 2388);
  // Separations keep room for the marks to the left and the strip below.
  l = lay_out_print_page(r, 240, 315, 72.0f, kPrintSeparations, true);
  EXPECT_GE(l.left, 180);
  EXPECT_LE(l.top + l.hd + 300, 3150);
  EXPECT_EQ(print_page_fit(r, l, kPrintSeparations), PrintFit::Fits);
  // Too big at its own resolution: it does not fit.
  l = lay_out_print_page(r, 2000, 100, 72.0f, kPrintColourPostScript, false);
  EXPECT_EQ(print_page_fit(r, l, kPrintColourPostScript), PrintFit::DoesNotFit);
}

TEST(PrintResolution, TheFirstSquareResolutionAtLeastTheCanvasOrTheLast) {
  struct Case {
    std::vector<TbxPrintResolution> list;
    float canvas;
    int16_t chosen;
  };
  const Case cases[] = {
      {{{300, 300}, {600, 600}}, 72.0f, 0},
      {{{300, 300}, {600, 600}}, 1200.0f, 1},
      {{{300, 300}, {600, 600}}, 300.0f, 0},
      {{{360, 180}}, 72.0f, 0},
      {{{360, 180}, {720, 360}}, 72.0f, 1},
  };
  for (const Case& c : cases) {
    TbxPrintResolutions list;
    list.count = static_cast<int16_t>(c.list.size());
    std::copy(c.list.begin(), c.list.end(), list.entries);
    EXPECT_EQ(choose_print_resolution(c.canvas, list), c.chosen) << c.canvas;
  }
}

// The text the page's channel hands the port.
std::string g_sent;
void capture(int16_t kind, int16_t size, TbxHandle data) {
  if (kind == kPostScriptTextComment && data) g_sent.append(static_cast<const char*>(*data), static_cast<size_t>(size));
}

class ShapePostScript : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent.clear();
    tbx_open_port(&port);
    procs.comment_proc = capture;
    port.grafProcs = &procs;
    ASSERT_TRUE(open_postscript_channel());
    print_job().method = kPrintColourPostScript;
  }
  void TearDown() override {
    close_postscript_channel();
    port.grafProcs = nullptr;
    tbx_close_port(&port);
    for (shape* s : shapes) delete s;
  }
  shape* make_shape(int16_t points, uint32_t flags) {
    auto* s = new shape();
    shapes.push_back(s);
    s->flags = flags;
    s->point_count = points;
    s->points = tbx_alloc_handle_clear((points + 1) * static_cast<int32_t>(sizeof(ShapeControlPoint)));
    auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
    for (int16_t i = 0; i <= points; ++i) {
      const int16_t k = i == points ? 0 : i;
      p[i].anchor[0] = (10 + k) << 16;
      p[i].anchor[1] = (20 + k) << 16;
      p[i].out_control[0] = p[i].in_control_next[0] = p[i].anchor[0];
      p[i].out_control[1] = p[i].in_control_next[1] = p[i].anchor[1];
    }
    return s;
  }
  TbxCGrafPort port{};
  TbxStdProcs procs{};
  std::vector<shape*> shapes;
};

TEST_F(ShapePostScript, AClosedPathEndsAtItsClosingRecordAndAnOpenOneAtItsLastPoint) {
  write_shape_path_postscript(make_shape(4, SHAPE_FILL), 2.0f, 2.0f);
  EXPECT_EQ(count_of(g_sent, " c\r\n"), 4u);  // three curves after the first line, then the closing one
  EXPECT_NE(g_sent.find(" 20.0000 40.0000 c\r\n  cp\r\n"), std::string::npos) << g_sent;
  g_sent.clear();
  write_shape_path_postscript(make_shape(4, SHAPE_OPEN | SHAPE_STROKE), 2.0f, 2.0f);
  EXPECT_EQ(count_of(g_sent, " c\r\n"), 3u);
  EXPECT_EQ(g_sent.find("cp"), std::string::npos);
  EXPECT_NE(g_sent.find(" 26.0000 46.0000 c\r\n"), std::string::npos) << g_sent;
  g_sent.clear();
  write_shape_path_postscript(make_shape(1, SHAPE_FILL), 1.0f, 1.0f);
  EXPECT_EQ(g_sent, "  10.0000 20.0000 m\r\n  10.0000 20.0000 10.0000 20.0000 10.0000 20.0000 c\r\n  cp\r\n");
}

TEST_F(ShapePostScript, ACompoundShapeIsOneBlockWithOneEvenOddFillAndAStroke) {
  shape* outer = make_shape(3, SHAPE_FILL | SHAPE_STROKE | SHAPE_EVEN_ODD);
  outer->name = "Ring";
  outer->fill_colour = 0x00FF0000;
  outer->stroke_colour = 0x000000FF;
  outer->stroke_width = 3 << 16;
  outer->style_bytes[0] = 0x12;
  shape* hole = make_shape(3, 0);
  shapes.pop_back();  // the outer shape owns its member now
  outer->append_member(hole);
  write_shape_postscript(outer, 1.0f, 2.0f, 0, 0, -1);
  EXPECT_EQ(g_sent.substr(0, 15), "%% Ring\r\nbs\r\n  ");
  EXPECT_EQ(count_of(g_sent, " m\r\n"), 2u);
  EXPECT_EQ(count_of(g_sent, "bs\r\n"), 1u);
  EXPECT_NE(g_sent.find("  gsave\r\n    1.000000 0.000000 0.000000 rgb eofill\r\n  grestore\r\n"
                        "  0.000000 0.000000 1.000000 rgb 2 1 6.000000 s\r\nes\r\n"),
            std::string::npos)
      << g_sent;
}

TEST(PostScriptText, ADocumentNameCannotEndItsString) {
  EXPECT_EQ(postscript_string_text("a(b)\\c"), "a\\(b\\)\\\\c");
  EXPECT_EQ(postscript_string_text("x\ny"), "x\\012y");
}

}  // namespace

namespace {

// The print dialog with the program's controls, as a person answers it: the hook shows and
// keeps the choices.
class PrintDialogChoices : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = print_settings();
    print_settings() = PrintSettings{};
    plat::common_dialog_answers().clear();
    // The program's controls as its template lays them out.
    auto control = [](uint32_t id, DWORD style) {
      plat::DialogTemplate::Item i;
      i.window_class = L"Button";
      i.id = id;
      i.style = WS_CHILD | WS_VISIBLE | style;
      i.cx = 60;
      i.cy = 10;
      return i;
    };
    extra.cy = 40;
    for (int m = 0; m < 4; ++m) extra.items.push_back(control(static_cast<uint32_t>(kFirstMethodButton + m), BS_AUTORADIOBUTTON));
    for (int id : {kGreyRasterBox, kFitToPageBox, kUnusedTemplateBox}) extra.items.push_back(control(static_cast<uint32_t>(id), BS_AUTOCHECKBOX));
  }
  void TearDown() override {
    print_settings() = saved;
    plat::common_dialog_answers().clear();
  }
  // One run of the dialog around the program's hooks; true when OK was chosen.
  bool run(std::vector<int> presses, bool cancel) {
    pd = PRINTDLGW{};
    pd.lStructSize = sizeof pd;
    pd.nFromPage = pd.nToPage = 1;
    install_print_dialog_hook(1, 0, 0, &pd);
    EXPECT_EQ(pd.Flags & 0x5004u, 0x5004u);
    EXPECT_EQ(pd.lpfnPrintHook, print_dialog_hook_proc);
    // The template comes by handle here: the test has no localised resource module.
    pd.Flags = (pd.Flags & ~PD_ENABLEPRINTTEMPLATE) | PD_ENABLEPRINTTEMPLATEHANDLE;
    pd.hPrintTemplate = reinterpret_cast<HGLOBAL>(&extra);
    plat::CommonDialogAnswer answer;
    answer.kind = plat::CommonDialogAnswer::Kind::Print;
    answer.presses = std::move(presses);
    answer.then_cancel = cancel;
    plat::common_dialog_answers().push(answer);
    const bool ok = PrintDlgW(&pd) != 0;
    install_print_dialog_hook(0, ok ? 1 : 0, 0, &pd);
    return ok;
  }
  plat::test::Desktop desktop;
  PrintSettings saved;
  plat::DialogTemplate extra;
  PRINTDLGW pd{};
};

TEST_F(PrintDialogChoices, SeparationsOfferFourPagesAndOKKeepsTheMethod) {
  ASSERT_TRUE(run({kFirstMethodButton + 2, kPageRangeControls[0]}, false));
  EXPECT_EQ(print_settings().method, kPrintSeparations);
  EXPECT_EQ(pd.nMaxPage, 4);
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);  // the range could be chosen
  EXPECT_EQ(pd.Flags & 0x500Cu, 0u);
  // Another method takes the range away again and prints all pages.
  ASSERT_TRUE(run({kFirstMethodButton + 1}, false));
  EXPECT_EQ(print_settings().method, kPrintColourPostScript);
  EXPECT_EQ(pd.nMaxPage, 1);
  EXPECT_FALSE(pd.Flags & PD_PAGENUMS);
}

TEST_F(PrintDialogChoices, CancelKeepsTheMethodAndTheBoxChanges) {
  print_settings().method = kPrintRaster;
  EXPECT_FALSE(run({kFirstMethodButton + 3, kGreyRasterBox, kFitToPageBox}, true));
  EXPECT_EQ(print_settings().method, kPrintRaster);
  EXPECT_EQ(print_settings().grey_raster, 1);
  EXPECT_EQ(print_settings().fit_to_page, 0);
}

}  // namespace
