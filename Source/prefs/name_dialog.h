// The modal name dialog of presets and other named items: item 3 holds the proposed name,
// selected; OK (item 1) is dimmed while the name is empty, so Return or Enter accept only a
// name; Cancel is item 2. While it is open, events of other windows, updates and idle time go
// to the main dispatcher.
#pragma once

#include <cstdint>

// Names typed into the dialog are cut to this length.
constexpr int kPresetNameLength = 31;

// The name comes in as the proposal and goes out as typed, cut to 31 characters; true on OK.
// After Cancel the buffer holds the text as it last stood in the dialog, uncut. False, with
// nothing changed, when the dialog's template is missing.
// With a too-long alert, a longer name is refused with that message and the dialog stays. A
// title, when given, replaces the template's.
bool ask_preset_name(int16_t dialog_id, unsigned char* name, int16_t too_long_alert = 0,
                     const unsigned char* title = nullptr);
