/*
 * Keeps the slicing grid of one picture: cut positions along both axes and, row by row from 1, a
 * cell for each field between them. A cell whose group is 0 stands alone; merged cells carry the
 * number of their top-left cell, the master, in group, and a cell's number matches its position
 * once an edit is done. Adding or removing a cut therefore changes the cut list and the cell list
 * together and then renumbers. Rectangles and spans are worked out from cuts and groups on
 * request. Save flattens the whole state into a byte block, and Load rebuilds it by reading the
 * same fields in the same order.
 */
#include "plugins/integrated/image_slicer_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "plugins/integrated/image_slicer_layer.h"
#include "QZAlloc.h"

namespace ImageSlicer {

namespace {

// Strings here carry their length in the first byte, so a zero there makes the new string empty.
// The result is null when the allocation fails.
unsigned char* new_string() {
  auto* s = static_cast<unsigned char*>(QZmalloc(kStringBytes));
  if (s) s[0] = 0;
  return s;
}

void free_string(unsigned char*& s) {
  QZfree(s);
  s = nullptr;
}

template <typename T>
T* new_record(const T& from) {
  // The record is built in a QZmalloc block because free_record hands it back with QZfree; a plain
  // delete must not be used on it. No destructor runs, so T must not need one.
  void* block = QZmalloc(sizeof(T));
  return block ? new (block) T(from) : nullptr;
}

template <typename T>
void free_record(T*& record) {
  QZfree(record);
  record = nullptr;
}

// Adds a sixteenth plus ten, so a list with no capacity still gets room: 0 becomes 10, and 160
// becomes 180.
int32_t grown(int32_t capacity) { return capacity + capacity / 16 + 10; }

// High byte first whatever the machine's own order, moving the caller's pointer past the bytes:
// 258 is written as 1, 2. The other put and get helpers advance their pointer in the same way.
void put16(uint8_t*& p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  *p++ = static_cast<uint8_t>(u >> 8);
  *p++ = static_cast<uint8_t>(u);
}
void put32(uint8_t*& p, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) *p++ = static_cast<uint8_t>(v >> shift);
}
void put_float(uint8_t*& p, float f) {
  uint32_t v = 0;
  // Copies the bit pattern, so the float returns from get_float exactly as it was.
  std::memcpy(&v, &f, 4);
  put32(p, v);
}
void put_string(uint8_t*& p, const unsigned char* s) {
  // A null string is written as a lone zero length byte, which string_size also counts as one
  // byte.
  const size_t n = s ? s[0] : 0;
  *p++ = static_cast<uint8_t>(n);
  if (n) std::memcpy(p, s + 1, n);
  p += n;
}
int16_t get16(const uint8_t*& p) {
  const auto v = static_cast<int16_t>(static_cast<uint16_t>(p[0] << 8 | p[1]));
  p += 2;
  return v;
}
uint32_t get32(const uint8_t*& p) {
  const uint32_t v = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                     static_cast<uint32_t>(p[2]) << 8 | p[3];
  p += 4;
  return v;
}
float get_float(const uint8_t*& p) {
  const uint32_t v = get32(p);
  float f = 0;
  std::memcpy(&f, &v, 4);
  return f;
}
void get_string(const uint8_t*& p, unsigned char* s) {
  const size_t n = *p;
  // With a null destination the text is skipped but the pointer still moves on, so the fields
  // after it are read from the right place.
  if (s) std::memcpy(s, p, n + 1);
  p += n + 1;
}
// Must agree with put_string byte for byte, since Save sizes its block with it.
size_t string_size(const unsigned char* s) { return 1 + (s ? s[0] : 0); }

}  // namespace

SlicerState*& current_state() {
  // Returned by reference, so callers can replace the pointer itself; it is null until somebody
  // sets it.
  static SlicerState* state = nullptr;
  return state;
}

void slice_string(int16_t item, unsigned char* out) { pstr_from_bytes(indexed_string(kSliceStrings, item), out); }

// ---------------------------------------------------------------------------------------------

CutList::CutList(size_t elementSize) : size_(elementSize), stride_(elementSize < 5 ? elementSize : (elementSize + 3) & ~size_t{3}) {}
CutList::~CutList() { Clear(); }

// On failure the old data, count and capacity stay as they were, and the insertion that asked for
// room reports false.
bool CutList::Grow() {
  const int32_t capacity = grown(capacity_);
  void* more = QZrealloc(data_, static_cast<size_t>(capacity) * stride_);
  if (!more) return false;
  data_ = static_cast<uint8_t*>(more);
  capacity_ = capacity;
  return true;
}

