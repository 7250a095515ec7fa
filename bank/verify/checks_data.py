"""资料分析 items whose data stand in the stem (速算与统计术语). Reading
sets with tables carry 核算： lines that qbank check recomputes from the
table itself."""
from fractions import Fraction as F

FILES = []

CHECKS = {
    '50101': ('approx', 258.3 / 1.048),
    '50102': ('approx', 36.6 - 36.6 / 1.22),
    '50103': ('approx', 138 / 480 * 100),
    '50104': ('approx', (4200 / 7000 - 4200 / 1.08 / (7000 / 1.05)) * 100),
    '50105': ('approx', (1260 / 1.05) / (700 / 1.12)),
    '50106': ('approx', (15600 - 10500) / (325 - 210)),
    '50107': ('approx', (15600 / 325) / (13500 / 300) * 100 - 100),
    '50108': ('approx', ((175 / 120) ** 0.25 - 1) * 100),
    '50109': ('approx', (1.15 * 1.12 - 1) * 100),
    '50110': ('approx', (1232 - 1232 / 1.12) / (5200 / 1.04) * 100),
    '50111': ('approx', (3.85 / 3.52 - 1) * 100),
    # 4.0 % to 3.2 %: down 0.8 percentage points; options read as
    # A 0.8 %, B 25 %, C 8 points, D 0.8 points (relative, relative, points, points).
    '50112': ('exact', 'points 0.8', ['relative 0.8', 'relative 25', 'points 8', 'points 0.8']),
}

CHECKS.update({
    '50113': ('approx', (1.062 * 1.045 - 1) * 100),
    '50114': ('approx', ((618 / 420) ** 0.2 - 1) * 100),
    '50115': ('approx', (296.4 / 2150.8 - (296.4 / 1.126) / (2150.8 / 1.073)) * 100),
    # 乙 − 甲 of the increases: options read as signed differences
    '50116': ('approx', 2781 * 0.114 / 1.114 - 3452 * 0.087 / 1.087, [-30, -8, 8, 0]),
    '50117': ('approx', (1.092 / 1.035 - 1) * 100),
    '50118': ('approx', (1528.6 / 1.061) / (934.2 / 1.128)),
    '50119': ('approx', 68.4 - 1.2),
    '50120': ('approx', 189 / 420 * 100),
})
