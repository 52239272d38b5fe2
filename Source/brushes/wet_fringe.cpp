#include "brushes/wet_fringe.h"

int32_t wet_fringe_value = 0x10000;
