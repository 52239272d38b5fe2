// Saving a document from the document windows' save prompt and the File menu: a plain save when
// the document has a file, else (or when that fails) Save As.
#pragma once

#include <cstdint>

class canvas;

// force_dialog: Save As even for a document with a file; alpha and confirm are handed to the
// writer. False when the document was not saved (the writer reported why; the document and its
// window stay as they were).
bool save_or_save_as(canvas* c, bool force_dialog, int16_t alpha, int16_t confirm);
