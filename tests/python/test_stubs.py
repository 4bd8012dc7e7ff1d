"""The type stubs in _korvane.pyi are what tools/make_stubs.py makes of the sources, and say
what the live module says: the same names in `__all__`, the same classes, methods and
properties, every method's parameters with the same kinds and defaults, no constructor a
call can satisfy for a class that cannot be made, and the keys and values of every dict
the module returns; and every public callable of the package has a docstring that names
each of its parameters and shows its defaults as Python writes them."""

import ast
import inspect
import pathlib
import types
import typing

import pytest

import korvane
from korvane import Lane, Map, _korvane

from maps import two_way
from source_tables import make_stubs
from trace_files import dump_of, one_road_map, write_trace

ROOT = pathlib.Path(__file__).resolve().parents[2]

STUBS = ast.parse((pathlib.Path(korvane.__file__).parent / "_korvane.pyi").read_text())
CLASSES = {node.name: node for node in STUBS.body
           if isinstance(node, ast.ClassDef) and not node.name.startswith("_")}
# The stubs' own types: the dicts the module returns.
DICT_TYPES = {node.name: node for node in STUBS.body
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


def constructs(cls: type) -> bool:
    """Whether the live class has a constructor: its docstring begins with its signature."""
    return cls.__text_signature__ is not None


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
        if method == "__init__" and not constructs(cls):
            continue
        live = cls if method == "__init__" else getattr(cls, method)
        assert comparable(stub_parameters(node)) == comparable(
            live_parameters(inspect.signature(live))), f"{name}.{method}"


@pytest.mark.parametrize("name", sorted(CLASSES))
def test_a_class_that_cannot_be_made_has_no_constructor_to_call(name):
    """Its stub's constructor takes one keyword argument of the type no value has, so that
    calling the class is a type error, as it is a TypeError at run time."""
    cls = getattr(korvane, name)
    methods, _ = stub_members(CLASSES[name])
    if constructs(cls):
        return
    with pytest.raises(TypeError, match=f"cannot create 'korvane.{name}' instances"):
        cls()
    args = methods["__init__"].args
    assert (args.args[1:], args.vararg, args.kwarg, args.kw_defaults) == ([], None, None, [None])
    ((argument,),) = [args.kwonlyargs]
    assert ast.unparse(argument.annotation) == "Never"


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
             if isinstance(node, (ast.ClassDef, ast.FunctionDef)) and node.name not in DICT_TYPES]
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


def typed_as(value, annotation) -> bool:
    """Whether `value` is what the annotation (evaluated from the stubs' text) says, all the way
    down: exact types (an int is no float, a bool no int), and a TypedDict's keys in order."""
    origin, args = typing.get_origin(annotation), typing.get_args(annotation)
    if annotation is None:
        return value is None
    if origin in (types.UnionType, typing.Union):
        return any(typed_as(value, a) for a in args)
    if origin is typing.Literal:
        return value in args
    if origin is list:
        return type(value) is list and all(typed_as(v, args[0]) for v in value)
    if origin is dict:
        return type(value) is dict and all(typed_as(k, args[0]) and typed_as(v, args[1])
                                           for k, v in value.items())
    if origin is tuple:
        return (type(value) is tuple and len(value) == len(args)
                and all(typed_as(v, a) for v, a in zip(value, args)))
    if isinstance(annotation, StubDict):
        # The keys present in the stubs' order, every required one among them.
        present = [k for k in annotation.keys if k in value]
        return (type(value) is dict and list(value) == present
                and all(k in value for k, a in annotation.keys.items()
                        if typing.get_origin(a) is not typing.NotRequired)
                and all(typed_as(value[k], a) for k, a in annotation.keys.items() if k in value))
    if origin is typing.NotRequired:
        return typed_as(value, args[0])
    return type(value) is annotation


class StubDict:
    """A TypedDict of the stubs, its keys and their annotations in order."""

    def __init__(self, node: ast.ClassDef):
        self.node = node
        self.keys: dict = {}

    def resolve(self, namespace: dict) -> None:
        self.keys = {n.target.id: eval(ast.unparse(n.annotation), namespace)  # noqa: S307
                     for n in self.node.body}


def stub_dicts() -> dict[str, StubDict]:
    found = {name: StubDict(node) for name, node in DICT_TYPES.items()}
    namespace = {"Literal": typing.Literal, "NotRequired": typing.NotRequired, **found}
    for stub in found.values():
        stub.resolve(namespace)
    return found


