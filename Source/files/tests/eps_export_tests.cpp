// EPS export: the five files of a small document, byte for byte where it matters (the binary
// header, the TIFF preview's directory and strips, the plates' samples), the lines each file
// receives, the hexadecimal form, whitened transparency, the sizes, the options dialog, and a set
// that a failing plate leaves nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/files/file_system_calls.h"
#include "color/separation_tables.h"
#include "files/eps/eps_export.h"
#include "files/doc_file_types.h"
#include "files/eps/eps_options.h"
#include "files/save_flow.h"
#include "document/tree/DocFileInfo.h"
#include "document/tree/cruiser_kind.h"
#include "files/tests/files_fixture.h"
#include "shipped_separations.h"

namespace {

using filestest::DocumentFilesTest;

std::string contents_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t le32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint16_t le16(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// The bytes after the image procedure's call, up to the restoring line.
std::string samples_of(const std::string& file) {
  const std::string call = "\nbrisal_image\n";
  const size_t at = file.rfind(call);
  if (at == std::string::npos) return {};
  const size_t start = at + call.size();
  const size_t end = file.find("\ngrestore", start);
  return file.substr(start, end - start);
}

int g_failing_fd = -1;
std::string g_failing_part = "_C.eps.part";  // the file of the set whose writing fails
int open_noting_cyan(const char* path, int flags, mode_t mode) {
  const int fd = default_file_system_calls().open(path, flags, mode);
  if (std::strstr(path, g_failing_part.c_str()) && (flags & O_CREAT)) g_failing_fd = fd;
  return fd;
}
// Only the last flush to the disk fails, once every byte was taken.
int fsync_failing_once(int fd) {
  if (fd == g_failing_fd) {
    g_failing_fd = -1;
    errno = EIO;
    return -1;
  }
  return default_file_system_calls().fsync(fd);
}
ssize_t write_failing_cyan(int fd, const void* data, size_t count) {
  if (fd == g_failing_fd) {
    errno = ENOSPC;
    return -1;
  }
  return default_file_system_calls().write(fd, data, count);
}

class EpsExport : public DocumentFilesTest {
 protected:
  void SetUp() override {
    DocumentFilesTest::SetUp();
    saved_options = eps_options();
    EpsOptions& o = eps_options();
    o = EpsOptions{};
    o.interactive = false;
  }
  void TearDown() override {
    eps_options() = saved_options;
    file_system_calls() = default_file_system_calls();
    if (doc) release_cruiser(doc);
    DocumentFilesTest::TearDown();
  }
  // A 4 x 3 document: white, black, pure red and a transparent pixel in its top row.
  void make_document(int16_t w = 4, int16_t h = 3) {
    doc = make_canvas(h, w, folder + "/pic.eps");
    std::vector<uint32_t> row(static_cast<size_t>(w), 0x00FFFFFF);
    for (int16_t y = 0; y < h; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, w, row.data());
    const uint32_t top[4] = {0x00FFFFFF, 0x00000000, 0x00FF0000, 0xFF000000};
    doc->plane_database(plane_colour)->pb_put(0, 0, std::min<int16_t>(w, 4), top);
    doc->resolution = 72.0f;
  }
  std::string file(const char* name) { return contents_of(folder + "/" + name); }
  std::vector<std::string> files_in_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static constexpr const char* kSet[] = {"pic.eps", "pic_K.eps", "pic_Y.eps", "pic_M.eps", "pic_C.eps"};
  // A new document saved as an EPS set, then painted over so that every plate differs; the
  // contents of the set's files in kSet's order (none when the save failed).
  std::vector<std::string> save_set_then_change_it() {
    if (doc) release_cruiser(doc);
    make_document();
    doc->file_info->SetType(kDocFileEps);
    std::vector<std::string> earlier;
    if (save_document(doc, 0, false, false, false) != kSaveWritten) return earlier;
    for (const char* name : kSet) earlier.push_back(file(name));
    std::vector<uint32_t> row(4, 0x00336699);
    for (int16_t y = 0; y < 3; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 4, row.data());
    return earlier;
  }
  EpsOptions saved_options;
  canvas* doc = nullptr;
  testkit::ShippedSeparations separations;
};

TEST_F(EpsExport, TheCompositeHasItsBinaryHeaderAndTiffPreview) {
  make_document();
  ASSERT_EQ(export_eps_document(doc, "pic.eps"), 0);
  const std::string eps = file("pic.eps");
  ASSERT_GT(eps.size(), 200u);
  EXPECT_EQ(eps.substr(0, 4), "\xC5\xD0\xD3\xC6");
  EXPECT_EQ(le32(eps, 4), 32u);
  const uint32_t T = le32(eps, 20);
  EXPECT_EQ(le32(eps, 8), T - 32);
  EXPECT_EQ(le32(eps, 12), 0u);
  EXPECT_EQ(le32(eps, 16), 0u);
  EXPECT_EQ(le32(eps, 24), eps.size() - T);
  EXPECT_EQ(le16(eps, 28), 0xFFFF);
  EXPECT_EQ(le16(eps, 30), 0);
  EXPECT_EQ(eps.substr(32, 24), "%!PS-Adobe-3.0 EPSF-3.0\n");
  // One strip of 4 x 3 RGB pixels: its offset and count sit in their entries.
  const std::string tiff = eps.substr(T);
  EXPECT_EQ(tiff.substr(0, 2), "II");
  EXPECT_EQ(le16(tiff, 2), 42);
  EXPECT_EQ(le32(tiff, 4), 8u);
  EXPECT_EQ(le16(tiff, 8), 11);
  const uint16_t tags[11] = {254, 256, 257, 258, 259, 262, 273, 277, 278, 279, 284};
  const uint32_t values[11] = {0, 4, 3, 146, 1, 2, 158, 3, 1000, 36, 1};
  for (int i = 0; i < 11; ++i) {
    const size_t e = 10 + 12 * static_cast<size_t>(i);
    EXPECT_EQ(le16(tiff, e), tags[i]) << i;
    EXPECT_EQ(le32(tiff, e + 8), values[i]) << tags[i];
  }
  EXPECT_EQ(le32(tiff, 142), 0u);
  EXPECT_EQ(tiff.substr(146, 6), std::string("\x08\0\x08\0\x08\0", 6));
  ASSERT_EQ(tiff.size(), 158u + 36u);
  EXPECT_EQ(tiff.substr(158, 12), std::string("\xFF\xFF\xFF\0\0\0\xFF\0\0\0\0\0", 12));
}

TEST_F(EpsExport, EachFileReceivesItsOwnLines) {
  make_document();
  ASSERT_EQ(export_eps_document(doc, "pic.eps"), 0);
  const std::string eps = file("pic.eps");
  const char* plates[4] = {"pic_K.eps", "pic_Y.eps", "pic_M.eps", "pic_C.eps"};
  const char* inks[4] = {"Black", "Yellow", "Magenta", "Cyan"};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(plates[k]);
    const std::string plate = file(plates[k]);
    EXPECT_EQ(plate.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Brisal\n%%Title: (pic.eps)\n", 0), 0u);
    EXPECT_NE(plate.find("%%BoundingBox: 0 0 4 3\n"), std::string::npos);
    EXPECT_NE(plate.find(std::string("%%DocumentProcessColors: ") + inks[k] + "\n"), std::string::npos);
    EXPECT_NE(plate.find("%%DocumentData: Binary\n"), std::string::npos);
    EXPECT_EQ(plate.find("Plate:"), std::string::npos);
    EXPECT_NE(plate.find("/cols 4 def\n/rows 3 def\n"), std::string::npos);
    EXPECT_EQ(plate.find("% Brisal separated image"), std::string::npos);
    EXPECT_NE(eps.find(std::string("%%") + inks[k] + "Plate: " + plates[k] + "\n"), std::string::npos);
    EXPECT_EQ(plate.substr(plate.size() - 14), "restore\n%%EOF\n");
  }
  EXPECT_NE(eps.find("%%DocumentProcessColors: Cyan Magenta Yellow Black\n"), std::string::npos);
  EXPECT_NE(eps.find("%%Extensions: CMYK\n"), std::string::npos);
  EXPECT_NE(eps.find("% Brisal separated image"), std::string::npos);
  // The colour composite: four samples a pixel, 16 bytes a row.
  EXPECT_NE(eps.find("/picstr 16 string def"), std::string::npos);
  EXPECT_NE(eps.find("false 4 colorimage"), std::string::npos);
}

TEST_F(EpsExport, PlatesCarryTheInvertedInksAndWhitenedTransparency) {
  make_document();
  ASSERT_EQ(export_eps_document(doc, "pic.eps"), 0);
  // Top row: white, black (the standard setup's grey replacement: black ink alone), red
  // (magenta and yellow), transparent (black, as the pixel's colour is).
  EXPECT_EQ(samples_of(file("pic_K.eps")).substr(0, 4), std::string("\xFF\0\xFF\0", 4));
  EXPECT_EQ(samples_of(file("pic_Y.eps")).substr(0, 4), std::string("\xFF\xFF\0\xFF", 4));
  EXPECT_EQ(samples_of(file("pic_M.eps")).substr(0, 4), std::string("\xFF\xFF\0\xFF", 4));
  EXPECT_EQ(samples_of(file("pic_C.eps")).substr(0, 4), std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_EQ(samples_of(file("pic_K.eps")).size(), 12u);
  // The composite: inks not inverted, black, yellow, magenta, cyan for each pixel.
  EXPECT_EQ(samples_of(file("pic.eps")).substr(0, 8), std::string("\0\0\0\0\xFF\0\0\0", 8));
  // A hidden canvas under a layer over the first two columns: where the layer does not reach,
  // the composite is transparent and whitening makes it paper on every plate; under the layer
  // its colours keep their inks.
  eps_options().whitenTransparency = true;
  doc->flags |= kItemHidden;
  layer* over = add_layer(doc, ShortRect{0, 0, 3, 2}, 7, "over");
  ASSERT_NE(over, nullptr);
  doc->append_child(over);
  ASSERT_EQ(export_eps_document(doc, "pic.eps"), 0);
  int inked = 0;
  for (const char* plate : {"pic_K.eps", "pic_Y.eps", "pic_M.eps", "pic_C.eps"}) {
    const std::string samples = samples_of(file(plate));
    ASSERT_EQ(samples.size(), 12u) << plate;
    for (size_t row = 0; row < 3; ++row) {
      EXPECT_EQ(static_cast<uint8_t>(samples[row * 4 + 2]), 255) << plate << " row " << row;
      EXPECT_EQ(static_cast<uint8_t>(samples[row * 4 + 3]), 255) << plate << " row " << row;
      inked += static_cast<uint8_t>(samples[row * 4]) != 255;
    }
  }
  EXPECT_GT(inked, 0) << "the layer's colours are printed";
}

TEST_F(EpsExport, HexadecimalSamplesComeInLinesOfSixtyFourDigits) {
  make_document(40, 2);
  EpsOptions& o = eps_options();
  o.hexData = true;
  o.includeComposite = true;
  o.compositeInColour = false;
  o.omitLine77 = true;
  ASSERT_EQ(export_eps_document(doc, "pic.eps"), 0);
  const std::string plate = file("pic_K.eps");
  EXPECT_NE(plate.find("%%DocumentData: Clean7Bit\n"), std::string::npos);
  EXPECT_EQ(plate.find("%%Extensions"), std::string::npos);
  EXPECT_NE(plate.find("readhexstring"), std::string::npos);
  // 40 bytes a row: 64 digits, then 16, each line ended by CR LF; header lines by LF alone.
  const std::string samples = samples_of(plate);
  ASSERT_EQ(samples.size(), 2u * (64 + 2 + 16 + 2));
  EXPECT_EQ(samples.substr(0, 8), "FF00FF00");
  EXPECT_EQ(samples.substr(64, 2), "\r\n");
  EXPECT_EQ(samples.substr(66 + 16, 2), "\r\n");
  EXPECT_EQ(samples.find_first_not_of("0123456789ABCDEF\r\n"), std::string::npos);
  EXPECT_EQ(plate.find("\r\n%%"), std::string::npos);
  // The grey composite: one sample a pixel, (R 30 + G 59 + B 11) / 100.
  const std::string eps = file("pic.eps");
  EXPECT_NE(eps.find("%%DocumentData: Clean7Bit\n"), std::string::npos);
  EXPECT_EQ(samples_of(eps).substr(0, 6), "FF004C");
}

TEST_F(EpsExport, WithoutACompositeTheCompositeSaysSoInText) {
  make_document();
  EpsOptions& o = eps_options();
  o.includeComposite = false;
  ASSERT_EQ(export_eps_document(doc, "pic.eps"), 0);
  const std::string eps = file("pic.eps");
  EXPECT_NE(eps.find("%%DocumentData: Clean7Bit\n"), std::string::npos);
  EXPECT_NE(file("pic_K.eps").find("%%DocumentData: Binary\n"), std::string::npos);
  EXPECT_EQ(eps.find("brisal_image"), std::string::npos);
  const uint32_t T = le32(eps, 20);
  EXPECT_EQ(eps.substr(T - 6, 6), "%%EOF\n");
}

TEST_F(EpsExport, TheSizesFollowTheResolution) {
  struct Case {
    int32_t w, h;
    double res;
    int32_t wpt, hpt, pw, ph, cw, ch, strips;
  } const cases[] = {
      {100, 50, 72, 100, 50, 100, 50, 100, 50, 2},         // 40 rows a strip
      {200, 100, 144, 100, 50, 100, 50, 100, 50, 2},       // composite halved
      {50, 40, 36, 100, 80, 100, 80, 50, 40, 2},           // below 72: composite keeps the size
      {400, 320, 72, 400, 320, 400, 320, 400, 320, 32},    // 4 x Wpt x Hpt exactly 512000
      {1000, 1000, 72, 1000, 1000, 359, 359, 1000, 1000, 33},
      {16000, 1, 10, 115200, 7, 21845, 1, 16000, 1, 1},    // a strip row held to 65535 bytes
      {5000, 10, 72, 5000, 10, 5000, 10, 5000, 10, 10},    // one row a strip
  };
  for (const Case& k : cases) {
    const EpsGeometry g = eps_geometry(k.w, k.h, k.res, true, true, false);
    SCOPED_TRACE(std::to_string(k.w) + " x " + std::to_string(k.h) + " at " + std::to_string(k.res));
    EXPECT_EQ(g.wpt, k.wpt);
    EXPECT_EQ(g.hpt, k.hpt);
    EXPECT_EQ(g.pw, k.pw);
    EXPECT_EQ(g.ph, k.ph);
    EXPECT_EQ(g.cw, k.cw);
    EXPECT_EQ(g.ch, k.ch);
    EXPECT_EQ(g.strips, k.strips);
  }
  const EpsGeometry g = eps_geometry(100, 50, 72, true, false, true);
  EXPECT_EQ(g.composite_bytes, 4096 + 100 * 50 * 8 + 100 * 50 * 4 + 100 * 50);
}

TEST_F(EpsExport, ASaveAsEpsTitlesTheFilesWithTheNameItIsSavedUnder) {
  make_document();
  doc->file_info->SetType(kDocFileEps);
  ASSERT_EQ(save_document(doc, 0, false, false, false), kSaveWritten);
  for (const char* name : {"pic.eps", "pic_K.eps", "pic_Y.eps", "pic_M.eps", "pic_C.eps"}) {
    const std::string f = file(name);
    EXPECT_NE(f.find("%%Title: (pic.eps)\n"), std::string::npos) << name;
    EXPECT_EQ(f.find("_saving_"), std::string::npos) << name;
  }
  EXPECT_EQ(doc->file_name, "pic.eps");
}

TEST_F(EpsExport, PlateNamesReplaceTheExtension) {
  EXPECT_EQ(eps_plate_name("poster.eps", 1), "poster_K.eps");
  EXPECT_EQ(eps_plate_name("poster.eps", 4), "poster_C.eps");
  EXPECT_EQ(eps_plate_name("ab", 2), "ab_Y.eps");
  EXPECT_EQ(eps_plate_name(std::string(300, 'n'), 3), "");
}

TEST_F(EpsExport, AFailingPlateLeavesNoFileOfTheSet) {
  make_document();
  FileSystemCalls& calls = file_system_calls();
  calls.open = open_noting_cyan;
  calls.write = write_failing_cyan;
  g_failing_fd = -1;
  alerts->answer({1});
  EXPECT_EQ(export_eps_document(doc, "pic.eps"), -1);
  EXPECT_EQ(alerts->messages(), std::vector<int16_t>{20});
  for (const char* name : {"pic.eps", "pic_K.eps", "pic_Y.eps", "pic_M.eps", "pic_C.eps", "pic_C.eps.part"})
    EXPECT_TRUE(file(name).empty()) << name;
}

// Saving over an earlier set whose new files cannot all be written: the earlier composite and
// its plates stay byte for byte as they were, whichever file's last step failed.
TEST_F(EpsExport, ASetThatCannotBeCompletedLeavesTheEarlierSetWhole) {
  for (const char* failing : {"_saving_001.eps.part", "_C.eps.part", "_K.eps.part"}) {
    SCOPED_TRACE(failing);
    const std::vector<std::string> earlier = save_set_then_change_it();
    ASSERT_EQ(earlier.size(), std::size(kSet));
    FileSystemCalls& calls = file_system_calls();
    calls.open = open_noting_cyan;
    calls.fsync = fsync_failing_once;
    g_failing_part = failing;
    g_failing_fd = -1;
    alerts->clear();
    alerts->answer({1});
    EXPECT_NE(save_document(doc, 0, false, false, false), kSaveWritten);
    file_system_calls() = default_file_system_calls();
    g_failing_part = "_C.eps.part";
    EXPECT_EQ(alerts->messages(), std::vector<int16_t>{20});
    for (size_t k = 0; k < std::size(kSet); ++k) EXPECT_TRUE(file(kSet[k]) == earlier[k]) << kSet[k];
    for (const char* stray : {"pic_saving_001.eps", "pic_saving_001.eps.part", "pic_C.eps.part", "pic_K.eps.part"})
      EXPECT_FALSE(std::filesystem::exists(folder + "/" + stray)) << stray;
  }
}

std::string g_refused_rename = "/pic_M.eps";  // the file of the set that will not take its name
int rename_refusing_one(const char* from, const char* to) {
  const std::string target = to;
  if (target.size() >= g_refused_rename.size() &&
      target.compare(target.size() - g_refused_rename.size(), g_refused_rename.size(), g_refused_rename) == 0) {
    errno = EISDIR;
    return -1;
  }
  return default_file_system_calls().rename(from, to);
}

// Saving over an earlier set where one file will not take its name: a plate after others that
// had already replaced theirs, or the composite after all four plates. The earlier set comes back
// byte for byte, nothing of the new set or of the plates put aside stays, and the person is told.
TEST_F(EpsExport, ARenameThatFailsPutsTheEarlierSetBackWhole) {
  struct Case {
    const char* refused;
    int16_t message;  // 0: the text message of a composite that could not replace the earlier one
  };
  for (const Case& c : {Case{"/pic_M.eps", 20}, Case{"/pic_C.eps", 20}, Case{"/pic.eps", 0}}) {
    SCOPED_TRACE(c.refused);
    const std::vector<std::string> earlier = save_set_then_change_it();
    ASSERT_EQ(earlier.size(), std::size(kSet));
    g_refused_rename = c.refused;
    file_system_calls().rename = rename_refusing_one;
    alerts->clear();
    alerts->answer({1});
    EXPECT_NE(save_document(doc, 0, false, false, false), kSaveWritten);
    file_system_calls() = default_file_system_calls();
    EXPECT_EQ(alerts->messages(), std::vector<int16_t>{c.message});
    if (c.message == 0) {
      // The composite's message gives the reason and names no kept file: the new set is gone.
      ASSERT_EQ(alerts->message_texts().size(), 1u);
      const std::string text = alerts->message_texts()[0];
      EXPECT_NE(text.find("The earlier file on the disk is unchanged."), std::string::npos) << text;
      EXPECT_NE(text.find(std::strerror(EISDIR)), std::string::npos) << text;
      EXPECT_EQ(text.find("kept"), std::string::npos) << text;
    }
    for (size_t k = 0; k < std::size(kSet); ++k) EXPECT_TRUE(file(kSet[k]) == earlier[k]) << kSet[k];
    EXPECT_EQ(files_in_folder(), (std::vector<std::string>{"pic.eps", "pic_C.eps", "pic_K.eps", "pic_M.eps", "pic_Y.eps"}));
    EXPECT_EQ(doc->file_name, "pic.eps");
  }
  // Once the renames go through, the new set replaces the earlier one and leaves nothing aside.
  ASSERT_EQ(save_document(doc, 0, false, false, false), kSaveWritten);
  EXPECT_EQ(files_in_folder().size(), std::size(kSet));
}

TEST_F(EpsExport, CancellingTheOptionsWritesNothingAndChangesNoOption) {
  make_document();
  EpsOptions& o = eps_options();
  o.interactive = true;
  const uint16_t before = o.flags2();
  // Hex on, the grey composite, then Cancel.
  alerts->answer({3, 12, 2});
  EXPECT_EQ(export_eps_document(doc, "pic.eps"), 1);
  EXPECT_EQ(o.flags2(), before);
  EXPECT_TRUE(file("pic.eps").empty());
  // The same and OK: the choices are kept, and the no-composite button keeps the colour choice.
  alerts->answer({3, 11, 1});
  ASSERT_EQ(run_eps_options_dialog(), 1);
  EXPECT_TRUE(o.hexData);
  EXPECT_FALSE(o.includeComposite);
  EXPECT_TRUE(o.compositeInColour);
}

TEST(SeparationTables, TheExportLoadsTheStandardSetupOnceAndFreesWhatItLoaded) {
  testkit::ProgramAlerts alerts;
  ASSERT_TRUE(alerts.open());
  testkit::ShippedSeparations shipped;
  const unsigned char* standard = reinterpret_cast<const unsigned char*>("\x08Standard");
  bool loaded = false;
  ASSERT_TRUE(load_separation_tables(standard, &loaded));
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(separations_loaded());
  EXPECT_EQ(separation_ink_count(), 4);
  bool again = true;
  EXPECT_TRUE(load_separation_tables(standard, &again));
  EXPECT_FALSE(again);
  release_separation_tables(again);
  EXPECT_TRUE(separations_loaded());
  // White takes no ink; black is mostly black ink; a run of pixels separates as each alone.
  const uint32_t pixels[4] = {0x00FFFFFF, 0xAA000000, 0x00FF0000, 0x00FF0000};
  uint32_t inks[4];
  separate_row_to_inks(pixels, inks, 4);
  EXPECT_EQ(inks[0], 0u);
  EXPECT_GT(inks[1] & 0xFF, 200u);
  EXPECT_EQ(inks[2], rgb_to_inks(0xFF0000));
  EXPECT_EQ(inks[3], inks[2]);
  EXPECT_LT(inks[2] >> 24, 20u);
  EXPECT_GT(inks[2] >> 16 & 0xFF, 200u);
  release_separation_tables(loaded);
  EXPECT_FALSE(separations_loaded());
  alerts.answer({1});
  EXPECT_FALSE(load_separation_tables(reinterpret_cast<const unsigned char*>("\x04None"), &loaded));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kSeparationSetupMissingMessage});
  EXPECT_FALSE(separations_loaded());
}

}  // namespace

