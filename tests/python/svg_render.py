"""Our SVG documents read back by other programs: parsed by ElementTree and lxml, and drawn by
Chromium (Debian's `chromium-headless-shell`, installed by tools/test.sh), the one renderer at
hand that honours the style sheet's `var()` colours.

    root = parse(svg)                               # the document, checked well-formed
    shapes(root)                                    # [(tag, class, element)] of the drawing
    image = render_png(svg, tmp_path)               # a PIL image of the document's size
    check_legend_colours(root, image)               # each swatch in its style sheet colour
"""

from __future__ import annotations

import math
import re
import shutil
import subprocess
import xml.etree.ElementTree as ET

from lxml import etree
from PIL import Image

SVG = "{http://www.w3.org/2000/svg}"


def parse(svg: str) -> ET.Element:
    """The document's root, after checking it is one well-formed SVG document."""
    assert svg.startswith("<svg ") and svg.endswith("</svg>")
    etree.fromstring(svg.encode("utf-8"))
    root = ET.fromstring(svg)
    assert root.tag == SVG + "svg"
    return root


def shapes(root: ET.Element) -> list[tuple[str, str, ET.Element]]:
    """(tag without namespace, class, element) of every shape in the drawing, in document order,
    looking through the level groups; the legend left out. None in a document with nothing
    to draw."""
    drawing = next((g for g in root.findall(SVG + "g") if g.get("class") is None), None)
    out = []
    if drawing is None:
        assert root.find(SVG + "text").get("class") == "kv-empty"
        return out
    for element in drawing.iter():
        tag = element.tag.removeprefix(SVG)
        if tag != "g":
            out.append((tag, element.get("class"), element))
    return out


def points(element: ET.Element) -> list[str]:
    """A polyline's or polygon's points as the document writes them ("x,y")."""
    return element.get("points").split()


def counted(count: int, one: str, many: str) -> str:
    """A count as the drawings' notes write it, its noun agreeing with it: "1 road", "3 roads"."""
    return f"{count} {one if count == 1 else many}"


def description(root: ET.Element) -> str:
    return root.find(SVG + "desc").text


def chromium() -> str:
    found = shutil.which("chromium-headless-shell")
    assert found, "chromium-headless-shell is missing: tools/test.sh installs it (Debian package)"
    return found


def render_png(svg: str, directory) -> Image.Image:
    """The document drawn by Chromium in a window of its width and height (rounded up)."""
    root = parse(svg)
    width, height = (math.ceil(float(root.get(key))) for key in ("width", "height"))
    source = directory / "drawing.svg"
    source.write_text(svg, encoding="utf-8")
    target = directory / "drawing.png"
    subprocess.run([chromium(), "--no-sandbox", "--hide-scrollbars", "--disable-gpu",
                    f"--screenshot={target}", f"--window-size={width},{height}",
                    source.as_uri()],
                   check=True, capture_output=True, timeout=60)
    image = Image.open(target).convert("RGB")
    assert image.size == (width, height)
    return image


def style_rules(root: ET.Element) -> dict[str, dict[str, str]]:
    """Each single-class rule of the document's style sheet: class -> property -> value."""
    sheet = root.find(SVG + "style").text
    rules = {}
    for selector, body in re.findall(r"\.([\w-]+)\{([^}]*)\}", sheet):
        rules[selector] = dict(part.split(":", 1) for part in body.split(";") if part)
    return rules


def colour_of(value: str) -> tuple[int, int, int]:
    """A style sheet colour as drawn over white: "var(--x,#rrggbb)" or "var(--x,rgba(...))"."""
    fallback = re.fullmatch(r"var\(--[\w-]+,(.*)\)", value).group(1)
    if fallback.startswith("#"):
        return tuple(int(fallback[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b, a = (float(v) for v in re.fullmatch(r"rgba\((.*)\)", fallback).group(1).split(","))
    return tuple(round(255 + a * (c - 255)) for c in (r, g, b))


def check_legend_colours(root: ET.Element, image: Image.Image) -> int:
    """Every legend swatch that covers whole pixels shows its class's colour from the style
    sheet (within 3 per channel); returns how many were checked."""
    rules = style_rules(root)
    legend = next(g for g in root.findall(SVG + "g") if g.get("class") == "kv-legend")
    checked = 0
    for swatch in legend:
        tag = swatch.tag.removeprefix(SVG)
        if tag == "text":
            continue
        merged = {}
        for name in swatch.get("class").split():
            merged.update(rules.get(name, {}))
        if tag == "line":
            if float(merged.get("stroke-width", "1")) < 1:
                continue  # a hairline is blended with the paper
            x, y = float(swatch.get("x1")) + 1.5, float(swatch.get("y1"))
            wanted = colour_of(merged["stroke"])
        elif tag == "rect":
            x = float(swatch.get("x")) + float(swatch.get("width")) / 2
            y = float(swatch.get("y")) + float(swatch.get("height")) / 2
            wanted = colour_of(merged["fill"])
        else:
            x, y = float(swatch.get("cx")), float(swatch.get("cy"))
            wanted = colour_of(merged["fill"])
        got = image.getpixel((int(x), int(y)))
        assert all(abs(a - b) <= 3 for a, b in zip(got, wanted)), (swatch.get("class"), got,
                                                                   wanted)
        checked += 1
    return checked
