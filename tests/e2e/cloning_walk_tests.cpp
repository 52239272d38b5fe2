// Cloning as an artist does it through the whole program: a source document with a red square,
// the cloner tool with a cloning variant, Alt-clicks on the source (and Shift+Alt-clicks on the
// destination for two-point cloning), strokes in a new document, Undo, Save As and the file
// opened again; the rubber stamp within one document; and Quick Clone with tracing paper.
#include <cstdint>
#include <initializer_list>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "app/files/preference_fields.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "input_script.h"
#include "kept_brush.h"
#include "paint/clone_points.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/clone_commands.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using tbxtest::PStr;
namespace tools = Vantyr::Brisal::Tools;

constexpr int16_t kW = 200, kH = 140;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kRed = 0x00D01010;

// The source: white paper with a red square from (20, 20) to (40, 40).
canvas* square_source(const std::string& path) {
  canvas* c = create_document_canvas(kW, kH, path, 72.0, 1, 1, 1, kWhite, false);
  if (!c) return nullptr;
  std::vector<uint32_t> row(kW);
  for (int16_t y = 0; y < kH; ++y) {
    for (int16_t x = 0; x < kW; ++x) row[x] = 0xFF000000u | ((x >= 20 && x < 40 && y >= 20 && y < 40) ? kRed : kWhite);
    c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
  }
  return open_document_window(c, false, "") ? c : nullptr;
}

uint32_t pixel(canvas* c, int16_t h, int16_t v) {
  uint32_t p = 0;
  c->plane_database(plane_colour)->pb_get(v, h, 1, &p);
  return p & 0x00FFFFFF;
}

bool reddish(uint32_t p) { return ((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) < 0x60; }

bool choose_cloner(const char* variant) {
  set_tool_by_index(tools::kClonerTool - 1);
  return select_brush_variant_by_names(current_brush_library_name, PStr("Cloners").bytes, PStr(variant).bytes, true);
}

void run_menu(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

bool released() { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); }

// A click with the keys held, let go after the release.
void queue_click_with(plat::test::InputScript& input, POINT at, std::initializer_list<UINT> keys) {
  input.at(plat::test::ms(0)).move_to(at);
  for (UINT key : keys) input.key_down(key);
  e2e::queue_click(input, at);
  input.after(plat::test::ms(30));
  for (UINT key : keys) input.key_up(key);
}

using CloningWalk = ProgramRun;

TEST_F(CloningWalk, AnAltClickedSourcePaintsAtTheStrokesOffsetUndoesSavesAndReopens) {
  const std::string folder = e2e::fresh_folder("cloning-walk");
  const std::string saved_path = folder + "/cloned.rif";
  e2e::KeptBrush brush;
  canvas *source = nullptr, *dest = nullptr;
  bool chosen = false;
  uint32_t on_square = 0, past_square = 0, undone = 0, reopened = 0;
  int16_t clone_type = -1;
  picture* source_seen = nullptr;
  const bool done = run_steps({
      [&] {
        brush.take();
        source = square_source(folder + "/source.rif");
        if (!source) return false;
        chosen = choose_cloner("Hard Cloner");
        return true;
      },
      [&] {
        // Alt-click on the square's middle sets the source point there.
        queue_click_with(desktop->input(), e2e::screen_of(current_edit_area(), 30, 30), {VK_MENU});
        return true;
      },
      [&] {
        if (!released()) return false;
        source_seen = clone_source;
        clone_type = current_brush_variant.clone_type;
        dest = e2e::shown_white_document(kH, kW, folder + "/dest.rif");
        return dest != nullptr;
      },
      [&] {
        // The stroke starts at (90, 60): the square lands 60 to the right and 30 down.
        e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), 90, 60),
                        e2e::screen_of(current_edit_area(), 130, 60), 20);
        return true;
      },
      [&] {
        if (!released()) return false;
        on_square = pixel(dest, 95, 60);
        past_square = pixel(dest, 125, 60);
        run_menu("MenuEdit|Undo");
        undone = pixel(dest, 95, 60);
        run_menu("MenuEdit|Redo");
        tbxtest_push_file_answer(1, saved_path.c_str());
        save_as_command();
        tbxtest_clear_answers();
        close_current_document(false);
        tbxtest_push_file_answer(1, saved_path.c_str());
        file_open_command();
        tbxtest_clear_answers();
        if (current_canvas && current_canvas->file_name == "cloned.rif") reopened = pixel(current_canvas, 95, 60);
        brush.put_back();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(source_seen, source);
  EXPECT_EQ(clone_type, 1);  // the click gives offset cloning
  EXPECT_TRUE(reddish(on_square)) << std::hex << on_square;
  EXPECT_EQ(past_square, kWhite) << std::hex << past_square;
  EXPECT_EQ(undone, kWhite) << std::hex << undone;
  EXPECT_TRUE(reddish(reopened)) << std::hex << reopened;
}

// An Alt-click in the grey margin around the zoomed-out picture sets the source point on the
// picture's nearest pixel, so that the next stroke copies the picture: left of the square's row
// the point lands on the left edge and the stroke brings the square in where it would start from
// there; above and past the corner it lands on the corner pixels.
TEST_F(CloningWalk, AnAltClickInTheMarginSetsTheSourceOnThePicturesNearestPixel) {
  const std::string folder = e2e::fresh_folder("cloning-margin");
  e2e::KeptBrush brush;
  struct Spot {
    int16_t h, v;            // the click, in document pixels outside the picture
    int16_t kept_h, kept_v;  // where the source point must land
    int16_t slack_v;         // along an edge a window pixel spans more than one document pixel
  } const spots[] = {{-40, -30, 0, 0, 0}, {kW + 40, kH + 30, kW - 1, kH - 1, 0}, {-40, 30, 0, 30, 2}};
  std::vector<std::pair<int16_t, int16_t>> kept;
  canvas *source = nullptr, *dest = nullptr;
  bool chosen = false;
  size_t next = 0;
  uint32_t before_square = 0, on_square = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    brush.take();
    source = square_source(folder + "/margin-source.rif");
    if (!source) return false;
    chosen = choose_cloner("Hard Cloner");
    // Zoomed out, the window shows grey room on every side of the picture.
    run_menu("MenuWindow|Zoom_Out");
    run_menu("MenuWindow|Zoom_Out");
    return true;
  });
  for (size_t i = 0; i < std::size(spots); ++i) {
    steps.push_back([&] {
      queue_click_with(desktop->input(), e2e::screen_of(current_edit_area(), spots[next].h, spots[next].v), {VK_MENU});
      return true;
    });
    steps.push_back([&] {
      if (!released()) return false;
      kept.emplace_back(clone_points.source_h[0], clone_points.source_v[0]);
      ++next;
      return true;
    });
  }
  steps.push_back([&] {
    dest = e2e::shown_white_document(kH, kW, folder + "/margin-dest.rif");
    if (!dest) return false;
    // From (0, 30) the stroke's start at (90, 60) copies the square 90 to the right, 30 down.
    e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), 90, 60),
                    e2e::screen_of(current_edit_area(), 130, 60), 20);
    return true;
  });
  steps.push_back([&] {
    if (!released()) return false;
    before_square = pixel(dest, 100, 60);
    on_square = pixel(dest, 120, 60);
    brush.put_back();
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  EXPECT_TRUE(chosen);
  ASSERT_EQ(kept.size(), std::size(spots));
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].first, spots[i].kept_h) << "click " << i;
    EXPECT_NEAR(kept[i].second, spots[i].kept_v, spots[i].slack_v) << "click " << i;
  }
  EXPECT_EQ(before_square, kWhite) << std::hex << before_square;
  EXPECT_TRUE(reddish(on_square)) << std::hex << on_square;
}

