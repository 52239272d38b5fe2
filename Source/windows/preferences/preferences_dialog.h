// The Preferences dialog: eight panels run one after another until the user confirms or
// cancels. The settings are edited in local copies; only OK writes them back, into the
// preference record, the tile engine, the undo pool, the 'PSTS' resource and the panels that
// other areas own.
#pragma once

#include <cstdint>
#include <string>

#include "windows/preferences/PstsSettings.h"

struct PreferenceRecord;

constexpr int16_t kGeneralPanelTemplate = 21;
constexpr int16_t kUndoPanelTemplate = 56;
constexpr int16_t kOptionPanelTemplate = 53;
constexpr int16_t kDisplayPanelTemplate = 16;
constexpr int16_t kMemoryPanelTemplate = 12;

constexpr uint32_t kPstsType = 0x50535453;  // 'PSTS'
constexpr int16_t kPstsId = 1;

// The General panel's copy of the preference record's fields.
struct GeneralPreferences {
  unsigned char texts[4][64] = {};  // length-prefixed, up to 63 characters
  int16_t number_a = 1;             // 1..10
  float number_b = 1.0f;            // 1.0..10.0
  int16_t percentage_c = 25;        // 1..100
  uint8_t switches[10] = {};        // switches 1 to 10 as the panel shows them (on = 1)
  int16_t default_units = 1;
  int16_t cursor_kind = 0;          // 0..8
  uint16_t option_word = 0;
  int16_t cursor_set = 1;
  uint32_t colour = 0;
};

// The memory and scratch-disk panel's record.
struct MemoryPreferences {
  int32_t share = 80;           // percent of physical memory
  std::string scratch_volume;   // the mount point, whole
};

// Everything one run of the dialog edits.
struct PreferencesCopy {
  GeneralPreferences general;
  int16_t undo_levels = 5;
  PstsSettings display;
  MemoryPreferences memory;
};

void copy_general_preferences(const PreferenceRecord& record, GeneralPreferences& out);
// Stores the fields back with their conversions; true when switch 5 changed.
bool store_general_preferences(const GeneralPreferences& in, PreferenceRecord& record);

// Runs the dialog from the panel (1 to 8); nothing changes unless the user confirms.
void run_preferences_dialog(int16_t start_panel);

// The panels of this dialog; each answers the next panel, or OK (9) or Cancel (10).
int16_t run_general_preferences_panel(GeneralPreferences& record);
int16_t run_undo_preferences_panel(int16_t& levels);
int16_t run_option_preferences_panel(uint16_t& option_word);
int16_t run_display_preferences_panel(PstsSettings& record);
int16_t run_memory_preferences_panel(MemoryPreferences& record);

// 'PSTS' 1 of the content resource file, or the defaults when it is missing or short.
void read_psts_settings(PstsSettings& record);
// Replaces 'PSTS' 1; the old resource stays when the new one cannot be added. False then.
bool write_psts_settings(const PstsSettings& record);

// The volumes that can hold the scratch file: mounted, writable, local, fixed and with at least
// 20 MB free.
constexpr uint64_t kLeastScratchVolumeBytes = 20971520;
