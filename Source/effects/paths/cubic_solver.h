// The roots of a cubic with real coefficients in closed form, for the shape code's easing
// curves.
#pragma once

// Solves a x^3 + b x^2 + c x + d = 0. -1 when a is 0 (the outputs untouched); otherwise 3 for
// three real roots x1, x2, x3, 2 for a double root (x2 = x3), 1 for one real root x1 and the
// complex pair x2 + i y2, x3 + i y3 (x3 = x2, y3 = -y2).
int solve_cubic(double a, double b, double c, double d, double* x1, double* x2, double* x3, double* y2, double* y3);
