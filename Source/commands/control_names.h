// The names of palette controls and their identifiers, as the palette resources name the
// controls their objects bind to and the owner-drawn areas their procedures.
#pragma once

#include <cstdint>

// The identifier of a control name, -1 for a name the table does not hold.
int16_t control_id_from_name(const char* name);
