// TextEdit: single-line edit records (dialog edit fields and the program's own fields). The
// record draws into the port that was current when it was made.
#pragma once

#include <cstdint>
#include <string>

#include "TbxTextEditRecord.h"

using TbxTextEditHandle = TbxTextEditRecord*;

// The longest line a record keeps.
constexpr int16_t kTbxTextMaxLength = 32767;

// Modes of tbx_text_set_style.
constexpr int16_t kTbxStyleFont = 0x1;
constexpr int16_t kTbxStyleFace = 0x2;
constexpr int16_t kTbxStyleSize = 0x4;
constexpr int16_t kTbxStyleColor = 0x8;

void tbx_init_text_edit();
// An empty record in the current port, its font that of the port; null without memory.
TbxTextEditHandle tbx_text_new(const ShortRect* destination, const ShortRect* view);
void tbx_text_dispose(TbxTextEditHandle te);
void tbx_text_activate(TbxTextEditHandle te);
void tbx_text_deactivate(TbxTextEditHandle te);
// point: local to the record's port. extend: keep the selection's anchor (Shift).
void tbx_text_click(ShortPoint point, bool extend, TbxTextEditHandle te);
// One typed character: printable ones replace the selection, 8 deletes backwards, 127 forwards,
// 28 / 29 move left / right, 1 and 30 go to the start, 4 and 31 to the end.
void tbx_text_key(int16_t character, TbxTextEditHandle te);
// Blinks the caret of an active record.
void tbx_text_idle(TbxTextEditHandle te);
void tbx_text_update(const ShortRect* rect, TbxTextEditHandle te);
void tbx_text_set_selection(int32_t start, int32_t end, TbxTextEditHandle te);
void tbx_text_set_alignment(int16_t just, TbxTextEditHandle te);
void tbx_text_get_style(int16_t offset, TbxTextStyle* style, int16_t* line_height, int16_t* ascent,
                        TbxTextEditHandle te);
void tbx_text_set_style(int16_t mode, const TbxTextStyle* style, bool redraw, TbxTextEditHandle te);
void tbx_text_auto_view(bool on, TbxTextEditHandle te);
// Replaces the whole text; the selection goes to its end.
void tbx_text_set_text(const void* text, int32_t length, TbxTextEditHandle te);
// The selection through the system clipboard as 'TEXT'.
void tbx_text_cut(TbxTextEditHandle te);
void tbx_text_copy(TbxTextEditHandle te);
void tbx_text_paste(TbxTextEditHandle te);

namespace tbx {
// The record's whole text; empty for null.
std::string text_edit_text(TbxTextEditHandle te);
// Points the record at a text the caller keeps (a dialog item's), the record's own text freed.
void text_attach(TbxTextEditHandle te, TbxHandle text, const ShortRect* rect);
// Hands an attached text back; the record gets an empty text of its own.
void text_detach(TbxTextEditHandle te);
void draw_text_edit(TbxTextEditHandle te);
}  // namespace tbx
