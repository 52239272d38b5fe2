#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PicDB/picture_database.h"
#include "builtin_module.h"
#include "kernel_files.h"
#include "kernel_memory.h"
#include "program_alerts.h"
#include "scratch_root.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/tests/windows_fixture.h"
#include "windows/twain/twain_session.h"

namespace {

using windowstest::WindowsTest;

constexpr UINT kSourceWakes = WM_USER + 77;

// A source manager with one source, as a scanner's driver would offer it: what it was asked is
// kept for the test to read.
struct FakeSource {
  std::vector<uint16_t> messages;  // every message the program sent, in order
  std::vector<std::pair<uint16_t, uint32_t>> capabilities;
  bool user_cancels_select = false;
  bool closes_instead = false;  // its window is closed instead of scanning
  int16_t samples = 3, bits = 24;
  int32_t width = 30, length = 20;
  int32_t strip_rows = 7;
  int32_t next_row = 0;
  bool planar = false;        // one plane after another, one byte per pixel, rows counted on
  std::vector<uint16_t> codes;  // answers to give to strip requests before any strip, in order
  int32_t fail_after_rows = -1;  // fails the request once this many rows were sent
  int32_t x_offset = 0;
  int32_t claimed_rows = 0;   // rows claimed beyond what the strip holds
  std::string chosen_product = "Flatbed";
};
FakeSource* g_fake = nullptr;

uint16_t fake_entry(TwainIdentity*, TwainIdentity*, uint32_t group, uint16_t data, uint16_t message, void* record) {
  FakeSource& f = *g_fake;
  if (!(data == kTwainEventData && message == kTwainProcessEvent)) f.messages.push_back(message);
  if (group == kTwainControl && data == kTwainIdentityData && message == kTwainGetDefault) {
    std::strcpy(static_cast<TwainIdentity*>(record)->product_name, "Default");
    return kTwainSuccess;
  }
  if (group == kTwainControl && data == kTwainIdentityData && message == kTwainUserSelect) {
    if (f.user_cancels_select) return kTwainCancel;
    std::strcpy(static_cast<TwainIdentity*>(record)->product_name, f.chosen_product.c_str());
    static_cast<TwainIdentity*>(record)->id = 7;
    return kTwainSuccess;
  }
  if (data == kTwainCapabilityData && message == kTwainSet) {
    auto* cap = static_cast<TwainCapability*>(record);
    auto* block = static_cast<const uint8_t*>(GlobalLock(cap->container));
    uint32_t value = 0;
    if (cap->container_type == kTwainContainerOneValue) value = reinterpret_cast<const TwainOneValue*>(block)->item;
    else std::memcpy(&value, block + sizeof(TwainEnumerationHead), 2);
    GlobalUnlock(cap->container);
    f.capabilities.emplace_back(cap->cap, value);
    return kTwainSuccess;
  }
  if (data == kTwainUserInterfaceData && message == kTwainEnableSource) {
    PostMessageA(static_cast<TwainUserInterface*>(record)->parent, kSourceWakes, 0, 0);
    return kTwainSuccess;
  }
  if (data == kTwainEventData && message == kTwainProcessEvent) {
    auto* event = static_cast<TwainEvent*>(record);
    if (static_cast<MSG*>(event->event)->message != kSourceWakes) return kTwainNotSourceEvent;
    event->message = f.closes_instead ? kTwainCloseRequest : kTwainXferReady;
    return kTwainSourceEvent;
  }
  if (group == kTwainImage && data == kTwainImageInfoData) {
    auto* info = static_cast<TwainImageInfo*>(record);
    info->width = f.width;
    info->length = f.length;
    info->samples_per_pixel = f.samples;
    info->bits_per_pixel = f.bits;
    info->x_resolution = TwainFix32{300, 0};
    info->planar = f.planar ? 1 : 0;
    return kTwainSuccess;
  }
  if (data == kTwainSetupMemoryData) {
    static_cast<TwainSetupMemoryTransfer*>(record)->preferred =
        static_cast<uint32_t>(f.width * (f.planar ? 1 : f.samples) * f.strip_rows);
    return kTwainSuccess;
  }
  if (group == kTwainImage && data == kTwainImageMemoryData) {
    if (!f.codes.empty()) {
      const uint16_t code = f.codes.front();
      f.codes.erase(f.codes.begin());
      return code;
    }
    if (f.fail_after_rows >= 0 && f.next_row >= f.fail_after_rows) return kTwainFailure;
    auto* strip = static_cast<TwainImageMemoryTransfer*>(record);
    const int32_t total = f.planar ? 3 * f.length : f.length;
    const int32_t per_pixel = f.planar ? 1 : f.samples;
    const int32_t rows = std::min(f.strip_rows, total - f.next_row);
    strip->columns = static_cast<uint32_t>(f.width);
    strip->rows = static_cast<uint32_t>(rows + f.claimed_rows);
    strip->bytes_per_row = static_cast<uint32_t>(f.width * per_pixel);
    strip->x_offset = static_cast<uint32_t>(f.x_offset);
    strip->y_offset = static_cast<uint32_t>(f.next_row);
    auto* bytes = static_cast<uint8_t*>(strip->memory.memory);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t x = 0; x < f.width * per_pixel; ++x)
        bytes[r * f.width * per_pixel + x] = static_cast<uint8_t>((f.next_row + r) * 8 + x);
    f.next_row += rows;
    return f.next_row >= total ? kTwainTransferDone : kTwainSuccess;
  }
  return kTwainSuccess;
}

