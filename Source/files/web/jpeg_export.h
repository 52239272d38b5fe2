// JPEG files written from documents and pixels: the document export with the options the JPEG
// options dialog keeps for the run, the composite a native file carries, and the brush
// library's pictures. Every writer encodes through the program's JPEG codec routines.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class canvas;

// The image-map flags live in web_image_map_flags(): the GIF export shares them.
struct JpegExportOptions {
  float quality = 0.65f;
  float smoothing = 0.0f;
  uint8_t progressive = 0;
};
JpegExportOptions& jpeg_export_options();

constexpr int16_t kJpegExportProgressItem = 443;

// The document save's export: 0; 1 after the memory check or the output file failed (reported),
// a file the disk would not take whole included; 3 when the options dialog was cancelled or the
// encoder failed; else an image-map writer's result.
int16_t jpeg_save_document(canvas* document, bool show_options, const std::string& map_name);
// The composite into the file at path (created when missing): 0, 3 or an image-map writer's result.
int16_t jpeg_write_file(const std::string& path, int16_t width, int16_t height, canvas* document, bool show_options,
                        const std::string& map_name);
// The composite into a stream with the caller's quality and smoothing: 0; 1 without memory
// (reported); 3 when the encode failed.
int16_t jpeg_composite_to_stream(std::ostream& stream, canvas* document, float quality, float smoothing);
int16_t jpeg_write_composite_stream(std::ostream& stream, int16_t width, int16_t height, canvas* document, float quality,
                                    float smoothing);
// Pictures of the brush library at full quality: width x height 0x00RRGGBB pixels, or grey
// bytes; 0 or 3. The options keep the full quality afterwards.
int16_t jpeg_write_pixels(const std::string& path, int16_t width, int16_t height, const uint32_t* pixels);
int16_t jpeg_write_grey(const std::string& path, int16_t width, int16_t height, const uint8_t* grey);
// A plug-in's export settings; the image maps are switched off.
void jpeg_set_plugin_options(float quality, float smoothing, uint8_t progressive);
// Shows the message of the key ("Error Messages") with the detail "code, file name" in its %s.
void report_jpeg_error(int32_t code, const char* key, const std::string* path);
// The detail text of that message.
std::string jpeg_error_detail(int32_t code, const std::string* path);
