// A palette holding one of each control, built from its layout by the element factory, drawn on
// the headless desktop and on an X server of the test's own through the X11 backend: the server's
// screen shows the same pixels. Both pictures are written as PNG files for people to look at
// (BRISAL_SCREENSHOT_DIR, else the test's scratch folder).
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/graphics/gdiplus_bridge.h"
#include "clock.h"
#include "desktop.h"
#include "Framework/DataSource.h"
#include "Framework/Events.h"
#include "Framework/ItemFactory.h"
#include "headless/headless_backend.h"
#include "palettes/NativePicture.h"
#include "palettes/NativePicturePromise.h"
#include "png_image.h"
#include "private_x_server.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "user_session.h"
#include "win32_user.h"
#include "test_palette_window.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"

namespace {

using namespace Vantyr::Brisal::Framework;

constexpr RECT kAt{40, 0, 400, 600};  // where the palette goes on the screen

constexpr char kLayout[] = R"(<brisal-ui>
<test-palette x="40" y="0" width="360" height="600" flow="top-to-bottom">
  <button caption="Apply" width="80" height="24"/>
  <button image-button-type="iconic no-background" bg-color="FFCC99" width="34" height="34"/>
  <checkbox caption="Grid" data-source="shot-grid"/>
  <radio caption="Round" command-id="round" data-source="shot-shape"/>
  <radio caption="Square" command-id="square" data-source="shot-shape"/>
  <label caption="A label" width="120" height="16"/>
  <slider caption="Size" edit="true" format="float" ticks="true" data-source="shot-size"/>
  <combo item_0="First" item_1="Second" data-source="shot-index"/>
  <list items="Red;Green;Blue" width="120" height="50"/>
  <group flow="left-to-right" border="true" width="150" height="30"/>
  <groupbox width="120" height="30"/>
  <divider orientation="horizontal" length="120"/>
  <masked-edit data-source="shot-name"/>
  <group flow="left-to-right" width="260" height="120">
    <colorwheel data-source="shot-colour" width="90" height="90"/>
    <group width="120" height="120"><curved-slider caption="Angle" format="float" data-source="shot-size"/></group>
  </group>
  <imagelist caption="Swatches" content-source="shot-pictures" data-source="shot-picture"
             onClick="event-responder:shot-swatch" numCols="6" width="240" height="100"/>
</test-palette>
</brisal-ui>)";

// Pictures of the image list: a square of the key's colour (six hex digits, RRGGBB) crossed by a
// white diagonal, the key its own text.
class SwatchKeeper final : public NativePicturePromiseKeeper {
 public:
  ~SwatchKeeper() override { DeleteAllPictures(); }
  std::wstring GetKeyText(const std::wstring& key) override { return key; }

 protected:
  NativePicture* CreatePicture(const std::wstring& key) override {
    constexpr int32_t kSide = 32;
    const uint32_t colour = static_cast<uint32_t>(std::stoul(key, nullptr, 16));
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x) pixels[static_cast<size_t>(y * kSide + x)] = x == y ? 0xFFFFFFu : colour;
    return NativePicture::CreateFromBytes(pixels.data(), static_cast<uint32_t>(pixels.size() * 4), kSide, kSide);
  }
};

std::vector<NativePicturePromise> swatches(NativePicturePromiseKeeper* keeper) {
  std::vector<NativePicturePromise> list;
  for (const wchar_t* key : {L"C0392B", L"E67E22", L"F1C40F", L"27AE60", L"2980B9", L"8E44AD", L"2C3E50"})
    list.emplace_back(key, keeper);
  return list;
}

struct Sources {
  DataSource<bool> grid{"shot-grid", true, false};
  DataSource<std::wstring> shape{"shot-shape", L"square", false};
  DataSource<long> size{"shot-size", 65536L, false};
  DataSource<short> index{"shot-index", 1, false};
  DataSource<std::wstring> name{"shot-name", L"Brush", false};
  DataSource<unsigned long> colour{"shot-colour", 0x40C08000ul, false};
  SwatchKeeper keeper;
  DataSource<std::vector<NativePicturePromise>> pictures{"shot-pictures", swatches(&keeper), false};
  DataSource<TQZStringUTF8> picture{"shot-picture", TQZStringUTF8("27AE60"), false};
  EventResponder swatchClicks{"shot-swatch"};
};

