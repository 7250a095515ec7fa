"""图形推理: the figures are read from their text (figures.py) and the rule
each item states is checked on every cell of the row, and on the options:
exactly the keyed option may continue the rule."""
import figures

FILES = ['kgt/panduan-tuxing-shuliang.txt']


def count(feature, values):
    """A counting rule: `feature` of each row cell, the last value for "?"."""
    return ('count', feature, values)


def n(name):
    return lambda f: f[name]


def pair(a, b):
    return lambda f: (f[a], f[b])


CHECKS = {
    '40401': count(n('straight'), [1, 2, 3, 4, 5]),
    '40402': count(n('closed'), [1, 2, 3, 4, 5]),
    '40403': count(n('dots'), [1, 3, 5, 7, 9]),
    '40404': count(n('curves'), [0, 1, 2, 3, 4]),
    '40405': count(n('straight'), [2, 4, 6, 8, 10]),
    '40406': count(pair('black', 'closed'), [(1, 5), (2, 5), (3, 5), (4, 5), (5, 5)]),
    '40407': count(lambda f: f['straight'] + f['curves'], [4, 4, 4, 4, 4]),
    '40408': count(n('closed'), [1, 1, 2, 3, 5, 8]),
    '40409': count(pair('dots', 'straight'), [(1, 1), (2, 2), (3, 3), (4, 4), (5, 5)]),
    '40410': count(n('straight'), [1, 3, 5, 7, 9]),
    '40411': count(n('closed'), [1, 3, 1, 3, 1]),
    '40412': count(n('dots'), [2, 3, 5, 7, 11]),
    '40413': count(n('straight'), [3, 6, 9, 12, 15]),
    '40414': count(pair('black', 'white'), [(1, 3), (2, 2), (1, 3), (2, 2), (1, 3)]),
    '40415': count(pair('curves', 'straight'), [(1, 1), (2, 2), (3, 3), (4, 4), (5, 5)]),
    '40416': count(pair('straight', 'curves'), [(5, 0)] * 5),
    '40417': count(n('closed'), [1, 2, 3, 4, 5]),
    '40418': count(pair('dots', 'straight'), [(1, 5), (2, 4), (3, 3), (4, 2), (5, 1)]),
    '40419': count(pair('curves', 'straight'), [(4, 0), (3, 1), (2, 2), (1, 3), (0, 4)]),
    '40420': count(pair('black', 'white'), [(1, 2), (2, 3), (3, 4), (4, 5), (5, 6)]),
}


def check(number, stem, key):
    """Problems of one figure question, as texts."""
    rule = CHECKS.get(number)
    if rule is None:
        return [f'{number}: no check']
    row, options, definitions = figures.blocks(stem)
    problems = []
    kind = rule[0]
    if kind == 'count':
        feature, values = rule[1], rule[2]
        if len(values) != len(row):
            return [f'{number}: the rule has {len(values)} values, the row {len(row)} cells']
        for i, (cell, value) in enumerate(zip(row, values)):
            if cell is not None and feature(figures.features(cell)) != value:
                problems.append(f'{number}: cell {i + 1} gives {feature(figures.features(cell))}, the rule {value}')
        wanted = values[row.index(None)]
        fitting = [i for i, cell in enumerate(options) if feature(figures.features(cell)) == wanted]
    elif kind == 'same':
        # the row and the answer drawn as the rule describes each cell
        expected = [figures.parse_cell(text, definitions) for text in rule[1]]
        for i, (cell, want) in enumerate(zip(row, expected)):
            if cell is not None and not figures.same_picture(cell, want):
                problems.append(f'{number}: cell {i + 1} is not what the rule draws')
        wanted = expected[row.index(None)]
        fitting = [i for i, cell in enumerate(options) if figures.same_picture(cell, wanted)]
    elif kind == 'property':
        test = rule[1]
        for i, cell in enumerate(row):
            if cell is not None and not test(cell):
                problems.append(f'{number}: cell {i + 1} lacks the property')
        fitting = [i for i, cell in enumerate(options) if test(cell)]
    else:
        return [f'{number}: unknown rule {kind}']
    if fitting != ['ABCD'.index(key)]:
        problems.append(f'{number}: options fitting the rule: {["ABCD"[i] for i in fitting]}, key {key}')
    return problems
