/*
 * Provides exact reference arithmetic. BigUnsigned holds a non-negative integer as 32-bit limbs,
 * least significant first, with no zero limb at the top. Rational pairs two of them with a sign,
 * and its fractions are never reduced. Rationals come from decimal text or from doubles, combine
 * with +, -, * and /, and compare by cross-multiplying. roundTo15 scales a Rational, divides it
 * with BigUnsigned's bit-by-bit division, and rounds half up to 15 significant digits.
 */
#pragma once

// Exact arithmetic for checking the calculator against: unbounded unsigned
// integers (32-bit limbs, schoolbook operations) and signed fractions that are
// never reduced. The expressions checked have a few dozen numbers, so the
// unreduced terms stay at a few hundred bits.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace exact {

// Zero is the empty limb vector, and every operation keeps the top limb nonzero. isZero and
// compare both depend on that rule.
class BigUnsigned
{
public:
    BigUnsigned() = default;
    // Pushes the low 32 bits until nothing is left. So 0 gives no limbs and 2^32 gives {0, 1}.
    explicit BigUnsigned(std::uint64_t value)
    {
        while (value) {
            m_limbs.push_back(std::uint32_t(value));
            value >>= 32;
        }
    }

    bool isZero() const { return m_limbs.empty(); }

    // Since no top limb is zero, the number with more limbs is always the larger one. Numbers with
    // the same limb count are compared from the most significant limb down.
    friend int compare(const BigUnsigned& a, const BigUnsigned& b)
    {
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (std::size_t i = a.m_limbs.size(); i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }
    friend bool operator<(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) < 0; }
    friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) { return compare(a, b) == 0; }

    // A 64-bit sum of two limbs and a carry cannot overflow. limb() reads 0 past the shorter
    // operand's end. A last carry adds a limb, so 0xFFFFFFFF + 1 gives {0, 1}.
    friend BigUnsigned operator+(const BigUnsigned& a, const BigUnsigned& b)
    {
        BigUnsigned sum;
        const std::size_t n = std::max(a.m_limbs.size(), b.m_limbs.size());
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t s = carry + a.limb(i) + b.limb(i);
            sum.m_limbs.push_back(std::uint32_t(s));
            carry = s >> 32;
        }
        if (carry)
            sum.m_limbs.push_back(std::uint32_t(carry));
        return sum;
    }

    // a - b for a >= b.
    friend BigUnsigned operator-(const BigUnsigned& a, const BigUnsigned& b)
    {
        // A negative limb borrows 2^32 from the next limb. Example: {0, 1} - {1} gives
        // {0xFFFFFFFF, 0}, and trim then removes the top zero limb.
        BigUnsigned difference = a;
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < difference.m_limbs.size(); ++i) {
            std::int64_t d = std::int64_t(difference.m_limbs[i]) - std::int64_t(b.limb(i)) - borrow;
            borrow = d < 0 ? 1 : 0;
            if (d < 0)
                d += std::int64_t(1) << 32;
            difference.m_limbs[i] = std::uint32_t(d);
        }
        difference.trim();
        return difference;
    }

    friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b)
    {
        if (a.isZero() || b.isZero())
            return {};
        BigUnsigned product;
        // Row i adds a[i]*b into the product starting at limb i. The term a*b + limb + carry is at
        // most (2^32-1)^2 + 2(2^32-1) = 2^64-1, so it fits. The last carry of row i goes to limb
        // i+|b|, which no earlier row has written.
        product.m_limbs.assign(a.m_limbs.size() + b.m_limbs.size(), 0);
        for (std::size_t i = 0; i < a.m_limbs.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.m_limbs.size(); ++j) {
                const std::uint64_t t = std::uint64_t(a.m_limbs[i]) * b.m_limbs[j] + product.m_limbs[i + j] + carry;
                product.m_limbs[i + j] = std::uint32_t(t);
                carry = t >> 32;
            }
            product.m_limbs[i + b.m_limbs.size()] = std::uint32_t(carry);
        }
        product.trim();
        return product;
    }

    // Quotient and remainder of a / b (b not zero), one bit at a time.
    friend void divide(const BigUnsigned& a, const BigUnsigned& b, BigUnsigned& quotient, BigUnsigned& remainder)
    {
        quotient = {};
        remainder = {};
        quotient.m_limbs.assign(a.m_limbs.size(), 0);
        // Binary long division. Each pass brings down the next bit of a from the top, so the
        // remainder stays below 2b and one subtraction is enough. Example for 13/5 (bits 1101):
        // the remainders run 1, 3, then 6 becomes 1 with quotient bit 1 set, then 3. The result is
        // quotient 2, remainder 3.
        for (std::size_t bit = a.bitLength(); bit-- > 0;) {
            remainder.shiftLeftOne(a.bit(bit));
            if (!(remainder < b)) {
                remainder = remainder - b;
                quotient.m_limbs[bit / 32] |= std::uint32_t(1) << (bit % 32);
            }
        }
        quotient.trim();
    }

    // Multiplies by 2^bits for bits >= 0. Whole 32-bit steps become zero limbs. When rest is 0,
    // the carry is set to 0 directly, which avoids shifting a 32-bit value by 32. Example:
    // {0x80000000} shifted by 33 gives {0, 0, 1}.
    BigUnsigned shiftedLeft(int bits) const
    {
        BigUnsigned result;
        if (isZero())
            return result;
        result.m_limbs.assign(std::size_t(bits / 32), 0);
        const int rest = bits % 32;
        std::uint32_t carry = 0;
        for (const std::uint32_t l : m_limbs) {
            result.m_limbs.push_back((l << rest) | carry);
            carry = rest ? l >> (32 - rest) : 0;
        }
        if (carry)
            result.m_limbs.push_back(carry);
        return result;
    }

    // Reads only the low two limbs. roundTo15's quotient, below 10^15, fits in them.
    std::uint64_t toUint64() const { return limb(0) | (std::uint64_t(limb(1)) << 32); }

    // Nearest-ish double, good to about 2^-60 relative: enough for error bounds.
    long double approximate() const
    {
        long double value = 0;
        for (std::size_t i = m_limbs.size(); i-- > 0;)
            value = value * 4294967296.0L + m_limbs[i];
        return value;
    }

