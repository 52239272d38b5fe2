// The text layer operations the rest of the program calls besides the record's own: making a
// text layer, moving it, asking whether it holds characters, naming it after its text, and the
// current colour reaching the edited text.
#pragma once

#include <cstdint>

class TQZFont;
struct FloatRect;
class canvas;
class cruiser;
class text_cruiser;
struct FloatPoint;
struct TextRecord;
struct ViewTransform;

// The first font of the installed collection, or null when there is none.
TQZFont* first_installed_font();
// A text layer at point (h, v), 16.16 document pixels, rounded to whole pixels: an empty
// rectangle there with the text anchored at it. Null when no record or layout could be made.
text_cruiser* create_text_layer(int32_t h, int32_t v, canvas* document, ViewTransform* view);
// Moves the text by the vector (16.16, rounded to whole pixels) and brings the layer's rectangle
// to it; the layer is not made current.
void move_text_layer(text_cruiser* layer, int32_t dh, int32_t dv);
// The top-left corner of the laid-out text's drawn bounds, its shadow's joined when it shows:
// where the text's picture begins, whatever a view adds round it for the caret or the frame.
void text_layer_offset(const TextRecord* record, FloatPoint* out);
// The canvas's current layer when it is a selected text layer and the text tool is current: the
// text the Edit menu's commands act on. Null otherwise.
text_cruiser* text_layer_being_edited(canvas* document);
// The layer holds no characters.
bool text_is_empty(const cruiser* text_layer);
// The text colour and the shadow colour, two values in a row.
uint32_t* text_record_colours(TextRecord* record);
// The layer's name: its text with returns made blanks in the name format (item 636 of list 1),
// at most 31 characters.
void name_text_layer_from_text(cruiser* text_layer);

constexpr int16_t kTextColorSelectorControl = 380;
// The current colour reaches the text: a selected current text layer whose palette addresses
// the text takes the main colour (one undo step, recorded when the drag ends); then the text
// colour selector (380) is redrawn, at once while a drag goes on (live).
void text_layer_color_changed(bool live);
// A colour drag that reached the text only live ends here: the text takes the colour it ended on,
// its undo step is closed and the change recorded. Nothing when no such change is open.
void end_text_layer_color_drag();

// The editing steps that undo and redo replay on a text record, each as the typing and the
// Edit menu perform it. Positions are character indices, clamped to the text's length.
// The outlines laid out again, the layer's rectangle following them, the caret shown afresh.
void text_relayout(TextRecord* record);
// Selects the characters [start, end).
void text_select_range(TextRecord* record, int32_t start, int32_t end);
// An empty selection at the position.
void text_set_caret(TextRecord* record, int32_t position);
// The selected characters go; the layer's rectangle follows and the layer is redrawn.
void text_delete_selection(TextRecord* record);
// The text editor's Edit commands on the record being edited. Copy and cut put the selected
// characters on the system clipboard, paste inserts the clipboard's text at the selection;
// clear and cut do nothing without selected characters.
void text_edit_clear(TextRecord* record);
void text_edit_cut(TextRecord* record);
void text_edit_copy(TextRecord* record);
void text_edit_paste(TextRecord* record);
// One character at the caret (a double-byte character as lead byte * 256 + trail byte); the
// layer's rectangle follows and the layer is redrawn. record_it notes the typing for undo.
// Always 1.
int32_t text_insert_char(TextRecord* record, uint32_t code, bool record_it);

// The box a text layer's transform handles sit on: the bounds of its laid-out characters in
// document pixels. False when none is laid out.
bool text_layer_handle_box(const cruiser* text_layer, FloatRect* out);
