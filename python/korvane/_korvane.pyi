from typing import final

__version__: str
__all__: list[str]

@final
class Map:
    """A road network under construction."""

    def __init__(
        self,
        name: str | None = None,
        origin: tuple[float, float, float] | None = None,
        projection: str = "local_cartesian",
        handedness: str = "rht",
        sampling: float = 2.0,
    ) -> None: ...

@final
class Lane:
    """One lane of a road's cross-section."""

@final
class Road:
    """A handle on a road that has been added to a map."""

@final
class Junction:
    """A handle on a junction."""

@final
class LaneRef:
    """A reference to one lane of one road."""

@final
class Pit:
    """An open pit on the map, for drawing the roads into it."""

@final
class Corridor:
    """A motorway corridor: its line, its design speed and profile, and the
    interchanges and slip roads along it."""

@final
class CorridorPlan:
    """A first draft of a corridor's roads."""

@final
class Alignment:
    """A road alignment built one piece at a time."""

@final
class Trace:
    """The IR dump and trace files of one map, joined."""