private:
    std::uint32_t limb(std::size_t i) const { return i < m_limbs.size() ? m_limbs[i] : 0; }
    // Gives one more than the index of the highest set bit. {5} gives 3 and {0, 1} gives 33.
    std::size_t bitLength() const
    {
        if (m_limbs.empty())
            return 0;
        std::size_t bits = 32 * (m_limbs.size() - 1);
        for (std::uint32_t top = m_limbs.back(); top; top >>= 1)
            ++bits;
        return bits;
    }
    bool bit(std::size_t i) const { return (limb(i / 32) >> (i % 32)) & 1; }
    // Doubles the value and ORs lowBit into bit 0. A zero value with lowBit false stays empty.
    void shiftLeftOne(bool lowBit)
    {
        std::uint32_t carry = lowBit ? 1 : 0;
        for (std::uint32_t& l : m_limbs) {
            const std::uint32_t next = l >> 31;
            l = (l << 1) | carry;
            carry = next;
        }
        if (carry)
            m_limbs.push_back(carry);
    }
    void trim()
    {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }

    std::vector<std::uint32_t> m_limbs;
};

inline BigUnsigned powerOfTen(int exponent)
{
    BigUnsigned result(1);
    const BigUnsigned ten(10);
    for (int i = 0; i < exponent; ++i)
        result = result * ten;
    return result;
}

// numerator / denominator with a sign; the denominator is never zero.
struct Rational
{
    bool negative = false;
    BigUnsigned numerator;
    // With a denominator of 1, a default Rational is exactly zero.
    BigUnsigned denominator{1};

    bool isZero() const { return numerator.isZero(); }
    long double approximate() const
    {
        const long double magnitude = numerator.approximate() / denominator.approximate();
        return negative ? -magnitude : magnitude;
    }

    // The exact value of a finite double.
    static Rational fromDouble(double value)
    {
        Rational r;
        int exponent = 0;
        // frexp gives a mantissa in [0.5, 1). Times 2^53 this is an integer of at most 53 bits,
        // exact for any finite double, so |value| = integer * 2^(exponent-53). Example: for 0.75
        // the numerator is 0.75*2^53 and the denominator is 2^53.
        const double mantissa = std::frexp(std::fabs(value), &exponent);
        const BigUnsigned integer(std::uint64_t(std::ldexp(mantissa, 53)));
        exponent -= 53;
        r.negative = value < 0;
        r.numerator = exponent >= 0 ? integer.shiftedLeft(exponent) : integer;
        r.denominator = BigUnsigned(1).shiftedLeft(exponent >= 0 ? 0 : -exponent);
        return r;
    }

    // All zeros are equal, whatever their sign or denominator. Otherwise the cross products
    // decide, because 2/4 and 1/2 are not reduced to the same terms.
    friend bool operator==(const Rational& a, const Rational& b)
    {
        if (a.isZero() || b.isZero())
            return a.isZero() && b.isZero();
        return a.negative == b.negative && a.numerator * b.denominator == b.numerator * a.denominator;
    }

