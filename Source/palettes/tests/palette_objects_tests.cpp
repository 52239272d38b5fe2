#include <cmath>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "program_flipper.h"
#include "tbx_file_sandbox.h"
#include "brush_variant_record.h"
#include "app/values/fixed_math.h"
#include "brushes/brush_size.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/controls/brush_control_values.h"
#include "commands/control_binding.h"
#include "commands/control_names.h"
#include "commands/icon_group_procedures.h"
#include "commands/menu_command_names.h"
#include "commands/control_groups.h"
#include "commands/slider_procedures.h"
#include "desktop.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "palette_stream_builder.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/program_area_object.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/objects/palette_labels.h"
#include "palettes/objects/slider_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "palettes/palette_name_check.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/palette_windows.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "tools/toolbox/tool_selection.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/objects/picture_button_object.h"
#include "palettes/objects/picture_menu_object.h"
#include "palettes/palette_pictures.h"
#include "palettes/small_pixmap.h"
#include "tbx_menu.h"
#include "palettes/records/palette_object_factory.h"
#include "program_alerts.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_textedit.h"
#include "tbx_theme.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using palettetest::add_record;
using palettetest::Header;
using plat::test::Button;
using plat::test::ms;

constexpr int16_t kBrushSizeControl = 80;
constexpr int16_t kRadiusSetting = 105;

std::vector<uint8_t> tail_of(palette_obj& object) {
  std::vector<uint8_t> out(static_cast<size_t>(object.RecordSize()), 0xEE);
  uint8_t* cursor = out.data();
  object.WriteRecord(cursor, true);
  EXPECT_EQ(cursor, out.data() + out.size());
  return out;
}

std::vector<uint8_t> record_tail(const std::vector<uint8_t>& record) {
  return std::vector<uint8_t>(record.begin() + kPaletteObjHeaderBytes, record.end());
}

TEST(PaletteRecords, TailsComeBackAsTheyWereRead) {
  struct Case {
    const char* what;
    int16_t kind;
    size_t tail;
    void (*fill)(PaletteRecordWriter&);
  };
  const Case cases[] = {
      {"slider", 8, 222,
       [](PaletteRecordWriter& w) {
         palettetest::slider_tail(0x10000, 0x640000, 0x10000, 11, "Set Brush Size", "Brush Size")(w);
       }},
      {"check box", 23, 202,
       [](PaletteRecordWriter& w) { palettetest::check_box_tail(1, "Toggle Preserve Transparency", "")(w); }},
      {"push button", 12, 206,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         w.Short(-1);
         w.Skip(4);
         w.Short(-1);
         w.Short(-1);
         w.Short(9);
         palettetest::put_name(w, "tip", 64);
         palettetest::put_name(w, "Play Script", 64);
         palettetest::put_name(w, "Script Playing", 64);
       }},
      {"two-state button", 6, 214,
       [](PaletteRecordWriter& w) {
         for (int i = 0; i < 6; ++i) w.Short(-1);
         w.Byte(1);
         w.Byte(0);
         w.Byte(1);
         w.Skip(3);
         w.Short(7);
         w.Short(-3);
         palettetest::put_name(w, "label", 64);
       }},
      {"text label", 11, 140,
       [](PaletteRecordWriter& w) {
         w.Byte(0);
         w.Byte(1);
         w.Short(4);
         w.Short(9);
         w.Short(-1);
         w.Long(77);
         palettetest::put_name(w, "Info XY", 64);
         palettetest::put_name(w, "%d%%", 64);
       }},
      {"radio button", 24, 138,
       [](PaletteRecordWriter& w) { palettetest::radio_button_tail(1, 2, "Color Set Sort Type")(w); }},
      {"edit field", 27, 200,
       [](PaletteRecordWriter& w) { palettetest::edit_field_tail(1, 100, "12", "Set Brush Size", "Brush Size")(w); }},
      {"icon button", 2, 140,
       [](PaletteRecordWriter& w) { palettetest::icon_tail(-1, 1, 0x80, 3, "Lasso", "Current Tool")(w); }},
      {"icon button with a second picture", 30, 142,
       [](PaletteRecordWriter& w) {
         palettetest::icon_tail(-1, 0, 1, 0, "", "")(w);
         w.Short(-1);
       }},
      {"picture button", 19, 130,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         palettetest::put_name(w, "Lasso", 64);
         palettetest::put_name(w, "Play Script", 64);
       }},
      {"owner-drawn area", 20, 258,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         palettetest::put_name(w, "note", 64);
         palettetest::put_name(w, "Current Variant", 64);
         palettetest::put_name(w, "Current Variant", 64);
         palettetest::put_name(w, "Current Variant Label", 64);
       }},
      {"scroll bar", 21, 132,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         palettetest::put_name(w, "Floater List", 64);
         palettetest::put_name(w, "Floater List", 64);
         w.Short(3);
       }},
      {"program-drawn area", 7, 264,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         w.Short(3);
         w.Byte(1);
         w.Byte(0);
         w.Byte(1);
         w.Byte(7);
         palettetest::put_name(w, "note", 64);
         palettetest::put_name(w, "Set Current Color", 64);
         palettetest::put_name(w, "Current Color", 64);
         palettetest::put_name(w, "Current Color", 64);
       }},
      {"flat colour", 18, 138,
       [](PaletteRecordWriter& w) {
         w.Long(0x123456);
         w.Long(0x654321);
         w.Short(40);
         palettetest::put_name(w, "note", 64);
         palettetest::put_name(w, "spare", 64);
       }},
      {"picture menu", 29, 132,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         w.Short(-1);
         palettetest::put_name(w, "Zoom Factor", 64);
         palettetest::put_name(w, "Zoom Factor", 64);
       }},
      {"small button", 17, 198,
       [](PaletteRecordWriter& w) {
         w.Short(-1);
         w.Byte(1);
         w.Byte(0);
         w.Short(-1);
       }},
  };
  for (const Case& c : cases) {
    clear_control_bindings();
    std::vector<uint8_t> record;
    add_record(record, Header{1, c.kind, 0x8000A00, {0, 0, 20, 100}, {0, 110, 20, 150}, "Size"}, c.tail, c.fill);
    PaletteRecordReader reader(record.data(), record.size());
    palette_obj* object = create_palette_object(reader, nullptr);
    ASSERT_NE(object, nullptr) << c.what;
    EXPECT_EQ(object->kind, c.kind) << c.what;
    EXPECT_EQ(reader.offset(), record.size()) << c.what;
    EXPECT_EQ(tail_of(*object), record_tail(record)) << c.what;
    delete object;
  }
  clear_control_bindings();
}

TEST(PaletteRecords, TheHeaderPinsUnanchoredEdgesAndEmptiesALoneReturn) {
  std::vector<uint8_t> record;
  add_record(record, Header{3, 5, 0, {1, 2, 3, 4}, {}, "\r"}, 0, [](PaletteRecordWriter&) {});
  add_record(record, Header{4, 5, 0x500, {1, 2, 3, 4}, {}, "Divider"}, 0, [](PaletteRecordWriter&) {});
  PaletteRecordReader reader(record.data(), record.size());
  palette_obj first(reader), second(reader);
  EXPECT_EQ(first.flags, kPaletteObjLeftPinned | kPaletteObjTopPinned);
  EXPECT_EQ(first.control_name[0], 0);
  EXPECT_EQ(first.bounds.right, 4);
  EXPECT_EQ(second.flags, 0x500u);  // follows the right and bottom edges
  EXPECT_EQ(second.control_name[0], 7);
  EXPECT_EQ(reader.offset(), record.size());
}

TEST(PaletteRecords, RefusedKindsAndShortRecordsEndTheListWithAlert11) {
  testkit::ProgramAlerts alerts({1, 1});
  std::vector<uint8_t> card;
  add_record(card, Header{1, 28, 0, {}, {}, ""}, 0, [](PaletteRecordWriter&) {});
  PaletteRecordReader refused(card.data(), card.size());
  EXPECT_EQ(create_palette_object(refused, nullptr), nullptr);
  EXPECT_TRUE(refused.failed());

  std::vector<uint8_t> slider;
  add_record(slider, Header{1, 8, 0, {}, {}, ""}, 222, [](PaletteRecordWriter&) {});
  slider.resize(slider.size() - 1);  // one byte short of its tail
  PaletteRecordReader short_one(slider.data(), slider.size());
  EXPECT_EQ(create_palette_object(short_one, nullptr), nullptr);
  EXPECT_TRUE(short_one.failed());
  EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{11, 11}));

  // A divider has no tail: the cursor moves past its header only.
  std::vector<uint8_t> divider;
  add_record(divider, Header{1, 5, 0, {}, {}, ""}, 0, [](PaletteRecordWriter&) {});
  add_record(divider, Header{2, 5, 0, {}, {}, ""}, 0, [](PaletteRecordWriter&) {});
  PaletteRecordReader passed(divider.data(), divider.size());
  palette_obj* first = create_palette_object(passed, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, kHorizontalDividerKind);
  EXPECT_FALSE(passed.failed());
  EXPECT_EQ(passed.offset(), 76u);
  delete first;
}

