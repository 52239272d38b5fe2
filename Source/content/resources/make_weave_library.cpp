// Builds the weaving library that ships with the program: make_weave_library <library file>.
// Each weave is written here as a draft (its four pattern texts, its tie-up, colours and thread
// sizes) and stored with the icon the program itself draws from it, so the shipped content is
// made from the sources like everything else of the build.
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/files/resource_files.h"
#include "content/library_item_files.h"
#include "content/resources/library_tool.h"
#include "content/weaves/weave_library.h"
#include "effects/weaves/weave_draft.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kFirstShippedWeaveId = 128;

struct ShippedWeave {
  const char* name;
  const char* warp;
  const char* weft;
  const char* warp_colours;
  const char* weft_colours;
  // Per treadle, the shafts it raises (1 to 8, 0 ends the list).
  int tieup[8][5];
  int16_t fiber;
  int16_t warp_width, warp_gap, weft_height, weft_gap;
};

// Listed by the selector in this order.
const ShippedWeave kWeaves[] = {
    {"Twill", "1-8 -> 400", "1-8 -> 400", "K -> 400", "W -> 400",
     {{1, 2, 4}, {2, 3, 5}, {3, 4, 6}, {4, 5, 7}, {5, 6, 8}, {6, 7, 1}, {7, 8, 2}, {8, 1, 3}}, kFlatFiber, 2, 1, 2, 1},
    {"Plain Weave", "12 -> 400", "12 -> 400", "R -> 400", "W -> 400", {{1}, {2}}, kShadedFiber, 3, 1, 3, 1},
    {"Herringbone", "1-8-1 -> 400", "1-8 -> 400", "B -> 400", "W -> 400",
     {{1, 2, 5, 6}, {2, 3, 6, 7}, {3, 4, 7, 8}, {4, 5, 8, 1}, {5, 6, 1, 2}, {6, 7, 2, 3}, {7, 8, 3, 4}, {8, 1, 4, 5}},
     kFlatFiber, 2, 1, 2, 1},
    {"Tartan", "1-8 -> 400", "1-8 -> 400", "[R 8, G 4, K 6, Y 2] -> 400", "[R 8, G 4, K 6, Y 2] -> 400",
     {{1, 2, 5, 6}, {2, 3, 6, 7}, {3, 4, 7, 8}, {4, 5, 8, 1}, {5, 6, 1, 2}, {6, 7, 2, 3}, {7, 8, 3, 4}, {8, 1, 4, 5}},
     kFlatFiber, 2, 0, 2, 0},
    {"Basket", "1122 -> 400", "1122 -> 400", "O -> 400", "B -> 400", {{1}, {2}}, kShadedFiber, 3, 1, 3, 1},
};

WeaveDraft* draft_of(const ShippedWeave& w) {
  WeaveDraft* d = new_default_weave();
  if (!d) return nullptr;
  d->name[0] = static_cast<unsigned char>(std::strlen(w.name));
  std::memcpy(d->name + 1, w.name, d->name[0]);
  set_weave_text(&d->warp_text, w.warp);
  set_weave_text(&d->weft_text, w.weft);
  set_weave_text(&d->warp_colour_text, w.warp_colours);
  set_weave_text(&d->weft_colour_text, w.weft_colours);
  std::memset(d->tieup, 0, sizeof d->tieup);
  for (int t = 0; t < 8; ++t)
    for (int shaft : w.tieup[t])
      if (shaft > 0) d->tieup[t][shaft - 1] = 1;
  d->fiber_type = w.fiber;
  d->warp_width = w.warp_width;
  d->warp_gap = w.warp_gap;
  d->weft_height = w.weft_height;
  d->weft_gap = w.weft_gap;
  reevaluate_weave(d);
  return d;
}

// Each shipped item and its icon, into the library file selected.
bool fill_library() {
  bool made = true;
  int16_t id = kFirstShippedWeaveId;
  for (const ShippedWeave& w : kWeaves) {
    WeaveDraft* draft = draft_of(w);
    TbxHandle data = weave_to_resource(draft);
    TbxHandle icon = make_weave_icon(draft);
    made &= data && icon && add_library_resource(data, kWeaveResourceType, id, draft->name) &&
            add_library_resource(icon, kWeaveIconType, id, draft->name);
    if (data) tbx_free_handle(data);
    if (icon) tbx_free_handle(icon);
    free_weave(draft);
    ++id;
  }
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  return run_library_tool(argc, argv, "make_weave_library", kWeaveLibraryFileType, kWeaveLibraryCreator, fill_library);
}
