// Named fields of the preference record that the document windows and their dialogs read and
// change. The record is the stored byte image; these give its fields the names of their use.
#pragma once

#include <cstdint>

#include "app/files/preferences.h"

// Help tags and control tooltips are shown (1 after every load).
uint8_t& show_tooltips_byte();
// New document windows open maximised; the document windows' maximise and restore set it.
uint8_t& open_windows_maximised();
// The four quick-clone option bits (clear image, tracing paper, switch brush, clone colour).
uint8_t& quick_clone_options();
// The painting cursor follows the enhanced brush ghost (cursor 155) while this is set.
uint8_t& enhanced_ghost_cursor_switch();

// Where the fields lie in the 712-byte record.
constexpr int kShowTooltipsOffset = 654;
constexpr int kQuickCloneOptionsOffset = 72;
constexpr int kOpenWindowsMaximisedOffset = 73;
constexpr int kEnhancedGhostCursorOffset = 704;
