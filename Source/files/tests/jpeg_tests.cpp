// JPEG through the codec layer, the writers, the reader and the options dialog: profiles carried
// in APP2 segments and read back whole, damaged and empty files failing without harm, the
// options (quality, progressive, density) reaching the file, grey and colour pixels read back,
// and the dialog's presets, sliders and preview.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "desktop.h"
#include "dialog_answer.h"
#include "document/tree/canvas_creation.h"
#include "files/formats/jpeg/jpeg_codec.h"
#include "files/formats/raster/raster_file_frame.h"
#include "files/open_preview.h"
#include "files/web/image_maps.h"
#include "files/web/jpeg_export.h"
#include "files/web/jpeg_options_dialog.h"
#include "files/web/jpeg_preview_ctrl.h"
#include "files/web/jpeg_reading.h"
#include "files_fixture.h"
#include "QZFile.h"
#include "tbx_basics.h"
#include "tbx_memory.h"
#include "win32_user.h"

namespace {

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The APP2 profile segments of a file: (sequence, count, payload bytes).
struct Segment {
  int sequence, count;
  size_t bytes;
};
std::vector<Segment> icc_segments(const std::string& f) {
  std::vector<Segment> out;
  for (size_t i = 2; i + 4 < f.size();) {
    if (static_cast<uint8_t>(f[i]) != 0xFF) break;
    const auto marker = static_cast<uint8_t>(f[i + 1]);
    if (marker == 0xDA) break;
    const size_t length = static_cast<uint8_t>(f[i + 2]) << 8 | static_cast<uint8_t>(f[i + 3]);
    if (marker == 0xE2 && f.compare(i + 4, 12, std::string("ICC_PROFILE\0", 12)) == 0)
      out.push_back({static_cast<uint8_t>(f[i + 16]), static_cast<uint8_t>(f[i + 17]), length - 16});
    i += 2 + length;
  }
  return out;
}

bool has_marker(const std::string& f, uint8_t marker) {
  for (size_t i = 0; i + 1 < f.size(); ++i)
    if (static_cast<uint8_t>(f[i]) == 0xFF && static_cast<uint8_t>(f[i + 1]) == marker) return true;
  return false;
}

class JpegFiles : public filestest::DocumentFilesTest {
 protected:
  // Any picture written as JPEG before (a brush library's, say) leaves its own options stored
  // for the rest of the run: the tests start from those of a new run.
  void SetUp() override {
    DocumentFilesTest::SetUp();
    jpeg_export_options() = JpegExportOptions{};
    web_image_map_flags() = ImageMapFlags{};
  }
  void TearDown() override {
    jpeg_export_options() = JpegExportOptions{};
    web_image_map_flags() = ImageMapFlags{};
    DocumentFilesTest::TearDown();
  }
  // An encode of width x height grey-ramp pixels into a file through the codec routines.
  std::string encode(const std::string& name, int32_t w, int32_t h, float quality, bool progressive,
                     const std::vector<uint8_t>& profile = {}) {
    const std::string path = folder + "/" + name;
    TQZFile* file = TQZFile::Create(TQZStringUTF8(path));
    EXPECT_EQ(file->CreateFile(), 0);
    EXPECT_EQ(file->OpenWrite(), 0);
    JpegHandle* handle = jpeg_open_writer(file, nullptr, w, h, 3, JCS_RGB, progressive, quality, 0.0f, 72,
                                          profile.empty() ? nullptr : profile.data(),
                                          static_cast<uint32_t>(profile.size()));
    EXPECT_EQ(handle->failed, 0);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w * 3; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>(x + y);
      const uint8_t* r = row.data();
      EXPECT_EQ(jpeg_write_row(handle, &r), 0);
    }
    const uint8_t* r = row.data();
    EXPECT_NE(jpeg_write_row(handle, &r), 0) << "a row after the last";
    EXPECT_FALSE(jpeg_close_writer(handle));
    file->Close();
    file->Dispose();
    return path;
  }
  canvas* make_doc(int16_t h, int16_t w, const std::string& name) { return make_canvas(h, w, folder + "/" + name); }
  plat::test::Desktop desktop;
};

