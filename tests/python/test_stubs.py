"""The type stubs in _korvane.pyi say what the live module says: the same classes, methods
and properties, and every method's parameters with the same kinds and defaults."""

import ast
import inspect
import pathlib

import pytest

import korvane
from korvane import _korvane

STUBS = ast.parse((pathlib.Path(korvane.__file__).parent / "_korvane.pyi").read_text())
CLASSES = {node.name: node for node in STUBS.body if isinstance(node, ast.ClassDef)}


def stub_members(cls: ast.ClassDef):
    """(methods, properties) of a stub class: name -> FunctionDef, and property names."""
    methods, properties = {}, set()
    for node in cls.body:
        if isinstance(node, ast.FunctionDef):
            is_property = any(isinstance(d, ast.Name) and d.id == "property"
                              for d in node.decorator_list)
            if is_property:
                properties.add(node.name)
            else:
                methods[node.name] = node
    return methods, properties


def stub_parameters(node: ast.FunctionDef):
    """(name, kind, default) of every parameter after self; Ellipsis for `...`."""
    args = node.args
    positional = args.posonlyargs + args.args
    defaults = [None] * (len(positional) - len(args.defaults)) + list(args.defaults)
    out = []
    for arg, default in zip(positional, defaults):
        kind = (inspect.Parameter.POSITIONAL_ONLY if arg in args.posonlyargs
                else inspect.Parameter.POSITIONAL_OR_KEYWORD)
        out.append((arg.arg, kind, inspect.Parameter.empty if default is None
                    else ast.literal_eval(default)))
    if args.vararg:
        out.append((args.vararg.arg, inspect.Parameter.VAR_POSITIONAL, inspect.Parameter.empty))
    for arg, default in zip(args.kwonlyargs, args.kw_defaults):
        out.append((arg.arg, inspect.Parameter.KEYWORD_ONLY,
                    inspect.Parameter.empty if default is None else ast.literal_eval(default)))
    return [p for p in out if p[0] != "self"]


def live_parameters(signature: inspect.Signature):
    return [(p.name, p.kind, p.default) for p in signature.parameters.values()
            if p.name != "self"]


def comparable(parameters):
    """Defaults compared with their types, so 2 and 2.0 differ."""
    return [(name, kind, (type(default).__name__, default)) for name, kind, default in parameters]


def test_the_stubs_name_every_class():
    live = [name for name in _korvane.__all__ if isinstance(getattr(_korvane, name), type)]
    assert sorted(CLASSES) == sorted(live)


@pytest.mark.parametrize("name", sorted(CLASSES))
def test_each_stub_matches_the_live_class(name):
    cls = getattr(korvane, name)
    methods, properties = stub_members(CLASSES[name])
    live_methods = {attr for attr, value in vars(cls).items()
                    if not attr.startswith("_") and callable(value)}
    live_properties = {attr for attr, value in vars(cls).items()
                       if inspect.isgetsetdescriptor(value)}
    assert sorted(set(methods) - {"__init__"}) == sorted(live_methods)
    assert sorted(properties) == sorted(live_properties)
    for method, node in methods.items():
        live = cls if method == "__init__" else getattr(cls, method)
        assert comparable(stub_parameters(node)) == comparable(
            live_parameters(inspect.signature(live))), f"{name}.{method}"
