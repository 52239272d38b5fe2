// Every key the main dispatcher does not keep for itself ends here: it is offered, in turn, to
// the front document window's scale slider, to a palette text field being edited, to a text
// layer being typed into and to the keyboard shortcuts, and Return, Enter and Escape that nobody
// took go to the current tool's commit and cancel. Beside it the nudging of selections.
#pragma once

#include <cstdint>

#include "document/tree/FixedPoint.h"

struct TbxEventRecord;

// The key event as the dispatcher hands it on: modifiers (Toolbox bits), the message (character
// in the low byte, key code in the next) and whether the key repeats.
struct DocumentKeyEvent {
  uint32_t modifiers = 0;
  uint32_t message = 0;
  uint8_t auto_repeat = 0;
};

void handle_document_key(const DocumentKeyEvent& key);
// The dispatcher's name for the same record and handler.
using KeyEventArgs = DocumentKeyEvent;
void handle_key_event(const KeyEventArgs* key);
// A key with Command or Control that the text field being typed into (the front document
// window's zoom field or a palette's field) keeps for itself: Select All, the clipboard keys and
// the field's undo act on the field, never on the document behind it. False for every other key
// and when no field is open, which leaves the key to the shortcuts.
bool text_field_keeps_command_key(const DocumentKeyEvent& key);
// A key without Command or Control while a text layer is being typed into (selected and current
// under the text tool) goes into its text; false when it is not taken.
bool offer_key_to_text_layer(const DocumentKeyEvent& key);

class BrslEditArea;
// The edit area's window is minimised to its icon: nothing of its picture is in sight.
bool document_minimised(const BrslEditArea* area);

// The key value the shortcut tables are keyed by: the lower-cased character (the key code in
// bits 8 to 15 for a character outside '!'..'~') and the modifier bits.
uint32_t shortcut_key_value(const DocumentKeyEvent& key);

// The invocation a Move or Nudge command was run with, from its modifier bits on (its repeat
// flag suppresses a new undo step for layers).
struct NudgeInvocation {
  int32_t modifiers = 0;
  int32_t message = 0;
  uint8_t auto_repeat = 0;
};
// dx, dy: 16.16 document distances; times_ten multiplies them by ten.
void nudge_selection(const NudgeInvocation& invocation, int32_t dx, int32_t dy, bool times_ten);
// The offset the layer and frisket moves read during a nudge.
FixedPoint& nudge_offset();
