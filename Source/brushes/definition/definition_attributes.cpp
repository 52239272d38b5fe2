/*
 * Turns the description of a brush definition's attributes into lookups the reader can use. Small
 * constexpr builders fill the rows of one static table, so each row states only what sets it
 * apart. The first lookup by code, or for a field, builds an index that is then kept for the life
 * of the program; a lookup by name walks the table instead. Callers get pointers and references to
 * the rows themselves, and the way from a row to its record field depends on that, because it
 * works from the row's position in the table.
 */
#include "brushes/definition/definition_attributes.h"

#include <array>
#include <cstring>

#include "app/values/program_checks.h"
#include "brush_parameters.h"
#include "brushes/definition/record_fields.h"

// The position in this list is the section number that the rows and the reader use, so the order
// must match the Section enumeration below. The section the writer leaves out stands last, which
// lets the first kWrittenSectionCount names serve as the written ones.
const char* const kDefinitionSectionNames[kDefinitionSectionCount] = {
    "format-control-parameters",   "brush-type-parameters",         "physical-brush-parameters",
    "dab-application-parameters",  "stroke-path-parameters",        "color-parameters",
    "cloning-parameters",          "well-parameters",               "realtime-expression-parameters",
    "plugin-parameters",           "interface-customization-parameters", "brisal-classic",
};

