"""Reads the figure text of 图形推理 questions (docs/bank-format.md,
"Figures") the way qbank draws it, independently of qbank: what each cell
holds (for counting rules) and where its ink lies (for position rules)."""
import math
import re

STATEMENT = re.compile(r'^(?:define\s+([A-Za-z_]\w*)|cell)\s*=\s*(.*)$')


class Piece:
    """One shape after its transforms: kind, points in cell units, filled."""

    def __init__(self, kind, points, filled, radius=0.0, start=0.0, span=0.0, sides=0):
        self.kind, self.points, self.filled = kind, points, filled
        self.radius, self.start, self.span, self.sides = radius, start, span, sides
        self.matrix = (1.0, 0.0, 0.0, 1.0, 0.0, 0.0)  # x' = a x + c y + e, y' = b x + d y + f

    def transformed(self, m):
        a, b, c, d, e, f = self.matrix
        A, B, C, D, E, F = m
        # first self.matrix, then m
        p = Piece(self.kind, self.points, self.filled, self.radius, self.start, self.span, self.sides)
        p.matrix = (A * a + C * b, B * a + D * b, A * c + C * d, B * c + D * d, A * e + C * f + E, B * e + D * f + F)
        return p

    def apply(self, x, y):
        a, b, c, d, e, f = self.matrix
        return (a * x + c * y + e, b * x + d * y + f)


def rotation(deg):
    r = math.radians(deg)
    return (math.cos(r), math.sin(r), -math.sin(r), math.cos(r), 0.0, 0.0)


def numbers(tokens, i, count):
    return [float(t) for t in tokens[i:i + count]], i + count


def parse_shape(text, definitions):
    tokens = text.split()
    filled = tokens[0] == 'filled'
    i = 1 if filled else 0
    kind = tokens[i]
    i += 1
    pieces = []
    if kind in ('line', 'polyline', 'polygon', 'rect'):
        j = i
        while j < len(tokens) and re.match(r'^-?\d+(\.\d+)?$', tokens[j]):
            j += 1
        values = [float(t) for t in tokens[i:j]]
        pts = list(zip(values[0::2], values[1::2]))
        i = j
        if kind == 'rect':
            (x1, y1), (x2, y2) = pts
            pts = [(x1, y1), (x2, y1), (x2, y2), (x1, y2)]
            kind = 'polygon'
        pieces.append(Piece(kind, pts, filled))
    elif kind in ('circle', 'dot'):
        (cx, cy), i = numbers(tokens, i, 2)[0], i + 2
        r = 4.0
        if kind == 'circle' or (i < len(tokens) and re.match(r'^-?\d+(\.\d+)?$', tokens[i])):
            r = float(tokens[i])
            i += 1
        pieces.append(Piece(kind, [(cx, cy)], filled or kind == 'dot', radius=r))
    elif kind == 'arc':
        (cx, cy, r, start, span), i = numbers(tokens, i, 5)
        pieces.append(Piece('arc', [(cx, cy)], False, radius=r, start=start, span=span))
    elif kind == 'regular':
        (n, cx, cy, r), i = numbers(tokens, i, 4)
        angle = 0.0
        if i < len(tokens) and re.match(r'^-?\d+(\.\d+)?$', tokens[i]):
            angle = float(tokens[i])
            i += 1
        n = int(n)
        pts = [(cx + r * math.sin(math.radians(angle + 360.0 * k / n)),
                cy - r * math.cos(math.radians(angle + 360.0 * k / n))) for k in range(n)]
        pieces.append(Piece('polygon', pts, filled, sides=n))
    elif kind == 'use':
        pieces.extend(definitions[tokens[i]])
        i += 1
    else:
        raise ValueError(f'unknown shape {kind}')
    while i < len(tokens):
        word = tokens[i]
        if word == 'rotate':
            m = rotation(float(tokens[i + 1]))
            i += 2
        elif word == 'mirror':
            m = (-1.0, 0.0, 0.0, 1.0, 0.0, 0.0) if tokens[i + 1] == 'h' else (1.0, 0.0, 0.0, -1.0, 0.0, 0.0)
            i += 2
        elif word == 'move':
            m = (1.0, 0.0, 0.0, 1.0, float(tokens[i + 1]), float(tokens[i + 2]))
            i += 3
        elif word == 'scale':
            s = float(tokens[i + 1])
            m = (s, 0.0, 0.0, s, 0.0, 0.0)
            i += 2
        else:
            raise ValueError(f'unknown transform {word}')
        pieces = [p.transformed(m) for p in pieces]
    return pieces


