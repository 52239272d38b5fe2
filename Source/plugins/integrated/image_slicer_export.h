// The slicer's export: every slice of the current state written as an image file into the
// images folder through the host's web-export suite, then the page that reassembles them, and
// the dialog in which the user chooses where and what.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "plugins/integrated/image_slicer_state.h"

struct TbxWindowRecord;

namespace ImageSlicer {

constexpr int16_t kExportDialog = 15404;
constexpr int16_t kExportStrings = 15404;     // 1 images-folder prompt, 2 page-file prompt
constexpr int16_t kExportErrors = 15401;      // 1 the page, 2 the images cannot be written,
                                              // 3 two slices share a name (^1, ^2)
constexpr int16_t kExportDoneAlert = 15407;   // ^0 the state written, ^1 the number of states
constexpr int16_t kPageNameAlert = 15408;     // ^0 a page path with characters beyond ASCII

enum : int16_t {
  kExportPageItem = 3,
  kExportChoosePageItem = 4,
  kExportUpperCaseItem = 5,
  kExportImagesItem = 6,
  kExportChooseImagesItem = 7,
  kExportRolloversItem = 8,
  kExportFirstStateItem = 9,
  kExportSharedPaletteItem = 12,
  kExportFirstFrameItem = 13,
};

// The slice's rectangle in the document, clamped to the canvas.
ShortRect slice_export_rect(const SlicerState& s, int16_t cellIndex);
// Whether the export of the state writes the cell's file.
bool slice_is_exported(const SlicerState& s, int16_t cellIndex);
// The images of the state's exportState into its images folder (a relative one taken from the
// page's folder); the grid is taken off the layer meanwhile, so that no grid line reaches an
// image. False when the folder could not be opened and no image was written.
bool export_slice_images();
// The page file chosen in the export dialog made the state's page path, and its folder (with
// its separator) the images folder; true when the page path holds a byte beyond ASCII, which
// the page's links may not survive (the caller warns).
bool make_page_and_images_paths(SlicerState& s, const std::string& chosen_page);
// The first two slices (cell indices) whose image files or script names would be the same, so
// that one image would take the other's place; {0, 0} when every slice has its own.
std::pair<int16_t, int16_t> slices_sharing_a_name(const SlicerState& s);
// The largest number of rollover states of any cell.
int16_t largest_rollovers(const SlicerState& s);
// Runs the export dialog over the document window; true when it exported.
bool run_export_dialog(TbxWindowRecord* documentWindow);
// The folder chooser from the path; false (the path emptied) when nothing was chosen.
bool choose_images_folder(unsigned char* path);

}  // namespace ImageSlicer
