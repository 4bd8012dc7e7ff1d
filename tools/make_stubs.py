#!/usr/bin/env python3
"""Writes python/korvane/_korvane.pyi from the extension's own tables in src/module/.

Nothing is built or imported: the tool reads the C++ sources. A class is its
`bind::Class<...> x_class("Name", &define_x)` and its ClassDef (docstring, constructor,
methods, getters); the Map's and the Trace's methods, and the module's functions, are those
their files register (`bind::MethodGroup`), in the order of the class's list of names. A
member's parameters come from its signature table (`bind::signature`, `bind::arg<C>`), each
annotated with its converter's `annotation` (src/module/bind/convert.hpp; "{}" in a
template's stands for its converters' own) and shown with its default as Python writes it;
its return type from `bind::returns("...")`; its docstring from the source. `__all__` lists
what the module adds, in its order, so that `from korvane import Map` is typed; the dicts the
module returns are TypedDicts of the stubs' own (DICT_TYPES), and a class without a
constructor has one that no call can satisfy (NO_CONSTRUCTOR).

    python3 tools/make_stubs.py            write the stubs
    python3 tools/make_stubs.py --check    exit 1, saying so, when the stubs differ
"""

from __future__ import annotations

import dataclasses
import difflib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[1]
STUBS = ROOT / "python" / "korvane" / "_korvane.pyi"
LINE = 99

HEADER = (
    "# The _korvane extension's type stubs, made by tools/make_stubs.py from the signature\n"
    "# tables in src/module/: do not edit them by hand.\n")


class StubError(Exception):
    """Something in the sources the tool cannot read; says what and where."""


# ---- C++ text --------------------------------------------------------------------------

LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "'": "'", "\\": "\\"}


def string_value(text: str) -> str:
    """The value of adjacent C++ string literals (UTF-8): "a\\n" "b" -> 'a\\nb'."""
    rest = LITERAL.sub("", text).strip()
    if rest:
        raise StubError(f"not a string literal: {text.strip()[:60]}")
    out = bytearray()
    for body in LITERAL.findall(text):
        for part in re.split(r"(\\(?:x[0-9a-fA-F]{2}|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.))", body):
            if not part.startswith("\\"):
                out += part.encode("utf-8")
            elif part[1] == "x":
                out.append(int(part[2:], 16))
            elif part[1] in "uU" and len(part) > 2:
                out += chr(int(part[2:], 16)).encode("utf-8")
            elif part[1] in ESCAPES:
                out += ESCAPES[part[1]].encode("utf-8")
            else:
                raise StubError(f"an escape the tool does not read: {part}")
    return out.decode("utf-8")


def code(text: str, start: int = 0, opens: str = "([{", closes: str = ")]}"):
    """(position, character, bracket depth) of every character of `text` from `start` that is
    not inside a string or character literal; a bracket counts at its own depth's outside."""
    depth, quote, i = 0, None, start
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif c in "\"'":
            quote = c
        else:
            if c in closes:
                depth -= 1
            yield i, c, depth
            if c in opens:
                depth += 1
        i += 1


def closing(text: str, at: int) -> int:
    """The position of the bracket closing the one at `at`."""
    for i, c, depth in code(text, at):
        if depth == 0 and i > at and c in ")]}":
            return i
    raise StubError(f"unbalanced brackets after {text[at:at + 60]!r}")


def split_top(text: str, angles: bool = False) -> list[str]:
    """The comma-separated parts of `text` outside brackets and strings."""
    brackets = ("([{<", ")]}>") if angles else ("([{", ")]}")
    cuts = [i for i, c, depth in code(text, 0, *brackets) if c == "," and depth == 0]
    parts = [text[a + 1:b] for a, b in zip([-1] + cuts, cuts + [len(text)])]
    return [p.strip() for p in parts if p.strip()]


def assigned(text: str, target: str) -> str | None:
    """What `target = ...;` assigns in `text`, read to the first ';' outside string literals."""
    match = re.search(re.escape(target) + r"\s*=\s*", text)
    if not match:
        return None
    for i, c, _ in code(text, match.end()):
        if c == ";":
            return text[match.end():i].strip()
    raise StubError(f"no end to {target} = ...")


def calls(text: str, head: str):
    """(match, argument text) of every call whose start matches the pattern `head`, which ends
    at the opening bracket."""
    for match in re.finditer(head, text):
        open_at = match.end() - 1
        yield match, text[open_at + 1:closing(text, open_at)]


