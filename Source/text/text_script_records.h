// The session-script commands that edit a text layer's characters, each with a fixed
// big-endian record after its 8-byte header: text_clear (318), text_cut (316) and text_delete
// (311) carry the selection they acted on, text_char (310) that selection and the character,
// text_paste (317) that selection and the pasted text. The recorders append the record to every
// recording session; play-back acts on the current canvas's current layer when it is a text
// layer and does nothing otherwise.
#pragma once

#include <cstdint>

struct ScriptRecordHeader;
struct ScriptSession;
class canvas;
class text_cruiser;

constexpr int16_t kTextCreateOpcode = 309;
constexpr int16_t kTextCharOpcode = 310;
constexpr int16_t kTextDeleteOpcode = 311;
constexpr int16_t kTextCutOpcode = 316;
constexpr int16_t kTextPasteOpcode = 317;
constexpr int16_t kTextClearOpcode = 318;

// A new text layer at (x, y), 16.16 document pixels.
void record_text_create(int32_t x, int32_t y);
void record_text_char(int32_t selection_start, int32_t selection_end, uint32_t code);
void record_text_delete(int32_t selection_start, int32_t selection_end);
void record_text_clear(int32_t selection_start, int32_t selection_end);
void record_text_cut(int32_t selection_start, int32_t selection_end);
void record_text_paste(int32_t selection_start, int32_t selection_end, const char* text);

// True with the current canvas and its current text layer; false with a null layer (and a null
// canvas when no document is open).
bool current_text_layer(canvas** document, text_cruiser** layer);
bool current_text_layer_of(canvas** document, text_cruiser** layer);
// The steps that end a played-back text change: channels, layer controls, memory, menus.
void text_refresh_tail();

bool text_create_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool text_char_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool text_delete_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool text_clear_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool text_cut_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool text_paste_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
