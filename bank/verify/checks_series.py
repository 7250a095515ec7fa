"""数字推理: each check extends the series by its rule and confirms that the
rule reproduces every given term, so a rule that only fits the answer fails."""
from fractions import Fraction as F

PRIMES = [p for p in range(2, 200) if all(p % d for d in range(2, p))]


def series(given, rule, start):
    """Terms from index `start` on are rule(terms so far); all must match."""
    terms = list(given[:start])
    for i in range(start, len(given) + 1):
        terms.append(rule(terms, i))
    assert terms[:len(given)] == list(given), (given, terms)
    return ('exact', terms[len(given)])


CHECKS = {
    # second differences constant
    '30101': series([5, 8, 14, 23, 35], lambda t, i: t[-1] + 3 * i, 1),
    '30102': series([4, 9, 19, 39, 79], lambda t, i: 2 * t[-1] + 1, 1),
    '30103': series([2, 10, 26, 50, 82], lambda t, i: (2 * i + 1) ** 2 + 1, 0),
    '30104': series([2, 5, 7, 12, 19, 31], lambda t, i: t[-1] + t[-2], 2),
    '30105': series([2, 2, 4, 8, 32], lambda t, i: t[-1] * t[-2], 2),
    '30106': series([F(1, 2), F(2, 5), F(3, 10), F(4, 17)], lambda t, i: F(i + 1, (i + 1) ** 2 + 1), 0),
    '30107': series([0, 7, 26, 63, 124], lambda t, i: (i + 1) ** 3 - 1, 0),
    '30108': series([1, 2, 6, 15, 31], lambda t, i: t[-1] + i * i, 1),
    # two interleaved series: 3, 6, 12, 24 doubling; 20, 17, 14, (11) minus 3
    '30109': series([3, 20, 6, 17, 12, 14, 24], lambda t, i: t[-2] * 2 if i % 2 == 0 else t[-2] - 3, 2),
    '30110': series([3, 10, 29, 66, 127], lambda t, i: (i + 1) ** 3 + 2, 0),
    '30111': series([1, 2, 5, 13, 34], lambda t, i: 3 * t[-1] - t[-2], 2),
    '30112': series([2, 3, 5, 9, 17, 33], lambda t, i: 2 * t[-1] - 1, 1),
    # twice the primes
    '30113': series([4, 6, 10, 14, 22, 26], lambda t, i: 2 * PRIMES[i], 0),
}


# 数字推理进阶
def _cube_alternating(t, i):
    return (i + 1) ** 3 + (-1 if i % 2 == 0 else 1)


CHECKS.update({
    '30701': series([2, 3, 7, 16, 32], lambda t, i: t[-1] + i * i, 1),
    '30702': series([1, 4, 11, 26, 57], lambda t, i: 2 * t[-1] + i + 1, 1),
    '30703': series([3, 8, 15, 24, 35], lambda t, i: (i + 2) ** 2 - 1, 0),
    '30704': series([1, 2, 6, 24, 120], lambda t, i: t[-1] * (i + 1), 1),
    '30705': series([2, 5, 10, 17, 28, 41], lambda t, i: t[-1] + PRIMES[i], 1),
    '30706': series([1, 1, 2, 4, 7, 13], lambda t, i: t[-1] + t[-2] + t[-3], 3),
    '30707': series([F(1, 3), F(2, 7), F(3, 13), F(4, 21)], lambda t, i: F(i + 1, (i + 1) ** 2 + (i + 1) + 1), 0),
    '30708': series([2, 12, 36, 80, 150], lambda t, i: (i + 1) ** 2 * (i + 2), 0),
    '30709': series([1, 10, 3, 9, 5, 8, 7, 7], lambda t, i: t[-2] + (2 if i % 2 == 0 else -1), 2),
    '30710': series([0, 9, 26, 65, 124], _cube_alternating, 0),
    '30711': series([2, 3, 6, 18, 108], lambda t, i: t[-1] * t[-2], 2),
    '30712': series([1, 2, 5, 12, 27], lambda t, i: t[-1] + 2 ** i - 1, 1),
})
