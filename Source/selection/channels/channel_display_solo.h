// Showing the selected mask channel by itself while a tonal command previews it, and putting the
// channel display back afterwards.
#pragma once

// true: remembers how the current canvas shows its image and channels and shows the selected
// channel alone, as grey; false: the channels marked visible before and the remembered image
// display come back. Nothing happens without a current canvas or a selected mask channel.
void set_channel_display_solo(bool solo);
