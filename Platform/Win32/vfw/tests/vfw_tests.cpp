// AVI files written and read back through the handles, files made by hand in the layouts other
// writers use (top-down and 32-bit frames, 8-bit frames with a colour table, absolute index
// offsets, no index), damaged files, and the compression-options dialog answered from a queue.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "desktop.h"
#include "mutated_bytes.h"
#include "user_answers.h"
#include "win32_comdlg.h"
#include "win32_strings.h"
#include "win32_vfw.h"

namespace {

namespace fs = std::filesystem;

// Shifts put the low byte first whatever the host's byte order: 40000 (0x9C40) becomes 40 9C 00
// 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters and no terminator, so an id must have at least four; short codes
// carry their own trailing space, as "AVI " does.
void put_id(std::vector<uint8_t>& out, const char* id) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}
// RIFF chunks start on even offsets. An odd body gets a zero byte after it that the size field
// leaves out: 5 bytes are stored as 6 with a size of 5.
void chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  put_id(out, id);
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
}
// Returns only the body of a list. The caller passes it to chunk under the id "LIST", so the size
// written there counts the four bytes of the kind as well.
std::vector<uint8_t> list(const char* kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> b;
  put_id(b, kind);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16, so 3 rows make a
// biSizeImage of 48. A negative height marks a top-down frame; the size uses its absolute value.
BITMAPINFOHEADER dib_header(int32_t width, int32_t height, uint16_t bits) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biSizeImage = ((static_cast<uint32_t>(width) * bits / 8 + 3) & ~3u) * static_cast<uint32_t>(std::abs(height));
  return h;
}

// Frames are written byte for byte as given, so a test must supply rows already padded and in the
// order top_down claims. An empty frame becomes a chunk of length 0.
struct HandMade {
  int32_t width = 3, height = 2;
  uint16_t bits = 24;
  bool top_down = false;
  std::vector<RGBQUAD> colours;
  std::vector<std::vector<uint8_t>> frames;
  // Relative offsets count from the "movi" code, absolute ones from the start of the file; the
  // first frame has 4 in the one case and movi_kind + 4 in the other.
  enum class Index { Relative, Absolute, None } index = Index::Relative;
};

