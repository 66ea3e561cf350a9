#!/usr/bin/env python3
"""Writes src/primitives/tone_tables.cpp and include/morvane/tonetables.h.

The tone tables are fixed curves: each maps an 8-bit value to a new 8-bit value. Most are
known only at a few sample points; the entries between them come from a monotone cubic
(Fritsch-Carlson) through the samples, which never overshoots between two samples, plus a
few extra knots that pin facts the curves must keep (flat runs, the point where a curve
reaches 255). Curves without samples are smooth monotone curves drawn from fixed
parameters. Running this again reproduces both files byte for byte.
"""
import math
import random

from gen_output import output_path, output_root

X = [0, 32, 64, 96, 128, 160, 192, 224, 255]

SAMPLES = {
    'g_TuneMap_PurpleLomoBlue': [104, 125, 149, 171, 192, 210, 219, 227, 232],
    'g_TuneMap_PurpleLomoGreen': [20, 26, 55, 124, 175, 203, 220, 231, 235],
    'g_TuneMap_PurpleLomoRed': [35, 49, 90, 139, 178, 201, 216, 227, 235],
    'g_FuncMap_FreshExposure': [0, 90, 145, 180, 207, 226, 238, 247, 255],
    'g_TuneMap_FreshnessRed': [2, 23, 54, 90, 129, 168, 204, 234, 255],
    'g_TuneMap_FreshnessGreen': [51, 68, 93, 122, 153, 185, 214, 238, 255],
    'g_TuneMap_FreshnessBlue': [153, 162, 174, 188, 204, 220, 235, 247, 255],
    'g_TuneMap_BlueTearR': [0, 26, 68, 113, 155, 190, 217, 240, 253],
    'g_TuneMap_BlueTearG': [5, 43, 88, 131, 171, 200, 224, 242, 253],
    'g_TuneMap_BlueTearB': [34, 86, 128, 166, 195, 217, 234, 246, 252],
    'g_TuneMap_PurpleLoveR': [0, 0, 39, 89, 140, 185, 222, 245, 255],
    'g_TuneMap_PurpleLoveG': [0, 0, 0, 72, 134, 184, 220, 243, 255],
    'g_TuneMap_PurpleLoveB': [0, 20, 81, 133, 176, 208, 232, 248, 255],
    'g_FuncMap_ExposureforComic': [0, 131, 162, 180, 188, 204, 212, 219, 225],
    'g_FuncMap_DarkforComic': [0, 0, 21, 61, 118, 190, 255, 255, 255],
    'g_TuneMap_VioletR': [0, 14, 41, 94, 161, 210, 237, 249, 255],
    'g_TuneMap_VioletG': [0, 0, 18, 72, 151, 202, 227, 243, 255],
    'g_TuneMap_VioletB': [0, 11, 53, 139, 206, 236, 249, 254, 255],
    'g_FuncMap_NightView': [0, 0, 19, 49, 84, 123, 165, 210, 255],
    'g_FuncMap_Nature': [0, 22, 44, 70, 98, 132, 171, 213, 255],
    'g_FuncMap_Fuzzy': [0, 50, 97, 140, 175, 202, 223, 240, 255],
    'g_TuneMap_YaXiBlue': [25, 43, 67, 92, 118, 145, 172, 200, 226],
    'g_TuneMap_YaXiGreen_Red': [0, 0, 13, 48, 104, 171, 224, 249, 254],
    'g_TuneMap_LianTai': [0, 6, 39, 100, 191, 239, 247, 252, 254],
    'g_TuneMap_HongTianBlue': [12, 51, 83, 103, 146, 180, 203, 222, 245],
    'g_TuneMap_HongTianGreen': [0, 22, 63, 103, 158, 191, 210, 227, 248],
    'g_TuneMap_HongTianRed': [18, 68, 103, 142, 188, 215, 228, 242, 254],
    'g_TuneMap_JianChongBlue': [62, 62, 62, 94, 134, 173, 192, 206, 217],
    'g_TuneMap_JianChongGreen': [1, 28, 69, 122, 172, 207, 227, 242, 254],
    'g_TuneMap_JianChongRed': [104, 124, 151, 186, 208, 223, 236, 246, 254],
    'g_TuneMap_YangFangBlue': [25, 44, 72, 114, 155, 190, 214, 231, 244],
    'g_TuneMap_YangFangGreen': [12, 31, 62, 111, 163, 200, 222, 238, 247],
    'g_TuneMap_YangFangRed': [6, 23, 52, 100, 158, 199, 223, 239, 250],
    'g_TuneMap_CongDeBlue': [0, 4, 28, 71, 129, 188, 208, 220, 234],
    'g_TuneMap_CongDeGreen': [1, 8, 44, 109, 171, 210, 226, 241, 254],
    'g_TuneMap_CongDeRed': [35, 44, 97, 150, 193, 217, 230, 244, 254],
    'g_TuneMap_DanGuiBlue': [0, 39, 85, 122, 162, 205, 215, 229, 244],
    'g_TuneMap_DanGuiGreen': [22, 61, 107, 145, 185, 215, 225, 239, 254],
    'g_TuneMap_DanGuiRed': [38, 70, 107, 138, 171, 210, 218, 230, 241],
    'g_TuneMap_JingPingBlue': [97, 109, 126, 141, 154, 163, 169, 173, 173],
    'g_TuneMap_JingPingGreen': [37, 59, 97, 137, 170, 194, 209, 217, 222],
    'g_TuneMap_JingPingRed': [57, 57, 69, 134, 188, 222, 242, 251, 254],
    'g_TuneMap_CuShanBlue': [0, 4, 15, 40, 77, 108, 143, 189, 252],
    'g_TuneMap_CuShanGreen': [0, 3, 12, 31, 59, 100, 152, 205, 253],
    'g_TuneMap_CuShanRed': [0, 7, 20, 35, 53, 95, 151, 207, 253],
    'g_TuneMap_HuTangBlue': [65, 65, 66, 102, 141, 180, 212, 212, 213],
    'g_TuneMap_HuTangGreen': [58, 58, 59, 94, 127, 161, 194, 225, 240],
    'g_TuneMap_HuTangRed': [82, 83, 95, 131, 164, 199, 225, 225, 225],
    'g_TuneMap_ZhouTianBlue': [69, 69, 69, 76, 92, 105, 114, 121, 122],
    'g_TuneMap_ZhouTianGreen': [36, 36, 67, 102, 137, 163, 180, 190, 192],
    'g_TuneMap_ZhouTianRed': [43, 81, 132, 178, 210, 231, 243, 250, 254],
    'g_TuneMap_BeachCurveR': [0, 11, 30, 81, 155, 208, 236, 254, 255],
    'g_TuneMap_BeachCurveG': [0, 28, 63, 102, 144, 183, 214, 237, 255],
    'g_TuneMap_BeachCurveB': [53, 66, 82, 102, 126, 149, 169, 185, 199],
    'g_TuneMap_GloamingR': [0, 48, 92, 133, 166, 191, 215, 236, 255],
    'g_TuneMap_GloamingG': [0, 37, 74, 109, 142, 172, 201, 229, 255],
    'g_TuneMap_GloamingB': [54, 78, 102, 124, 145, 165, 184, 204, 221],
    'g_TuneMap_YellowPosterR': [0, 20, 246, 254, 255, 252, 251, 251, 251],
    'g_TuneMap_YellowPosterG': [0, 12, 124, 146, 205, 237, 244, 244, 244],
    'g_TuneMap_YellowPosterB': [0, 0, 1, 11, 72, 112, 215, 215, 215],
}