// The tools' pages, each headed by a fixed label (the brush section follows it on the brush-like
// tools' pages), the colour selectors on theirs; the sliders the brush section's number fields
// are made from lie on the pages of the brush controls palettes.
TEST(PaletteResources, ThePropertyBarHasItsToolPagesAndTheBrushControlsTheirSliders) {
  clear_control_bindings();
  testkit::ProgramAlerts program;  // the main resource file in the chain; no alert may show
  ASSERT_TRUE(program.open());
  PaletteRecord* bar = read_palette_resource(3);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->id, 3);
  EXPECT_GT(bar->width, 0);
  EXPECT_GT(bar->height, 0);
  std::vector<int16_t> pages;
  int selectors = 0;
  for (PalettePageRecord* page : bar->pages) {
    pages.push_back(page->id);
    ASSERT_NE(page->objects.next, &page->objects);
    auto* anchor = static_cast<palette_obj*>(page->objects.next);
    EXPECT_EQ(anchor->kind, kTextLabelKind);
    EXPECT_EQ(anchor->page, page->id);
    for (TQueue* n = page->objects.next; n != &page->objects; n = n->next)
      if (auto* area = dynamic_cast<quickdraw_rect_object*>(static_cast<palette_obj*>(n))) selectors += area->buddy != nullptr;
  }
  EXPECT_EQ(pages, (std::vector<int16_t>{8, 9, 12, 14, 19, 1, 2, 3, 5, 6, 7, 16, 17, 18, 25, 26, 27, 4, 20, 21, 22, 23, 24}));
  // Every colour selector area got its selector.
  EXPECT_EQ(selectors, 8);
  dispose_palette(bar);

  // Each slider lies on the page of its brush controls palette, the page titled as its card.
  PaletteRecord* palettes = read_palette_resource(4);
  ASSERT_NE(palettes, nullptr);
  struct Slider {
    int16_t control;
    int16_t page;
  };
  const Slider kSliders[] = {{80, 12}, {75, 24}, {49, 24}, {79, 19}, {14, 19}, {152, 20}, {47, 27},
                             {48, 23}, {85, 23}, {83, 27}, {89, 27}, {344, 38}, {345, 38}, {90, 21},
                             {154, 13}, {12, 25}, {9, 14}, {281, 18}, {62, 17}, {98, 22}, {214, 26},
                             {149, 10}, {31, 11}, {66, 39}, {433, 43}, {481, 46}, {107, 8}, {104, 8}, {103, 8}};
  for (const Slider& s : kSliders) {
    palette_obj* slider = find_bound_slider(s.control);
    ASSERT_NE(slider, nullptr) << s.control;
    EXPECT_EQ(slider->page, s.page) << s.control;
    EXPECT_TRUE(slider->flags & kPaletteObjActive);
  }
  std::vector<std::string> titles;
  for (PalettePageRecord* page : palettes->pages)
    titles.push_back(std::to_string(page->id) + " " + std::string(reinterpret_cast<const char*>(page->title + 1), page->title[0]));
  EXPECT_EQ(titles, (std::vector<std::string>{"1 Colors", "7 Small Colors", "8 Color Info", "36 Info", "2 Mixer", "3 Papers", "9 Color Sets", "35 Text", "12 Size",
                                              "24 General", "19 Well", "20 Random", "23 Airbrush", "27 Liquid Ink",
                                              "21 Water", "4 Gradients", "40 Underpainting", "44 Divine Proportion",
                                              "45 Layout Grid", "13 Spacing", "25 Angle", "14 Bristle", "18 Rake",
                                              "17 Mouse", "22 Cloning", "26 Impasto", "10 Color Variability",
                                              "38 Digital Watercolor", "39 Artists' Oils", "43 Setaform",
                                              "46 Hard Media", "11 Color Expression", "28 Image Hose"}));
  dispose_palette(palettes);
  EXPECT_EQ(find_bound_slider(kBrushSizeControl), nullptr);
}

TEST(PaletteResources, TheBrushSelectorBarHoldsTheAreasOfTheBrushLibrary) {
  clear_control_bindings();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* bar = read_palette_resource(2);
  ASSERT_NE(bar, nullptr);
  std::vector<int16_t> clicks, draws;
  for (TQueue* n = bar->objects.next; n != &bar->objects; n = n->next) {
    auto* object = static_cast<palette_obj*>(n);
    ASSERT_EQ(object->kind, kQuickdrawRectKind);
    auto* area = static_cast<quickdraw_rect_object*>(object);
    clicks.push_back(area->click_control);
    draws.push_back(area->draw_control);
    EXPECT_EQ(area->content_rect.right, area->bounds.right);
  }
  // The palette's menu, the category and variant selectors, the variant's name.
  EXPECT_EQ(clicks, (std::vector<int16_t>{366, 134, 353, 354}));
  EXPECT_EQ(draws, clicks);
  EXPECT_NE(find_bound_quickdraw_rect(353), nullptr);
  dispose_palette(bar);
  EXPECT_EQ(find_bound_quickdraw_rect(353), nullptr);
}

// Each look's page holds a button for every tool, ids 1 to 33 on the classic page and 101 to 133
// on the themed one, each group's first button bound to "Current Tool", and below them the
// "Current Nozzle" and "Current Brush Look" cells; the themed page keeps its buttons two pixels
// apart and the window takes its size.
TEST(PaletteResources, EachToolboxPageHoldsABoundButtonForEveryToolWithItsPicture) {
  clear_control_bindings();
  // The pictures come in memory order through the program's flipper, as at start-up.
  TbxInitRecord& record = testkit::install_program_flipper();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* toolbox = read_palette_resource(1);
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(toolbox->objects.next, &toolbox->objects);
  ASSERT_EQ(toolbox->pages.size(), 4u);
  for (PalettePageRecord* page : toolbox->pages) {
    if (page->id != kToolboxClassicPage && page->id != kToolboxThemedPage) continue;
    SCOPED_TRACE(page->id);
    const int16_t base = page->id == kToolboxThemedPage ? 101 : 1;
    std::vector<int16_t> ids;
    int slots = 0;
    std::vector<std::string> areas;
    int16_t areas_bottom = 254;
    for (TQueue* n = page->objects.next; n != &page->objects; n = n->next) {
      auto* object = static_cast<palette_obj*>(n);
      if (object->kind == kQuickdrawRectKind) {
        // The nozzle and look selectors' cells under the buttons, one below the other: the one
        // place a user opens them from.
        areas.emplace_back(reinterpret_cast<const char*>(object->control_name + 1), object->control_name[0]);
        EXPECT_GT(object->bounds.top, areas_bottom);
        areas_bottom = object->bounds.bottom;
        // Past the ids of the tools' group, which would take it for the button of a tool.
        EXPECT_GE(object->object_id, base + 34);
        EXPECT_LE(object->bounds.right, page->width);
        EXPECT_LE(object->bounds.bottom, page->height);
        continue;
      }
      auto* icon = static_cast<rect_rb_icon_object*>(object);
      ASSERT_EQ(icon->kind, kIconButtonKind);
      EXPECT_EQ(icon->page, page->id);
      ids.push_back(icon->object_id);
      EXPECT_EQ(icon->value, icon->object_id - base);
      EXPECT_TRUE(load_palette_picture(icon->picture, -1)) << icon->object_id;
      EXPECT_EQ(small_pixmap_columns(icon->picture), icon->bounds.right - icon->bounds.left);
      EXPECT_LE(icon->bounds.right, page->width);
      EXPECT_LE(icon->bounds.bottom, page->height);
      ASSERT_NE(icon->group, nullptr);
      EXPECT_EQ(icon->group->command_name, "Set Tool");
      EXPECT_EQ(icon->group->double_click_name, "Tool");
      EXPECT_EQ(icon->group->base_id, base);
      slots += icon->slot_group && icon->ShownInSlot();
    }
    std::vector<int16_t> every_tool;
    for (int16_t id = base; id < base + 33; ++id) every_tool.push_back(id);
    EXPECT_EQ(ids, every_tool);
    EXPECT_EQ(slots, 9);
    EXPECT_EQ(areas, (std::vector<std::string>{"Current Nozzle", "Current Brush Look"}));
  }
  // Both pages follow "Current Tool".
  int bound = 0;
  for (palette_obj* o = next_bound_control(nullptr, 147); o; o = next_bound_control(o, 147)) ++bound;
  EXPECT_EQ(bound, 2);
  // Both pages show the current nozzle.
  bound = 0;
  for (palette_obj* o = next_bound_control(nullptr, 141); o; o = next_bound_control(o, 141)) ++bound;
  EXPECT_EQ(bound, 2);
  // And the current brush look.
  bound = 0;
  for (palette_obj* o = next_bound_control(nullptr, 135); o; o = next_bound_control(o, 135)) ++bound;
  EXPECT_EQ(bound, 2);
  // The classic look opens on page 1, the themed one on page 2 at that page's size.
  const bool themed = tbx_theme_active();
  tbx_set_theme_active(true);
  show_toolbox_look_page(toolbox);
  EXPECT_EQ(toolbox->current_page, kToolboxThemedPage);
  EXPECT_EQ(toolbox->width, 62);
  EXPECT_EQ(toolbox_page_height(), 338);
  tbx_set_theme_active(false);
  show_toolbox_look_page(toolbox);
  EXPECT_EQ(toolbox->current_page, kToolboxClassicPage);
  EXPECT_EQ(toolbox_page_height(), 322);
  tbx_set_theme_active(themed);
  dispose_palette(toolbox);
  record.resourceFlipper = nullptr;  // later tests read resources unconverted again
}

