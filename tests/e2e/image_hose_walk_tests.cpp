// The image hose through the whole program, as an artist uses it: three layers of a picture
// grouped and made into a nozzle (Make Nozzle From Group), the nozzle saved and loaded again with
// Load Nozzle, the Image Hose brushes painting its pictures with the brush tool, at two sizes,
// each stroke undone; the nozzle then added to the nozzle library and painted from there.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "brushes/controls/brush_control_settings.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "content/current_nozzle.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "files/file_commands.h"
#include "files/save_flow.h"
#include "kept_brush.h"
#include "layer_canvas.h"
#include "paint/brush_host.h"
#include "PicDB/picture_database.h"
#include "pixel_difference.h"
#include "program_run.h"
#include "scripts/script_library.h"
#include "scripts/script_player.h"
#include "scripts/script_startup.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::command;
using e2e::event_record;
using e2e::ProgramRun;
using e2e::worst_difference;
using e2e::screen_of;
using tbxtest::PStr;
using Vantyr::Brisal::Tools::DocMousePoint;

constexpr int16_t kW = 240, kH = 120;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kRed = 0x00E02020, kGreen = 0x0020C020, kBlue = 0x002020E0;
constexpr int16_t kSizeSetting = 105;

std::vector<uint32_t> pixels_of(canvas* c) {
  std::vector<uint32_t> out(static_cast<size_t>(c->width) * c->height);
  for (int16_t y = 0; y < c->height; ++y)
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, out.data() + static_cast<size_t>(y) * c->width);
  for (uint32_t& v : out) v &= 0x00FFFFFF;
  return out;
}

// The colours a stroke left, each counted, and how far down the painted rows reach.
struct Painted {
  int red = 0, green = 0, blue = 0, other = 0;
  int16_t top = kH, bottom = 0;
};
Painted painted_in(const std::vector<uint32_t>& pixels) {
  Painted p;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const uint32_t v = pixels[static_cast<size_t>(y) * kW + x];
      if (v == kWhite) continue;
      if (v == kRed) ++p.red;
      else if (v == kGreen) ++p.green;
      else if (v == kBlue) ++p.blue;
      else ++p.other;
      p.top = std::min(p.top, y);
      p.bottom = std::max<int16_t>(p.bottom, static_cast<int16_t>(y + 1));
    }
  return p;
}

// A press, moves along the row and a release of the brush tool, as the view hands them over.
void brush_stroke(BrslEditArea* area, int16_t h0, int16_t h1, int16_t v) {
  set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  DocMousePoint down = event_record(screen_of(area, h0, v));
  tool->MouseDown(down);
  for (int16_t h = static_cast<int16_t>(h0 + 4); h <= h1; h = static_cast<int16_t>(h + 4)) {
    DocMousePoint move = event_record(screen_of(area, h, v));
    tool->MouseMove(move);
  }
  DocMousePoint up = event_record(screen_of(area, h1, v));
  tool->MouseUp(up);
}

class ImageHoseWalk : public ProgramRun {};

