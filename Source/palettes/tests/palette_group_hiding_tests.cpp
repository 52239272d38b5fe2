// Window > Hide Palettes hides the floating windows as a group and brings back exactly those that
// were shown; the bar commands show and hide one bar through its window's record.
#include <gtest/gtest.h>

#include "app/frame/main_window_handlers.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "commands/ItemData.h"
#include "commands/MenuItemUpdateRecord.h"
#include "commands/item_texts.h"
#include "desktop.h"
#include "Framework/PaletteVisibilitySources.h"
#include "palettes/bars_list.h"
#include "palettes/card_windows.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_group_hiding.h"
#include "palettes/palette_layout_record.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "palettes/palette_menu_items.h"
#include "program_alerts.h"
#include "TbxWindowRecord.h"

namespace {

class PaletteGroupHiding : public testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    release_palette_bars();
    ASSERT_TRUE(program_.open());
    palette_setup();
    toolbox_ = bar(kToolboxBar);
    selector_ = bar(kBrushSelectorBar);
    colours_ = colour_palette_window();
    ASSERT_TRUE(toolbox_ && toolbox_->window && selector_ && selector_->window && colours_ && colours_->window);
  }
  void TearDown() override {
    if (palettes_hidden()) toggle_hide_palettes();
    release_palette_bars();
    clear_control_bindings();
  }
  static bool shown(const PaletteRecord* p) { return p->window->visible != 0; }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
  PaletteRecord* toolbox_ = nullptr;
  PaletteRecord* selector_ = nullptr;
  PaletteRecord* colours_ = nullptr;
};

TEST_F(PaletteGroupHiding, HidingTwiceBringsBackExactlyTheWindowsThatWereShown) {
  toggle_palette_window(selector_);  // hidden before the group goes
  ASSERT_FALSE(shown(selector_));
  toggle_hide_palettes();
  EXPECT_EQ(palettes_hidden(), 1);
  EXPECT_FALSE(shown(toolbox_));
  EXPECT_FALSE(shown(colours_));
  toggle_hide_palettes();
  EXPECT_EQ(palettes_hidden(), 0);
  EXPECT_TRUE(shown(toolbox_));
  EXPECT_TRUE(shown(colours_));
  EXPECT_FALSE(shown(selector_));
}

// A run that ended with the palettes hidden starts hidden though the set-up shows the bars: the
// next Hide Palettes brings back the palettes the group hid.
TEST_F(PaletteGroupHiding, ALayoutHiddenAsAGroupStartsHiddenAndTheNextToggleBringsThePalettesBack) {
  PaletteLayoutRecord layout;
  layout.palettes_hidden = 1;
  set_current_palette_layout_record(&layout);
  set_palettes_hidden_flag(1);  // as the palettes read at start-up take it from the layout
  palette_setup();
  set_current_palette_layout_record(nullptr);
  EXPECT_EQ(palettes_hidden(), 1);
  // The colour palette as the layout left it: hidden by the group, shown before.
  tbx_hide_window(colours_->window);
  colours_->handlers->savedVisible = 1;
  toggle_hide_palettes();
  EXPECT_EQ(palettes_hidden(), 0);
  EXPECT_TRUE(shown(colours_));
  EXPECT_TRUE(shown(toolbox_));
}

// The bars come back as the run before left them, from what its quit stores: one the artist
// closed stays closed, its Window item offering to show it again, and those a group hide took come
// back with the next Hide Palettes.
TEST_F(PaletteGroupHiding, TheBarsStartAsTheRunBeforeLeftThem) {
  struct Case {
    const char* name;
    bool close_toolbox;
    bool hide_group;
  };
  for (const Case& c : {Case{"toolbox closed", true, false}, Case{"palettes hidden", false, true},
                        Case{"toolbox closed, then the palettes hidden", true, true}}) {
    SCOPED_TRACE(c.name);
    release_palette_bars();
    palette_setup();
    if (c.close_toolbox) toggle_palette_window(bar(kToolboxBar));
    if (c.hide_group) toggle_hide_palettes();
    PaletteLayoutRecord left;
    describe_palette_layout(&left);
    if (palettes_hidden()) toggle_hide_palettes();
    release_palette_bars();
    set_current_palette_layout_record(&left);
    set_palettes_hidden_flag(left.palettes_hidden);  // as the palettes read at start-up take it
    palette_setup();
    set_current_palette_layout_record(nullptr);
    PaletteRecord* toolbox = bar(kToolboxBar);
    PaletteRecord* selector = bar(kBrushSelectorBar);
    PaletteRecord* property_bar = bar(kPropertyBar);
    ASSERT_TRUE(toolbox && toolbox->window && selector && selector->window && property_bar && property_bar->window);
    EXPECT_FALSE(shown(toolbox));
    EXPECT_EQ(shown(selector), !c.hide_group);
    EXPECT_EQ(shown(property_bar), !c.hide_group);
    EXPECT_EQ(palettes_hidden(), c.hide_group ? 1 : 0);
    std::wstring text;
    EXPECT_FALSE(toolbox_item_text(text));
    EXPECT_NE(text.find(L"Show Toolbox"), std::wstring::npos);
    if (c.hide_group) {
      toggle_hide_palettes();
      EXPECT_EQ(shown(toolbox), !c.close_toolbox);
      EXPECT_TRUE(shown(selector));
      EXPECT_TRUE(shown(property_bar));
    } else {
      toggle_palette_window(toolbox);
      EXPECT_TRUE(shown(toolbox));
    }
  }
  toolbox_ = bar(kToolboxBar);
  selector_ = bar(kBrushSelectorBar);
}