bool CutList::Insert(int32_t n, const void* element) {
  if (count_ == capacity_ && !Grow()) return false;
  // Positions count from 1 and are clamped, not refused: with three elements, 0 inserts at the
  // front and 9 appends as the fourth.
  n = std::clamp(n, 1, count_ + 1);
  uint8_t* at = data_ + static_cast<size_t>(n - 1) * stride_;
  std::memmove(at + stride_, at, static_cast<size_t>(count_ - (n - 1)) * stride_);
  std::memcpy(at, element, size_);
  ++count_;
  return true;
}

void CutList::Remove(int32_t n) {
  // Positions outside the list are ignored. The capacity is kept after a removal; Clear is what
  // gives the memory back.
  if (n < 1 || n > count_) return;
  uint8_t* at = data_ + static_cast<size_t>(n - 1) * stride_;
  std::memmove(at, at + stride_, static_cast<size_t>(count_ - n) * stride_);
  --count_;
}

void CutList::Clear() {
  QZfree(data_);
  data_ = nullptr;
  count_ = capacity_ = 0;
}

const void* CutList::At(int32_t n) const {
  return n >= 1 && n <= count_ ? data_ + static_cast<size_t>(n - 1) * stride_ : nullptr;
}
void* CutList::At(int32_t n) { return n >= 1 && n <= count_ ? data_ + static_cast<size_t>(n - 1) * stride_ : nullptr; }

// Gives 0 for a position outside the list, which cannot be told apart from a stored 0. The value
// is copied bytewise because the storage is untyped.
int16_t CutList::Cut(int32_t n) const {
  int16_t v = 0;
  if (const void* p = At(n)) std::memcpy(&v, p, sizeof v);
  return v;
}
void CutList::SetCut(int32_t n, int16_t value) {
  if (void* p = At(n)) std::memcpy(p, &value, sizeof value);
}

CellList::~CellList() { Clear(); }

bool CellList::Grow() {
  const int32_t capacity = grown(capacity_);
  void* more = QZrealloc(items_, static_cast<size_t>(capacity) * sizeof(SliceCell*));
  if (!more) return false;
  items_ = static_cast<SliceCell**>(more);
  capacity_ = capacity;
  return true;
}

// Unlike Remove and At, the position here is the number of cells in front of the new one:
// Insert(4, cell) makes it cell 5. A position out of range is refused, and after false the caller
// still owns the cell.
bool CellList::Insert(int32_t position, SliceCell* cell) {
  if (position < 0 || position > count_) return false;
  if (count_ == capacity_ && !Grow()) return false;
  std::memmove(items_ + position + 1, items_ + position, static_cast<size_t>(count_ - position) * sizeof(SliceCell*));
  items_[position] = cell;
  ++count_;
  return true;
}

// Takes the cell out of the list and hands it to the caller, who must delete it or put it
// elsewhere.
SliceCell* CellList::Remove(int32_t n) {
  if (n < 1 || n > count_) return nullptr;
  SliceCell* cell = items_[n - 1];
  std::memmove(items_ + n - 1, items_ + n, static_cast<size_t>(count_ - n) * sizeof(SliceCell*));
  --count_;
  return cell;
}

// The list holds its cells' pointers only; the state destroys the cells.
void CellList::Clear() {
  QZfree(items_);
  items_ = nullptr;
  count_ = capacity_ = 0;
}

// ---------------------------------------------------------------------------------------------

SliceCell::SliceCell() : name(new_string()), altText(new_string()), url(new_string()) {}

// The options member is not freed, because it only points at one of the two records released here.
SliceCell::~SliceCell() {
  free_string(name);
  free_string(altText);
  free_string(url);
  free_record(jpegOptions);
  free_record(gifOptions);
}

void* SliceCell::CurrentOptions() const {
  if (format == kJpeg) return jpegOptions;
  if (format == kGif) return gifOptions;
  return nullptr;
}

// Null when one of the three strings could not be allocated, so callers can use the strings of a
// returned cell without checking them. The caller owns the cell.
SliceCell* SliceCell::MakeDefault() {
  auto* cell = new SliceCell();
  if (!cell->name || !cell->altText || !cell->url) {
    delete cell;
    return nullptr;
  }
  cell->SetFormat(kGif);
  cell->SetNumber(1);
  return cell;
}

// Used when a cut splits a cell. The copy gets a generated name of its own, while the group is
// carried over so that a split merged slice stays one slice.
SliceCell* SliceCell::CopyFrom(const SliceCell& neighbour, int16_t n) {
  auto* cell = new SliceCell();
  if (!cell->name || !cell->altText || !cell->url) {
    delete cell;
    return nullptr;
  }
  // Must precede SetNumber, which writes the name only for default-named cells.
  cell->defaultName = 1;
  cell->SetNumber(n);
  pstring_copy(cell->altText, neighbour.altText);
  pstring_copy(cell->url, neighbour.url);
  cell->format = neighbour.format;
  // Each cell frees its own options, so the record is duplicated rather than shared.
  if (neighbour.format == kJpeg && neighbour.jpegOptions) cell->jpegOptions = new_record(*neighbour.jpegOptions);
  if (neighbour.format == kGif && neighbour.gifOptions) cell->gifOptions = new_record(*neighbour.gifOptions);
  cell->options = cell->CurrentOptions();
  cell->rollovers = neighbour.rollovers;
  cell->group = neighbour.group;
  return cell;
}

