/*
 * Decodes and encodes JPEG one row at a time over the JPEG library, for callers that hold only a
 * JpegHandle. Opening a reader or writer allocates the handle's state, installs the error manager
 * and the source or destination callbacks, and sets the library going; rows then pass through one
 * by one, and the close call finishes, destroys and frees. A library error jumps to the recovery
 * point set by the entry point then running, which marks the handle failed or, while closing, goes
 * on to the next step. While the header is read, profile bytes from APP2 segments collect in a
 * buffer of the decoder; a writer puts its profile out before the first row.
 */
#include "files/formats/jpeg/jpeg_codec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>

#include <jpeglib.h>
#include <jerror.h>

#include "QZErrors.h"
#include "QZFile.h"

namespace {

constexpr size_t kIoBuffer = 65536;
constexpr size_t kProfilePiece = 4096;
constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr char kIccSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', '\0'};
// The 12 signature bytes, then one byte for the chunk's number and one for the number of chunks.
constexpr int kIccHeaderBytes = 14;
constexpr int kEmptyInputError = JERR_INPUT_EMPTY;
constexpr int kPrematureEndWarning = JWRN_JPEG_EOF;
constexpr int kWriteError = JERR_FILE_WRITE;

// A growable byte buffer that owns the stream writing into it.
class membuffer : public std::stringbuf {
 public:
  // The base is opened for output only, so the bytes are read back through start() and count(),
  // not through the stream.
  membuffer() : std::stringbuf(std::ios::out), out_(this) {}
  std::ostream& stream() { return out_; }
  // Points into the buffer itself: a later write may move the storage, so take it only once
  // writing is over.
  const char* start() const { return pbase(); }
  std::streamsize count() const { return pptr() - pbase(); }

 private:
  std::ostream out_;
};

// The manager has to stay the first member: the library knows only its address, and
// jpeg_error_longjmp casts that back to the whole record to reach the recovery point.
struct ErrorRecord {
  jpeg_error_mgr manager;
  std::jmp_buf recovery;
};

// info has to stay first, since read_icc_app2_segment casts the library's pointer back to this
// struct. The struct comes from calloc, so no constructor runs and the zeroed bytes stand for the
// initial values.
struct DecoderState {
  jpeg_decompress_struct info;
  membuffer* profile = nullptr;
  int32_t (*sink)(membuffer*, const uint8_t*, int32_t) = nullptr;
};

// The profile belongs to the caller; it is neither copied nor freed here and is read only while
// the writer is being opened.
struct EncoderState {
  jpeg_compress_struct info;
  const uint8_t* profile = nullptr;
  uint32_t profile_length = 0;
};

}  // namespace

// A handle has either a decoder or an encoder and the other pointer stays null; the row and close
// calls test it, so a writer's handle given to jpeg_read_row is refused.
struct JpegCodecState {
  ErrorRecord* error;
  DecoderState* decoder;
  EncoderState* encoder;
};

namespace {

// The manager comes first so that info->src can be cast back to the whole record.
struct QZSource {
  jpeg_source_mgr manager;
  TQZFile* file;
  JOCTET* buffer;
  // True until the first successful fill; it tells an empty file, which is an error, from one that
  // ends part-way, which is only a warning.
  bool start_of_file;
  bool ran_out;  // the file ended before the image did
};

// The manager comes first here too, for the cast from info->dest. Bytes go to the file when it is
// set, else to the stream.
struct Destination {
  jpeg_destination_mgr manager;
  TQZFile* file;
  std::ostream* stream;
  JOCTET* buffer;
};

// The library expects error_exit not to return, and its default ends the process. The jump skips
// the library's frames, so a recovery point set by a function that is still running must exist
// before any library call that can fail.
[[noreturn]] void jpeg_error_longjmp(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorRecord*>(info->err);
  std::longjmp(e->recovery, 1);
}

// The library's messages are not shown: warnings are only counted.
void silent_message(j_common_ptr) {}

// Returns the number of bytes taken, all or 0; the segment reader compares it with what it passed
// and gives up on a difference.
int32_t profile_sink_write(membuffer* buffer, const uint8_t* bytes, int32_t count) {
  if (!buffer || !bytes || count <= 0 || !buffer->stream()) return 0;
  buffer->stream().write(reinterpret_cast<const char*>(bytes), count);
  return buffer->stream() ? count : 0;
}

void attach_profile_sink(DecoderState* d) {
  d->profile = new membuffer;
  d->sink = profile_sink_write;
}

// Source over a file object.
void source_start(j_decompress_ptr info) {
  auto* s = reinterpret_cast<QZSource*>(info->src);
  // Image-pool memory goes when the library finishes or destroys the image, so nothing here frees
  // it. The record itself is in the permanent pool and lasts until the destroy.
  s->buffer = static_cast<JOCTET*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kIoBuffer));
  s->start_of_file = true;
  s->ran_out = false;
  s->file->SetPosition(0);
}