namespace {

// Coverage 0 ... 255 of a plate sample (255 is paper) as the 0 ... 32767 the printing model takes.
int32_t coverage_of(char sample) { return (255 - static_cast<uint8_t>(sample)) * 32767 / 255; }

}  // namespace

// What a printer lays down from the four plates prints the document's colours back, the grey
// composite follows the luminance weights, and whitening leaves a shown (opaque) canvas alone.
TEST_F(EpsExport, ThePlatesPrintTheImageBackAndTheGreyCompositeWeighsItsChannels) {
  const uint32_t colours[5] = {0x00808080, 0x00996633, 0x00336699, 0x00CC9966, 0x800000FF};
  doc = make_canvas(2, 5, folder + "/mix.eps");
  for (int16_t y = 0; y < 2; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 5, colours);
  doc->resolution = 72.0f;
  EpsOptions& o = eps_options();
  o.includeComposite = true;
  o.compositeInColour = false;
  o.whitenTransparency = true;
  // Held across the export, so that the printing model is still there to print the plates.
  bool loaded = false;
  ASSERT_TRUE(load_separation_tables(reinterpret_cast<const unsigned char*>("\x08Standard"), &loaded));
  ASSERT_EQ(export_eps_document(doc, "mix.eps"), 0);
  EXPECT_TRUE(separations_loaded()) << "the export releases only tables it loaded itself";
  const std::string k = samples_of(file("mix_K.eps")), y = samples_of(file("mix_Y.eps")),
                    m = samples_of(file("mix_M.eps")), c = samples_of(file("mix_C.eps"));
  ASSERT_EQ(k.size(), 10u);
  ASSERT_EQ(y.size(), 10u);
  ASSERT_EQ(m.size(), 10u);
  ASSERT_EQ(c.size(), 10u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const uint32_t printed = inks4_to_rgb(coverage_of(c[i]), coverage_of(m[i]), coverage_of(y[i]), coverage_of(k[i]));
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>(printed >> shift & 0xFF), static_cast<int>(colours[i] >> shift & 0xFF), 40) << shift;
  }
  // A shown canvas is opaque whatever its top bytes hold: its blue stays blue.
  EXPECT_LT(static_cast<uint8_t>(c[4]), 64);
  EXPECT_LT(static_cast<uint8_t>(m[4]), 64);
  const std::string grey = samples_of(file("mix.eps"));
  ASSERT_EQ(grey.size(), 10u);
  const int expected[5] = {(128 * 30 + 128 * 59 + 128 * 11) / 100, (0x99 * 30 + 0x66 * 59 + 0x33 * 11) / 100,
                           (0x33 * 30 + 0x66 * 59 + 0x99 * 11) / 100, (0xCC * 30 + 0x99 * 59 + 0x66 * 11) / 100,
                           (0 * 30 + 0 * 59 + 255 * 11) / 100};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(static_cast<uint8_t>(grey[i]), expected[i]) << i;
  release_separation_tables(loaded);
}
