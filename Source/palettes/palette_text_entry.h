// The palette text field being typed into: one at a time, program-wide. A palette that opens a
// field for typing registers it here; a click into a document or another field ends it.
#pragma once

#include <cstdint>
#include <string>

#include "tbx_textedit.h"
#include "TbxEventRecord.h"

class palette_obj;
struct PaletteRecord;

// What ends a field: its value is read and applied (commit) or dropped.
using PaletteTextCommit = void (*)(TbxTextEditHandle field, bool commit);

struct PaletteTextEntry {
  TbxTextEditHandle field = nullptr;
  PaletteTextCommit end = nullptr;
  // The text the field showed when typing began: Escape, or a number field left without a
  // number, puts it back.
  std::string before;
  // The field stands for a number: it is never committed without one.
  bool number = true;
};

// The field being edited; null when none.
TbxTextEditHandle palette_text_entry_active();
// The field, being edited, was given a value set elsewhere: left as it now stands it performs
// nothing when its entry ends, as a field left as it was.
void palette_text_entry_shown_again(TbxTextEditHandle field);
// The palette object being typed into (an edit field, a slider's number box, or an object that
// takes keys of its own); null when none.
palette_obj* active_palette_text_entry();
// The object's command text (length-prefixed) as the menu state compares it with the menu
// commands: the command name of the kinds that carry one, an empty text for null and every other
// kind.
void palette_object_command_text(const palette_obj* object, unsigned char* text);
// field becomes the one being edited; one still open is ended (committed) first. number: the
// field holds a number (a slider's box, a ranged or drop-down field), not a free text.
void begin_palette_text_entry(TbxTextEditHandle field, PaletteTextCommit end, bool number = true);
// Ends typing in the field: its text-edit record is deactivated and the value committed. A number
// field whose text holds no digit (emptied, or only a sign) is not committed: it gets back the
// text it had, so that clearing a box never sets a value of 0 by itself. A field whose text is
// the one it had when typing began is not committed either: nothing was typed, nothing is done
// or recorded.
void end_palette_text_entry();
// Escape: the field gets back the text it had when typing began and the entry ends uncommitted.
void cancel_palette_text_entry();
// A key with the command (Control) modifier (the event message) for a field being typed into: A
// selects the field's whole text, X, C and V cut, copy and paste it, Z gives back typed_from (the
// text it showed when typing began); false for every other key and for a null field, which leaves
// the key to the menu shortcuts. Every text field of the program keeps these keys by this one
// table.
bool text_field_command_key(TbxTextEditHandle field, uint32_t message, const std::string& typed_from);
// The same for the palette text field being typed into; false when none is open.
bool palette_text_entry_command_key(uint32_t message);
// Makes the palette's window the current port with black text on white, as a field being typed
// into is drawn: the port may still hold the grey of a disabled label drawn before it, and a box
// typed in grey looks as if it took no keys.
void set_typing_colours(PaletteRecord* palette);
// A key for the palette object that took the keys without a text field (the colour wheel after
// a click on it); false when there is none or it does not take the key.
bool palette_object_key(const TbxEventRecord& key);
// A key (the event message: character in the low byte) typed into the field; false only when no
// field is open. Escape cancels the entry.
bool palette_text_entry_key(uint32_t message, bool auto_repeat);
