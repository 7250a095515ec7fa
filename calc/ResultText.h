#pragma once

#include <QString>

namespace xc {

// The text form of a calculator result: rounded to 15 significant digits
// (half up, on the exact value of the double), trailing zeros dropped, "0"
// for zero, always '.' as the point. Plain notation while the value written
// as 0.d1d2... x 10^E has E from -3 to 15, otherwise the exponent form
// d1.d2...E<E-1> (1E15, 1.5E-7). Raises Failure("Floating point overflow")
// for a value that is not finite.
QString ResultText(double value);

// The same 15 digits, always in plain notation (1E20 gives
// 100000000000000000000, 1.5E-7 gives 0.00000015): the rounding formats count
// decimals on this text.
QString PlainResultText(double value);

} // namespace xc
