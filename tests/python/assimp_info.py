"""What `assimp info` (Debian assimp-utils, installed by tools/test.sh) reads of a model file:
its totals, its named materials and the nodes under the root."""

import dataclasses
import re
import shutil
import subprocess


@dataclasses.dataclass
class AssimpInfo:
    totals: dict[str, int]
    materials: list[str]
    nodes: dict[str, list[int]]  # node name -> the meshes it holds
    mesh_faces: list[int]  # faces of each mesh assimp made, in its order


def assimp() -> str:
    found = shutil.which("assimp")
    assert found, "assimp is missing: tools/test.sh installs it (Debian assimp-utils)"
    return found


def assimp_info(path) -> AssimpInfo:
    run = subprocess.run([assimp(), "info", str(path)], check=True, capture_output=True,
                         text=True, timeout=60)
    out = run.stdout
    assert "Importing file ...                   OK" in out, out
    totals = {key: int(value)
              for key, value in re.findall(r"^([A-Z][A-Za-z ()]*?):\s+(\d+)\s*$", out, re.M)}
    materials = re.findall(r"^    '([^']*)' \(prop\)", out, re.M)
    mesh_faces = [int(faces) for faces in
                  re.findall(r"^\s+\d+ \(.*\): \[\d+ / \d+ / (\d+) \|", out, re.M)]
    nodes = {}
    hierarchy = out.split("Node hierarchy:", 1)[1]
    for name, meshes in re.findall(r"^[├└]╴(.*?)(?: \(mesh ([\d, ]+)\))?$", hierarchy, re.M):
        nodes[name] = [int(m) for m in meshes.split(",")] if meshes else []
    return AssimpInfo(totals, materials, nodes, mesh_faces)