TEST_F(JpegFiles, AProfileTravelsInNumberedSegmentsAndComesBackWhole) {
  std::vector<uint8_t> profile(100000);
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<uint8_t>(i * 7 + i / 251);
  const std::string path = encode("profile.jpg", 16, 8, 0.8f, false, profile);
  const std::vector<Segment> segments = icc_segments(read_all(path));
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].sequence, 1);
  EXPECT_EQ(segments[0].count, 2);
  EXPECT_EQ(segments[0].bytes, 64768u);
  EXPECT_EQ(segments[1].sequence, 2);
  EXPECT_EQ(segments[1].bytes, 35232u);
  TQZFile* file = TQZFile::Create(TQZStringUTF8(path));
  ASSERT_EQ(file->OpenRead(), 0);
  JpegHandle* handle = jpeg_open_reader(file);
  ASSERT_EQ(handle->failed, 0);
  EXPECT_EQ(handle->output_width, 16);
  EXPECT_EQ(handle->row_bytes, 48);
  const uint8_t* start = nullptr;
  uint32_t length = 0;
  ASSERT_TRUE(jpeg_get_icc_profile(handle, &start, &length));
  EXPECT_EQ(std::vector<uint8_t>(start, start + length), profile);
  jpeg_close_reader(handle);
  file->Close();
  file->Dispose();
  // Without a profile the file has no profile segment, and the reader finds none.
  EXPECT_TRUE(icc_segments(read_all(encode("plain.jpg", 4, 4, 0.8f, false))).empty());
}

TEST_F(JpegFiles, EmptyTruncatedAndForeignFilesFailWithoutHarm) {
  const std::string good = read_all(encode("whole.jpg", 64, 64, 0.9f, false));
  write_all(folder + "/empty.jpg", "");
  // Cut half way between the start of the scan and the end of the file.
  const size_t scan = good.find("\xFF\xDA");
  ASSERT_NE(scan, std::string::npos);
  write_all(folder + "/cut.jpg", good.substr(0, scan + (good.size() - scan) / 2));
  write_all(folder + "/text.jpg", "this is not a picture at all");
  {
    TQZFile* file = TQZFile::Create(TQZStringUTF8(folder + "/empty.jpg"));
    ASSERT_EQ(file->OpenRead(), 0);
    JpegHandle* handle = jpeg_open_reader(file);
    EXPECT_NE(handle->failed, 0);
    uint8_t buffer[4];
    uint8_t* row = buffer;
    EXPECT_EQ(jpeg_read_row(handle, &row), 1);
    jpeg_close_reader(handle);
    file->Dispose();
  }
  {
    // A file cut in its scan data decodes to its last row.
    TQZFile* file = TQZFile::Create(TQZStringUTF8(folder + "/cut.jpg"));
    ASSERT_EQ(file->OpenRead(), 0);
    JpegHandle* handle = jpeg_open_reader(file);
    ASSERT_EQ(handle->failed, 0);
    std::vector<uint8_t> buffer(static_cast<size_t>(handle->row_bytes));
    uint8_t* row = buffer.data();
    int rows = 0;
    while (jpeg_read_row(handle, &row) == 0) ++rows;
    EXPECT_EQ(rows, 64);
    jpeg_close_reader(handle);
    file->Dispose();
  }
  // Opened as documents: the damaged one says so and gives no document.
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  EXPECT_EQ(jpeg_read_document(folder + "/text.jpg", false, 0, 0), nullptr);
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_NE(plat::message_box_answers().shown()[0].text.find(L", text.jpg"), std::wstring::npos);
  // The cut one opens with what it holds and says that a part of it could not be read.
  plat::message_box_answers().clear();
  alerts->clear();
  alerts->answer({1});
  canvas* cut = jpeg_read_document(folder + "/cut.jpg", false, 0, 0);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->height, 64);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{17}));
  EXPECT_TRUE(plat::message_box_answers().shown().empty());
  release_cruiser(cut);
  int16_t h = 5, w = 6;
  jpeg_probe_size(folder + "/text.jpg", &h, &w);
  EXPECT_EQ(h, 5);
  EXPECT_EQ(w, 6);
  jpeg_probe_size(folder + "/whole.jpg", &h, &w);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(w, 64);
}