def parse_cell(text, definitions):
    if text.strip() in ('?', '？'):
        return None
    pieces = []
    for shape in text.split(';'):
        pieces.extend(parse_shape(shape.strip(), definitions))
    return pieces


def blocks(stem_lines):
    """(row cells, option cells, definitions) of a question's stem."""
    definitions, row, options, current = {}, [], [], None
    for line in stem_lines:
        line = line.strip()
        if line in ('::: figure', '::: options'):
            current = row if line.endswith('figure') else options
            continue
        if line == ':::':
            current = None
            continue
        if current is None:
            continue
        m = STATEMENT.match(line)
        if m.group(1):
            definitions[m.group(1)] = parse_cell(m.group(2), definitions)
        else:
            current.append(parse_cell(m.group(2), definitions))
    return row, options, definitions


# ---------------------------------------------------------------- counting

def features(cell):
    """Counts of a cell: straight lines, curves, closed shapes, dots, black and white shapes."""
    f = dict(straight=0, curves=0, closed=0, dots=0, black=0, white=0, sides=0)
    for p in cell:
        if p.kind == 'line':
            f['straight'] += 1
        elif p.kind == 'polyline':
            f['straight'] += len(p.points) - 1
        elif p.kind == 'polygon':
            f['straight'] += len(p.points)
            f['closed'] += 1
            f['sides'] += len(p.points)
        elif p.kind == 'circle':
            f['curves'] += 1
            f['closed'] += 1
        elif p.kind == 'arc':
            f['curves'] += 1
        elif p.kind == 'dot':
            f['dots'] += 1
        if p.kind in ('polygon', 'circle', 'dot'):
            f['black' if p.filled else 'white'] += 1
    return f


# ----------------------------------------------------------------- geometry

def samples(cell):
    """Points along every stroke and over every filled area, in cell units."""
    pts = []
    for p in cell:
        if p.kind in ('line', 'polyline', 'polygon'):
            corners = p.points + ([p.points[0]] if p.kind == 'polygon' else [])
            for (x1, y1), (x2, y2) in zip(corners, corners[1:]):
                n = max(1, int(math.hypot(x2 - x1, y2 - y1)))
                pts += [p.apply(x1 + (x2 - x1) * k / n, y1 + (y2 - y1) * k / n) for k in range(n + 1)]
            if p.filled:
                xs = [x for x, _ in p.points]
                ys = [y for _, y in p.points]
                for gx in range(int(min(xs)), int(max(xs)) + 1, 2):
                    for gy in range(int(min(ys)), int(max(ys)) + 1, 2):
                        if inside(p.points, gx, gy):
                            pts.append(p.apply(gx, gy))
        elif p.kind in ('circle', 'dot', 'arc'):
            (cx, cy), r = p.points[0], p.radius
            start, span = (p.start, p.span) if p.kind == 'arc' else (0.0, 360.0)
            steps = max(8, int(abs(span)))
            for k in range(steps + 1):
                a = math.radians(start + span * k / steps)
                pts.append(p.apply(cx + r * math.cos(a), cy - r * math.sin(a)))
            if p.filled:
                for gx in range(int(cx - r), int(cx + r) + 1):
                    for gy in range(int(cy - r), int(cy + r) + 1):
                        if (gx - cx) ** 2 + (gy - cy) ** 2 <= r * r:
                            pts.append(p.apply(gx, gy))
    return pts


def inside(polygon, x, y):
    result = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def same_picture(a, b, tolerance=2.0):
    """True when every inked point of each cell lies near ink of the other."""
    pa, pb = samples(a), samples(b)
    if not pa or not pb:
        return not pa and not pb
    return all(near(p, pb, tolerance) for p in pa) and all(near(p, pa, tolerance) for p in pb)


def near(p, points, tolerance):
    x, y = p
    return any(abs(x - u) <= tolerance and abs(y - v) <= tolerance for u, v in points)