def no_comments(text: str) -> str:
    """The text with // comments blanked (string and character literals kept)."""
    return re.sub(r"""//[^\n]*|("(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')""",
                  lambda m: m.group(1) or "", text)


# ---- converters and their annotations --------------------------------------------------

@dataclasses.dataclass
class Converter:
    parameters: list[str]   # template parameter names
    base: str | None        # the base-clause type, unparsed
    annotation: str | None
    rest: bool


def read_converters(sources: dict[str, str]) -> dict[str, Converter]:
    found = {}
    head = r"(?:template <([^>]*)>\s*)?struct (\w+)\s*(?::\s*([^{;]+?))?\s*\{"
    for text in sources.values():
        for match in re.finditer(head, text):
            body = text[match.end() - 1:closing(text, match.end() - 1)]
            if "annotation" not in body and "is_rest" not in body:
                continue
            annotation = re.search(r'\bannotation = "([^"]*)"', body)
            parameters = [p.split()[-1].lstrip("&.") for p in split_top(match.group(1) or "")]
            base = match.group(3)
            if base:
                base = re.sub(r"^(public|private)\s+", "", base.strip())
            found[match.group(2)] = Converter(parameters, base,
                                              annotation and annotation.group(1),
                                              "is_rest" in body)
    return found


def parse_type(text: str) -> tuple[str, list[str]]:
    """('List', ['bind::Point']) for 'bind::List<bind::Point>'."""
    text = re.sub(r"\s+", " ", text.strip())
    name, _, rest = text.partition("<")
    name = name.strip().removeprefix("bind::")
    if not rest:
        return name, []
    return name, split_top(rest[:rest.rindex(">")], angles=True)


@dataclasses.dataclass
class Shown:
    annotation: str
    rest: bool
    kind: str  # the converter a default is written for: "Float", "UInt64", ...


class Types:
    def __init__(self, converters, aliases, classes):
        self.converters = converters
        self.aliases = aliases
        self.classes = classes

    def shown(self, text: str, bound: dict[str, Shown] | None = None) -> Shown:
        name, args = parse_type(text)
        if bound and name in bound and not args:
            return bound[name]
        if name in self.aliases and not args:
            return self.shown(self.aliases[name])
        if name in self.classes and not args:
            return Shown(self.classes[name], False, "Record")
        converter = self.converters.get(name)
        if converter is None:
            raise StubError(f"no converter {name} with an annotation (bind/convert.hpp)")
        shown_args = [self.shown(a, bound) for a in args]
        inner = dict(zip(converter.parameters, shown_args))
        inherited = self.shown(converter.base, inner) if converter.base else None
        annotation = converter.annotation
        if annotation is None:
            if inherited is None:
                raise StubError(f"the converter {name} names no annotation")
            annotation = inherited.annotation
        elif "{}" in annotation:
            annotation = annotation.replace("{}", ", ".join(s.annotation for s in shown_args))
        rest = converter.rest or bool(inherited and inherited.rest)
        return Shown(annotation, rest, name)


# Converters whose defaults are numbers held as floats, whatever their literal: a point's
# (0, 0, 0) is shown (0.0, 0.0, 0.0), as the module shows it.
FLOAT_KINDS = ("Float", "Number", "PointOf", "PairOf")


def default_text(expression: str, shown: Shown, where: str) -> str:
    """The default as Python writes it, as bind/signature_text.hpp shows it: `None`, `()` for
    an empty list, `True`, a quoted text, a number, or a tuple of those (a braced list such
    as `bind::Vec3{0.0, 0.0, 0.0}` or `EndsArg::Default{"end", "start"}`)."""
    expression = expression.strip().removeprefix("bind::")
    if expression == "none_default":
        return "None"
    if expression == "empty_default":
        return "()"
    if expression in ("true", "false"):
        return expression.capitalize()
    if expression.startswith('"'):
        return '"' + string_value(expression) + '"'
    if re.fullmatch(r"-?[0-9.]+", expression):
        if shown.kind in FLOAT_KINDS:
            return repr(float(expression))
        if shown.kind == "UInt64":
            return str(int(expression))
    braced = re.fullmatch(r"[\w:]+\{(.*)\}", expression, re.S)
    if braced:
        items = [default_text(item, shown, where) for item in split_top(braced.group(1))]
        return "(" + ", ".join(items) + ("," if len(items) == 1 else "") + ")"
    raise StubError(f"{where}: cannot show the default {expression}")


