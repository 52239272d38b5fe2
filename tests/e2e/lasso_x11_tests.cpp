// The lasso driven by the pointer of an X server of the test's own: the button is pressed, held
// over many moves round a closed loop and released, as a hand drags it. While held the outline
// shows on the screen (the picture read back then is written as a PNG for people to look at,
// BRISAL_SCREENSHOT_DIR or the test's scratch folder) and the layer reads the button as held; the
// release closes the outline into a selection of what it encloses.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/run_loop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "palettes/palette_group_hiding.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "selection/selection_state.h"
#include "selection/selection_tool_settings.h"
#include "selection/shape_selections.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tools/selecting/lasso_tool.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "user_session.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kNewSelection = 2;

// Document points round the loop, a few pixels apart, back to the first.
std::vector<POINT> loop_points() {
  std::vector<POINT> out;
  const POINT corners[] = {{60, 50}, {220, 50}, {220, 170}, {60, 170}, {60, 50}};
  for (int c = 0; c + 1 < 5; ++c)
    for (int i = 0; i < 20; ++i)
      out.push_back(POINT{corners[c].x + (corners[c + 1].x - corners[c].x) * i / 20,
                          corners[c].y + (corners[c + 1].y - corners[c].y) * i / 20});
  out.push_back(corners[4]);
  return out;
}

bool paper(const plat::test::RgbImage& picture, POINT at) {
  return e2e::picture_pixel(picture, at.x, at.y) == 0x00FFFFFF;
}

// Probes of the document inside the loop (the first three) and outside it.
const std::vector<POINT> kProbes{{140, 110}, {80, 70}, {200, 150}, {30, 30}, {260, 110}, {140, 200}};

// What one run on the test's X server saw: the screen while the button was held, whether the
// outline showed there and the layer read the button as held, and the probes selected after.
struct LassoRun {
  plat::test::RgbImage during;
  bool outline_shown = false;
  bool held_seen = false;           // the layer's answer while the button is held at the end
  bool drawing_while_held = false;  // the outline still open then
  std::string selected;
};

