// The operations of a text layer's record that the rest of the program calls: making and
// destroying it, editing its characters, caret and selection (each edit ends with the layer's
// rectangle brought in line with the text), laying it out again and naming the layer after it.
#pragma once

#include <cstdint>

class canvas;
class cruiser;
class text_cruiser;
struct TextRecord;

constexpr int16_t kTextLayerNameList = 636;

// A new record for the layer: the current colour, the default font, the palette's point size;
// setup_failed is set when it could not be laid out.
TextRecord* new_text_record(text_cruiser* layer, canvas* document);
void delete_text_record(TextRecord* record);
// Repaints the part of the document window that the record's text layer covers.
void redraw_text_record_area(const TextRecord* record);

// The pixel size that a point size gives at the canvas resolution.
float pixel_size_for(const TextRecord& record, float point_size);
void text_select_range(TextRecord* record, int32_t start, int32_t end);
void text_set_caret(TextRecord* record, int32_t position);
// The selected characters go; then the layer follows the text.
void text_delete_selection(TextRecord* record);
// One character at the caret, replacing the selection; then the layer follows the text.
int16_t text_insert_char(TextRecord* record, uint16_t code, bool record_it);
// The glyphs placed again, and the caret blinking anew.
void text_relayout(TextRecord* record);
// The layer holds no characters.
bool text_is_empty(const cruiser* text_layer);
// The text colour and the shadow colour, two values in a row.
uint32_t* text_record_colours(TextRecord* record);
// The layer's name: the first 1024 bytes of its text, returns made blanks.
void name_text_layer_from_text(cruiser* text_layer);
// The layer's rectangle follows the laid-out text, grown by a pixel; marked changed.
void update_text_layer_bounds(TextRecord* record);

constexpr int16_t kTextColorSelectorControl = 380;
// The current colour reaches the text: when the current document's current layer is a text layer
// being edited (selected, under the text tool) its text takes the main colour and its area is
// redrawn; then the text colour selector (380) is redrawn, at once while a drag goes on (live).
void text_layer_color_changed(bool live);