// While the brush creator is in front the Toolbox shows its seven tools: on each look's page one
// button per tool of the brush creator's set, in that set's order, whose value is its place in
// the set, so that "Set BL Tool" chooses the tool the button's picture shows; the first button
// follows "Current BL Tool". The pages keep the sizes of the look's own page.
TEST(PaletteResources, TheBrushCreatorsToolboxPagesHoldItsSevenToolsByTheirPlaceInItsSet) {
  clear_control_bindings();
  TbxInitRecord& record = testkit::install_program_flipper();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  PaletteRecord* toolbox = read_palette_resource(1);
  ASSERT_NE(toolbox, nullptr);
  int creator_pages = 0;
  for (PalettePageRecord* page : toolbox->pages) {
    if (page->id != kToolboxBrushCreatorClassicPage && page->id != kToolboxBrushCreatorThemedPage) continue;
    SCOPED_TRACE(page->id);
    ++creator_pages;
    const bool themed = page->id == kToolboxBrushCreatorThemedPage;
    EXPECT_EQ(page->width, themed ? 62 : 60);
    EXPECT_EQ(page->height, themed ? 306 : 290);
    std::vector<int16_t> pictures, values;
    for (TQueue* n = page->objects.next; n != &page->objects; n = n->next) {
      auto* icon = static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
      ASSERT_EQ(icon->kind, kIconButtonKind);
      pictures.push_back(icon->picture_id);
      values.push_back(icon->value);
      EXPECT_TRUE(load_palette_picture(icon->picture, -1)) << icon->object_id;
      EXPECT_LE(icon->bounds.right, page->width);
      ASSERT_NE(icon->group, nullptr);
      EXPECT_EQ(icon->group->command_name, "Set BL Tool");
      EXPECT_EQ(icon->group->double_click_name, "Tool");
    }
    std::vector<int16_t> tool_pictures, places;
    for (int16_t i = 0; i < 7; ++i) {
      tool_pictures.push_back(static_cast<int16_t>(1000 + kBrushCreatorTools[i]));
      places.push_back(i);
    }
    EXPECT_EQ(pictures, tool_pictures);
    EXPECT_EQ(values, places);
  }
  EXPECT_EQ(creator_pages, 2);
  int bound = 0;
  for (palette_obj* o = next_bound_control(nullptr, kCurrentBLToolControl); o; o = next_bound_control(o, kCurrentBLToolControl)) ++bound;
  EXPECT_EQ(bound, 2);
  const bool themed = tbx_theme_active();
  for (const bool look : {true, false}) {
    tbx_set_theme_active(look);
    show_toolbox_look_page(toolbox, true);
    EXPECT_EQ(toolbox->current_page, look ? kToolboxBrushCreatorThemedPage : kToolboxBrushCreatorClassicPage);
    EXPECT_EQ(toolbox_page_height(), look ? 306 : 290);
    show_toolbox_look_page(toolbox, false);
    EXPECT_EQ(toolbox->current_page, look ? kToolboxThemedPage : kToolboxClassicPage);
  }
  tbx_set_theme_active(themed);
  dispose_palette(toolbox);
  record.resourceFlipper = nullptr;
}

// A misspelt name in a shipped palette would silently bind to nothing: every control and command
// name the program's palettes carry is one the name tables know (the build runs the same check).
TEST(PaletteResources, EveryNameInTheShippedPalettesIsKnown) {
  clear_control_bindings();
  testkit::ProgramAlerts program;
  ASSERT_TRUE(program.open());
  const PaletteNameReport report = check_palette_names();
  for (const PaletteNameFault& f : report.faults) ADD_FAILURE() << f.palette_id << " " << f.object << ": " << f.name;
  EXPECT_GE(report.palettes, 4);
  // The four classic palettes alone hold 190 named objects.
  EXPECT_GE(report.objects, 2 * 33 + 4 + 6 + 5 + 2 * 8 + 1 + 4 + 9 + 1 + 13 + 4 + 18 + 5);
}

TEST(PictureButtons, StatesCursorAndAPictureNumberWithoutAPicture) {
  clear_control_bindings();
  std::vector<uint8_t> record;
  add_record(record, Header{7, 19, 0x8000A00, {0, 0, 28, 28}, {}, ""}, 130, [](PaletteRecordWriter& w) {
    w.Short(-1);
    palettetest::put_name(w, "", 64);
    palettetest::put_name(w, "Brush Size", 64);
  });
  PaletteRecordReader reader(record.data(), record.size());
  std::unique_ptr<palette_obj> object(create_palette_object(reader, nullptr));
  ASSERT_NE(object, nullptr);
  auto* button = static_cast<rect_picture_object*>(object.get());
  EXPECT_NE(button->flags & kPaletteObjTracksPointer, 0u);  // active: it follows the pointer
  EXPECT_EQ(find_bound_slider(80), nullptr);
  EXPECT_NE(next_bound_control(nullptr, 80), nullptr);  // bound under its command name
  set_bound_controls_bool(80, true, false);
  EXPECT_EQ(button->on, 1);
  button->SetEnabled(false, false);
  EXPECT_EQ(button->disabled, 1);
  EXPECT_FALSE(button->Click(nullptr));  // disabled: takes no click
  TbxEventRecord shifted{};
  shifted.modifiers = 0x200;
  EXPECT_EQ(button->GetCursorId(&shifted), 205);
  EXPECT_EQ(button->GetCursorId(nullptr), -1);
  button->SetPictureId(31999, false);  // no such picture: none, the number kept
  EXPECT_EQ(button->picture, nullptr);
  EXPECT_EQ(button->picture_id, 31999);
  object.reset();
  EXPECT_EQ(next_bound_control(nullptr, 80), nullptr);
}

TEST(SliderValues, TypedNumbersAndShownTextsFollowTheValueFormat) {
  struct Case {
    int16_t format;
    double typed;
    int32_t value;
  };
  const Case cases[] = {
      {7, 50, 0x8000}, {10, 50, 0x18000}, {1, 90, 102944}, {11, 12.7, 0xC0000}, {6, -3.9, -0x30000},
      {2, 4, 45426},  // 2 x e^0.693 = 4: shows again as typed
      // Past what 16.16 holds: the nearest end, which the slider then takes to its own end.
      {3, 99999, INT32_MAX}, {6, 99999, INT32_MAX}, {6, -99999, INT32_MIN}, {7, 1e12, INT32_MAX / 100},
  };
  for (const Case& c : cases) EXPECT_EQ(slider_value_from_typed(c.format, c.typed), c.value) << c.format << " " << c.typed;

  auto shown = [](int16_t format, int32_t value, uint8_t decorated) {
    unsigned char text[256] = {};
    value_text_proc(format)(value, text, decorated);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  };
  EXPECT_EQ(shown(11, 0x18000, 1), "2 px");
  EXPECT_EQ(shown(10, 0x14000, 0), "25");
  EXPECT_EQ(shown(10, 0x10000, 1), "0%");
  EXPECT_EQ(shown(7, 0x8000, 1), "50%");
  // A pattern offset of 166/256 reads 65% here as in the capture dialog: both round.
  EXPECT_EQ(shown(7, 0xA600, 1), "65%");
  EXPECT_EQ(value_text_proc(0), nullptr);
  EXPECT_EQ(value_text_proc(12), nullptr);
}

