// The typed resources at the end of every native section: writing them (data of the types in
// the resource byte-order table converted to file order as it goes) and finding them again.
#pragma once

#include <cstdint>

#include "tbx_basics.h"

struct RiffStreamState;
class canvas;

// The position of a type in the resource byte-order table (its first occurrence), -1 when the
// table does not list it.
int16_t riff_byte_order_index(uint32_t type);

// The stored name length of a length-prefixed name: 0 when empty, else the length byte and
// characters rounded up to even.
uint16_t riff_stored_name_length(const unsigned char* name);

// name: length-prefixed, or null for none. The caller's data is left in memory order.
void riff_write_resource(RiffStreamState* s, const void* data, int32_t length, uint32_t type, int16_t id,
                         const unsigned char* name);
void riff_write_handle_resource(RiffStreamState* s, TbxHandle block, uint32_t type, int16_t id,
                                const unsigned char* name);
// A new relocatable block with the resource's data in memory order (the caller frees it), or
// null. name_out (256 bytes, length-prefixed) receives the stored name; position_out the file
// position of the data. The stream stays usable when the resource is simply absent.
TbxHandle riff_find_resource(RiffStreamState* s, uint32_t type, int16_t id, unsigned char* name_out,
                             int64_t* position_out);

// True when a part of the section that its header places in the file lies past the file's end:
// a plane, the directory of further planes, or its resource list up to the zero word that ends
// it. A file cut short then loses layers, channels or settings, which the reader must not show
// as a whole document.
bool riff_section_cut_short(RiffStreamState* s);

// The document being read by the native reader (null otherwise): the tile engine frees memory
// for its resources as for the current document.
extern canvas* document_being_read;
