// The modal state of the menus: while a modal dialog, a playback or another modal activity runs,
// the main menus are out of use and the interface items know it. Interface thread only.
#pragma once

// True takes the main menus out of use, false gives them back. The calls do not nest: the first
// call with false gives the menus back whatever number of calls with true came before.
void disable_main_menus(bool entering_modal_state);
