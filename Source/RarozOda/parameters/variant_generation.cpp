#include "RarozOda/parameters/variant_generation.h"

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "RarozOda/parameters/BrushParameterTable.h"
#include "shapes/CRandom.h"

namespace {

using Value = std::unique_ptr<EnumeratorValue>;

void copy_record(BrushVariantRecord& to, const BrushVariantRecord& from) {
  if (&to != &from) std::memcpy(&to, &from, sizeof to);
}

bool differ(const EnumeratorValue& a, const EnumeratorValue& b) { return a.IsLess(b) || b.IsLess(a); }

// The table keeps values for us to delete; a missing one ends the row.
Value take(EnumeratorValue* raw) { return Value(raw); }

}  // namespace

CRandom& variant_random_source() {
  static CRandom random;
  return random;
}

RandomizeSpec::RandomizeSpec(const BrushVariantRecord& s, int32_t c, float a) : source(s), count(c), amount(a) {
  CRandom& random = variant_random_source();
  if (count == 0) count = static_cast<int32_t>(random.Draw() * 12.0f + 5.0f);
  if (amount == 0.0f) amount = random.Draw() * 0.4f + 0.1f;
}

void RandomizeVariant(const RandomizeSpec& spec, BrushVariantRecord& destination) {
  copy_record(destination, spec.source);
  BrushParameterTable table;
  table.Attach(destination);
  int32_t n = table.GetCount();
  std::vector<int32_t> rows(static_cast<size_t>(n));
  std::iota(rows.begin(), rows.end(), 0);
  if (spec.count <= 0) return;
  CRandom& random = variant_random_source();
  int32_t changed = 0;
  while (changed < spec.count) {
    if (n <= 0) return;
    // Each draw uses up one row: the last remaining row moves into the taken one's place.
    const float u = random.Draw();
    --n;
    const auto p = static_cast<size_t>(static_cast<int32_t>(u * static_cast<float>(n)));
    const int32_t row = rows[p];
    rows[p] = rows[static_cast<size_t>(n)];
    if (!table.IsApplicable(row)) continue;
    EnumeratorValue *current_raw = nullptr, *lo_raw = nullptr, *hi_raw = nullptr;
    table.GetValue(row, &current_raw);
    table.GetRange(row, &lo_raw, &hi_raw);
    Value current = take(current_raw), lo0 = take(lo_raw), hi0 = take(hi_raw);
    if (!current || !lo0 || !hi0) continue;
    Value span(hi0->Clone());
    Value lo(current->Clone());
    Value hi(current->Clone());
    if (!span || !lo || !hi) continue;
    span->Subtract(*lo0);
    span->Scale(spec.amount);
    // Integer rows wrap below zero and above their width; those ends fall back to the range.
    lo->Subtract(*span);
    if (lo->IsLess(*lo0) || current->IsLess(*span)) lo.reset(lo0->Clone());
    hi->Add(*span);
    if (hi0->IsLess(*hi) || hi->IsLess(*current)) hi.reset(hi0->Clone());
    if (!lo || !hi) continue;
    if (!differ(*lo, *hi)) {
      lo.reset(lo0->Clone());
      hi.reset(hi0->Clone());
      if (!lo || !hi) continue;
    }
    hi->Subtract(*lo);
    hi->Scale(random.Draw());
    hi->Add(*lo);
    if (differ(*hi, *current)) {
      table.SetValue(row, *hi);
      ++changed;
    }
  }
}

void InterpolateVariants(const VariantPair& pair, float position, BrushVariantRecord& destination) {
  copy_record(destination, pair.first);
  // The sources are only read; the table's interface takes a record it may write.
  BrushParameterTable first, second, target;
  first.Attach(const_cast<BrushVariantRecord&>(pair.first));
  second.Attach(const_cast<BrushVariantRecord&>(pair.second));
  target.Attach(destination);
  const int32_t n = target.GetCount();
  // A write can make other rows applicable or not, so the walk is repeated until it settles.
  for (int32_t pass = 0; pass < 4; ++pass) {
    bool changed = false;
    for (int32_t row = 0; row < n; ++row) {
      if (!target.IsApplicable(row)) continue;
      EnumeratorValue *a_raw = nullptr, *b_raw = nullptr, *d_raw = nullptr;
      first.GetValue(row, &a_raw);
      second.GetValue(row, &b_raw);
      target.GetValue(row, &d_raw);
      Value a = take(a_raw), b = take(b_raw), d = take(d_raw);
      if (!a || !b || !d) continue;
      Value result;
      if (target.IsDiscrete(row)) {
        result = position >= 0.5f ? std::move(b) : std::move(a);
      } else {
        b->Subtract(*a);
        b->Scale(position);
        b->Add(*a);
        result = std::move(b);
      }
      if (differ(*result, *d)) {
        target.SetValue(row, *result);
        changed = true;
      }
    }
    if (!changed) return;
  }
}
