#!/usr/bin/env python3
"""Written by korvane beside the package for Town. Imports it into a CARLA UE5
checkout and gives the level a sky.

    python TownPackage.py [--carla ROOT] [--engine DIR] [--launch]

--carla is the CARLA checkout (the one with Unreal/CarlaUnreal in it) and --engine
the Unreal Engine it was built against. Each is taken from the option, else from the
environment (CARLA_ROOT, CARLA_UNREAL_ENGINE_PATH), else from what the package was
exported with. Run this with the interpreter that has `korvane` and CARLA's own
`carla` module: CARLA's Import.py needs the second and is run with the same one.
"""

import argparse
import os
import shutil
import subprocess
import sys
from pathlib import Path

PACKAGE = "TownPackage"
MAP = "Town"
CARLA_ROOT = "C:\\CARLA\\UE5 \"dev\"\t\x01é\udcff"
ENGINE = None
SUN_ALTITUDE = 12.5
SUN_AZIMUTH = -50
#: Whether the package wears its own textures rather than CARLA's materials,
#: and so needs them fetched.
OWN_TEXTURES = False
#: Whether the package has traffic lights, signs or a town of props to stand
#: in the level.
FURNITURE = True
#: Whether the map has rivers, lakes or ponds for the descriptor's water
#: materials to go on.
WATER = False


def _remove(path):
    """Removes a file, a link (never what it points to) or a whole folder."""
    if path.is_symlink() or path.is_file():
        path.unlink()
    elif path.is_dir():
        shutil.rmtree(path)


def main(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--carla", default=os.environ.get("CARLA_ROOT", CARLA_ROOT),
                        help="the CARLA checkout")
    parser.add_argument("--engine",
                        default=os.environ.get("CARLA_UNREAL_ENGINE_PATH", ENGINE),
                        help="the Unreal Engine directory")
    parser.add_argument("--no-textures", action="store_true",
                        help="do not fetch the package's textures")
    parser.add_argument("--no-sky", action="store_true",
                        help="leave the level without a sky")
    parser.add_argument("--no-furniture", action="store_true",
                        help="leave the lights and signs unplaced")
    parser.add_argument("--no-water", action="store_true",
                        help="leave the water in its flat colours")
    parser.add_argument("--launch", action="store_true",
                        help="start the CARLA server on the map afterwards")
    args = parser.parse_args(argv)
    if not args.carla or not args.engine:
        parser.error("say where CARLA and its engine are: --carla and --engine, "
                     "or CARLA_ROOT and CARLA_UNREAL_ENGINE_PATH")

    carla = Path(os.path.abspath(args.carla))
    engine = Path(os.path.abspath(args.engine))
    project = carla / "Unreal" / "CarlaUnreal" / "CarlaUnreal.uproject"
    importer = carla / "Util" / "Tools" / "Import.py"
    if not project.is_file():
        sys.exit("no CarlaUnreal.uproject under %s" % carla)
    if not importer.is_file():
        sys.exit("no Util/Tools/Import.py under %s: is this the UE5 branch?" % carla)

    try:
        import korvane
    except ImportError:
        sys.exit("this needs the `korvane` package in the interpreter it is run with")

    here = Path(os.path.abspath(__file__)).parent
    if OWN_TEXTURES and not args.no_textures:
        try:
            fetched = korvane.fetch_textures(str(here / MAP))
            print("%d textures fetched" % len(fetched))
        except korvane.TextureError as error:
            print("warning: %s" % error, file=sys.stderr)

    imports = carla / "Import"
    if os.path.realpath(here) != os.path.realpath(imports):
        print("copying the package into %s" % imports)
        try:
            _remove(imports / MAP)
        except OSError:
            pass
        shutil.copytree(here / MAP, imports / MAP)
        shutil.copy2(here / (PACKAGE + ".json"), imports / (PACKAGE + ".json"))

    content = carla / "Unreal" / "CarlaUnreal" / "Content" / PACKAGE
    if content.exists() or content.is_symlink():
        print("removing the previous import at %s" % content)
        _remove(content)

    dist = carla / "Util" / "DockerUtils" / "dist"
    dist.mkdir(parents=True, exist_ok=True)
    recast = dist / "RecastBuilder"
    if not recast.exists():
        pattern = "Build/*/_deps/recastnavigation-build/RecastBuilder/RecastBuilder*"
        builds = sorted(path for path in carla.glob(pattern)
                        if path.is_file() and os.access(path, os.X_OK))
        if builds:
            shutil.copy2(builds[0], recast)
            print("staged %s" % builds[0])
        else:
            print("warning: no RecastBuilder under %s/Build, so no pedestrian navigation "
                  "will be built" % carla, file=sys.stderr)
    shutil.copy2(imports / MAP / (MAP + ".obj"), dist / (MAP + ".obj"))

    own = imports / (PACKAGE + ".json")
    aside = [path for path in sorted(imports.rglob("*.json"))
             if path != own and (path.is_file() or path.is_symlink())]
    moved = []
    try:
        for path in aside:
            path.rename(str(path) + ".korvane-aside")
            moved.append(path)
        print("importing %s (%s) into %s" % (PACKAGE, MAP, carla))
        environment = dict(os.environ)
        environment["CARLA_UNREAL_ENGINE_PATH"] = str(engine)
        subprocess.run([sys.executable, str(importer), "--package", PACKAGE],
                       cwd=str(carla), env=environment, check=True)
    finally:
        for path in moved:
            os.rename(str(path) + ".korvane-aside", str(path))

    navigation = (carla / "Unreal" / "CarlaUnreal" / "Content" / PACKAGE / "Maps" / MAP
                  / "Nav" / (MAP + ".bin"))
    if navigation.exists():
        print("pedestrian navigation built: %s" % navigation)
    else:
        print("warning: no pedestrian navigation was built (%s is missing)" % navigation,
              file=sys.stderr)

    if not args.no_sky:
        print("adding a sky to %s" % MAP)
        korvane.carla_sky(str(carla), PACKAGE, MAP, engine=str(engine),
                          sun_altitude=SUN_ALTITUDE, sun_azimuth=SUN_AZIMUTH)
    if FURNITURE and not args.no_furniture:
        print("standing the lights and signs in %s" % MAP)
        lights, signs, buildings = korvane.carla_furniture(str(carla), PACKAGE, MAP,
                                                           engine=str(engine))
        print("%d lights, %d signs and %d buildings placed" % (lights, signs, buildings))
    if WATER and not args.no_water:
        print("dressing the water in %s" % MAP)
        dressed = korvane.carla_water(str(carla), PACKAGE, MAP, engine=str(engine))
        print("%d water meshes dressed" % dressed)

    platform = "Win64" if os.name == "nt" else "Linux"
    editor = engine / "Engine" / "Binaries" / platform / "UnrealEditor"
    level = "/Game/%s/Maps/%s/%s" % (PACKAGE, MAP, MAP)
    command = [str(editor), str(project), level, "-game", "-vulkan", "-carla-rpc-port=2000",
               "-RenderOffScreen"]
    print()
    print("%s is imported. To run it:" % MAP)
    print("  " + " ".join(command))
    print('and from a client, client.load_world("%s").' % MAP)
    if args.launch:
        subprocess.run(command, cwd=str(project.parent))
    return 0


if __name__ == "__main__":
    sys.exit(main())