# ---- members --------------------------------------------------------------------------

@dataclasses.dataclass
class Member:
    kind: str         # "method", "static_method", "function", "getter", "constructor"
    name: str
    params: list[str]
    returns: str
    doc: str | None


# A list of member names in the order a class presents them: `kMapMethodOrder` and the like.
ORDER_LIST = re.compile(r"constexpr std::string_view (\w+)\[\] = \{([^}]*)\};")


def order_list(file: str, name: str) -> list[str]:
    """The names of the order list `name` in src/module/`file`, those still to come included:
    the one source of a class's method order, for the stubs and the tests alike."""
    text = no_comments((ROOT / "src" / "module" / file).read_text(encoding="utf-8"))
    for match in ORDER_LIST.finditer(text):
        if match.group(1) == name:
            return [string_value(s) for s in split_top(match.group(2))]
    raise StubError(f"src/module/{file}: no order list {name}")


class Source:
    """What one file declares: signature tables, members, groups, order lists, ClassDefs."""

    def __init__(self, path: str, text: str, types: Types, constants: dict[str, str]):
        self.path = path
        self.text = text
        self.types = types
        self.constants = constants
        self.signatures = {}
        for match, args in calls(text, r"constexpr auto (\w+)\s*=\s*bind::signature\("):
            self.signatures[match.group(1)] = split_top(args)
        self.members: dict[str, Member] = {}
        member_head = (r"(?:extern )?const bind::(?:Method|Getter|Constructor) (\w+)\s*=\s*"
                       r"bind::(method|static_method|function|getter|constructor)<([^>]*)>\(")
        for match, args in calls(text, member_head):
            self.members[match.group(1)] = self.member(match.group(2), match.group(3), args)
        self.inline_constructors = {}
        for match, _ in calls(text, r"def\.constructor = bind::constructor<([^>]*)>\("):
            self.inline_constructors[match.start()] = self.member("constructor", match.group(1),
                                                                  "")
        self.groups = {}
        for match in re.finditer(r"bind::MethodGroup \w+\((\w+),\s*\{([^}]*)\}\);", text):
            names = [n.strip().lstrip("&") for n in match.group(2).split(",") if n.strip()]
            self.groups.setdefault(match.group(1), []).extend(names)
        self.orders = {}
        for match in ORDER_LIST.finditer(text):
            self.orders[match.group(1)] = [string_value(s) for s in split_top(match.group(2))]

    def where(self, name: str) -> str:
        return f"src/module/{self.path}: {name}"

    def params(self, signature: str, method: bool) -> tuple[str, list[str]]:
        if signature not in self.signatures:
            raise StubError(self.where(f"no signature table {signature} in this file"))
        table = self.signatures[signature]
        name = string_value(table[0])
        params = ["self"] if method else []
        for arg in table[1:]:
            match = re.fullmatch(r"(?:bind::)?arg<(.*)>\((.*)\)", arg, re.S)
            if not match:
                raise StubError(self.where(f"{name}: a parameter that is no bind::arg: {arg}"))
            parts = split_top(match.group(2))
            pname = string_value(parts[0])
            shown = self.types.shown(match.group(1))
            if shown.rest:
                params.append(f"*{pname}: {shown.annotation}")
            elif len(parts) == 1:
                params.append(f"{pname}: {shown.annotation}")
            else:
                default = default_text(parts[1], shown, self.where(f"{name}({pname})"))
                params.append(f"{pname}: {shown.annotation} = {default}")
        return name, params

    def member(self, kind: str, template_args: str, args: str) -> Member:
        targs = [a.strip() for a in template_args.split(",")]
        parts = split_top(args)
        if kind == "constructor":
            _, params = self.params(targs[1], method=False)
            return Member(kind, "__init__", ["self"] + params, "None", None)
        if kind == "getter":
            if len(parts) != 3:
                raise StubError(self.where(f"a getter of {len(parts)} arguments: {args[:60]}"))
            return Member(kind, string_value(parts[0]), ["self"],
                          returns_of(parts[1], self.where(parts[0])),
                          self.doc(parts[2]))
        if len(parts) < 2:
            raise StubError(self.where(f"{targs[1]}: bind::returns and a docstring wanted"))
        name, params = self.params(targs[1], method=kind == "method")
        return Member(kind, name, params, returns_of(parts[0], self.where(name)),
                      self.doc(parts[1]))

    def doc(self, text: str) -> str:
        text = text.strip()
        if re.fullmatch(r"\w+", text):
            if text not in self.constants:
                raise StubError(self.where(f"no docstring constant {text}"))
            return self.constants[text]
        return string_value(text)