class Twain : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    alerts_ = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts_->open());
    ASSERT_TRUE(tiles_.start("twain_test"));
    // A short path of its own: the manager is looked for by a file record that holds 128 bytes
    // of path, and the sandbox's folders are named after the test.
    folder_ = testkit::make_unique_folder("twain-");
    plat::set_windows_directory(folder_);
    g_fake = &fake_;
    twain_state() = TwainState{};
  }
  void TearDown() override {
    plat::unregister_builtin_module("TWAIN_32.DLL");
    plat::set_windows_directory("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    g_fake = nullptr;
    alerts_.reset();
    WindowsTest::TearDown();
    tiles_.stop();
  }
  // The manager installed: its file in the system folder and its module.
  void install_manager() {
    std::ofstream(folder_ + "/TWAIN_32.DLL") << "module";
    plat::register_builtin_module(
        plat::BuiltinModule{"TWAIN_32.DLL", {{"", kTwainEntryOrdinal, plat::to_farproc(&fake_entry)}}, nullptr});
  }

  std::unique_ptr<testkit::ProgramAlerts> alerts_;
  riptest::TileEngineRun tiles_;
  std::string folder_;
  FakeSource fake_;
};

TEST_F(Twain, WithoutAManagerBothCommandsEndQuietly) {
  init_twain();
  EXPECT_EQ(twain_state().present, 0);
  select_twain_source();
  acquire_twain_image();
  EXPECT_TRUE(fake_.messages.empty());
  EXPECT_TRUE(alerts_->shown().empty());
  EXPECT_EQ(current_canvas, nullptr);
}

TEST_F(Twain, TheStartUpLooksForTheManagerAndTheSelectionKeepsTheChoice) {
  install_manager();
  init_twain();
  EXPECT_EQ(twain_state().present, 1);
  EXPECT_EQ(std::string(twain_state().application.product_name), "Brisal");
  EXPECT_EQ(twain_state().application.protocol_minor, 5);
  select_twain_source();
  EXPECT_EQ(std::string(twain_state().source.product_name), "Flatbed");
  EXPECT_EQ(twain_state().manager_open, 0);
  EXPECT_EQ(fake_.messages.back(), kTwainCloseManager);
}

TEST_F(Twain, AnAcquisitionBringsTheImageInAsANewDocument) {
  install_manager();
  init_twain();
  select_twain_source();
  fake_.messages.clear();
  acquire_twain_image();
  // The default source, whatever was chosen before.
  EXPECT_EQ(twain_state().source.id, 0u);
  const std::vector<std::pair<uint16_t, uint32_t>> caps = {
      {kCapTransferCount, 1}, {kCapTransferMechanism, 2}, {kCapPixelType, 2}, {kCapPlanarChunky, 0}, {kCapCompression, 0}};
  EXPECT_EQ(fake_.capabilities, caps);
  canvas* c = current_canvas;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->width, 30);
  EXPECT_EQ(c->height, 20);
  EXPECT_FLOAT_EQ(c->resolution, 300.0f);
  uint32_t pixel = 0;
  c->plane_database(plane_colour)->pb_get(15, 2, 1, &pixel);  // row 15 came in the third strip
  EXPECT_EQ(pixel & 0x00FFFFFF, (uint32_t{uint8_t(15 * 8 + 6)} << 16) | (uint32_t{uint8_t(15 * 8 + 7)} << 8) |
                                    uint8_t(15 * 8 + 8));
  EXPECT_EQ(twain_state().source_open, 0);
  EXPECT_EQ(twain_state().manager_open, 0);
  EXPECT_NE(std::find(fake_.messages.begin(), fake_.messages.end(), kTwainEndTransfer), fake_.messages.end());
}

