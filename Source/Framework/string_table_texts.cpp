/*
 * Free functions that pass each call on to the string table or palette-visibility singleton; only
 * the text lookup adds a step, narrowing the result with w_to_mb.
 */
#include "Framework/string_table_texts.h"

#include "Framework/PaletteVisibilitySources.h"
#include "Framework/StringTable.h"
#include "QZCharset.h"

std::string lookup_ui_text_narrow(const std::wstring& category, const std::wstring& key) { return w_to_mb(StringTable::Instance()->Lookup(category, key)); }

bool palette_visibility_flag(int16_t palette) { return PaletteVisibilitySources::Instance().IsVisible(palette); }

void toggle_sketch_pad_palette(int16_t palette) { PaletteVisibilitySources::Instance().Toggle(palette); }
