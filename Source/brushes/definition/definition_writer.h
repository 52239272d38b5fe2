// The brush-definition writer: a record as the line-oriented XML document the reader takes back,
// every attribute always written, one a line, in a fixed order, each value in its own form.
#pragma once

#include <ostream>

#include "brush_variant_record.h"

// Writes the document for the record; without_declaration leaves out the XML declaration (for a
// definition embedded in another file). The record is changed: a plug-in block the brush does
// not carry is cleared just before it is written. Reals are written in the "C" numeric locale,
// which stays switched for the call; afterwards the C run time has the user's default locale.
// The stream is flushed after every line and not otherwise checked.
void write_definition(BrushVariantRecord& record, std::ostream& out, bool without_declaration);
