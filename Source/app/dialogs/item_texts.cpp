/*
 * Moves numbers and texts in and out of dialog items through Pascal strings: a length byte and up
 * to 255 bytes in a 256-byte buffer.
 */
#include "app/dialogs/item_texts.h"

#include "app/text/pstring_helpers.h"
#include "tbx_dialog.h"

void set_item_text_number(void* item, int16_t value) { set_item_text_long(item, value); }

void set_item_text_long(void* item, int32_t value) {
  unsigned char text[256];
  item_text_from_long(value, text);
  tbx_set_item_text(item, text);
}

void set_item_text_real(void* item, double value) {
  unsigned char text[256];
  item_text_from_real("%7.1f", value, text);
  tbx_set_item_text(item, text);
}

// With 2 decimals, 12.5 shows as 12.50, with the system's separator.
void set_item_text_fixed7(void* item, double value, int16_t decimals) {
  unsigned char text[256];
  item_text_from_fixed(value, 7, decimals, text);
  tbx_set_item_text(item, text);
}

void set_item_text_fixed10(void* item, double value, int16_t decimals) {
  unsigned char text[256];
  item_text_from_fixed(value, 10, decimals, text);
  tbx_set_item_text(item, text);
}

std::string item_text_bytes(void* item) {
  // Zeroed, so the length byte reads as an empty text if the call writes nothing.
  unsigned char text[256] = {};
  tbx_get_item_text(item, text);
  return pstr_bytes(text);
}

void set_item_text_bytes(void* item, const std::string& text) {
  unsigned char p[256] = {};
  pstr_from_bytes(text, p);
  tbx_set_item_text(item, p);
}