testkit::TestPaletteWindow* load_palette() {
  testkit::TestPaletteWindow::Register();
  const std::string path = ::testing::TempDir() + "every_control_layout.xml";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fputs(kLayout, file);
    std::fclose(file);
  }
  return dynamic_cast<testkit::TestPaletteWindow*>(ItemFactory::Instance()->LoadFile(TQZStringUTF8(path)));
}

plat::test::RgbImage crop(const plat::headless::Image& screen, const RECT& r) {
  plat::test::RgbImage out;
  out.width = r.right - r.left;
  out.height = r.bottom - r.top;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = screen.at(x, y);
      out.rgb.push_back(static_cast<uint8_t>(p >> 16));
      out.rgb.push_back(static_cast<uint8_t>(p >> 8));
      out.rgb.push_back(static_cast<uint8_t>(p));
    }
  return out;
}

void pump_real(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(ControlsScreenshot, APaletteOfEveryControlLooksTheSameOnBothBackends) {
  gdiplus_startup();
  // The controls' texts make the string table outside a run, with no program folder to read it
  // from: the next run's start would find it made, and empty. It goes at the end, whatever ends
  // the test.
  struct StringTableGoes {
    ~StringTableGoes() { delete_string_tables(); }
  } string_table_goes;
  Sources sources;
  plat::test::RgbImage headless_picture;
  {
    plat::test::DesktopConfig config;
    config.screen = {640, 620};
    config.desktop_color = 0xFF336699;
    plat::test::Desktop desktop(config);
    testkit::TestPaletteWindow* palette = load_palette();
    ASSERT_NE(palette, nullptr);
    desktop.run_until_idle();
    headless_picture = crop(desktop.screen_image(), kAt);
    ASSERT_TRUE(plat::test::write_png(e2e::picture_dir() + "every_control_headless.png", headless_picture));
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < headless_picture.rgb.size(); i += 3)
      colours.insert((headless_picture.rgb[i] << 16) | (headless_picture.rgb[i + 1] << 8) | headless_picture.rgb[i + 2]);
    EXPECT_GT(colours.size(), 40u);  // faces, frames, texts and the wheel's hues
    EXPECT_TRUE(colours.count(0xF2F2F2));
    // The image list's entries show their promised pictures, the last one on a second row.
    EXPECT_TRUE(colours.count(0xC0392B));
    EXPECT_TRUE(colours.count(0x2C3E50));
    delete palette;
  }
  plat::test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Display* probe = XOpenDisplay(server.display().c_str());
  ASSERT_NE(probe, nullptr);
  plat::reset_window_layer();
  plat::Clock::instance().set_virtual(false);
  auto backend = plat::x11::make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  plat::set_backend(std::move(backend));
  plat::attached_backend();
  XSetWindowBackground(probe, DefaultRootWindow(probe), 0x336699);
  XClearWindow(probe, DefaultRootWindow(probe));
  XFlush(probe);
  testkit::TestPaletteWindow* palette = load_palette();
  ASSERT_NE(palette, nullptr);
  plat::test::RgbImage x_picture;
  plat::test::RgbDifference diff{};
  for (int i = 0; i < 50; ++i) {
    pump_real(40);
    x_picture = e2e::x_screen(probe, kAt);
    diff = plat::test::compare_rgb(x_picture.rgb, headless_picture.rgb, 0);
    if (x_picture.rgb.size() == headless_picture.rgb.size() && diff.pixels_beyond == 0) break;
  }
  plat::test::write_png(e2e::picture_dir() + "every_control_x11.png", x_picture);
  ASSERT_EQ(x_picture.rgb.size(), headless_picture.rgb.size());
  EXPECT_EQ(diff.pixels_beyond, 0u) << "pixels that differ between the X server's screen and the headless one";
  delete palette;
  plat::reset_window_layer();
  plat::set_backend(std::make_unique<plat::headless::HeadlessBackend>());
  XCloseDisplay(probe);
}

}  // namespace
