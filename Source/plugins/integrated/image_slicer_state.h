// The image slicer's model: horizontal and vertical cuts that run across the whole layer, the
// grid of cells they make (row-major, counted from 1), merged blocks of cells that make one
// slice, and each slice's export format, options and link data. It is alive only while one of
// the plug-in's selectors runs; between calls the layer's data handle holds it (Save and Load).
#pragma once

#include <cstddef>
#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

class cruiser_plugin;
class picture;
class canvas;

namespace ImageSlicer {

enum SliceFormat : int16_t { kNoImage = 1, kJpeg = 2, kGif = 3, kTiff = 4 };

constexpr int16_t kSliceStrings = 15405;
constexpr int16_t kNamePrefixItem = 1;
constexpr int16_t kDefaultPageItem = 2;
// A length byte and up to 255 characters: every length a stored string can have.
constexpr size_t kStringBytes = 256;

struct JpegSliceOptions {
  float quality = 0.65f;
  float secondSetting = 0;
  uint8_t encoderFlag = 0;
};

struct GifSliceOptions {
  int16_t colourSetting = 5;  // 2 to 9
  uint8_t optionA = 0;
  uint8_t optionB = 0;
  uint8_t optionC = 0;
  uint8_t optionD = 0;
  uint8_t sharedPaletteUse = 0;  // worked out by each export
  uint32_t carriedValue = 0;     // kept as read, never set here
};

// A growable array of fixed-size elements at positions from 1. Elements under 5 bytes lie
// unpadded; larger ones take a multiple of 4.
class CutList {
 public:
  explicit CutList(size_t elementSize);
  ~CutList();
  CutList(const CutList&) = delete;
  CutList& operator=(const CutList&) = delete;

  int32_t Count() const { return count_; }
  // Position n from 1 moves the elements from n on up by one; past the end appends. False
  // without memory.
  bool Insert(int32_t n, const void* element);
  bool Append(const void* element) { return Insert(count_ + 1, element); }
  void Remove(int32_t n);
  void Clear();
  const void* At(int32_t n) const;
  void* At(int32_t n);
  // The two-byte cuts the slicer keeps.
  int16_t Cut(int32_t n) const;
  void SetCut(int32_t n, int16_t value);

 private:
  bool Grow();
  size_t size_;
  size_t stride_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  uint8_t* data_ = nullptr;
};

struct SliceCell;

// A growable array of cells; insert at a 0-based position, remove at a 1-based one, each
// ignored out of range.
class CellList {
 public:
  CellList() = default;
  ~CellList();
  CellList(const CellList&) = delete;
  CellList& operator=(const CellList&) = delete;

  int32_t Count() const { return count_; }
  bool Insert(int32_t position, SliceCell* cell);
  bool Append(SliceCell* cell) { return Insert(count_, cell); }
  // Takes the cell out of the list without destroying it.
  SliceCell* Remove(int32_t n);
  SliceCell* At(int32_t n) const { return n >= 1 && n <= count_ ? items_[n - 1] : nullptr; }
  void Clear();

 private:
  bool Grow();
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  SliceCell** items_ = nullptr;
};

struct SlicerState;

struct SliceCell {
  SliceCell();
  ~SliceCell();
  SliceCell(const SliceCell&) = delete;
  SliceCell& operator=(const SliceCell&) = delete;

  // A new default-named cell numbered n with the neighbour's link data, format (with a copy of
  // its options), rollover count and group. Null without memory.
  static SliceCell* CopyFrom(const SliceCell& neighbour, int16_t n);
  // The cell every fresh grid and stored cell starts from: number 1, default name, GIF.
  static SliceCell* MakeDefault();
  void SetFormat(int16_t f);
  void SetNumber(int16_t n);
  // The image file's stem, with the rollover state's suffix when rollovers are exported.
  void FileStem(const SlicerState& state, int16_t exportState, unsigned char* out) const;
  void FileName(const SlicerState& state, int16_t exportState, unsigned char* out) const;
  // Reads one stored cell; returns the read position after it.
  static const uint8_t* Load(const uint8_t* in, SliceCell** out);

