// Reading a native document: the canvas with its planes, channels and document settings, then
// every further section by its flags (layers of every kind, groups, shapes, text layers, plug-in
// layers with their pictures and sources, reference layers with their source pictures, layer
// masks), placed in the layer tree by their depths in the order they were written.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

#include "QZStringUTF8.h"

class canvas;
class cruiser;
struct RiffStreamState;

// Set when a canvas pixel of the file carried a non-zero top byte.
extern uint8_t g_file_had_mask_bytes;
// The answer of the "Convert Paths To Shapes" question, kept for later reads (0 discard,
// 1 convert, 2 cancel the open).
extern int16_t remembered_frisket_answer;

// While one lives, the reader's questions name the document by this name rather than by its
// file's: a recovery copy holds the work of a document of another name.
class NativeReadName {
 public:
  explicit NativeReadName(std::string name);
  ~NativeReadName();
  NativeReadName(const NativeReadName&) = delete;
  NativeReadName& operator=(const NativeReadName&) = delete;

 private:
  std::string before_;
};

// The new document (or, with into_current, the current one refilled), not shown in a window;
// null after the reader's own message, or when the user abandoned the read. cancelled (when
// given) tells a cancelled profile question from a failure. The stream stays the caller's.
canvas* read_native_document(std::istream& in, const TQZStringUTF8& path, bool into_current, bool read_resources,
                             bool frisket_prompt, bool reuse_frisket_answer, bool drop_mask_byte, bool placing,
                             bool report, bool* cancelled = nullptr);
// The canvas's document-level resources; false when the user cancelled the open.
bool read_document_resources(canvas* c, RiffStreamState* s, bool frisket_prompt, bool reuse_frisket_answer);
// The section's plane as the item's layer mask within the canvas bounds; false when it cannot be.
bool read_layer_mask_section(cruiser* item, RiffStreamState* s, const struct ShortRect& canvas_bounds);