// A picture higher than a document can be is refused with the largest side a document can have,
// not as a picture that could not be decoded.
TEST_F(JpegFiles, APictureLargerThanADocumentIsRefusedWithTheLargestSide) {
  std::string file = read_all(encode("small.jpg", 64, 64, 0.9f, false));
  const size_t frame = file.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  // The frame's height, after its length and sample precision.
  file[frame + 5] = static_cast<char>((kMaxCanvasSide + 1) >> 8);
  file[frame + 6] = static_cast<char>((kMaxCanvasSide + 1) & 0xFF);
  write_all(folder + "/tall.jpg", file);
  plat::message_box_answers().clear();
  alerts->clear();
  alerts->answer({1});
  EXPECT_EQ(jpeg_read_document(folder + "/tall.jpg", false, 0, 0), nullptr);
  EXPECT_EQ(alerts->messages(), (std::vector<int16_t>{kImageTooLargeAlert}));
  EXPECT_TRUE(plat::message_box_answers().shown().empty()) << "also told as a decoding error";
}

// The open dialog's preview learns a GIF's and a JPEG's size from their probes, as it does for the
// other picture types.
TEST_F(JpegFiles, TheOpenPreviewGivesTheSizeOfJpegAndGifFiles) {
  encode("shot.jpg", 40, 24, 0.9f, false);
  // A screen larger than its one image: the image's own size counts.
  const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 50, 0, 50, 0, 0, 0, 0,
                               0x2C, 0, 0, 0, 0, 30, 0, 20, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B};
  write_all(folder + "/shot.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
  write_all(folder + "/text.gif", "GIF is what this is not");
  struct Case {
    uint32_t type;
    const char* name;
    int32_t width, height;
  } const cases[] = {{fourcc("JPEG"), "shot.jpg", 40, 24}, {fourcc("GIFf"), "shot.gif", 30, 20},
                     {fourcc("GIFf"), "text.gif", 7, 9}, {fourcc("JPEG"), "text.gif", 7, 9}};
  for (const Case& c : cases) {
    int32_t width = 7, height = 9, frames = 1;
    probe_open_preview_file(c.type, folder + "/" + c.name, &width, &height, &frames);
    EXPECT_EQ(width, c.width) << c.name;
    EXPECT_EQ(height, c.height) << c.name;
    EXPECT_EQ(frames, 1) << c.name;
  }
}

TEST_F(JpegFiles, TheExportOptionsReachTheFile) {
  EXPECT_EQ(jpeg_library_quality(0.65f), 64);
  EXPECT_EQ(jpeg_library_quality(0.7f), 69);
  EXPECT_EQ(jpeg_library_quality(1.0f), 100);
  canvas* doc = make_doc(40, 48, "doc.jpg");
  ASSERT_NE(doc, nullptr);
  doc->resolution = 150.7f;
  ASSERT_EQ(jpeg_save_document(doc, false, doc->file_name), 0);
  const std::string baseline = read_all(folder + "/doc.jpg");
  EXPECT_TRUE(has_marker(baseline, 0xC0));
  EXPECT_FALSE(has_marker(baseline, 0xC2));
  // JFIF density: unit 1, 150 dots per inch.
  EXPECT_EQ(baseline.compare(6, 5, std::string("JFIF\0", 5)), 0);
  EXPECT_EQ(static_cast<uint8_t>(baseline[13]), 1);
  EXPECT_EQ((static_cast<uint8_t>(baseline[14]) << 8) | static_cast<uint8_t>(baseline[15]), 150);
  jpeg_export_options().progressive = 1;
  jpeg_export_options().quality = 1.0f;
  ASSERT_EQ(jpeg_save_document(doc, false, doc->file_name), 0);
  const std::string best = read_all(folder + "/doc.jpg");
  EXPECT_TRUE(has_marker(best, 0xC2)) << "progressive";
  EXPECT_GT(best.size(), baseline.size()) << "quality 100 keeps more than 64";
  jpeg_export_options().progressive = 0;
  jpeg_export_options().quality = 0.1f;
  ASSERT_EQ(jpeg_save_document(doc, false, doc->file_name), 0);
  EXPECT_LT(read_all(folder + "/doc.jpg").size(), baseline.size());
  release_cruiser(doc);
}

