#!/usr/bin/env python3
"""Writes a small series of realistic particle-path files: a blob of dye
in a Lamb-Oseen vortex, wound into a spiral as the inner particles turn
faster than the outer ones, each particle a path of its last few
positions. The variables are the time, the particle's speed and its
temperature, all varying smoothly across the blob.

  examples/make_vortex.py DIR        writes DIR/vortex_0100.ztp ... vortex_0400.ztp

The README's picture of real-looking data is this series converted and its
last block drawn:

  examples/make_vortex.py /tmp/vortex
  build/release/bin/zuravavere /tmp/vortex/vortex_0*.ztp
  build/release/bin/zuravavere-dump /tmp/vortex/vortex__bin.ztp --plot 3 \\
      examples/vortex_plot.png --size 800x600
"""

import math
import os
import random
import sys

PATHS = 1500  # particles, each a path of POINTS positions
POINTS = 3
STEPS = (100, 200, 300, 400)
STEP_TIME = 0.5  # seconds per 100 steps
CIRCULATION = 2.0
CORE = 0.25  # the vortex core's radius


def speed_at(radius):
    """The Lamb-Oseen vortex's tangential speed."""
    if radius == 0:
        return 0.0
    return CIRCULATION / (2 * math.pi * radius) * (1 - math.exp(-(radius / CORE) ** 2))


def position(seed, time):
    """Where the particle released at SEED = (radius, angle) is at TIME."""
    radius, angle = seed
    return radius, angle + speed_at(radius) / radius * time


def write_step(directory, step, seeds):
    time = step / 100 * STEP_TIME
    lines = ["VIDUVOZADIV 1 0", "variables", "3", "Time", "speed", "temperature"]
    for seed, warmth in seeds:
        lines.append(str(POINTS))
        for point in range(POINTS):
            # The path's earlier positions trail behind its latest.
            at = time - (POINTS - 1 - point) * 0.02
            radius, angle = position(seed, at)
            x = radius * math.cos(angle)
            y = radius * math.sin(angle)
            z = 0.05 * math.sin(3 * angle) * radius
            temperature = 300 + 40 * warmth * math.exp(-at / 4)
            lines.append(f"{x:.7e} {y:.7e} {z:.7e} {at:.7e} {speed_at(radius):.7e} "
                         f"{temperature:.7e}")
    name = os.path.join(directory, f"vortex_{step:04d}.ztp")
    with open(name, "w", encoding="ascii") as file:
        file.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    generator = random.Random(25)
    seeds = []
    # A round blob of dye off the vortex's centre, warmer at its middle.
    for _ in range(PATHS):
        distance = 0.35 * math.sqrt(generator.random())
        direction = generator.uniform(0, 2 * math.pi)
        x = 0.55 + distance * math.cos(direction)
        y = distance * math.sin(direction)
        seed = (math.hypot(x, y), math.atan2(y, x))
        seeds.append((seed, 1 - distance / 0.35))
    for step in STEPS:
        write_step(directory, step, seeds)


if __name__ == "__main__":
    main()
