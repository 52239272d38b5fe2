// Named fields of the preference record that the document windows and their dialogs read and
// change. The record is the stored byte image; these give its fields the names of their use.
#pragma once

#include <cstdint>

#include "app/files/preferences.h"

// Help tags and control tooltips are shown (1 after every load).
uint8_t& show_tooltips_byte();
// New document windows open maximised; the document windows' maximise and restore set it.
uint8_t& open_windows_maximised();
// The four quick-clone option bits (Clone Source, Tracing Paper, Clear Canvas, Clone Brush).
uint8_t& quick_clone_options();
// The painting cursor follows the enhanced brush ghost (cursor 155) while this is set.
uint8_t& enhanced_ghost_cursor_switch();
// A copy of the old file is kept as a backup when a document is saved over it.
uint8_t& create_backup_on_save();

// Where the fields lie in the 712-byte record.
constexpr int kShowTooltipsOffset = 654;
constexpr int kOpenWindowsMaximisedOffset = 71;
constexpr int kQuickCloneOptionsOffset = 72;
constexpr int kEnhancedGhostCursorOffset = 704;
constexpr int kCreateBackupOffset = 705;
