// Named fields of the legacy preference record: the readers the command table, the menu
// conditions and the brush keys use, and the fields the document windows and their dialogs read
// and change. The record is the stored byte image; each reads it at the moment of the call.
#pragma once

#include <cstdint>

#include "app/files/preferences.h"

// Help tags and control tooltips are shown (1 after every load).
uint8_t& show_tooltips_byte();
// New document windows open maximised; the document windows' maximise and restore set it.
uint8_t& open_windows_maximised();
// The four quick-clone option bits (clear image, tracing paper, switch brush, clone colour).
uint8_t& quick_clone_options();
// The painting cursor follows the enhanced brush ghost (cursor 155) while this is set: the
// enhanced-ghost byte itself.
uint8_t& enhanced_ghost_cursor_switch();

// Where the fields lie in the 712-byte record.
constexpr int kShowTooltipsOffset = 654;
constexpr int kQuickCloneOptionsOffset = 72;
constexpr int kOpenWindowsMaximisedOffset = 73;
constexpr int kEnhancedGhostCursorOffset = 661;
// The bit of the record's second byte that asks for the averaged zoomed-out display.
constexpr uint8_t kAveragedZoomedOutBit = 0x08;

// The days a recorded background session is kept before start-up deletes it (at least 1).
int16_t background_session_days();
// The step of the brush-size keys (the float at 656; 1.0 in a new record, and 1.0 when a stored
// record holds a step that is not positive).
double brush_size_step();
void set_brush_size_step_preference(double step);
// The opacity of the tracing paper, 0 to 1 (the float at 700; 0.5 in a new record).
double tracing_paper_opacity_preference();
void set_tracing_paper_opacity_preference(double opacity);
// The colour display mode: the bits 0x60 of the record's second byte (0, 0x20 or 0x40).
uint8_t colour_display_mode_bits();
// The bit 0x02 of the record's second byte: no tile write-back while the program is idle. No
// dialog sets it; a stored record may carry it.
bool no_idle_tile_writeback();
// The bit 0x08 of the record's second byte: a zoomed-out view averages the pixels each screen
// pixel covers instead of showing one of them (set in a new record).
bool averaged_zoomed_out_display();
