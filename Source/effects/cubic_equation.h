// The real roots of a cubic equation by Cardano's method, for the curve reshaping that has to
// find where along a segment a dragged point now lies.
#pragma once

// a·s³ + b·s² + c·s + d = 0. The result is the number of real roots (1, 2 or 3) and the roots are
// in roots[0..result-1]; with one real root, roots[3] and roots[4] hold the real and imaginary
// parts of the complex pair. -1 when a is 0 (not a cubic). roots has room for five values.
int solve_cubic(double a, double b, double c, double d, double roots[5]);
