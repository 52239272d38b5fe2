// GIF files opened as documents: the first image with its colour table and transparent colour,
// interlaced or not; transparency becomes the document's mask. Later images and the other
// extensions are not taken over.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

class canvas;

constexpr int16_t kGifNotAGifMessage = 408;
constexpr int16_t kGifVersionMessage = 409;
constexpr int16_t kGifBadDataMessage = 410;
constexpr int16_t kGifStoreFullMessage = 412;
constexpr int16_t kGifReadingProgressItem = 406;

// The new document (or the current one made afresh with reuse_current), or null after a message.
// With opaque_without_transparency a file without a transparent colour gives mask 0 everywhere.
canvas* gif_read_document(std::istream& in, const std::string& name, bool reuse_current,
                          bool opaque_without_transparency);
// The first image's size when the stream holds a GIF at its position; the outputs stay otherwise.
void gif_probe_size(std::istream& in, int16_t* height, int16_t* width);