TEST_F(Twain, AnImageOfAnotherKindGivesErrorFiftyAndNoDocument) {
  install_manager();
  init_twain();
  fake_.samples = 1;
  fake_.bits = 1;
  alerts_->answer({1});
  acquire_twain_image();
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_EQ(alerts_->messages(), std::vector<int16_t>{kTwainUnsupportedAlert});
  EXPECT_EQ(twain_state().manager_open, 0);
}

TEST_F(Twain, ClosingTheSourcesWindowEndsWithoutADocument) {
  install_manager();
  init_twain();
  fake_.closes_instead = true;
  acquire_twain_image();
  EXPECT_EQ(current_canvas, nullptr);
  EXPECT_EQ(twain_state().source_open, 0);
  EXPECT_EQ(twain_state().manager_open, 0);
}

// The image as the source counts it: plane p's row r came as strip row p x length + r.
uint8_t sent(int32_t continuous_row, int32_t column) { return static_cast<uint8_t>(continuous_row * 8 + column); }

uint32_t pixel_at(canvas* c, int16_t row, int16_t column) {
  uint32_t pixel = 0;
  c->plane_database(plane_colour)->pb_get(row, column, 1, &pixel);
  return pixel;
}

// A planar image in strips that run over the planes' ends: 100 x 50 in strips of 20 rows puts the
// third strip's first 10 rows into the red plane's last rows and the next 10 into the green
// plane's first rows, and so on through the blue plane.
TEST_F(Twain, APlanarImageFillsEachChannelFromItsPlaneAcrossStripsThatRunOverAPlanesEnd) {
  install_manager();
  init_twain();
  fake_.planar = true;
  fake_.width = 100;
  fake_.length = 50;
  fake_.strip_rows = 20;
  acquire_twain_image();
  canvas* c = current_canvas;
  ASSERT_NE(c, nullptr);
  for (int16_t row : {0, 39, 40, 49}) {
    for (int16_t column : {0, 57, 99}) {
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      const uint32_t p = pixel_at(c, row, column);
      EXPECT_EQ((p >> 16) & 0xFF, sent(row, column));
      EXPECT_EQ((p >> 8) & 0xFF, sent(50 + row, column));
      EXPECT_EQ(p & 0xFF, sent(100 + row, column));
      EXPECT_EQ(p >> 24, 0xFFu);
    }
  }
}

// A grey image fills red, green and blue alike, with opaque pixels.
TEST_F(Twain, AGreyImageFillsEveryChannelWithItsSample) {
  install_manager();
  init_twain();
  fake_.samples = 1;
  fake_.bits = 8;
  acquire_twain_image();
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(pixel_at(current_canvas, 13, 4), 0xFF000000u + uint32_t{sent(13, 4)} * 0x010101u);
}

// Answers that are neither a strip nor an end are asked again; a failure part way keeps no
// document; strips placed or claimed beyond the image or the buffer write nothing outside them.
TEST_F(Twain, TheSourcesAnswersEndOrRepeatTheTransferAndNothingIsWrittenOutsideTheImage) {
  install_manager();
  init_twain();
  fake_.codes = {2, 4, 5};
  acquire_twain_image();
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(pixel_at(current_canvas, 19, 0) & 0xFFFFFF,
            uint32_t{sent(19, 0)} << 16 | uint32_t{sent(19, 1)} << 8 | sent(19, 2));
  canvas* first = current_canvas;

  fake_ = FakeSource{};
  fake_.fail_after_rows = 14;
  acquire_twain_image();
  EXPECT_EQ(current_canvas, first);

  fake_ = FakeSource{};
  fake_.x_offset = 25;        // only 5 of 30 columns lie on the image
  fake_.claimed_rows = 1000;  // far more rows than the buffer holds
  acquire_twain_image();
  ASSERT_NE(current_canvas, first);
  ASSERT_NE(current_canvas, nullptr);
  EXPECT_EQ(pixel_at(current_canvas, 3, 29) & 0xFFFFFF,
            uint32_t{sent(3, 12)} << 16 | uint32_t{sent(3, 13)} << 8 | sent(3, 14));
  EXPECT_EQ(pixel_at(current_canvas, 3, 24) & 0xFFFFFF, 0xFFFFFFu);  // the paper
}

}  // namespace
