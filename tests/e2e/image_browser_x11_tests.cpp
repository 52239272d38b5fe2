// The folder browser on the X11 backend, on an X server of the test's own: a folder of PNG
// files of several sizes is browsed, the grid of grey cells with their names and size lines is
// pictured once drawn (BRISAL_SCREENSHOT_DIR or the test's scratch folder), and Escape ends it
// with nothing picked.
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "effect_dialogs_x11.h"
#include "files/browse/image_browser.h"
#include "tbx_file.h"

namespace {

using e2e::picture_dir;
using e2e::Ticker;

class ImageBrowserX11 : public e2e::EffectDialogsX11 {};

// A picture of stripes in a colour of its own, so that the cells differ.
plat::test::RgbImage stripes(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  plat::test::RgbImage img;
  img.width = w, img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool dark = (x / 8 + y / 8) % 2 == 0;
      img.rgb.insert(img.rgb.end(), {uint8_t(dark ? r / 2 : r), uint8_t(dark ? g / 2 : g), uint8_t(dark ? b / 2 : b)});
    }
  return img;
}

TEST_F(ImageBrowserX11, TheBrowserShowsAFolderOfImagesAsAGridOfCells) {
  const std::string folder = ::testing::TempDir() + "browse-x11-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  ASSERT_TRUE(plat::test::write_png(folder + "/Sunset.png", stripes(320, 200, 250, 140, 60)));
  ASSERT_TRUE(plat::test::write_png(folder + "/harbour.png", stripes(64, 48, 60, 120, 220)));
  ASSERT_TRUE(plat::test::write_png(folder + "/Leaves.png", stripes(30, 90, 80, 200, 90)));

  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty())
    GTEST_SKIP() << why;
  int step = 0;
  bool seen = false, browsed = true;
  plat::test::RgbImage picture;
  // Three files: three cells of light grey; the rest of the grid is white.
  auto grey_in = [](const plat::test::RgbImage& grid) {
    int grey = 0;
    for (size_t i = 0; i + 2 < grid.rgb.size(); i += 3)
      if (grid.rgb[i] == 0xC0 && grid.rgb[i + 1] == 0xC0 && grid.rgb[i + 2] == 0xC0) ++grey;
    return grey;
  };
  e2e::TickWait wait;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    TbxWindowRecord* front = tbx_front_window();
    if (front && tbx_is_dialog(front) && tbx_count_dialog_items(front) == 3) {
      if (!seen) {
        // The grid drawn with its cells.
        const int h = front->port.globalOriginH, v = front->port.globalOriginV;
        const ShortRect r = front->port.portRect;
        picture = e2e::x_screen(probe, RECT{h, v, h + (r.right - r.left), v + (r.bottom - r.top)});
        if (wait.pending(grey_in(picture) > 3 * 2000)) return;
        seen = true;
        const KeyCode escape = XKeysymToKeycode(probe, XK_Escape);
        XTestFakeKeyEvent(probe, escape, True, 0);
        XTestFakeKeyEvent(probe, escape, False, 20);
        XFlush(probe);
      }
      return;
    }
    switch (step++) {
      case 0: return;
      case 1: {
        TbxFolderLookupBlock a, b;
        tbx_pb_begin_folder_lookup(&a);
        b.path = folder.c_str();
        const bool found = tbx_pb_folder_from_path(&b) == kTbxNoErr && tbx_pb_folder_info(&b) == kTbxNoErr;
        tbx_pb_end_folder_lookup(&a);
        TQZStringUTF8 name;
        if (found) browsed = browse_image_folder(b.volume, b.folderId, name, false);
        return;
      }
      default:
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  ASSERT_TRUE(seen);
  EXPECT_FALSE(browsed) << "Escape picks nothing";
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "image_browser_x11.png", picture));
  EXPECT_GT(grey_in(picture), 3 * 2000);
}

}  // namespace
