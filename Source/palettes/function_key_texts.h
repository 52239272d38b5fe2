// The texts of the twelve function keys: four per key, kept program-wide and stored as 'PFKY'
// resources 1 to 12 of the content resource file (256 bytes each, the four 64-byte strings).
#pragma once

#include <cstdint>

constexpr int16_t kFunctionKeyCount = 12;
constexpr int16_t kFunctionKeyTextCount = 4;
constexpr int16_t kFunctionKeyTextBytes = 64;
constexpr uint32_t kFunctionKeyType = 0x50464B59;  // 'PFKY'

// One key's texts, length-prefixed (up to 63 characters each).
struct FunctionKeyTexts {
  unsigned char texts[kFunctionKeyTextCount][kFunctionKeyTextBytes] = {};
};
static_assert(sizeof(FunctionKeyTexts) == 256);

// The record the shortcut panel of the preferences edits.
struct ShortcutPreferences {
  FunctionKeyTexts keys[kFunctionKeyCount];
  int16_t flags = 0;
};

FunctionKeyTexts* function_key_texts();
// Every key without texts.
void clear_function_keys();
// Reads 'PFKY' 1 to 12 of the content resource file into the table; a key without its resource
// keeps what it had.
void load_function_keys();
// Copies the table into the record and selects its first key (nothing for null).
void copy_function_keys_out(ShortcutPreferences* record);
// Copies the record into the table and writes the twelve resources (nothing for null); a resource
// of another size is replaced by one of 256 bytes.
void store_function_keys(const ShortcutPreferences* record);

// Copies the table into the record and sets its flag word to 1.
void prepare_shortcut_preferences(ShortcutPreferences& record);
// Copies the record back into the table and writes the twelve resources.
void apply_shortcut_preferences(const ShortcutPreferences& record);
