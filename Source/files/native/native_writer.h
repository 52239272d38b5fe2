// Writing a canvas and everything that belongs to it as one native document: the document
// section (its planes, channels and the document information), then a section for every item of
// the layer tree in the walk's order (bottom first), with the follow-ups of reference and
// plug-in layers and each layer mask in a section of its own after its item.
#pragma once

#include <cstdint>
#include <ostream>

class canvas;
class cruiser;
class cruiser_group;
struct LayerMask;
struct MaskChannel;
struct RiffStreamState;

// 0 when the file was written completely, 1 otherwise (after its message). With a null out the
// writer creates the document's file itself and releases it; a stream passed in stays the
// caller's and must start at position 0 of an empty file.
int16_t write_native_document(std::ostream* out, canvas* doc, bool include_document_info, bool include_previews);
// Gathers the byte statistics of the item's colour plane, writes the section's code tree and
// corrects the header's offsets; the node count, 0 when memory was short. The rows are read on
// the coding threads into buffers of their own, so the row buffer is not needed.
int16_t build_section_code_tree(RiffStreamState* s, cruiser* item, uint32_t* row, bool show_progress);
// The rows the items of a group add to the progress total (bounds of image layers brought up to
// date on the way).
int64_t count_progress_rows(cruiser_group* group);
// A layer mask as a section of its own; false (nothing written) without a mask or memory.
bool write_layer_mask_section(std::ostream* out, LayerMask* mask, bool uncompressed, bool has_next);
// The code tree of a layer-mask section from the whole mask; the node count, 0 when memory was
// short. As above, the coding threads keep their own row buffers.
int16_t build_mask_code_tree(RiffStreamState* s, MaskChannel* mask, uint8_t* row_bytes, uint32_t* row_pixels);
