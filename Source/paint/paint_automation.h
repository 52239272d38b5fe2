// Program-wide state of the painting host that the shell's start-up, application switch and
// shutdown touch: the automatic cloning loop's run flag and the watercolour random buffer.
#pragma once

#include <cstdint>

// 1 keeps the automatic cloning loop running; the program's going to the background clears it.
uint8_t& automatic_cloning_flag();

// Allocates `count` floats in [0, 1) once per run and fills them; false when the allocation is
// refused. A buffer that exists is kept as it is.
bool fill_watercolour_random_buffer(int32_t count);
// Frees the buffer (array delete) and clears its pointer.
void free_watercolour_random_buffer();
const float* watercolour_random_buffer();
int32_t watercolour_random_count();
