"""korvane: a road-network generator for driving-simulation worlds."""

from korvane import _korvane
from korvane._korvane import *  # noqa: F401,F403

__version__ = _korvane.__version__
__doc__ = _korvane.__doc__
__all__ = [name for name in _korvane.__all__ if not name.startswith("__")]
