// The built-in dynamic layers as a person uses them, on the X11 backend and an X server of the
// test's own: the layer is chosen from the dynamic-layer menu, its editor opens beside the
// document, a drag of the mouse across the canvas paints with the editor's brush, OK keeps the
// layer, Undo takes it away and Redo brings it back, and the document written to a native file
// and read again holds the same layer. The editor and the document at each stage are written as
// PNG files for people to look at (BRISAL_SCREENSHOT_DIR or the test's scratch folder).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "files/native/native_reader.h"
#include "files/native/native_writer.h"
#include "plugins/PluginEntry.h"
#include "document/tree/layer.h"
#include "plugins/integrated/burn_tear_layer.h"
#include "plugins/integrated/glass_distortion_layer.h"
#include "plugins/integrated/image_slicer_dialogs.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "plugins/integrated/liquid_lens_layer.h"
#include "plugins/integrated/liquid_metal_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_host.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "QZStringUTF8.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_memory.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::picture_dir;
using e2e::x_screen;

constexpr int16_t kRows = 200, kColumns = 300;

int16_t floater_menu_item(const char* identifier) {
  const size_t n = std::strlen(identifier);
  int16_t i = 1;
  for (PluginEntry* e = plugin_list().first; e; e = e->next, ++i)
    if (e->identifier[0] == n && std::memcmp(e->identifier + 1, identifier, n) == 0) return i;
  return 0;
}

int pixels_differing(const plat::test::RgbImage& a, const plat::test::RgbImage& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    if (std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) + std::abs(a.rgb[i + 2] - b.rgb[i + 2]) > 24)
      ++n;
  return n;
}

// What one run of a dynamic layer's editor left, stage by stage.
struct LayerRun {
  bool editor_seen = false;
  int32_t editor_result = -1;
  bool layer_after_ok = false, layer_after_undo = true, layer_after_redo = false, layer_read_back = false;
  bool same_record_read_back = false;
  plat::test::RgbImage before, editor, after, undone, redone;
};

void document_bands(canvas* doc) {
  // Dark and light bands, so that whatever a lens pushes around shows.
  std::vector<uint32_t> row(kColumns);
  for (int16_t y = 0; y < kRows; ++y) {
    for (int16_t x = 0; x < kColumns; ++x) row[x] = ((x / 12 + y / 12) % 2) ? 0x00202020 : 0x00E0E0E0;
    doc->plane_database(plane_colour)->pb_put_nomask(y, 0, kColumns, row.data());
  }
}