TEST_F(JpegFiles, ColourAndGreyPicturesReadBackInTheirForms) {
  std::vector<uint32_t> pixels(8 * 8, 0x00FF0000u);
  ASSERT_EQ(jpeg_write_pixels(folder + "/red.jpg", 8, 8, pixels.data()), 0);
  EXPECT_FLOAT_EQ(jpeg_export_options().quality, 1.0f) << "the picture writers leave full quality";
  int16_t h = 0, w = 0;
  TbxHandle grey = nullptr;
  ASSERT_EQ(jpeg_read_grey_handle(folder + "/red.jpg", &h, &w, &grey), 0);
  ASSERT_NE(grey, nullptr);
  EXPECT_NEAR(static_cast<uint8_t>((*grey)[8 * 7 + 3]), 76, 3);
  tbx_free_handle(grey);
  jpeg_high_byte_switch() = 0;
  canvas* colour = jpeg_read_document(folder + "/red.jpg", false, 0, 0);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->plane_database(plane_colour)->GetPixel(6, 6) >> 24, 0xFFu);
  release_cruiser(colour);
  std::vector<uint8_t> g(8 * 8, 128);
  ASSERT_EQ(jpeg_write_grey(folder + "/grey.jpg", 8, 8, g.data()), 0);
  // A colour encode of grey samples is still colour: grey images come from the codec itself.
  {
    const std::string path = folder + "/one.jpg";
    TQZFile* file = TQZFile::Create(TQZStringUTF8(path));
    ASSERT_EQ(file->CreateFile(), 0);
    ASSERT_EQ(file->OpenWrite(), 0);
    JpegHandle* handle = jpeg_open_writer(file, nullptr, 4, 2, 1, JCS_GRAYSCALE, false, 1.0f, 0.0f, 72, nullptr, 0);
    const uint8_t row[4] = {10, 10, 10, 10};
    const uint8_t* r = row;
    EXPECT_EQ(jpeg_write_row(handle, &r), 0);
    EXPECT_EQ(jpeg_write_row(handle, &r), 0);
    jpeg_close_writer(handle);
    file->Close();
    file->Dispose();
    jpeg_high_byte_switch() = 0;
    canvas* doc = jpeg_read_document(path, false, 0, 0);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(1, 1), 0x000A0A0Au) << "grey pixels keep the top byte 0";
    release_cruiser(doc);
  }
}

TEST_F(JpegFiles, PresetsFollowTheQualityFromTheLowestUp) {
  const struct {
    float quality;
    int16_t item;
  } cases[] = {{0.0f, 6}, {0.2f, 6}, {0.25f, 6}, {0.3f, 5}, {0.65f, 5}, {0.7f, 4}, {0.8f, 4}, {0.9f, 3}, {1.0f, 3}};
  for (const auto& c : cases) EXPECT_EQ(jpeg_preset_item_for(c.quality), c.item) << c.quality;
}

