"""数量关系: travel, work, profit, mixtures, counting and probability.
Where a search is cheap the check counts or simulates instead of applying the
formula the explanation uses."""
from fractions import Fraction as F
from itertools import combinations, permutations, product


def solve(predicate, candidates):
    """The one candidate that satisfies the conditions of the stem."""
    found = [c for c in candidates if predicate(c)]
    assert len(found) == 1, found
    return found[0]


def grid(lo, hi, step=F(1, 4)):
    x = F(lo)
    while x <= hi:
        yield x
        x += step


def second_meeting_distance():
    # Distance d: first meeting 36 km from A; second 24 km from B.
    def ok(d):
        va, vb = F(36), d - 36  # distances covered to the first meeting, per unit time
        # Time to second meeting: together they cover 3 d.
        t = 3 * d / (va + vb)
        if va * t <= d or vb * t <= d:
            return False  # one of them would not have reached the far end
        pos_a = (va * t) % (2 * d)  # A walks to B and back
        a_from_a = pos_a if pos_a <= d else 2 * d - pos_a
        return a_from_a == d - 24
    return solve(ok, [F(d) for d in range(37, 300)])


def lap_distance():
    # 甲 catches 乙 the second time when he is 800 m ahead.
    t = F(2 * 400, 250 - 200)
    return 250 * t


def water_bill(tons):
    t = F(tons)
    return 3 * min(t, 15) + F(9, 2) * max(0, min(t, 25) - 15) + 6 * max(0, t - 25)


def best_price():
    return max(range(60, 111), key=lambda p: (p - 40) * (100 - 2 * (p - 60)))


def queue_minutes():
    # x people waiting, y new per minute, z per gate per minute.
    # 4z*30 = x + 30y; 6z*15 = x + 15y  =>  with z = 1: y = 2, x = 60.
    z = F(1)
    y = (4 * 30 - 6 * 15) * z / (30 - 15)
    x = 4 * 30 * z - 30 * y
    return x / (8 * z - y)


def surjections(n, k):
    return sum(1 for f in product(range(k), repeat=n) if len(set(f)) == k)


def derangements(n):
    return sum(1 for p in permutations(range(n)) if all(p[i] != i for i in range(n)))


def two_dice(total):
    return F(sum(1 for a, b in product(range(1, 7), repeat=2) if a + b == total), 36)


def round_table():
    # Seatings of 5 with 甲 (0) beside 乙 (1), up to rotation: fix 0 in seat 0.
    count = 0
    for rest in permutations(range(1, 5)):
        seats = (0,) + rest
        i = seats.index(1)
        if i in (1, 4):
            count += 1
    return count


def even_three_digit():
    return sum(1 for p in permutations(range(5), 3) if p[0] != 0 and p[2] % 2 == 0)


def best_of_three(p):
    p = F(p)
    total = F(0)
    for games in product([True, False], repeat=3):
        prob = 1
        for g in games:
            prob *= p if g else 1 - p
        # The match stops at two wins of either side; the third game is
        # counted in every order, so each finished match is counted once.
        if sum(games[:2]) == 2 or (sum(games[:2]) == 1 and games[2]):
            total += prob
    return total