TEST(TextLabels, ValuesArePrintedOnlyThroughFormatsOfOneIntegerConversion) {
  struct Case {
    const char* format;
    int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {"%d%%", 45, "45%"},
      {"X: %5ld px", -12, "X:   -12 px"},
      {"%04hx", 255, "00ff"},
      {"%s", 7, "7"},           // a text conversion would read a pointer
      {"%d of %d", 3, "3"},     // two conversions would read garbage
      {"%n", 9, "9"},
      {"%.d", 9, "9"},          // a precision needs its digits
      {"no value", 5, "5"},
      {"%d and a tail well past the thirty-one characters", 1, "1 and a tail well past the thirt"},
  };
  for (const Case& c : cases) {
    unsigned char format[64];
    format[0] = static_cast<unsigned char>(std::strlen(c.format));
    std::memcpy(format + 1, c.format, format[0]);
    unsigned char out[32];
    format_label_value(format, c.value, out);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), std::string(c.text).substr(0, 31)) << c.format;
  }
}

TEST(TextLabels, ABoundLabelShowsTheValuesPushedToItsControl) {
  clear_control_bindings();
  std::vector<uint8_t> record;
  add_record(record, Header{1, 11, 0x8000A00, {0, 0, 20, 200}, {}, "X"}, 140, [](PaletteRecordWriter& w) {
    w.Skip(12);
    palettetest::put_name(w, "Info XY", 64);
    palettetest::put_name(w, "%d%%", 64);
  });
  PaletteRecordReader reader(record.data(), record.size());
  palette_obj* label = create_palette_object(reader, nullptr);
  ASSERT_NE(label, nullptr);
  set_bound_controls_short(357, 45, false);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(label->control_name + 1), label->control_name[0]), "45%");
  set_bound_controls_text(357, reinterpret_cast<const unsigned char*>("\x04" "Done"), false);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(label->control_name + 1), label->control_name[0]), "Done");
  delete label;
  set_bound_controls_short(357, 1, false);  // unbound: reaches nothing
  clear_control_bindings();
}

TEST(BoundControlGroups, SlidersTakeTitlesAndLabelsAndObjectsHideOnce) {
  clear_control_bindings();
  std::vector<uint8_t> record;
  add_record(record, Header{1, 8, 0x8000A00, {10, 20, 26, 160}, {}, "Size"}, 222,
             palettetest::slider_tail(0x10000, 0x640000, 0x10000, -1, "Set Brush Size", "Brush Size"));
  PaletteRecordReader reader(record.data(), record.size());
  auto* slider = static_cast<slider_object*>(create_palette_object(reader, nullptr));
  ASSERT_NE(slider, nullptr);
  set_bound_sliders_label(kBrushSizeControl, reinterpret_cast<const unsigned char*>("\x07" "Jitter:"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slider->label_text + 1), slider->label_text[0]), "Jitter:");
  set_bound_sliders_title(kBrushSizeControl, reinterpret_cast<const unsigned char*>("\x05" "Grain"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slider->slider->title + 1), slider->slider->title[0]), "Grain");

  const int16_t left = slider->draw_rect.left;
  show_bound_controls(false, kBrushSizeControl, false);
  show_bound_controls(false, kBrushSizeControl, false);
  EXPECT_EQ(slider->draw_rect.left, left + 10000);
  EXPECT_EQ(slider->slider->frame_rect.left, 21 + 10000);  // the slider moves with its object
  show_bound_controls(true, kBrushSizeControl, false);
  EXPECT_EQ(slider->draw_rect.left, left);
  delete slider;
  clear_control_bindings();
}

TEST(BoundControlGroups, FourPointTilingFollowsOnlyTheFourPointCloneTypes) {
  clear_control_bindings();
  struct Spy : palette_obj {
    void SetEnabled(bool on, bool) override { enabled = on; }
    bool enabled = false;
  } tiling, clone_type;
  bind_control_by_id(true, kFourPointTilingControl, &tiling);
  bind_control_by_id(true, 102, &clone_type);
  const uint8_t saved = current_brush_variant.clone_type;
  current_brush_variant.clone_type = 3;  // two point pairs
  enable_clone_controls(true, false);
  EXPECT_TRUE(clone_type.enabled);
  EXPECT_FALSE(tiling.enabled);
  current_brush_variant.clone_type = 7;  // four
  enable_clone_controls(true, false);
  EXPECT_TRUE(tiling.enabled);
  enable_clone_controls(false, false);
  EXPECT_FALSE(tiling.enabled);
  EXPECT_FALSE(clone_type.enabled);
  current_brush_variant.clone_type = saved;
  clear_control_bindings();
}

TEST(PalettePopups, APictureMenuPopsItsMenuUpBelowItselfAndFollowsItsControl) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  init_palette_list();
  TbxMenuHandle menu = tbx_create_menu(4702, reinterpret_cast<const unsigned char*>("\x04" "Zoom"));
  for (const char* item : {"\x03" "50%", "\x04" "100%", "\x04" "200%"})
    tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>(item));
  tbx_install_menu(menu, -1);
  std::vector<uint8_t> records;
  add_record(records, Header{1, kPictureMenuKind, 0x8000A00, {4, 10, 32, 38}, {}, ""}, 132, [](PaletteRecordWriter& w) {
    w.Short(-1);
    w.Short(4702);
    palettetest::put_name(w, "Palette Test Choice", 64);
    palettetest::put_name(w, "Zoom Factor", 64);
  });
  std::vector<uint8_t> stream = palettetest::palette_stream(7, "Zoom", 100, 40, 1, records);
  PaletteRecord* palette = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(open_palette_window(palette, ShortPoint{100, 100}));
  auto* picture_menu = static_cast<rect_picture_menu_object*>(static_cast<palette_obj*>(palette->objects.next));
  auto text = [&] {
    unsigned char t[256] = {};
    picture_menu->GetText(t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  };
  set_bound_controls_short(348, 1, false);  // "Zoom Factor"
  EXPECT_EQ(picture_menu->GetShortValue(), 1);
  EXPECT_EQ(text(), "100%");
  static ShortPoint tracked_at{};
  PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = [](TbxMenuHandle, int16_t top, int16_t left, int16_t) -> int32_t {
    tracked_at = ShortPoint{top, left};
    return 0;
  };
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{10, 20};
  EXPECT_TRUE(picture_menu->Click(&click));
  popup_menu_tracker() = saved;
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  EXPECT_EQ(tracked_at.v, content.top + 32);  // below the picture, at its left edge
  EXPECT_EQ(tracked_at.h, content.left + 10);
  EXPECT_EQ(picture_menu->pressed, 0);
  dispose_palette(palette);
  EXPECT_EQ(next_bound_control(nullptr, 348), nullptr);
  tbx_uninstall_menu(4702);
  tbx_free_menu(menu);
  clear_control_bindings();
}

TEST(PalettePopups, APopUpShowsChoosesAndFollowsItsControl) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  init_palette_list();
  TbxMenuHandle menu = tbx_create_menu(4701, reinterpret_cast<const unsigned char*>("\x06" "Method"));
  for (const char* item : {"\x06" "Normal", "\x08" "Multiply", "\x06" "Screen"})
    tbx_append_literal_menu_item(menu, reinterpret_cast<const unsigned char*>(item));
  tbx_install_menu(menu, -1);
  std::vector<uint8_t> records;
  add_record(records, Header{1, kPopupKind, 0x8000A00, {10, 60, 30, 200}, {}, "Method"}, 220,
             [](PaletteRecordWriter& w) {
               w.Short(-1);
               w.Short(-1);
               w.Rect(ShortRect{10, 60, 30, 200});
               w.Rect(ShortRect{10, 0, 30, 58});
               w.Short(4701);
               w.Skip(2);
               w.Short(0);  // a menu of its own: no set-up procedure
               w.Byte(1);   // titled
               w.Byte(0);
               palettetest::put_name(w, "", 64);
               palettetest::put_name(w, "Palette Test Choice", 64);
               palettetest::put_name(w, "Floater Composite Method", 64);
             });
  std::vector<uint8_t> stream = palettetest::palette_stream(7, "Layers", 220, 40, 1, records);
  PaletteRecord* palette = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(open_palette_window(palette, ShortPoint{100, 100}));
  auto* popup = static_cast<popup_object*>(static_cast<palette_obj*>(palette->objects.next));
  auto text = [&] {
    unsigned char t[256] = {};
    popup->GetText(t);
    return std::string(reinterpret_cast<const char*>(t + 1), t[0]);
  };
  EXPECT_EQ(popup->GetShortValue(), 0);
  EXPECT_EQ(text(), "Normal");
  set_bound_controls_short(186, 2, false);  // "Floater Composite Method"
  EXPECT_EQ(popup->GetShortValue(), 2);
  EXPECT_EQ(text(), "Screen");
  redraw_palette_rect(palette, nullptr, 0);

  PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t { return 4701 << 16 | 2; };
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{20, 100};
  EXPECT_TRUE(popup->Click(&click));
  popup_menu_tracker() = saved;
  EXPECT_EQ(popup->GetShortValue(), 1);
  EXPECT_EQ(text(), "Multiply");
  popup->SetEnabled(false, false);
  EXPECT_FALSE(popup->Click(&click));
  dispose_palette(palette);
  tbx_uninstall_menu(4701);
  tbx_free_menu(menu);
  clear_control_bindings();
}