// A file laid out as the published container has it, written without this layer.
std::vector<uint8_t> hand_made(const HandMade& m) {
  std::vector<uint8_t> avih;
  // Microseconds a frame: 40000 is 1/25 second, which agrees with the scale of 1 and rate of 25 in
  // the stream header below. Change them together.
  put32(avih, 40000);
  for (uint32_t v : {0u, 0u, 0x10u, static_cast<uint32_t>(m.frames.size()), 0u, 1u, 0u}) put32(avih, v);
  put32(avih, static_cast<uint32_t>(m.width));
  put32(avih, static_cast<uint32_t>(m.height));
  for (int i = 0; i < 4; ++i) put32(avih, 0);
  std::vector<uint8_t> strh;
  put_id(strh, "vids");
  put32(strh, 0);
  put32(strh, 0);
  put16(strh, 0);
  put16(strh, 0);
  for (uint32_t v : {0u, 1u, 25u, 0u, static_cast<uint32_t>(m.frames.size()), 0u, 0u, 0u}) put32(strh, v);
  for (int v : {0, 0, m.width, m.height}) put16(strh, static_cast<uint16_t>(v));
  BITMAPINFOHEADER h = dib_header(m.width, m.top_down ? -m.height : m.height, m.bits);
  h.biClrUsed = static_cast<DWORD>(m.colours.size());
  // The format is the raw header followed by the colour table, four bytes an entry in blue, green,
  // red, reserved order.
  std::vector<uint8_t> strf(reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + sizeof h);
  for (const RGBQUAD& c : m.colours) strf.insert(strf.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed, c.rgbReserved});
  std::vector<uint8_t> strl_body;
  chunk(strl_body, "strh", strh);
  chunk(strl_body, "strf", strf);
  std::vector<uint8_t> hdrl_body;
  chunk(hdrl_body, "avih", avih);
  chunk(hdrl_body, "LIST", list("strl", strl_body));
  std::vector<uint8_t> movi_body;
  std::vector<uint32_t> offsets;
  for (const auto& f : m.frames) {
    // Taken before the chunk is added, so it points at the chunk's id, not its data. The 4 is the
    // "movi" code itself: frames of 24 bytes get offsets 4, 36 and 68.
    offsets.push_back(static_cast<uint32_t>(movi_body.size() + 4));
    chunk(movi_body, "00db", f);
  }
  std::vector<uint8_t> body;
  put_id(body, "AVI ");
  chunk(body, "LIST", list("hdrl", hdrl_body));
  // Must be computed before the movi list is appended. The first 8 is the RIFF id and size, the
  // second the list's own id and size; with no colour table, body holds 204 bytes here and the
  // result is 220.
  const uint32_t movi_kind = static_cast<uint32_t>(8 + body.size() + 8);  // the file's offset of "movi"
  chunk(body, "LIST", list("movi", movi_body));
  if (m.index != HandMade::Index::None) {
    std::vector<uint8_t> idx;
    for (size_t i = 0; i < m.frames.size(); ++i) {
      put_id(idx, "00db");
      put32(idx, 0x10);
      put32(idx, offsets[i] + (m.index == HandMade::Index::Absolute ? movi_kind : 0));
      put32(idx, static_cast<uint32_t>(m.frames[i].size()));
    }
    chunk(body, "idx1", idx);
  }
  std::vector<uint8_t> file;
  put_id(file, "RIFF");
  // The RIFF size leaves out its own 8 bytes of id and size but includes the "AVI " code, which is
  // already in body.
  put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Gives each test a directory of its own and an empty queue of dialog answers, and brackets it
// with AVIFileInit and AVIFileExit.
class Avi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue outlives a single test, so answers or records left by an earlier one would upset
    // the count of dialogs shown.
    plat::common_dialog_answers().clear();
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    root = fs::temp_directory_path() / ("brisal_vfw_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root);
    AVIFileInit();
  }
  void TearDown() override {
    AVIFileExit();
    std::error_code ec;
    // The error_code form does not throw, so a directory that cannot be removed does not fail the
    // test.
    fs::remove_all(root, ec);
  }
  std::wstring wide(const fs::path& p) const { return plat::from_utf8(p.string()); }
  fs::path write(const char* name, const std::vector<uint8_t>& bytes) {
    const fs::path p = root / name;
    // The stream is a temporary, destroyed at the end of this statement; the file is therefore
    // flushed and closed before a test opens it.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  // Every frame of the file's first video stream as handed out, or nothing when it cannot open.
  std::vector<std::vector<uint8_t>> frames_of(const fs::path& p, BITMAPINFOHEADER* header = nullptr) {
    std::vector<std::vector<uint8_t>> out;
    PAVIFILE f = nullptr;
    if (AVIFileOpenW(&f, wide(p).c_str(), OF_READ, nullptr) != AVIERR_OK) return out;
    PAVISTREAM s = nullptr;
    AVIFileGetStream(f, &s, streamtypeVIDEO, 0);
    // A file without a video stream leaves s null, which skips the loop and yields no frames, just
    // like a file that cannot open.
    PGETFRAME g = s ? AVIStreamGetFrameOpen(s, nullptr) : nullptr;
    for (LONG i = 0; g; ++i) {
      auto* dib = static_cast<const uint8_t*>(AVIStreamGetFrame(g, i));
      // Null ends the walk both past the last frame and at an unreadable one, so a damaged file
      // gives the frames before the damage.
      if (!dib) break;
      BITMAPINFOHEADER h;
      std::memcpy(&h, dib, sizeof h);
      if (header) *header = h;
      const size_t bytes = h.biSize + h.biClrUsed * 4 + h.biSizeImage;
      // Copied because the next AVIStreamGetFrame call may reuse the buffer. The length is header,
      // colour table and rows: 40 + 0 + 48 = 88 bytes for a 5 x 3 frame of 24 bits.
      out.emplace_back(dib, dib + bytes);
    }
    if (g) AVIStreamGetFrameClose(g);
    if (s) AVIStreamRelease(s);
    AVIFileRelease(f);
    return out;
  }
  fs::path root;
  plat::test::Desktop desktop;
};