namespace {

using F = DefinitionForm;
using N = BrushNameSet;

// Each value is an index into kDefinitionSectionNames: kFormat is 0, kWell is 7 and kClassic is
// 11. The int8_t base matches the section member of a row; a wider one would make the braced
// initialisation in row() a narrowing error.
enum Section : int8_t {
  kFormat,
  kBrushType,
  kPhysical,
  kDabApplication,
  kStrokePath,
  kColor,
  kCloning,
  kWell,
  kExpression,
  kPlugin,
  kInterface,
  kClassic,
};

// Every builder below ends here or starts from a row made here, so a new member of
// DefinitionAttribute needs a change in this one place and in the builders that pass it a value.
constexpr DefinitionAttribute row(const char* name, int16_t code, Section s, F form, const char* format,
                                  N names, bool written, bool required, float fallback) {
  // The values are matched to the members by position, so this order must follow the declaration
  // of DefinitionAttribute.
  return {name, code, s, form, format, names, written, required, fallback};
}
// Required attributes of each form, then optional ones with their default, then the ones only
// files of other versions carry.
constexpr DefinitionAttribute real(const char* n, int16_t c, Section s, const char* f) {
  // N::kDabType only fills the names member; the reader looks at it for the kNames form alone. The
  // fallback of 0 is likewise never stored, because a missing required attribute ends the
  // completion step before any default is taken.
  return row(n, c, s, F::kReal, f, N::kDabType, true, true, 0);
}
// The last argument is what the record receives when a file lacks the attribute: without
// "min-x-squeeze" the field becomes 1.0, whatever it held before.
constexpr DefinitionAttribute real_or(const char* n, int16_t c, Section s, const char* f, float d) {
  return row(n, c, s, F::kReal, f, N::kDabType, true, false, d);
}
// One decimal is kept in the file, so an angle comes back from a save rounded to a tenth of a
// degree.
constexpr DefinitionAttribute degrees(const char* n, int16_t c, Section s) {
  return row(n, c, s, F::kDegrees, "%6.1f", N::kDabType, true, true, 0);
}
// The default is given in radians, since it goes to the record without passing through the text
// conversion. "diffuse-direction" has 4.712389, which is 270 degrees; writing 270 here would store
// 270 radians.
constexpr DefinitionAttribute degrees_or(const char* n, int16_t c, Section s, float d) {
  return row(n, c, s, F::kDegrees, "%6.1f", N::kDabType, true, false, d);
}
// The reader parses these as signed 16-bit numbers, so the field behind such a row must be two
// bytes wide.
constexpr DefinitionAttribute integer(const char* n, int16_t c, Section s) {
  return row(n, c, s, F::kInteger, nullptr, N::kDabType, true, true, 0);
}
// The default travels as a float, which holds every 16-bit integer exactly, so -1 arrives as -1.
constexpr DefinitionAttribute integer_or(const char* n, int16_t c, Section s, float d) {
  return row(n, c, s, F::kInteger, nullptr, N::kDabType, true, false, d);
}
// The field behind such a row is a single byte, because the reader copies exactly one byte in and
// out.
constexpr DefinitionAttribute boolean(const char* n, int16_t c, Section s) {
  return row(n, c, s, F::kBoolean, nullptr, N::kDabType, true, true, 0);
}
// The bool becomes 1.0 or 0.0 because all forms share the one float fallback member.
constexpr DefinitionAttribute boolean_or(const char* n, int16_t c, Section s, bool d) {
  return row(n, c, s, F::kBoolean, nullptr, N::kDabType, true, false, d ? 1.0f : 0.0f);
}
// The set chooses the vocabulary used to translate the text; a wrong set would still compile, but
// the names in files would not be found or would give other numbers.
constexpr DefinitionAttribute named(const char* n, int16_t c, Section s, N set) {
  return row(n, c, s, F::kNames, nullptr, set, true, true, 0);
}
// The default is the number stored in the record and not a name, as with the 8 of "oil-profile";
// renumbering a vocabulary means revisiting these values.
constexpr DefinitionAttribute named_or(const char* n, int16_t c, Section s, N set, float d) {
  return row(n, c, s, F::kNames, nullptr, set, true, false, d);
}
// Serves the forms that need neither a printf format nor a vocabulary. All rows made this way are
// required, so a file without "pf-private-data", for instance, is refused.
constexpr DefinitionAttribute of_form(const char* n, int16_t c, Section s, F form) {
  return row(n, c, s, form, nullptr, N::kDabType, true, true, 0);
}
// Works on its own copy and clears only the written flag, so the attribute is still understood in
// files that have it. It should wrap optional rows only: a required one would be absent from every
// file saved here, and reading those files back would fail.
constexpr DefinitionAttribute read_only(DefinitionAttribute a) {
  a.written = false;
  return a;
}

// The first number is a minimum width padded with blanks, the second the decimals kept. With k52 a
// radius of 3.5 is written as " 3.50"; with k53 a value of 0.12345 becomes 0.123, which is all
// that a later read can recover.
constexpr const char* k52 = "%5.2f";
constexpr const char* k53 = "%5.3f";
constexpr const char* k51 = "%5.1f";
constexpr const char* k61 = "%6.1f";

// Order and code are independent: new attributes take a fresh code but stand where they are to be
// written, as 143 and 144 do at the top. Codes must be unique, because a second row with the same
// code would replace the first in the index. A code of 160 or more needs a larger
// kDefinitionCodeCount and also a longer seen array in the reader, whose 20 bytes hold exactly 160
// bits.
constexpr DefinitionAttribute kAttributes[] = {
    integer_or("substitution-table", 143, kFormat, -1),
    integer_or("substitution-index", 144, kFormat, -1),
    of_form("version-number", 0, kFormat, F::kVersion),
    of_form("variant-name", 1, kFormat, F::kText),

    named("dab-type", 2, kBrushType, N::kDabType),
    named("dab-flags", 3, kBrushType, N::kDabFlags),
    named("brush-source", 4, kBrushType, N::kBrushSource),
    named("stroke-type", 5, kBrushType, N::kStrokeType),
    named("pen-type", 6, kBrushType, N::kMethod),
    named("liquid-ink-type", 7, kBrushType, N::kLiquidInkType),
    named("behavior-flags", 8, kBrushType, N::kBehaviorFlags),
    named("pen-control-flags", 9, kBrushType, N::kPenControlFlags),

    real("radius", 10, kPhysical, k52),
    real("min-radius-fraction", 11, kPhysical, k53),
    real("radius-log", 12, kPhysical, k53),
    degrees("base-angle", 13, kPhysical),
    degrees("delta-angle", 14, kPhysical),
    degrees("min-angle", 15, kPhysical),
    real("thinness", 16, kPhysical, k53),
    real_or("min-x-squeeze", 145, kPhysical, k53, 1.0f),
    real_or("min-y-squeeze", 146, kPhysical, k53, 1.0f),
    real_or("max-x-squeeze", 147, kPhysical, k53, 1.0f),
    real_or("max-y-squeeze", 148, kPhysical, k53, 1.0f),
    real_or("squeeze-log", 149, kPhysical, k53, 2.0f),
    real("spread", 17, kPhysical, k61),
    real("feature-size", 18, kPhysical, k51),
    real("min-feature-size", 19, kPhysical, k53),
    boolean_or("use-feature-map", 154, kPhysical, false),
    real_or("min-feature-map", 155, kPhysical, k53, 0.0f),
    real_or("max-feature-map", 156, kPhysical, k53, 20.0f),
    real_or("min-feature-rad", 157, kPhysical, k53, 1.0f),
    real_or("max-feature-rad", 158, kPhysical, k53, 100.0f),
    named("profile", 20, kPhysical, N::kProfile),
    named_or("oil-profile", 135, kPhysical, N::kProfile, 8),
    real("wet-fringe", 21, kPhysical, k53),
    real("factor", 22, kPhysical, k53),
    real("rand-rad", 23, kPhysical, k53),
    real("speckle-scale", 24, kPhysical, k51),
    real("scale-size", 25, kPhysical, k53),
    real("random-size", 108, kPhysical, k53),
    real("bristle-fraction", 110, kPhysical, k53),
    real("bristle-random-size", 111, kPhysical, k53),
    real_or("dm-fanness", 136, kPhysical, k53, 0.1f),
    real_or("dm-roundness", 137, kPhysical, k53, 1.0f),
    real_or("dm-profile", 138, kPhysical, k53, 1.0f),
    real_or("dm-length", 139, kPhysical, k53, 3.0f),
    real_or("dm-rigidity", 140, kPhysical, k53, 0.5f),
    real_or("dm-friction", 141, kPhysical, k53, 0.5f),
    real_or("dm-height_min", 142, kPhysical, k53, 0.5f),

    real("opacity", 26, kDabApplication, k53),
    real("grain", 27, kDabApplication, k53),
    real_or("min-grain", 152, kDabApplication, k53, 0.0f),
    real_or("max-grain", 153, kDabApplication, k53, 1.0f),
    named("z-drawing-type", 28, kDabApplication, N::kZDrawingType),
    named("z-drawing-mask", 29, kDabApplication, N::kZDrawingMask),
    real("depth", 30, kDabApplication, k53),
    real("smoothing", 31, kDabApplication, k53),
    real("plow", 32, kDabApplication, k53),
    boolean("wet", 33, kDabApplication),
    integer("post-diffuse", 34, kDabApplication),
    real("smoothness", 35, kDabApplication, k53),
    real("volume", 36, kDabApplication, k53),
    real("min-volume", 37, kDabApplication, k53),
    real("random-volume", 109, kDabApplication, k53),
    real("bristle-random-volume", 112, kDabApplication, k53),
    real_or("wetness", 113, kDabApplication, k61, 38.0f),
    real_or("pickup", 114, kDabApplication, k53, 0.0f),
    real_or("dry-rate", 115, kDabApplication, k53, 0.03f),
    real_or("evaporation-threshold", 116, kDabApplication, k53, 0.53f),
    real_or("diffusion-amount", 117, kDabApplication, "%7.2f", 0.87f),
    real_or("capillary-factor", 118, kDabApplication, "%6.3f", 0.005f),
    real_or("grain-soak-in", 119, kDabApplication, k53, 0.0f),
    degrees_or("diffuse-direction", 120, kDabApplication, 4.712389f),
    read_only(row("diffuse-direction-accentuation", kStopsElementCode, kDabApplication, F::kStopsElement,
                  nullptr, N::kDabType, false, false, 0)),
    real_or("diffuse-direction-amount", 121, kDabApplication, k53, 0.0f),
    boolean_or("diffuse-accurate", 122, kDabApplication, true),
    boolean_or("delayed-diffuse", 123, kDabApplication, true),
    real_or("boost", 134, kDabApplication, k53, 0.0f),
    real_or("transition-start", 150, kDabApplication, k53, 0.0f),
    real_or("transition-finish", 151, kDabApplication, k53, 1.571f),
    real_or("oil-load", 124, kDabApplication, k53, 0.35f),
    real_or("oil-viscosity", 125, kDabApplication, k53, 0.2f),
    real_or("oil-blend", 126, kDabApplication, k53, 0.25f),
    real_or("oil-bristling", 127, kDabApplication, k53, 1.0f),
    real_or("oil-clumpiness", 128, kDabApplication, k53, 0.25f),
    real_or("oil-trailoff", 129, kDabApplication, k53, 0.5f),
    real_or("oil-wetness", 130, kDabApplication, k53, 0.5f),
    // Read from files, never written: "Subtractive Color" does not survive a save.
    read_only(boolean_or("oil-subtractive", 131, kDabApplication, false)),
    boolean_or("oil-dirty-mode", 132, kDabApplication, false),

    real("advance", 38, kStrokePath, k53),
    real("min-advance", 39, kStrokePath, k51),
    read_only(real_or("direction", 40, kStrokePath, k53, 0.0f)),
    boolean("continuous-time-deposition", 41, kStrokePath),
    real("flow", 42, kStrokePath, k51),
    real("min-flow", 43, kStrokePath, k51),
    real("jitter", 44, kStrokePath, k53),
    real("damping", 45, kStrokePath, k53),
    integer("ncubicintermediates", 46, kStrokePath),
    boolean("jitter-strokes", 47, kStrokePath),
    integer("njitter", 48, kStrokePath),
    boolean("pressure-radius", 49, kStrokePath),
    real("contact-angle", 50, kStrokePath, k51),
    real("bristle-scale", 51, kStrokePath, k53),
    real("turn", 52, kStrokePath, k53),

    named("color-variability-type", 53, kColor, N::kColorVariability),
    real("h-jitter", 54, kColor, k53),
    real("s-jitter", 55, kColor, k53),
    real("v-jitter", 56, kColor, k53),
    of_form("foreground-color", 57, kColor, F::kColor),
    of_form("background-color", 58, kColor, F::kColor),

    boolean("clone-sample", 59, kCloning),
    integer("clone-jitter-amount", 60, kCloning),
    integer("clone-jitter-time-threshold", 61, kCloning),
    named("clone-type", 62, kCloning, N::kCloneType),
    named("clone-flags", 63, kCloning, N::kCloneFlags),

    real("resat", 64, kWell, k53),
    real("bleed", 65, kWell, k53),
    real("resat-taper-dist", 66, kWell, "%7.1f"),
    boolean("tapering-resat", 67, kWell),

    named("radius-animator", 68, kExpression, N::kExpressionSource),
    named("angle-animator", 69, kExpression, N::kExpressionSource),
    named("feature-size-animator", 70, kExpression, N::kExpressionSource),
    named("flow-animator", 71, kExpression, N::kExpressionSource),
    named("jitter-animator", 72, kExpression, N::kExpressionSource),
    named("opacity-animator", 73, kExpression, N::kExpressionSource),
    named("grain-animator", 74, kExpression, N::kExpressionSource),
    named("graduation-animator", 75, kExpression, N::kExpressionSource),
    named("bleed-animator", 76, kExpression, N::kExpressionSource),
    named("resat-animator", 77, kExpression, N::kExpressionSource),
    named("depth-animator", 78, kExpression, N::kExpressionSource),
    named("rank1-animator", 79, kExpression, N::kExpressionSource),
    named("rank2-animator", 80, kExpression, N::kExpressionSource),
    named("rank3-animator", 81, kExpression, N::kExpressionSource),
    named("volume-animator", 82, kExpression, N::kExpressionSource),
    real_or("direction-angle", 83, kExpression, k53, 0.0f),
    real_or("direction-bleed", 84, kExpression, k53, 0.0f),
    real_or("direction-color", 85, kExpression, k53, 0.0f),
    real_or("direction-depth", 86, kExpression, k53, 0.0f),
    real_or("direction-feature", 87, kExpression, k53, 0.0f),
    real_or("direction-flow", 88, kExpression, k53, 0.0f),
    real_or("direction-grain", 89, kExpression, k53, 0.0f),
    real_or("direction-jitter", 90, kExpression, k53, 0.0f),
    real_or("direction-opacity", 91, kExpression, k53, 0.0f),
    real_or("direction-rank", 92, kExpression, k53, 0.0f),
    real_or("direction-resaturation", 93, kExpression, k53, 0.0f),
    real_or("direction-size", 94, kExpression, k53, 0.0f),
    real_or("direction-volume", 95, kExpression, k53, 0.0f),
    real("mouse-pressure", 96, kExpression, k53),
    real("mouse-tilt", 97, kExpression, k53),
    real("mouse-bearing", 98, kExpression, k53),
    real("mouse-wheel", 99, kExpression, k53),
    real_or("velocity-bias", 159, kExpression, k53, 1.0f),

    of_form("pf-identifier", 100, kPlugin, F::kText),
    of_form("pf-res-type", 101, kPlugin, F::kCode),
    of_form("pf-private-data", 102, kPlugin, F::kHexData),
    of_form("identifier", 103, kPlugin, F::kText),
    of_form("res-type", 104, kPlugin, F::kCode),
    of_form("private-data", 105, kPlugin, F::kHexData),

    named("brush-control-flags", 106, kInterface, N::kBrushControlFlags),
    named("brush-control-flags2", 107, kInterface, N::kBrushControlFlags2),

    read_only(row("brush-hash", kBrushHashCode, kClassic, F::kIgnored, nullptr, N::kDabType, false, false, 0)),
};

// Two views of the table: one keyed by reader code, the other running parallel to the rows.
struct Index {
  // Starts out all null, so a code that no row carries is answered with null.
  std::array<const DefinitionAttribute*, kDefinitionCodeCount> by_code{};
  // Entry n belongs to row n of kAttributes and stays null for rows that store nothing.
  std::array<const BrushParameter*, std::size(kAttributes)> fields{};
};

// Built on first use rather than at program start, so it does not depend on the parameter table of
// another source file being initialised earlier. The search for a field by name then happens once
// for each row and not for every attribute read.
const Index& index() {
  static const Index kIndex = [] {
    Index i;
    for (size_t n = 0; n < std::size(kAttributes); ++n) {
      const DefinitionAttribute& a = kAttributes[n];
      // The range test keeps out the row with code -1, which as a size_t would index far beyond
      // the array.
      if (a.code >= 0 && a.code < kDefinitionCodeCount) i.by_code[static_cast<size_t>(a.code)] = &a;
      // The form is asked first because "brush-hash" and "diffuse-direction-accentuation" have no
      // parameter to look up.
      if (has_record_field(a)) i.fields[n] = &record_field(a.name);
    }
    // Returning by value is harmless to the pointers: they lead to the static tables and not into
    // this local object.
    return i;
  }();
  return kIndex;
}

}  // namespace