// Refills the whole buffer and always returns TRUE, so the library never suspends for want of
// data. End of file is no error by itself; what counts is whether bytes came with it.
boolean source_fill(j_decompress_ptr info) {
  auto* s = reinterpret_cast<QZSource*>(info->src);
  uint32_t got = 0;
  const int32_t result = s->file->Read(s->buffer, kIoBuffer, &got);
  if (result != 0 && result != kQZErrEndOfFile) ERREXIT(info, kEmptyInputError);
  if (got == 0) {
    if (s->start_of_file) ERREXIT(info, kEmptyInputError);
    WARNMS(info, kPrematureEndWarning);
    s->ran_out = true;
    // At the end of the file an end-of-image marker is made up, so the decoder completes the
    // picture with what it has instead of waiting. Further calls give the same two bytes again.
    s->buffer[0] = 0xFF;
    s->buffer[1] = JPEG_EOI;
    got = 2;
  }
  s->manager.next_input_byte = s->buffer;
  s->manager.bytes_in_buffer = got;
  s->start_of_file = false;
  return TRUE;
}

// Skips across buffer ends by refilling. With 40,000 bytes buffered and 100,000 to skip, 60,000
// remain after the first step; a full refill of 65,536 covers them and leaves 5,536.
void source_skip(j_decompress_ptr info, long count) {
  auto* s = reinterpret_cast<QZSource*>(info->src);
  if (count <= 0) return;
  while (count > static_cast<long>(s->manager.bytes_in_buffer)) {
    count -= static_cast<long>(s->manager.bytes_in_buffer);
    source_fill(info);
  }
  s->manager.next_input_byte += count;
  s->manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void source_end(j_decompress_ptr) {}

// Only wires up the callbacks. The buffer comes later, in source_start, and the zero byte count
// makes the library call source_fill for its first byte.
void qzfile_jpeg_source(j_decompress_ptr info, TQZFile* file) {
  auto* s = static_cast<QZSource*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT,
                                                             sizeof(QZSource)));
  s->file = file;
  s->buffer = nullptr;
  s->start_of_file = true;
  s->ran_out = false;
  s->manager.init_source = source_start;
  s->manager.fill_input_buffer = source_fill;
  s->manager.skip_input_data = source_skip;
  s->manager.resync_to_restart = jpeg_resync_to_restart;
  s->manager.term_source = source_end;
  s->manager.bytes_in_buffer = 0;
  s->manager.next_input_byte = nullptr;
  info->src = &s->manager;
}

// Destinations over a file object or an output stream.
bool destination_put(Destination* d, size_t count) {
  if (count == 0) return true;
  if (d->file) {
    uint32_t written = 0;
    return d->file->Write(d->buffer, static_cast<uint32_t>(count), &written) == 0;
  }
  d->stream->write(reinterpret_cast<const char*>(d->buffer), static_cast<std::streamsize>(count));
  return !d->stream->fail();
}

void destination_start(j_compress_ptr info) {
  auto* d = reinterpret_cast<Destination*>(info->dest);
  d->buffer = static_cast<JOCTET*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, kIoBuffer));
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kIoBuffer;
}

// The library calls this when the buffer is full and expects all of it to be written, whatever
// free_in_buffer says at that moment; hence the fixed count.
boolean destination_full(j_compress_ptr info) {
  auto* d = reinterpret_cast<Destination*>(info->dest);
  if (!destination_put(d, kIoBuffer)) ERREXIT(info, kWriteError);
  d->manager.next_output_byte = d->buffer;
  d->manager.free_in_buffer = kIoBuffer;
  return TRUE;
}

// Writes the partly filled last buffer: with 65,000 bytes free, 536 go out. The flush brings a
// late write failure to light while it can still be reported as an error.
void destination_end(j_compress_ptr info) {
  auto* d = reinterpret_cast<Destination*>(info->dest);
  if (!destination_put(d, kIoBuffer - d->manager.free_in_buffer)) ERREXIT(info, kWriteError);
  const bool flushed = d->file ? d->file->Flush() == 0 : !d->stream->flush().fail();
  if (!flushed) ERREXIT(info, kWriteError);
}

