"""Fixtures shared by the Python tests: maps built in code (tests/python/maps.py)."""

import pytest

import maps
from korvane import Map


@pytest.fixture
def straight_road():
    """A map with road/main: 100 m straight along +x, a forward and a backward lane."""
    m = Map()
    maps.straight_road(m)
    return m


@pytest.fixture
def crossroads():
    """A map of one signalised four-way crossroads (maps.crossroads)."""
    m = Map()
    maps.crossroads(m)
    return m


@pytest.fixture
def t_junction():
    """A map of one T-junction whose side road gives way (maps.t_junction)."""
    return maps.t_junction(Map())


@pytest.fixture
def grid_town():
    """Describes an n x n grid town on a new map: grid_town(3, handedness="lht")."""
    def make(n: int, **map_args) -> maps.GridTown:
        return maps.build_grid_town(Map(**map_args), n)
    return make