// Source points on a red and a blue square, destination points placed by Shift+Alt-clicks, and
// a clone type that transforms: the stroke paints the squares mirrored, moved through four
// points or enlarged, as each type fits its pairs.
TEST_F(CloningWalk, PlacedPointPairsPaintTheSourceThroughTheirCloneType) {
  struct Point {
    int16_t h, v;
  };
  const struct Case {
    const char* what;
    int16_t type;
    std::vector<Point> sources, dests;
    Point from, to, red, blue;  // the stroke, and where it paints each square
  } cases[] = {
      {"mirrored", 5, {{30, 30}, {70, 30}}, {{130, 80}, {90, 80}}, {85, 80}, {135, 80}, {125, 80}, {95, 80}},
      {"four points", 8, {{20, 20}, {80, 20}, {80, 60}, {20, 60}}, {{100, 60}, {160, 60}, {160, 100}, {100, 100}},
       {105, 70}, {155, 70}, {110, 70}, {150, 70}},
      {"enlarged", 3, {{30, 30}, {70, 30}}, {{100, 80}, {180, 80}}, {100, 80}, {180, 80}, {110, 80}, {170, 80}},
  };
  for (const Case& t : cases) {
    const std::string folder = e2e::fresh_folder("pairs-walk");
    e2e::KeptBrush brush;
    canvas *source = nullptr, *dest = nullptr;
    uint32_t at_red = 0, at_blue = 0;
    int16_t points = 0, sources = 0, dests_left = -1;
    size_t clicked = 0;
    auto click_next = [&](const std::vector<Point>& set, std::initializer_list<UINT> keys) {
      if (!released()) return false;
      if (clicked == set.size()) return true;
      queue_click_with(desktop->input(), e2e::screen_of(current_edit_area(), set[clicked].h, set[clicked].v), keys);
      ++clicked;
      return false;
    };
    const bool done = run_steps({
        [&] {
          brush.take();
          source = square_source(folder + "/pair-source.rif");
          if (!source) return false;
          std::vector<uint32_t> blue(20, 0xFF1030D0u);
          for (int16_t y = 20; y < 40; ++y) source->plane_database(plane_colour)->pb_put(y, 60, 20, blue.data());
          if (!choose_cloner("Hard Cloner")) return false;
          choose_clone_type(t.type);  // the Cloning card's type
          return true;
        },
        [&] { return click_next(t.sources, {VK_MENU}); },
        [&] {
          dest = e2e::shown_white_document(kH, kW, folder + "/pair-dest.rif");
          clicked = 0;
          return dest != nullptr;
        },
        [&] { return click_next(t.dests, {VK_SHIFT, VK_MENU}); },
        [&] {
          points = clone_points.point_count;
          sources = clone_points.source_index;
          dests_left = clone_points.dest_remaining;
          e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), t.from.h, t.from.v),
                          e2e::screen_of(current_edit_area(), t.to.h, t.to.v), 25);
          return true;
        },
        [&] {
          if (!released()) return false;
          at_red = pixel(dest, t.red.h, t.red.v);
          at_blue = pixel(dest, t.blue.h, t.blue.v);
          brush.put_back();
          return true;
        },
    });
    ASSERT_TRUE(done) << t.what;
    EXPECT_EQ(points, static_cast<int16_t>(t.sources.size())) << t.what;
    EXPECT_EQ(sources, points) << t.what;
    EXPECT_EQ(dests_left, 0) << t.what;
    EXPECT_TRUE(reddish(at_red)) << t.what << " " << std::hex << at_red;
    EXPECT_EQ(at_blue & 0xFF, 0xD0u) << t.what << " " << std::hex << at_blue;
  }
}

