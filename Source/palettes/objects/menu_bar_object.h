// The palette menu bar (kind 26): a row of up to five titles of installed menus drawn in the
// system's menu colours. Pressing a title pops its menu up below it, and moving the pointer
// sideways along the bar while a menu is open moves to the neighbouring menu, as in a window's
// own menu bar. The chosen item is performed like a menu-bar choice.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "palettes/palette_obj.h"
#include "tbx_menu.h"
#include "tbx_menu_watch.h"

class PaletteRecordReader;

constexpr int kMenuBarMostTitles = 5;

// How the bar's menus are tracked: the layer's watched pop-up unless a test plays the user.
using MenuBarTracker = int32_t (*)(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item,
                                   TbxMenuPointerProc moved, void* data, bool* ended);
MenuBarTracker& menu_bar_tracker();

class menu_bar_object : public palette_obj {
 public:
  explicit menu_bar_object(PaletteRecordReader& reader);

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 28; }

  // The titles that count: up to the last position whose menu is installed (0 when none is).
  int16_t InstalledTitles() const;
  // Where title c begins in the window, its own offset included.
  int16_t TitleLeft(int16_t c) const;

  int16_t first_title_offset = 0;
  int16_t title_spacing = 0;
  int16_t title_count = 0;
  int16_t menu_ids[kMenuBarMostTitles] = {};
  int32_t reserved_a = 0;
  int32_t reserved_b = 0;
  int16_t reserved_c = 0;
  int16_t reserved_d = 0;
};

// The shift of a title: its menu's 'MENU' resource name read as a decimal number, 0 when the name
// is not one (or there is no such resource).
int16_t menu_title_offset(int16_t menu_id);