class DynamicLayersX11 : public e2e::ProgramRun {
 protected:
  // The layer of the identifier made from the menu, its editor (of item_count items, or any
  // dialog for 0, placed
  // beside the document by the prepare step) answered with Return, after a drag across the
  // canvas when the editor paints, with the tool of the item clicked first when one is given.
  LayerRun run_layer(const char* identifier, int16_t item_count, bool paints,
                     const std::function<void(canvas*)>& prepare, int16_t tool_item = 0) {
    LayerRun seen;
    plat::test::PrivateXServer server("1280x800x24");
    Display* probe = nullptr;
    if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) {
      skipped_ = why;
      return seen;
    }
    int step = 0, waited = 0;
    canvas* doc = nullptr;
    RECT shown{};
    std::string record;
    // Item count 0: any dialog of a few items.
    auto editor_up = [&](TbxWindowRecord* front) {
      const int16_t n = front ? tbx_count_dialog_items(front) : 0;
      return item_count ? n == item_count : n >= 3;
    };
    auto layer_is_plugin = [&] { return doc && dynamic_cast<cruiser_plugin*>(doc->current_layer) != nullptr; };
    const std::string document_path = e2e::scratch_document("dynamic-layers-x11");
    e2e::TickWait wait;
    e2e::XTickDrag stroke;
    e2e::Ticker::start(250, [&] {
      HWND main = main_window();
      if (!main) return;
      switch (step++) {
        case 0:
          return;
        case 1: {
          doc = create_canvas(kRows, kColumns, document_path, 0x00FFFFFF, false);
          if (!doc || !open_document_window(doc, false, "") || !doc->window) {
            step = 199;
            PostMessageA(main, WM_CLOSE, 0, 0);
            return;
          }
          document_bands(doc);
          CommandInvocation hide = performed_invocation();
          run_command_by_name("MenuWindow|Hide_Palettes", &hide);
          update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
          HWND child = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
          GetWindowRect(child, &shown);
          prepare(doc);
          update_canvas_area(doc, ShortRect{0, 0, doc->height, doc->width});
          return;
        }
        case 2:
          // The document drawn with its dark bands.
          seen.before = x_screen(probe, shown);
          wait.not_yet(step, e2e::count_colour(seen.before, 0x202020) > 1000);
          return;
        case 3: {
          // The editor runs its own loop inside this call; the ticks go on meanwhile.
          const int16_t item = floater_menu_item(identifier);
          if (item < 1) {
            step = 199;
            PostMessageA(main, WM_CLOSE, 0, 0);
            return;
          }
          invoke_plugin_menu_item(item);
          seen.editor_result = 0;
          return;
        }
        case 4: {
          TbxWindowRecord* front = tbx_front_window();
          if (!editor_up(front)) {
            if (++waited < 40) --step;
            return;
          }
          seen.editor_seen = true;
          if (tool_item > 0) {
            ShortRect r{};
            tbx_get_dialog_item(front, tool_item, nullptr, nullptr, &r);
            const int h = front->port.globalOriginH + (r.left + r.right) / 2;
            const int v = front->port.globalOriginV + (r.top + r.bottom) / 2;
            XTestFakeMotionEvent(probe, -1, h, v, 0);
            XTestFakeButtonEvent(probe, 1, True, 30);
            XTestFakeButtonEvent(probe, 1, False, 60);
            XFlush(probe);
          }
          return;
        }
        case 5: {
          if (!paints) {
            step = 9;
            return;
          }
          // A drag with the mouse's left button across the canvas, away from the editor.
          const int x0 = shown.left + 40, y = (shown.top + shown.bottom) / 2;
          stroke = e2e::XTickDrag(POINT{x0, y}, POINT{x0 + 180, y}, 12);
          return;
        }
        case 6:
          stroke.not_done(step, probe);
          return;
        case 7:
          // The stroke drawn on the canvas.
          if (!wait.not_yet(step, pixels_differing(seen.before, x_screen(probe, shown)) > 300)) step = 9;
          return;
        case 9: {
          TbxWindowRecord* front = tbx_front_window();
          if (editor_up(front)) {
            const int h = front->port.globalOriginH, v = front->port.globalOriginV;
            seen.editor = x_screen(probe, RECT{std::min<int>(h, shown.left), std::min<int>(v, shown.top),
                                               std::min(1280, h + 640), std::min(800, std::max<int>(v + 400, shown.bottom))});
          }
          const KeyCode enter = XKeysymToKeycode(probe, XK_Return);
          XTestFakeKeyEvent(probe, enter, True, 0);
          XTestFakeKeyEvent(probe, enter, False, 20);
          XSync(probe, False);
          return;
        }
        case 10:
          // The editor gone and the layer drawn on the canvas.
          seen.layer_after_ok = layer_is_plugin() && !editor_up(tbx_front_window());
          seen.after = x_screen(probe, shown);
          if (!wait.not_yet(step, seen.layer_after_ok && pixels_differing(seen.before, seen.after) > 300)) step = 12;
          return;
        case 12: {
          seen.layer_after_ok = layer_is_plugin();
          seen.after = x_screen(probe, shown);
          if (auto* p = doc ? dynamic_cast<cruiser_plugin*>(doc->current_layer) : nullptr; p && p->plugin_data)
            record.assign(*p->plugin_data, *p->plugin_data + tbx_get_handle_size(p->plugin_data));
          CommandInvocation undo = performed_invocation();
          run_command_by_name("MenuEdit|Undo", &undo);
          return;
        }
        case 13: {
          seen.layer_after_undo = layer_is_plugin();
          seen.undone = x_screen(probe, shown);
          if (wait.not_yet(step, !seen.layer_after_undo && pixels_differing(seen.before, seen.undone) < 20)) return;
          CommandInvocation redo = performed_invocation();
          run_command_by_name("MenuEdit|Redo", &redo);
          return;
        }
        case 14: {
          seen.layer_after_redo = layer_is_plugin();
          seen.redone = x_screen(probe, shown);
          if (wait.not_yet(step, seen.layer_after_redo && pixels_differing(seen.after, seen.redone) < 20)) return;
          std::stringstream out;
          if (doc && write_native_document(&out, doc, false, false) == 0) {
            std::istringstream in(out.str());
            canvas* back = read_native_document(in, TQZStringUTF8(document_path.c_str()), false, true, false,
                                                false, false, false, true);
            if (back) {
              for (ListNode* n = back->children.next; n != &back->children; n = n->next)
                if (auto* p = dynamic_cast<cruiser_plugin*>(cruiser::from_link(n))) {
                  seen.layer_read_back = true;
                  seen.same_record_read_back =
                      p->plugin_data && record == std::string(*p->plugin_data, *p->plugin_data + tbx_get_handle_size(p->plugin_data));
                }
              release_cruiser(back);
            }
          }
          tbxtest_push_answer(3);  // the changed document: Don't Save
          PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
          return;
        }
        default:
          if (step < 17) return;
          step = 199;
          tbxtest_clear_answers();
          e2e::Ticker::stop();
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
      }
    });
    run_afresh();
    XCloseDisplay(probe);
    EXPECT_GE(step, 199);
    return seen;
  }
  std::string skipped_;
};