def returns_of(text: str, where: str) -> str:
    match = re.fullmatch(r'bind::returns\(("(?:[^"\\]|\\.)*")\)', text.strip())
    if not match:
        raise StubError(f"{where}: bind::returns(\"...\") wanted, not {text.strip()[:40]}")
    return string_value(match.group(1))


@dataclasses.dataclass
class ClassStub:
    name: str
    doc: str
    members: list[Member]


def read_sources() -> tuple[list[ClassStub], list[Member]]:
    module = ROOT / "src" / "module"
    sources = {p.relative_to(module).as_posix(): no_comments(p.read_text(encoding="utf-8"))
               for p in sorted(module.rglob("*")) if p.suffix in (".hpp", ".cpp")}
    converters = read_converters(sources)
    aliases, classes, constants = {}, {}, {}
    for text in sources.values():
        for match in re.finditer(r"\busing (\w+) =\s*([^;]+);", text):
            aliases[match.group(1)] = match.group(2)
        for match in re.finditer(r'bind::Class<\w+> (\w+)\("(\w+)",\s*&(\w+)\)', text):
            classes[match.group(1)] = match.group(2)
    types = Types(converters, aliases, classes)
    files = {}
    for path, text in sources.items():
        file_constants = {}
        for match in re.finditer(r"constexpr const char\* (\w+) =\s*((?:\s*\"(?:[^\"\\]|\\.)*\")+);",
                                 text):
            file_constants[match.group(1)] = string_value(match.group(2))
        files[path] = Source(path, text, types, file_constants)
        constants.update(file_constants)

    def member(var: str, here: Source) -> Member:
        if var in here.members:
            return here.members[var]
        found = [s.members[var] for s in files.values() if var in s.members]
        if len(found) != 1:
            raise StubError(here.where(f"{var} names {len(found)} members"))
        return found[0]

    def registered(list_name: str, order_name: str, here: Source) -> list[Member]:
        order = here.orders.get(order_name)
        if order is None:
            raise StubError(here.where(f"no order list {order_name}"))
        found = {}
        for source in files.values():
            for var in source.groups.get(list_name, []):
                m = member(var, source)
                if m.name not in order:
                    raise StubError(source.where(f"{m.name} is missing from {order_name}"))
                found[m.name] = m
        return [found[name] for name in order if name in found]

    def class_stub(var: str) -> ClassStub:
        name = classes[var]
        define = re.search(rf'bind::Class<\w+> {var}\("{name}",\s*&(\w+)\)',
                           "".join(sources.values())).group(1)
        here = next(s for s in files.values()
                    if re.search(rf"bind::ClassDef {define}\(\) \{{", s.text))
        start = re.search(rf"bind::ClassDef {define}\(\) \{{", here.text)
        body = here.text[start.end() - 1:closing(here.text, start.end() - 1)]
        doc_text = assigned(body, "def.doc")
        doc = here.doc(doc_text) if doc_text else ""
        members = []
        ctor = re.search(r"def\.constructor = ([^;]+);", body)
        if ctor:
            text = ctor.group(1).strip()
            if text.startswith("bind::constructor<"):
                members.append(here.inline_constructors[start.end() - 1 + ctor.start()])
            else:
                members.append(member(text, here))
        methods = re.search(r"def\.methods = ([^;]+);", body)
        if methods:
            text = methods.group(1).strip()
            listed = re.fullmatch(r"(\w+)\.in_order\((\w+)\)", text)
            if listed:
                members += registered(listed.group(1), listed.group(2), here)
            else:
                members += [member(v.strip().lstrip("&"), here)
                            for v in text.strip("{}").split(",") if v.strip()]
        getters = re.search(r"def\.getters = ([^;]+);", body)
        if getters:
            members += [member(v.strip().lstrip("&"), here)
                        for v in getters.group(1).strip("{}").split(",") if v.strip()]
        return ClassStub(name, doc, members)

    module_file = files["module.cpp"]
    class_list = re.search(r"classes\[\] = \{([^}]*)\}", module_file.text).group(1)
    stubs = [class_stub(v.strip().lstrip("&")) for v in class_list.split(",") if v.strip()]
    listed = re.search(r"(\w+)\.in_order\((\w+)\)", module_file.text)
    functions = registered(listed.group(1), listed.group(2), module_file)
    return stubs, functions