TEST_F(Avi, FramesWrittenReadBackWithTheirHeadersAndTheFileInformation) {
  const fs::path p = root / "out.avi";
  PAVIFILE f = nullptr;
  ASSERT_EQ(AVIFileOpenW(&f, wide(p).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  AVISTREAMINFOW info{};
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 12;
  info.rcFrame = RECT{0, 0, 5, 3};
  wcscpy(info.szName, L"Test Video");
  PAVISTREAM s = nullptr;
  ASSERT_EQ(AVIFileCreateStreamW(f, &s, &info), AVIERR_OK);
  BITMAPINFOHEADER h = dib_header(5, 3, 24);
  ASSERT_EQ(AVIStreamSetFormat(s, 0, &h, sizeof h), AVIERR_OK);
  std::vector<std::vector<uint8_t>> written;
  for (int n = 0; n < 3; ++n) {
    std::vector<uint8_t> frame(h.biSizeImage);
    // The first byte is 0, 31 or 62 according to the frame, so frames swapped or repeated on
    // reading would not compare equal.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + n * 31);
    ASSERT_EQ(AVIStreamWrite(s, n, 1, frame.data(), static_cast<LONG>(frame.size()), AVIIF_KEYFRAME, nullptr, nullptr), AVIERR_OK);
    written.push_back(frame);
  }
  // Three samples are stored, so the next position is 3. The refused write must leave nothing
  // behind, as the length is still expected to be 3 after reopening.
  EXPECT_EQ(AVIStreamWrite(s, 7, 1, written[0].data(), 4, 0, nullptr, nullptr), AVIERR_UNSUPPORTED);
  EXPECT_FALSE(fs::exists(p));  // the name is taken only when the file is complete
  AVIStreamRelease(s);
  EXPECT_FALSE(fs::exists(p));  // the file still holds a reference
  // The last reference goes here, and with it the finished file takes its name.
  AVIFileRelease(f);
  ASSERT_TRUE(fs::exists(p));
  EXPECT_FALSE(fs::exists(root / "out.avi.partial"));

  PAVIFILE r = nullptr;
  ASSERT_EQ(AVIFileOpenW(&r, wide(p).c_str(), OF_READ, nullptr), AVIERR_OK);
  AVIFILEINFOW fi{};
  ASSERT_EQ(AVIFileInfoW(r, &fi, sizeof fi), AVIERR_OK);
  EXPECT_EQ(fi.dwWidth, 5u);
  EXPECT_EQ(fi.dwHeight, 3u);
  EXPECT_EQ(fi.dwLength, 3u);
  PAVISTREAM rs = nullptr;
  ASSERT_EQ(AVIFileGetStream(r, &rs, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_EQ(AVIFileGetStream(r, &rs, streamtypeVIDEO, 1), AVIERR_NODATA);
  // The second successful fetch of the same stream takes a second reference, hence the two
  // releases below.
  ASSERT_EQ(AVIFileGetStream(r, &rs, streamtypeVIDEO, 0), AVIERR_OK);
  AVISTREAMINFOW ri{};
  ASSERT_EQ(AVIStreamInfoW(rs, &ri, sizeof ri), AVIERR_OK);
  EXPECT_EQ(ri.dwRate, 12u);
  EXPECT_EQ(ri.dwLength, 3u);
  EXPECT_STREQ(ri.szName, L"Test Video");
  AVIStreamRelease(rs);
  AVIStreamRelease(rs);
  AVIFileRelease(r);

  BITMAPINFOHEADER got{};
  const auto frames = frames_of(p, &got);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(got.biBitCount, 24);
  EXPECT_EQ(got.biHeight, 3);
  // A 24-bit frame has no colour table, so its rows start right after the header.
  for (int n = 0; n < 3; ++n)
    EXPECT_TRUE(std::equal(written[n].begin(), written[n].end(), frames[n].begin() + sizeof(BITMAPINFOHEADER))) << n;
}

TEST_F(Avi, OtherWritersLayoutsReadAsBottomUpDisplayFrames) {
  // Pixel (column, row from the top) of a 3 x 2 frame: blue = 10 * column + row, green 100, red 200.
  auto pixel_bytes = [](int column, int row, int bytes) {
    std::vector<uint8_t> p = {static_cast<uint8_t>(10 * column + row), 100, 200};
    // The fourth byte of a 32-bit pixel must vanish in the 24-bit output; 77 occurs nowhere else
    // in the picture, so it would show if it leaked through.
    if (bytes == 4) p.push_back(77);
    return p;
  };
  // Twelve layouts hold the same picture, so one set of expected bytes serves them all.
  for (bool top_down : {false, true})
    for (int bits : {24, 32})
      for (auto index : {HandMade::Index::Relative, HandMade::Index::Absolute, HandMade::Index::None}) {
        HandMade m;
        m.bits = static_cast<uint16_t>(bits);
        m.top_down = top_down;
        m.index = index;
        // Both depths come to 12 bytes a row: 9 rounded up for 24 bits, exactly 12 for 32.
        const uint32_t stride = (3u * bits / 8 + 3) & ~3u;
        std::vector<uint8_t> f(stride * 2, 0);
        for (int stored = 0; stored < 2; ++stored) {
          // Bottom-up storage begins with the last row, so stored row 0 holds picture row 1 and
          // stored row 1 holds picture row 0.
          const int row = top_down ? stored : 1 - stored;
          for (int c = 0; c < 3; ++c) {
            const auto px = pixel_bytes(c, row, bits / 8);
            std::copy(px.begin(), px.end(), f.begin() + stored * stride + c * (bits / 8));
          }
        }
        m.frames = {f, f};
        const auto frames = frames_of(write("hand.avi", hand_made(m)));
        ASSERT_EQ(frames.size(), 2u) << top_down << bits << static_cast<int>(index);
        BITMAPINFOHEADER h;
        std::memcpy(&h, frames[0].data(), sizeof h);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biHeight, 2);  // bottom-up
        const uint8_t* rows = frames[0].data() + sizeof h;
        // Row 0 of the DIB is the bottom row (row 1 from the top).
        EXPECT_EQ(rows[0], 1);
        // Column 2 starts at byte 6 and green is the second byte of a pixel.
        EXPECT_EQ(rows[3 * 2 + 1], 100);
        EXPECT_EQ(rows[12 + 3 * 2], 20);  // top row (12 bytes on), column 2
        EXPECT_EQ(rows[12 + 3 * 2 + 2], 200);
      }
}

TEST_F(Avi, EightBitFramesCarryTheirColourTableAndADroppedFrameRepeatsTheOneBefore) {
  HandMade m;
  m.bits = 8;
  m.width = 2;
  m.height = 1;
  m.colours = {RGBQUAD{1, 2, 3, 4}, RGBQUAD{5, 6, 7, 8}};
  // One row of two pixels padded to four bytes. The empty second frame is the dropped one.
  m.frames = {{1, 0, 0, 0}, {}, {0, 1, 0, 0}};
  const auto frames = frames_of(write("eight.avi", hand_made(m)));
  ASSERT_EQ(frames.size(), 3u);
  BITMAPINFOHEADER h;
  std::memcpy(&h, frames[0].data(), sizeof h);
  EXPECT_EQ(h.biBitCount, 8);
  ASSERT_EQ(h.biClrUsed, 2u);
  // Two entries of four bytes follow the header, so the second begins at 4 and the pixels at 8.
  EXPECT_EQ(frames[0][sizeof h + 4], 5);  // the second entry
  EXPECT_EQ(frames[0][sizeof h + 7], 8);
  EXPECT_EQ(frames[0][sizeof h + 8], 1);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_EQ(frames[2][sizeof h + 8], 0);
}

TEST_F(Avi, DamagedAndForeignFilesAreRefusedOrReadUpToTheDamage) {
  PAVIFILE f = nullptr;
  EXPECT_EQ(AVIFileOpenW(&f, wide(root / "missing.avi").c_str(), OF_READ, nullptr), AVIERR_FILEOPEN);
  EXPECT_EQ(AVIFileOpenW(&f, wide(write("text.avi", {'h', 'e', 'l', 'l', 'o'})).c_str(), OF_READ, nullptr), AVIERR_BADFORMAT);
  // Neither refusal may leave a handle in f.
  EXPECT_EQ(f, nullptr);
  HandMade m;
  std::vector<uint8_t> frame(((3 * 3 + 3) & ~3) * 2, 9);
  m.frames = {frame, frame, frame};
  std::vector<uint8_t> whole = hand_made(m);
  // Cut inside the third frame: the index is gone, the first two frames remain.
  std::vector<uint8_t> cut(whole.begin(), whole.end() - 16 * 3 - 8 - 6);
  EXPECT_EQ(frames_of(write("cut.avi", cut)).size(), 2u);
  // Every cut and every byte flipped in the headers: refused or read, never past the file.
  for (size_t n = 0; n < whole.size(); n += 3) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(n));
    frames_of(write("part.avi", part));
    std::vector<uint8_t> flipped = whole;
    flipped[n] ^= 0xFF;
    frames_of(write("flip.avi", flipped));
  }
  // Compressed frames have no decompressor here.
  HandMade c = m;
  std::vector<uint8_t> bytes = hand_made(c);
  const auto at = std::search(bytes.begin(), bytes.end(), std::begin("strf") , std::begin("strf") + 4) - bytes.begin();
  std::memcpy(&bytes[static_cast<size_t>(at) + 8 + 16], "MJPG", 4);
  const fs::path p = write("mjpg.avi", bytes);
  // The container opens and gives its stream whatever the frames hold; only asking for
  // decompressed frames is refused.
  ASSERT_EQ(AVIFileOpenW(&f, wide(p).c_str(), OF_READ, nullptr), AVIERR_OK);
  PAVISTREAM s = nullptr;
  ASSERT_EQ(AVIFileGetStream(f, &s, streamtypeVIDEO, 0), AVIERR_OK);
  EXPECT_EQ(AVIStreamGetFrameOpen(s, nullptr), nullptr);
  AVIStreamRelease(s);
  AVIFileRelease(f);
}

TEST_F(Avi, TheCompressionOptionsDialogOffersFullFramesAndCanBeCancelled) {
  const fs::path p = root / "opts.avi";
  PAVIFILE f = nullptr;
  ASSERT_EQ(AVIFileOpenW(&f, wide(p).c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
  AVISTREAMINFOW info{};
  info.fccType = streamtypeVIDEO;
  PAVISTREAM s = nullptr;
  ASSERT_EQ(AVIFileCreateStreamW(f, &s, &info), AVIERR_OK);
  AVICOMPRESSOPTIONS o{};
  o.fccType = streamtypeVIDEO;
  o.dwKeyFrameEvery = 7;
  o.dwQuality = 0xFFFFFFFF;
  o.dwFlags = AVICOMPRESSF_KEYFRAMES;
  LPAVICOMPRESSOPTIONS list[1] = {&o};
  // Queued before the dialog opens, because the call is modal and takes its answer while it runs.
  plat::CommonDialogAnswer cancel;
  cancel.kind = plat::CommonDialogAnswer::Kind::Compression;
  cancel.then_cancel = true;
  plat::common_dialog_answers().push(cancel);
  EXPECT_FALSE(AVISaveOptions(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &s, list));
  // Cancel must leave the options as they were, with no compressor named.
  EXPECT_EQ(o.fccHandler, 0u);
  plat::CommonDialogAnswer ok;
  ok.kind = plat::CommonDialogAnswer::Kind::Compression;
  plat::common_dialog_answers().push(ok);
  EXPECT_TRUE(AVISaveOptions(nullptr, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &s, list));
  EXPECT_EQ(o.fccHandler, kAviHandlerDib);
  EXPECT_EQ(o.dwKeyFrameEvery, 7u);
  const auto shown = plat::common_dialog_answers().shown();
  // Both dialogs are on record, the cancelled one first.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, L"Video Compression");
  EXPECT_EQ(AVISaveOptionsFree(1, list), AVIERR_OK);
  PAVISTREAM compressed = nullptr;
  o.fccHandler = avi_fourcc('M', 'J', 'P', 'G');
  EXPECT_EQ(AVIMakeCompressedStream(&compressed, s, &o, nullptr), AVIERR_NOCOMPRESSOR);
  AVIStreamRelease(s);
  // No format was set and nothing was written to the stream, yet releasing the last reference
  // still produces the file.
  AVIFileRelease(f);
  // A file with a stream and no samples is still a well-formed movie of no frames.
  PAVIFILE r = nullptr;
  ASSERT_EQ(AVIFileOpenW(&r, wide(p).c_str(), OF_READ, nullptr), AVIERR_OK);
  AVIFILEINFOW fi{};
  AVIFileInfoW(r, &fi, sizeof fi);
  EXPECT_EQ(fi.dwLength, 0u);
  AVIFileRelease(r);
}


// Mutations of whole files, several bytes at a time, in the headers, the samples and the index:
// each opens and hands out its frames or is refused, and never reads outside what it holds.
TEST_F(Avi, MutatedFilesOpenOrAreRefusedWithoutReadingPastTheirData) {
  // The three seeds cover relative, absolute and missing indexes, depths of 24, 8 and 32 bits,
  // both row orders, a colour table and a dropped frame.
  std::vector<std::vector<uint8_t>> seeds;
  HandMade rgb;
  rgb.frames = {std::vector<uint8_t>(12 * 2, 7), std::vector<uint8_t>(12 * 2, 9), {}};
  seeds.push_back(hand_made(rgb));
  HandMade grey = rgb;
  grey.bits = 8;
  grey.width = 5;
  grey.top_down = true;
  grey.colours = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  grey.frames = {std::vector<uint8_t>(8 * 2, 1), std::vector<uint8_t>(8 * 2, 0)};
  grey.index = HandMade::Index::Absolute;
  seeds.push_back(hand_made(grey));
  HandMade unindexed = rgb;
  unindexed.bits = 32;
  unindexed.frames = {std::vector<uint8_t>(12 * 2, 5)};
  unindexed.index = HandMade::Index::None;
  seeds.push_back(hand_made(unindexed));
  // A fixed seed repeats the same mutations on each run, so the number in a failure's trace leads
  // back to the same file.
  std::mt19937 random(20261231u);
  size_t opened = 0;
  for (int i = 0; i < 600; ++i) {
    // Taken in turn, each seed is mutated 200 times.
    std::vector<uint8_t> file = seeds[size_t(i) % seeds.size()];
    testkit::mutate_bytes(file, random);
    SCOPED_TRACE("mutation " + std::to_string(i));
    opened += frames_of(write("mutated.avi", file)).empty() ? 0 : 1;
  }
  // Guards against a reader that passes by refusing everything.
  EXPECT_GT(opened, 0u);
}

}  // namespace
