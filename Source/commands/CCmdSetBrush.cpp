/*
 * Runs, stores and reloads the palette commands that choose a brush variant or a look. A brush
 * command passes its names to the library selection and may fill in its own variant when run, so a
 * later Write stores that choice. Write and Read must mirror each other: the base class's lines
 * first, then one line for the variant.
 */
#include "commands/CCmdSetBrush.h"

#include <stdexcept>
#include <string>

#include "app/text/pstring_helpers.h"
#include "brushes/library/variant_choice.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "brushes/selectors/variant_selector.h"
#include "commands/custom/command_lines.h"
#include "commands/custom/library_file_search.h"
#include "tbx_text.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"

namespace Vantyr::Brisal::Commands {

namespace {

// The largest length that fits the single length byte of variant_name.
constexpr size_t kLongLine = 255;
using Vantyr::Brisal::Tools::kBrushTool;

}  // namespace

CCmdSetBrush::CCmdSetBrush(const unsigned char* library, const unsigned char* category, const unsigned char* tip_,
                           const unsigned char* variant)
    : CCustomPalLibCommand(library, category, tip_) {
  if (!variant) throw std::runtime_error("Bad Var Name");
  pstring_copy(variant_name, variant);
}

bool CCmdSetBrush::Execute() {
  // A failed selection returns before the tool changes, so the user keeps the current tool.
  if (!select_brush_variant_by_names(library_name, name, variant_name, true)) return false;
  select_tool(kBrushTool);
  if (variant_name[0]) return true;
  // The category chose its remembered variant: the command keeps it from now on.
  if (CVariantSelector* variants = get_variant_selector()) {
    pstring_copy(variant_name, variants->GetCellName(variants->selected_index));
    // A cell without a label leaves the old tip in place, while the name has already been taken.
    if (const unsigned char* label = variants->GetCellLabel(variants->selected_index)) pstring_copy(tip, label);
  }
  return true;
}

void CCmdSetBrush::Write(std::ostream& out) const {
  // A command whose name is too long is left out whole, before the base class writes its first
  // line, so no partial entry reaches the file.
  if (name[0] > kCommandNameChars) return;
  CCustomPalLibCommand::Write(out);
  // The length byte is not written; the carriage return marks the end instead. A variant "Oil" is
  // held as 3 and three letters and stored as the letters plus the return. Read rebuilds the
  // length from the line.
  out.write(reinterpret_cast<const char*>(variant_name + 1), variant_name[0]);
  out.put('\r');
}

bool CCmdSetBrush::Read(std::istream& in) {
  if (!CCustomPalLibCommand::Read(in)) return false;
  std::string line;
  if (!read_command_line(in, line, kLongLine)) return false;
  variant_name[0] = static_cast<unsigned char>(line.size());
  std::copy(line.begin(), line.end(), variant_name + 1);
  return true;
}

CDropDownListControl* CCmdSetBrush::GetSelector() { return get_brush_category_selector(); }

bool CCmdSetBrushLook::Execute() {
  // A nonzero answer means the names differ, the reverse of pstring_equal below, where true means
  // they match.
  if (tbx_pstr_equal(library_name, get_look_library_name()) != 0) {
    const uint32_t types[1] = {kLookLibraryFileType};
    // The result lands in a shared search state, so it is read right away, before another search
    // can replace it.
    search_library_file(types, 1, library_name);
    const LibraryFileSearchState& found = library_file_search_state();
    if (!open_look_library(library_name, found.found_volume, static_cast<uint32_t>(found.found_folder))) return false;
    // The selector is refreshed for the newly opened library before a look is selected by name.
    refresh_look_selector();
  }
  if (pstring_equal(name, current_look_name)) return true;
  select_look_by_name(name);
  return false;
}

CDropDownListControl* CCmdSetBrushLook::GetSelector() { return get_look_selector(); }

}  // namespace Vantyr::Brisal::Commands
