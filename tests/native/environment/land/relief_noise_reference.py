"""An independent reference of the relief noise, for the table in relief_noise_test.cpp.

Run it to print the table's rows: seed, x, y, wavelength and the expected value, all as
C++ hexadecimal literals (Python's float.hex). Integer arithmetic wraps at 64 bits; the
floating-point operations run in the noise's fixed order.
"""
import math

MASK = (1 << 64) - 1
G = 0x9E3779B97F4A7C15
M = 0xBF58476D1CE4E5B9
I64_MIN, I64_MAX = -(1 << 63), (1 << 63) - 1


def saturate(v):
    if math.isnan(v):
        return 0
    if v >= 2.0 ** 63:
        return I64_MAX
    if v <= -(2.0 ** 63):
        return I64_MIN
    return int(v)


def combine(h, v):
    return h ^ ((v + G + ((h << 6) & MASK) + (h >> 2)) & MASK)


def mix(z):
    z = (z * M) & MASK
    return z ^ (z >> 31)


def value(r, i, j):
    h = mix(combine(mix(combine(r, i & MASK)), j & MASK))
    return float(h >> 11) * 2.0 ** -53 * 2.0 - 1.0


def fade(f):
    return ((f * 6.0 - 15.0) * f + 10.0) * ((f * f) * f)


def relief_noise(seed, x, y, wavelength):
    longest = wavelength if wavelength > 0.001 else 0.001
    freq = 1.0 / longest
    amp, total, acc = 1.0, 0.0, 0.0
    for k in range(4):
        sx, sy = x * freq, y * freq
        fx = float(math.floor(sx)) if math.isfinite(sx) else sx
        fy = float(math.floor(sy)) if math.isfinite(sy) else sy
        ix, iy = saturate(fx), saturate(fy)
        b, c = fade(sx - fx), fade(sy - fy)
        r = ((seed + k) & MASK) ^ G
        row0 = value(r, ix + 1, iy) * b + value(r, ix, iy) * (1.0 - b)
        row1 = value(r, ix + 1, iy + 1) * b + value(r, ix, iy + 1) * (1.0 - b)
        blend = row1 * c + (1.0 - c) * row0
        acc += blend * amp
        total += amp
        amp *= 0.5
        freq = freq + freq
    return acc / total


CASES = [
    (0, 0.0, 0.0, 180.0),
    (1, 0.0, 0.0, 180.0),
    (0, 12.5, -40.25, 180.0),
    (0, -40.25, 12.5, 180.0),
    (7, -1234.567, 891.0625, 180.0),
    (42, 0.3, 0.7, 1.0),
    (2**64 - 1, 5000.0, -5000.0, 90.0),
    (2**63, -0.001, 1e-9, 0.5),
    (123456789, 1e300, -1e300, 180.0),
    (3, 1e19, 2e19, 1.0),
    (3, -1e19, -2e19, 1.0),
    (9, 3.75, -2.125, 0.001),
    (11, 1e6 + 0.125, -3e5 - 0.5, 250.0),
]

if __name__ == "__main__":
    for seed, x, y, w in CASES:
        print(f"    {{{seed}u, {x.hex()}, {y.hex()}, {w.hex()}, {relief_noise(seed, x, y, w).hex()}}},")