// The palettes of the layout files (the brush drawer follows "brushes-visible")
// hide with the group and come back with it; one that was hidden stays hidden.
TEST_F(PaletteGroupHiding, TheLayoutFilePalettesGoAndComeBackWithTheGroup) {
  using namespace Vantyr::Brisal::Framework;
  PaletteVisibilitySources& sources = PaletteVisibilitySources::Instance();
  sources.SetVisible(kBrushesPalette, true);
  sources.SetVisible(kLayersPalette, false);
  toggle_hide_palettes();
  EXPECT_FALSE(sources.IsVisible(kBrushesPalette));
  EXPECT_FALSE(sources.IsVisible(kLayersPalette));
  toggle_hide_palettes();
  EXPECT_TRUE(sources.IsVisible(kBrushesPalette));
  EXPECT_FALSE(sources.IsVisible(kLayersPalette));
  // A quit while they are hidden stores them as they were.
  toggle_hide_palettes();
  sources.RestoreSavedStates();
  EXPECT_TRUE(sources.IsVisible(kBrushesPalette));
  toggle_hide_palettes();  // shows the bars again; nothing of the sources is left to put back
  EXPECT_TRUE(sources.IsVisible(kBrushesPalette));
  sources.SetVisible(kLayersPalette, true);
}

TEST_F(PaletteGroupHiding, ShowingOneWindowEndsTheHiddenStateAndTheOthersForgetTheyWereShown) {
  toggle_hide_palettes();
  toggle_palette_window(toolbox_);
  EXPECT_TRUE(shown(toolbox_));
  EXPECT_EQ(palettes_hidden(), 0);
  // The brush drawer has no command of its own to bring it back: it returns.
  EXPECT_TRUE(PaletteVisibilitySources::Instance().IsVisible(Vantyr::Brisal::Framework::kBrushesPalette));
  // A later hide takes only the toolbox; showing again brings back the toolbox alone.
  toggle_hide_palettes();
  EXPECT_FALSE(shown(toolbox_));
  toggle_hide_palettes();
  EXPECT_TRUE(shown(toolbox_));
  EXPECT_FALSE(shown(colours_));
}

TEST_F(PaletteGroupHiding, TheBarItemsAreCheckedWhileTheirBarIsShown) {
  std::wstring text;
  EXPECT_TRUE(toolbox_item_text(text));
  EXPECT_NE(text.find(L"Hide Toolbox"), std::wstring::npos);  // the key itself when no string file is read
  toggle_palette_window(toolbox_);
  EXPECT_FALSE(toolbox_item_text(text));
  EXPECT_NE(text.find(L"Show Toolbox"), std::wstring::npos);
  // The close box hides a palette the set-up showed.
  WindowHandlerRecord* record = get_window_handlers(colours_->window);
  ASSERT_NE(record, nullptr);
  record->close(record);
  EXPECT_FALSE(shown(colours_));
}