class LassoX11 : public ProgramRun {
 protected:
  // The tool chosen on a new document, then `drive` given the test's connection and the screen
  // points of the loop's document points, and the waits for what the tool has taken: it returns
  // the point where the outline's newest side shows, and `let_go` ends the outline once the
  // screen has been read there.
  struct Taken {
    // The tool has begun its outline (and, given a point of the loop, made that its last corner).
    std::function<void(int corner)> press;
    // The tool's tracking has come round twice since: it has read the pointer where it is now.
    std::function<void()> move;
    // The polygon's band ends at the loop's point (or the wait runs out): true when it does.
    std::function<bool(int point)> band_at;
  };
  using Drive = std::function<POINT(Display*, const std::vector<POINT>&, const Taken&)>;
  using LetGo = std::function<void(Display*, const std::vector<POINT>&, const Taken&)>;
  bool run_drag(int16_t tool, const Drive& drive, const LetGo& let_go, LassoRun& out) {
    plat::test::PrivateXServer server("1000x800x24");
    Display* probe = nullptr;
    if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) {
      skipped = why;
      return false;
    }
    int step = 0, waited = 0;
    canvas* c = nullptr;
    BrslEditArea* area = nullptr;
    std::vector<POINT> path;
    std::atomic<bool> held{false}, released{false}, drawing{false}, tracking{false};
    std::atomic<int32_t> anchor_h{-1}, anchor_v{-1}, band_h{-1}, band_v{-1};
    std::atomic<int> tracking_ticks{0}, held_ticks{0};
    std::thread dragger;
    // The ticks come while the tool tracks the press: what follows a press waits for it, else a
    // loaded machine gives the tool the press after the pointer has gone on, and the tool reads
    // the pointer where it is then. Each wait ends when the tool shows what it waits for; its
    // limit (30 s) is only there so that a tool that never does fails the test.
    constexpr int kWaitRounds = 300;
    const std::vector<POINT> corners = loop_points();
    const Taken taken{[&](int corner) {
                        for (int i = 0; i < kWaitRounds; ++i) {
                          // A corner is taken once its click has been let go as well.
                          if (drawing && (corner < 0 || (!tracking && anchor_h == corners[corner].x &&
                                                         anchor_v == corners[corner].y)))
                            return;
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        }
                      },
                      [&] {
                        const int from = tracking_ticks;
                        for (int i = 0; i < kWaitRounds && tracking_ticks < from + 2; ++i)
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                      },
                      [&](int point) {
                        for (int i = 0; i < kWaitRounds; ++i) {
                          if (band_h == corners[point].x && band_v == corners[point].y) return true;
                          std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        }
                        return false;
                      }};
    Ticker::start(100, [&] {
      HWND main = main_window();
      // The drag runs inside the press: the ticks that come meanwhile ask the layer what it sees.
      if (step == 3 && !released) ++tracking_ticks;
      if (step == 3 && !released)
        if (auto* lasso = dynamic_cast<T::CLassoTool*>(tool_stack().current()); lasso && lasso->drawing) {
          anchor_h = lasso->anchor[0];
          anchor_v = lasso->anchor[1];
          band_h = lasso->band_shown ? lasso->rubber_end[0] : -1;
          band_v = lasso->band_shown ? lasso->rubber_end[1] : -1;
          tracking = lasso->in_tracking != 0;
          drawing = true;
        }
      if (held && !released && step == 3) {
        out.held_seen = tbx_mouse_button_held();
        if (auto* lasso = dynamic_cast<T::CLassoTool*>(tool_stack().current())) out.drawing_while_held = lasso->drawing != 0;
        ++held_ticks;
      }
      if (!main || step >= 99) return;
      switch (step) {
        case 0:
          ++step;
          return;
        case 1: {
          c = create_canvas(240, 320, e2e::scratch_document("lasso-x11"), 0x00FFFFFF, false);
          if (!c || !open_document_window(c, false, "")) {
            step = 98;
            return;
          }
          area = current_edit_area();
          if (!area) {
            step = 98;
            return;
          }
          set_selection_mode(kNewSelection);
          set_tool_by_index(static_cast<int16_t>(tool - 1));
          toggle_hide_palettes();
          c->invalidate_window();
          ++step;
          return;
        }
        case 2: {
          for (POINT p : loop_points())
            path.push_back(e2e::screen_of(area, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
          dragger = std::thread([&] {
            const POINT last_side = drive(probe, path, taken);
            held = true;
            // The outline is drawn as the pointer goes: the screen is read until its last side
            // shows, the button still held.
            const RECT whole{0, 0, 1000, 800};
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                 std::chrono::steady_clock::now() < until;) {
              out.during = e2e::x_screen(probe, whole);
              // The freehand outline marks its samples, a few pixels apart.
              bool shown = false;
              for (int dx = -4; dx <= 4; ++dx)
                for (int dy = -4; dy <= 4; ++dy) shown = shown || !paper(out.during, POINT{last_side.x + dx, last_side.y + dy});
              if (shown) {
                out.outline_shown = true;
                break;
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // A few ticks come while the button is held: the layer's answer is read in them. A
            // loaded machine can give the program no tick for longer than any fixed pause.
            for (int i = 0; i < kWaitRounds && held_ticks < 3; ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
            let_go(probe, path, taken);
            XFlush(probe);
            released = true;
          });
          ++step;
          return;
        }
        case 3:
          if (!released) return;
          dragger.join();
          ++step;
          return;
        case 4:
          // The release has been taken once the selection is there (or the wait runs out).
          if (!canvas_has_selection(c, nullptr) && ++waited < kWaitRounds) return;
          for (POINT p : kProbes) out.selected += point_in_selection(c, p.x, p.y, nullptr) ? '1' : '0';
          ++step;
          return;
        default:
          step = 99;
          tbxtest_push_answer(3);  // the changed document: Don't Save
          Ticker::stop();
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
      }
    });
    run_afresh();
    if (dragger.joinable()) dragger.join();
    XCloseDisplay(probe);
    return step >= 99;
  }
  std::string skipped;
};

POINT between(POINT a, POINT b) { return POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

TEST_F(LassoX11, AHeldDragRoundALoopDrawsTheOutlineAndTheReleaseSelectsWhatItEncloses) {
  LassoRun run;
  const bool done = run_drag(
      T::kLassoTool,
      [](Display* probe, const std::vector<POINT>& path, const Taken& tool) {
        XTestFakeMotionEvent(probe, -1, path[0].x, path[0].y, 0);
        XTestFakeButtonEvent(probe, 1, True, 0);
        XFlush(probe);
        tool.press(-1);
        // Every fifth point (the corners among them) once the tool has read the one before: a
        // loaded machine would otherwise read only a few and join those across the corners. The
        // server has moved the pointer once it answers; only then do the tool's ticks count.
        for (size_t i = 1; i < path.size(); ++i) {
          XTestFakeMotionEvent(probe, -1, path[i].x, path[i].y, 0);
          XSync(probe, False);
          if (i % 5 == 0) tool.move();
          else std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
        return between(path[70], path[75]);
      },
      [](Display* probe, const std::vector<POINT>&, const Taken&) { XTestFakeButtonEvent(probe, 1, False, 0); }, run);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(done);
  ASSERT_FALSE(run.during.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(e2e::picture_dir() + "lasso_outline_x11.png", run.during));
  EXPECT_TRUE(run.outline_shown);
  EXPECT_TRUE(run.held_seen);
  EXPECT_TRUE(run.drawing_while_held);
  EXPECT_EQ(run.selected, "111000");
}

// The polygon's corners are clicks; between them its rubber-band line follows the pointer, and a
// click on the first corner closes it.
TEST_F(LassoX11, APolygonOfClicksShowsItsBandAndClosesOnItsFirstCorner) {
  LassoRun run;
  const bool done = run_drag(
      T::kPolygonSelectionTool,
      [](Display* probe, const std::vector<POINT>& path, const Taken& tool) {
        // Corners at the loop's first three turns; the pointer then goes towards the fourth.
        for (size_t corner : {size_t{0}, size_t{20}, size_t{40}}) {
          e2e::x_click(probe, path[corner].x, path[corner].y, 30, 30);
          XFlush(probe);
          tool.press(static_cast<int>(corner));
        }
        // Every fifth point once the tool has read the one before, the last among them.
        for (size_t i = 41; i <= 60; ++i) {
          XTestFakeMotionEvent(probe, -1, path[i].x, path[i].y, 8);
          XSync(probe, False);
          if (i % 5 == 0) tool.move();
        }
        return between(path[40], path[60]);
      },
      [](Display* probe, const std::vector<POINT>& path, const Taken& tool) {
        // The last corner, then the first again.
        e2e::x_click(probe, path[60].x, path[60].y, 0, 30);
        XFlush(probe);
        tool.press(60);
        e2e::x_click(probe, path[0].x, path[0].y, 30, 30);
      },
      run);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(done);
  ASSERT_FALSE(run.during.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(e2e::picture_dir() + "polygon_lasso_band_x11.png", run.during));
  EXPECT_TRUE(run.outline_shown);
  EXPECT_TRUE(run.drawing_while_held);
  EXPECT_EQ(run.selected, "111000");
}

// Between clicks the band follows the pointer to its last place, however many of its moves come
// at once.
TEST_F(LassoX11, APolygonsBandFollowsABurstOfMovesToItsLastPlace) {
  LassoRun run;
  bool followed = false;
  const bool done = run_drag(
      T::kPolygonSelectionTool,
      [&followed](Display* probe, const std::vector<POINT>& path, const Taken& tool) {
        for (size_t corner : {size_t{0}, size_t{20}, size_t{40}}) {
          e2e::x_click(probe, path[corner].x, path[corner].y, 30, 30);
          XFlush(probe);
          tool.press(static_cast<int>(corner));
        }
        // Twenty moves sent together, nothing waited for between them.
        for (size_t i = 41; i <= 60; ++i) XTestFakeMotionEvent(probe, -1, path[i].x, path[i].y, 0);
        XFlush(probe);
        followed = tool.band_at(60);
        return between(path[40], path[60]);
      },
      [](Display* probe, const std::vector<POINT>& path, const Taken& tool) {
        e2e::x_click(probe, path[60].x, path[60].y, 0, 30);
        XFlush(probe);
        tool.press(60);
        e2e::x_click(probe, path[0].x, path[0].y, 30, 30);
      },
      run);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(done);
  EXPECT_TRUE(followed);
  EXPECT_EQ(run.selected, "111000");
}

// A quick drag gives samples far apart: the outline joins them with lines, so that what shows
// while the button is held is a line and not scattered dots.
TEST_F(LassoX11, AFastDragShowsALineBetweenSamplesFarApart) {
  LassoRun run;
  std::vector<POINT> taken;
  const bool done = run_drag(
      T::kLassoTool,
      [&taken](Display* probe, const std::vector<POINT>& path, const Taken& tool) {
        // Every fifth point of the loop: 40 pixels apart along its long sides.
        for (size_t i = 0; i < path.size(); i += 5) taken.push_back(path[i]);
        XTestFakeMotionEvent(probe, -1, taken[0].x, taken[0].y, 0);
        XTestFakeButtonEvent(probe, 1, True, 0);
        XFlush(probe);
        tool.press(-1);
        // Each sample once the tool has read the one before: a loaded machine would otherwise
        // read only some of them and join those across the loop's corners.
        for (size_t i = 1; i < taken.size(); ++i) {
          XTestFakeMotionEvent(probe, -1, taken[i].x, taken[i].y, 0);
          XSync(probe, False);
          tool.move();
        }
        return between(taken[13], taken[14]);
      },
      [](Display* probe, const std::vector<POINT>&, const Taken&) { XTestFakeButtonEvent(probe, 1, False, 0); }, run);
  if (!skipped.empty()) GTEST_SKIP() << skipped;
  ASSERT_TRUE(done);
  ASSERT_FALSE(run.during.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(e2e::picture_dir() + "lasso_fast_drag_x11.png", run.during));
  EXPECT_TRUE(run.outline_shown);
  // Halfway and a quarter of the way between two samples the outline shows (within two pixels of
  // the straight line between them). The tool reads where the pointer is when it asks, so on a
  // busy machine it can miss a sample and join its neighbours across the corner: only pairs whose
  // both ends show on the outline were both read, and for those the line between must show too.
  ASSERT_GE(taken.size(), 15u);
  const auto near_outline = [&run](POINT at) {
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (!paper(run.during, POINT{at.x + dx, at.y + dy})) return true;
    return false;
  };
  int pairs = 0;
  for (size_t i = 1; i + 1 < 15; ++i) {
    if (!near_outline(taken[i]) || !near_outline(taken[i + 1])) continue;
    ++pairs;
    for (int quarter : {1, 2, 3}) {
      const POINT at{taken[i].x + (taken[i + 1].x - taken[i].x) * quarter / 4,
                     taken[i].y + (taken[i + 1].y - taken[i].y) * quarter / 4};
      EXPECT_TRUE(near_outline(at)) << "between samples " << i << " and " << i + 1 << " at " << at.x << ","
                                    << at.y;
    }
  }
  EXPECT_GE(pairs, 4) << "too few samples showed on the outline to judge the lines between them";
  EXPECT_EQ(run.selected, "111000");
}

}  // namespace
