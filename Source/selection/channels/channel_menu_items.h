// The rows of the current canvas's channel list as items of a pop-up menu, so that a command can
// offer a channel as its source.
#pragma once

#include "tbx_menu.h"

// Appends one item per channel-list row after the canvas row (item k names
// nth_channel_entry(k, false)), after a separator when the menu is not empty.
void append_channel_menu_items(TbxMenuHandle menu);
