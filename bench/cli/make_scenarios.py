#!/usr/bin/env python3
"""Writes realistic solmet-cli batch scenarios as JSON Lines on standard output.

Half are whole runs (a drop of some shape, a catalogue product and rate, on a
stream), half are reach lines with a load given. The streams span creeks to
mid-sized rivers (stream orders 1 to about 6), with and without a slope, so
the batch mixes short calculations that stay in the starting reach with long
ones that march downstream. The same seed gives the same scenarios.

    python3 make_scenarios.py [COUNT] [SEED] > scenarios.jsonl
"""
import json
import random
import sys

TOXICITY = [202.4, 245.4, 86.0, 38.6, 39.9, 22.5, 156.0, 178.0, 100.0, 149.0, 15.0]


def log_uniform(rng, low, high):
    return round(low * (high / low) ** rng.random(), 2)


def stream(rng):
    s = {
        "width_ft": log_uniform(rng, 2, 200),
        "depth_ft": log_uniform(rng, 0.3, 6),
        "velocity_ft_s": log_uniform(rng, 0.3, 4),
    }
    if rng.random() < 0.4:
        s["slope_pct"] = log_uniform(rng, 0.05, 3)
    return s


def drop(rng):
    shape = rng.choice(["rectangle", "ellipse", "circle"])
    if shape == "rectangle":
        return {"shape": shape, "drop_length_ft": log_uniform(rng, 30, 600),
                "drop_width_ft": log_uniform(rng, 20, 150)}
    if shape == "ellipse":
        return {"shape": shape, "r1_ft": log_uniform(rng, 10, 75),
                "r2_ft": log_uniform(rng, 20, 300)}
    return {"shape": shape, "radius_ft": log_uniform(rng, 10, 100)}


def scenario(rng, i):
    line = {"id": f"s{i:04d}"}
    if i % 2 == 0:
        line.update(drop(rng))
        line["product"] = rng.randint(1, 13)
        line["rate_gal_per_100ft2"] = rng.choice([1, 2, 3, 4, 6, 8])
    else:
        line["load_lb"] = log_uniform(rng, 5, 5000)
        line["misapplication_length_ft"] = log_uniform(rng, 20, 600)
        line["toxicity_mg_l"] = rng.choice(TOXICITY)
    line.update(stream(rng))
    return line


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 2024
    rng = random.Random(seed)
    for i in range(count):
        print(json.dumps(scenario(rng, i)))


if __name__ == "__main__":
    main()