void attach_destination(j_compress_ptr info, TQZFile* file, std::ostream* stream) {
  auto* d = static_cast<Destination*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT,
                                                                sizeof(Destination)));
  d->file = file;
  d->stream = stream;
  d->buffer = nullptr;
  d->manager.init_destination = destination_start;
  d->manager.empty_output_buffer = destination_full;
  d->manager.term_destination = destination_end;
  info->dest = &d->manager;
}

// Takes one byte straight from the source manager, as a marker handler must, and keeps pointer and
// count in step. It gives -1 only if the source declines to refill.
int next_byte(j_decompress_ptr info) {
  jpeg_source_mgr* s = info->src;
  if (s->bytes_in_buffer == 0 && !(*s->fill_input_buffer)(info)) return -1;
  --s->bytes_in_buffer;
  return GETJOCTET(*s->next_input_byte++);
}

// The decoder's handler of APP2 segments: profile payloads are appended in file order.
boolean read_icc_app2_segment(j_decompress_ptr info) {
  auto* d = reinterpret_cast<DecoderState*>(info);
  int hi = next_byte(info), lo = next_byte(info);
  if (hi < 0 || lo < 0) return FALSE;
  // The segment's length counts its own two bytes. A length of 16 leaves 14, exactly the profile
  // header with no data after it.
  long payload = (hi << 8 | lo) - 2;
  if (payload < kIccHeaderBytes) {
    // A segment too short for the header is some other use of APP2; its bytes must still be
    // consumed, or the decoder would look for the next marker in the middle of it.
    if (payload > 0) (*info->src->skip_input_data)(info, payload);
    return TRUE;
  }
  uint8_t header[kIccHeaderBytes];
  for (uint8_t& b : header) {
    const int v = next_byte(info);
    if (v < 0) return FALSE;
    b = static_cast<uint8_t>(v);
  }
  payload -= kIccHeaderBytes;
  // Only the 12 signature bytes are compared; the chunk number and count after them are read to
  // get past them.
  if (std::memcmp(header, kIccSignature, sizeof kIccSignature) != 0 || !d->profile || !d->sink) {
    if (payload > 0) (*info->src->skip_input_data)(info, payload);
    return TRUE;
  }
  uint8_t piece[kProfilePiece];
  while (payload > 0) {
    const long n = std::min<long>(payload, static_cast<long>(kProfilePiece));
    for (long i = 0; i < n; ++i) {
      const int v = next_byte(info);
      if (v < 0) return FALSE;
      piece[i] = static_cast<uint8_t>(v);
    }
    if (d->sink(d->profile, piece, static_cast<int32_t>(n)) != n) return FALSE;
    payload -= n;
  }
  return TRUE;
}

// Splits the profile into numbered chunks, counting from 1. A profile of 100,000 bytes gives two:
// 64,768 bytes and 35,232. The chunk limit leaves room for the 14 header bytes and the length
// field within a segment's 16-bit length.
void write_icc_app2_segments(j_compress_ptr info, const uint8_t* profile, uint32_t length) {
  if (!profile || length == 0) return;
  const uint32_t chunks = (length + kJpegProfileChunk - 1) / kJpegProfileChunk;
  for (uint32_t i = 0; i < chunks; ++i) {
    const uint32_t from = i * kJpegProfileChunk;
    const uint32_t n = std::min<uint32_t>(kJpegProfileChunk, length - from);
    jpeg_write_m_header(info, kIccMarker, n + kIccHeaderBytes);
    for (char c : kIccSignature) jpeg_write_m_byte(info, c);
    jpeg_write_m_byte(info, static_cast<int>(i + 1));
    jpeg_write_m_byte(info, static_cast<int>(chunks));
    for (uint32_t k = 0; k < n; ++k) jpeg_write_m_byte(info, profile[from + k]);
  }
}

// Frees the state but not the handle, which the caller frees. The profile buffer was made with new
// and needs delete, before the decoder that points to it goes; the rest came from calloc. Pool
// memory of the library must have been released by its destroy call earlier.
void jpeg_free_handle(JpegHandle* h) {
  JpegCodecState* s = h->state;
  if (!s) return;
  std::free(s->encoder);
  if (s->decoder) delete s->decoder->profile;
  std::free(s->decoder);
  std::free(s->error);
  std::free(s);
  h->state = nullptr;
}