def dict_results(folder: pathlib.Path) -> dict[str, list]:
    """Live results of every kind of dict the module returns, by the stubs' name for it."""
    fingerprint = dump_of(one_road_map(), folder / "map.ir.json")
    write_trace(folder / "map.osm.trace.json", "lanelet2", fingerprint, [
        ("lane/main/1", "lanelet:7"), ("road/main", "lanelet:8", "part", "left")])
    write_trace(folder / "main.sumo.trace.json", "sumo", fingerprint, [
        ("road/main", "edge:main"), ("road/main", "edge:main_b", "part", "centre")])
    trace = korvane.Trace.load(*sorted(folder.iterdir()))
    # A road bridged over another, a tunnel, an interchange and a pit far from them.
    m = Map()
    m.add_road(two_way(), start=(0, 0, 8), end=(120, 0, 8), name="main")
    m.add_road(two_way(), start=(60, -40, 0), end=(60, 40, 0), name="side")
    m.add_road(two_way(), start=(0, 100, 0), end=(120, 100, 0), name="under")
    m.add_bridge([("main", 30, 90)])
    m.add_tunnel([("under", 30, 90)])
    m.add_interchange("link", "diamond", [], ["main", "side"])
    m.add_pit(centre=(0, 900, 0))
    separations = m.grade_separations()
    corridor = m.add_corridor("M1", [(0, -3000, 0), (3000, -3000, 0)])
    small = Map("typed")
    small.add_road([Lane(3.5)], start=(0.0, 0.0, 0.0), end=(40.0, 0.0, 0.0))
    return {
        # With a role and without; through the element's own IR element and a neighbour.
        "_TraceLink": trace.to_ir("lanelet2", 7) + trace.from_ir("road/main", "lanelet2"),
        "_TraceTranslation": (trace.translate("lanelet2", 7, "sumo")
                              + trace.translate("lanelet2", 8, "sumo")),
        "_CarlaPackage": [small.export_carla(folder / "carla")],
        "_PointCloudMap": [small.export_pointcloud_map(folder / "autoware")],
        "_Structure": [m.structure("main/bridge/0"), m.structure("under/tunnel/0")],
        "_Support": m.structure("main/bridge/0")["supports"],
        "_GradeSeparation": separations,
        "_Interchange": [m.interchange("link")],
        "_Site": [m.site(site) for site in m.site_ids()],
        "_LandCover": [m.land_cover(cover) for cover in m.land_cover_ids()],
        "_DesignStandard": [corridor.standard],
        "_PlanRoad": corridor.plan().roads,
    }


def test_every_dict_the_module_returns_is_as_the_stubs_type_it(tmp_path):
    stubs = stub_dicts()
    results = dict_results(tmp_path)
    assert sorted(results) == sorted(stubs)
    for name, found in results.items():
        assert found, name
        for result in found:
            assert typed_as(result, stubs[name]), (name, result)


def public_callables():
    """(name, object) of every public function, class, method and property of the package."""
    for name in sorted(n for n in dir(korvane) if not n.startswith("_")):
        value = getattr(korvane, name)
        if inspect.ismodule(value) or not callable(value):
            continue
        yield name, value
        if isinstance(value, type) and value.__module__ == "korvane":
            for attr in vars(value):
                if not attr.startswith("_"):  # methods and properties
                    yield f"{name}.{attr}", getattr(value, attr)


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



def parameters_of(value) -> list[str]:
    """The parameters a caller names: a class's are its constructor's, and a class that
    cannot be made (or an exception class, whose are Exception's) has none."""
    if isinstance(value, type) and (issubclass(value, BaseException) or not constructs(value)):
        return []
    try:
        signature = inspect.signature(value)
    except (TypeError, ValueError):  # a property
        return []
    return [name for name in signature.parameters if name not in ("self", "cls")]


@pytest.mark.parametrize("name", sorted(CALLABLES))
def test_every_parameter_is_named_in_its_docstring(name):
    """Each in backquotes, as `help()` and the stubs show it: a class's constructor in the
    class's docstring."""
    value = CALLABLES[name]
    doc = inspect.getdoc(value) or ""
    missing = [p for p in parameters_of(value) if f"`{p}`" not in doc]
    assert not missing, f"{name} does not say what {', '.join(missing)} is"