std::span<const DefinitionAttribute> definition_attributes() { return kAttributes; }

const DefinitionAttribute* definition_attribute_by_code(int16_t code) {
  // A code of -1 or 160 gives null here; 133 passes and yields the "brush-hash" row, so callers
  // must still ask has_record_field before they use the field.
  if (code < 0 || code >= kDefinitionCodeCount) return nullptr;
  return index().by_code[static_cast<size_t>(code)];
}

// Compares case-sensitively from the first row on, and needs a non-null name. The section plays no
// part, unlike in the reader's own search.
const DefinitionAttribute* definition_attribute_by_name(const char* name) {
  for (const DefinitionAttribute& a : kAttributes)
    if (std::strcmp(a.name, name) == 0) return &a;
  return nullptr;
}

// Runs while the index is being built, so it must not call anything that goes through index():
// entering the initialisation of the static again from within is undefined.
bool has_record_field(const DefinitionAttribute& a) {
  return a.form != DefinitionForm::kIgnored && a.form != DefinitionForm::kStopsElement;
}

// The argument must be a row of the table itself, reached through one of the lookups or the span.
// A copy of a row has the same contents but another address, and the address is what counts here.
const BrushParameter& definition_field(const DefinitionAttribute& a) {
  const size_t n = static_cast<size_t>(&a - kAttributes);
  const BrushParameter* field = n < std::size(kAttributes) ? index().fields[n] : nullptr;
  // The pointer is null for a row that stores nothing, so the check has to stand before the
  // dereference.
  BRISAL_CHECK(field != nullptr, brush_parameters().front());
  return *field;
}
