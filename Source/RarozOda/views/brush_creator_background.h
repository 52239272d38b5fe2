// The brush creator's canvas is the ground its trial strokes are painted on: white, a chosen
// colour, a grey checkerboard, the current pattern, or another open document scaled to it. The
// background state lives for the whole run; the File menu's background commands and the
// submenu of open documents act on the current canvas (the brush creator's, while its menus are
// in force). Interface thread only.
#pragma once

#include <cstdint>

#include "tbx_menu.h"

class canvas;
struct CommandInvocation;
struct MenuItemUpdateRecord;
struct TbxWindowRecord;

constexpr int16_t kBackgroundNone = 1;
constexpr int16_t kBackgroundColour = 2;
constexpr int16_t kBackgroundCheckerboard = 3;
constexpr int16_t kBackgroundPattern = 4;
constexpr int16_t kBackgroundImage = 5;

constexpr int16_t kBackgroundCheckerboardItem = 40;
constexpr int16_t kBackgroundColourItem = 41;
constexpr int16_t kBackgroundNoneItem = 42;
constexpr int16_t kBackgroundPatternItem = 43;
constexpr int16_t kBackgroundSelectColourItem = 44;

constexpr uint32_t kCheckerboardLight = 0x00E6E6E6;
constexpr uint32_t kCheckerboardDark = 0x00CCCCCC;
constexpr int16_t kCheckerboardSquare = 11;

struct BrushCreatorBackground {
  int16_t mode = kBackgroundNone;
  uint32_t chosen_colour = 0x00FF0000;  // 0x00RRGGBB; kept in the brush creator's saved state
  uint32_t fill_colour = 0xFFFFFFFF;    // what the last colour fill painted with
  int16_t fill_source = 0;              // 0 the colour, 2 the current pattern
  int16_t chosen_document_index = 0;    // 1-based position in the submenu; 0 none
  TbxWindowRecord* chosen_document_window = nullptr;
  TbxWindowRecord* window_list_head = nullptr;
  TbxMenuHandle submenu = nullptr;
};
BrushCreatorBackground& brush_creator_background();

// Items 40 checkerboard, 41 colour, 42 none, 43 pattern, 44 choose the colour; any other item
// paints the current background again. Nothing without a canvas.
void run_background_command(int16_t item, canvas* c);
// The document at 1-based position index of the submenu (the open documents other than the
// brush creator, in window-list order) becomes the background, scaled to the canvas. An index
// past the list leaves everything as it was.
void set_background_image(int16_t index, canvas* c);
// The action of a submenu item: the item's number is the document's position.
void set_brush_creator_background_image_command(CommandInvocation* invocation);
// Refills the submenu with the open documents from first_window on; no item is checked after.
void rebuild_background_image_menu(TbxWindowRecord* first_window);
int32_t get_background_color();
void set_background_color(int32_t color);

// The menu-update procedures: each item is checked while its background is the current one.
void update_background_none_item(const MenuItemUpdateRecord* record);
void update_background_color_item(const MenuItemUpdateRecord* record);
void update_background_checkerboard_item(const MenuItemUpdateRecord* record);
void update_background_pattern_item(const MenuItemUpdateRecord* record);
void update_background_image_item(const MenuItemUpdateRecord* record);