# ---- writing ---------------------------------------------------------------------------

def docstring(doc: str, indent: str) -> list[str]:
    text = doc.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    if text.endswith('"'):
        text = text[:-1] + '\\"'
    lines = text.split("\n")
    out = [f'{indent}"""{lines[0]}']
    out += [f"{indent}{line}" if line else "" for line in lines[1:]]
    out[-1] += '"""'
    return out


def definition(indent: str, member: Member, tail: str) -> list[str]:
    params = ", ".join(member.params)
    one = f"{indent}def {member.name}({params}) -> {member.returns}{tail}"
    if len(one) <= LINE:
        return [one]
    close = f"{indent}) -> {member.returns}{tail}"
    middle = f"{indent}    {params}"
    if len(middle) <= LINE:
        return [f"{indent}def {member.name}(", middle, close]
    return [f"{indent}def {member.name}("] + [f"{indent}    {p}," for p in member.params] + [close]


def member_lines(indent: str, member: Member) -> list[str]:
    # A constructor, or a callable whose docstring is its signature alone, has no body to show.
    if member.kind == "constructor" or not member.doc:
        return definition(indent, member, ": ...")
    out = []
    if member.kind == "getter":
        out.append(f"{indent}@property")
    elif member.kind == "static_method":
        out.append(f"{indent}@staticmethod")
    out += definition(indent, member, ":")
    out += docstring(member.doc or "", indent + "    ")
    return out


# The dicts the module returns, as TypedDicts with their keys in the order the bodies set
# them: types of the stubs alone, so their names begin with "_" (the module has no such
# classes). A member returns one by naming it in its `bind::returns` ("list[_TraceLink]").
POINT = "tuple[float, float, float]"
SPAN = "tuple[str, float, float]"
DICT_TYPES = {
    # Trace.to_ir and Trace.from_ir, Trace.translate (trace_query_methods.cpp).
    "_TraceLink": [("ir", "str"), ("ref", "str"), ("rel", "str"), ("role", "str | None")],
    "_TraceTranslation": [("ref", "str"), ("ir", "str"), ("rel", "str"),
                          ("role", "str | None"), ("via", "str | None")],
    # Map.export_carla and Map.export_pointcloud_map (map_carla.cpp).
    "_CarlaPackage": [("descriptor", "str"), ("script", "str"), ("obj", "str"), ("fbx", "str"),
                      ("xodr", "str"), ("props", "str | None"), ("furniture", "str | None"),
                      ("map_logic", "str | None"), ("lights", "int"), ("signs", "int"),
                      ("meshes", "int"), ("triangles", "int"), ("labels", "dict[str, int]"),
                      ("textures", "list[str]")],
    "_PointCloudMap": [("directory", "str"), ("metadata", "str"), ("cells", "int"),
                       ("points", "int")],
    # Map.structure (a bridge's keys, then a tunnel's, each only for its kind) and
    # Map.grade_separations (map_structures.cpp).
    "_Structure": [("name", "str | None"), ("kind", 'Literal["bridge", "tunnel"]'),
                   ("form", "str"), ("carries", f"list[{SPAN}]"),
                   ("outline", f"list[{POINT}]"), ("material", "NotRequired[str]"),
                   ("deck_depth", "NotRequired[float]"),
                   ("supports", "NotRequired[list[_Support]]"),
                   ("clear_height", "NotRequired[float]"), ("lining", "NotRequired[float]"),
                   ("lighting", "NotRequired[bool]"),
                   ("portals", f"NotRequired[list[tuple[str, float, {POINT}, {POINT}]]]")],
    "_Support": [("kind", "str"), ("footprint", f"list[{POINT}]"), ("base", "float | None")],
    "_GradeSeparation": [("id", "str"), ("over", SPAN), ("under", f"{SPAN} | str"),
                         ("via", "str")],
    # Map.interchange (map_interchanges.cpp), Map.site and Map.land_cover
    # (map_land_queries.cpp).
    "_Interchange": [("name", "str | None"), ("kind", "str"), ("junctions", "list[str]"),
                     ("roads", "list[str]"), ("structures", "list[str]")],
    "_Site": [("name", "str | None"), ("kind", "str"), ("land_covers", "list[str]"),
              ("surfaces", "list[str]"), ("roads", "list[str]")],
    "_LandCover": [("kind", "str"), ("site", "str | None"), ("draped_on", "str | None"),
                   ("outline", f"list[{POINT}]")],
    # Corridor.standard (corridor_class.cpp: environment::kStandardFields) and
    # CorridorPlan.roads (corridor_plan_class.cpp).
    "_DesignStandard": [(key, "float") for key in (
        "design_speed", "min_radius", "max_grade", "crest_radius", "sag_radius", "lane_width",
        "outer_shoulder", "inner_shoulder", "median", "deceleration", "acceleration", "taper")],
    "_PlanRoad": [("name", "str"), ("points", f"list[{POINT}]"), ("form", "str"),
                  ("type", "str"), ("lanes", "int"), ("speed_limit_kph", "float | None"),
                  ("corridor", "bool")],
}