TEST_F(ImageHoseWalk, ANozzleMadeFromAGroupIsSavedLoadedPaintedAtTwoSizesUndoneAndAddedToTheLibrary) {
  const std::string folder = e2e::fresh_folder("image-hose-walk");
  const std::string nozzle_path = folder + "/three squares.rif";
  e2e::KeptBrush brush;
  canvas* layers = nullptr;
  canvas* nozzle = nullptr;
  canvas* page = nullptr;
  std::string caption, loaded_caption;
  int16_t nozzle_height = 0, nozzle_width = 0;
  bool loaded = false, library_has_it = false;
  std::vector<uint32_t> blank, small_stroke, undone, large_stroke, library_stroke;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    brush.take();
    // Three layers, each a square of its colour, grouped with a layer of another kind.
    layers = e2e::shown_white_document(kH, kW, folder + "/layers.rif");
    if (!layers) return false;
    const ShortRect squares[] = {{10, 10, 30, 30}, {10, 50, 30, 70}, {10, 90, 30, 110}};
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    std::vector<layer*> made;
    for (int i = 0; i < 3; ++i) {
      command("MenuLayers|New_Layer");
      auto* l = dynamic_cast<layer*>(layers->current_layer);
      if (!l) return false;
      e2e::paint(l, squares[i], colours[i], false);
      made.push_back(l);
    }
    // A watercolour layer among them, which holds no picture of the nozzle.
    command("MenuLayers|New_Watercolor_Layer");
    cruiser* watercolour = layers->current_layer;
    if (!watercolour || watercolour->kind == kind_image_layer) return false;
    watercolour->selected = 1;
    for (layer* l : made) l->selected = 1;
    command("MenuLayers|Group");
    if (!layers->current_layer || layers->current_layer->kind != kind_group) return false;
    layers->current_layer->selected = 1;
    command("MenuOther|Make_Nozzle_From_Group");
    nozzle = current_canvas;
    if (!nozzle || nozzle == layers) return false;
    caption = nozzle->note;
    nozzle_height = nozzle->height;
    nozzle_width = nozzle->width;
    tbxtest_push_file_answer(1, nozzle_path.c_str());
    save_as_command();
    return true;
  });
  steps.push_back([&] {
    // Load Nozzle of the saved file.
    tbxtest_push_file_answer(1, nozzle_path.c_str());
    command("MenuOther|Load_Nozzle");
    loaded = loaded_nozzle().nozzle != nullptr;
    if (auto* c = dynamic_cast<canvas*>(loaded_nozzle().nozzle)) loaded_caption = c->note;
    page = e2e::shown_white_document(kH, kW, folder + "/page.rif");
    if (!page) return false;
    blank = pixels_of(page);
    select_brush_variant_by_names(current_brush_library_name, PStr("Image Hose").bytes, PStr("Linear Hose").bytes, true);
    brush_stroke(current_edit_area(), 30, 210, 60);
    small_stroke = pixels_of(page);
    command("MenuEdit|Undo");
    undone = pixels_of(page);
    // A larger brush paints larger pictures.
    change_brush_control_setting(kSizeSetting, 35 * 65536);
    brush_stroke(current_edit_area(), 30, 210, 60);
    large_stroke = pixels_of(page);
    command("MenuEdit|Undo");
    return true;
  });
  steps.push_back([&] {
    // Into the library under its file's name, then painted from there.
    tbxtest_push_text_answer(1, "Three Squares");
    command("MenuOther|Add_Nozzle_To_Library");
    library_has_it = std::string(reinterpret_cast<const char*>(current_nozzle_name() + 1), current_nozzle_name()[0]) ==
                     "Three Squares";
    brush_stroke(current_edit_area(), 30, 210, 60);
    library_stroke = pixels_of(page);
    command("MenuEdit|Undo");
    brush.put_back();
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  // Three cells of 20 x 20 in two rows of two: the watercolour layer is no item of the nozzle.
  EXPECT_EQ(caption, "image hose 3 items (height 20, width 20)");
  EXPECT_EQ(nozzle_height, 40);
  EXPECT_EQ(nozzle_width, 40);
  EXPECT_TRUE(std::filesystem::exists(nozzle_path));
  EXPECT_TRUE(loaded);
  EXPECT_EQ(loaded_caption, caption);

  const Painted small = painted_in(small_stroke);
  EXPECT_GT(small.red, 50);
  EXPECT_GT(small.green, 50);
  EXPECT_GT(small.blue, 50);
  EXPECT_EQ(undone, blank);
  const Painted large = painted_in(large_stroke);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 10);
  EXPECT_TRUE(library_has_it);
  const Painted from_library = painted_in(library_stroke);
  EXPECT_GT(from_library.red, 50);
  EXPECT_GT(from_library.green, 50);
  EXPECT_GT(from_library.blue, 50);
  std::filesystem::remove_all(folder);
}

// A nozzle file of three cells, red, green and blue, each of the size, two a row.
bool save_nozzle_file(const std::string& path, int16_t cell_width, int16_t cell_height) {
  canvas* c = create_canvas(static_cast<int16_t>(2 * cell_height), static_cast<int16_t>(2 * cell_width), path, kWhite, false);
  if (!c) return false;
  const uint32_t colours[] = {kRed, kGreen, kBlue};
  for (int cell = 0; cell < 3; ++cell) {
    const std::vector<uint32_t> row(static_cast<size_t>(cell_width), colours[cell]);
    for (int16_t y = 0; y < cell_height; ++y)
      c->plane_database(plane_colour)->pb_put(static_cast<int16_t>(cell / 2 * cell_height + y),
                                              static_cast<int16_t>(cell % 2 * cell_width), cell_width, row.data());
  }
  c->set_note("image hose 3 items (height " + std::to_string(cell_height) + ", width " + std::to_string(cell_width) + ")");
  const bool saved = save_document(c, 0, true, false, false) == kSaveWritten;
  release_cruiser(c);
  return saved;
}
bool save_square_nozzle(const std::string& path) { return save_nozzle_file(path, 20, 20); }

