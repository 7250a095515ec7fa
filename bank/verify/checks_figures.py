"""图形推理: the figures are read from their text (figures.py) and the rule
each item states is checked on every cell of the row, and on the options:
exactly the keyed option may continue the rule."""
import figures

FILES = ['kgt/panduan-tuxing-shuliang.txt', 'kgt/panduan-tuxing-weizhi.txt']


def count(feature, values):
    """A counting rule: `feature` of each row cell, the last value for "?"."""
    return ('count', feature, values)


def n(name):
    return lambda f: f[name]


def pair(a, b):
    return lambda f: (f[a], f[b])


def symmetric_h(cell):
    """Left-right symmetric: the same after a mirror about the vertical axis."""
    return figures.same_picture(cell, [p.transformed((-1.0, 0.0, 0.0, 1.0, 0.0, 0.0)) for p in cell])


def symmetric_v(cell):
    return figures.same_picture(cell, [p.transformed((1.0, 0.0, 0.0, -1.0, 0.0, 0.0)) for p in cell])


def symmetric_hv(cell):
    return symmetric_h(cell) and symmetric_v(cell)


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
    '40421': count(n('straight'), [4, 5, 6, 7, 8]),
    '40422': count(n('closed'), [2, 3, 4, 5, 6]),
    '40423': count(n('dots'), [10, 8, 6, 4, 2]),
    '40424': count(n('curves'), [1, 3, 5, 7, 9]),
    '40425': count(pair('black', 'white'), [(1, 1), (2, 2), (3, 3), (4, 4), (5, 5)]),
    '40426': count(pair('dots', 'closed'), [(0, 1), (1, 2), (2, 3), (3, 4), (4, 5)]),
    '40427': count(n('straight'), [3, 5, 7, 9, 11]),
    '40428': count(pair('straight', 'curves'), [(3, 0), (3, 2), (3, 4), (3, 6), (3, 8)]),
    '40429': count(n('closed'), [6, 5, 4, 3, 2]),
    '40430': count(pair('straight', 'curves'), [(6, 1), (6, 2), (6, 3), (6, 4), (6, 5)]),
    # 位置规律: each cell as the rule draws it, the answer last; the options
    # are compared with the answer by where their ink lies.
    '40501': ('same', ['use arrow',
              'use arrow rotate 45',
              'use arrow rotate 90',
              'use arrow rotate 135',
              'use arrow rotate 180']),
    '40502': ('same', ['use flag',
              'use flag rotate -90',
              'use flag rotate -180',
              'use flag rotate -270',
              'use flag']),
    '40503': ('same', ['rect -45 -45 45 45; dot -30 -30 6',
              'rect -45 -45 45 45; dot 0 -30 6',
              'rect -45 -45 45 45; dot 30 -30 6',
              'rect -45 -45 45 45; dot 30 0 6',
              'rect -45 -45 45 45; dot 30 30 6']),
    '40504': ('same', ['rect -45 -45 45 45; dot -30 -30 6; regular 3 0 30 8',
              'rect -45 -45 45 45; dot 30 -30 6; regular 3 30 30 8',
              'rect -45 -45 45 45; dot 30 30 6; regular 3 30 0 8',
              'rect -45 -45 45 45; dot -30 30 6; regular 3 30 -30 8',
              'rect -45 -45 45 45; dot -30 -30 6; regular 3 0 -30 8']),
    '40505': ('same', ['use pee',
              'use pee mirror h',
              'use pee mirror h mirror v',
              'use pee mirror v',
              'use pee']),
    '40506': ('same', ['use half',
              'use half rotate 90',
              'use half rotate 180',
              'use half rotate 270',
              'use half',
              'use half rotate 450']),
    '40507': ('same', ['rect -45 -45 45 45; dot -30 -30 5; circle -30 -30 10',
              'rect -45 -45 45 45; dot 0 -30 5; circle -30 0 10',
              'rect -45 -45 45 45; dot 30 -30 5; circle -30 30 10',
              'rect -45 -45 45 45; dot 30 0 5; circle 0 30 10',
              'rect -45 -45 45 45; dot 30 30 5; circle 30 30 10']),
    '40508': ('same', ['rect -45 -45 45 45; use hand; dot 36 -36 5',
              'rect -45 -45 45 45; use hand rotate 45; dot 36 0 5',
              'rect -45 -45 45 45; use hand rotate 90; dot 36 36 5',
              'rect -45 -45 45 45; use hand rotate 135; dot 0 36 5',
              'rect -45 -45 45 45; use hand rotate 180; dot -36 36 5']),
    '40509': ('same', ['circle 0 0 44; use long; use short rotate 90',
              'circle 0 0 44; use long rotate 90; use short rotate 45',
              'circle 0 0 44; use long rotate 180; use short',
              'circle 0 0 44; use long rotate 270; use short rotate -45',
              'circle 0 0 44; use long; use short rotate -90']),
    '40510': ('same', ['use flag',
              'use flag rotate 30',
              'use flag rotate 90',
              'use flag rotate 180',
              'use flag rotate 300']),
    '40511': ('same', ['rect -45 -45 45 45; use flag; dot -30 -30 5',
              'rect -45 -45 45 45; use flag mirror h; dot 0 -30 5',
              'rect -45 -45 45 45; use flag; dot 30 -30 5',
              'rect -45 -45 45 45; use flag mirror h; dot 30 0 5',
              'rect -45 -45 45 45; use flag; dot 30 30 5']),
    '40512': ('same', ['use arrow scale 0.8; filled circle 34 34 8',
              'use arrow rotate -90 scale 0.8; circle 34 34 8',
              'use arrow rotate -180 scale 0.8; filled circle 34 34 8',
              'use arrow rotate -270 scale 0.8; circle 34 34 8',
              'use arrow scale 0.8; filled circle 34 34 8']),
    '40513': ('same', ['filled rect -31 -31 -13 -13; circle 22 22 16',
              'filled rect 13 -31 31 -13; circle 22 -22 16',
              'filled rect 13 13 31 31; circle -22 -22 16',
              'filled rect -31 13 -13 31; circle -22 22 16',
              'filled rect -31 -31 -13 -13; circle 22 22 16']),
    '40514': ('same', ['use flag',
              'use flag rotate 135',
              'use flag rotate 270',
              'use flag rotate 405',
              'use flag rotate 540']),
    '40515': ('property', symmetric_h),
    '40516': ('property', symmetric_hv),
    '40517': ('same', ['rect -45 -45 45 45; dot 0 -30 6; rect -37 -37 -23 -23',
              'rect -45 -45 45 45; dot 30 -30 6; rect 23 -37 37 -23',
              'rect -45 -45 45 45; dot 30 0 6; rect 23 23 37 37',
              'rect -45 -45 45 45; dot 30 30 6; rect -37 23 -23 37',
              'rect -45 -45 45 45; dot 0 30 6; rect -37 -37 -23 -23']),
    '40518': ('same', ['use arrow scale 0.45 move -22 -22',
              'use arrow scale 0.45 rotate 90 move 22 -22',
              'use arrow scale 0.45 rotate 180 move 22 22',
              'use arrow scale 0.45 rotate 270 move -22 22',
              'use arrow scale 0.45 move -22 -22']),
    '40519': ('same', ['use flag',
              'use flag rotate 90',
              'use flag rotate 90 mirror h',
              'use flag rotate 90 mirror h rotate 90',
              'use flag rotate 90 mirror h rotate 90 mirror h',
              'use flag rotate 90 mirror h rotate 90 mirror h rotate 90']),
    '40520': ('same', ['rect -45 -45 45 45; use tri move -30 -30',
              'rect -45 -45 45 45; use tri rotate 90 move 0 -30',
              'rect -45 -45 45 45; use tri rotate 180 move 30 -30',
              'rect -45 -45 45 45; use tri rotate 270 move -30 0',
              'rect -45 -45 45 45; use tri move 0 0']),
    '40521': ('same', ['use key',
              'use key rotate 135',
              'use key rotate 270',
              'use key rotate 405',
              'use key rotate 540']),
    '40522': ('same', ['circle 0 0 47; filled regular 3 -28.5 -28.5 8',
              'circle 0 0 47; filled regular 3 28.5 0 8',
              'circle 0 0 47; filled regular 3 -28.5 28.5 8',
              'circle 0 0 47; filled regular 3 0 -28.5 8',
              'circle 0 0 47; filled regular 3 28.5 28.5 8']),
    '40523': ('same', ['use pee scale 0.5 move -24 0',
              'use pee scale 0.5 mirror h move 0 0',
              'use pee scale 0.5 move 24 0',
              'use pee scale 0.5 mirror h move -24 0',
              'use pee scale 0.5 move 0 0']),
    '40524': ('same', ['rect -45 -45 45 45; use ell; dot -36 -36 5',
              'rect -45 -45 45 45; use ell rotate 90; dot -36 0 5',
              'rect -45 -45 45 45; use ell rotate 180; dot -36 36 5',
              'rect -45 -45 45 45; use ell rotate 270; dot 0 36 5',
              'rect -45 -45 45 45; use ell; dot 36 36 5']),
    '40525': ('same', ['use hook',
              'use hook mirror v',
              'use hook mirror v mirror h',
              'use hook mirror h',
              'use hook']),
    '40526': ('same', ['use step',
              'use step rotate -45',
              'use step rotate -90',
              'use step rotate -135',
              'use step rotate -180']),
    '40527': ('same', ['use group',
              'use group rotate 90',
              'use group rotate 180',
              'use group rotate 270',
              'use group']),
    '40528': ('property', symmetric_v),
    '40529': ('same', ['filled rect -30 -30 -14 -14; circle 22 -22 15',
              'filled rect 14 -30 30 -14; circle -22 22 15',
              'filled rect 14 14 30 30; circle 22 -22 15',
              'filled rect -30 14 -14 30; circle -22 22 15',
              'filled rect -30 -30 -14 -14; circle 22 -22 15']),
    '40530': ('same', ['use corner',
              'use corner rotate 45',
              'use corner rotate 90',
              'use corner rotate 135',
              'use corner rotate 180']),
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
