// The handles of a placed reference layer on the X11 backend, on an X server of the test's own:
// a picture placed into a shown document, its eight handles drawn on the layer's outline, then
// the layer turned and its handles drawn on the turned outline. The screen is read back from
// the server each time: the handle squares are there.
// The pictures are written as PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the
// test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "transform/duplicate_transform.h"
#include "transform/place_image.h"
#include "transform/reference_handles.h"
#include "transform/reference_layers.h"
#include "transform/transform_mapping.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::picture_dir;
using e2e::x_screen;

constexpr int32_t kOne = 0x10000;

// How many pixels of two pictures of one size differ.
int differing_pixels(const plat::test::RgbImage& a, const plat::test::RgbImage& b) {
  if (a.rgb.size() != b.rgb.size()) return -1;
  int n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2]) ++n;
  return n;
}

class ReferenceHandlesX11 : public ProgramRun {};

TEST_F(ReferenceHandlesX11, TheHandlesSitOnThePlacedAndOnTheTurnedOutline) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  BrslEditArea* area = nullptr;
  RECT shown{};
  plat::test::RgbImage plain, handles, turned;
  e2e::TickWait wait;
  const auto open = [&] {
    return doc = e2e::shown_white_document(200, 300, e2e::scratch_document("reference-handles-x11"));
  };
  const bool finished = run_document_script(open, 7, [&](int& step) {
    switch (step++) {
      case 1: {
        area = current_edit_area();
        // A 100 by 50 picture in two colours, placed near the window's top-left corner, where the
        // palettes leave the document in view.
        const std::string picture_path = e2e::scratch_document("harbour");
        canvas* picture = create_canvas(50, 100, picture_path, 0x00FFFFFF, false);
        std::vector<uint32_t> row(100);
        for (int16_t y = 0; y < 50; ++y) {
          for (int x = 0; x < 100; ++x) row[static_cast<size_t>(x)] = (x < 50) == (y < 25) ? 0x001040D0 : 0x00E0A020;
          picture->plane_database(plane_colour)->pb_put(y, 0, 100, row.data());
        }
        LayerTransformValues record;
        set_identity_transform(record, 0, 0);
        set_transform_value(record, kDestX, 40 * kOne);
        set_transform_value(record, kDestY, 12 * kOne);
        place_image(record, picture, false, false, picture_path);
        HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
        GetWindowRect(child, &shown);
        return;
      }
      case 2:
        return;
      case 3:
        // The placed picture drawn in both its colours.
        plain = x_screen(probe, shown);
        if (wait.not_yet(step, e2e::count_colour(plain, 0x1040D0) > 1000 && e2e::count_colour(plain, 0xE0A020) > 1000))
          return;
        draw_transform_handles(area);
        return;
      case 4:
        handles = x_screen(probe, shown);
        if (wait.not_yet(step, differing_pixels(plain, handles) >= 8 * 49 / 2)) return;
        draw_transform_handles(area);
        return;
      case 5: {
        // A turn of 20 degrees and 60 percent, as the handles' drags give it.
        auto* l = dynamic_cast<layer*>(doc->current_layer);
        TransformDecomposition parts{kOne * 3 / 5, kOne * 3 / 5, degrees_to_fixed_radians(20.0), 0};
        compose_transform(parts, l->transform_values);
        render_transformed_layer(l);
        update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
        return;
      }
      case 6:
        draw_transform_handles(area);
        return;
      case 7:
        turned = x_screen(probe, shown);
        if (wait.not_yet(step, differing_pixels(plain, turned) >= 8 * 49 / 2)) return;
        draw_transform_handles(area);
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  ASSERT_FALSE(plain.rgb.empty());
  ASSERT_FALSE(turned.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "reference_handles_x11.png", handles));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "reference_handles_turned_x11.png", turned));
  // Eight squares of 7 by 7 pixels (the outline's marching marquee changes a few more).
  EXPECT_GE(differing_pixels(plain, handles), 8 * 49 / 2);
  EXPECT_GE(differing_pixels(plain, turned), 8 * 49 / 2);
}

}  // namespace
