// Text on the system clipboard, as the text layers cut, copy and paste it: bytes in the portable
// character set.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

// False when the clipboard could not take the text.
bool put_text_on_clipboard(const char* text, int32_t length);
// A handle holding the clipboard's text and a terminating 0; null when it holds none or memory
// is short. The caller frees it with tbx_free_handle.
TbxHandle get_clipboard_text();
