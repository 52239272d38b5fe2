// Small steps every palette widget takes when it draws or is clicked: whether its rectangle
// meets the area being drawn, making its palette window the current port, redrawing it at once
// and performing its command with the modifiers of the click.
#pragma once

#include "ShortRect.h"
#include "TbxEventRecord.h"

class palette_obj;

// False without a clip.
bool meets(const ShortRect& rect, const ShortRect* clip);
void make_palette_current(const palette_obj* object);
// Redraws the object's draw rectangle in its palette at once (nothing without a palette).
void redraw_now(palette_obj* object);
// Performs the length-prefixed command name with the object as its source.
void perform(const unsigned char* command_name, palette_obj* object, const TbxEventRecord* event);
