"""Grid towns of growing size: describe, build and validate, one line per size.

An N x N grid of signalised four-way junctions (bench/grid.py) is described through the
Python surface, then built and validated by `Map.validate()`, which is one call: the
surface has no way to build without validating. The streets are the roads described; the
roads, lanes and connections are the built map's (junction connecting roads included). Each size runs in a process of its own so
that its peak memory (the process's maximum resident set) is its own. Times are the best of
three fresh maps, as wall-clock seconds and as the process's CPU seconds (which a busy
machine disturbs less).

    PYTHONPATH=build/dev/pkg python3 bench/grid_town.py [N ...]     default: 5 10 20 40
"""

from __future__ import annotations

import json
import pathlib
import resource
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent


REPEATS = 3


def measure(n: int) -> dict:
    sys.path.insert(0, str(HERE))
    import korvane
    from grid import build_grid_town

    baseline = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    describe, build_validate, describe_cpu, build_validate_cpu = [], [], [], []
    for repeat in range(REPEATS):
        started, started_cpu = time.perf_counter(), time.process_time()
        town = build_grid_town(korvane.Map(name=f"grid{n}"), n)
        described, described_cpu = time.perf_counter(), time.process_time()
        town.map.validate()
        validated, validated_cpu = time.perf_counter(), time.process_time()
        describe.append(described - started)
        build_validate.append(validated - described)
        describe_cpu.append(described_cpu - started_cpu)
        build_validate_cpu.append(validated_cpu - described_cpu)
        if repeat + 1 < REPEATS:
            del town
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    return {
        "n": n,
        "junctions": len(town.junctions),
        "streets": town.roads,
        "roads": len(town.map.road_ids()),
        "lanes": len(town.map.lane_ids()),
        "connections": len(town.map.connections()),
        "describe_s": min(describe),
        "build_validate_s": min(build_validate),
        "describe_cpu_s": min(describe_cpu),
        "build_validate_cpu_s": min(build_validate_cpu),
        "peak_mib": peak / 1024,
        "peak_over_import_mib": (peak - baseline) / 1024,
    }


def run(sizes: list[int]) -> None:
    print(f"{'N':>4} {'junctions':>9} {'streets':>7} {'roads':>6} {'lanes':>6} {'connections':>11} "
          f"{'describe s (cpu)':>16} {'build+validate s (cpu)':>22} {'peak MiB':>9} "
          f"{'over import':>11}")
    rows = {}
    for n in sizes:
        out = subprocess.run([sys.executable, __file__, "--one", str(n)], check=True,
                             capture_output=True, text=True).stdout
        row = json.loads(out)
        rows[n] = row
        print(f"{n:>4} {row['junctions']:>9} {row['streets']:>7} {row['roads']:>6} {row['lanes']:>6} "
              f"{row['connections']:>11} "
              f"{row['describe_s']:>8.3f} ({row['describe_cpu_s']:.3f}) "
              f"{row['build_validate_s']:>14.3f} ({row['build_validate_cpu_s']:.3f}) "
              f"{row['peak_mib']:>9.1f} "
              f"{row['peak_over_import_mib']:>11.1f}", flush=True)
    if 10 in rows and 40 in rows:
        small, large = rows[10], rows[40]
        print(f"growth from N=10 to N=40: junctions x{large['junctions'] / small['junctions']:.1f}, "
              f"streets x{large['streets'] / small['streets']:.1f}, "
              f"roads x{large['roads'] / small['roads']:.1f}, "
              f"describe x{large['describe_s'] / small['describe_s']:.1f}, "
              f"build+validate x{large['build_validate_s'] / small['build_validate_s']:.1f} "
              f"(cpu x{large['build_validate_cpu_s'] / small['build_validate_cpu_s']:.1f}), "
              f"memory over import x{large['peak_over_import_mib'] / small['peak_over_import_mib']:.1f}")


def main(argv: list[str]) -> None:
    if len(argv) == 2 and argv[0] == "--one":
        print(json.dumps(measure(int(argv[1]))))
        return
    run([int(a) for a in argv] or [5, 10, 20, 40])


if __name__ == "__main__":
    main(sys.argv[1:])
