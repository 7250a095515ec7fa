#include "calc/ResultText.h"

#include "common/Failure.h"

#include <charconv>
#include <cmath>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace xc {
namespace {

constexpr int SignificantDigits = 15;

// The value's significant digits (at most 15, no trailing zeros) and E with
// the value equal to 0.d1d2... x 10^E.
struct RoundedDigits
{
    char digits[SignificantDigits + 1] = {};
    int count = 0;
    int exponent = 0;
    bool negative = false;

    std::string_view view() const { return {digits, std::size_t(count)}; }
};

RoundedDigits roundTo15(double value)
{
    if (!std::isfinite(value))
        throw Failure(u"Floating point overflow"_s);
    RoundedDigits result;
    if (value == 0.0) {
        // Also -0.0, which a product such as 0*-3 gives: zero shows as "0".
        result.digits[0] = '0';
        result.count = 1;
        result.exponent = 1;
        return result;
    }
    result.negative = value < 0.0;

    // The exact decimal expansion of a double has at most 767 significant
    // digits, so this precision shows it in full: the 16th digit is exact and
    // half up needs nothing else.
    char buffer[800];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 770);
    const std::string_view text(buffer, std::size_t(written.ptr - buffer));
    const std::size_t e = text.find('e');
    char* const d = result.digits;
    d[0] = text[0];
    for (int i = 1; i <= SignificantDigits; ++i)
        d[i] = text[std::size_t(i) + 1]; // after the point
    int scientific = 0;
    const std::size_t exponentStart = e + 1 + (text[e + 1] == '+' ? 1 : 0);
    std::from_chars(text.data() + exponentStart, text.data() + text.size(), scientific);

    if (d[SignificantDigits] >= '5') {
        int i = SignificantDigits - 1;
        while (i >= 0 && d[i] == '9')
            d[i--] = '0';
        if (i >= 0) {
            ++d[i];
        } else {
            // 999...9 carried into a new leading digit; the rest are zeros.
            d[0] = '1';
            ++scientific;
        }
    }
    int count = SignificantDigits;
    while (count > 1 && d[count - 1] == '0')
        --count;
    result.count = count;
    result.exponent = scientific + 1;
    return result;
}

QString plainNotation(const RoundedDigits& rounded)
{
    const std::string_view d = rounded.view();
    const int count = rounded.count;
    const int e = rounded.exponent;
    QString text;
    if (rounded.negative)
        text += u'-';
    if (e <= 0) {
        text += u"0."_s + QString(-e, u'0') + QLatin1StringView(d);
    } else if (e >= count) {
        text += QLatin1StringView(d) + QString(e - count, u'0');
    } else {
        text += QLatin1StringView(d.substr(0, std::size_t(e))) + u'.'
            + QLatin1StringView(d.substr(std::size_t(e)));
    }
    return text;
}

} // namespace

QString ResultText(double value)
{
    const RoundedDigits rounded = roundTo15(value);
    if (rounded.exponent >= -3 && rounded.exponent <= 15)
        return plainNotation(rounded);
    const std::string_view d = rounded.view();
    QString text;
    if (rounded.negative)
        text += u'-';
    text += QLatin1Char(d[0]);
    if (d.size() > 1)
        text += u'.' + QLatin1StringView(d.substr(1));
    text += u'E' + QString::number(rounded.exponent - 1);
    return text;
}

QString PlainResultText(double value)
{
    return plainNotation(roundTo15(value));
}

} // namespace xc