// The rubber stamp copies within the document it paints on: an Alt-click and a stroke there
// clone the square, whatever the user's brush was left as, with no other document open.
TEST_F(CloningWalk, TheRubberStampClonesWithinItsDocumentAfterTheClonerWasUsed) {
  const std::string folder = e2e::fresh_folder("stamp-walk");
  e2e::KeptBrush brush;
  canvas* doc = nullptr;
  uint32_t copied = 0;
  size_t alerts = 0;
  const bool done = run_steps({
      [&] {
        brush.take();
        doc = square_source(folder + "/stamp.rif");
        if (!doc || !choose_cloner("Hard Cloner")) return false;
        set_tool_by_index(tools::kRubberStampTool - 1);
        tbxtest_clear_shown_dialogs();
        queue_click_with(desktop->input(), e2e::screen_of(current_edit_area(), 30, 30), {VK_MENU});
        return true;
      },
      [&] {
        if (!released()) return false;
        tbxtest_push_answer(1);  // an alert, should one come, is answered
        e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), 120, 60),
                        e2e::screen_of(current_edit_area(), 140, 60), 12);
        return true;
      },
      [&] {
        if (!released()) return false;
        tbxtest_clear_answers();
        alerts = tbxtest_shown_dialogs().size();
        copied = pixel(doc, 125, 60);  // from (35, 30)
        set_tool_by_index(tools::kBrushTool - 1);
        brush.put_back();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(alerts, 0u);
  EXPECT_TRUE(reddish(copied)) << std::hex << copied;
}

// Quick Clone with tracing paper and the cloner, after the rubber stamp was used and left: the
// blank clone shows the source faintly, and a stroke paints the source in register over it.
TEST_F(CloningWalk, QuickCloneAfterTheRubberStampPaintsTheSourceInRegister) {
  const std::string folder = e2e::fresh_folder("quick-clone-walk");
  e2e::KeptBrush brush;
  canvas *source = nullptr, *clone = nullptr;
  bool tracing = false;
  uint32_t traced_screen = 0, blank = 0, painted = 0, traced_after = 0;
  int16_t tool = 0;
  const bool done = run_steps({
      [&] {
        brush.take();
        source = square_source(folder + "/quick-source.rif");
        if (!source) return false;
        // The rubber stamp used and left earlier in the session.
        set_tool_by_index(tools::kRubberStampTool - 1);
        set_tool_by_index(tools::kBrushTool - 1);
        quick_clone_options() = kQuickCloneClearImage | kQuickCloneTracingPaper | kQuickCloneSwitchBrush;
        run_menu("MenuFile|Quick_Clone");
        clone = current_canvas;
        tracing = tracing_paper_shown != 0;
        tool = current_tool_id();
        return clone && clone != source;
      },
      [&] {
        traced_screen = desktop->screen_pixel(e2e::screen_of(current_edit_area(), 30, 30)) & 0x00FFFFFF;
        if (traced_screen == kWhite) return false;  // the first paint of the window
        blank = pixel(clone, 30, 30);
        select_brush_variant_by_names(current_brush_library_name, PStr("Cloners").bytes, PStr("Hard Cloner").bytes,
                                      true);
        e2e::queue_drag(desktop->input(), e2e::screen_of(current_edit_area(), 22, 30),
                        e2e::screen_of(current_edit_area(), 38, 30), 12);
        return true;
      },
      [&] {
        if (!released()) return false;
        painted = pixel(clone, 30, 30);
        traced_after = tracing_paper_shown;
        brush.put_back();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(tracing);
  EXPECT_EQ(tool, tools::kClonerTool);
  EXPECT_EQ(blank, kWhite);
  // The faint square: between the paper and the red.
  EXPECT_NE(traced_screen, kWhite);
  EXPECT_FALSE(reddish(traced_screen)) << std::hex << traced_screen;
  EXPECT_TRUE(reddish(painted)) << std::hex << painted;
  EXPECT_TRUE(traced_after);
}

}  // namespace
