// What an effect dialog's preview shows of an area of a picture, pixel for pixel: a preview as
// large as the area in a dialog of its own, drawn by the dialog's own drawing of its preview
// item. Tests compare it with the document's composite once the effect's Apply has run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "command_rows.h"
#include "dialog_answer.h"

#include "app/dialogs/effect_preview.h"
#include "document/compositing/layer_composite.h"
#include "document/tree/canvas.h"
#include "document/tree/picture.h"
#include "tbx_dialog.h"
#include "tbx_window.h"
#include "win32_user.h"

namespace effectstest {

// Rows of the area (the picture's own coordinates), top to bottom, each left to right.
inline std::vector<uint32_t> previewed_pixels(picture* p, const ShortRect& area, uint8_t top_bytes_changed,
                                              const std::function<void(TbxDialogPtr)>& draw_preview) {
  const int16_t w = static_cast<int16_t>(area.right - area.left), h = static_cast<int16_t>(area.bottom - area.top);
  std::vector<uint32_t> shown(static_cast<size_t>(w) * static_cast<size_t>(h));
  const ShortRect preview{10, 10, static_cast<int16_t>(10 + h), static_cast<int16_t>(10 + w)};
  TbxDialogPtr dialog = tbx::make_dialog(ShortRect{50, 50, static_cast<int16_t>(70 + h), static_cast<int16_t>(70 + w)},
                                         kTbxPlainBoxProc, reinterpret_cast<const unsigned char*>("\x01P"), false, 0,
                                         nullptr, 0, kTbxInFront, 0);
  EXPECT_NE(dialog, nullptr);
  if (!dialog) return shown;
  tbx_show_window(dialog);
  EXPECT_TRUE(begin_effect_preview(dialog, p, &area, &preview, top_bytes_changed, 0, 0));
  draw_preview(dialog);
  for (int16_t y = 0; y < h; ++y)
    for (int16_t x = 0; x < w; ++x)
      EXPECT_TRUE(get_preview_pixel(ShortPoint{static_cast<int16_t>(preview.top + y), static_cast<int16_t>(preview.left + x)},
                                    &shown[static_cast<size_t>(y) * w + x]));
  end_effect_preview();
  tbx_free_dialog(dialog);
  return shown;
}

// Whether the dialog that run opens (answered by the test) shows its preview's result through
// the result's own transparency: -1 when no preview was active while it ran.
inline int dialog_preview_changes_top_bytes(const std::function<void()>& run) {
  static int seen = -1;
  seen = -1;
  const UINT_PTR timer = SetTimer(nullptr, 0, 2, [](HWND, UINT, UINT_PTR, DWORD) {
    if (effect_preview_state().previewed) seen = effect_preview_state().top_bytes_changed;
  });
  run();
  KillTimer(nullptr, timer);
  return seen;
}

// The document's composite over the area of picture p (its own coordinates), as the preview rows.
inline std::vector<uint32_t> composite_pixels(canvas* c, picture* p, const ShortRect& area) {
  const int16_t w = static_cast<int16_t>(area.right - area.left);
  const int16_t dv = p->is_canvas ? 0 : p->origin_v, dh = p->is_canvas ? 0 : p->origin_h;
  std::vector<uint32_t> out;
  std::vector<uint32_t> row(static_cast<size_t>(w));
  for (int16_t y = area.top; y < area.bottom; ++y) {
    read_composite_row(c, static_cast<int16_t>(y + dv), static_cast<int16_t>(area.left + dh), w, row.data());
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The pixels whose colour differs, each reported (the first few) with where it lies in the area.
inline int differing_colours(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& applied, int16_t width) {
  EXPECT_EQ(shown.size(), applied.size());
  int differing = 0;
  for (size_t i = 0; i < shown.size() && i < applied.size(); ++i)
    if ((shown[i] & 0xFFFFFF) != (applied[i] & 0xFFFFFF) && differing++ < 5)
      ADD_FAILURE() << "at " << i % width << ", " << i / width << ": preview " << std::hex << shown[i] << ", applied "
                    << applied[i];
  return differing;
}

// What the active preview last showed of its visible area, pixel for pixel (colours only), with the
// area in the previewed picture's own coordinates. keep_shown_preview, run from a timer of the
// test while a dialog's loop waits, takes it again on every tick the preview is active.
struct ShownPreview {
  std::vector<uint32_t> pixels;
  ShortRect area{};
};
inline ShownPreview& last_shown_preview() {
  static ShownPreview shown;
  return shown;
}
inline void CALLBACK keep_shown_preview(HWND, UINT, UINT_PTR, DWORD) {
  picture* p = nullptr;
  ShortRect area{};
  preview_source_rect(&p, &area, false);
  if (!p || !effect_preview_state().display_map) return;
  ShownPreview& shown = last_shown_preview();
  const ShortRect& to = effect_preview_state().preview_rect;
  shown.area = area;
  shown.pixels.clear();
  for (int16_t v = area.top; v < area.bottom; ++v)
    for (int16_t h = area.left; h < area.right; ++h) {
      uint32_t pixel = 0;
      get_preview_pixel(ShortPoint{static_cast<int16_t>(to.top + v - area.top), static_cast<int16_t>(to.left + h - area.left)},
                        &pixel);
      shown.pixels.push_back(pixel & 0x00FFFFFFu);
    }
}

// Runs the command row as a menu choice does, its dialog of item_count items answered by the
// clicks, keeping what the preview showed while the dialog was up; false when no such dialog came.
inline bool run_row_keeping_preview(plat::test::Desktop& desktop, const char* row, int16_t item_count,
                                    std::vector<int16_t> clicks) {
  last_shown_preview() = ShownPreview{};
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, keep_shown_preview);
  testkit::DialogAnswer answer(desktop, item_count);
  answer.clicks(std::move(clicks));
  testkit::run_command_row(row);
  KillTimer(nullptr, timer);
  return answer.seen();
}

// How many pixels of the last shown preview differ from the document's composite over its area.
inline int preview_differs_from_document(canvas* c, picture* previewed) {
  const ShownPreview& shown = last_shown_preview();
  EXPECT_FALSE(shown.pixels.empty()) << "no preview was shown";
  return differing_colours(shown.pixels, composite_pixels(c, previewed, shown.area),
                           static_cast<int16_t>(shown.area.right - shown.area.left));
}

}  // namespace effectstest
