#!/usr/bin/env python3
"""Compares two JSON answers of solmet-cli: the same keys, the same texts, and
numbers equal to 1e-12 relative (the instruction sets may round the last bits
of a sum differently). Prints what differs; exits 1 if anything does.

    same_answers.py NATIVE OTHER            two JSON answers
    same_answers.py --lines NATIVE OTHER    two batches' JSON Lines, line by line
"""
import json
import math
import sys


def differences(a, b, where="answer"):
    if isinstance(a, dict) and isinstance(b, dict):
        if a.keys() != b.keys():
            yield f"{where}: keys {sorted(a.keys() ^ b.keys())} in one only"
        for k in a.keys() & b.keys():
            yield from differences(a[k], b[k], f"{where}.{k}")
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            yield f"{where}: {len(a)} items against {len(b)}"
        for i, (x, y) in enumerate(zip(a, b)):
            yield from differences(x, y, f"{where}[{i}]")
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)) \
            and not isinstance(a, bool) and not isinstance(b, bool):
        if not (a == b or math.isclose(a, b, rel_tol=1e-12, abs_tol=0.0)):
            yield f"{where}: {a!r} against {b!r}"
    elif a != b:
        yield f"{where}: {a!r} against {b!r}"


args = sys.argv[1:]
if args[0] == "--lines":
    native, other = ([json.loads(line) for line in text.splitlines() if line.strip()]
                     for text in args[1:3])
else:
    native, other = (json.loads(text) for text in args[0:2])
found = list(differences(native, other))
if args[0] == "--lines" and not found:
    print(f"{len(native)} lines:", end=" ")
for line in found:
    print(line)
print("same answers" if not found else f"{len(found)} differences")
sys.exit(1 if found else 0)