// Setting the format a cell already has keeps its settings; a real change drops them and starts
// with the new format's defaults.
void SliceCell::SetFormat(int16_t f) {
  if (f == format) return;
  if (format == kJpeg || format == kGif) {
    free_record(jpegOptions);
    free_record(gifOptions);
  }
  format = f;
  if (f == kJpeg) jpegOptions = new_record(JpegSliceOptions{});
  if (f == kGif) gifOptions = new_record(GifSliceOptions{});
  // Has to follow the replacement above, or options would still point at the freed record.
  options = CurrentOptions();
}

// A name given by hand survives renumbering; a default one is rebuilt as the prefix followed by n.
void SliceCell::SetNumber(int16_t n) {
  if (defaultName && name) {
    slice_string(kNamePrefixItem, name);
    unsigned char digits[256];
    pstring_from_int(n, digits, false);
    pstring_append(name, digits);
  }
  number = n;
}

void SliceCell::FileStem(const SlicerState& state, int16_t exportState, unsigned char* out) const {
  pstring_copy(out, name);
  if (rollovers > 0 && state.exportRollovers && exportState >= 0 && exportState <= 3) {
    unsigned char suffix[256];
    // The suffixes lie at every second entry of the string list: states 0, 1, 2 and 3 read items
    // 3, 5, 7 and 9.
    slice_string(static_cast<int16_t>(3 + 2 * exportState), suffix);
    pstring_append(out, suffix);
  }
}

void SliceCell::FileName(const SlicerState& state, int16_t exportState, unsigned char* out) const {
  FileStem(state, exportState, out);
  // The name becomes a file in the images folder: it may name no other folder and hide nothing.
  for (int i = 1; i <= out[0]; ++i)
    if (out[i] == '/' || out[i] == '\\' || out[i] == ':' || out[i] < 0x20 || (i == 1 && out[i] == '.')) out[i] = '_';
  // Added after the replacement of characters: a GIF slice named "a/b" becomes "a_b.gif". The
  // cell's own name is left alone, as the work is done on the copy in out.
  const char* extension = format == kJpeg ? ".jpg" : format == kGif ? ".gif" : format == kTiff ? ".tif" : ".err";
  unsigned char ext[8];
  pstr_from_bytes(extension, ext);
  pstring_append(out, ext);
}

// Reads one cell record as Save lays it out and returns the address just behind it. If no cell
// could be made, *out is null but every field is still consumed, so the next record starts at the
// right byte.
const uint8_t* SliceCell::Load(const uint8_t* in, SliceCell** out) {
  SliceCell* cell = MakeDefault();
  *out = cell;
  const uint8_t* p = in;
  // The four reads run from left to right, in the order Save writes them, so these declarators
  // must not be rearranged.
  const int16_t number = get16(p), group = get16(p), format = get16(p), rollovers = get16(p);
  const uint8_t defaultName = *p++;
  if (cell) {
    // MakeDefault made a GIF record. The format is assigned directly below, without SetFormat, so
    // the record has to go first or it would leak or stay with a cell of another format.
    free_record(cell->gifOptions);
    cell->number = number;
    cell->group = group;
    cell->format = format;
    cell->rollovers = rollovers;
    cell->defaultName = defaultName;
  }
  if (format == kJpeg) {
    JpegSliceOptions o;
    o.quality = get_float(p);
    o.secondSetting = get_float(p);
    o.encoderFlag = *p;
    // One flag byte and three filler bytes, which with the two floats makes the 12 bytes Save
    // counts for options.
    p += 4;
    if (cell) cell->jpegOptions = new_record(o);
  } else if (format == kGif) {
    GifSliceOptions o;
    o.colourSetting = get16(p);
    o.optionA = p[0];
    o.optionB = p[1];
    o.optionC = p[2];
    o.optionD = p[3];
    o.sharedPaletteUse = p[4];
    // Five option bytes and one filler byte; with the 2 before and the 4 after, a GIF record also
    // takes 12 bytes.
    p += 6;
    o.carriedValue = get32(p);
    if (cell) cell->gifOptions = new_record(o);
  }
  if (cell) cell->options = cell->CurrentOptions();
  get_string(p, cell ? cell->name : nullptr);
  get_string(p, cell ? cell->altText : nullptr);
  get_string(p, cell ? cell->url : nullptr);
  return p;
}

// ---------------------------------------------------------------------------------------------

SlicerState::SlicerState() : imagesFolder(new_string()), pagePath(new_string()) {}

SlicerState::~SlicerState() { ReleaseContents(); }