TEST(SliderProcedures, OnlyTheSliderCommandsTakeProcedures) {
  EXPECT_EQ(slider_command_names().size(), 149u);
  EXPECT_FALSE(register_slider_procedures("Zoom In", nullptr, nullptr));
  EXPECT_FALSE(register_slider_procedures("Set brush size", nullptr, nullptr));
  EXPECT_NE(slider_action_proc(reinterpret_cast<const unsigned char*>("\x0ESet Brush Size")), nullptr);
  EXPECT_EQ(slider_action_proc(reinterpret_cast<const unsigned char*>("\x07Zoom In")), nullptr);
}

// A palette window at screen (100, 100) holding a brush-size slider (its track at local x 30 to
// 150) with a number box, and a check box below it.
class PaletteWindow : public testing::Test {
 protected:
  static constexpr int16_t kLeft = 100, kTop = 100;

  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    tbx_flush_events(kTbxEveryEvent, 0);
    // The size as a brush definition leaves it: the radius and its log, which the size controls
    // move on (0 for a radius of 1 up to ln 750, shown as the radius).
    current_brush_variant.radius = 10.0f;
    brush_size_state().size_log = fixed_log(10 << 16);
    compute_brush_control_values();
    std::vector<uint8_t> records;
    add_record(records, Header{1, 8, 0x8000A00, {10, 20, 26, 160}, {10, 170, 26, 210}, "Size"}, 222,
               palettetest::slider_tail(0, 0x69EBD, 0x28F, 8, "Set Brush Size", "Brush Size"));
    add_record(records, Header{2, 23, 0x8000A00, {40, 20, 60, 160}, {}, "Preserve"}, 202,
               palettetest::check_box_tail(0, "Palette Test Toggle", "Preserve Transparency"));
    stream_ = palettetest::palette_stream(3, "Property Bar", 240, 80, 2, records);
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{kTop, kLeft}));
    slider_ = static_cast<slider_object*>(static_cast<palette_obj*>(palette_->objects.next));
    check_box_ = static_cast<check_box_object*>(static_cast<palette_obj*>(palette_->objects.next->next));
  }
  void TearDown() override {
    dispose_palette(palette_);
    clear_control_bindings();
    tbx_flush_events(kTbxEveryEvent, 0);
  }
  // Takes the press the script made at a local point, as the window's click handler would.
  TbxEventRecord take_press(int16_t h, int16_t v) {
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_EQ(down.what, kTbxMouseDown);
    down.where = ShortPoint{v, h};
    return down;
  }
  plat::test::InputScript& script_press(int16_t h, int16_t v) {
    return desktop_.input().at(ms(5)).move_to(POINT{kLeft + h, kTop + v}).press(Button::Left);
  }

  plat::test::Desktop desktop_;
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  slider_object* slider_ = nullptr;
  check_box_object* check_box_ = nullptr;
};

TEST_F(PaletteWindow, TheSliderFollowsTheBrushAndTheBrushFollowsTheSlider) {
  ASSERT_NE(slider_->slider, nullptr);
  EXPECT_EQ(slider_->slider->value_ptr, brush_control_value_location(kBrushSizeControl));
  EXPECT_EQ(*slider_->slider->value_ptr, fixed_log(10 << 16));
  EXPECT_EQ(find_bound_slider(kBrushSizeControl), slider_);

  // The brush changes elsewhere (a session playing its settings back): the slider shows it.
  apply_brush_control_setting(kRadiusSetting, 50 << 16);
  EXPECT_EQ(*slider_->slider->value_ptr, fixed_log(50 << 16));
  const int16_t at_fifty = slider_->slider->thumb_pos;
  redraw_palette_rect(palette_, nullptr, 0);
  apply_brush_control_setting(kRadiusSetting, 90 << 16);
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_GT(slider_->slider->thumb_pos, at_fifty);

  // The user drags the thumb to the left end: the brush takes the slider's value.
  const ShortRect thumb = slider_->slider->thumb_rect;
  const int16_t h = static_cast<int16_t>((thumb.left + thumb.right) / 2), v = static_cast<int16_t>((thumb.top + thumb.bottom) / 2);
  script_press(h, v).drag_by(POINT{-60, 0}, 3, ms(10)).drag_by(POINT{-200, 0}, 2, ms(10)).release(Button::Left);
  TbxEventRecord down = take_press(h, v);
  EXPECT_TRUE(slider_->Click(&down));
  EXPECT_EQ(*slider_->slider->value_ptr, 0);
  EXPECT_FLOAT_EQ(current_brush_variant.radius, 1.0f);
}

// Each click on the size slider's increment arrow grows the brush by one step of the slider (a
// hundredth on the log scale), and the clicks add up.
TEST_F(PaletteWindow, ClicksOnTheSliderArrowStepTheBrushSize) {
  const ShortRect frame = slider_->slider->frame_rect;
  const int16_t h = static_cast<int16_t>(frame.right - 3), v = static_cast<int16_t>((frame.top + frame.bottom) / 2);
  const int32_t before = *slider_->slider->value_ptr;
  for (int i = 0; i < 10; ++i) {
    script_press(h, v).at(ms(5)).release(Button::Left);
    TbxEventRecord down = take_press(h, v);
    EXPECT_TRUE(slider_->Click(&down));
  }
  EXPECT_EQ(*slider_->slider->value_ptr, before + 10 * 0x28F);
  EXPECT_NEAR(current_brush_variant.radius, 10.0f * std::exp(10 * 0x28F / 65536.0), 0.01f);
}

// The drag loop handles no redraw requests until the button is let go, so the number box that
// the brush's bound broadcast asks to redraw must show the value while the thumb moves.
TEST_F(PaletteWindow, TheNumberBoxFollowsTheValueWhileTheSliderIsDragged) {
  redraw_palette_rect(palette_, nullptr, 0);
  ASSERT_EQ(tbx::text_edit_text(slider_->number_box), "10.0");
  slider_->tracking = 1;
  apply_brush_control_setting(kRadiusSetting, 50 << 16);
  EXPECT_EQ(tbx::text_edit_text(slider_->number_box), "50.0");
  slider_->tracking = 0;
}

// An open box keeps the user's typing through redraws, but a change of the setting made
// elsewhere (an undo) shows in it: Return must not put back the value the change took away.
TEST_F(PaletteWindow, AnOpenNumberBoxShowsAChangeMadeElsewhere) {
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{18, 190};  // in the number box
  ASSERT_TRUE(slider_->Click(&click));
  ASSERT_TRUE(slider_->number_box->active);
  tbx_text_set_selection(0, 32767, slider_->number_box);
  for (char c : std::string("25")) palette_text_entry_key(static_cast<uint32_t>(c), false);
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_EQ(tbx::text_edit_text(slider_->number_box), "25");

  apply_brush_control_setting(kRadiusSetting, 50 << 16);
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_TRUE(slider_->number_box->active);
  EXPECT_EQ(tbx::text_edit_text(slider_->number_box), "50.0");
  end_palette_text_entry();  // Return
  EXPECT_NEAR(current_brush_variant.radius, 50.0f, 0.001f);
}

TEST_F(PaletteWindow, TypingInTheNumberBoxSetsTheBrush) {
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{18, 190};  // in the number box
  EXPECT_TRUE(slider_->Click(&click));
  EXPECT_EQ(active_palette_text_field(), slider_);
  tbx_text_set_selection(0, 32767, slider_->number_box);
  for (char c : std::string("25")) EXPECT_TRUE(palette_text_entry_key(static_cast<uint32_t>(c), false));
  end_palette_text_entry();  // Return
  EXPECT_EQ(active_palette_text_field(), nullptr);
  EXPECT_NEAR(current_brush_variant.radius, 25.0f, 0.001f);
}