// A recording made once the hose has laid some of its pictures begins with the nozzle in use, from
// the library or from its own file; played back after more painting (with another nozzle loaded
// since, for the library's), onto a new page, it lays the same pictures in the same order.
TEST_F(ImageHoseWalk, ARecordedLinearHoseStrokePlaysBackWithTheSamePictures) {
  const std::string folder = e2e::fresh_folder("image-hose-recording");
  for (const bool from_file : {false, true}) {
    SCOPED_TRACE(from_file ? "a nozzle file" : "the library's nozzle");
    // The last run's quit left its unused answers behind.
    tbxtest_clear_answers();
    const std::string script = from_file ? "Hose From File" : "Hose From Library";
    e2e::KeptBrush brush;
    canvas* page = nullptr;
    canvas* again = nullptr;
    std::vector<uint32_t> recorded, played, blank;
    bool started = false;
    std::vector<std::function<bool()>> steps;
    steps.push_back([&] {
      brush.take();
      const std::string nozzle_file = folder + "/squares.rif";
      if (!save_square_nozzle(nozzle_file)) return false;
      const auto load_squares = [&] {
        tbxtest_push_file_answer(1, nozzle_file.c_str());
        command("MenuOther|Load_Nozzle");
        return loaded_nozzle().from_file;
      };
      if (from_file && !load_squares()) return false;
      page = e2e::shown_white_document(kH, kW, folder + "/page.rif");
      if (!page) return false;
      blank = pixels_of(page);
      select_brush_variant_by_names(current_brush_library_name, PStr("Image Hose").bytes, PStr("Linear Hose").bytes, true);
      // A first short stroke steps the hose on by a picture or two, and is taken back.
      brush_stroke(current_edit_area(), 30, 60, 30);
      command("MenuEdit|Undo");
      started = toggle_script_recording();
      brush_stroke(current_edit_area(), 30, 210, 60);
      tbxtest_push_text_answer(1, script.c_str());  // the naming dialog
      toggle_script_recording();
      recorded = pixels_of(page);
      // Another stroke moves the hose on again before the playback; after a recording with the
      // library's nozzle, it paints with a nozzle file loaded since.
      if (!from_file && !load_squares()) return false;
      brush_stroke(current_edit_area(), 30, 80, 100);
      again = e2e::shown_white_document(kH, kW, folder + "/again.rif");
      return again && play_stored_script(find_script_resource_by_name(script));
    });
    steps.push_back([&] {
      if (script_playing()) return false;
      played = pixels_of(again);
      brush.put_back();
      return true;
    });
    ASSERT_TRUE(run_steps(steps));
    ASSERT_TRUE(started);
    ASSERT_NE(recorded, blank);
    // The recorded points are packed to 1/256 pixel: the pictures lie within a few levels.
    EXPECT_LE(worst_difference(played, recorded), 8);
  }
  std::filesystem::remove_all(folder);
}


// Set Nozzle Scale at 100 percent sprays the nozzle's pictures at their own size, those of a
// nozzle of wide cells as well as those of square ones.
TEST_F(ImageHoseWalk, SetNozzleScaleAtAHundredPercentSpraysThePicturesAtTheirOwnSize) {
  const std::string folder = e2e::fresh_folder("image-hose-scale");
  e2e::KeptBrush brush;
  struct Case {
    int16_t width, height;
    Painted painted;
  };
  std::vector<Case> cases = {{20, 20, {}}, {40, 20, {}}, {24, 48, {}}};
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    brush.take();
    select_brush_variant_by_names(current_brush_library_name, PStr("Image Hose").bytes, PStr("Linear Hose").bytes, true);
    for (Case& k : cases) {
      const std::string file = folder + "/cells " + std::to_string(k.width) + "x" + std::to_string(k.height) + ".rif";
      if (!save_nozzle_file(file, k.width, k.height)) return false;
      tbxtest_push_file_answer(1, file.c_str());
      command("MenuOther|Load_Nozzle");
      tbxtest_push_text_answer(1, "100");
      command("MenuOther|Set_Nozzle_Scale");
      canvas* page = e2e::shown_white_document(kH, kW, file + ".page.rif");
      if (!page) return false;
      // One picture: a press and a release.
      brush_stroke(current_edit_area(), 120, 120, 60);
      k.painted = painted_in(pixels_of(page));
    }
    brush.put_back();
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + " x " + std::to_string(k.height));
    EXPECT_EQ(k.painted.green + k.painted.blue + k.painted.other, 0) << "the first picture only";
    EXPECT_NEAR(k.painted.red, k.width * k.height, k.width + k.height + 4);
    EXPECT_NEAR(k.painted.bottom - k.painted.top, k.height, 2);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