// Resets the fields and allocates fresh empty strings. The cut and cell lists are forgotten here,
// not deleted, so a state that still owns them must go through ReleaseContents first.
void SlicerState::Clear() {
  free_string(imagesFolder);
  free_string(pagePath);
  // With a size of -1 AddCuts finds no position inside the picture, so it takes no cut until real
  // dimensions are set.
  height = width = canvasRows = canvasColumns = -1;
  canvasHandle = nullptr;
  layerPicture = sourcePicture = nullptr;
  layer = nullptr;
  rowCuts = columnCuts = nullptr;
  cells = nullptr;
  origin = bounds = ShortRect{};
  upperCaseTags = 1;
  exportRollovers = sharedPalette = attached = loaded = dialogOpen = 0;
  exportState = 0;
  imagesFolder = new_string();
  pagePath = new_string();
}

void SlicerState::ReleaseContents() {
  free_string(imagesFolder);
  free_string(pagePath);
  delete rowCuts;
  delete columnCuts;
  rowCuts = columnCuts = nullptr;
  if (cells) {
    // CellList holds bare pointers and deletes none of them, so the cells must go before the list
    // does.
    for (int32_t i = 1; i <= cells->Count(); ++i) delete cells->At(i);
    delete cells;
    cells = nullptr;
  }
}

void SlicerState::InitEmpty() {
  delete rowCuts;
  delete columnCuts;
  rowCuts = new CutList(sizeof(int16_t));
  columnCuts = new CutList(sizeof(int16_t));
  if (!cells) cells = new CellList();
  // Without cuts the grid is one row by one column, and this single cell fills it.
  if (SliceCell* first = SliceCell::MakeDefault()) cells->Append(first);
  // From here on Load returns without touching the state.
  loaded = 1;
}

// Cuts separate rows, so n cuts give n + 1 rows, and a missing list counts as no cuts.
int16_t SlicerState::Rows() const { return static_cast<int16_t>((rowCuts ? rowCuts->Count() : 0) + 1); }
int16_t SlicerState::Columns() const { return static_cast<int16_t>((columnCuts ? columnCuts->Count() : 0) + 1); }

SliceCell* SlicerState::CellAt(int16_t row, int16_t column) const {
  if (row < 1 || column < 1 || row > Rows() || column > Columns()) return nullptr;
  // Cells run row by row: with 4 columns, row 3 and column 2 is cell 2 + 2 * 4 = 10.
  return Cell(column + (row - 1) * Columns());
}

// Treats the picture's edges as boundaries around the cuts. With a width of 100 and one cut at 40,
// k = 0 gives 0, k = 1 gives 40 and k = 2 gives 99.
int16_t SlicerState::Boundary(bool rowAxis, int32_t k) const {
  const CutList* cuts = rowAxis ? rowCuts : columnCuts;
  const int32_t n = cuts ? cuts->Count() : 0;
  if (k <= 0) return 0;
  if (k > n) return static_cast<int16_t>((rowAxis ? height : width) - 1);
  return cuts->Cut(k);
}

// Both ends of the rectangle are inclusive. A cut's pixel belongs to the field after it, so a
// block stops one short of the next cut, except at the picture's far edge: with a width of 100 and
// a cut at 40, column 1 covers 0 to 39 and column 2 covers 40 to 99.
ShortRect SlicerState::BlockRect(int16_t row, int16_t column, int16_t lastRow, int16_t lastColumn) const {
  ShortRect r;
  r.top = Boundary(true, row - 1);
  r.left = Boundary(false, column - 1);
  const int16_t below = Boundary(true, lastRow), beyond = Boundary(false, lastColumn);
  r.bottom = below == height - 1 ? below : static_cast<int16_t>(below - 1);
  r.right = beyond == width - 1 ? beyond : static_cast<int16_t>(beyond - 1);
  return r;
}

// Pulls in by one pixel each side that is not on the picture's edge: 0 to 39 becomes 0 to 38, and
// 40 to 99 becomes 41 to 99.
ShortRect SlicerState::Inner(ShortRect r) const {
  if (r.top != 0) ++r.top;
  if (r.left != 0) ++r.left;
  if (r.bottom != height - 1) --r.bottom;
  if (r.right != width - 1) --r.right;
  return r;
}

ShortRect SlicerState::SliceRect(int16_t i) const {
  const SliceCell* cell = Cell(i);
  if (!cell) return ShortRect{};
  // A merged member answers with its master's rectangle. A master's group is its own number, so
  // the recursion ends there.
  if (cell->group != 0 && cell->group != i) return SliceRect(cell->group);
  const int16_t columns = Columns();
  const auto row = static_cast<int16_t>((i - 1) / columns + 1), column = static_cast<int16_t>((i - 1) % columns + 1);
  const SliceSpan span = SliceSpans(i);
  return BlockRect(row, column, static_cast<int16_t>(row + span.rows - 1), static_cast<int16_t>(column + span.columns - 1));
}

