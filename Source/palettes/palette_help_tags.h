// The help tags of the classic palette windows: the one tag that may be open at a time,
// registered by whoever showed it; the text each kind of palette object gives for the point; and
// the hover delay of the palette windows, which shows the tag of the object under a pointer that
// has rested for more than 10 ticks.
#pragma once

#include <cstdint>
#include <string>

#include "ShortPoint.h"

struct PaletteRecord;
struct TbxEventRecord;
struct TbxWindowRecord;
class palette_obj;

// The registered tag window, null when none.
TbxWindowRecord* help_tag_window();
// Registers the window only when no tag is registered.
void set_help_tag_window(TbxWindowRecord* window);
// Disposes the registered tag and clears the registration; the disposed window, or null.
TbxWindowRecord* dismiss_palette_tooltip();

// The object's help text for the point (window coordinates), length-prefixed; empty for none.
void palette_object_help_text(palette_obj* object, unsigned char* text, ShortPoint point);
// The tag of the first object under the point (front-most first) that has a text, in the
// palette's window; null when none has one.
TbxWindowRecord* show_palette_help_tag(PaletteRecord* palette, ShortPoint point);
// Closes the palette tag on screen when what it describes has changed: the objects under its
// point now give another text (a row came or went under it) or none, or its palette is hidden.
void dismiss_stale_palette_tooltip();
// What the palette tag on screen says; empty when none shows (or another owner's tag does).
std::wstring palette_help_tag_text();
// While help tags are on: a pointer that moved more than 4 pixels, or a press, closes the tag;
// one at rest for more than 10 ticks shows the tag of the object under it. The event's point is
// in the palette window's coordinates.
void run_help_tag_delay(PaletteRecord* palette, const TbxEventRecord* event);
// At the end of a run: the tag goes and the pointer's rest and press over the palettes are
// forgotten, so that a start after it begins as the first did.
void forget_palette_help_tags();
bool help_tags_enabled();
// The help-tags preference set (on non-zero) or turned over, and the preference record written
// at once. The other preference flags stay as they were: the colour palette's form is kept there.
void set_help_tags(uint8_t on);
void toggle_help_tags();

constexpr int16_t kHelpTagRestTicks = 10;
constexpr int16_t kHelpTagMoveSlop = 4;
