// One open palette window of the classic palettes: its window id and its Toolbox window, its list
// of palette objects, how far its content is scrolled, its flags and where its content shows, its
// resource file, and the page it shows with that page's first radio group.
#pragma once

#include <cstdint>
#include <vector>

#include "ShortRect.h"
#include "palettes/palette_obj.h"

struct TbxWindowRecord;
struct PaletteRadioGroup;
struct WindowHandlerRecord;

// Frame bits of `flags`: the content is inset by a one-pixel frame (0x1), keeps a strip at the
// right (0x2), has a size box (0x4), or a strip at the bottom (0x10).
constexpr uint32_t kPaletteFramed = 0x1;
constexpr uint32_t kPaletteRightStrip = 0x2;
constexpr uint32_t kPaletteSizeBox = 0x4;
// Zooming takes the current page's sizes; the window was moved up to grow (by upward_shift).
constexpr uint32_t kPaletteZoomByPage = 0x8;
constexpr uint32_t kPaletteMovedUp = 0x20;
// A card window: inset content with the scroll bar's column free, and the scroll bar itself.
constexpr uint32_t kCardWindowFlags = kPaletteFramed | kPaletteRightStrip;

// One page of a paged palette: its id (the page number objects carry), its own object list and
// its size.
struct PalettePageRecord {
  int16_t id = 0;
  TQueue objects{};
  // The page's size; 0 for a page shown at the palette's own size.
  int16_t width = 0;
  int16_t height = 0;
  int16_t zoomed_width = 0;
  int16_t zoomed_height = 0;
  uint8_t zoomed = 0;  // showing its zoomed size
  unsigned char title[64] = {};  // length-prefixed
  std::vector<PaletteRadioGroup*> radio_groups{};
  // The first of the radio groups the page's record names (a property-bar page's tool group),
  // owned by the palette; null when it names none.
  PaletteRadioGroup* first_radio_group = nullptr;
};

// The last score card's bottom edge is shared with the palette's frame: one pixel less to scroll.
constexpr uint32_t kPaletteSharesLastCardEdge = 0x10;

struct PaletteRecord {
  int16_t id = 0;
  TbxWindowRecord* window = nullptr;
  TQueue objects{};           // the sentinel of the palette's object list
  int16_t scroll_offset = 0;  // how far the content is scrolled, in pixels
  uint32_t flags = 0;
  ShortRect content_rect{};   // where the content shows, in the window
  int16_t resource_file = -1;  // -1: none of its own
  int16_t current_page = 0;
  // The record of the page shown; null for a palette without pages (current_page 0).
  PalettePageRecord* page_record = nullptr;
  // The first radio group of the page shown (a property-bar page's tool group); null when the
  // page has no objects.
  PaletteRadioGroup* page_radio_group = nullptr;
  // What the palette resource gave: the palette's name (length-prefixed), its content size, its
  // pages and the radio groups of the palette and its pages (all owned by the palette).
  unsigned char name[64] = {};
  int16_t width = 0;
  int16_t height = 0;
  std::vector<PalettePageRecord*> pages{};
  std::vector<PaletteRadioGroup*> radio_groups{};
  WindowHandlerRecord* handlers = nullptr;  // the window's handler record, owned
  uint8_t reserved_flag = 0;
  uint8_t shown = 0;   // meant to be shown
  uint8_t zoomed = 0;  // showing its zoomed size
  int16_t reserved_number = -1;
  // New objects of the window are numbered with it.
  int16_t object_count = 0;
  int16_t zoomed_width = 0;
  int16_t zoomed_height = 0;
  // How far the window was moved up to grow (negative); valid while kPaletteMovedUp is set.
  int16_t upward_shift = 0;
  // Placed, hidden, at the spot where windows that start hidden wait: shown for the first time,
  // it moves clear of the card windows already shown there.
  bool waiting = false;
  // The number of the resource it was read from (0: made by the program).
  int16_t resource_id = 0;
};