ShortRect SlicerState::SliceInnerRect(int16_t i) const { return Inner(SliceRect(i)); }

ShortRect SlicerState::RangeRect(int16_t a, int16_t b) const {
  const int16_t columns = Columns();
  const auto ra = static_cast<int16_t>((a - 1) / columns + 1), ca = static_cast<int16_t>((a - 1) % columns + 1);
  const auto rb = static_cast<int16_t>((b - 1) / columns + 1), cb = static_cast<int16_t>((b - 1) % columns + 1);
  // Cell a fixes the top and left, and b can only extend the block down or right. With 3 columns,
  // a = 5 and b = 3 gives row 2, columns 2 to 3.
  return BlockRect(ra, ca, std::max(ra, rb), std::max(ca, cb));
}

ShortRect SlicerState::RangeInnerRect(int16_t a, int16_t b) const { return Inner(RangeRect(a, b)); }

// Walks down from the master, then right along the last row reached, which relies on a group being
// a full rectangle. With 3 columns and cells 1, 2, 4 and 5 in group 1, the result is 2 rows by 2
// columns. A member that is not the master gets the default span.
SliceSpan SlicerState::SliceSpans(int16_t i) const {
  const SliceCell* cell = Cell(i);
  if (!cell) return SliceSpan{};
  if (cell->group == 0) return SliceSpan{1, 1};
  if (cell->group != i) return SliceSpan{};
  const int16_t columns = Columns();
  const auto row = static_cast<int16_t>((i - 1) / columns + 1), column = static_cast<int16_t>((i - 1) % columns + 1);
  int16_t last = row;
  while (const SliceCell* below = CellAt(static_cast<int16_t>(last + 1), column)) {
    if (below->group != i) break;
    ++last;
  }
  int16_t right = column;
  while (const SliceCell* next = CellAt(last, static_cast<int16_t>(right + 1))) {
    if (next->group != i) break;
    ++right;
  }
  return SliceSpan{static_cast<int16_t>(last - row + 1), static_cast<int16_t>(right - column + 1)};
}

// Counts the cuts lying strictly before the point: with a cut at 40, x = 40 is still column 1 and
// x = 41 is column 2. The point is not checked against the picture's size.
CellPosition SlicerState::CellAtPoint(int16_t x, int16_t y) const {
  CellPosition p;
  p.column = 1;
  for (int32_t k = 1; columnCuts && k <= columnCuts->Count(); ++k)
    if (columnCuts->Cut(k) < x) ++p.column;
  p.row = 1;
  for (int32_t k = 1; rowCuts && k <= rowCuts->Count(); ++k)
    if (rowCuts->Cut(k) < y) ++p.row;
  p.cell = static_cast<int16_t>(p.column + (p.row - 1) * Columns());
  return p;
}

// The result is an index for Boundary, so with edges 0 and n + 1 stand for the picture's borders.
// It is -1 when there is nothing to choose from.
int16_t SlicerState::NearestCut(int16_t position, bool rowAxis, bool withEdges) const {
  const CutList* cuts = rowAxis ? rowCuts : columnCuts;
  const int32_t n = cuts ? cuts->Count() : 0;
  const int32_t first = withEdges ? 0 : 1, last = withEdges ? n + 1 : n;
  int16_t best = -1;
  int32_t distance = 0;
  for (int32_t k = first; k <= last; ++k) {
    const int32_t d = std::abs(Boundary(rowAxis, k) - position);
    // Strictly less, so the lower index wins a tie: between the edge 0 and a cut at 40, position
    // 20 gives 0.
    if (best < 0 || d < distance) {
      best = static_cast<int16_t>(k);
      distance = d;
    }
  }
  return best;
}

// Counts the slices up to and including cell i; if cell i is no slice itself, the result is the
// ordinal of the last slice before it. CellOfSlice goes the other way and gives 0 when there is no
// k-th slice.
int16_t SlicerState::SliceOrdinal(int16_t i) const {
  int16_t k = 0;
  for (int16_t j = 1; j <= i; ++j)
    if (const SliceCell* cell = Cell(j); cell && cell->IsSlice()) ++k;
  return k;
}

int16_t SlicerState::CellOfSlice(int16_t k) const {
  int16_t seen = 0;
  for (int32_t j = 1; cells && j <= cells->Count(); ++j)
    if (cells->At(j)->IsSlice() && ++seen == k) return static_cast<int16_t>(j);
  return 0;
}

