// Text on the system clipboard, as the text layers cut, copy and paste it and the Edit menu asks
// after it: bytes in the system's code page.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// The bytes up to the text's 0 become the clipboard's text; nothing while an export of the
// private clipboard is asking its size question. False when the clipboard could not take it.
bool put_text_on_system_clipboard(const char* text);
// A new handle holding the clipboard's text and a terminating 0; null when it holds none or memory
// is short. The caller frees it with tbx_free_handle.
TbxHandle get_text_from_system_clipboard();
// The byte count of the clipboard's text, 0 when there is none.
int32_t system_clipboard_text_length();
