// The palette text field being typed into: one at a time, program-wide. A palette that opens a
// field for typing registers it here; a click into a document or another field ends it.
#pragma once

#include <cstdint>

#include "tbx_textedit.h"
#include "TbxEventRecord.h"

class palette_obj;

// What ends a field: its value is read and applied (commit) or dropped.
using PaletteTextCommit = void (*)(TbxTextEditHandle field, bool commit);

struct PaletteTextEntry {
  TbxTextEditHandle field = nullptr;
  PaletteTextCommit end = nullptr;
};

// The field being edited; null when none.
TbxTextEditHandle palette_text_entry_active();
// The palette object being typed into (an edit field, a slider's number box, or an object that
// takes keys of its own); null when none.
palette_obj* active_palette_text_entry();
// The object's command text (length-prefixed) as the menu state compares it with the menu
// commands: the command name of the kinds that carry one, an empty text for null and every other
// kind.
void palette_object_command_text(const palette_obj* object, unsigned char* text);
// field becomes the one being edited; one still open is ended (committed) first.
void begin_palette_text_entry(TbxTextEditHandle field, PaletteTextCommit end);
// Ends typing in the field: its text-edit record is deactivated and the value committed.
void end_palette_text_entry();
// A key for the palette object that took the keys without a text field (the colour wheel after
// a click on it); false when there is none or it does not take the key.
bool palette_object_key(const TbxEventRecord& key);
// A key (the event message: character in the low byte) typed into the field; false when no
// field is open or the key is not one a number field takes.
bool palette_text_entry_key(uint32_t message, bool auto_repeat);
