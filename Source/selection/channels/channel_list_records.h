// The session commands of the channel list: a row selected ("select_mask") and a row's
// attributes set ("mask_attributes": visibility and, for masks, colour, opacity, name and the
// inverted view). A row is named by its kind and its place among the rows of that kind.
#pragma once

#include <cstdint>

class canvas;
struct ChannelEntry;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kSelectMaskOpcode = 282;
constexpr int16_t kMaskAttributesOpcode = 290;
constexpr int32_t kSelectMaskLength = 12;
// The header and eight 16-bit fields with the colour; then the padded name.
constexpr int32_t kMaskAttributesLength = 24;

// A click on the row. On its eye: the row is shown or hidden and its attributes recorded. Beside
// it: nothing for the selected row; a hidden row is shown first (a canvas channel or the image
// alone, the other canvas channels hidden), then selected and recorded.
void activate_channel_entry(canvas* c, ChannelEntry* entry, bool in_eye_box);
// A select_mask record of a row of the current document (nothing for another document, no row
// or a row not in the list).
void record_select_mask(const canvas* c, const ChannelEntry* entry);
// The row's mask_attributes record with its present values.
void record_mask_attributes(const ChannelEntry* entry);

bool select_mask_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool mask_attributes_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
