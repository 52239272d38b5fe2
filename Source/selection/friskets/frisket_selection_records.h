// The session commands that carry a whole frisket list ("frisket_selection", which replaces the
// selection) and one frisket ("incremental_frisket_selection", which combines it with the
// selection), with the text form of a frisket block that both print and parse.
#pragma once

#include <cstdint>
#include <vector>

#include "scripts/script_registry.h"

class canvas;
struct Frisket;
struct ScriptTextCursor;

constexpr int16_t kFrisketSelectionOpcode = 26;
constexpr int16_t kIncrementalFrisketSelectionOpcode = 293;
// Sub-code of a record that asks for an undo step.
constexpr int16_t kFrisketRecordUndo = 0x100;
// Undo kinds of the played records.
constexpr int16_t kFrisketSelectionUndoKind = 240;
constexpr int16_t kIncrementalSelectionUndoKind = 293;
// The image buffer a parse starts with (a record carries all of it).
constexpr int32_t kFrisketParseBuffer = 32000;
// Incremental operations: 0 replaces, 2 subtracts, any other adds.
constexpr int16_t kIncrementalReplace = 0;
constexpr int16_t kIncrementalSubtract = 2;

bool frisket_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool incremental_frisket_selection_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                           void* argument);

// Parses one frisket block (the cursor stands after its "frisket" word) into the image at
// offset, growing it as needed; the bytes written with its holes' records, or -1.
int32_t parse_frisket_text(ScriptTextCursor* cursor, std::vector<uint8_t>& image, int32_t offset);
// Prints the block of the record at offset and, in turn, its holes'; false for a record that
// does not lie inside the image.
bool print_frisket_text(const std::vector<uint8_t>& image, int32_t offset);

// The marked and active friskets of the current canvas, to every recording session, as a
// frisket_selection record (with an undo step when asked).
void record_frisket_selection(bool create_undo);
// The frisket, made active and marked, combined with the canvas's selection by op (replace, add or
// subtract); the canvas takes it over (a pixel selection takes it into its mask and frees it).
void combine_frisket_with_selection(canvas* c, Frisket* f, int16_t op);
// One frisket combined with the selection by op, to every recording session.
void record_incremental_frisket_selection(Frisket* f, int16_t op, int16_t antialias, bool create_undo);
