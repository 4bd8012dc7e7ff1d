"""A stand-in for the Unreal editor's `unreal` module: the calls korvane's editor script makes,
each recorded, on a level made from what CARLA's Import.py would have imported.

`start(project)` reads every descriptor under `<carla>/Import/` (the checkout three folders up
from the project): each map's FBX becomes the level "/Game/{package}/Maps/{map}/{map}" with one
StaticMeshActor per mesh (its material slots named after the FBX materials), each prop FBX's
meshes become the static meshes "/Game/{package}/Static/{tag}/{layer}/{layer}_{mesh}", and the
water materials named in the descriptors are there too. A saved level is kept beside the
checkout and loaded again by the next run. Anything the script asks that the stand-in does not
know (a class, a function, a property) fails as it would in the editor, with an exception.

What it cannot check: that the real editor has these calls with these signatures and
behaviours (spawning in a loaded level, labels, tags, attachment, material slots, saving); only
that the script's calls are consistent with the stand-in's reading of them."""

import json
import pathlib
import re

RECORD = {"loaded": None, "saved": False, "quit": False, "spawned": [], "destroyed": [],
          "materials": [], "properties": []}
_WORLD = {"carla": None, "levels": {}, "assets": {}, "current": None}


class Name(str):
    pass


class Vector:
    def __init__(self, x=0.0, y=0.0, z=0.0):
        self.x, self.y, self.z = float(x), float(y), float(z)


class Rotator:
    def __init__(self, roll=0.0, pitch=0.0, yaw=0.0):
        self.roll, self.pitch, self.yaw = float(roll), float(pitch), float(yaw)


class ComponentMobility:
    STATIC, STATIONARY, MOVABLE = "static", "stationary", "movable"


class AttachmentRule:
    KEEP_RELATIVE, KEEP_WORLD, SNAP_TO_TARGET = "keep_relative", "keep_world", "snap_to_target"


class Object:
    PROPERTIES = ()

    def set_editor_property(self, name, value):
        if name not in self.PROPERTIES:
            raise Exception(f"{type(self).__name__}: no property '{name}'")
        setattr(self, "_" + name, value)
        RECORD["properties"].append({"object": type(self).__name__, "name": name,
                                     "value": value if isinstance(value, (bool, int, float, str))
                                     else [str(v) for v in value]})

    def get_editor_property(self, name):
        if name not in self.PROPERTIES:
            raise Exception(f"{type(self).__name__}: no property '{name}'")
        return getattr(self, "_" + name)


class StaticMesh(Object):
    def __init__(self, path):
        self.path = path


class MaterialInterface(Object):
    def __init__(self, path):
        self.path = path


class SceneComponent(Object):
    def set_mobility(self, mobility):
        self.mobility = mobility


class DirectionalLightComponent(SceneComponent):
    PROPERTIES = ("atmosphere_sun_light", "intensity")


class SkyLightComponent(SceneComponent):
    PROPERTIES = ("real_time_capture",)


class StaticMeshComponent(SceneComponent):
    def __init__(self, mesh, slots):
        self.mesh, self.slots, self.overrides = mesh, list(slots), {}

    def get_material_slot_names(self):
        return [Name(slot) for slot in self.slots]

    def set_material_by_name(self, slot, material):
        if str(slot) not in self.slots:
            raise Exception(f"no material slot {slot}")
        self.overrides[str(slot)] = material


class Actor(Object):
    PROPERTIES = ("tags",)
    COMPONENTS = ()

    def __init__(self, label="", tags=(), location=None, rotation=None, asset=None):
        self._tags = [Name(t) for t in tags]
        self.label, self.asset, self.parent = label, asset, None
        self.location, self.rotation = location or Vector(), rotation or Rotator()
        self.components = [component() for component in self.COMPONENTS]

    def set_actor_label(self, label):
        self.label = str(label)

    def get_component_by_class(self, cls):
        return next((c for c in self.components if isinstance(c, cls)), None)

    def attach_to_actor(self, parent, socket_name, location_rule, rotation_rule, scale_rule,
                        weld_simulated_bodies):
        self.parent = (parent, str(socket_name), location_rule, rotation_rule, scale_rule,
                       weld_simulated_bodies)

    def record(self):
        parent = self.parent
        return {"class": type(self).__name__, "label": self.label,
                "asset": self.asset.path if self.asset else None,
                "tags": [str(t) for t in self._tags],
                "location": [self.location.x, self.location.y, self.location.z],
                "rotation": {"roll": self.rotation.roll, "pitch": self.rotation.pitch,
                             "yaw": self.rotation.yaw},
                "attached_to": None if parent is None else {
                    "parent": parent[0].label, "socket": parent[1], "rules": list(parent[2:5]),
                    "weld": parent[5]},
                "components": [{"class": type(c).__name__,
                                "mobility": getattr(c, "mobility", None)}
                               for c in self.components]}


class StaticMeshActor(Actor):
    def __init__(self, mesh=None, slots=(), **kwargs):
        super().__init__(asset=mesh, **kwargs)
        self.static_mesh_component = StaticMeshComponent(mesh, slots)
        self.components = [self.static_mesh_component]


class DirectionalLight(Actor):
    COMPONENTS = (DirectionalLightComponent,)


