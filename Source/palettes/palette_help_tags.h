// The one help tag of the palettes that may be open at a time, registered by whoever showed it.
#pragma once

struct TbxWindowRecord;

// The registered tag window, null when none.
TbxWindowRecord* help_tag_window();
// Registers the window only when no tag is registered.
void set_help_tag_window(TbxWindowRecord* window);
// Disposes the registered tag and clears the registration; the disposed window, or null.
TbxWindowRecord* dismiss_palette_tooltip();