CHECKS = {
    # 行程与工程
    '30201': ('exact', solve(lambda d: d / 15 - d / 20 == 1, [F(d) for d in range(1, 200)])),
    '30202': ('exact', (70 + 50) * 3 + 60),
    '30203': ('exact', solve(lambda t: 84 * t == 60 * (t + 12), range(1, 100))),
    '30204': ('exact', (F(120, 4) - F(120, 6)) / 2),
    '30205': ('exact', F(240 + 960, 20)),
    '30206': ('exact', 1 / (F(1, 12) + F(1, 18))),
    '30207': ('exact', solve(lambda t: t * (F(1, 10) + F(1, 15)) + 5 * F(1, 15) == 1, grid(0, 20)) + 5),
    '30208': ('exact', 1 / (F(1, 6) - F(1, 9))),
    '30209': ('exact', lap_distance()),
    '30210': ('exact', solve(lambda d: d / 3 + d / 6 == 6, [F(d) for d in range(1, 50)])),
    '30211': ('exact', second_meeting_distance()),
    '30212': ('exact', 5 + (20 - 5) / F(5, 4)),
    '30213': ('exact', queue_minutes()),
    # 经济利润与比例
    '30301': ('exact', solve(lambda c: c * F(14, 10) * F(8, 10) - c == 24, range(1, 500))),
    '30302': ('exact', (F(12, 10) * F(8, 10) - 1) * 100, [0, 4, -2, -4]),
    '30303': ('exact', F(120) / F(125, 100)),
    '30304': ('exact', solve(lambda t: water_bill(t) == 96, grid(0, 40, F(1, 2)))),
    '30305': ('exact', solve(lambda m: m % 5 == 0 and F(m, 3 * m // 5 + 12) == F(5, 4), range(5, 200, 5))),
    '30306': ('exact', 300 * F(20, 100) / F(15, 100) - 300),
    '30307': ('exact', (200 * F(30, 100) + 300 * F(10, 100)) / 500 * 100),
    # 买三送一: 3 paid for 4, 七五折
    '30308': ('exact', F(3, 4), [F(6, 10), F(67, 100), F(7, 10), F(75, 100)]),
    '30309': ('exact', best_price()),
    '30310': ('exact', 80 * F(9, 10) * F(5 - 2, 10)),
    '30311': ('exact', (F(2) / F(125, 100) - 1) * 100),
    # profit 0.5 per unit of cost at full price; 70 % sold so; the rest at d×1.5
    '30312': ('exact', solve(lambda d: F(7, 10) * F(1, 2) + F(3, 10) * (d * F(3, 2) - 1) == F(82, 100) * F(1, 2),
                             [F(7, 10), F(75, 100), F(8, 10), F(85, 100)]),
              [F(7, 10), F(75, 100), F(8, 10), F(85, 100)]),
    '30313': ('exact', F(3 * 2000 + 2 * 2500, 5)),
    # 排列组合与概率, counted
    '30401': ('exact', sum(1 for c in combinations(range(9), 3) if any(x < 5 for x in c) and any(x >= 5 for x in c))),
    '30402': ('exact', sum(1 for p in permutations(range(6)) if abs(p.index(0) - p.index(1)) == 1)),
    '30403': ('exact', sum(1 for p in permutations(range(6)) if abs(p.index(0) - p.index(1)) != 1)),
    '30404': ('exact', surjections(5, 3)),
    '30405': ('exact', sum(1 for c in product(range(1, 11), repeat=4) if sum(c) == 10)),
    '30406': ('exact', two_dice(8)),
    '30407': ('exact', 1 - F(1, 10) * F(2, 10)),
    '30408': ('exact', F(sum(1 for a, b in permutations(['r'] * 4 + ['w'] * 2, 2) if a != b), 30)),
    '30409': ('exact', round_table()),
    '30410': ('exact', even_three_digit()),
    '30411': ('exact', derangements(4)),
    '30412': ('exact', sum(1 for a, b in combinations(range(1, 21), 2) if (a + b) % 2 == 0)),
    '30413': ('exact', best_of_three(F(6, 10))),
}


# 几何问题
def painted_two_faces(a, b, c):
    """Unit cubes of an a×b×c block painted outside with exactly two painted faces."""
    count = 0
    for x, y, z in product(range(a), range(b), range(c)):
        faces = (x in (0, a - 1)) + (y in (0, b - 1)) + (z in (0, c - 1))
        count += faces == 2
    return count


def isosceles_perimeters(p, q):
    return sorted({2 * leg + base for leg, base in ((p, q), (q, p)) if 2 * leg > base})


def clock_angle(h, m):
    a = abs(6 * m - (30 * h + F(m, 2)))
    return min(a, 360 - a)


CHECKS.update({
    '30501': ('exact', (F(12, 10) ** 2 - 1) * 100),
    '30502': ('approx', 3.14 * 10 ** 2 * 3),
    '30503': ('exact', F(6 * 8, 10)),
    '30504': ('exact', (12 - 2 * 2) ** 2 * 2),
    '30505': ('approx', 3.14 * (6 ** 2 - (31.4 / (2 * 3.14)) ** 2)),
    '30506': ('exact', 2 ** 3),
    '30507': ('exact', (360 // 8 + 1) * 2),
    '30508': ('exact', isosceles_perimeters(4, 9)[0] if len(isosceles_perimeters(4, 9)) == 1 else None),
    '30509': ('exact', F(180 * 4, 2 + 3 + 4)),
    '30510': ('exact', painted_two_faces(6, 4, 3)),
    '30511': ('exact', clock_angle(3, 40)),
    '30512': ('approx', 2 * 3.14 * 6 * 120 / 360 + 2 * 6),
    '30513': ('approx', 6 * 1.732 / 4 * 2 ** 2),
    '30514': ('exact', solve(lambda s: (s + 3) * (s - 2) - s * s == 6, range(3, 100)) ** 2 + 6),
})


# 容斥与最值
def worst_case(counts, need):
    """Fewest draws that guarantee `need` of one colour: every colour drawn up
    to need − 1 (a colour with fewer balls drawn out entirely), then one more."""
    worst = sum(min(c, need - 1) for c in counts)
    return worst + 1


def most_at_least(people, total):
    x = 1
    while sum(x - i for i in range(people)) < total:
        x += 1
    return x


def third_at_most(total):
    # the fourth and fifth as few as can be (2, 1), the first and second just above the third
    best = 0
    for c in range(1, total):
        if (c + 2) + (c + 1) + c + 2 + 1 <= total:
            best = c
    return best


CHECKS.update({
    '30601': ('exact', 50 - (30 + 25 - 12)),
    '30602': ('exact', 28 + 25 + 20 - 12 - 8 - 9 + 5),
    '30603': ('exact', 100 - (48 + 38 + 42 - 18 - 2 * 12)),
    '30604': ('exact', worst_case([5, 7, 9], 3)),
    '30605': ('exact', worst_case([3, 8, 10], 5)),
    '30606': ('exact', most_at_least(7, 100)),
    '30607': ('exact', 60 - sum(range(1, 5))),
    '30608': ('exact', third_at_most(60)),
    '30609': ('exact', 80 + 70 - 100),
    '30610': ('exact', max(0, 85 + 80 + 75 - 2 * 100)),
    '30611': ('exact', -(-400 // 12)),
    '30612': ('exact', max(x * (36 - 2 * x) for x in range(1, 18))),
    '30613': ('exact', 40 + 35 - 20 + 8),
    # the two jokers are suits of one card each: they never make four
    '30614': ('exact', worst_case([1, 1] + [13] * 4, 4)),
})


# 行程、利润、排列组合, second edition
def alternate_days(a_days, b_days):
    done, day = F(0), 0
    while done < 1:
        day += 1
        done += F(1, a_days) if day % 2 == 1 else F(1, b_days)
    return day


def ring_colourings(regions, colours):
    return sum(1 for c in product(range(colours), repeat=regions)
               if all(c[i] != c[(i + 1) % regions] for i in range(regions)))


def pairings(n):
    """Ways to split n people into unlabelled pairs."""
    if n == 0:
        return 1
    return (n - 1) * pairings(n - 2)


def taxi(km):
    import math
    k = math.ceil(km)
    return 10 + 2 * max(0, min(k, 10) - 3) + 3 * max(0, k - 10)


CHECKS.update({
    '30214': ('exact', F(1800, 70 + 50) * 150),
    '30215': ('exact', F(530 - 380, 40 - 30) * 40 - 530),
    '30216': ('exact', F((18 + 2) * 4, 18 - 2)),
    '30217': ('exact', 1 / ((F(1, 12) + F(1, 15) + F(1, 20)) / 2)),
    '30218': ('exact', solve(lambda b: 10 * F(1, 20) + 6 * F(1, b) == 1, range(1, 100))),
    '30219': ('exact', sum(1 for t in range(1, 601) if (5 + 3) * t % 400 == 0)),
    # relative to the water the ring floats still: back as long as away
    '30220': ('exact', 20),
    '30221': ('exact', alternate_days(6, 9)),
    '30314': ('exact', solve(lambda p: p * F(9, 10) - 10 == 170, range(1, 500))),
    '30315': ('approx', (1.3 / 1.1 - 1) * 100),
    '30316': ('approx', (100 * 0.10 + 100 * 0.15) / 200 * 100),
    '30317': ('exact', taxi(14.5)),
    '30318': ('exact', 5 * solve(lambda k: 4 * (3 * k + 12) == 3 * 5 * k, range(1, 100))),
    '30319': ('exact', max(range(60, 121), key=lambda x: (x - 60) * (200 + 10 * (100 - x)))),
    '30320': ('exact', (1 - F(9, 10) ** 2) * 100),
    # boys : girls, options read as fractions
    '30321': ('exact', (F('82.4') - 86) / (80 - F('82.4')), [F(2, 3), F(4, 3), F(3, 2), F(5, 3)]),
    '30414': ('exact', sum(1 for c in combinations(range(10), 4) if any(x >= 6 for x in c))),
    '30415': ('exact', sum(1 for p in permutations(range(7)) if p[0] != 0 and p[6] != 1)),
    '30416': ('exact', sum(1 for c in product(range(7), repeat=3) if sum(c) == 6)),
    '30417': ('exact', F(sum(1 for c in combinations(range(1, 10), 3) if sum(c) % 2 == 0), 84)),
    '30418': ('approx', 3 * 0.7 ** 2 * 0.3),
    '30419': ('exact', pairings(6)),
    '30420': ('exact', len({p for p in permutations('EEEENNN')})),
    '30421': ('exact', ring_colourings(4, 4)),
})


# 年龄与日期, by the calendar
def weekday_name(d):
    import datetime
    return '星期' + '一二三四五六日'[d.weekday()]


def date(y, m, d):
    import datetime
    return datetime.date(y, m, d)


def month_start_weekday():
    """1st of a 31-day month with 5 Fridays, 5 Saturdays and 4 Sundays."""
    import datetime
    found = set()
    for start in range(7):
        days = [(start + i) % 7 for i in range(31)]  # 0 Monday
        if days.count(4) == 5 and days.count(5) == 5 and days.count(6) == 4:
            found.add('星期' + '一二三四五六日'[start])
    assert len(found) == 1, found
    return found.pop()


def leap(y):
    import calendar
    return calendar.isleap(y)


WEEK = ['星期' + c for c in '一二三四五六日']

CHECKS.update({
    '30801': ('exact', solve(lambda x: 40 + x == 3 * (12 + x), range(0, 50))),
    '30802': ('exact', solve(lambda x: 40 - x == 5 * (12 - x), range(0, 12))),
    '30803': ('exact', solve(lambda a: a - 5 == 2 * (55 - a - 5), range(6, 55))),
    '30804': ('exact', weekday_name(date(2024, 12, 31)), ['星期一', '星期二', '星期三', '星期日']),
    '30805': ('exact', month_start_weekday(), ['星期三', '星期五', '星期六', '星期四']),
    '30806': ('exact', (date(2023, 5, 1) - date(2023, 3, 1)).days + 1),
    # the brother was born within the last four years: he lost fewer than 4 years
    '30807': ('exact', solve(lambda f: any(
        (f + (f - 3) + (s + 3) + s == 100) and (f - 4) + (f - 7) + (s + 3 - 4) + max(0, s - 4) == 85
        for s in range(0, 20)), range(20, 80))),
    '30808': ('exact', WEEK[(WEEK.index('星期二') + 9 * 4) % 7], ['星期三', '星期一', '星期二', '星期四']),
    '30809': ('exact', solve(lambda g: g + 3 == 2 * (g - 6 + 3), range(6, 40))),
    '30810': ('exact', 'leap', ['leap' if leap(y) else 'common' for y in (1900, 2100, 2022, 2000)]),
    '30811': ('exact', weekday_name(date(2023, 12, 25)), ['星期日', '星期一', '星期二', '星期六']),
    '30812': ('exact', 4 * solve(lambda x: 4 * x + 20 == 2 * (x + 20), range(1, 40))),
})
