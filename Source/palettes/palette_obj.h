// The base of the resource-described palette widgets: a rectangle on a palette, linked into one
// of its object lists, optionally bound to a control identifier, and drawn, clicked, typed into
// and given values through one fixed table of 38 virtual operations. The defaults here are those
// of an object that shows nothing: it draws nothing, holds no value and takes no input.
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "TbxEventRecord.h"

namespace Vantyr::Brisal::Commands {
class CCommand;
}

class IPictureDatabase;
struct PaletteRecord;
class PaletteRecordReader;
class PaletteRecordWriter;

// The list link of every palette object and the sentinel of every object list; a new element
// points to itself.
class TQueue {
 public:
  TQueue() : prev(this), next(this) {}
  virtual ~TQueue() = default;
  TQueue(const TQueue&) = delete;
  TQueue& operator=(const TQueue&) = delete;

  TQueue* prev;
  TQueue* next;
};

// The element out of its list, pointing to itself again.
void queue_unlink(TQueue* element);
// The element into a list right after the place (the list's sentinel: first).
void queue_link_after(TQueue* place, TQueue* element);
// The element at the end of the list.
inline void queue_append(TQueue& list, TQueue* element) { queue_link_after(list.prev, element); }

// Anchoring and state bits of `flags` shared by the family.
constexpr uint32_t kPaletteObjBottomFollows = 0x100;
constexpr uint32_t kPaletteObjTopPinned = 0x200;
constexpr uint32_t kPaletteObjRightFollows = 0x400;
constexpr uint32_t kPaletteObjLeftPinned = 0x800;
constexpr uint32_t kPaletteObjVariant = 0x1000;
constexpr uint32_t kPaletteObjTracksPointer = 0x10000;
constexpr uint32_t kPaletteObjMarked = 0x200000;
// Made by the property bar's rebuild, and deleted by the next one.
constexpr uint32_t kPaletteObjDynamic = 0x80000;
constexpr uint32_t kPaletteObjActive = 0x8000000;
// The 16.16 value of an object that holds none.
constexpr int32_t kPaletteObjNoFixedValue = static_cast<int32_t>(0xFFFF0000u);
constexpr int kPaletteObjNameBytes = 32;  // length byte + at most 31 characters
// The common header of every object record.
constexpr int32_t kPaletteObjHeaderBytes = 76;

// The palette-resize rule of the anchoring bits on one rectangle: the right edge follows with
// 0x400, the left edge unless 0x800, the bottom edge with 0x100, the top edge unless 0x200.
void apply_anchoring(ShortRect& rect, uint32_t flags, int16_t dh, int16_t dv);

class palette_obj : public TQueue {
 public:
  palette_obj() = default;
  // Reads the common header at the cursor (which moves past it); the class constructor then
  // reads its tail. Edges that no anchoring bit names are pinned to the top-left corner, and a
  // name that is a lone carriage return is empty.
  explicit palette_obj(PaletteRecordReader& reader);
  // The rectangle form the program builds objects with: bounds and draw rectangle are the
  // rectangle (or empty), the name is cut to 31 characters.
  palette_obj(int16_t object_id, int16_t kind, uint32_t flags, PaletteRecord* palette,
              const ShortRect* rect, const unsigned char* name);
  // A copy of another object for a new place (the property bar's number fields and check boxes):
  // every field but the list links and the command, which stays the original's alone (two
  // owners would delete it twice). The caller sets palette, page record and page.
  palette_obj(const palette_obj& other);
  // Deletes the attached command object.
  ~palette_obj() override;

  virtual void Nop() {}
  virtual bool Draw(TbxHandle offscreen, const ShortRect* clip, int16_t pass);
  virtual bool Click(TbxEventRecord* event);
  virtual void WriteRecord(uint8_t*& cursor, bool big_endian);
  virtual int16_t KeyDown(TbxEventRecord* event);
  virtual int32_t RecordSize();
  virtual void Moved(int16_t dh, int16_t dv);
  virtual bool HasExtraHitRect();
  // In bounds (left and top inclusive, right and bottom exclusive), or in the extra rectangle
  // when the class has one.
  virtual bool HitTest(ShortPoint point);
  virtual palette_obj* FindAt(ShortPoint point);
  virtual void PageShown(bool shown);
  virtual void FitToContent();
  // Moves the edges that follow the palette's right and bottom edges, by the anchoring bits.
  virtual void PaletteResized(int16_t dh, int16_t dv);
  // What kind of value the object holds, asked by the data-source proxy before it keeps or
  // replaces its source: a 16.16 value, a 16-bit value, an on/off value, a text.
  virtual bool QueryA();
  virtual bool QueryB();
  virtual bool QueryC();
  virtual bool QueryD();
  virtual int32_t GetFixedValue();
  virtual int16_t GetShortValue();
  virtual bool GetBoolValue();
  virtual void GetText(unsigned char* text);
  virtual void Bind(bool bind);
  // No palette (or another page than the one shown): nothing to mark, false.
  virtual bool InvalidateRect(bool now, const ShortRect& rect);
  virtual void Refresh(bool now);
  virtual void SetEnabled(bool enabled, bool now);
  virtual void SetBoolValue(bool value, bool now);
  virtual void SetShortValue(int16_t value, bool now);
  virtual void SetLongValue(int32_t value, bool now);
  virtual void SetColorValue(uint32_t value, bool now);
  virtual void SetText(const unsigned char* text, bool now);
  virtual void SetPictureId(int16_t picture, bool now);
  virtual int16_t GetCursorId(TbxEventRecord* event);
  virtual void SetPalette(PaletteRecord* palette);
  virtual bool OptionClick(TbxEventRecord* event);
  virtual void PaletteShown(bool shown);
  virtual void GetSizeLimits(int16_t* min_width, int16_t* max_width, int16_t* min_height,
                             int16_t* max_height);
  virtual void GetSizeLimits2(int16_t* width, int16_t* height);

  // Adds the distance to all four rectangles, then tells the class.
  void MoveBy(int16_t dh, int16_t dv);
  // The common header in the layout the record constructor reads.
  void WriteHeader(PaletteRecordWriter& writer) const;

  int16_t object_id = 0;
  int16_t kind = 0;
  uint32_t flags = 0;
  PaletteRecord* palette = nullptr;
  void* page_record = nullptr;
  palette_obj* container = nullptr;
  int16_t page = 0;
  int16_t tag = 0;
  ShortRect bounds{};
  ShortRect draw_rect{};
  ShortRect extra_hit_rect{};
  ShortRect aux_rect{};
  unsigned char control_name[kPaletteObjNameBytes] = {};
  // The title menu conditions give the object (at most 63 characters) and its short form (31).
  unsigned char title[64] = {};
  unsigned char short_title[kPaletteObjNameBytes] = {};
  Vantyr::Brisal::Commands::CCommand* command = nullptr;
  // Where a picture object's image lies in its palette's picture: the picture point shown at
  // window point (h, v) is (h - picture_offset_h, v - picture_offset_v). The palette owns the
  // database; the object only reads it.
  int16_t picture_offset_h = 0;
  int16_t picture_offset_v = 0;
  IPictureDatabase* picture_database = nullptr;
};
