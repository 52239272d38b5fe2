// A palette of 200 controls built from its layout file by the element factory, laid out and drawn
// once on the headless desktop, as the program does with each interface file: twenty columns of
// ten controls of every kind (buttons, check boxes, radio buttons, labels, sliders with their
// edits, drop-down lists, lists, group boxes, dividers and text fields), each bound to a source.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/graphics/gdiplus_bridge.h"
#include "desktop.h"
#include "Framework/DataSource.h"
#include "Framework/ItemFactory.h"
#include "QZStringUTF8.h"
#include "test_palette_window.h"
#include "win32_user.h"

namespace {

using namespace Vantyr::Brisal::Framework;

const char* const kControls[] = {
    R"(<button caption="Apply" style="small"/>)",
    R"(<checkbox caption="Grid" style="small" data-source="bench-flag"/>)",
    R"(<radio caption="Round" style="small" command-id="round" data-source="bench-shape"/>)",
    R"(<label caption="Opacity" style="small"/>)",
    R"(<slider caption="Size" edit="true" format="float" width="80" data-source="bench-size"/>)",
    R"(<combo item_0="First" item_1="Second" item_2="Third" style="small" data-source="bench-index"/>)",
    R"(<list items="Red;Green;Blue" width="70" height="40"/>)",
    R"(<groupbox width="70" height="20"/>)",
    R"(<divider orientation="horizontal" length="70"/>)",
    R"(<masked-edit data-source="bench-name"/>)",
};

std::string palette_layout() {
  std::string layout = R"(<brisal-ui><test-palette x="0" y="0" width="1900" height="1000" flow="left-to-right">)";
  for (int column = 0; column < 20; ++column) {
    layout += R"(<group flow="top-to-bottom">)";
    for (int row = 0; row < 10; ++row) layout += kControls[(column + row) % 10];
    layout += "</group>";
  }
  layout += "</test-palette></brisal-ui>";
  return layout;
}

// draw: whether each round also paints the palette and lets the desktop show it.
void run_palette(benchmark::State& state, bool draw) {
  plat::test::Desktop desktop;
  gdiplus_startup();
  testkit::TestPaletteWindow::show_after_load = true;
  testkit::TestPaletteWindow::Register();
  DataSource<bool> flag("bench-flag", true, false);
  DataSource<std::wstring> shape("bench-shape", L"round", false);
  DataSource<long> size("bench-size", 65536L, false);
  DataSource<short> index("bench-index", 1, false);
  DataSource<std::wstring> name("bench-name", L"Brush", false);
  char folder[] = "/tmp/controls-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string path = std::string(folder) + "/palette.xml";
  if (FILE* file = std::fopen(path.c_str(), "wb")) {
    const std::string layout = palette_layout();
    std::fwrite(layout.data(), 1, layout.size(), file);
    std::fclose(file);
  }
  size_t controls = 0;
  for (auto _ : state) {
    auto* palette = dynamic_cast<testkit::TestPaletteWindow*>(ItemFactory::Instance()->LoadFile(TQZStringUTF8(path)));
    if (!palette) {
      state.SkipWithError("the layout did not load");
      break;
    }
    if (draw) {
      RedrawWindow(palette->window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      desktop.run_until_idle();
    }
    state.PauseTiming();
    controls = 0;
    for (IFrameworkObject* column : palette->GetChildren()) controls += column->GetChildren().size();
    delete palette;
    desktop.run_until_idle();
    state.ResumeTiming();
  }
  state.counters["controls"] = static_cast<double>(controls);
  std::remove(path.c_str());
  rmdir(folder);
}
// Built, laid out and drawn once: the whole cost of showing a palette.
void BM_PaletteOf200ControlsFromXml(benchmark::State& state) { run_palette(state, true); }
// Built and laid out with its windows made, before anything is painted.
void BM_PaletteOf200ControlsBuiltAndLaidOut(benchmark::State& state) { run_palette(state, false); }
BENCHMARK(BM_PaletteOf200ControlsFromXml)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PaletteOf200ControlsBuiltAndLaidOut)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
