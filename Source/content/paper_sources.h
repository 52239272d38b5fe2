// The name of the paper texture whose preview the paper selector shows, published by name for the
// interface layouts ("current-texture-preview").
#pragma once

#include "Framework/DataSource.h"

Vantyr::Brisal::Framework::DataSource<TQZStringUTF8>& current_texture_preview_source();
