#!/usr/bin/env python3
"""The model against the field relation (Jobson 1996) for a spread of streams:
the peak ratio model/field at 0.5, 2, 5 and 20 miles and the two reaches, as
the Markdown table of docs/field-check.md. Runs the built solmet-cli:

    python3 scripts/field_check_table.py [build/qtfree/cli/solmet-cli]

Every stream takes 1000 lb of tank mix, a 100 ft drop and a toxicity value of
22.5 mg/L, without Q/Qa (the fit without it). A stream the model refuses
(no dispersion formula applies, or beyond stream order 10) says why.
"""
import json
import subprocess
import sys

CLI = sys.argv[1] if len(sys.argv) > 1 else "build/qtfree/cli/solmet-cli"
MILES = (0.5, 2, 5, 20)
FT_PER_MI = 5280
# width ft, depth ft, velocity ft/s: from a 3 ft creek to a 300 ft river
STREAMS = [
    (3, 0.3, 0.3), (3, 0.3, 1), (4, 1, 1), (10, 1, 1), (10, 1, 3),
    (30, 2, 1), (30, 2, 3), (100, 3, 2), (100, 5, 5), (300, 10, 3), (300, 10, 0.3),
]
COMMON = ["--load", "1000", "--misapplication-length", "100", "--toxicity", "22.5"]


def cli(*args):
    out = subprocess.run([CLI, *args], capture_output=True, text=True)
    answer = json.loads(out.stdout) if out.stdout.strip() else {"error": out.stderr.strip()}
    return answer


def miles(ft):
    return "-" if ft is None else f"{ft / FT_PER_MI:.3g}"


def row(B, H, U):
    stream = ["--width", str(B), "--depth", str(H), "--velocity", str(U), *COMMON]
    reach = cli("reach", "--json", *stream)
    if "error" in reach:
        return f"| {B} | {H} | {U} | " + " | ".join(["-"] * len(MILES)) + \
            f" | - | - | {reach['error'][:60]} |"
    at = []
    for mi in MILES:
        at += ["--at", f"{mi} mi"]
    ratios = []
    points = cli("point", "--json", *at, *stream)
    if isinstance(points, dict) and "error" in points:
        ratios = ["-"] * len(MILES)
    else:
        for p in points:
            model, field = p["peak_mg_l"], p["field_peak_mg_l"]
            mark = "*" if p["field_extrapolated"] else ""
            ratios.append(f"{model / field:.3g}{mark}" if field else "-")
    f = reach["field_estimate"]
    note = "beyond order 10" if f.get("beyond_network") else (
        "ends at a confluence" if f.get("at_confluence") else "")
    if f.get("end_extrapolated"):
        note = (note + "; " if note else "") + "extrapolated"
    return (f"| {B} | {H} | {U} | " + " | ".join(ratios) +
            f" | {miles(reach['reach_ft'])} | {miles(f.get('reach_ft'))} | {note} |")


def main():
    head = ["B ft", "H ft", "U ft/s"] + [f"model/field at {m} mi" for m in MILES] + \
        ["model reach mi", "field-data reach mi", "note"]
    print("| " + " | ".join(head) + " |")
    print("|" + " --- |" * len(head))
    for s in STREAMS:
        print(row(*s))


if __name__ == "__main__":
    main()
