// Choosing the tile engine's combine procedure for one item from its settings: opacity, the
// mask-view flag, composite method, its own transparency used (plain or inverted) and the
// drawing limits of the selection.
#pragma once

#include <cstdint>

class cruiser;
class picture;

// accumulate: the procedures also build up the transparency (source over destination) where
// the destination's mask is not used, for a transparent result.
void setup_layer_combine_for_document(picture* item, uint8_t accumulate);
// The same for a shape's stroke (stroke set) or fill: its opacity and composite method of that
// part. Nothing for an item that is no shape.
void setup_shape_combine(const cruiser* item, uint8_t stroke);

// Workspace archives: the archive's path is its name, then "." and the extension when one is
// given (callers keep the whole within 259 characters). 0 when the archive library did it, -36
// (the file calls' input/output error) when it is missing or failed.
constexpr int32_t kArchiveFailed = -36;
int32_t unzip_archive_to_folder(const char* archive_name, const char* extension, const char* folder);
int32_t zip_folder_to_archive(const char* folder, const char* archive_name, const char* extension);