// Null only when memory runs out, with everything taken so far given back. The error callbacks are
// replaced after jpeg_std_error, which fills in the defaults.
JpegHandle* new_handle(bool decoder) {
  auto* h = static_cast<JpegHandle*>(std::calloc(1, sizeof(JpegHandle)));
  if (!h) return nullptr;
  h->state = static_cast<JpegCodecState*>(std::calloc(1, sizeof(JpegCodecState)));
  if (!h->state) {
    std::free(h);
    return nullptr;
  }
  JpegCodecState* s = h->state;
  s->error = static_cast<ErrorRecord*>(std::calloc(1, sizeof(ErrorRecord)));
  if (decoder)
    s->decoder = static_cast<DecoderState*>(std::calloc(1, sizeof(DecoderState)));
  else
    s->encoder = static_cast<EncoderState*>(std::calloc(1, sizeof(EncoderState)));
  if (!s->error || (decoder ? !s->decoder : !s->encoder)) {
    jpeg_free_handle(h);
    std::free(h);
    return nullptr;
  }
  jpeg_std_error(&s->error->manager);
  s->error->manager.error_exit = jpeg_error_longjmp;
  s->error->manager.output_message = silent_message;
  return h;
}

}  // namespace

// Everything that lives across a recovery point is plain memory of the handle: no object with a
// destructor is in the frames a library error jumps over.
JpegHandle* jpeg_open_reader(TQZFile* file) {
  JpegHandle* h = new_handle(true);
  if (!h) return nullptr;
  DecoderState* d = h->state->decoder;
  d->info.err = &h->state->error->manager;
  // The second return of setjmp, after an error anywhere below. h and d are not changed after this
  // point, so their values still hold here; the handle is returned so that the caller can close
  // it.
  if (setjmp(h->state->error->recovery)) {
    h->failed = 1;
    return h;
  }
  jpeg_create_decompress(&d->info);
  if (!file) ERREXIT(&d->info, kEmptyInputError);
  qzfile_jpeg_source(&d->info, file);
  attach_profile_sink(d);
  // Has to be set before the header is read, because the APP2 segments go by during that call.
  jpeg_set_marker_processor(&d->info, kIccMarker, read_icc_app2_segment);
  jpeg_read_header(&d->info, TRUE);
  h->colour_space = d->info.jpeg_color_space;
  h->density_unit = d->info.density_unit;
  h->x_density = d->info.X_density;
  h->component_count = d->info.num_components;
  jpeg_start_decompress(&d->info);
  h->output_width = static_cast<int32_t>(d->info.output_width);
  h->output_height = static_cast<int32_t>(d->info.output_height);
  // Known only after decompression has started, since the output components depend on the output
  // colour space. 200 pixels of 3 components give 600 bytes.
  h->row_bytes = h->output_width * d->info.output_components;
  return h;
}

int32_t jpeg_read_row(JpegHandle* h, uint8_t** row) {
  if (!h || !h->state || !h->state->decoder || h->failed || !row) return 1;
  DecoderState* d = h->state->decoder;
  if (d->info.output_scanline >= d->info.output_height) return 1;
  // Set anew on each call: the recovery point left by the open became invalid when that function
  // returned.
  if (setjmp(h->state->error->recovery)) {
    h->failed = 1;
    return 1;
  }
  JSAMPROW rows[1] = {*row};
  jpeg_read_scanlines(&d->info, rows, 1);
  return 0;
}

bool jpeg_get_icc_profile(JpegHandle* h, const uint8_t** start, uint32_t* length) {
  if (!h || !h->state || !h->state->decoder || !h->state->decoder->profile || !start || !length) return false;
  membuffer* b = h->state->decoder->profile;
  if (b->count() <= 0) return false;
  *start = reinterpret_cast<const uint8_t*>(b->start());
  *length = static_cast<uint32_t>(b->count());
  return true;
}

// Also works on a failed handle; the source pointer is tested because the open may have failed
// before attaching one.
bool jpeg_input_ran_out(const JpegHandle* h) {
  if (!h || !h->state || !h->state->decoder || !h->state->decoder->info.src) return false;
  return reinterpret_cast<const QZSource*>(h->state->decoder->info.src)->ran_out;
}