// Each palette item's condition names its palette; its check follows that palette's window.
TEST_F(PaletteGroupHiding, ThePaletteItemsFollowTheirPalettes) {
  struct Case {
    int16_t condition;
    int16_t palette;
  };
  for (const Case c : {Case{126, 1}, Case{127, 2}, Case{150, 30}, Case{154, 3}, Case{164, -1}, Case{168, -1},
                       Case{169, 46}, Case{125, -1}, Case{170, -1}})
    EXPECT_EQ(palette_of_menu_condition(c.condition), c.palette) << c.condition;
  std::wstring text = L"as it was";
  EXPECT_EQ(palette_menu_state(164, text), 0);
  EXPECT_EQ(text, L"as it was");
  EXPECT_EQ(palette_menu_state(126, text), 1);
  EXPECT_NE(text, L"as it was");
  toggle_palette(kColorsPaletteNumber);
  EXPECT_EQ(palette_menu_state(126, text), 0);
  toggle_palette(kColorsPaletteNumber);
  toggle_hide_palettes();
  EXPECT_EQ(palette_menu_state(126, text), 0);
}

// Each Window-menu palette item, run through its command row, is checked exactly while the
// palette it names shows: showing the palette gives the mark, hiding it takes it away.
TEST_F(PaletteGroupHiding, EachPaletteItemIsCheckedWhileItsPaletteShows) {
  struct Item {
    const char* row;
    int16_t palette;
  };
  // The palettes whose cards the palette set-up makes; the cards of the document palettes, the
  // portfolios, the libraries with their own lists, the tracker, the scripts and the painting
  // assistants are made by their own areas, not here.
  const Item kItems[] = {
      {"MenuWindow|ShowHide_Colors", 1},
      {"MenuWindow|ShowHide_Mixer", 2},
      {"MenuWindow|ShowHide_Swatches", 9},
      {"MenuWindow|ShowHide_Color_Info", 8},
      {"MenuWindow|ShowHide_General", 24},
      {"MenuWindow|ShowHide_Size", 12},
      {"MenuWindow|ShowHide_Spacing", 13},
      {"MenuWindow|ShowHide_Angle", 25},
      {"MenuWindow|ShowHide_Bristle", 14},
      {"MenuWindow|ShowHide_Well", 19},
      {"MenuWindow|ShowHide_Rake", 18},
      {"MenuWindow|ShowHide_Random", 20},
      {"MenuWindow|ShowHide_Mouse", 17},
      {"MenuWindow|ShowHide_Cloning", 22},
      {"MenuWindow|ShowHide_Impasto", 26},
      {"MenuWindow|ShowHide_Image_Hose", 28},
      {"MenuWindow|ShowHide_Airbrush", 23},
      {"MenuWindow|ShowHide_Water", 21},
      {"MenuWindow|ShowHide_Liquid_Ink", 27},
      {"MenuWindow|S_H_Digital_Watercolor", 38},
      {"MenuWindow|ShowHide_Artists'_Oils", 39},
      {"MenuWindow|S_H_Color_Variability", 10},
      {"MenuWindow|ShowHide_Color_Expression", 11},
      {"MenuWindow|ShowHide_Setaform", 43},
      {"MenuWindow|ShowHide_Info", 36},
      {"MenuWindow|ShowHide_Papers", 3},
      {"MenuWindow|ShowHide_Gradients", 4},
      {"MenuWindow|ShowHide_Text", 35},
      {"MenuWindow|ShowHide_Underpainting", 40},
      {"MenuWindow|SHDivProp", 44},
      {"MenuWindow|SHLayout_Grid", 45},
      {"MenuWindow|ShowHide_HardMedia", 46},
  };
  constexpr int16_t kMenuId = 3902;
  tbx_init_menus();
  static const unsigned char kTitle[] = "\x04Test";
  TbxMenuHandle menu = tbx_create_menu(kMenuId, kTitle);
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x04item"));
  tbx_install_menu(menu, -1);
  // The mark after the row's procedure ran from the opposite mark, so a procedure that leaves
  // the mark alone shows.
  const auto checked = [menu](ItemData& data, bool expected) {
    tbx_check_menu_item(menu, 1, !expected);
    MenuItemUpdateRecord record;
    record.menu_id = kMenuId;
    record.item = 1;
    record.item_data = &data;
    update_menu_item_by_command(&record);
    return tbx_get_menu_item_mark(menu, 1) == kTbxCheckMark;
  };
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.row);
    ItemData data{item.row, ""};
    const bool shown_at_first = checked(data, false);
    toggle_palette(item.palette);
    EXPECT_NE(checked(data, !shown_at_first), shown_at_first) << "the mark did not follow the palette's window";
    toggle_palette(item.palette);
    EXPECT_EQ(checked(data, shown_at_first), shown_at_first);
  }
  tbx_uninstall_menu(kMenuId);
  tbx_free_menu(menu);
}

}  // namespace
