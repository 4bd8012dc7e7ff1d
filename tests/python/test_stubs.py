"""The type stubs in _korvane.pyi are what tools/make_stubs.py makes of the sources, and say
what the live module says: the same names in `__all__`, the same classes, methods and
properties, every method's parameters with the same kinds and defaults, and the keys and
values of a Trace's answers; and every public callable of the package has a docstring and
shows its defaults as Python writes them."""

import ast
import inspect
import pathlib

import pytest

import korvane
from korvane import _korvane

from source_tables import make_stubs
from trace_files import dump_of, one_road_map, write_trace

ROOT = pathlib.Path(__file__).resolve().parents[2]

STUBS = ast.parse((pathlib.Path(korvane.__file__).parent / "_korvane.pyi").read_text())
CLASSES = {node.name: node for node in STUBS.body
           if isinstance(node, ast.ClassDef) and not node.name.startswith("_")}
# The stubs' own types: the dicts a Trace answers with.
ANSWER_TYPES = {node.name: node for node in STUBS.body
                if isinstance(node, ast.ClassDef) and node.name.startswith("_")}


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
    """(name, kind, default) of every parameter after self, the default as its literal reads."""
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


def test_the_committed_stubs_are_the_generated_ones():
    committed = (ROOT / "python" / "korvane" / "_korvane.pyi").read_text()
    assert make_stubs.generate() == committed, "run python3 tools/make_stubs.py"


def test_the_installed_stubs_are_the_committed_ones():
    installed = (pathlib.Path(korvane.__file__).parent / "_korvane.pyi").read_text()
    assert installed == (ROOT / "python" / "korvane" / "_korvane.pyi").read_text()


def test_the_stubs_all_is_the_modules():
    """So that `from korvane import Map` is typed: the star import takes what it lists."""
    (listed,) = [node.value for node in STUBS.body if isinstance(node, ast.Assign)
                 and [target.id for target in node.targets] == ["__all__"]]
    assert ast.literal_eval(listed) == _korvane.__all__


def test_the_classes_and_functions_come_in_the_modules_order():
    names = [node.name for node in STUBS.body
             if isinstance(node, (ast.ClassDef, ast.FunctionDef)) and node.name not in ANSWER_TYPES]
    assert names == [name for name in _korvane.__all__ if not name.startswith("__")]
    for name, node in CLASSES.items():
        methods = [n.name for n in node.body if isinstance(n, ast.FunctionDef)
                   and not any(isinstance(d, ast.Name) and d.id == "property"
                               for d in n.decorator_list) and n.name != "__init__"]
        live = [attr for attr, value in vars(getattr(korvane, name)).items()
                if not attr.startswith("_") and callable(value)]
        assert methods == live, name


FUNCTIONS = {node.name: node for node in STUBS.body if isinstance(node, ast.FunctionDef)}


@pytest.mark.parametrize("name", sorted(FUNCTIONS))
def test_each_function_stub_matches_the_live_function(name):
    live = getattr(korvane, name)
    assert comparable(stub_parameters(FUNCTIONS[name])) == comparable(
        live_parameters(inspect.signature(live)))
    # A function whose docstring is its signature alone has none in either.
    live_doc = None if live.__doc__ is None else inspect.cleandoc(live.__doc__)
    assert ast.get_docstring(FUNCTIONS[name]) == live_doc


def test_the_trace_answers_are_as_the_stubs_type_them(tmp_path):
    fingerprint = dump_of(one_road_map(), tmp_path / "map.ir.json")
    write_trace(tmp_path / "map.osm.trace.json", "lanelet2", fingerprint, [
        ("lane/main/1", "lanelet:7"), ("road/main", "lanelet:8", "part", "left")])
    write_trace(tmp_path / "main.sumo.trace.json", "sumo", fingerprint, [
        ("road/main", "edge:main"), ("road/main", "edge:main_b", "part", "centre")])
    trace = korvane.Trace.load(*sorted(tmp_path.iterdir()))
    # With a role and without; through the element's own IR element and through a neighbour.
    answers = {
        "_TraceLink": trace.to_ir("lanelet2", 7) + trace.from_ir("road/main", "lanelet2"),
        "_TraceTranslation": (trace.translate("lanelet2", 7, "sumo")
                              + trace.translate("lanelet2", 8, "sumo")),
    }
    assert sorted(answers) == sorted(ANSWER_TYPES)
    for name, found in answers.items():
        keys = [(node.target.id, ast.unparse(node.annotation)) for node in ANSWER_TYPES[name].body]
        assert all(list(answer) == [key for key, _ in keys] for answer in found), name
        for key, annotation in keys:
            types = {type(answer[key]) for answer in found}
            assert types == ({str, type(None)} if annotation == "str | None" else {str}), key


def public_callables():
    """(name, object) of every public function, class, method and property of the package."""
    for name in sorted(n for n in dir(korvane) if not n.startswith("_")):
        value = getattr(korvane, name)
        if inspect.ismodule(value) or not callable(value):
            continue
        yield name, value
        if isinstance(value, type) and value.__module__ == "korvane":
            for attr, member in vars(value).items():
                if not attr.startswith("_"):  # methods and properties
                    yield f"{name}.{attr}", member


CALLABLES = dict(public_callables())


@pytest.mark.parametrize("name", sorted(CALLABLES))
def test_every_public_callable_says_what_it_does(name):
    value = CALLABLES[name]
    doc = inspect.getdoc(value)
    assert doc and doc.strip(), f"{name} has no docstring"
    # A default shown as `...` reads back as Ellipsis, which no caller can pass.
    try:
        signature = str(inspect.signature(value))
    except (TypeError, ValueError):  # a property, or an exception class
        return
    assert "Ellipsis" not in signature and "..." not in signature, f"{name}{signature}"

