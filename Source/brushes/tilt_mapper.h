// The pen's tilt as a blend weight from 0 to 1 that rises across the current brush's hard-media
// transition range. One program-wide instance; the brush engine reaches it through a plain
// lookup function, the enhanced brush ghost through the method.
#pragma once

#include <cstdint>
#include <memory>

class CTiltMapper {
 public:
  CTiltMapper();
  virtual ~CTiltMapper();
  CTiltMapper(const CTiltMapper&) = delete;
  CTiltMapper& operator=(const CTiltMapper&) = delete;

  // tilt as a fraction of a right angle; the table follows the brush's transition values.
  double squeeze_for_tilt(double tilt);

  int32_t count = 91;
  double start = -1.0;   // the transition-start the table was built from
  double finish = -1.0;  // the transition-finish
  std::unique_ptr<double[]> table;

 private:
  void rebuild();
};

// The single instance, made on first use.
CTiltMapper& tilt_mapper();