int32_t jpeg_close_reader(JpegHandle* h) {
  if (!h) return 0;
  if (h->state && h->state->decoder) {
    DecoderState* d = h->state->decoder;
    // Finishing is tried only when every row was read, as the library treats an early finish as an
    // error. A nonzero global_state shows that the decompressor was created. An error while
    // finishing comes back here and falls through to the destroy.
    if (!setjmp(h->state->error->recovery) && !h->failed && d->info.global_state != 0 &&
        d->info.output_scanline >= d->info.output_height)
      jpeg_finish_decompress(&d->info);
    if (!setjmp(h->state->error->recovery)) jpeg_destroy_decompress(&d->info);
  }
  jpeg_free_handle(h);
  std::free(h);
  return 0;
}

// The fraction is widened before it is scaled, so 0.65f gives 64 and 0.7f gives 69.
int32_t jpeg_library_quality(float quality) { return static_cast<int32_t>(static_cast<double>(quality) * 100.0); }

JpegHandle* jpeg_open_writer(TQZFile* file, std::ostream* stream, int32_t width, int32_t height, int32_t components,
                             int32_t colour_space, bool progressive, float quality, float smoothing, uint16_t density,
                             const uint8_t* profile, uint32_t profile_length) {
  JpegHandle* h = new_handle(false);
  if (!h) return nullptr;
  EncoderState* e = h->state->encoder;
  e->info.err = &h->state->error->manager;
  if (setjmp(h->state->error->recovery)) {
    h->failed = 1;
    return h;
  }
  jpeg_create_compress(&e->info);
  if (!file && !stream) ERREXIT(&e->info, kWriteError);
  attach_destination(&e->info, file, stream);
  e->info.image_width = static_cast<JDIMENSION>(width);
  e->info.image_height = static_cast<JDIMENSION>(height);
  e->info.input_components = components;
  e->info.in_color_space = static_cast<J_COLOR_SPACE>(colour_space);
  e->profile = profile;
  e->profile_length = profile ? profile_length : 0;
  // Picks its settings from the input colour space, so that must be set before; everything below
  // must follow, or the defaults would overwrite it.
  jpeg_set_defaults(&e->info);
  jpeg_set_quality(&e->info, jpeg_library_quality(quality), TRUE);
  e->info.smoothing_factor = jpeg_library_quality(smoothing);
  e->info.dct_method = JDCT_FLOAT;
  e->info.density_unit = 1;
  e->info.X_density = density;
  e->info.Y_density = density;
  e->info.JFIF_major_version = 1;
  e->info.JFIF_minor_version = 1;
  // Optimised Huffman tables need a pass over the whole image first, so much of the output is
  // written only when the writer is closed.
  e->info.optimize_coding = TRUE;
  if (progressive) jpeg_simple_progression(&e->info);
  jpeg_start_compress(&e->info, TRUE);
  // The library accepts extra markers only between the start of compression and the first row.
  write_icc_app2_segments(&e->info, e->profile, e->profile_length);
  h->output_width = width;
  h->output_height = height;
  h->row_bytes = width * components;
  h->component_count = components;
  return h;
}

int32_t jpeg_write_row(JpegHandle* h, const uint8_t* const* row) {
  if (!h || !h->state || !h->state->encoder || h->failed || !row) return 1;
  EncoderState* e = h->state->encoder;
  // Surplus rows are refused before the library sees them and do not mark the handle as failed.
  if (e->info.next_scanline >= e->info.image_height) return 1;
  if (setjmp(h->state->error->recovery)) {
    h->failed = 1;
    return 1;
  }
  JSAMPROW rows[1] = {const_cast<JSAMPROW>(*row)};
  return jpeg_write_scanlines(&e->info, rows, 1) == 1 ? 0 : 1;
}

// Finishes only a complete image, since the library raises an error when rows are missing; in
// every case it destroys the compressor and frees the handle. The return value tells of warnings,
// not of success, which is what finished is for.
bool jpeg_close_writer(JpegHandle* h, bool* finished) {
  if (finished) *finished = false;
  if (!h) return false;
  bool warned = false;
  if (h->state && h->state->encoder) {
    EncoderState* e = h->state->encoder;
    if (!setjmp(h->state->error->recovery) && !h->failed && e->info.global_state != 0 &&
        e->info.next_scanline >= e->info.image_height) {
      jpeg_finish_compress(&e->info);
      // Reached only when finishing returned normally; a write error in it jumps past this line
      // and leaves false.
      if (finished) *finished = true;
    }
    if (!setjmp(h->state->error->recovery)) jpeg_destroy_compress(&e->info);
    // Read before the error record is freed below.
    warned = h->state->error->manager.num_warnings != 0;
  }
  jpeg_free_handle(h);
  std::free(h);
  return warned;
}
