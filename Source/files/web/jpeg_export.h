// JPEG encoding of a document's colour plane into a byte stream, with the web export's two
// quality values (0 to 1; the first sets the JPEG quality, the second the chroma detail: below
// 0.5 the colour is sampled at half resolution).
#pragma once

#include <iostream>

class canvas;

bool export_jpeg_to_stream(std::iostream& out, canvas* c, float quality, float chroma_quality);

// The quality (0 to 1) every JPEG file is written with; 0.65 at start, changed by the e-mail
// command's quality steps.
float& jpeg_export_quality();
