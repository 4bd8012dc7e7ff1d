"""korvane: a road-network generator for driving-simulation worlds."""

from korvane import _korvane
from korvane._korvane import *  # noqa: F401,F403

__version__ = _korvane.__version__
__doc__ = _korvane.__doc__
__all__ = [name for name in _korvane.__all__ if not name.startswith("__")]

# Pure Python: the placement script of a CARLA package fetches its textures through these.
from korvane.textures import TextureError, fetch_textures  # noqa: E402,F401
# Pure Python: the placement script's steps in the Unreal editor.
from korvane.carla import carla_furniture, carla_sky, carla_water  # noqa: E402,F401
