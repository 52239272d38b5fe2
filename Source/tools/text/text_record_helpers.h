// Three operations of a text record that the text tool and the text engine share: clearing the
// per-glyph flags, moving the record to a new origin (its placement transform rebuilt), and
// showing the caret at once with a fresh blink interval.
#pragma once

#include <cstdint>

struct TextRecord;

// The caret blinks every this many ticks.
constexpr uint32_t kTextCaretBlinkTicks = 34;

void clear_glyph_flags(TextRecord& record);
// The point is two single reals, horizontal first. Returns 0.
int32_t set_text_record_origin(TextRecord& record, const float point[2]);
// Returns the next blink time.
uint32_t show_text_caret(TextRecord& record);
