/*
 * Runs a compiled clause program over a picture one row at a time. A scan of the clauses first
 * settles which inputs are needed; the pass then sizes its buffers from that, publishes them
 * through one shared row context, and for each row refills the inputs, runs the clauses in order
 * and hands the result to a sink. The applying entry point supplies a sink that stores changed
 * rows back into the picture databases. The usage record must come from the same program that is
 * run, because it decides which context pointers stay null.
 */
#include "color/huespeak/huespeak_pass.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "color/huespeak/HuespeakRowContext.h"
#include "color/huespeak/huespeak_compiler.h"
#include "color/huespeak/huespeak_interpreter.h"
#include "color/separation_tables.h"
#include "content/current_paper.h"
#include "document/tree/picture.h"
#include "effects/gradients/gradient_ramp.h"
#include "PicDB/picture_database.h"
#include "shapes/raster/numeric_routines.h"
#include "tbx_fixed.h"

namespace {

constexpr int16_t kSeparationSetupItem = 190;  // the name of the program's separation setup

bool is_ink(const HuespeakTerm& t) { return t.kind >= kHuespeakFirstInkKind && t.kind <= kHuespeakLastInkKind; }

// Flags are only ever switched on here, so one record can gather the operands of the whole
// program; the highest register number is carried along to size the register block.
void note_operand(HuespeakUse& use, const HuespeakTerm& t, int16_t* highest) {
  *highest = std::max<int16_t>(*highest, t.register_number);
  if (t.source & kHuespeakTargetSource) use.reads_target = true;
  if (t.source & kHuespeakUnderneathSource) use.reads_underneath = true;
  use.inks |= is_ink(t);
  use.grain |= t.kind == kHuespeakGrainKind;
  use.angle |= t.kind == kHuespeakAngleKind;
  use.distance |= t.kind == kHuespeakDistanceKind;
}

// A written picture also counts as read: whole rows are stored back, so the row must first hold
// the picture's own pixels for whatever the clauses leave unchanged.
void note_written(HuespeakUse& use, const HuespeakTerm& t) {
  if (t.source & kHuespeakTargetSource) use.writes_target = use.reads_target = true;
  if (t.source & kHuespeakUnderneathSource) use.writes_underneath = use.reads_underneath = true;
}

IPictureDatabase* colour_database(const HuespeakTarget& t) { return t.target ? t.target->plane_database(plane_colour) : nullptr; }

// Scratch rows of one pass, each only when the program needs it.
struct PassRows {
  std::vector<uint32_t> target, underneath;
  std::vector<uint8_t> ink, grain;
  std::vector<int16_t> ramp, angle, distance, noise, registers;
};

}  // namespace

HuespeakUse scan_huespeak_program(const HuespeakClause* program, int16_t count) {
  HuespeakUse use;
  int16_t highest = 0;
  for (int16_t i = 0; i < count; ++i) {
    const HuespeakClause& c = program[i];
    // The count is held to the operand array's size, so a bad clause cannot make the scan read
    // past it.
    const int n = std::clamp<int>(c.count, 0, kHuespeakMaxOperands);
    for (int k = 0; k < n; ++k) note_operand(use, c.operands[k], &highest);
    // An op without flags writes nothing, so its destination must not ask for a register or a
    // picture.
    if (huespeak_op_flags(c.op) != 0) {
      highest = std::max<int16_t>(highest, c.destination.register_number);
      note_written(use, c.destination);
    }
    // A swap changes its operands as well as its destination, so pictures on both sides have to be
    // stored back.
    if (c.op == kHuespeakSwapOp)
      for (int k = 0; k < n; ++k) note_written(use, c.operands[k]);
  }
  // Registers count from 0: a highest number of 3 gives 4 rows, and a program that names none
  // still gets 1.
  use.registers = static_cast<int16_t>(highest + 1);
  return use;
}

