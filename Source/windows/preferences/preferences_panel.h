// One panel of the Preferences dialog while it runs: every panel is its own dialog template
// shown at the same place on the screen, with the panel pop-up (menu 190) that switches to
// another panel. The panels of other areas (brush tracking, shortcuts, shapes) run through it too.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "app/dialogs/legacy_popup.h"
#include "tbx_dialog.h"
#include "TbxEventRecord.h"

// What a panel answers: the next panel (1 to 8), or OK or Cancel.
constexpr int16_t kPreferencesPanelCount = 8;
constexpr int16_t kPreferencesOk = 9;
constexpr int16_t kPreferencesCancel = 10;

constexpr int16_t kPanelGeneral = 1;
constexpr int16_t kPanelTracking = 2;
constexpr int16_t kPanelShortcuts = 3;
constexpr int16_t kPanelUndo = 4;
constexpr int16_t kPanelShapes = 5;
constexpr int16_t kPanelOptions = 6;
constexpr int16_t kPanelDisplay = 7;
constexpr int16_t kPanelMemory = 8;

constexpr int16_t kPanelPopupMenu = 190;

// Where the panels stand on the screen (their top-left), shared by every panel and kept between
// runs of the dialog.
ShortPoint& preferences_panel_position();

// The user-item procedure of the etched frames of every panel: the rectangle one pixel up in the
// button-shadow colour, then one pixel right and down in the button-highlight colour.
void draw_etched_item_frame(TbxDialogPtr dialog, int16_t item);

class PreferencesPanel {
 public:
  // Loads the template at the panel position with the pop-up at popup_item (the current panel
  // checked), shows it and takes the main menus out of use. A missing template leaves the panel
  // closed (ok() false), and it answers Cancel.
  PreferencesPanel(int16_t template_id, int16_t panel, int16_t popup_item);
  // Keeps the panel's place, frees it and gives the menus back.
  ~PreferencesPanel();
  PreferencesPanel(const PreferencesPanel&) = delete;
  PreferencesPanel& operator=(const PreferencesPanel&) = delete;

  bool ok() const { return dialog_ != nullptr; }
  TbxDialogPtr dialog() const { return dialog_; }
  void* item(int16_t number) const;
  // The item the user hit next, or 0 when the event went to the other windows (the palettes
  // take their clicks while a panel is up); the event into taken when given.
  int16_t next_item(TbxEventRecord* taken = nullptr);
  // For a hit on the panel pop-up: the panel chosen in it, 0 when the choice stayed.
  int16_t chosen_panel();
  int16_t popup_item() const { return popup_item_; }

 private:
  TbxDialogPtr dialog_ = nullptr;
  LegacyPopup popup_;
  int16_t panel_ = 0;
  int16_t chosen_ = 0;
  int16_t popup_item_ = 0;
  int16_t script_ = 0;
};
