// The numeric and switch parameters of a brush variant as rows that can be read, written,
// measured against a range and combined, whatever their storage type. The table reads and writes
// a record it does not own; every value it hands out is a new heap object owned by the caller.
// Applicability is judged on the record at the moment of the call, so it follows earlier writes.
#pragma once

#include <cstdint>

#include "RarozOda/parameters/EnumeratorValue.h"
#include "brush_variant_record.h"

class BrushParameterTable {
 public:
  // The walks of the randomizer and the interpolator visit the first 59 rows; the others (the
  // last oil row and the deformable-brush rows) answer by index only.
  static constexpr int32_t kWalkedRows = 59;
  static constexpr int32_t kRowCount = 68;

  BrushParameterTable& Attach(BrushVariantRecord& record);
  int32_t GetCount() const { return kWalkedRows; }

  // Writes value first when given (a value of another type than the row's writes nothing; the
  // range is not enforced), then fills each output given. A row outside the table does nothing.
  void Access(int32_t row, uint8_t* applicable, uint8_t* discrete, EnumeratorValue** minimum,
              EnumeratorValue** maximum, EnumeratorValue** value, const EnumeratorValue* new_value);
  void GetValue(int32_t row, EnumeratorValue** value);
  void SetValue(int32_t row, const EnumeratorValue& value);
  void GetRange(int32_t row, EnumeratorValue** minimum, EnumeratorValue** maximum);
  uint8_t IsDiscrete(int32_t row);
  uint8_t IsApplicable(int32_t row);

 private:
  BrushVariantRecord* record_ = nullptr;
};
