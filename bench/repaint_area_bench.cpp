// The paint of a document window after a small part of it was invalidated (a dab, a ghost's
// step, a palette moving off it), or two small parts at opposite corners of the picture (a dab
// and a palette moving off the far side), against the paint of its whole view, on a 4000 x 3000 picture
// seen whole in an MDI document window on the headless desktop, as the program runs. Each is
// checked, after its timed paints, against the same pixels of one whole repaint, and reports the
// window pixels it composited per paint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "desktop.h"
#include "document/compositing/compositor.h"
#include "document/compositing/compositor_settings.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "mdi_frame.h"
#include "PicDB/picture_database.h"
#include "tile_engine_run.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/view_zoom.h"

namespace {

constexpr int16_t kWidth = 4000, kHeight = 3000;
constexpr int kWindowW = 1600, kWindowH = 1000;
constexpr int kSmall = 64;

struct Session {
  plat::test::Desktop desktop;
  riptest::TileEngineRun tiles;
  TbxInitRecord record{};
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  HWND child = nullptr;
  std::vector<uint32_t> reference;
  Session() {
    if (!tiles.start("repaint_area_bench", 0, 50)) return;
    if (!bench::open_mdi_frame(kWindowW + 100, kWindowH + 100, record)) return;
    c = create_canvas(kHeight, kWidth, "bench", 0x00FFFFFF, false);
    if (!c) return;
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int16_t x = 0; x < kWidth; ++x)
        row[static_cast<size_t>(x)] =
            0xFF000000u | static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | ((x ^ y) & 0xFF));
      c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    }
    if (!open_document_window(c, false, "")) {
      c = nullptr;
      return;
    }
    area = c->window->GetEditArea();
    child = static_cast<BrslWinEditArea*>(area)->GetChildWindow();
    MoveWindow(c->window->NativeWindow(), 0, 0, kWindowW, kWindowH, TRUE);
    desktop.run_until_idle();
    compositor_settings().threads = 0;
    // The whole picture in the view.
    const ShortRect& v = area->ViewRect();
    const int32_t zoom = std::min(int64_t{v.right - v.left} * 65536 / kWidth, int64_t{v.bottom - v.top} * 65536 / kHeight);
    set_view_zoom(zoom, area, false, nullptr);
    desktop.run_until_idle();
    paint({nullptr});
    reference = pixels();
  }
  void paint(std::initializer_list<const RECT*> parts) {
    for (const RECT* r : parts) InvalidateRect(child, r, FALSE);
    UpdateWindow(child);
  }
  // The child window's pixels, copied out through a bitmap in one transfer.
  std::vector<uint32_t> pixels() const {
    RECT client{};
    GetClientRect(child, &client);
    const int w = client.right, h = client.bottom;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    HDC dc = GetDC(child);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
      const auto* from = static_cast<const uint32_t*>(bits);
      for (size_t i = 0; i < out.size(); ++i) out[i] = from[i] & 0x00FFFFFF;
      SelectObject(memory, old);
      DeleteObject(bitmap);
    } else {
      out.clear();
    }
    DeleteDC(memory);
    ReleaseDC(child, dc);
    return out;
  }
};

Session& session() {
  static auto* s = new Session();
  return *s;
}

enum class Asked { small, two_far_apart, whole };

void run(benchmark::State& state, Asked asked) {
  Session& s = session();
  if (!s.area || s.reference.empty()) {
    state.SkipWithError("cannot open the document window");
    return;
  }
  // A square in the middle of the picture as shown.
  const ShortRect& image = s.area->viewState.visibleImageRect;
  const ShortRect& v = s.area->ViewRect();
  const int cx = (image.left + image.right) / 2 - v.left, cy = (image.top + image.bottom) / 2 - v.top;
  const RECT square{cx - kSmall / 2, cy - kSmall / 2, cx + kSmall / 2, cy + kSmall / 2};
  const int left = image.left - v.left, top = image.top - v.top;
  const int right = image.right - v.left, bottom = image.bottom - v.top;
  const RECT near_corner{left, top, left + kSmall, top + kSmall};
  const RECT far_corner{right - kSmall, bottom - kSmall, right, bottom};
  const uint64_t before = composited_band_pixels();
  for (auto _ : state) {
    if (asked == Asked::small) s.paint({&square});
    else if (asked == Asked::two_far_apart) s.paint({&near_corner, &far_corner});
    else s.paint({nullptr});
    benchmark::ClobberMemory();
  }
  state.counters["composited_px"] =
      static_cast<double>(composited_band_pixels() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  if (s.pixels() != s.reference) state.SkipWithError("the window's pixels differ from a whole repaint's");
}

void BM_RepaintSmallArea(benchmark::State& state) { run(state, Asked::small); }
void BM_RepaintTwoFarApartAreas(benchmark::State& state) { run(state, Asked::two_far_apart); }
void BM_RepaintWholeView(benchmark::State& state) { run(state, Asked::whole); }
BENCHMARK(BM_RepaintSmallArea)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RepaintTwoFarApartAreas)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RepaintWholeView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
