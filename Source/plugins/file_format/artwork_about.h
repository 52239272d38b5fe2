// The vector artwork plug-in's about box: its dialog placed a third of the way down the main
// screen, with the plug-in's version drawn into one of its items.
#pragma once

#include <cstdint>

#include "tbx_dialog.h"
#include "tbx_rect.h"

struct PluginMessage;

namespace FileFormatAI {

constexpr int16_t kArtworkAboutDialog = 15360;
constexpr int16_t kArtworkAboutVersionItem = 3;
constexpr int16_t kArtworkVersion = 115;

// Where a box of the plug-in of the frame's size stands: centred across the main screen, its top
// a third of the way down the room below the menu bar.
ShortPoint artwork_box_position(const ShortRect& frame);

// 0 once the user closed the box; a resource error (beeped) when the template cannot be had, -108
// when the dialog cannot be made.
int32_t show_artwork_about_box(PluginMessage* message);
// The version number at the item's bottom left, in font 21 at 14 points.
void draw_about_version(TbxDialogPtr dialog, int16_t item);

}  // namespace FileFormatAI
