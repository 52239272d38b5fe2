// The document-level resources at the end of a native file's document section: the preview and
// the composite JPEG, paper colour and texture, annotations, note, seamless tiling, mosaic,
// rulers, guides, impasto lighting, the two grids, the auto-painting state, the colour profile
// and the colour flags, in that order.
#pragma once

class canvas;
struct RiffStreamState;

// Without a section state (the foreign-format writers' call) nothing is written.
void write_document_info_resources(canvas* doc, RiffStreamState* s, bool include_previews);
