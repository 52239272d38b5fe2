// Helpers around the core library's objects and the tile engine's memory: the small clean-ups
// and the retry that callers of a failed allocation share.
#pragma once

class TQZFile;
class TQZString;

// Asks the tile engine for 10000 free bytes; true when the caller may retry its allocation.
bool try_free_memory();

// Empties a core string held by value so its life can end; the object stays destructible.
void destroy_tqzstring(TQZString& string);
// Disposes of the file object when the pointer is set, and clears the pointer.
void dispose_qzfile(TQZFile** file);
void no_operation();
