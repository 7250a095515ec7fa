"""资料分析 reading sets: the items without a 核算： line (qbank check
recomputes those from the table) are recomputed here from the passage's own
figures. Statements of "下列说法正确的是" items are evaluated one by one: the
keyed statement must be the only true one."""

FILES = ['ydt/ziliao-lvyou.txt', 'ydt/ziliao-shouru.txt', 'ydt/ziliao-gongye.txt', 'ydt/ziliao-kuaidi.txt']


def growth(now, rate):
    """Increase over the year before, from the current value and its growth in per cent."""
    return now * rate / (100 + rate)


def base(now, rate):
    return now / (1 + rate / 100)


def largest(values, names):
    return max(zip(values, names))[1]


# 某市旅游业 (8502)
QUARTERS = ['一季度', '二季度', '三季度', '四季度']
VISITORS = [(1685, 12.3), (2240, 21.6), (2810, 19.7), (1915, 17.6)]
REVENUE = [(201.3, 15.7), (291.7, 24.3), (384.6, 22.1), (248.8, 22.3)]
# 某省农村居民收入 (8503)
INCOME = {'工资性收入': (8640, 9410), '经营净收入': (6120, 6450), '财产净收入': (410, 452),
          '转移净收入': (3830, 4088), '合计': (19000, 20400)}
# 某省规上工业 (8504): revenue, its growth, profit, its growth
INDUSTRY = {'计算机通信电子': (6842.7, 9.6, 412.3, -6.8), '汽车制造': (4135.2, 14.3, 268.9, 21.7),
            '化学原料及制品': (3278.6, -3.2, 231.4, -27.5), '电气机械': (2964.1, 11.8, 197.6, 15.2),
            '医药制造': (1187.5, 2.7, 164.8, -4.1)}
# 某市快递 (8505): volume, revenue, same-city volume
EXPRESS = {2019: (12.47, 118.63, 3.05), 2020: (15.82, 139.27, 3.61), 2021: (19.36, 162.08, 4.27),
           2022: (20.51, 166.94, 4.02), 2023: (24.38, 187.55, 4.49)}


def share(part, whole):
    return part / whole * 100


CHECKS = {
    '850203': ('exact', largest([growth(v, r) for v, r in VISITORS], QUARTERS), QUARTERS),
    '850206': ('approx', share(3460, 8650) - share(2810, 2810 + 4508), [1.6, 8.0, -1.6, 0]),
    '850212': ('exact', True, [
        all(v[1] > r[1] for v, r in zip(VISITORS, REVENUE)),
        REVENUE[1][0] / VISITORS[1][0] > REVENUE[2][0] / VISITORS[2][0],
        11800 / 64 > 200,
        (812.5 - 652.0) / ((812.5 + 313.9) - (652.0 + 275.1)) > 0.75]),
    '850301': ('exact', largest([b / a for a, b in INCOME.values()][:4], list(INCOME)[:4]),
               ['工资性收入', '经营净收入', '转移净收入', '财产净收入']),
    '850304': ('approx', base(48960, 5.1) / 19000, [2.45, 2.35, 2.52, 2.40]),
    '850306': ('approx', share(15810, 20400) - share(base(15810, 8.6), 19000), [-0.9, 0.9, 1.2, 8.6]),
    '850307': ('exact', True, [
        share(4088, 20400) > share(3830, 19000),
        (6450 - 6120) > (9410 - 8640) / 2,
        (452 - 410) / (20400 - 19000) > 0.05,
        share(4680, 15810) < 30]),
    '850309': ('approx', share(4088, 20400) - share(3830, 19000), [0.1, 6.7, -0.1, -0.7]),
    '850402': ('exact', largest([growth(v[0], v[1]) for v in INDUSTRY.values()], list(INDUSTRY)),
               ['计算机通信电子', '汽车制造', '电气机械', '医药制造']),
    '850403': ('approx', share(268.9, 4135.2) - share(base(268.9, 21.7), base(4135.2, 14.3)), [7.4, 6.5, 0.4, -0.4]),
    '850407': ('exact', True, [
        largest([v[2] / v[0] for v in INDUSTRY.values()], list(INDUSTRY)) == '医药制造',
        share(268.9, 1893.7) < share(base(268.9, 21.7), base(1893.7, 3.4)),
        base(412.3, -6.8) < 400,
        growth(2964.1, 11.8) > 350]),
    '850409': ('exact', sorted(zip([base(v[2], v[3]) for v in INDUSTRY.values()], INDUSTRY), reverse=True)[1][1],
               ['汽车制造', '电气机械', '医药制造', '化学原料及制品']),
    '850410': ('approx', share(1893.7, 31560.4) - share(base(1893.7, 3.4), base(31560.4, 5.9)), [-0.1, 0.1, -2.5, 2.5]),
    '850504': ('exact', largest([EXPRESS[y][2] / EXPRESS[y - 1][2] for y in range(2020, 2024)], range(2020, 2024)),
               [2021, 2020, 2023, 2022]),
    '850506': ('exact', True, [
        EXPRESS[2022][2] > EXPRESS[2021][2],
        EXPRESS[2023][1] / EXPRESS[2023][0] > 8,
        EXPRESS[2021][0] / EXPRESS[2019][0] - 1 > 0.6,
        all(EXPRESS[y][1] / EXPRESS[y - 1][1] < EXPRESS[y][0] / EXPRESS[y - 1][0] for y in range(2020, 2024))]),
    '850507': ('approx', share(4.49, 24.38) - share(3.05, 12.47), [-6.0, -24.7, 6.0, -47.2]),
    '850508': ('exact', largest([EXPRESS[y][1] - EXPRESS[y - 1][1] for y in range(2020, 2024)], range(2020, 2024)),
               [2020, 2021, 2022, 2023]),
}