// Control+Z in an open box takes back what was typed there; with nothing typed (a box opened by
// a click or left waiting for typing after a drag of the thumb) it is the program's Undo, which
// then takes back the change the slider made.
TEST_F(PaletteWindow, ControlZInTheNumberBoxIsTheBoxsOnlyOnceSomethingWasTyped) {
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{18, 190};  // in the number box
  ASSERT_TRUE(slider_->Click(&click));
  TbxTextEditHandle box = slider_->number_box;
  const std::string shown(*box->hText, static_cast<size_t>(box->teLength));
  EXPECT_FALSE(palette_text_entry_command_key(0x067A));
  tbx_text_set_selection(0, 32767, box);
  for (char c : std::string("25")) palette_text_entry_key(static_cast<uint32_t>(c), false);
  EXPECT_TRUE(palette_text_entry_command_key(0x067A));
  EXPECT_EQ(std::string(*box->hText, static_cast<size_t>(box->teLength)), shown);
  cancel_palette_text_entry();
}

// The keys of the box's own editing: Home and End move the caret, Control+A selects the text,
// Escape and a box left without a number both put the value back.
TEST_F(PaletteWindow, TheNumberBoxEditsItsTextAndPutsTheValueBack) {
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{18, 190};
  const auto key = [](uint32_t message) { return palette_text_entry_key(message, false); };
  ASSERT_TRUE(slider_->Click(&click));
  TbxTextEditHandle box = slider_->number_box;
  ASSERT_GT(box->teLength, 0);
  tbx_text_set_selection(1, 1, box);
  EXPECT_TRUE(key(0x7301));  // Home
  EXPECT_EQ(box->selStart, 0);
  EXPECT_EQ(box->selEnd, 0);
  EXPECT_TRUE(key(0x7704));  // End
  EXPECT_EQ(box->selStart, box->teLength);
  EXPECT_EQ(box->selEnd, box->teLength);
  EXPECT_TRUE(palette_text_entry_command_key(0x0061));  // Control+A
  EXPECT_EQ(box->selStart, 0);
  EXPECT_EQ(box->selEnd, box->teLength);
  EXPECT_FALSE(palette_text_entry_command_key(0x0B62));  // Control+B stays a menu shortcut

  for (char c : std::string("25")) key(static_cast<uint32_t>(c));
  EXPECT_TRUE(key(0x351B));  // Escape
  EXPECT_EQ(active_palette_text_field(), nullptr);
  EXPECT_FALSE(box->active);
  EXPECT_NEAR(current_brush_variant.radius, 10.0f, 0.001f);
  EXPECT_FALSE(palette_text_entry_command_key(0x0061));  // no box open: Select All is the menu's

  // End and Backspaces empty the box; Return then keeps the value the box had.
  ASSERT_TRUE(slider_->Click(&click));
  const std::string shown(*box->hText, static_cast<size_t>(box->teLength));
  key(0x7704);
  const int length = box->teLength;
  for (int i = 0; i < length + 2; ++i) key(8);
  EXPECT_EQ(box->teLength, 0);
  end_palette_text_entry();
  EXPECT_EQ(std::string(*box->hText, static_cast<size_t>(box->teLength)), shown);
  EXPECT_NEAR(current_brush_variant.radius, 10.0f, 0.001f);
}

// While the box is open every key is its own: a letter or a space typed by mistake is text in the
// box, never a shortcut behind it, and the box, left without a number, keeps its value. The box is
// typed in black even when the port held a grey before.
TEST_F(PaletteWindow, TheNumberBoxTakesEveryKeyInBlack) {
  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{18, 190};
  tbx_set_current_port(&slider_->palette->window->port);
  RgbColor16 grey{0x8000, 0x8000, 0x8000};
  tbx_set_fore_color(&grey);
  ASSERT_TRUE(slider_->Click(&click));
  TbxTextEditHandle box = slider_->number_box;
  RgbColor16 shown_in{};
  tbx_get_fore_color(&shown_in);
  EXPECT_EQ(shown_in.red, 0);
  EXPECT_EQ(shown_in.green, 0);
  EXPECT_EQ(shown_in.blue, 0);
  tbx_text_set_selection(0, 32767, box);
  for (uint32_t message : {0x0B62u, 0x3120u, 0x0E65u}) {  // b, space, e
    SCOPED_TRACE(message);
    tbx_set_fore_color(&grey);
    EXPECT_TRUE(palette_text_entry_key(message, false));
    tbx_get_fore_color(&shown_in);
    EXPECT_EQ(shown_in.red, 0);
  }
  EXPECT_EQ(std::string(*box->hText, static_cast<size_t>(box->teLength)), "b e");
  end_palette_text_entry();
  EXPECT_NEAR(current_brush_variant.radius, 10.0f, 0.001f);
  EXPECT_FALSE(palette_text_entry_key(0x0B62, false));  // no box open: the key is the shortcuts'
}

TEST_F(PaletteWindow, ACheckBoxTogglesOnlyWhenReleasedInside) {
  script_press(30, 50).drag_by(POINT{0, 100}, 2, ms(10)).release(Button::Left);
  TbxEventRecord outside = take_press(30, 50);
  EXPECT_FALSE(check_box_->Click(&outside));
  EXPECT_FALSE(check_box_->GetBoolValue());

  script_press(30, 50).release(Button::Left);
  TbxEventRecord inside = take_press(30, 50);
  EXPECT_TRUE(check_box_->Click(&inside));
  EXPECT_TRUE(check_box_->GetBoolValue());
  set_bound_controls_short(279, 0, false);  // "Preserve Transparency": the program pushes it back
  EXPECT_FALSE(check_box_->GetBoolValue());
}

// The box's mark shows its value whether or not the box can be clicked: greyed when disabled.
TEST_F(PaletteWindow, ACheckBoxShowsItsMarkInBlackOrGreyedWhenDisabled) {
  // The centre of the cross in the 13-pixel box, centred on the 20-pixel row at the left.
  auto mark_centre = [&] {
    redraw_palette_rect(palette_, nullptr, 0);
    tbx::present_window(palette_->window);
    return desktop_.screen_pixel(POINT{kLeft + check_box_->bounds.left + 6, kTop + check_box_->bounds.top + 3 + 6}) &
           0xFFFFFF;
  };
  const uint32_t empty = mark_centre();
  struct Case {
    uint8_t value, disabled;
    uint32_t centre;
  };
  for (const Case& c : {Case{1, 0, 0x000000u}, Case{1, 1, 0x808080u}, Case{0, 1, empty}, Case{0, 0, empty}}) {
    check_box_->value = c.value;
    check_box_->disabled = c.disabled;
    EXPECT_EQ(mark_centre(), c.centre) << "value " << int(c.value) << ", disabled " << int(c.disabled);
  }
  EXPECT_NE(empty, 0x808080u);
}

TEST_F(PaletteWindow, ThePointerHoversOnlyObjectsThatTrackIt) {
  palette_pointer_moved(palette_, ShortPoint{50, 30});  // over the check box
  EXPECT_EQ(hot_palette_object(), check_box_);
  palette_pointer_moved(palette_, ShortPoint{18, 60});  // over the slider, which does not track it
  EXPECT_EQ(hot_palette_object(), nullptr);
  palette_pointer_moved(palette_, ShortPoint{50, 30});
  dispose_palette(palette_);  // the palette going clears what pointed into it
  palette_ = nullptr;
  EXPECT_EQ(hot_palette_object(), nullptr);
}

TEST_F(PaletteWindow, TheRedrawPaintsTheWidgetsOverTheBackground) {
  // Drawn while another port is current, the palette reaches the screen by itself.
  tbx_set_current_port(nullptr);
  redraw_palette_rect(palette_, nullptr, 0);
  auto pixel = [&](int16_t h, int16_t v) { return desktop_.screen_pixel(POINT{kLeft + h, kTop + v}) & 0xFFFFFF; };
  // The slider's track right of the thumb shows the well's colour; where no object is the palette
  // shows its background.
  EXPECT_EQ(pixel(140, 18), 0xDDDDDDu);
  EXPECT_EQ(pixel(5, 75) & 0xFFFFFF, palette_background_color() & 0xFFFFFF);
  // A page the palette has no record of draws nothing and marks nothing.
  palette_->current_page = 3;
  EXPECT_FALSE(check_box_->InvalidateRect(false, check_box_->draw_rect));
  palette_->current_page = 0;
  EXPECT_TRUE(check_box_->InvalidateRect(false, check_box_->draw_rect));
}

// A box redrawn at once while the palette's own port is current (a press on the script palette's
// Rec box) reaches the screen then too, not at the program's next wait for input.
TEST_F(PaletteWindow, ARedrawWithThePalettesOwnPortCurrentShowsAtOnce) {
  auto pixel = [&](int16_t h, int16_t v) { return desktop_.screen_pixel(POINT{kLeft + h, kTop + v}) & 0xFFFFFF; };
  ASSERT_NE(pixel(140, 18), 0xDDDDDDu) << "the slider's track is not on the screen before the redraw";
  tbx_set_current_port(&palette_->window->port);
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_EQ(pixel(140, 18), 0xDDDDDDu);
  EXPECT_EQ(tbx_current_port(), &palette_->window->port);
}

