"""Grid towns with buildings: build and validate with and without the town, one line per size.

The N x N grid town of bench/grid.py is described through the Python surface; one map is
built and validated as it is, another with `generate_buildings(rules)` (the "town" set
unless another is named). Times are the best of three fresh maps, wall-clock and CPU
seconds; each size runs in a process of its own so that its peak memory (the process's
maximum resident set, with buildings) is its own.

    PYTHONPATH=build/dev/pkg python3 bench/town_buildings.py [--rules NAME] [N ...]
                                                              default: town, 5 10 20 40
"""

from __future__ import annotations

import argparse
import json
import pathlib
import resource
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent

REPEATS = 3


def timed_build(n: int, rules: str | None) -> tuple[float, float, object]:
    """(wall s, cpu s, map) of the best of REPEATS builds of fresh maps."""
    import korvane
    from grid import build_grid_town

    best_wall, best_cpu, kept = float("inf"), float("inf"), None
    for _ in range(REPEATS):
        town = build_grid_town(korvane.Map(name=f"grid{n}"), n)
        if rules is not None:
            town.map.generate_buildings(rules=rules)
        started, started_cpu = time.perf_counter(), time.process_time()
        town.map.validate()
        best_wall = min(best_wall, time.perf_counter() - started)
        best_cpu = min(best_cpu, time.process_time() - started_cpu)
        kept = town.map
    return best_wall, best_cpu, kept


def measure(n: int, rules: str) -> dict:
    sys.path.insert(0, str(HERE))
    bare_s, bare_cpu_s, bare = timed_build(n, None)
    roads = len(bare.road_ids())
    del bare
    town_s, town_cpu_s, town = timed_build(n, rules)
    buildings = town.building_ids()
    parts = sum(len(town.building_parts(b)) for b in buildings)
    return {
        "n": n,
        "roads": roads,
        "buildings": len(buildings),
        "parts": parts,
        "bare_s": bare_s,
        "bare_cpu_s": bare_cpu_s,
        "town_s": town_s,
        "town_cpu_s": town_cpu_s,
        "peak_mib": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024,
    }


def run(sizes: list[int], rules: str) -> None:
    print(f"rules: {rules}")
    print(f"{'N':>4} {'roads':>6} {'buildings':>9} {'parts':>6} "
          f"{'without s (cpu)':>17} {'with s (cpu)':>17} {'buildings s':>11} {'peak MiB':>9}")
    rows = {}
    for n in sizes:
        out = subprocess.run([sys.executable, __file__, "--one", str(n), rules], check=True,
                             capture_output=True, text=True).stdout
        row = json.loads(out)
        rows[n] = row
        print(f"{n:>4} {row['roads']:>6} {row['buildings']:>9} {row['parts']:>6} "
              f"{row['bare_s']:>9.3f} ({row['bare_cpu_s']:.3f}) "
              f"{row['town_s']:>9.3f} ({row['town_cpu_s']:.3f}) "
              f"{row['town_s'] - row['bare_s']:>11.3f} {row['peak_mib']:>9.1f}", flush=True)
    if 10 in rows and 40 in rows:
        small, large = rows[10], rows[40]
        extra = [(r["town_s"] - r["bare_s"]) for r in (small, large)]
        print(f"growth from N=10 to N=40: roads x{large['roads'] / small['roads']:.1f}, "
              f"buildings x{large['buildings'] / small['buildings']:.1f}, "
              f"build+validate with buildings x{large['town_s'] / small['town_s']:.1f} "
              f"(cpu x{large['town_cpu_s'] / small['town_cpu_s']:.1f}), "
              f"the buildings' share x{extra[1] / extra[0]:.1f}")


def main(argv: list[str]) -> None:
    if len(argv) == 3 and argv[0] == "--one":  # one size, in a process of its own
        print(json.dumps(measure(int(argv[1]), argv[2])))
        return
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("sizes", type=int, nargs="*", default=[5, 10, 20, 40], metavar="N",
                        help="the grid sizes (default 5 10 20 40)")
    parser.add_argument("--rules", default="town",
                        help="the building rule set (default town)")
    args = parser.parse_args(argv)
    run(args.sizes, args.rules)


if __name__ == "__main__":
    main(sys.argv[1:])