# What a class without a constructor shows in the place of one: an argument no value can be
# given for, so that calling the class is a type error, as it is a TypeError at run time.
NO_CONSTRUCTOR = "made_by_korvane_only"


def names_list(names: list[str]) -> list[str]:
    """`__all__ = [...]`, its names filling lines of at most LINE characters."""
    out, line = ["__all__ = ["], "   "
    for name in names:
        item = f' "{name}",'
        if len(line) + len(item) > LINE:
            out.append(line)
            line = "   "
        line += item
    return out + [line, "]"]


def dict_types_named(text: str) -> set[str]:
    """The names of DICT_TYPES an annotation names."""
    return {name for name in re.findall(r"\b_[A-Z]\w*", text)}


def check_dict_types(classes: list[ClassStub], functions: list[Member]) -> None:
    """Every dict type a member returns is in DICT_TYPES, and every one there is returned."""
    members = [m for cls in classes for m in cls.members] + functions
    returned = {name for m in members for name in dict_types_named(m.returns)}
    unknown = returned - set(DICT_TYPES)
    if unknown:
        raise StubError(f"{', '.join(sorted(unknown))}: returned, but not in DICT_TYPES")
    reached, waiting = set(), list(returned)
    while waiting:
        name = waiting.pop()
        if name not in reached:
            reached.add(name)
            waiting += [n for _, a in DICT_TYPES[name] for n in dict_types_named(a)]
    unused = set(DICT_TYPES) - reached
    if unused:
        raise StubError(f"{', '.join(sorted(unused))}: in DICT_TYPES, but returned by nothing")


def generate() -> str:
    classes, functions = read_sources()
    check_dict_types(classes, functions)
    # The module adds its docstring and version first, then the classes and the functions.
    body = ["__version__: str"]
    body += names_list(["__doc__", "__version__"] + [c.name for c in classes]
                       + [f.name for f in functions])
    body.append("")
    for name, keys in DICT_TYPES.items():
        body.append(f"class {name}(TypedDict):")
        body += [f"    {key}: {annotation}" for key, annotation in keys]
        body.append("")
    for cls in classes:
        body += ["@final", f"class {cls.name}:"]
        body += docstring(cls.doc, "    ")
        body.append("")
        if not any(member.kind == "constructor" for member in cls.members):
            body.append(f"    def __init__(self, *, {NO_CONSTRUCTOR}: Never) -> None: ...")
        for member in cls.members:
            body += member_lines("    ", member)
        body.append("")
    for function in functions:
        body += member_lines("", function)
        body.append("")
    text = "\n".join(body).rstrip("\n") + "\n"
    imports = []
    if re.search(r"\bpathlib\.", text):
        imports.append("import pathlib")
    if re.search(r"\bSequence\[", text):
        imports.append("from collections.abc import Sequence")
    if re.search(r"\bPathLike\[", text):
        imports.append("from os import PathLike")
    typing = [name for name in ("Any", "Literal", "Never", "NotRequired")
              if re.search(rf"\b{name}\b", text)]
    imports.append(f"from typing import {', '.join(typing + ['TypedDict', 'final'])}")
    return HEADER + "\n" + "\n".join(imports) + "\n\n" + text


def main(argv: list[str]) -> int:
    try:
        text = generate()
    except StubError as error:
        print(f"make_stubs: {error}", file=sys.stderr)
        return 2
    if "--check" in argv:
        current = STUBS.read_text(encoding="utf-8")
        if current == text:
            return 0
        sys.stderr.writelines(difflib.unified_diff(
            current.splitlines(True), text.splitlines(True), str(STUBS), "generated"))
        print("make_stubs: the stubs differ from the sources; run python3 tools/make_stubs.py",
              file=sys.stderr)
        return 1
    STUBS.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