// A palette holding a group of three radio buttons (ids 10 to 12, the second selected) bound to
// "Color Set Sort Type", and a fourth radio button that belongs to no group.
class PaletteRadioButtons : public testing::Test {
 protected:
  static constexpr int16_t kLeft = 100, kTop = 100;
  static constexpr int16_t kSortTypeControl = 121;

  void SetUp() override {
    clear_control_bindings();
    init_palette_list();
    tbx_flush_events(kTbxEveryEvent, 0);
    std::vector<uint8_t> records;
    const char* labels[] = {"Hue", "Saturation", "Lightness"};
    for (int16_t i = 0; i < 3; ++i) {
      const auto top = static_cast<int16_t>(10 + 24 * i);
      add_record(records, Header{static_cast<int16_t>(10 + i), 24, 0x8000A00, {top, 20, static_cast<int16_t>(top + 20), 160}, {}, labels[i]},
                 138, palettetest::radio_button_tail(i == 1, i, "Color Set Sort Type"));
    }
    add_record(records, Header{20, 24, 0x8000A00, {90, 20, 110, 160}, {}, "Alone"}, 138,
               palettetest::radio_button_tail(0, 0, "Color Set Sort Type"));
    stream_ = palettetest::with_radio_groups(palettetest::palette_stream(3, "Sorting", 200, 120, 4, records),
                                             {palettetest::radio_group_record(1, 10, 3, kRadioGroupOfButtons, "Palette Test Sort")});
    palette_ = read_palette_stream(stream_.data(), stream_.size(), -1);
    ASSERT_NE(palette_, nullptr);
    ASSERT_TRUE(open_palette_window(palette_, ShortPoint{kTop, kLeft}));
    TQueue* n = palette_->objects.next;
    for (auto*& button : buttons_) {
      ASSERT_NE(n, &palette_->objects);
      ASSERT_EQ(static_cast<palette_obj*>(n)->kind, kRadioButtonKind);
      button = static_cast<radio_btn_object*>(static_cast<palette_obj*>(n));
      n = n->next;
    }
    ASSERT_EQ(palette_->radio_groups.size(), 1u);
    group_ = palette_->radio_groups[0];
  }
  void TearDown() override {
    dispose_palette(palette_);
    clear_control_bindings();
    tbx_flush_events(kTbxEveryEvent, 0);
  }
  bool click(radio_btn_object* button, int16_t release_dv) {
    const int16_t h = 30, v = static_cast<int16_t>(button->bounds.top + 10);
    desktop_.input().at(ms(5)).move_to(POINT{kLeft + h, kTop + v}).press(Button::Left).drag_by(POINT{0, release_dv}, 2, ms(10)).release(Button::Left);
    TbxEventRecord down{};
    tbx_wait_next_event(tbx_event_mask_of(kTbxMouseDown), &down, 30, nullptr);
    EXPECT_EQ(down.what, kTbxMouseDown);
    down.where = ShortPoint{v, h};
    return button->Click(&down);
  }
  std::vector<int> shown_selected() {
    std::vector<int> out;
    for (radio_btn_object* b : buttons_) out.push_back(b->selected);
    return out;
  }

  plat::test::Desktop desktop_;
  std::vector<uint8_t> stream_;
  PaletteRecord* palette_ = nullptr;
  PaletteRadioGroup* group_ = nullptr;
  radio_btn_object* buttons_[4] = {};
};

TEST_F(PaletteRadioButtons, MembersFindTheirGroupAndALoneButtonStaysUnbound) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons_[i]->group, group_);
    EXPECT_EQ(buttons_[i]->GetShortValue(), i);
    EXPECT_NE(buttons_[i]->flags & kPaletteObjTracksPointer, 0u);
  }
  EXPECT_EQ(group_->current_member, buttons_[1]);
  EXPECT_EQ(buttons_[3]->group, nullptr);
  EXPECT_EQ(buttons_[3]->flags & kPaletteObjTracksPointer, 0u);

  // The program pushes a value: the group's selection moves and the members show it.
  set_bound_controls_short(kSortTypeControl, 2, false);
  EXPECT_EQ(group_->selected_value, 12);
  EXPECT_EQ(group_->current_member, buttons_[2]);
  EXPECT_EQ(shown_selected(), (std::vector<int>{0, 0, 1, 0}));
  set_bound_controls_short(kSortTypeControl, 7, false);  // no such member: nothing moves
  EXPECT_EQ(group_->selected_value, 12);
}

TEST_F(PaletteRadioButtons, AClickReleasedInsideSelectsTheMemberAndOutsideDoesNothing) {
  EXPECT_FALSE(click(buttons_[0], 60));  // dragged off before the release
  EXPECT_EQ(group_->selected_value, 11);
  EXPECT_EQ(shown_selected(), (std::vector<int>{0, 1, 0, 0}));

  EXPECT_TRUE(click(buttons_[0], 0));
  EXPECT_EQ(group_->selected_value, 10);
  EXPECT_EQ(group_->current_member, buttons_[0]);
  EXPECT_EQ(shown_selected(), (std::vector<int>{1, 0, 0, 0}));
  EXPECT_EQ(buttons_[0]->pressed, 0);

  // Clicking the selected member again keeps it; a lone button only shows itself selected.
  EXPECT_TRUE(click(buttons_[0], 0));
  EXPECT_EQ(group_->selected_value, 10);
  EXPECT_TRUE(click(buttons_[3], 0));
  EXPECT_EQ(shown_selected(), (std::vector<int>{1, 0, 0, 1}));
  EXPECT_EQ(group_->selected_value, 10);
}

TEST_F(PaletteRadioButtons, TheSelectedMemberShowsItsMarkAndTheOthersDoNot) {
  auto mark_centre = [&](radio_btn_object* b) {
    redraw_palette_rect(palette_, nullptr, 0);
    tbx::present_window(palette_->window);
    // The mark's top edge, 13 pixels square and centred on the 20-pixel row: sunken when on.
    return desktop_.screen_pixel(POINT{kLeft + b->bounds.left + 6, kTop + b->bounds.top + 3}) & 0xFFFFFF;
  };
  const uint32_t selected = mark_centre(buttons_[1]);
  const uint32_t unselected = mark_centre(buttons_[0]);
  EXPECT_NE(selected, unselected);
  set_bound_controls_short(kSortTypeControl, 0, false);
  EXPECT_EQ(mark_centre(buttons_[0]), selected);
  EXPECT_EQ(mark_centre(buttons_[1]), unselected);
  // A disabled group still shows which member is selected.
  enable_bound_controls(false, kSortTypeControl, false);
  EXPECT_NE(mark_centre(buttons_[0]), mark_centre(buttons_[1]));
}

TEST_F(PaletteRadioButtons, DisablingOneMemberDisablesTheGroupAndTakesNoClicks) {
  enable_bound_controls(false, kSortTypeControl, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons_[i]->disabled, 1) << i;
  EXPECT_EQ(buttons_[3]->disabled, 0);
  TbxEventRecord down{};
  down.what = kTbxMouseDown;
  down.where = ShortPoint{20, 30};
  EXPECT_FALSE(buttons_[0]->Click(&down));
  EXPECT_EQ(group_->selected_value, 11);
  buttons_[2]->SetEnabled(true, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(buttons_[i]->disabled, 0) << i;
}

TEST(EditFields, TypedNumbersFollowTheValueFormat) {
  struct Case {
    int16_t format;
    double typed;
    int32_t value;
  };
  const Case cases[] = {
      {-1, 2.5, 0x28000}, {1, 180, 205888}, {7, 50, 0x8000}, {10, 50, 0x18000}, {8, 1, 0}, {2, 2, 0},
      {-1, 1e12, INT32_MAX}, {7, 1e12, INT32_MAX / 100},
  };
  for (const Case& c : cases) EXPECT_EQ(edit_field_value_from_typed(c.format, c.typed), c.value) << c.format << " " << c.typed;
}

TEST(EditFields, TheTextIsReadUpToItsNumberAndClampedToTheRange) {
  clear_control_bindings();
  std::vector<uint8_t> record;
  add_record(record, Header{4, 27, 0x8000A00, {0, 0, 20, 60}, {}, "Amount"}, 200,
             palettetest::edit_field_tail(0, 100, "7", "Palette Test Amount", ""));
  PaletteRecordReader reader(record.data(), record.size());
  std::unique_ptr<palette_obj> object(create_palette_object(reader, nullptr));
  auto* field = dynamic_cast<edit_text_object*>(object.get());
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->QueryB());
  EXPECT_FALSE(field->QueryD());
  EXPECT_EQ(field->GetFixedValue(), 7 << 16);
  struct Case {
    const char* text;
    int32_t value;
  };
  // Numbers past what 16.16 holds are still far past the maximum.
  const Case cases[] = {{"250 px", 0x640000}, {"letters", 0}, {"2.5", 0x28000}, {"", 0}, {"-5", 0},
                        {"99999", 0x640000}, {"12345678901234567890", 0x640000}};
  for (const Case& c : cases) {
    unsigned char text[64] = {};
    text[0] = static_cast<unsigned char>(std::strlen(c.text));
    std::memcpy(text + 1, c.text, text[0]);
    field->SetText(text, false);
    EXPECT_EQ(field->GetFixedValue(), c.value) << c.text;
  }
  field->SetText(reinterpret_cast<const unsigned char*>("\x03" "2.5"), false);
  EXPECT_EQ(field->GetShortValue(), 3);
  field->SetLongValue(0x18000, false);  // shown in the plain number form
  unsigned char shown[256] = {};
  field->GetText(shown);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(shown + 1), shown[0]), "1.500");
}

