// Pictures: a 10-byte header (16-bit size, frame rectangle, in memory order) and the picture
// data. Recording ends as a 32-bit packed device-independent bitmap, the form the clipboard
// carries. Playback draws such a bitmap or QuickDraw opcodes (version 1 and 2) scaled from the
// frame into a rectangle of the current port, clipped like every other drawing.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "TbxCGrafPort.h"
#include "TbxStdProcs.h"
#include "tbx_basics.h"

constexpr int32_t kTbxPictureHeaderBytes = 10;

// Picture comment kinds the program brackets a PostScript section with.
constexpr int16_t kTbxPostScriptBegin = 190;
constexpr int16_t kTbxPostScriptEnd = 191;

struct TbxPictureHeader {
  int16_t picSize = 0;  // the low 16 bits of the handle's size
  ShortRect picFrame;
};
static_assert(sizeof(TbxPictureHeader) == kTbxPictureHeaderBytes);

// Starts recording what is drawn into the current port inside the frame (local coordinates);
// until the recording ends the drawing goes into the picture, not the port's pixels. Null
// without a port, with an empty frame, while another recording runs, or without memory.
TbxHandle tbx_open_picture(const ShortRect* frame);
// Ends the recording: the handle then holds the header and the bitmap.
void tbx_end_picture_recording();

// Plays the picture scaled from its frame into the rectangle of the current port. When the
// port's procedures carry a picture-read procedure, the data after the header comes through
// it (the handle may then hold the header alone). An unknown opcode, the end opcode or
// damaged data ends the playback with what was drawn so far.
void tbx_draw_picture_in_rect(TbxHandle picture, const ShortRect* rect);

// Called by a picture-read procedure whose source has run out: the opcode being read is
// dropped and the playback ends with what was drawn before it (the end opcode a procedure
// delivers ends it too, but only where an opcode is due).
void tbx_end_picture_data();

// While on, pixel data a picture draws keeps its alpha in the top byte of 32-bit pixels
// (otherwise pictures draw opaque, top byte 0, like every other drawing).
void tbx_set_picture_playback_mode(int16_t on);

// Hands the comment to the current port's comment procedure, if the program installed one.
// Recorded pictures are bitmaps and keep no comments.
void tbx_add_picture_comment(int16_t kind, int16_t size, TbxHandle data);

// The standard procedures (read from the handle, comments dropped), for a program to fill its
// record with before replacing some of them.
void tbx_fill_std_procs(TbxStdProcs* procs);
// Installs the record (null: the standard procedures again); the record stays the caller's.
void tbx_set_std_procs(TbxCGrafPort* port, TbxStdProcs* procs);

// The text transfer mode of the current port.
void tbx_set_port_mode(int16_t mode);