void expect_made_undone_redone_and_read_back(const LayerRun& seen, const char* name) {
  ASSERT_TRUE(seen.editor_seen);
  EXPECT_EQ(seen.editor_result, 0);
  ASSERT_TRUE(plat::test::write_png(picture_dir() + name + "_before_x11.png", seen.before));
  if (seen.editor.width > 0) { ASSERT_TRUE(plat::test::write_png(picture_dir() + name + "_editor_x11.png", seen.editor)); }
  ASSERT_TRUE(plat::test::write_png(picture_dir() + name + "_after_x11.png", seen.after));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + name + "_undone_x11.png", seen.undone));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + name + "_redone_x11.png", seen.redone));
  EXPECT_TRUE(seen.layer_after_ok);
  EXPECT_GT(pixels_differing(seen.before, seen.after), 300) << "the stroke shows on the canvas";
  EXPECT_FALSE(seen.layer_after_undo) << "undo takes the new layer away";
  EXPECT_LT(pixels_differing(seen.before, seen.undone), 20);
  EXPECT_TRUE(seen.layer_after_redo);
  EXPECT_LT(pixels_differing(seen.after, seen.redone), 20) << "redo shows the same layer again";
  EXPECT_TRUE(seen.layer_read_back);
  EXPECT_TRUE(seen.same_record_read_back);
}

TEST_F(DynamicLayersX11, ALiquidMetalLayerFromTheMenuIsPaintedInItsEditorUndoneRedoneAndSaved) {
  const LayerRun seen = run_layer(LiquidMetal::kIdentifier, 18, true, [](canvas*) {
    LiquidMetal::LiquidMetalOptions& o = LiquidMetal::metal_state().options;
    o = LiquidMetal::LiquidMetalOptions{};
    o.dialog_h = 820;
    o.dialog_v = 60;
  });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "liquid_metal");
}

TEST_F(DynamicLayersX11, ALiquidLensLayerFromTheMenuIsPaintedInItsEditorUndoneRedoneAndSaved) {
  const LayerRun seen = run_layer(LiquidLens::kIdentifier, 16, true, [](canvas*) {
    LiquidLensState& s = liquid_lens_state();
    s.lens_type = 3;
    s.params[kLensStrength] = 0x30000;
    s.params[kLensBrushSize] = 0x140000;
    s.dialog_left = 820;
    s.dialog_top = 60;
  });
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "liquid_lens");
}

TEST_F(DynamicLayersX11, AGlassDistortionLayerFromTheMenuDistortsTheImageAndIsUndoneRedoneAndSaved) {
  const LayerRun seen = run_layer(GlassDistortion::kIdentifier, 0, false, [](canvas*) {});
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "glass_distortion");
}

// Burn, Tear and Bevel World are made from a layer of ink, which they scorch, rip or raise.
void ink_layer(canvas* doc) {
  layer* ink = create_layer(120, 180, 0x000000C0);
  if (!ink) return;
  ink->origin_h = 60;
  ink->origin_v = 40;
  ink->bounds = ShortRect{40, 60, 160, 240};
  doc->append_child(ink);
  doc->set_current_layer(ink);
}

TEST_F(DynamicLayersX11, ABurnLayerFromTheMenuScorchesItsLayerAndIsUndoneRedoneAndSaved) {
  const LayerRun seen = run_layer(BurnAndTear::kind_identifier(BurnAndTear::kBurn), 0, false, ink_layer);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "burn");
}

TEST_F(DynamicLayersX11, ATearLayerFromTheMenuRipsItsLayerAndIsUndoneRedoneAndSaved) {
  const LayerRun seen = run_layer(BurnAndTear::kind_identifier(BurnAndTear::kTear), 0, false, ink_layer);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "tear");
}

TEST_F(DynamicLayersX11, ABevelWorldLayerFromTheMenuRaisesItsLayerAndIsUndoneRedoneAndSaved) {
  const LayerRun seen = run_layer(BurnAndTear::kind_identifier(BurnAndTear::kBevelWorld), 0, false, ink_layer);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "bevel_world");
}

TEST_F(DynamicLayersX11, AnImageSlicerLayerFromTheMenuIsCutWithTheMouseUndoneRedoneAndSaved) {
  // The horizontal cut tool, then a press on the canvas: a cut across the layer.
  const LayerRun seen = run_layer(ImageSlicer::kIdentifier, 0, true, [](canvas*) {}, ImageSlicer::kFirstToolItem);
  if (!skipped_.empty()) GTEST_SKIP() << skipped_;
  expect_made_undone_redone_and_read_back(seen, "image_slicer");
}

}  // namespace
