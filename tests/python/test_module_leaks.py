"""Calls through the binding layer, succeeding and failing, leave nothing behind."""
import gc
import os
import sys

import korvane

# Release builds have no total reference count; live memory blocks stand in for it, and
# the reference counts of the arguments show a reference taken and never given back.
live_count = getattr(sys, "gettotalrefcount", sys.getallocatedblocks)
PAGE = os.sysconf("SC_PAGE_SIZE")

# Arguments made at run time, so that their reference counts are theirs alone.
NAME = "".join(["to", "wn"])
ORIGIN = tuple(float(i) for i in range(3))
SHORT = tuple(float(i) for i in range(2))
AS_LIST = [float(i) for i in range(3)]
WORD = "".join(["x", "y"])
SAMPLING = float("0.5")
ARGUMENTS = [NAME, ORIGIN, SHORT, AS_LIST, WORD, SAMPLING]


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE


CALLS = [
    lambda: korvane.Map(),
    lambda: korvane.Map(NAME, ORIGIN, "utm", "lht", SAMPLING),
    lambda: korvane.Map(origin=SHORT),
    lambda: korvane.Map(origin=AS_LIST),
    lambda: korvane.Map(sampling=WORD),
    lambda: korvane.Map(NAME, nope=ORIGIN),
    lambda: korvane.Map(NAME, ORIGIN, WORD, WORD, SAMPLING, 6),
    lambda: korvane.Road(),
]


def run(rounds):
    for _ in range(rounds):
        for call in CALLS:
            try:
                call()
            except (TypeError, ValueError):
                pass


def test_calls_leak_nothing():
    run(5000)
    gc.collect()
    references = [sys.getrefcount(argument) for argument in ARGUMENTS]
    count_before, memory_before = live_count(), resident_bytes()
    run(40000)  # 320000 calls; one object kept per call would be tens of thousands
    gc.collect()
    assert live_count() - count_before < 1000
    assert resident_bytes() - memory_before < 2 * 1024 * 1024
    assert [sys.getrefcount(argument) for argument in ARGUMENTS] == references