TEST_F(JpegFiles, TheDialogStoresItsChoicesOnOkOnlyAndItsPreviewIsTheDecodedFile) {
  canvas* doc = make_doc(24, 32, "dialog.jpg");
  ASSERT_NE(doc, nullptr);
  ImageMapFlags& maps = web_image_map_flags();
  testkit::DialogAnswer answer(desktop, 15);
  // Cancel after changing the preset and progressive: nothing is stored.
  answer.clicks({3, 9, 10, 2});
  EXPECT_EQ(jpeg_options_dialog(doc, &maps.ncsa, &maps.cern, &maps.client_side), 0);
  EXPECT_TRUE(answer.seen());
  EXPECT_FLOAT_EQ(jpeg_export_options().quality, 0.65f);
  EXPECT_EQ(jpeg_export_options().progressive, 0);
  EXPECT_EQ(maps.ncsa, 0);
  // OK without changes keeps 0.65 as the slider's 42,598.
  answer.clicks({1});
  EXPECT_EQ(jpeg_options_dialog(doc, &maps.ncsa, &maps.cern, &maps.client_side), 1);
  EXPECT_FLOAT_EQ(jpeg_export_options().quality, 42598.0f / 65536.0f);
  EXPECT_EQ(jpeg_library_quality(jpeg_export_options().quality), 64);
  // The best preset, progressive and the NCSA map.
  answer.clicks({3, 9, 10, 1});
  EXPECT_EQ(jpeg_options_dialog(doc, &maps.ncsa, &maps.cern, &maps.client_side), 1);
  EXPECT_FLOAT_EQ(jpeg_export_options().quality, 1.0f);
  EXPECT_EQ(jpeg_export_options().progressive, 1);
  EXPECT_EQ(maps.ncsa, 1);
  EXPECT_EQ(doc->file_name, "dialog.jpg") << "the document keeps its name";
  // The preview is the document encoded and read back; releasing it deletes the file.
  CJPEGPreviewCtrl preview;
  preview.SetPicture(doc);
  preview.SetOptions(0.3f, 0.0f);
  ASSERT_NE(preview.PreviewPicture(), nullptr);
  const std::string temporary = preview.TemporaryPath();
  EXPECT_TRUE(std::filesystem::exists(temporary));
  EXPECT_EQ(preview.PreviewPicture()->width, 32);
  int differ = 0;
  for (int16_t y = 0; y < 24; ++y)
    for (int16_t x = 0; x < 32; ++x)
      if ((preview.PreviewPicture()->plane_database(plane_colour)->GetPixel(y, x) & 0xFFFFFF) !=
          (doc->plane_database(plane_colour)->GetPixel(y, x) & 0xFFFFFF))
        ++differ;
  EXPECT_GT(differ, 0) << "compression changed the pixels";
  EXPECT_FLOAT_EQ(jpeg_export_options().quality, 1.0f) << "the stored options come back after the encode";
  preview.ReleasePreview();
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_EQ(preview.PreviewPicture(), nullptr);
  release_cruiser(doc);
}

// The last bytes of a JPEG go out while the encoder finishes: a disk that fills up there is a
// failed write, not a file written.
TEST_F(JpegFiles, AFileWhoseEndCannotBeWrittenIsAFailure) {
  canvas* doc = make_doc(24, 32, "end.jpg");
  ASSERT_NE(doc, nullptr);
  const std::string path = folder + "/end.jpg";
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 100;  // less than the header of any JPEG
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  const int16_t cut = jpeg_write_file(path, doc->width, doc->height, doc, false, doc->file_name);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(cut, 3);
  EXPECT_EQ(jpeg_write_file(path, doc->width, doc->height, doc, false, doc->file_name), 0);
  EXPECT_GT(std::filesystem::file_size(path), 100u);
  release_cruiser(doc);
}

// A preview that cannot be written whole (the disk is full) stays empty: the cut temporary file
// is not read back, which would call a file the user never chose damaged.
TEST_F(JpegFiles, APreviewThatCannotBeWrittenStaysEmptyWithoutCallingAFileDamaged) {
  canvas* doc = make_doc(24, 32, "full.jpg");
  ASSERT_NE(doc, nullptr);
  alerts->clear();
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  CJPEGPreviewCtrl preview;
  preview.SetPicture(doc);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 100;  // less than the header of any JPEG
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  preview.SetOptions(0.3f, 0.0f);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(preview.PreviewPicture(), nullptr);
  EXPECT_TRUE(alerts->messages().empty());
  EXPECT_TRUE(plat::message_box_answers().shown().empty());
  // With room again the next change of the options shows the preview.
  preview.SetOptions(0.4f, 0.0f);
  EXPECT_NE(preview.PreviewPicture(), nullptr);
  preview.ReleasePreview();
  plat::message_box_answers().clear();
  release_cruiser(doc);
}

}  // namespace
