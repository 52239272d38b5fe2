// The mean and the population standard deviation of each channel of a YCbCr plane, in code
// values 0 .. 255: Y, Cb and Cr (the top byte is measured only when asked).
#pragma once

struct ChannelStatistics {
  double y_mean = 0, y_deviation = 0;
  double cb_mean = 0, cb_deviation = 0;
  double cr_mean = 0, cr_deviation = 0;
};
