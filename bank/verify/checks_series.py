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
