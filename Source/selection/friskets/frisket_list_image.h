// A frisket list as one flat block of 32-bit words: the check word 'KWKT', the count of
// top-level friskets, their record offsets, then the records, each followed by its children's.
// Every store writes the words big-endian; the name's words are kept byte-swapped in memory so
// that its characters read in order once stored.
#pragma once

#include <cstdint>

#include "document/tree/ListNode.h"
#include "tbx_basics.h"

class canvas;
struct Frisket;

constexpr uint32_t kFrisketImageMagic = 0x4B574B54;  // 'KWKT'
// The fixed part of a record: point count, point offset, flags and children, group level,
// opacity, feather and control count.
constexpr int32_t kFrisketRecordFixedBytes = 28;
constexpr int32_t kFrisketControlRecordBytes = 28;
constexpr int32_t kFrisketPointBytes = 8;

// Flag bits of a record's third word (its low 16 bits hold the child count).
constexpr uint32_t kImageInverted = 0x80000000;
constexpr uint32_t kImageNamed = 0x40000000;
constexpr uint32_t kImageOpen = 0x20000000;
constexpr uint32_t kImageGroup = 0x10000000;
constexpr uint32_t kImageBezierClosed = 0x08000000;
constexpr uint32_t kImageCurved = 0x04000000;
constexpr uint32_t kImageActive = 0x02000000;
constexpr uint32_t kImageAutoOutline = 0x01000000;
constexpr uint32_t kImageWinding = 0x00800000;
constexpr uint32_t kImageHidden = 0x00400000;
constexpr uint32_t kImageKeptBit = 0x00200000;

// The friskets of the list whose flags share a bit with the mask (all with 0), children with
// their parents; curved friskets are flattened from their control records first. With
// leave_points_out a frisket that has control records stores those alone. Null without memory.
// A frisket with no outline (neither points nor control records) that is not a group is left out.
TbxHandle make_frisket_list_image(ListHead& list, uint32_t flag_mask, bool leave_points_out);
TbxHandle make_single_frisket_image(Frisket* f, bool leave_points_out);
// The bytes of the frisket's record and of its children's.
int32_t frisket_record_size(const Frisket& f, bool leave_points_out);
// Writes the record (and its children's) at the place, which lies at offset in the image;
// returns the bytes written.
int32_t write_frisket_record(const Frisket& f, uint8_t* place, int32_t offset, bool leave_points_out);
// Appends the image's friskets to the list in stored order; with make_active they come back
// active and marked polygon friskets. The default name goes to records of the older, shorter
// form. Returns 1, or 0 (the list emptied, older friskets too) for an image that cannot be read;
// a wrong check word beeps and appends nothing.
int read_frisket_list_image(ListHead& list, TbxHandle image, bool make_active, const unsigned char* default_name);
// The one frisket of a single-frisket image, or null (a beep for a wrong check word or count).
Frisket* read_single_frisket_image(TbxHandle image);
// The record at offset of the image (size bytes in all), with its children; null when it cannot
// be read.
Frisket* frisket_from_image_record(const uint8_t* image, int32_t size, int32_t offset, const unsigned char* default_name,
                                   bool make_active);
// A native document's friskets: the canvas's selection becomes its mask (over the whole
// canvas) and the image's friskets join its list, not active.
void load_document_friskets(canvas* c, TbxHandle image);
// A name word of the image: the four bytes as they read once the word is stored, and back.
uint32_t frisket_name_word(const unsigned char* bytes);
void frisket_name_bytes(uint32_t word, unsigned char* bytes);
// Turns every word of the image between memory and store order (each call undoes the last).
void swap_frisket_image_words(uint8_t* image, int32_t size);
