#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/.

Run from anywhere: python3 fuzz/make_corpus.py
Each run empties fuzz/corpus/number_text/, commands/ and extended/ and writes
the same files again, one input per file, named after what they hold.

Input formats (see the top of each fuzz_*.cpp):
  number_text: separator byte, then the text.
  commands:    command byte, separator byte, then TDecTek, TUur, TMin, TSec,
               ZTeken, ZGraden, ZMin, ZSec separated by "\\n".
  extended:    two 80-bit operands, a 16-bit power of two, 8 bytes of a double.
A separator byte picks byte % 5 of  ","  "."  U+066B  ";"  "'" ; the seeds use
"A" to "E" for them. A command byte picks byte % 8; the seeds use "0" to "7"
for Convert1Click .. Convert5Click, Teluit1Click, Wissen1Click, Wissen2Click.
From 0x40 up it also names a command run first: 0x40 + 8 * first + command.
"""

import hashlib
import re
import struct
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"

SEPARATORS = {"A": ",", "B": ".", "C": "\u066B", "D": ";", "E": "'"}

# ---------------------------------------------------------------------------
# number_text
# ---------------------------------------------------------------------------

# Texts written with "," as the separator. Those holding a "," are also
# written with every other separator.
TEXTS = [
    # the calculator's own examples
    "2", "30", "15", "23", "59", "999", "99", "12", "29", "13", "0", "360",
    "25", "5", "05", "012", "007",
    # pasted texts
    ",5", "-9", "1,5", "1,66", "0,125", "2,675", "4,5", "-0,4", "0,1",
    # hexadecimal
    "$FFFFFFFF", "$100000000", "0x1f", "x10", "X7fffffff", "0X80000000", "-$10",
    "-$80000000", "$", "0x", "$00000000FF", "$1G",
    # signs and blanks
    "+5", "--5", "-0", "+,", "-", " 7", "7 ", "  -3  ", " ", "\t7", "7\x00",
    # exponents
    "1e5000", "1e-5000", "2,5e1", "1E15", "1e-5", "-1,5E20", "1e", "1e+", "5e-1",
    "1e4932", "1,18973149535723E4932", "1,18973149535724E4932",
    "3,64519953188247E-4951", "1,8e-4951", "1e999999999999999999999",
    "1,7976931348623158e308", "1,7976931348623159e308", "9,2233720368547758e18",
    # separators
    "5,", ",", "1.2.3", "1,2,3", ",,", ",e5",
    # ten and twenty digits
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
    "12345678901234567890", "99999999999999999999", "-9223372036854775808",
    "9223372036854775807,5", "999999999999999999,5", "0,00009999999999999995",
    "0,000099999999999999", "999999999999999,5",
    # not numbers here
    "inf", "nan", "INF", "NAN", "0x1p3", "1_000", "\u0661", "\udcff",  # a lone byte 0xFF
]


def long_double(sign, exponent, significand):
    """Ten bytes of an 80-bit value: significand with its integer bit, then
    sign and biased exponent, little-endian."""
    return struct.pack("<QH", significand, (sign << 15) | exponent)


TOP = 1 << 63
# 80-bit patterns, each followed by a few text bytes.
PATTERNS = {
    "max": long_double(0, 0x7FFE, (1 << 64) - 1),
    "min_subnormal": long_double(0, 0, 1),
    "min_normal": long_double(0, 1, TOP),
    "two_63": long_double(0, 16383 + 63, TOP),
    "minus_two_63": long_double(1, 16383 + 63, TOP),
    "below_two_63": long_double(0, 16383 + 62, (1 << 64) - 1),
    "minus_two_63_and_half": long_double(1, 16383 + 63, TOP | 1),
    "inf": long_double(0, 0x7FFF, TOP),
    "minus_inf": long_double(1, 0x7FFF, TOP),
    "nan": long_double(0, 0x7FFF, TOP | (1 << 62)),
    "minus_zero": long_double(1, 0, 0),
    "one": long_double(0, 16383, TOP),
    "two_60": long_double(0, 16383 + 60, TOP),
}

# m * 10^k: eight bytes of m, then k + 24.
SCALED = {
    "2.675": (2675, -3), "0.125": (125, -3), "0.005": (5, -3), "0.0049999": (49999, -7),
    "4.5": (45, -1), "-0.4": (-4, -1), "1e15": (1, 15), "1e18": (1, 18),
    "999999999999999999": (999999999999999999, 0), "0.0001": (1, -4), "-1.5e20": (-15, 19),
    "int64_max": (9223372036854775807, 0), "int64_min": (-9223372036854775808, 0),
    "0.1": (1, -1), "99.995": (99995, -3),
}


def number_text_inputs():
    out = {}
    for text in TEXTS:
        variants = "ABCDE" if "," in text else "A"
        for sep in variants:
            out[f"{sep}_{text}"] = (sep + text.replace(",", SEPARATORS[sep])).encode("utf-8", "surrogateescape")
    for sep in "CE":  # a multi-byte separator and one that is a quote
        for text in ("1,5", "0,00001", "-1,5E20"):
            out[f"{sep}_{text}"] = (sep + text.replace(",", SEPARATORS[sep])).encode()
    for name, pattern in PATTERNS.items():
        out[f"bits_{name}"] = b"C" + pattern + b"12"
    for name, (m, k) in SCALED.items():
        out[f"scaled_{name}"] = b"A" + struct.pack("<qB", m, k + 24)
    return out


# ---------------------------------------------------------------------------
# commands
# ---------------------------------------------------------------------------

COMMANDS = ["Convert1", "Convert2", "Convert3", "Convert4", "Convert5", "Teluit1",
            "Wissen1", "Wissen2"]
FIELDS = ["TDecTek", "TUur", "TMin", "TSec", "ZTeken", "ZGraden", "ZMin", "ZSec"]


def command(name, sep="A", after=None, **fields):
    texts = [fields.get(f, "") for f in FIELDS]
    while texts and texts[-1] == "":
        texts.pop()
    index = COMMANDS.index(name)
    first = bytes([0x40 + 8 * COMMANDS.index(after) + index]) if after else str(index).encode()
    label = (f"{after}_then_" if after else "") + name + "_" + sep + "_" + "_".join(texts)
    return label, first + (sep + "\n".join(texts)).encode("utf-8", "surrogateescape")


def time(h, m, s):
    return {"TUur": h, "TMin": m, "TSec": s}


def commands_inputs():
    seeds = []
    for name in ("Convert1", "Convert2", "Convert3"):
        for h, m, s in [("2", "30", "15"), ("23", "59", "59"), ("999", "99", "99"),
                        ("37", "33", "45"), ("359", "59", "59"), ("012", "5", "0"),
                        ("", "", "5"), ("", "4", ""), ("7", "", ""), ("", "", ""),
                        ("-2", "-30", "-15"), ("2147483647", "0", "2147483647"),
                        ("$10", "30", "15"), ("2", "30", "0x1f"), ("2", "1,5", "15"),
                        ("2", "1e300", "15"), ("2", "1e400", "15"), ("2", "1e17", ""),
                        ("2", "3O", "15"), ("x", "30", "15"), (" 7", "7 ", "07"),
                        ("30", "3,99999999999999673449320", "")]:
            seeds.append(command(name, **time(h, m, s)))
    seeds.append(command("Convert1", "C", **time("2", "1\u066B5", "15")))
    seeds.append(command("Convert2", "B", **time("37", "33.5", "45")))
    for d in ["25", "5", "05", "99", ",5", "-9", "1,5", "1,66", "", "abc", "1e30", "1e400",
              "-1e400", "0,99", "-0,99", "99,99", "1e-5000"]:
        seeds.append(command("Convert4", TDecTek=d))
    seeds.append(command("Convert4", "C", TDecTek="1\u066B5"))
    seeds.append(command("Convert4", "D", TDecTek="1;66", TUur="5", TMin="6", TSec="7"))
    for sign, deg, m, s in [("12", "29", "59", "59"), ("13", "0", "", ""), ("", "45", "30", "15"),
                            ("2", "15", "0", "0"), ("", "359", "59", "60"), ("", "360", "0", "0"),
                            ("1", "29", "60", "60"), ("-1", "0", "0", "0"), ("0", "-30", "0", "0"),
                            ("12", "30", "0", "0"), ("$C", "0x1D", "59", "59"), ("a", "1", "1", "1"),
                            ("2147483647", "2147483647", "2147483647", "2147483647")]:
        seeds.append(command("Convert5", TDecTek=sign, TUur=deg, TMin=m, TSec=s))
    for a, b in [(("1", "10", "20", "30"), ("2", "25", "50", "40")),
                 (("12", "29", "59", "59"), ("12", "29", "59", "59")),
                 (("13", "0", "0", "0"), ("0", "0", "0", "0")),
                 (("", "359", "59", "59"), ("", "359", "59", "59")),
                 (("-5", "-400", "-70", "-70"), ("1", "1", "1", "1")),
                 (("$10", "x1", "0X2", "3"), ("1", "2", "3", "abc")),
                 (("2147483647",) * 4, ("2147483647",) * 4),
                 (("", "", "", ""), ("", "", "", ""))]:
        fields = dict(zip(["TDecTek", "TUur", "TMin", "TSec"], a))
        fields.update(zip(["ZTeken", "ZGraden", "ZMin", "ZSec"], b))
        seeds.append(command("Teluit1", **fields))
    full = dict(zip(FIELDS, ["1", "2", "3", "4", "5", "6", "7", "8"]))
    seeds.append(command("Wissen1", **full))
    seeds.append(command("Wissen2", **full))
    seeds.append(command("Convert1", **dict(full, TSec="\udcff\udcfe")))
    seeds.append(command("Convert3", **dict(full, TUur="1\n2")))
    # a click after another: results and clears of the first are in place
    seeds.append(command("Convert1", after="Convert1", **time("$10", "30", "15")))
    seeds.append(command("Convert1", after="Convert1", **time("2", "30", "15")))
    seeds.append(command("Convert4", after="Convert1", TDecTek="abc", **time("2", "30", "15")))
    seeds.append(command("Convert3", after="Convert5", TDecTek="2", **time("15", "30", "x")))
    seeds.append(command("Convert4", after="Convert5", TDecTek="$1", **time("15", "30", "15")))
    seeds.append(command("Convert5", after="Convert5", TDecTek="2", **time("15", "30", "15")))
    seeds.append(command("Wissen1", after="Teluit1", **full))
    seeds.append(command("Teluit1", after="Wissen2", **dict(full, ZMin="")))
    seeds.append(command("Convert2", after="Wissen1", **full))
    labels = [label for label, _ in seeds]
    assert len(set(labels)) == len(labels), "a seed is listed twice"
    return dict(seeds)


# ---------------------------------------------------------------------------


def file_name(label, data):
    slug = re.sub(r"[^0-9A-Za-z.,+-]+", "_", label).strip("_")[:40]
    return f"{slug}-{hashlib.sha1(data).hexdigest()[:8]}"


def write(folder, inputs):
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        old.unlink()
    for label, data in sorted(inputs.items()):
        (folder / file_name(label, data)).write_bytes(data)
    print(f"{folder}: {len(inputs)} files")


# ---------------------------------------------------------------------------
# extended: two operands, a power of two, a double and integer word
# ---------------------------------------------------------------------------


def extended_inputs():
    """Pairs of the 80-bit patterns: ties, carries, the range's ends."""
    tie = long_double(0, 16383 - 1, TOP)  # 0.5: half an ulp of 2^63
    pairs = {
        "tie_even": (PATTERNS["two_63"], tie),
        "tie_odd": (PATTERNS["minus_two_63_and_half"], long_double(1, 16383 - 1, TOP)),
        "carry": (long_double(0, 16383 + 63, (1 << 64) - 1), tie),
        "max_max": (PATTERNS["max"], PATTERNS["max"]),
        "subnormals": (PATTERNS["min_subnormal"], long_double(0, 0, TOP - 1)),
        "min_normal_half": (PATTERNS["min_normal"], tie),
        "inf_inf": (PATTERNS["inf"], PATTERNS["minus_inf"]),
        "nan_one": (PATTERNS["nan"], PATTERNS["one"]),
        "zeros": (PATTERNS["minus_zero"], long_double(0, 0, 0)),
        "cancel": (PATTERNS["one"], long_double(1, 16383, TOP | 1)),
        # encodings the type never makes: a pseudo-denormal twice, an unnormal
        "pseudo_denormal": (long_double(0, 0, TOP), long_double(0, 0, TOP)),
        "unnormal": (long_double(0, 16383, 1), PATTERNS["one"]),
    }
    out = {}
    for name, (a, b) in pairs.items():
        out[name] = a + b + struct.pack("<hd", -16400 if "subnormal" in name else 3, 0.1)
    return out


def main():
    write(CORPUS / "number_text", number_text_inputs())
    write(CORPUS / "commands", commands_inputs())
    write(CORPUS / "extended", extended_inputs())


if __name__ == "__main__":
    main()