bool run_huespeak_pass(const HuespeakTarget* target, const HuespeakTarget* underneath, const HuespeakClause* program,
                       int16_t count, const HuespeakUse& use, const HuespeakRowSink& sink) {
  if (!target || !target->target || !program || count <= 0 || target->width <= 0 || target->height <= 0) return false;
  // The tables are loaded before any buffer or progress display exists, so a failure can simply
  // return.
  if (use.inks) {
    unsigned char name[256] = {};
    get_indexed_pstring(name, kErrorMessageList, kSeparationSetupItem);
    bool loaded = false;
    if (!load_separation_tables(name, &loaded)) return false;
  }
  if (use.reads_underneath && (!underneath || !underneath->target)) {
    show_huespeak_message(kHuespeakNoUnderneath);
    return false;
  }
  IPictureDatabase* target_pixels = colour_database(*target);
  IPictureDatabase* underneath_pixels = use.reads_underneath ? colour_database(*underneath) : nullptr;
  if (!target_pixels || (use.reads_underneath && !underneath_pixels)) return false;
  const int16_t w = target->width;
  const auto n = static_cast<size_t>(w);
  auto context = std::make_unique<HuespeakRowContext>();
  PassRows rows;
  try {
    if (use.reads_target) rows.target.resize(n);
    if (use.reads_underneath) rows.underneath.resize(n);
    if (use.inks) rows.ink.resize(n);
    rows.ramp.resize(n);
    if (use.grain) rows.grain.resize(n);
    if (use.angle) rows.angle.resize(n);
    if (use.distance) rows.distance.resize(n);
    rows.noise.resize(n);
    // All registers share one block, register i starting at i * n: in a pass 100 pixels wide,
    // register 2 begins at element 200.
    rows.registers.resize(n * static_cast<size_t>(use.registers));
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  const ShortRect& r = target->bounds;
  const int16_t cx = static_cast<int16_t>((r.left + r.right) / 2), cy = static_cast<int16_t>((r.top + r.bottom) / 2);
  // One radius is half the width; a rectangle one pixel wide measures in whole pixels.
  const Fixed radius = std::max<Fixed>(w / 2, 1) << 16;

  HuespeakRowContext& c = *context;
  c.width = w;
  c.target_row = use.reads_target ? rows.target.data() : nullptr;
  c.underneath_row = use.reads_underneath ? rows.underneath.data() : nullptr;
  c.ink_row = use.inks ? rows.ink.data() : nullptr;
  c.grain_row = use.grain ? rows.grain.data() : nullptr;
  c.angle_row = use.angle ? rows.angle.data() : nullptr;
  c.distance_row = use.distance ? rows.distance.data() : nullptr;
  c.horizontal_ramp = rows.ramp.data();
  c.column_noise = rows.noise.data();
  // Registers above the scanned highest get a null row, so a program other than the scanned one
  // must not be run with this context.
  for (int16_t i = 0; i < kHuespeakRegisterCount; ++i)
    c.register_rows[i] = i < use.registers ? rows.registers.data() + static_cast<size_t>(i) * n : nullptr;
  fill_huespeak_byte_table(c.byte_table);
  // Shifting a 16.16 ratio right by 4 gives 4.12: column 50 of 100 is 0.5, stored as 2048. The
  // noise is drawn once per pass, not per row, and masked to 0 to 4095.
  for (int16_t x = 0; x < w; ++x) {
    rows.ramp[static_cast<size_t>(x)] = static_cast<int16_t>(tbx_fixed_ratio(x, w) >> 4);
    rows.noise[static_cast<size_t>(x)] = static_cast<int16_t>(random16() & 0xFFF);
  }

  unsigned char title[256] = {};
  get_indexed_pstring(title, kErrorMessageList, kHuespeakProgressTitle);
  begin_progress(title);
  bool finished = true;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    c.vertical_position = static_cast<int16_t>(tbx_fixed_ratio(y - r.top, target->height) >> 4);
    // Reloading the row for every y keeps the clauses' changes to the previous row from leaking
    // into this one.
    if (use.reads_target) target_pixels->pb_get(y, r.left, w, rows.target.data());
    if (use.reads_underneath) {
      // Rows pair up by their offset from each top edge: with the target's top at 20 and the
      // underneath's at 5, target row 23 reads underneath row 8.
      const auto uy = static_cast<int16_t>(y - r.top + underneath->bounds.top);
      // Columns beyond a narrower underneath read as black; rows beyond it are what its
      // database gives outside its picture.
      std::fill(rows.underneath.begin(), rows.underneath.end(), 0u);
      underneath_pixels->pb_get(uy, underneath->bounds.left, std::min(w, underneath->width), rows.underneath.data());
    }
    if (use.grain) read_paper_grain_row(y, r.left, w, rows.grain.data());
    for (int16_t x = r.left; x < r.right; ++x) {
      const auto i = static_cast<size_t>(x - r.left);
      // Dropping the low four bits turns a 16-bit angle into 12 bits, so 0x4000 becomes 0x400; the
      // mask keeps the result within 0 to 4095.
      if (use.angle)
        rows.angle[i] = static_cast<int16_t>((atan2_turn16(static_cast<int16_t>(y - cy), static_cast<int16_t>(x - cx)) >> 4) & 0xFFF);
      // In a target 200 pixels wide the radius is 100, so a pixel 50 columns from the centre on
      // the centre row gets 0.5, stored as 2048.
      if (use.distance)
        rows.distance[i] = static_cast<int16_t>(tbx_fixed_div(fixed_vector_length(x - cx, y - cy), radius) >> 4);
    }
    // Clauses run in program order because later ones may use registers set by earlier ones. A
    // failing clause ends the pass before the sink sees this row.
    for (int16_t k = 0; k < count; ++k)
      if (!run_huespeak_clause(c, program[k])) {
        finished = false;
        break;
      }
    if (!finished) break;
    sink(y, c.target_row, c.underneath_row);
    // The cap keeps the share within 16 bits, so the cast below cannot wrap a full share round to
    // 0.
    const Fixed share = std::min<Fixed>(tbx_fixed_ratio(y - r.top, target->height), 0xFFFF);
    // The abort is noticed after the sink call, so the current row has already been handed on.
    if (set_progress(static_cast<uint16_t>(share), true)) {
      finished = false;
      break;
    }
  }
  // Failure, abort and normal completion all leave the loop for this point, which keeps begin and
  // end paired.
  end_progress();
  return finished;
}

bool apply_huespeak_program(const HuespeakTarget* target, const HuespeakTarget* underneath,
                            const HuespeakClause* program, int16_t count) {
  // These checks come before the scan and the database lookup, both of which dereference the
  // pointers.
  if (!target || !program || count <= 0) return false;
  const HuespeakUse use = scan_huespeak_program(program, count);
  IPictureDatabase* target_pixels = colour_database(*target);
  IPictureDatabase* underneath_pixels = underneath ? colour_database(*underneath) : nullptr;
  // The sink captures locals by reference, which holds because the pass calls it only before
  // returning. A set write flag implies the matching read flag, so the row passed for a stored
  // picture is not null.
  return run_huespeak_pass(target, underneath, program, count, use,
                           [&](int16_t y, const uint32_t* target_row, const uint32_t* underneath_row) {
                             if (use.writes_target)
                               target_pixels->pb_put(y, target->bounds.left, target->width, target_row);
                             if (use.writes_underneath && underneath_pixels)
                               underneath_pixels->pb_put(static_cast<int16_t>(y - target->bounds.top + underneath->bounds.top),
                                                         underneath->bounds.left,
                                                         std::min(target->width, underneath->width), underneath_row);
                           });
}