    // A decimal literal such as 12.375.
    static Rational fromDecimal(const std::string& text)
    {
        Rational r;
        // decimals stays -1 until the point and then counts the digits after it. So "12.375"
        // becomes 12375/10^3, and text with no point gets denominator 10^0 = 1. The result is
        // never negative.
        int decimals = -1;
        BigUnsigned value;
        for (const char c : text) {
            if (c == '.') {
                decimals = 0;
                continue;
            }
            value = value * BigUnsigned(10) + BigUnsigned(std::uint64_t(c - '0'));
            if (decimals >= 0)
                ++decimals;
        }
        r.numerator = value;
        r.denominator = powerOfTen(std::max(decimals, 0));
        return r;
    }

    Rational operator-() const
    {
        Rational r = *this;
        r.negative = !r.negative && !r.isZero();
        return r;
    }

    friend Rational operator+(const Rational& a, const Rational& b)
    {
        // Both cross terms share the denominator a.d*b.d. When the signs differ, the smaller term
        // is subtracted from the larger, which keeps BigUnsigned's a >= b rule. Example: 1/2 +
        // (-1/3) gives left 3, right 2, and the result 1/6 with a's sign. An exact cancellation
        // ends non-negative.
        const BigUnsigned left = a.numerator * b.denominator;
        const BigUnsigned right = b.numerator * a.denominator;
        Rational sum;
        sum.denominator = a.denominator * b.denominator;
        if (a.negative == b.negative) {
            sum.numerator = left + right;
            sum.negative = a.negative;
        } else if (right < left) {
            sum.numerator = left - right;
            sum.negative = a.negative;
        } else {
            sum.numerator = right - left;
            sum.negative = b.negative;
        }
        if (sum.isZero())
            sum.negative = false;
        return sum;
    }
    friend Rational operator-(const Rational& a, const Rational& b) { return a + -b; }
    friend Rational operator*(const Rational& a, const Rational& b)
    {
        Rational product;
        product.numerator = a.numerator * b.numerator;
        product.denominator = a.denominator * b.denominator;
        product.negative = a.negative != b.negative && !product.isZero();
        return product;
    }
    // b must not be zero.
    friend Rational operator/(const Rational& a, const Rational& b)
    {
        Rational quotient;
        quotient.numerator = a.numerator * b.denominator;
        quotient.denominator = a.denominator * b.numerator;
        quotient.negative = a.negative != b.negative && !quotient.isZero();
        return quotient;
    }
};

// The value rounded to 15 significant digits, half up on the exact value.
struct RoundedDecimal
{
    std::string digits;  // 15 digits, the first not zero
    int exponent = 0;    // value = 0.digits x 10^exponent
    long double boundaryDistance = 0;  // from the exact value to the nearest value that rounds otherwise
};

// The value must not be zero. Its sign is ignored, and the result's digits describe |value|.
inline RoundedDecimal roundTo15(const Rational& value)
{
    // E with 10^(E-1) <= |value| < 10^E.
    const BigUnsigned& n = value.numerator;
    const BigUnsigned& d = value.denominator;
    int e = 0;
    // First searches for the smallest E with n < d*10^E; 12375/1000 gives E = 2. For values below
    // 1, E falls while |value| < 10^(E-1); 5/100 gives E = -1.
    if (!(n < d)) {
        while (!(n < d * powerOfTen(e)))
            ++e;
    } else {
        while (n * powerOfTen(1 - e) < d)
            --e;
    }
    // scaled = |value| x 10^(15 - E), in [10^14, 10^15).
    const int shift = 15 - e;
    // A positive shift scales the numerator and a negative shift scales the denominator. For
    // 12.375, a shift of 13 gives quotient 123750000000000 with remainder 0.
    const BigUnsigned scaledNumerator = shift >= 0 ? n * powerOfTen(shift) : n;
    const BigUnsigned scaledDenominator = shift >= 0 ? d : d * powerOfTen(-shift);
    BigUnsigned quotient;
    BigUnsigned remainder;
    divide(scaledNumerator, scaledDenominator, quotient, remainder);
    std::uint64_t q = quotient.toUint64();
    const long double fraction = remainder.approximate() / scaledDenominator.approximate();
    const long double unit = std::pow(10.0L, e - 15);

    RoundedDecimal result;
    // Distance to the half-way points, and to the power of ten below, where the digit grid changes.
    result.boundaryDistance = std::min(std::fabs(fraction - 0.5L), (q - 100000000000000ULL) + fraction) * unit;
    // Rounds up when 2*remainder >= denominator, which is decided exactly rather than on the long
    // double fraction. Example: 999999999999999.5 has remainder 1 of 2, so it rounds up.
    if (!(remainder + remainder < scaledDenominator))
        ++q;
    // Rounding 999999999999999 up reaches 16 digits. It becomes 10^14 with E one higher, giving
    // digits 100000000000000 and exponent 16.
    if (q == 1000000000000000ULL) {
        q = 100000000000000ULL;
        ++e;
    }
    result.digits = std::to_string(q);
    result.exponent = e;
    return result;
}

} // namespace exact
