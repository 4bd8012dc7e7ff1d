"""The extension's tables as its sources hold them, read by tools/make_stubs.py (which makes the
type stubs from the same sources), for the tests that compare the live module with them."""

import importlib.util
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]


def _load_make_stubs():
    if "make_stubs" in sys.modules:
        return sys.modules["make_stubs"]
    spec = importlib.util.spec_from_file_location("make_stubs", ROOT / "tools" / "make_stubs.py")
    module = importlib.util.module_from_spec(spec)
    sys.modules["make_stubs"] = module  # its dataclasses look their module up
    spec.loader.exec_module(module)
    return module


make_stubs = _load_make_stubs()

# Every Map method in the order the class presents them (kMapMethodOrder).
MAP_METHOD_ORDER = make_stubs.order_list("map_class.cpp", "kMapMethodOrder")
