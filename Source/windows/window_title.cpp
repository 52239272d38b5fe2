// The document window's title: the document's name and zoom from template 369, or the frame
// stack's name and frame from template 368.
#include <cmath>
#include <string>

#include "app/frame/interface_state.h"
#include "app/text/pstring_helpers.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "files/movies/frame_stack_names.h"
#include "files/movies/MovieRecord.h"
#include "files/text_truncation.h"
#include "QZCharset.h"
#include "QZStringUTF8.h"
#include "tbx_window.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kTitleList = 1;
constexpr int16_t kFrameStackTitleItem = 368;
constexpr int16_t kDocumentTitleItem = 369;
constexpr size_t kTitleNameLength = 25;

void replace_first(std::wstring& text, const std::wstring& marker, const std::wstring& value) {
  const size_t at = text.find(marker);
  if (at != std::wstring::npos) text.replace(at, marker.size(), value);
}

void replace_all(std::wstring& text, const std::wstring& marker, const std::wstring& value) {
  // The search resumes behind the inserted text, so a value that contains the marker is not
  // replaced again and the loop ends.
  for (size_t at = text.find(marker); at != std::wstring::npos; at = text.find(marker, at + value.size()))
    text.replace(at, marker.size(), value);
}

std::wstring template_text(int16_t item, const wchar_t* fallback) {
  TQZStringUTF8 text;
  // An entry that is missing or empty gives way to the fallback, so the title keeps its markers.
  if (get_indexed_qzstring(text, kTitleList, item) && !text.Empty()) return text.GetWide();
  return fallback;
}

}  // namespace

void BrslEditArea::UpdateWindowTitle() {
  if (!canvas_ || interface_busy_flag()) return;
  std::wstring title;
  if (MovieRecord* stack = canvas_->frame_stack) {
    // The markers look like printf's but are replaced as plain text; "%d" does not occur inside
    // "%ld", so the two cannot be confused.
    title = template_text(kFrameStackTitleItem, L"%s: %d / %ld");
    const int32_t count = static_cast<int32_t>(stack->header.frame_count);
    const int32_t index = stack->current_frame;
    replace_first(title, L"%s", utf8_to_w(frame_stack_display_name(stack)));
    replace_first(title, L"%d", std::to_wstring(index + 1));
    // current_frame counts from 0 and may equal the count, one past the last frame. The total then
    // grows with it: index 10 of 10 frames reads 11 / 11, not 11 / 10.
    replace_first(title, L"%ld", std::to_wstring(index == count ? count + 1 : count));
  } else {
    std::string name = canvas_->file_name;
    // Shortens a local copy; the canvas keeps its full file name.
    truncate_middle_with_ellipsis(name, kTitleNameLength);
    // The 800 lifts a zoom that fixed-point rounding left just short of a whole percent: 3276
    // gives 5 instead of 4. Other fractions are cut off.
    const int64_t percent = (static_cast<int64_t>(canvas_->view.zoom) * 100 + 800) / 65536;
    title = template_text(kDocumentTitleItem, L"{name} @ {percent}");
    unsigned char percent_text[256] = {};
    format_compact_number(static_cast<float>(percent), percent_text, true);
    // The first byte holds the length and the text follows it. The percentage goes in before the
    // name, so a file name containing "{percent}" stays as it is.
    replace_all(title, L"{percent}", utf8_to_w(std::string(reinterpret_cast<char*>(percent_text + 1), percent_text[0])));
    replace_all(title, L"{name}", utf8_to_w(name));
  }
  if (HWND native = tbx_get_native_window(window_)) SetWindowTextW(native, title.c_str());
}
