"""Run inside the Unreal editor for one of korvane's CARLA steps (korvane/carla.py).

carla.py copies this file into a fresh temporary folder beside a ``job.json`` and starts the
editor with ``-ExecutePythonScript`` on it. Everything a step does comes from that job: the
level, the actors' assets, names and transforms (already in Unreal's units and frame), the
materials. Nothing of the package is written into this text.

    sky        a sun (a directional light lighting the atmosphere), the sky atmosphere, a
               sky light capturing it and height fog
    furniture  every light, sign and building prop of the package as a static mesh actor,
               labelled with its mesh's name (the map logic names the lights by it), a light's
               lamps attached to its post
    water      each mesh of the level with a water slot given the descriptor's material there

Every actor a step places carries the step's tag, and the step first removes the actors that
carry it, so that running a step again replaces what it placed. Every asset is looked up before
anything changes, and the level is saved only when the whole step has been done: a step that
fails leaves the saved level as it was. The step ends with one line, "korvane-carla-result: "
and a JSON object of counts, or lines starting "korvane-carla-failure: " with the error, and the
editor is told to quit either way.
"""

import json
import os
import traceback
from typing import Any

RESULT = "korvane-carla-result: "
FAILURE = "korvane-carla-failure: "


def read_job() -> Any:
    folder = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(folder, "job.json"), encoding="utf-8") as job:
        return json.load(job)


def clear_tagged(unreal: Any, actors: Any, tag: str) -> None:
    for actor in actors.get_all_level_actors():
        if any(str(name) == tag for name in actor.get_editor_property("tags")):
            actors.destroy_actor(actor)


def placed(unreal: Any, actor: Any, label: str, tag: str) -> Any:
    if actor is None:
        raise RuntimeError("the editor placed no actor for %s" % label)
    actor.set_actor_label(label)
    actor.set_editor_property("tags", [unreal.Name(tag)])
    return actor


def static_mesh(unreal: Any, path: str) -> Any:
    asset = unreal.EditorAssetLibrary.load_asset(path)
    if asset is None or not isinstance(asset, unreal.StaticMesh):
        raise RuntimeError("there is no static mesh at %s: has CARLA's Import.py imported the "
                           "package's props?" % path)
    return asset


def rotation(unreal: Any, pitch: float = 0.0, yaw: float = 0.0) -> Any:
    return unreal.Rotator(roll=0.0, pitch=pitch, yaw=yaw)


def add_sky(unreal: Any, actors: Any, job: Any) -> dict[str, int]:
    tag = job["tag"]
    origin = unreal.Vector(0.0, 0.0, 0.0)
    clear_tagged(unreal, actors, tag)
    sun = placed(unreal, actors.spawn_actor_from_class(
        unreal.DirectionalLight, origin, rotation(unreal, job["sun"]["pitch"], job["sun"]["yaw"])),
        "korvane_Sun", tag)
    light = sun.get_component_by_class(unreal.DirectionalLightComponent)
    light.set_mobility(unreal.ComponentMobility.MOVABLE)
    light.set_editor_property("atmosphere_sun_light", True)
    placed(unreal, actors.spawn_actor_from_class(unreal.SkyAtmosphere, origin, rotation(unreal)),
           "korvane_SkyAtmosphere", tag)
    sky_light = placed(unreal, actors.spawn_actor_from_class(
        unreal.SkyLight, origin, rotation(unreal)), "korvane_SkyLight", tag)
    capture = sky_light.get_component_by_class(unreal.SkyLightComponent)
    capture.set_mobility(unreal.ComponentMobility.MOVABLE)
    capture.set_editor_property("real_time_capture", True)
    placed(unreal, actors.spawn_actor_from_class(
        unreal.ExponentialHeightFog, origin, rotation(unreal)), "korvane_HeightFog", tag)
    return {"actors": 4}


def stand_furniture(unreal: Any, actors: Any, job: Any) -> dict[str, int]:
    tag = job["tag"]
    meshes: dict[str, Any] = {}
    for piece in job["pieces"] + job["buildings"]:
        for part in [piece] + ([piece["lamps"]] if piece.get("lamps") else []):
            if part["asset"] not in meshes:
                meshes[part["asset"]] = static_mesh(unreal, part["asset"])
    clear_tagged(unreal, actors, tag)
    keep = unreal.AttachmentRule.KEEP_WORLD
    counts = {"lights": 0, "signs": 0, "buildings": 0}
    for piece in job["pieces"]:
        location = unreal.Vector(*piece["location"])
        turned = rotation(unreal, yaw=piece["yaw"])
        post = placed(unreal, actors.spawn_actor_from_object(
            meshes[piece["asset"]], location, turned), piece["name"], tag)
        lamps = piece.get("lamps")
        if lamps:
            placed(unreal, actors.spawn_actor_from_object(
                meshes[lamps["asset"]], location, turned), lamps["name"], tag).attach_to_actor(
                post, unreal.Name(""), keep, keep, keep, False)
        counts["lights" if piece["kind"] == "light" else "signs"] += 1
    for building in job["buildings"]:
        placed(unreal, actors.spawn_actor_from_object(
            meshes[building["asset"]], unreal.Vector(0.0, 0.0, 0.0), rotation(unreal)),
            building["name"], tag)
        counts["buildings"] += 1
    return counts


def dress_water(unreal: Any, actors: Any, job: Any) -> dict[str, int]:
    materials: list[tuple[str, Any]] = []
    for entry in job["slots"]:
        material = unreal.EditorAssetLibrary.load_asset(entry["material"])
        if material is None or not isinstance(material, unreal.MaterialInterface):
            raise RuntimeError("there is no material at %s" % entry["material"])
        materials.append((entry["slot"], material))
    dressed = 0
    for actor in actors.get_all_level_actors():
        if not isinstance(actor, unreal.StaticMeshActor):
            continue
        component = actor.static_mesh_component
        slots = {str(name) for name in component.get_material_slot_names()}
        found = [(slot, material) for slot, material in materials if slot in slots]
        for slot, material in found:
            component.set_material_by_name(unreal.Name(slot), material)
        dressed += bool(found)
    return {"dressed": dressed}


STEPS = {"sky": add_sky, "furniture": stand_furniture, "water": dress_water}


def main() -> None:
    import unreal  # type: ignore[import-not-found]  # the Unreal editor's own module

    try:
        job = read_job()
        levels = unreal.get_editor_subsystem(unreal.LevelEditorSubsystem)
        actors = unreal.get_editor_subsystem(unreal.EditorActorSubsystem)
        if not levels.load_level(job["level"]):
            raise RuntimeError("the level %s could not be loaded" % job["level"])
        result = STEPS[job["step"]](unreal, actors, job)
        if not levels.save_current_level():
            raise RuntimeError("the level %s could not be saved" % job["level"])
        print(RESULT + json.dumps(result), flush=True)
    except Exception:  # noqa: BLE001 - every failure is reported, then the editor quits
        for line in traceback.format_exc().splitlines():
            print(FAILURE + line, flush=True)
    finally:
        unreal.SystemLibrary.quit_editor()


main()