TEST(EditFields, ASliderRecordWithTheVariantBitMakesANumberFieldWithArrowSteps) {
  clear_control_bindings();
  std::vector<uint8_t> record;
  add_record(record, Header{5, 8, 0x8000A00 | kPaletteObjVariant, {0, 0, 20, 70}, {}, "Size"}, 222,
             palettetest::slider_tail(0x10000, 0x40000, 0x10000, -1, "Palette Test Size", ""));
  PaletteRecordReader reader(record.data(), record.size());
  std::unique_ptr<palette_obj> object(create_palette_object(reader, nullptr));
  auto* field = dynamic_cast<edit_text_object*>(object.get());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->kind, kEditTextKind);
  EXPECT_EQ(reader.offset(), record.size());
  const auto sides = [](const ShortRect& r) { return std::vector<int>{r.top, r.left, r.bottom, r.right}; };
  EXPECT_EQ(sides(field->extra_hit_rect), (std::vector<int>{0, 60, 20, 70}));
  EXPECT_EQ(sides(field->bounds), (std::vector<int>{0, 0, 20, 60}));
  EXPECT_EQ(sides(field->draw_rect), (std::vector<int>{0, 0, 20, 70}));
  EXPECT_TRUE(field->HitTest(ShortPoint{10, 65}));

  field->SetText(reinterpret_cast<const unsigned char*>("\x01" "3"), false);
  TbxEventRecord key{};
  key.what = kTbxKeyDown;
  key.message = 0x7E1E;  // up arrow
  field->KeyDown(&key);
  EXPECT_EQ(field->GetFixedValue(), 0x40000);
  field->KeyDown(&key);  // at the top it stays there, the whole text selected
  EXPECT_EQ(field->GetFixedValue(), 0x40000);
  EXPECT_EQ(field->text_record->selStart, 0);
  EXPECT_EQ(field->text_record->selEnd, field->text_record->teLength);
  key.message = 0x7D1F;  // down arrow
  for (int i = 0; i < 5; ++i) field->KeyDown(&key);
  EXPECT_EQ(field->GetFixedValue(), 0x10000);
}

TEST(EditFields, TypingEndsByPerformingTheFieldsCommand) {
  plat::test::Desktop desktop;
  clear_control_bindings();
  init_palette_list();
  current_brush_variant.radius = 10.0f;
  compute_brush_control_values();
  std::vector<uint8_t> records;
  add_record(records, Header{1, 27, 0x8000A00, {10, 20, 30, 80}, {}, "Size"}, 200,
             palettetest::edit_field_tail(1, 100, "10", "Set Brush Size", "Brush Size"));
  std::vector<uint8_t> stream = palettetest::palette_stream(3, "Field", 120, 40, 1, records);
  PaletteRecord* palette = read_palette_stream(stream.data(), stream.size(), -1);
  ASSERT_NE(palette, nullptr);
  ASSERT_TRUE(open_palette_window(palette, ShortPoint{100, 100}));
  auto* field = static_cast<edit_text_object*>(static_cast<palette_obj*>(palette->objects.next));
  ASSERT_EQ(field->kind, kEditTextKind);
  redraw_palette_rect(palette, nullptr, 0);
  tbx::present_window(palette->window);
  // The field is white inside its frame, right of its text; the palette around it is not.
  EXPECT_EQ(desktop.screen_pixel(POINT{100 + 74, 100 + 20}) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(desktop.screen_pixel(POINT{100 + 100, 100 + 20}) & 0xFFFFFF, palette_background_color() & 0xFFFFFF);

  TbxEventRecord click{};
  click.what = kTbxMouseDown;
  click.where = ShortPoint{20, 40};
  EXPECT_TRUE(field->Click(&click));
  EXPECT_EQ(active_palette_text_field(), field);
  tbx_text_set_selection(0, 32767, field->text_record);
  // The size moves on its log scale: 2 is a radius of e squared.
  for (char c : std::string("2")) EXPECT_TRUE(palette_text_entry_key(static_cast<uint32_t>(c), false));
  end_palette_text_entry();
  EXPECT_EQ(active_palette_text_field(), nullptr);
  EXPECT_NEAR(current_brush_variant.radius, 7.39f, 0.001f);

  // Emptied, or left with a sign only, the field keeps the value it had instead of reading as 0.
  const auto shown = [&] {
    unsigned char text[256] = {};
    field->GetText(text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  };
  const std::string committed = shown();
  for (const char* typed : {"", "-", "."}) {
    SCOPED_TRACE(typed);
    EXPECT_TRUE(field->Click(&click));
    tbx_text_set_selection(0, 32767, field->text_record);
    EXPECT_TRUE(palette_text_entry_key(8, false));
    for (const char* c = typed; *c; ++c) palette_text_entry_key(static_cast<uint32_t>(*c), false);
    end_palette_text_entry();
    EXPECT_NEAR(current_brush_variant.radius, 7.39f, 0.001f);
    EXPECT_EQ(shown(), committed);
  }
  // Escape puts back the text the field had and performs nothing.
  EXPECT_TRUE(field->Click(&click));
  for (char c : std::string("7")) EXPECT_TRUE(palette_text_entry_key(static_cast<uint32_t>(c), false));
  EXPECT_TRUE(palette_text_entry_key(0x1B, false));
  EXPECT_EQ(active_palette_text_field(), nullptr);
  EXPECT_NEAR(current_brush_variant.radius, 7.39f, 0.001f);
  EXPECT_EQ(shown(), committed);

  field->disabled = 1;  // a disabled field takes no click
  EXPECT_FALSE(field->Click(&click));
  EXPECT_EQ(active_palette_text_field(), nullptr);
  dispose_palette(palette);
  clear_control_bindings();
}

}  // namespace

// After a drag the box waits for typing with a caret, but keeps showing the value as the slider
// shows it, unit and all, as every other box does until one is clicked into.
TEST_F(PaletteWindow, AfterADragTheNumberBoxShowsTheValueWithItsUnit) {
  slider_->value_format = 11;  // pixels: the shown text carries " px"
  const ShortRect thumb = slider_->slider->thumb_rect;
  const int16_t h = static_cast<int16_t>((thumb.left + thumb.right) / 2), v = static_cast<int16_t>((thumb.top + thumb.bottom) / 2);
  script_press(h, v).drag_by(POINT{-20, 0}, 3, ms(10)).release(Button::Left);
  TbxEventRecord down = take_press(h, v);
  ASSERT_TRUE(slider_->Click(&down));
  unsigned char shown[256] = {};
  value_text_proc(11)(*slider_->slider->value_ptr, shown, 1);
  const std::string unit_text(reinterpret_cast<const char*>(shown + 1), shown[0]);
  ASSERT_NE(unit_text.find(" px"), std::string::npos);

  TbxTextEditHandle box = slider_->number_box;
  EXPECT_EQ(active_palette_text_field(), slider_);
  EXPECT_TRUE(box->active);
  EXPECT_EQ(box->selStart, box->selEnd);
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_EQ(tbx::text_edit_text(box), unit_text.substr(unit_text.find_first_not_of(' ')));

  // Left as it is, the box commits nothing and still shows the unit.
  const int32_t dragged = *slider_->slider->value_ptr;
  end_palette_text_entry();
  redraw_palette_rect(palette_, nullptr, 0);
  EXPECT_EQ(*slider_->slider->value_ptr, dragged);
  EXPECT_EQ(tbx::text_edit_text(box), unit_text.substr(unit_text.find_first_not_of(' ')));
}
