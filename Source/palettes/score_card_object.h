// A score card (palette-object kind 28): a collapsible section of a palette, a 17-pixel title bar
// that opens and closes it and the member objects shown below the title while it is open. The
// custom palettes are cards (flag 0x2000) whose members are command buttons on a grid of 44-pixel
// cells. While a card is closed its members are kept moved up by the title bar's bottom, so that
// they do not follow the card when the palette moves its cards.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>
#include <vector>

#include "palettes/palette_obj.h"
#include "tbx_menu.h"

struct PaletteRadioGroup;

constexpr int16_t kScoreCardTitleHeight = 17;
// The flag of the custom palettes' cards, whose members sit on the grid.
constexpr uint32_t kCustomCardFlag = 0x2000;
// The sections whose cards behave apart: the Layers and Channels cards, and the Toolbox's palette.
constexpr int16_t kLayersCard = 30;
constexpr int16_t kChannelsCard = 31;
constexpr int16_t kToolboxPaletteId = 1;
// The Layers card's warning explains which layer the brush needs.
constexpr int16_t kAbsorptionLayerAlert = 225;
constexpr int16_t kDefaultLayerAlert = 226;
constexpr int16_t kCustomGridCell = 44;
constexpr int16_t kCustomGridMargin = 10;

class score_card_object : public palette_obj {
 public:
  // The card of a palette section (a title 17 high and 200 wide at the top), open, with the
  // content's height.
  score_card_object(int16_t object_id, PaletteRecord* palette, int16_t content_height);
  // The card as its creators make it: the title rectangle and text, closed, its content 16 high,
  // bound under the bind name (length-prefixed, may be null); its left and top edges are pinned
  // and its right edge follows the palette.
  score_card_object(int16_t object_id, uint32_t flags, PaletteRecord* palette, const ShortRect& title_rect,
                    const unsigned char* title, int16_t creator_value, const unsigned char* bind_name);
  // Unbinds the card, gives up its number and destroys its members.
  ~score_card_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void Moved(int16_t dh, int16_t dv) override;
  bool HasExtraHitRect() override { return true; }
  palette_obj* FindAt(ShortPoint point) override;
  void PaletteResized(int16_t dh, int16_t dv) override;
  void Refresh(bool now) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetShortValue(int16_t, bool now) override { Refresh(now); }
  void SetLongValue(int32_t, bool now) override { Refresh(now); }
  int16_t GetShortValue() override { return static_cast<int16_t>((fixed_value + 0x8000) >> 16); }
  int16_t GetCursorId(TbxEventRecord* event) override;
  bool OptionClick(TbxEventRecord* event) override;
  void PaletteShown(bool shown) override;
  void GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height, int16_t* max_height) override;
  void GetSizeLimits2(int16_t* width, int16_t* height) override;

  // Each does nothing when the card is in that state already; with refit the palette's window is
  // fitted to its cards afterwards.
  void Open(bool refit);
  void Close(bool refit);
  void Hide(bool refit);
  void Show(bool refit);
  // Places the members of a custom card on the grid: a member whose command keeps a cell goes
  // there, the others follow row by row, each centred in the cells it spans.
  void ArrangeItems();
  bool Hidden() const { return page != 0; }
  // The member that the click goes to first: the first active one under the point.
  palette_obj* MemberAt(ShortPoint point);

  TQueue members{};  // the objects inside the card, which it owns
  TQueue spare_list{};  // kept empty; the card's record has room for a second list
  int16_t content_height = 16;
  // The width the members need to show whole (their page's rows); 0 for a card that takes the
  // least width of its window.
  int16_t content_width = 0;
  bool closed = true;
  uint8_t title_pressed = 0;
  uint8_t disabled = 0;
  int16_t palette_index = -1;
  // The window whose page the card's members came from.
  int16_t source_window_id = 0;
  // The radio groups of the members, taken over from their page.
  std::vector<PaletteRadioGroup*> radio_groups{};
  int16_t card_index = -1;  // the card's number in score_card_list, -1 while it has none
  int16_t creator_value = 0;
  int16_t options_menu_id = -1;
  int16_t min_content_height = 16;
  TbxMenuHandle options_menu = nullptr;
  // The options menu at the box at the title bar's right end; the item chosen is performed with
  // the card as its source (and kept while a command is being picked).
  void PopUpOptionsMenu(const ShortRect& box, int16_t modifiers);
  unsigned char bind_name[64] = {};
  int32_t fixed_value = 0;
  int16_t title_width = 0;
  uint8_t title_red = 0;
  // The title's width in the interface vector font at 12 points: the part of the title bar
  // that opens or closes the card.
  int16_t TitleTextWidth() const;

 private:
  void SetShown(bool shown, bool refit);
};

// The score cards by number: the built-in palette sections below 47, the custom palettes from
// 47 on. A null entry is a free number; the list never shrinks.
constexpr int16_t kFirstCustomPaletteCard = 47;
std::vector<score_card_object*>& score_card_list();
// The card of the number, null for a free or unknown number.
score_card_object* score_card_at(int16_t number);
// The options menu a card's menu id names, null for -1 or a menu not read in yet.
TbxMenuHandle card_options_menu(int16_t menu_id);