class SkyLight(Actor):
    COMPONENTS = (SkyLightComponent,)


class SkyAtmosphere(Actor):
    pass


class ExponentialHeightFog(Actor):
    pass


_CLASSES = {c.__name__: c for c in (StaticMeshActor, DirectionalLight, SkyLight, SkyAtmosphere,
                                    ExponentialHeightFog)}


class EditorAssetLibrary:
    @staticmethod
    def load_asset(path):
        return _WORLD["assets"].get(str(path))


class LevelEditorSubsystem:
    def load_level(self, path):
        if path not in _WORLD["levels"]:
            return False
        _WORLD["current"] = path
        RECORD["loaded"] = path
        saved = _saved_path(path)
        if saved.exists():
            _WORLD["levels"][path] = [_actor_from(record) for record in
                                      json.loads(saved.read_text())]
        return True

    def save_current_level(self):
        path = _WORLD["current"]
        if path is None:
            return False
        actors = _WORLD["levels"][path]
        _saved_path(path).write_text(json.dumps(
            [dict(a.record(), slots=getattr(getattr(a, "static_mesh_component", None), "slots",
                                            [])) for a in actors]))
        RECORD["saved"] = True
        RECORD["level"] = [a.record() for a in actors]
        return True


class EditorActorSubsystem:
    def get_all_level_actors(self):
        return list(_level())

    def destroy_actor(self, actor):
        _level().remove(actor)
        RECORD["destroyed"].append(actor.label)
        return True

    def spawn_actor_from_class(self, cls, location, rotation):
        if cls not in _CLASSES.values() or cls is StaticMeshActor:
            raise Exception(f"cannot spawn {cls}")
        actor = cls(label=cls.__name__, location=location, rotation=rotation)
        return self._spawned(actor)

    def spawn_actor_from_object(self, asset, location, rotation):
        if not isinstance(asset, StaticMesh):
            raise Exception(f"cannot spawn an actor from {asset!r}")
        return self._spawned(StaticMeshActor(asset, (), label=asset.path.rsplit("/", 1)[1],
                                             location=location, rotation=rotation))

    def _spawned(self, actor):
        _level().append(actor)
        RECORD["spawned"].append(actor)
        return actor


class SystemLibrary:
    @staticmethod
    def quit_editor():
        RECORD["quit"] = True


_SUBSYSTEMS = {LevelEditorSubsystem: LevelEditorSubsystem(),
               EditorActorSubsystem: EditorActorSubsystem()}


def get_editor_subsystem(cls):
    return _SUBSYSTEMS[cls]


# ---- the checkout ---------------------------------------------------------------------------

def _level():
    if _WORLD["current"] is None:
        raise Exception("no level is loaded")
    return _WORLD["levels"][_WORLD["current"]]


def _saved_path(level):
    return _WORLD["carla"] / ("saved" + level.replace("/", "_") + ".json")


def _actor_from(record):
    mesh = _WORLD["assets"].get(record["asset"]) if record["asset"] else None
    cls = _CLASSES[record["class"]]
    extra = {"mesh": mesh, "slots": record.get("slots", [])} if cls is StaticMeshActor else {}
    return cls(label=record["label"], tags=record["tags"], location=Vector(*record["location"]),
               rotation=Rotator(**record["rotation"]), **extra)


def fbx_meshes(path):
    """The FBX's meshes in order, each with the names of its materials in slot order."""
    text = pathlib.Path(path).read_text()
    models = re.findall(r'^\tModel: (\d+), "Model::([^"]*)", "Mesh"', text, re.M)
    materials = dict(re.findall(r'^\tMaterial: (\d+), "Material::([^"]*)"', text, re.M))
    slots = {}
    for child, parent in re.findall(r'^\tC: "OO",(\d+),(\d+)$', text, re.M):
        if child in materials:
            slots.setdefault(parent, []).append(materials[child])
    return [(name, slots.get(model, [])) for model, name in models]


def start(project):
    carla = pathlib.Path(project).resolve().parents[2]
    _WORLD["carla"] = carla
    for descriptor in sorted((carla / "Import").glob("*.json")):
        package = descriptor.stem
        record = json.loads(descriptor.read_text())
        for entry in record["maps"]:
            name = entry["name"]
            level = f"/Game/{package}/Maps/{name}/{name}"
            _WORLD["levels"][level] = [
                StaticMeshActor(None, slots, label=mesh)
                for mesh, slots in fbx_meshes(descriptor.parent / entry["source"])]
            for water in entry["water"].values():
                _WORLD["assets"][water["material"]] = MaterialInterface(water["material"])
        for prop in record["props"]:
            layer = prop["name"]
            for mesh, _ in fbx_meshes(descriptor.parent / prop["source"]):
                path = f"/Game/{package}/Static/{prop['tag']}/{layer}/{layer}_{mesh}"
                _WORLD["assets"][path] = StaticMesh(path)


def record():
    out = dict(RECORD)
    out["spawned"] = [actor.record() for actor in RECORD["spawned"]]
    out["materials"] = [{"actor": actor.label, "slot": slot, "material": material.path}
                        for level in _WORLD["levels"].values() for actor in level
                        if isinstance(actor, StaticMeshActor)
                        for slot, material in actor.static_mesh_component.overrides.items()]
    return out
