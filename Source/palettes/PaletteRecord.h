// One open palette window of the classic palettes: its window id and its Toolbox window, its list
// of palette objects, how far its content is scrolled, its flags and where its content shows, its
// resource file, and the page it shows with that page's first radio group.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "palettes/palette_obj.h"

struct TbxWindowRecord;
struct RadioGroupRecord;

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
  // The first radio group of the page shown (a property-bar page's tool group); null when the
  // page has no objects.
  RadioGroupRecord* page_radio_group = nullptr;
};
