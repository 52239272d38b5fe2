// A document made a wrap-around pattern that is also the clone source, or made an ordinary
// document again: the Define Pattern command and the define_pattern (opcode 129) and
// toggle_pattern (289) session commands.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;
class canvas;

constexpr int16_t kDefinePatternOpcode = 129;
constexpr int16_t kTogglePatternOpcode = 289;

// The current document, when it is a pattern, stops being one; any other becomes a rectangular
// pattern and the clone source (recorded as toggle_pattern). With keep, a document that already
// was the clone source keeps following its movie.
void toggle_pattern_mode(bool keep);
// The document made a pattern and the clone source whatever it was.
void make_document_pattern(canvas* document, bool keep);
// The pattern selector's cell of that name made current; nothing for an empty name or none.
void select_pattern_cell_by_name(const unsigned char* name);

bool define_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool toggle_pattern_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
