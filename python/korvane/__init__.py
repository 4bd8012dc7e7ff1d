"""korvane: a road-network generator for driving-simulation worlds."""

from korvane import _korvane
from korvane._korvane import *  # noqa: F401,F403

__version__ = _korvane.__version__
__doc__ = _korvane.__doc__
# The module's names but its docstring and version. Imported under its own name and cut with
# `remove`, the list is one a type checker reads too, so that `from korvane import *` is typed;
# copied first, so that the module's own list stays whole.
from korvane._korvane import __all__ as __all__  # noqa: E402
__all__ = list(__all__)
__all__.remove("__doc__")
__all__.remove("__version__")

# Pure Python: the placement script of a CARLA package fetches its textures through these.
# Each imported under its own name, so that a type checker takes it as the package's own.
from korvane.textures import TextureError as TextureError  # noqa: E402
from korvane.textures import fetch_textures as fetch_textures  # noqa: E402
# Pure Python: the placement script's steps in the Unreal editor.
from korvane.carla import carla_furniture as carla_furniture  # noqa: E402
from korvane.carla import carla_sky as carla_sky  # noqa: E402
from korvane.carla import carla_water as carla_water  # noqa: E402
