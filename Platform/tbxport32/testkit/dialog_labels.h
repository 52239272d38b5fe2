// The static texts of a dialog drawn wider than their items: such a label is cut off at its
// item's edge, or runs under the control beside it.
#pragma once

#include <string>
#include <vector>

#include "tbx_dialog.h"
#include "tbx_draw.h"
#include "tbx_port.h"

struct DialogLabels {
  int count = 0;                    // static texts with a text
  std::vector<std::string> misfits;  // "item N \"text\"" of each one wider than its item
};

// Measured in the dialog's own port, with its font, as it draws them.
inline DialogLabels labels_of_dialog(TbxDialogPtr d) {
  DialogLabels labels;
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&d->port);
  for (int16_t item = 1; item <= tbx_count_dialog_items(d); ++item) {
    int16_t kind = 0;
    void* handle = nullptr;
    ShortRect r{};
    tbx_get_dialog_item(d, item, &kind, &handle, &r);
    if ((kind & 0x7F) != kTbxStaticTextItem || !handle) continue;
    unsigned char text[256] = {0};
    tbx_get_item_text(handle, text);
    const std::string shown(reinterpret_cast<const char*>(text + 1), text[0]);
    ++labels.count;
    if (tbx_text_width(shown.data(), text[0]) > r.right - r.left)
      labels.misfits.push_back("item " + std::to_string(item) + " \"" + shown + "\"");
  }
  tbx_set_current_port(saved);
  return labels;
}
