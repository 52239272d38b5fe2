// Session records whose one argument is a length-prefixed name ("change_file" and friends).
#pragma once

#include <cstdint>

// The name's length byte and text, padded to an even length, behind a header of the opcode, to
// every recording session; nothing while none records or without a name.
void record_pstring(int16_t opcode, const unsigned char* name);