# Extra knots (input, value) that keep stated facts the samples alone would miss.
EXTRA_KNOTS = {
    "g_FuncMap_DarkforComic": [(183, 254), (184, 255)],   # 255 from 184 up
    "g_TuneMap_YellowPosterR": [(79, 254), (80, 255)],    # reaches 255 at 80, ends at 251
    "g_TuneMap_JianChongBlue": [(65, 62), (66, 63)],    # 62 for inputs 0..65, then rising
}

# Preset curves without samples, in the order they are written.
UNSAMPLED_PRESETS = [
    "g_TuneMap_CrossBlue", "g_TuneMap_CrossGreen", "g_TuneMap_CrossRed",
    "g_TuneMap_Old7OSBlue", "g_TuneMap_Old7OSGreen", "g_TuneMap_Old7OSRed",
    "g_TuneMap_OldSienaBlue", "g_TuneMap_OldSienaGreen",
    "g_TuneMap_JapanLomoR", "g_TuneMap_JapanLomoG", "g_TuneMap_JapanLomoB",
    "g_TuneMap_MovieLomoB", "g_TuneMap_MovieLomoG", "g_TuneMap_MovieLomoR",
    "g_TuneMap_RetroBlue", "g_TuneMap_RetroGreen", "g_TuneMap_RetroRed",
    "g_TuneMap_CinnamonBlue", "g_TuneMap_CinnamonGreen", "g_TuneMap_CinnamonRed",
    "g_TuneMap_XProBlue", "g_TuneMap_XProGreen", "g_TuneMap_XProRed",
    "g_TuneMap_CyanBlue", "g_TuneMap_CyanGreen", "g_TuneMap_CyanRed",
    "g_TuneMap_CorvelRed", "g_TuneMap_CorvelGreen", "g_TuneMap_CorvelBlue",
    "g_TuneMap_PhotoOldR", "g_TuneMap_PhotoOldG", "g_TuneMap_PhotoOldB",
    "g_TuneMap_BackyardR", "g_TuneMap_BackyardG", "g_TuneMap_BackyardB",
    "g_TuneMap_VintageRed", "g_TuneMap_VintageGreen", "g_TuneMap_VintageBlue",
]

