"""逻辑判断 puzzles (真假话, 条件推理, 分析推理) solved by enumerating every
possible case: the keyed option must be the only one that holds in all the
cases the conditions allow, and some case must be allowed."""
from itertools import permutations, product

FILE = 'kgt/panduan-luoji.txt'


def liar_puzzle(people, statements, truths):
    """Cases: who did it; `statements` give each speaker's claim about the culprit."""
    worlds = []
    for culprit in people:
        said = [s(culprit) for s in statements]
        if sum(said) == truths:
            worlds.append(culprit)
    return worlds


def cases_40305():
    return liar_puzzle('甲乙丙丁', [lambda x: x == '乙', lambda x: x == '丁', lambda x: x != '丙',
                                    lambda x: not x == '丁'], 1)


def cases_40306():
    # (excellent, on time, trained): excellent → on time; excellent → trained
    return [w for w in product([True, False], repeat=3)
            if (not w[0] or w[1]) and (not w[0] or w[2]) and w[2] and not w[1]]


def cases_40307():
    worlds = []
    for jobs in permutations(['会计', '工程师', '设计师']):
        job = dict(zip('陈林吴', jobs))
        who = {j: n for n, j in job.items()}
        # (1) 小陈 is not the accountant; (2) the accountant is not 小吴; (3) 小吴 is not the engineer
        if job['陈'] != '会计' and who['会计'] != '吴' and job['吴'] != '工程师':
            worlds.append(job)
    return worlds


def cases_40311():
    return liar_puzzle('1234', [lambda x: x == '1', lambda x: x != '2', lambda x: x not in '13',
                                lambda x: x == '3'], 1)


def cases_40314():
    worlds = []
    for order in permutations('甲乙丙丁戊'):
        day = {p: i + 1 for i, p in enumerate(order)}
        if (day['丙'] == 3 and day['甲'] < day['乙'] and abs(day['丁'] - day['戊']) != 1 and day['戊'] != 1
                and day['甲'] == 2):
            worlds.append(day)
    return worlds


def cases_40315():
    # 刘 王 张 李
    return [w for w in product([True, False], repeat=4)
            if (not w[0] or w[1]) and (not w[1] or not w[2]) and (w[2] or w[3]) and w[0]]


def cases_40321():
    # A B C D E
    return [w for w in product([True, False], repeat=5)
            if (w[0] or w[1]) and (not w[2] or w[3]) and not (w[1] and w[2]) and (not w[3] or w[4]) and not w[0]]


def cases_40322():
    return liar_puzzle('赵钱孙李', [lambda x: x != '钱', lambda x: x == '孙', lambda x: x == '李',
                                    lambda x: not x == '李'], 3)


def cases_40323():
    worlds = []
    for order in permutations('甲乙丙丁戊'):
        pos = {p: i + 1 for i, p in enumerate(order)}
        if pos['甲'] < pos['乙'] and pos['丙'] == pos['丁'] + 1 and pos['戊'] not in (1, 5) and pos['乙'] == 3:
            worlds.append(order)
    return worlds


def cases_40324():
    worlds = []
    for jobs in permutations(['教师', '医生', '律师']):
        job = dict(zip(['张', '王', '李'], jobs))
        who = {j: n for n, j in job.items()}
        for ages in permutations([1, 2, 3]):
            age = dict(zip(['张', '王', '李'], ages))
            if (who['医生'] != '张' and age['张'] > age[who['医生']]
                    and who['律师'] != '李' and age[who['律师']] > age['李']
                    and who['律师'] != '王' and age[who['律师']] < age['王']):
                worlds.append(job)
    return worlds


CHECKS = {
    '40305': (cases_40305, [lambda x, c=c: x == c for c in '甲乙丙丁']),
    '40306': (cases_40306, [lambda w: not w[0], lambda w: w[0], None, None]),
    '40307': (cases_40307, [lambda j: j['陈'] == '会计', lambda j: j['林'] == '设计师',
                            lambda j: j['陈'] == '设计师', lambda j: j['吴'] == '设计师']),
    '40311': (cases_40311, [lambda x, c=c: x == c for c in '1234']),
    '40314': (cases_40314, [lambda d: d['乙'] == 4, lambda d: d['丁'] == 1, lambda d: d['戊'] == 5,
                            lambda d: d['乙'] == 5]),
    '40315': (cases_40315, [lambda w: w[2], lambda w: not w[1], lambda w: w[3], lambda w: w[2] and w[3]]),
    '40321': (cases_40321, [lambda w: not w[3], lambda w: w[4], lambda w: w[1] and w[4], lambda w: not w[2]]),
    '40322': (cases_40322, [lambda x, c=c: x == c for c in '赵钱孙李']),
    '40323': (cases_40323, [lambda o, c=c: o[4] == c for c in '丁甲戊丙']),
    '40324': (cases_40324, [lambda j: j['张'] == '医生', lambda j: j['王'] == '律师', lambda j: j['李'] == '医生',
                            lambda j: j['王'] == '医生']),
}


def check(number, key):
    """Problems of one puzzle, as texts; None when the question is no puzzle."""
    if number not in CHECKS:
        return None
    cases, options = CHECKS[number]
    worlds = cases()
    if not worlds:
        return [f'{number}: no case satisfies the conditions']
    holding = [i for i, o in enumerate(options) if o is not None and all(o(w) for w in worlds)]
    # 40306 D says the case cannot be decided: it holds exactly when no other option does
    if number == '40306' and not holding:
        holding = [3]
    if holding != ['ABCD'.index(key)]:
        return [f'{number}: options that must hold: {["ABCD"[i] for i in holding]}, key {key}']
    return []
