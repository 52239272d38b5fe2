// EPS export: a composite file (a 32-byte binary header, a PostScript section naming four
// plate files and holding a reduced composite image, and a TIFF screen preview) and four
// separation plates, black, yellow, magenta and cyan, each one full-resolution image of its ink.
// The PostScript lines are the texts of string list 5.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class canvas;

// The five files of one export: the composite (0) and plates 1 to 4 (black, yellow, magenta,
// cyan).
constexpr int kEpsFileCount = 5;
struct EpsFileSet {
  std::ostream* file[kEpsFileCount] = {};
};

// Where a line goes (while the plates take lines; otherwise everything goes to the composite).
enum EpsTarget : int16_t {
  kEpsComposite = 0,
  kEpsPlate1 = 1,
  kEpsPlate2 = 2,
  kEpsPlate3 = 3,
  kEpsPlate4 = 4,
  kEpsAllPlates = 5,
  kEpsAllFiles = 6,
};

// The sizes of one export.
struct EpsGeometry {
  int32_t w = 0, h = 0;            // document pixels
  double res = 72.0;               // pixels per inch
  int32_t wpt = 0, hpt = 0;        // bounding box in points
  int32_t pw = 0, ph = 0;          // TIFF preview
  int32_t cw = 0, ch = 0;          // composite image (with include_composite)
  int64_t composite_bytes = 0;     // the space the composite file needs
  int32_t rows_per_strip = 1;      // TIFF strips
  int32_t strips = 0;
};
EpsGeometry eps_geometry(int32_t w, int32_t h, double res, bool include_composite, bool composite_in_colour,
                         bool hex_data);

// The name of plate 1 ... 4: the output name with its last four characters (the extension)
// replaced by the plate's suffix (string list 3 items 22 ... 25), or with the suffix appended to
// a shorter name; empty when the result would be longer than 255 bytes.
std::string eps_plate_name(const std::string& name, int plate);

// Writes the document as an EPS set; name is the file name the set is saved under (the plates
// take their names from it; the composite goes to the canvas's current full path). 0 when all
// five files were written; 1 when nothing was (options cancelled, no separation tables, the
// composite not created); -1 when the export failed after creating files, none of which is left.
int16_t export_eps_document(canvas* c, const std::string& name);
// The plates of a set take their names before the save gives the composite its own, and an
// earlier plate each replaced waits under a second name until then. Kept, the earlier plates
// go; not kept, they are put back in their places (and a new plate that replaced none goes), so
// that the earlier set stays whole. Nothing to do when no set is waiting.
void settle_replaced_eps_plates(bool keep_new);

// The text, a line feed, to the files the target and the routing state choose.
void write_eps_line(EpsFileSet& files, const char* text, int16_t target);
// The bytes as lines of 64 upper-case hexadecimal digits (32 bytes), each ended by CR LF; the
// last line may be shorter.
void write_hex_lines(std::ostream& out, const uint8_t* bytes, int32_t count);

// The routing flags of the current export.
extern bool platesActive;
extern bool compositeOnly;
