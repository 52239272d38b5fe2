/*
 * Wraps a Toolbox scroll bar control as a palette object and follows mouse clicks on it.
 * SetPalette makes the control, Refresh gives it range and value from the registered procedure,
 * and a click goes to a click procedure that can call track_scroll_bar_click. During tracking, the
 * bar, its steps and its callback sit in one shared record, because the Toolbox action procedure
 * receives only the control and the part. The control exists only after a palette with a window is
 * set, so the methods allow for a null one.
 */
#include "palettes/objects/scroll_bar_object.h"

#include <algorithm>

#include "commands/control_binding.h"
#include "commands/scroll_extents_procs.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/object_drawing.h"
#include "palettes/palette_redraw.h"
#include "palettes/palette_text_entry.h"
#include "palettes/records/palette_stream.h"
#include "TbxWindowRecord.h"

namespace {

// Holds a 32-bit value to what the control can store: 40000 becomes 32767 rather than wrapping to
// a negative number.
int16_t clamp16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// The bar being tracked and how it steps: one click at a time, on the interface thread.
struct Tracking {
  scroll_bar_object* bar = nullptr;
  int16_t line_step = 1;
  int16_t page_step = 0;
  ScrollBarScrolled scrolled = nullptr;
  int16_t last_value = 0;
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

// Called repeatedly while the mouse is held. For arrows and pages it sets the new value itself;
// for the thumb it takes the value the control already has.
void track_action(TbxControlRecord* control, int16_t part) {
  Tracking& t = tracking();
  if (!t.bar || control != t.bar->control) return;
  int32_t value = tbx_get_control_value(control);
  if (part != kTbxInThumb) {
    // Without a page step the view size is used, and at least 1, so a page click still moves a bar
    // whose view size is 0.
    const int32_t page = t.page_step > 0 ? t.page_step : std::max<int32_t>(1, control->viewSize);
    const int32_t step = part == kTbxInUpButton     ? -t.line_step
                         : part == kTbxInDownButton ? t.line_step
                         : part == kTbxInPageUp     ? -page
                         : part == kTbxInPageDown   ? page
                                                    : 0;
    // Kept in range: at value 90 with a page of 20 and a maximum of 100, page down gives 100.
    value = std::clamp<int32_t>(value + step, tbx_get_control_min(control), tbx_get_control_max(control));
    tbx_set_control_value(control, static_cast<int16_t>(value));
  }
  // Holding an arrow at the end of the range leaves the value unchanged, and the callback is not
  // run again.
  if (value == t.last_value) return;
  t.last_value = static_cast<int16_t>(value);
  if (t.scrolled) t.scrolled(t.bar, static_cast<int16_t>(value));
}

}  // namespace

scroll_bar_object::scroll_bar_object(PaletteRecordReader& reader) : palette_obj(reader) {
  procedure_id = reader.Short();
  reader.Name(proc_name, kPaletteLongName);
  reader.Name(bind_name, kPaletteLongName);
  spare_short = reader.Short();
  // Widened before any control exists, so SetPalette makes the control at the full width.
  bounds.right = static_cast<int16_t>(bounds.right + kScrollBarExtraWidth);
  bind_control_by_name(true, bind_name, this);
}

scroll_bar_object::scroll_bar_object(int16_t object_id_, uint32_t flags_, PaletteRecord* palette_,
                                     const ShortRect& rect)
    : palette_obj(object_id_, kScrollBarKind, flags_, palette_, &rect, nullptr) {}

scroll_bar_object::~scroll_bar_object() {
  bind_control_by_name(false, bind_name, this);
  // The callback can run while the bar is tracked; if the bar is destroyed then, the cleared
  // record makes track_action return early instead of following a dead pointer.
  if (tracking().bar == this) tracking() = Tracking{};
  tbx_dispose_control(control);
}

bool scroll_bar_object::OnCurrentPage() const { return palette && page == palette->current_page; }

bool scroll_bar_object::Draw(TbxHandle, const ShortRect* clip, int16_t pass) {
  if (pass != kPaletteDrawWindowPass || !control || !meets(bounds, clip)) return false;
  tbx_draw_control(control);
  return true;
}

// Only a bar with procedure_id -1 looks up a click procedure. Text entry ends whether or not the
// click was taken, and after the procedure has run.
bool scroll_bar_object::Click(TbxEventRecord* event) {
  ScrollClickProc click = procedure_id == -1 ? scroll_click_proc(proc_name) : nullptr;
  const bool taken = click && event && click(this, event) != 0;
  end_palette_text_entry();
  return taken;
}

void scroll_bar_object::WriteRecord(uint8_t*& cursor, bool big_endian) {
  PaletteRecordWriter writer(cursor, static_cast<size_t>(RecordSize()), big_endian);
  writer.Short(procedure_id);
  writer.Name(proc_name, kPaletteLongName);
  writer.Name(bind_name, kPaletteLongName);
  writer.Short(spare_short);
  cursor += RecordSize();
}

// Places the control at the corner of bounds, ignoring the distances. Only a bar on the current
// page is hidden and shown again; one on another page must stay hidden.
void scroll_bar_object::Moved(int16_t, int16_t) {
  if (!control) return;
  const bool shown = OnCurrentPage();
  if (shown) tbx_hide_control(control);
  tbx_move_control(control, bounds.left, bounds.top);
  if (shown) tbx_show_control(control);
}

void scroll_bar_object::PaletteResized(int16_t dh, int16_t dv) {
  const bool shown = control && OnCurrentPage();
  if (shown) tbx_hide_control(control);
  // Changes bounds, so it stands after the control is hidden at its old place and before it is
  // moved and sized.
  palette_obj::PaletteResized(dh, dv);
  if (!control) return;
  tbx_move_control(control, bounds.left, bounds.top);
  tbx_size_control(control, static_cast<int16_t>(bounds.right - bounds.left),
                   static_cast<int16_t>(bounds.bottom - bounds.top));
  if (shown) tbx_show_control(control);
}

void scroll_bar_object::PageShown(bool shown) {
  if (!control) return;
  if (shown) tbx_show_control(control);
  else tbx_hide_control(control);
}

void scroll_bar_object::PaletteShown(bool shown) {
  if (control && OnCurrentPage()) PageShown(shown);
}

void scroll_bar_object::Bind(bool bind) { bind_control_by_name(bind, bind_name, this); }

void scroll_bar_object::Refresh(bool now) {
  int32_t view = 0, content = 0, value = 0, visible = 0;
  // With no procedure the four values stay 0, which leads to the dimmed branch below.
  if (ScrollExtentsProc values = scroll_values_proc(proc_name)) values(this, &view, &content, &value, &visible);
  if (control) {
    tbx_set_control_view_size(control, view);
    if (visible < content) {
      // Content of 500 with 120 visible gives a maximum of 380, the value at which the end just
      // shows. The maximum is set before the value because a Toolbox control holds its value
      // within its range.
      tbx_set_control_max(control, clamp16(content - visible));
      if (!OnCurrentPage()) tbx_hide_control(control);
      tbx_set_control_highlight(control, kTbxHiliteActive);
      tbx_set_control_value(control, clamp16(value));
    } else {
      tbx_set_control_max(control, 0);
      tbx_set_control_highlight(control, kTbxHiliteDimmed);
    }
  }
  palette_obj::Refresh(now);
}

void scroll_bar_object::SetPalette(PaletteRecord* palette_) {
  palette = palette_;
  TbxWindowRecord* window = palette ? palette->window : nullptr;
  // A control already in this window is kept. With no window the old control also stays as it is.
  if (!window || (control && control->contrlOwner == window)) return;
  int16_t value = 0, minimum = 0, maximum = 0;
  if (control) {
    // Read before the old control is disposed of, since the new one starts from these numbers.
    value = tbx_get_control_value(control);
    minimum = tbx_get_control_min(control);
    maximum = tbx_get_control_max(control);
    tbx_dispose_control(control);
  }
  static const unsigned char kNoTitle[] = {0};
  control = tbx_new_control(window, &bounds, kNoTitle, true, value, minimum, maximum, kTbxScrollBarProc, 0);
  if (!control) return;
  // A maximum of 0 means there is nothing to scroll yet; Refresh makes the bar active once there
  // is.
  if (maximum == 0) tbx_set_control_highlight(control, kTbxHiliteDimmed);
  // The new control starts hidden, so a bar on a page that is not current does not appear;
  // PageShown or PaletteShown brings it up.
  tbx_hide_control(control);
}

int16_t track_scroll_bar_click(scroll_bar_object* bar, const TbxEventRecord* event, int16_t line_step,
                               int16_t page_step, ScrollBarScrolled scrolled) {
  if (!bar || !bar->control || !event) return kTbxNoPart;
  make_palette_current(bar);
  const int16_t part = tbx_test_control(bar->control, event->where);
  if (part == kTbxNoPart) return kTbxNoPart;
  // Filled in before tracking starts, because track_action reads it. Starting from the current
  // value means the callback first runs at a real change.
  tracking() = Tracking{bar, line_step, page_step, scrolled, tbx_get_control_value(bar->control)};
  tbx_track_mouse_in_control(bar->control, event->where, track_action);
  // Cleared so that a later action call finds no bar and does nothing.
  tracking() = Tracking{};
  return part;
}
