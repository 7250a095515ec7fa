#!/usr/bin/env python3
"""Recomputes the answer of every numeric question of the bank, checks the
rule of every figure question on its figures' text, and solves the logic
puzzles by enumerating their cases.

Each check computes the value from the question's own data, independently of
the explanation, and the script compares it with the keyed option: an exact
item must match its key exactly, an estimate must have its key as the option
strictly closest to the value. Exit status 1 lists every disagreement and
every numeric question without a check. Python 3 standard library only.
"""
import sys
from fractions import Fraction as F

from bankfiles import questions, recomputed, value
import checks_series
import checks_quantity
import checks_data
import checks_figures
import checks_logic
import checks_reading

CHECKED_FILES = [
    'kgt/shuliang-shuzi.txt',
    'kgt/shuliang-xingcheng.txt',
    'kgt/shuliang-lirun.txt',
    'kgt/shuliang-pailie.txt',
    'kgt/ziliao-susuan.txt',
    'kgt/shuliang-jihe.txt',
    'kgt/shuliang-rongchi.txt',
    'kgt/shuliang-shuzi2.txt',
    'kgt/shuliang-nianling.txt',
]


def main():
    checks = {}
    for module in (checks_series, checks_quantity, checks_data, checks_reading):
        for number, check in module.CHECKS.items():
            assert number not in checks, number
            checks[number] = check
    problems = []
    seen = 0
    for path in CHECKED_FILES + checks_data.FILES + checks_reading.FILES:
        by_qbank = recomputed(path) if path.startswith('ydt/') else set()
        for number, options, key in questions(path):
            if number in by_qbank:
                continue  # its 核算： line is recomputed by qbank check
            check = checks.get(number)
            if check is None:
                problems.append(f'{path} {number}: no check')
                continue
            seen += 1
            kind, result = check[0], check[1]
            values = check[2] if len(check) > 2 else [value(o) for o in options]
            if any(v is None for v in values):
                problems.append(f'{path} {number}: an option holds no number: {options}')
                continue
            index = 'ABCD'.index(key)
            if kind == 'exact':
                target = result if isinstance(result, str) else F(result)
                matches = [i for i, v in enumerate(values) if v == target]
                if matches != [index]:
                    problems.append(f'{path} {number}: computed {result}, key {key} is {values[index]}')
            else:
                distance = [abs(float(v) - float(result)) for v in values]
                closest = min(range(4), key=lambda i: distance[i])
                if closest != index or sorted(distance)[0] == sorted(distance)[1]:
                    problems.append(f'{path} {number}: computed {float(result):.4f}, closest is '
                                    f'{"ABCD"[closest]}, key {key}')
    figures_seen = 0
    for path in checks_figures.FILES:
        for number, options, key, stem in questions(path, stems=True):
            figures_seen += 1
            problems += [f'{path} {p}' for p in checks_figures.check(number, stem, key)]
    puzzles_seen = 0
    for number, options, key in questions(checks_logic.FILE):
        found = checks_logic.check(number, key)
        if found is not None:
            puzzles_seen += 1
            problems += [f'{checks_logic.FILE} {p}' for p in found]
    for problem in problems:
        print(problem)
    print(f'{seen} numeric questions recomputed, {figures_seen} figure questions and {puzzles_seen} logic puzzles '
          f'checked, {len(problems)} disagreements')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