# Levels curves: (inLow, inHigh, gamma, outLow, outHigh), named after their parameters.
LEVELS = [
    (0, 255, 1.0, 50, 240), (0, 255, 1.0, 120, 250), (1, 206, 1.05, 27, 207),
    (0, 255, 1.0, 12, 185), (0, 235, 1.0, 10, 196), (0, 242, 1.09, 1, 216),
]


def round_half_up(v):
    return int(math.floor(v + 0.5))


def pchip(xs, ys):
    """Monotone piecewise cubic through (xs, ys), evaluated at 0..255."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0] = d[0]
    m[-1] = d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * h[i] + h[i - 1]
            w2 = h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    # End slopes may not push the curve past the next knot.
    for i in (0, n - 1):
        k = 0 if i == 0 else n - 2
        if m[i] * d[k] <= 0:
            m[i] = 0.0
        elif abs(m[i]) > 3 * abs(d[k]):
            m[i] = 3 * d[k]
    out = []
    seg = 0
    for x in range(256):
        while seg < n - 2 and x > xs[seg + 1]:
            seg += 1
        t = (x - xs[seg]) / h[seg]
        t2, t3 = t * t, t * t * t
        v = ((2 * t3 - 3 * t2 + 1) * ys[seg] + (t3 - 2 * t2 + t) * h[seg] * m[seg]
             + (-2 * t3 + 3 * t2) * ys[seg + 1] + (t3 - t2) * h[seg] * m[seg + 1])
        out.append(min(255, max(0, round_half_up(v))))
    return out


def sampled(name):
    knots = dict(zip(X, SAMPLES[name]))
    for x, y in EXTRA_KNOTS.get(name, []):
        knots[x] = y
    xs = sorted(knots)
    return pchip(xs, [knots[x] for x in xs])


def smooth_preset(name):
    """A smooth monotone curve lo..hi with a contrast bend, from fixed parameters."""
    rng = random.Random("libMorvane tone curve " + name)
    lo = rng.randint(0, 40)
    hi = rng.randint(215, 255)
    gamma = rng.uniform(0.7, 1.4)
    bend = rng.uniform(0.0, 0.6)
    out = []
    for i in range(256):
        t = (i / 255.0) ** gamma
        s = t * t * (3 - 2 * t)  # smoothstep: S-shaped contrast
        v = lo + (hi - lo) * ((1 - bend) * t + bend * s)
        out.append(min(255, max(0, round_half_up(v))))
    return out


def levels(in_lo, in_hi, gamma, out_lo, out_hi):
    out = []
    for i in range(256):
        t = (min(max(i, in_lo), in_hi) - in_lo) / (in_hi - in_lo)
        out.append(round_half_up(out_lo + (out_hi - out_lo) * t ** (1.0 / gamma)))
    return out


def levels_name(p):
    g = ("%g" % p[2]).replace(".", "p")
    return "g_FuncMap_Levels_%d_%d_%s_%d_%d" % (p[0], p[1], g, p[3], p[4])


def make_noise():
    rng = random.Random("libMorvane make noise")
    return [255] * 12 + [rng.randint(30, 255) for _ in range(600 - 12)]


def make_line():
    # A falling line with a period-4 ripple whose depth grows with the fall.
    start = [243, 227, 225, 241, 227, 194, 189, 223]
    ripple = [0.0, -0.55, -0.72, -0.1]
    out = list(start)
    for i in range(8, 256):
        base = 223 * (255 - i) / (255 - 7)
        depth = 30 * math.sin(math.pi * (255 - i) / 255.0)
        out.append(min(255, max(0, round_half_up(base + depth * ripple[i % 4]))))
    out[255] = 0
    return out


def exposure():
    return [round_half_up(60 + 195 * (1 - (1 - i / 255.0) ** 2)) for i in range(256)]


def tables():
    result = []  # (name, values, users note)
    for name in SAMPLES:
        result.append((name, sampled(name)))
    for name in UNSAMPLED_PRESETS:
        result.append((name, smooth_preset(name)))
    fuzzy = dict(result)["g_FuncMap_Fuzzy"]
    result.append(("g_FuncMap_WhiteAdjust", list(fuzzy)))
    result.append(("g_FuncMap_Exposure", exposure()))
    result.append(("g_FuncMap_MakeLine", make_line()))
    result.append(("g_FuncMap_MakeNoise", make_noise()))
    for p in LEVELS:
        result.append((levels_name(p), levels(*p)))
    recip = [0] + [(60 * 65536) // i for i in range(1, 256)]
    result.append(("g_recip_60_power2_16", recip))
    return result


def main():
    root = output_root(__doc__)
    data = tables()
    tune = sum(1 for n, _ in data if n.startswith("g_TuneMap_"))
    func = sum(1 for n, _ in data if n.startswith("g_FuncMap_"))
    assert tune == 92 and func == 16, (tune, func)

    with open(output_path(root, "include", "morvane", "tonetables.h"), "w", newline="\n") as f:
        f.write("// Generated by tools/gen/tone_tables.py; do not edit.\n")
        f.write("// Constant tone curves: table[v] maps the 8-bit value v to a new value.\n")
        f.write("#ifndef MORVANE_TONETABLES_H\n#define MORVANE_TONETABLES_H\n\n")
        f.write('#include "morvane/plugin.h"\n\n')
        f.write("#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n")
        for name, values in data:
            f.write("MORVANE_EXPORT extern const int %s[%d];\n" % (name, len(values)))
        f.write("\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n")

    with open(output_path(root, "src", "primitives", "tone_tables.cpp"), "w", newline="\n") as f:
        f.write("// Generated by tools/gen/tone_tables.py; do not edit.\n")
        f.write("// clang-format off\n")
        f.write('#include "morvane/tonetables.h"\n\n')
        f.write("extern \"C\" {\n")
        for name, values in data:
            f.write("\nconst int %s[%d] = {\n" % (name, len(values)))
            for k in range(0, len(values), 16):
                f.write("    " + ", ".join("%d" % v for v in values[k:k + 16]) + ",\n")
            f.write("};\n")
        f.write("\n}  // extern \"C\"\n")
        f.write('\n#include "primitives/tone_tables.h"\n\nnamespace morvane {\n\n')
        f.write("const ToneTableEntry kToneTables[] = {\n")
        for name, values in data:
            f.write('    {"%s", %s, %d},\n' % (name, name, len(values)))
        f.write("};\nconst int kToneTableCount = %d;\n\n}  // namespace morvane\n" % len(data))


if __name__ == "__main__":
    main()