// Every cell gets its position as its number (and a default-named one the matching name); the
// members of a master that moved follow it to its new position.
void SlicerState::Renumber(int32_t from) {
  const int32_t n = cells->Count();
  // The mark keeps a member from being moved twice, should its new group number equal the old
  // number of another master.
  for (int32_t i = 1; i <= n; ++i) cells->At(i)->pending = 1;
  for (int32_t i = std::max<int32_t>(from, 1), counter = i; i <= n; ++i, ++counter) {
    SliceCell* cell = cells->At(i);
    // A master is known by its number equalling its group. This works only while it still has its
    // old number, hence SetNumber comes after the members are moved.
    if (cell->group != 0 && cell->number == cell->group) {
      const int16_t old = cell->group;
      for (int32_t j = 1; j <= n; ++j) {
        SliceCell* member = cells->At(j);
        if (member->pending && member->group == old) {
          member->group = static_cast<int16_t>(counter);
          // Otherwise a member whose old number happened to equal the new group number would pass
          // the test above as a master.
          member->number = -1;
          member->pending = 0;
        }
      }
    }
    cell->SetNumber(static_cast<int16_t>(counter));
  }
}

// Groups are matched against the cell's stored number, so several cells can be destroyed in a row
// as long as Renumber waits until the last one is gone.
void SlicerState::DestroyCell(int32_t index) {
  SliceCell* cell = cells->Remove(index);
  if (!cell) return;
  // A merged slice whose master goes loses its grouping.
  for (int32_t j = 1; j <= cells->Count(); ++j)
    if (cells->At(j)->group == cell->number) cells->At(j)->group = 0;
  delete cell;
}

void SlicerState::RemoveColumnCut(int16_t k) {
  if (!columnCuts || k < 1 || k > columnCuts->Count()) return;
  const int16_t columns = Columns();
  // Removes the cell to the right of the cut in each row, from the bottom up so that the positions
  // still to come do not shift: with 3 columns, 2 rows and k = 1, cell 5 goes and then cell 2.
  for (int16_t row = Rows(); row >= 1; --row) DestroyCell((k + 1) + (row - 1) * columns);
  Renumber(1);
  columnCuts->Remove(k);
}

void SlicerState::RemoveRowCut(int16_t k) {
  if (!rowCuts || k < 1 || k > rowCuts->Count()) return;
  const int16_t columns = Columns();
  rowCuts->Remove(k);
  // The row below the cut goes, last cell first: with 3 columns and k = 1 these are 6, 5 and 4,
  // and renumbering then starts at 4.
  for (int16_t column = columns; column >= 1; --column) DestroyCell(column + k * columns);
  Renumber(k * columns + 1);
}

namespace {

// Where a new cut at the position goes among the cuts (1 to count + 1), or 0 when the position
// already is a cut.
int32_t cut_slot(const SlicerState& s, bool rowAxis, int16_t position) {
  const CutList* cuts = rowAxis ? s.rowCuts : s.columnCuts;
  const int32_t n = cuts->Count();
  for (int32_t k = 1; k <= n; ++k) {
    const int16_t b = cuts->Cut(k);
    if (b >= position) return b == position ? 0 : k;
  }
  return n + 1;
}

}  // namespace

// The two axes are handled independently. A position on or outside the picture's border, such as
// 0, adds nothing, so a caller can cut along one axis alone.
void SlicerState::AddCuts(int16_t x, int16_t y) {
  if (!cells || !rowCuts || !columnCuts) return;
  if (x > 0 && x < width - 1) {
    if (const int32_t slot = cut_slot(*this, false, x); slot != 0 && columnCuts->Insert(slot, &x)) {
      // Column `slot` was split; every row gets a copy of its cell in that column right after it.
      const int16_t oldColumns = static_cast<int16_t>(columnCuts->Count());
      const int16_t rows = Rows();
      for (int16_t row = 1; row <= rows; ++row) {
        // The rows above are already one cell wider. Splitting column 1 of 2 gives 1 for the first
        // row and 3 + 1 = 4 for the second.
        const int32_t split = (row - 1) * (oldColumns + 1) + slot;
        SliceCell* source = cells->At(split);
        SliceCell* made = source ? SliceCell::CopyFrom(*source, static_cast<int16_t>(split + 1)) : nullptr;
        if (!made || !cells->Insert(split, made)) {
          delete made;
          return;
        }
      }
      // The copies carry the old master numbers; renumbering moves each group with its master.
      for (int32_t i = 1; i <= cells->Count(); ++i) cells->At(i)->pending = 0;
      // Maps each old number to its new position. Copies are left out because their number may
      // equal that of an original: after column 1 of 2 is split, the copy and the old cell 2 both
      // have number 2, and moved[2] must be 3, where the old cell now stands.
      std::vector<int16_t> moved(static_cast<size_t>(cells->Count()) + 1, 0);
      for (int32_t i = 1; i <= cells->Count(); ++i) {
        SliceCell* cell = cells->At(i);
        const bool copy = (i - 1) % (oldColumns + 1) + 1 == slot + 1;
        if (!copy && cell->number >= 1 && cell->number < static_cast<int16_t>(moved.size())) moved[cell->number] = static_cast<int16_t>(i);
      }
      for (int32_t i = 1; i <= cells->Count(); ++i) {
        SliceCell* cell = cells->At(i);
        if (cell->group > 0 && cell->group < static_cast<int16_t>(moved.size())) cell->group = moved[cell->group];
        cell->SetNumber(static_cast<int16_t>(i));
      }
    }
  }
  if (y > 0 && y < height - 1) {
    if (const int32_t slot = cut_slot(*this, true, y); slot != 0 && rowCuts->Insert(slot, &y)) {
      // Read after the column cut above went in, so the new row has the new width.
      const int16_t columns = Columns();
      const int32_t after = slot * columns;  // cells up to the split row's last
      for (int16_t column = 1; column <= columns; ++column) {
        // The copies go in behind the whole row, so the cells being copied keep their places: with
        // 3 columns and slot 1, cells 1 to 3 are copied to 4 to 6.
        SliceCell* above = cells->At(after - columns + column);
        SliceCell* made = above ? SliceCell::CopyFrom(*above, static_cast<int16_t>(after + column)) : nullptr;
        if (!made || !cells->Insert(after + column - 1, made)) {
          delete made;
          return;
        }
      }
      // Cells after the new row moved down by a row; their masters, if after it, too.
      for (int32_t i = 1; i <= cells->Count(); ++i) {
        SliceCell* cell = cells->At(i);
        // With 3 columns and after = 3, a group led by cell 4 is now led by cell 7. Copies of a
        // merged slice keep the master above them, so that slice grows by the new row.
        if (cell->group > after) cell->group = static_cast<int16_t>(cell->group + columns);
        if (i > after + columns) cell->SetNumber(static_cast<int16_t>(i));
      }
    }
  }
}

