// Rows of a mask channel read where they lie in the canvas.
#pragma once

#include <cstdint>

struct MaskChannel;

// count mask values of the canvas row from column on, each into byte byte_index (3: the top
// byte) of out; the other bytes are left as the database gives them. Without a mask plane the
// values are 0.
void mask_channel_get_mask(const MaskChannel* mask, int16_t row, int16_t column, int16_t count, uint32_t* out,
                           int16_t byte_index);
