// A document open in its window over the running tile engine, with the program's main resource
// file, an undo pool and a recording session: what the effects' tests that run a command the
// way a person does start from.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "app/files/resource_flipper.h"
#include "commands/menu_state.h"
#include "dabworks.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "PicDB/picture_database.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "scripts/session_script.h"
#include "selection/selection_outline.h"
#include "tbx_event.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "TbxInitRecord.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace effectstest {

// Marks the dab's one pixel of the paint target black as the engine lays a dab there: into the
// target's open undo step (the engine opens a brush stroke's own when none is open), its tile
// saved before the write.
inline void lay_pixel_as_the_engine(DabPosition at) {
  if (!stroke_undo_open) begin_stroke_undo_callback();
  IPictureDatabase* db = current_canvas->plane_database(plane_colour);
  const auto v = static_cast<int16_t>(at.v >> 16), h = static_cast<int16_t>(at.h >> 16);
  touch_tile_for_undo_callback(db, static_cast<int16_t>(h / 240), static_cast<int16_t>(v / 240), stroke_undo_open != 0,
                               nullptr);
  const uint32_t black = 0;
  db->pb_put(v, h, 1, &black);
}

// Where the view's port-local point (0, 0) lies in its window's own pixels: the port's origin
// sits inside the window (below its tool strip).
inline POINT port_origin_in_window(BrslEditArea* view) {
  TbxWindowRecord* w = view->GetToolboxWindow();
  POINT origin{0, 0};
  ClientToScreen(tbx_get_native_window(w), &origin);
  return POINT{w->port.globalOriginH - origin.x, w->port.globalOriginV - origin.y};
}

// The pixels of the view's window that reach the screen, row by row, in port-local coordinates
// within `local` (rows top to bottom, each left to right).
inline std::vector<COLORREF> port_pixels_on_screen(BrslEditArea* view, const ShortRect& local) {
  TbxWindowRecord* w = view->GetToolboxWindow();
  HWND native = tbx_get_native_window(w);
  const POINT at = port_origin_in_window(view);
  tbx::present_window(w);
  std::vector<COLORREF> out;
  HDC dc = GetDC(native);
  for (int y = local.top; y < local.bottom; ++y)
    for (int x = local.left; x < local.right; ++x) out.push_back(GetPixel(dc, x + at.x, y + at.y));
  ReleaseDC(native, dc);
  return out;
}

// How many pixels of the view's window outside the view itself (its scroll bars, its frame) the
// drawing changes, as they reach the screen.
inline int pixels_changed_outside_view(BrslEditArea* view, const std::function<void()>& draw) {
  TbxWindowRecord* w = view->GetToolboxWindow();
  HWND native = tbx_get_native_window(w);
  RECT client{};
  GetClientRect(native, &client);
  const POINT at = port_origin_in_window(view);
  const ShortRect& r = view->ViewRect();
  const RECT inside{r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y};
  auto outside = [&] {
    tbx::present_window(w);
    std::vector<COLORREF> out;
    HDC dc = GetDC(native);
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x)
        if (x < inside.left || x >= inside.right || y < inside.top || y >= inside.bottom) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(native, dc);
    return out;
  };
  const std::vector<COLORREF> before = outside();
  draw();
  const std::vector<COLORREF> after = outside();
  int changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) changed += before[i] != after[i];
  return changed;
}

class DocumentWindowTest : public ::testing::Test {
 protected:
  DocumentWindowTest(int16_t height, int16_t width, uint32_t paper) : height_(height), width_(width), paper_(paper) {}

  void SetUp() override {
    ASSERT_TRUE(tiles_.start("effects_document", 0, 50));
    static TbxInitRecord record;
    // A test that reads flipped resource types has them come in native order, as the program's
    // hand-over does.
    record.resourceFlipper = flip_resources_ ? flipper_callback : nullptr;
    record.flipperTypeList = flip_resources_ ? kFlipperTypeList : nullptr;
    tbxtest::install_hand_over(&record);
    resources_ = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    install_undo_pool();
    set_undo_levels(8);
    c = create_canvas(height_, width_, "/tmp/effects-document.rif", paper_, false);
    ASSERT_NE(c, nullptr);
    c->paper_colour = paper_ & 0x00FFFFFF;
    ASSERT_TRUE(open_document_window(c, false, ""));
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    close_all_documents(false);
    // The release of a click that closed a dialog, and the window events of the closed document,
    // stay queued after the test: the next test's drag would take the release for its own.
    tbx_flush_events(kTbxEveryEvent, 0);
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
    main_menus_disabled() = false;
    // The compositor keeps the scratch tiles it grabbed for the whole run, as the program does
    // until it quits; the next test's engine must not be handed this one's.
    release_scratch_tiles();
    tiles_.stop();
  }

  bool flip_resources_ = false;

  static uint32_t at(picture* p, int16_t h, int16_t v) { return p->plane_database(plane_colour)->GetPixel(v, h); }
  // The colour only: the top byte (the canvas's selection mask, a layer's transparency) stays,
  // unless whole is set.
  static void paint(picture* p, ShortRect r, uint32_t value, bool whole = false) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), value);
    IPictureDatabase* db = p->plane_database(plane_colour);
    for (int16_t y = r.top; y < r.bottom; ++y) {
      if (whole) db->pb_put(y, r.left, r.right - r.left, row.data());
      else db->pb_put_nomask(y, r.left, r.right - r.left, row.data());
    }
  }
  // The canvas, painted in the colour, has its mask select the rectangle alone, with the
  // selection's marquee shown; the view of the canvas comes back.
  BrslEditArea* select_rectangle_shown(ShortRect r, uint32_t colour) {
    paint(c, ShortRect{0, 0, c->height, c->width}, 0xFF000000u | colour, true);
    paint(c, r, colour & 0x00FFFFFFu, true);
    c->selection_active = 1;
    rebuild_marquee_outline(nullptr);
    c->selection_state.marquee_shown = 1;
    return edit_area_of(c);
  }
  // An image layer of the size at (h, v) of the canvas, filled with the value, on top.
  layer* add_layer(int16_t h, int16_t v, int16_t height, int16_t width, uint32_t fill) {
    layer* l = create_layer(height, width, fill);
    EXPECT_NE(l, nullptr);
    if (!l) return nullptr;
    l->origin_h = h;
    l->origin_v = v;
    l->bounds = ShortRect{v, h, static_cast<int16_t>(v + height), static_cast<int16_t>(h + width)};
    c->append_child(l);
    return l;
  }
  // The records of one opcode in the recording, each as its body's 16-bit words.
  std::vector<std::vector<int16_t>> recorded_words(int16_t opcode) {
    std::vector<std::vector<int16_t>> out;
    ScriptSession read = recording_;
    read.read_position = 0;
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      const int32_t body = h.length - kRecordHeaderBytes;
      if (h.opcode != opcode) {
        if (body > 0) session_get_bytes(&read, nullptr, body, kScriptRaw);
        continue;
      }
      std::vector<int16_t> words(static_cast<size_t>(body / 2));
      session_get_bytes(&read, words.data(), body, kScriptWords);
      out.push_back(words);
    }
    return out;
  }

  plat::test::Desktop desktop_;
  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
  int16_t resources_ = kNoResourceFile;

 private:
  int16_t height_, width_;
  uint32_t paper_;
};

}  // namespace effectstest