// Cell a is the top-left corner and becomes the master. With 3 columns, merging 1 and 5 puts cells
// 1, 2, 4 and 5 in group 1; a b that lies neither below nor to the right of a changes nothing.
void SlicerState::Merge(int16_t a, int16_t b) {
  const int16_t columns = Columns();
  const auto ra = static_cast<int16_t>((a - 1) / columns + 1), ca = static_cast<int16_t>((a - 1) % columns + 1);
  const auto rb = static_cast<int16_t>((b - 1) / columns + 1), cb = static_cast<int16_t>((b - 1) % columns + 1);
  const int16_t lastRow = std::max(ra, rb), lastColumn = std::max(ca, cb);
  if (lastRow == ra && lastColumn == ca) return;
  // Groups that reach into the block are dissolved completely, including their cells outside it,
  // so no remnant is left without its master.
  for (int16_t r = ra; r <= lastRow; ++r)
    for (int16_t c = ca; c <= lastColumn; ++c)
      if (SliceCell* cell = CellAt(r, c); cell && cell->group != 0) Unmerge(cell->group);
  for (int16_t r = ra; r <= lastRow; ++r)
    for (int16_t c = ca; c <= lastColumn; ++c)
      if (SliceCell* cell = CellAt(r, c)) cell->group = a;
}

void SlicerState::Unmerge(int16_t g) {
  for (int32_t j = 1; cells && j <= cells->Count(); ++j)
    if (cells->At(j)->group == g) cells->At(j)->group = 0;
}

void SlicerState::Reset() {
  if (!cells) return;
  while (cells->Count() > 1) delete cells->Remove(cells->Count());
  if (rowCuts) rowCuts->Clear();
  if (columnCuts) columnCuts->Clear();
  SliceCell* first = cells->At(1);
  if (!first) return;
  first->SetFormat(kGif);
  first->group = 0;
  first->rollovers = 0;
  // Set before SetNumber so that the generated name replaces one given by hand.
  first->defaultName = 1;
  first->SetNumber(1);
}

// Gives the images folder relative to the page: for "C:\site\images" and "C:\site\pages\a.htm" the
// last shared slash follows "site", one folder remains in the page's path, and the result is
// "../images/". With no shared slash the whole folder path is returned, with forward slashes.
void SlicerState::ImagesPathFromPage(unsigned char* out) const {
  std::string images = pstr_bytes(imagesFolder), page = pstr_bytes(pagePath);
  // The closing separator lets the folder's own last name take part in the comparison below.
  if (images.empty() || (images.back() != '\\' && images.back() != '/')) images += '\\';
  std::replace(images.begin(), images.end(), '\\', '/');
  std::replace(page.begin(), page.end(), '\\', '/');
  size_t slash = std::string::npos;
  // Only a slash counts as a meeting point, so "image1/" and "image2/" are not taken as sharing a
  // folder. The comparison is case-sensitive.
  for (size_t i = 0; i < images.size() && i < page.size() && images[i] == page[i]; ++i)
    if (images[i] == '/') slash = i;
  if (slash == std::string::npos) {
    pstr_from_bytes(images, out);
    return;
  }
  std::string result;
  for (size_t i = slash + 1; i < page.size(); ++i)
    if (page[i] == '/') result += "../";
  result += images.substr(slash + 1);
  pstr_from_bytes(result, out);
}

