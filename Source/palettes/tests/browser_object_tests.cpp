// The browser area: its web control exists only while its palette shows it, goes with a hidden
// page, and an area enabled without "now" shows its control at its next draw.
#include <gtest/gtest.h>

#include <vector>

#include "app/frame/web_control.h"
#include "commands/control_binding.h"
#include "desktop.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/browser_object.h"
#include "palettes/palette_list.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_windows.h"
#include "palettes/records/palette_stream.h"

namespace {

using palettetest::add_record;
using palettetest::Header;

TEST(BrowserArea, ItsControlLivesWhileThePaletteShowsItAndAPendingShowWaitsForTheDraw) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  init_palette_list();
  std::vector<uint8_t> records;
  add_record(records, Header{1, kBrowserKind, 0x8000A00, {10, 10, 110, 190}, {}, ""}, 0, [](PaletteRecordWriter&) {});
  std::vector<uint8_t> stream = palettetest::palette_stream(7, "Browser", 200, 120, 1, records);
  PaletteRecord* palette = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(palette, nullptr);
  auto* area = dynamic_cast<browser_object*>(static_cast<palette_obj*>(palette->objects.next));
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->web_control, nullptr);  // no window yet
  ASSERT_TRUE(open_palette_window(palette, ShortPoint{200, 300}));
  ASSERT_NE(area->web_control, nullptr);
  area->PageShown(false);
  EXPECT_EQ(area->web_control, nullptr);
  area->PageShown(true);
  ASSERT_NE(area->web_control, nullptr);
  area->SetEnabled(false, false);  // hidden at once
  EXPECT_EQ(area->hidden, 1);
  EXPECT_EQ(area->show_pending, 0);
  area->SetEnabled(true, false);
  EXPECT_EQ(area->show_pending, 1);
  const ShortRect all{0, 0, 120, 200};
  EXPECT_TRUE(area->Draw(nullptr, &all, kPaletteDrawWindowPass));
  EXPECT_EQ(area->show_pending, 0);
  dispose_palette(palette);
  clear_control_bindings();
}

}  // namespace