  bool IsSlice() const { return group == 0 || group == number; }
  void* CurrentOptions() const;

  int16_t number = 1;
  int16_t group = 0;
  void* options = nullptr;
  int16_t rollovers = 0;
  uint8_t defaultName = 1;
  unsigned char* name = nullptr;
  unsigned char* altText = nullptr;
  unsigned char* url = nullptr;
  uint8_t pending = 0;
  int16_t format = 0;
  JpegSliceOptions* jpegOptions = nullptr;
  GifSliceOptions* gifOptions = nullptr;
};

struct CellPosition {
  int16_t cell = 0;
  int16_t row = 0;
  int16_t column = 0;
};

struct SliceSpan {
  int16_t rows = 0;
  int16_t columns = 0;
};

struct SlicerState {
  SlicerState();
  ~SlicerState();
  SlicerState(const SlicerState&) = delete;
  SlicerState& operator=(const SlicerState&) = delete;

  void Clear();
  // Reads the layer's geometry and pictures through the host.
  void Attach(cruiser_plugin* onto);
  void InitEmpty();
  void ReleaseContents();

  int16_t Rows() const;
  int16_t Columns() const;
  SliceCell* Cell(int32_t index) const { return cells ? cells->At(index) : nullptr; }
  SliceCell* CellAt(int16_t row, int16_t column) const;
  // Boundary k (0 to cuts + 1) of the row or column axis.
  int16_t Boundary(bool rowAxis, int32_t k) const;

  ShortRect SliceRect(int16_t i) const;
  ShortRect SliceInnerRect(int16_t i) const;
  ShortRect RangeRect(int16_t a, int16_t b) const;
  ShortRect RangeInnerRect(int16_t a, int16_t b) const;
  SliceSpan SliceSpans(int16_t i) const;
  CellPosition CellAtPoint(int16_t x, int16_t y) const;
  int16_t NearestCut(int16_t position, bool rowAxis, bool withEdges) const;
  int16_t SliceOrdinal(int16_t i) const;
  int16_t CellOfSlice(int16_t k) const;

  void AddCuts(int16_t x, int16_t y);
  void RemoveColumnCut(int16_t k);
  void RemoveRowCut(int16_t k);
  void Merge(int16_t a, int16_t b);
  void Unmerge(int16_t g);
  void Reset();
  void ImagesPathFromPage(unsigned char* out) const;
  // Starts the shared GIF palette and adds the areas of the slices the export writes as GIF
  // (their shared-palette use set on the way); the caller ends it once it has used it.
  void CollectSharedPalette();

  // The layer's stored block (big-endian); null without memory.
  TbxHandle Save() const;
  void Load(TbxHandle block);

  int16_t height = -1;
  int16_t width = -1;
  int16_t canvasRows = -1;
  int16_t canvasColumns = -1;
  canvas* canvasHandle = nullptr;
  picture* layerPicture = nullptr;
  picture* sourcePicture = nullptr;
  ShortRect origin{};
  ShortRect bounds{};
  cruiser_plugin* layer = nullptr;
  uint8_t exportRollovers = 0;
  uint8_t upperCaseTags = 1;
  unsigned char* imagesFolder = nullptr;
  unsigned char* pagePath = nullptr;
  uint8_t sharedPalette = 0;
  uint8_t attached = 0;
  uint8_t loaded = 0;
  uint8_t dialogOpen = 0;
  int16_t exportState = 0;
  CutList* rowCuts = nullptr;
  CutList* columnCuts = nullptr;
  CellList* cells = nullptr;

 private:
  ShortRect BlockRect(int16_t row, int16_t column, int16_t lastRow, int16_t lastColumn) const;
  ShortRect Inner(ShortRect r) const;
  void Renumber(int32_t from);
  void DestroyCell(int32_t index);
};

// The state of the selector that runs; null between selectors.
SlicerState*& current_state();

// An item of the slicer's string list (the slice-name prefix, the default page name, the state
// suffixes) as a length-prefixed string.
void slice_string(int16_t item, unsigned char* out);

}  // namespace ImageSlicer
