// The Get Info dialog (dialog 1002) of the current document: its file path, and the default
// address that the image-map exporters write as the map's default area, with the switch that
// decides whether they write it.
#pragma once

#include <cstdint>

constexpr int16_t kGetInfoDialog = 1002;

// Nothing without a current document or the dialog's template. OK stores the address and the
// switch and marks the document changed; Cancel changes nothing.
void get_info_dialog();
