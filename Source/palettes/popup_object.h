// The palette pop-up object (kind 9): a labelled box that pops a menu up and performs its command
// when the choice changes. Its value as a palette object is the pop-up's item number less one.
// When its record asks for it (procedure -1) the set-up procedure registered for its bind name
// fills and installs its menu.
#pragma once

#include "palettes/PaletteObjectKind.h"

#include <cstdint>

#include "app/dialogs/legacy_popup.h"
#include "palettes/objects/palette_buttons.h"
#include "palettes/palette_obj.h"

using PopupPreparation = void (*)(LegacyPopup* popup);


class popup_object : public palette_obj {
 public:
  popup_object() { popup.value_ptr = &item_value; }
  explicit popup_object(PaletteRecordReader& reader);
  ~popup_object() override;

  bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass) override;
  bool Click(TbxEventRecord* event) override;
  void WriteRecord(uint8_t*& cursor, bool big_endian) override;
  int32_t RecordSize() override { return 220; }
  void Moved(int16_t dh, int16_t dv) override;
  void FitToContent() override;
  void PaletteResized(int16_t dh, int16_t dv) override;
  bool QueryB() override { return true; }
  bool QueryD() override { return true; }
  int16_t GetShortValue() override { return static_cast<int16_t>(item_value - 1); }
  void GetText(unsigned char* text) override;
  void Bind(bool bind) override;
  void SetShortValue(int16_t value, bool now) override;
  void SetEnabled(bool enabled, bool now) override;
  void SetPalette(PaletteRecord* palette) override;
  // Runs the procedure registered for the bind name, when there is one.
  void SetUp();

  LegacyPopup popup;
  int16_t item_value = 1;
  int16_t procedure_id = -1;
  uint8_t kept_byte = 0;
  uint8_t titled = 0;
  uint8_t disabled = 0;
  unsigned char note[kPaletteLongName] = {};
  unsigned char command_name[kPaletteLongName] = {};
  unsigned char bind_name[kPaletteLongName] = {};
};

// What the pop-up and the picture menu share: the value as the item number less one (marks kept
// in line, a redraw on a change), and the palette window as the pop-up's window.
void set_popup_object_value(palette_obj& object, LegacyPopup& popup, int16_t& item_value, int16_t value, bool now);
void set_popup_object_palette(palette_obj& object, LegacyPopup& popup, PaletteRecord* palette);

// The set-up procedures of the pop-ups and picture menus, registered by control name (the brush
// library registers those of "Brush Method" and "Brush Submethod") and found by the control of the
// widget's bind name; null when none is registered.
class rect_picture_menu_object;
void register_popup_preparation(const char* control_name, PopupPreparation procedure);
PopupPreparation popup_setup_proc(const popup_object* popup);
PopupPreparation picture_menu_setup_proc(const rect_picture_menu_object* menu);

// The menus the palette pop-ups loaded for themselves (those of one id are shared by every pop-up
// that shows it): uninstalled and freed at the end of the run, after every palette is gone.
void release_palette_popup_menus();
// The menu of the id among the pop-up menus: the one installed there, or loaded, installed and
// kept until release_palette_popup_menus; null when there is no such menu.
TbxMenuHandle popup_menu_kept(int16_t id);