// ---------------------------------------------------------------------------------------------

TbxHandle SlicerState::Save() const {
  // The size is added up first and the bytes written afterwards, so a field added to one pass must
  // be added to the other and to Load. The caller receives the new handle, or null when it could
  // not be allocated.
  const int16_t rows = Rows(), columns = Columns();
  const int32_t count = cells ? cells->Count() : 0;
  // The 12 covers the fixed fields: four single bytes and four 16-bit values. Each cut takes 2
  // bytes.
  size_t size = 12 + string_size(imagesFolder) + string_size(pagePath) + 2 * static_cast<size_t>(rows - 1 + columns - 1);
  for (int32_t i = 1; i <= count; ++i) {
    const SliceCell* c = cells->At(i);
    // The 9 covers four 16-bit values and the defaultName byte.
    size += 9 + (c->format == kJpeg || c->format == kGif ? 12 : 0) + string_size(c->name) + string_size(c->altText) +
            string_size(c->url);
  }
  const BlockSuite* blocks = frame().suites.block;
  TbxHandle block = nullptr;
  if (!blocks || blocks->kmwNewHandle(static_cast<int32_t>(size), &block) != 0 || !block) return nullptr;
  auto* p = reinterpret_cast<uint8_t*>(*block);
  *p++ = 0;
  *p++ = exportRollovers;
  put16(p, exportState);
  *p++ = upperCaseTags;
  *p++ = sharedPalette;
  put16(p, columns);
  put16(p, rows);
  put16(p, static_cast<int16_t>(count));
  put_string(p, imagesFolder);
  put_string(p, pagePath);
  for (int32_t k = 1; k < rows; ++k) put16(p, rowCuts->Cut(k));
  for (int32_t k = 1; k < columns; ++k) put16(p, columnCuts->Cut(k));
  for (int32_t i = 1; i <= count; ++i) {
    const SliceCell* c = cells->At(i);
    put16(p, c->number);
    put16(p, c->group);
    put16(p, c->format);
    put16(p, c->rollovers);
    *p++ = c->defaultName;
    if (c->format == kJpeg) {
      // A cell whose record could not be allocated is written with default options, so the 12
      // bytes counted for it are there.
      const JpegSliceOptions o = c->jpegOptions ? *c->jpegOptions : JpegSliceOptions{};
      put_float(p, o.quality);
      put_float(p, o.secondSetting);
      *p++ = o.encoderFlag;
      *p++ = 0;
      *p++ = 0;
      *p++ = 0;
    } else if (c->format == kGif) {
      const GifSliceOptions o = c->gifOptions ? *c->gifOptions : GifSliceOptions{};
      put16(p, o.colourSetting);
      *p++ = o.optionA;
      *p++ = o.optionB;
      *p++ = o.optionC;
      *p++ = o.optionD;
      *p++ = o.sharedPaletteUse;
      *p++ = 0;
      put32(p, o.carriedValue);
    }
    put_string(p, c->name);
    put_string(p, c->altText);
    put_string(p, c->url);
  }
  return block;
}

// Fills a state once: if loaded is set, by InitEmpty or an earlier Load, the call does nothing.
// The handle is read but not released here.
void SlicerState::Load(TbxHandle block) {
  if (loaded || !block || !*block) return;
  delete rowCuts;
  delete columnCuts;
  rowCuts = new CutList(sizeof(int16_t));
  columnCuts = new CutList(sizeof(int16_t));
  if (cells) {
    for (int32_t i = 1; i <= cells->Count(); ++i) delete cells->At(i);
    delete cells;
  }
  cells = new CellList();
  const auto* p = reinterpret_cast<const uint8_t*>(*block);
  // Passes over the leading byte, which Save writes as 0.
  ++p;
  exportRollovers = *p++;
  exportState = get16(p);
  upperCaseTags = *p++;
  sharedPalette = *p++;
  // Columns come before rows in the block, although the row cuts are stored ahead of the column
  // cuts.
  const int16_t columns = get16(p), rows = get16(p), count = get16(p);
  get_string(p, imagesFolder);
  get_string(p, pagePath);
  for (int16_t k = 1; k < rows; ++k) {
    const int16_t cut = get16(p);
    rowCuts->Append(&cut);
  }
  for (int16_t k = 1; k < columns; ++k) {
    const int16_t cut = get16(p);
    columnCuts->Append(&cut);
  }
  for (int16_t i = 0; i < count; ++i) {
    SliceCell* cell = nullptr;
    p = SliceCell::Load(p, &cell);
    // A cell the list could not take still belongs to this loop and is deleted; reading goes on
    // with the next record.
    if (cell && !cells->Append(cell)) delete cell;
  }
  loaded = 1;
}

}  // namespace ImageSlicer
