// The reference registry: objects of the program named by 32-bit ids, so that a 32-bit
// reference slot (a window's refCon, a handler record's owner field) can name an object on
// a 64-bit build. Ids are never 0 and are not reused while the object stays registered.
#pragma once

#include <cstdint>

struct TbxWindowRecord;

// Registers the object (an object already registered keeps its id) and stores its id in the
// slot; a null object stores 0. A null slot registers nothing.
void SetRefConPtr(int32_t* slot, void* object);
// The id stored in the window's reference slot (0 for no window).
int32_t GetRefConId(TbxWindowRecord* window);
// The object registered under the id, or null (0 and unknown ids).
void* ResolveRefCon(int32_t id);

// Removes the object from the registry: ids that named it then resolve to null. Owners call
// it when they are destroyed, so that a slot nobody cleared cannot reach freed memory.
void tbx_forget_refcon(void* object);

// A debugging message (length-prefixed, system code page) for the debugger's output.
void tbx_debug_message(const unsigned char* message);
