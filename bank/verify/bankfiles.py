"""Reads the questions of the bank's source files: number, options, key.

Only what the checks need; qbank check is the parser of record.
"""
import os
import re
from fractions import Fraction

BANK = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OPTION = re.compile(r'^([A-D])[.．、]\s*(.*)$')
ANSWER = re.compile(r'^答案\s*[：:]\s*([A-D])\s*$')
NUMBER = re.compile(r'[-−－]?\d+(?:,\d{3})*(?:\.\d+)?(?:/\d+)?')


RECOMPUTE = re.compile(r'^核算\s*[：:]')


def recomputed(path):
    """Numbers of the questions with a 核算： line, which qbank check recomputes."""
    found, number = set(), None
    with open(os.path.join(BANK, path), encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if line.startswith('== '):
                number = line[3:].strip()
            elif RECOMPUTE.match(line) and number:
                found.add(number)
    return found


def questions(path, stems=False):
    """Yields (number, [option texts], key letter) for each question of a file,
    with its stem lines last when `stems` is true."""
    number, options, key, stem = None, [], None, []
    with open(os.path.join(BANK, path), encoding='utf-8') as f:
        lines = [line.strip() for line in f]
    for line in lines + ['== end']:
        if line.startswith('== '):
            if number and not number.startswith('passage'):
                yield (number, options, key, stem) if stems else (number, options, key)
            number, options, key, stem = line[3:].strip(), [], None, []
            continue
        m = OPTION.match(line)
        if m and len(options) < 4 and key is None:
            options.append(m.group(2))
        elif not options and key is None:
            stem.append(line)
        m = ANSWER.match(line)
        if m:
            key = m.group(1)


def value(text):
    """The first number of an option's text, fractions kept exact."""
    m = NUMBER.search(text)
    if not m:
        return None
    s = m.group(0).replace(',', '').replace('−', '-').replace('－', '-')
    return Fraction(s)
