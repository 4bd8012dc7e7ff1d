"""One OpenDRIVE file of another program read and exported to Lanelet2, and what lanelet2 makes
of the joins: its reader loads the map at the map's own origin (a LocalCartesianProjector), and
its routing graph for vehicles (Germany's rules) must follow every join the map holds between
driving lanes, or a format warning must name the join, or a lane it joins, as one Lanelet2 does
not follow (LOST); no lanelet may follow itself (lanelet2's own test of two lanelets, on every
lanelet) unless the map joins its lane to itself, nor have a bound of fewer than two distinct
points; and no warning may name as lost a movement lanelet2 follows, or say of a lane it reads
the way the lane runs that no link into or out of it is followed (untrue). A lane the export
leaves out
(written as one point on each side, its trace links "merged" into the lanelets of the lanes it
joins) is followed across: a join into it is followed when every lane after it follows the
lane before it. Run as a script, in a process of its own per file (test_lanelet2_consumer.py
runs several at once):

    python lanelet2_joins.py town.xodr out/     # prints a JSON object of what went wrong
"""

from __future__ import annotations

import json
import pathlib
import sys

import korvane
from consumers import lanelet2_projector, load_lanelet2

# What a format warning naming a connection or a lane says where Lanelet2 does not follow it:
# the movement, or every link into or out of the lane.
LOST = ("will not be continuous", "is lost to Lanelet2 routing", "no link into or out of it")


class Joins:
    """A map exported as Lanelet2 and loaded back with lanelet2's vehicle routing graph."""

    def __init__(self, m, ir, trace, lanelet_map, errors=()):
        """`ir` and `trace`: the map's IR dump and the export's trace, as JSON."""
        import lanelet2
        from lanelet2.traffic_rules import Locations, Participants
        self.map, self.ir, self.trace = m, ir, trace
        self.lanelet_map, self.errors = lanelet_map, list(errors)
        rules = lanelet2.traffic_rules.create(Locations.Germany, Participants.Vehicle)
        self.graph = lanelet2.routing.RoutingGraph(self.lanelet_map, rules)
        self.lanes = {lane["id"]: lane for lane in self.ir["lanes"]}
        self.lanelet = {}  # lane -> its lanelet's id
        self.merged = {}   # lane left out -> the lanelets it is written into
        for link in self.trace["links"]:
            if link.get("role") != "lanelet":
                continue
            ref = int(link["ref"].split(":")[1])
            if link["rel"] == "exact":
                self.lanelet[link["ir"]] = ref
            elif link["rel"] == "merged":
                self.merged.setdefault(link["ir"], []).append(ref)
        self.after, self.before = {}, {}
        for c in self.ir["connections"]:
            self.after.setdefault(c["from"]["lane"], []).append(c["to"]["lane"])
            self.before.setdefault(c["to"]["lane"], []).append(c["from"]["lane"])

    @classmethod
    def exported(cls, m, directory: pathlib.Path) -> "Joins":
        """The map exported into the directory and loaded at its own origin."""
        path = directory / "map.osm"
        m.export_lanelet2(path)
        m.export_ir(directory / "map.ir.json")
        ir = json.loads((directory / "map.ir.json").read_text())
        trace = json.loads(path.with_name("map.osm.trace.json").read_text())
        own = ir["metadata"]["origin"]
        projector = lanelet2_projector((own["latitude"], own["longitude"], own["altitude"]))
        return cls(m, ir, trace, *load_lanelet2(path, projector))

    def driving_joins(self):
        return [c for c in self.ir["connections"]
                if self.lanes[c["from"]["lane"]]["type"] == "driving"
                and self.lanes[c["to"]["lane"]]["type"] == "driving"]

    def written(self, lane, beyond, seen=None) -> set[str]:
        """The lanes with lanelets `lane` stands for: itself, or, left out, those `beyond` it
        (self.after or self.before)."""
        if lane in self.lanelet:
            return {lane}
        if lane not in self.merged:
            return set()
        seen = (seen or set()) | {lane}
        return set().union(*[self.written(other, beyond, seen)
                             for other in beyond.get(lane, []) if other not in seen])

    def follows(self, source, target) -> bool:
        """Whether lanelet2 follows the join of source to target: target's lanelet follows
        source's, or across a lane left out, each lane after it each lane before it."""
        sources = self.written(source, self.before)
        targets = self.written(target, self.after)
        if not sources or not targets:
            return False
        layer = self.lanelet_map.laneletLayer
        return all(self.lanelet[b] in {ll.id for ll in self.graph.following(layer[self.lanelet[a]])}
                   for a in sources for b in targets)

    def read_turned(self) -> list[str]:
        """The lanes whose lanelet lanelet2's reader takes otherwise than the lane runs: a bound
        of it loaded turned round (the reader turns round a bound that it finds running against
        the other) where the lane runs with its road, or not turned where it runs against it (the
        export writes its bounds along the road, and the reader turns both)."""
        layer = self.lanelet_map.laneletLayer
        return sorted(lane for lane, ref in self.lanelet.items()
                      if {layer[ref].leftBound.inverted(), layer[ref].rightBound.inverted()}
                      != {self.lanes[lane]["direction"] == "backward"})

    def joined_to_itself(self) -> set[int]:
        """The lanelets of the lanes a movement of the map leads from back into themselves."""
        return {self.lanelet[c["from"]["lane"]] for c in self.ir["connections"]
                if c["from"]["lane"] == c["to"]["lane"] and c["from"]["lane"] in self.lanelet}

    def named(self) -> set[str]:
        """What the format warnings about joins and lanes name as not followed: a connection or
        a lane."""
        return {w.split()[1] for w in self.map.format_warnings()
                if w.startswith(("connection ", "lane ")) and any(word in w for word in LOST)}

    def untrue(self) -> list[str]:
        """The format warnings that say a movement is lost to Lanelet2 routing, or a lane taken
        the wrong way round with no link into or out of it followed, where lanelet2's routing
        graph on the written file follows it: the movement, or a driving join into or out of
        the lane whose lanelet it reads the way the lane runs."""
        joins = [(c["from"]["lane"], c["to"]["lane"]) for c in self.driving_joins()]
        turned = set(self.read_turned())
        out = []
        for w in self.map.format_warnings():
            words = w.split()
            if words[0] == "connection" and "is lost to Lanelet2 routing" in w:
                source, target = words[3], words[5]
                if (source, target) in joins and self.follows(source, target):
                    out.append(w)
            elif words[0] == "lane" and "no link into or out of it" in w:
                lane = words[1]
                followed = [f"{a} -> {b}" for a, b in joins
                            if lane in (a, b) and self.follows(a, b)]
                if followed and lane not in turned:
                    out.append(f"{w} (followed: {', '.join(followed)})")
        return out

    def problems(self) -> dict[str, list]:
        named = self.named()
        unfollowed = [c["id"] for c in self.driving_joins()
                      if not self.follows(c["from"]["lane"], c["to"]["lane"])
                      and not {c["id"], c["from"]["lane"], c["to"]["lane"]} & named]
        import lanelet2
        layer = self.lanelet_map.laneletLayer
        held = self.joined_to_itself()
        return {
            "errors": self.errors[:5],
            "unfollowed": unfollowed,
            "untrue": self.untrue(),
            "self_following": [ll.id for ll in layer if ll.id not in held
                               and lanelet2.geometry.follows(ll, ll)],
            "one_point_bounds": [ll.id for ll in layer
                                 if min(len({p.id for p in ll.leftBound}),
                                        len({p.id for p in ll.rightBound})) < 2],
        }


def problems(path: pathlib.Path, directory: pathlib.Path) -> dict[str, list]:
    try:
        m = korvane.read_opendrive(path)
    except ValueError as refused:  # the reader's own tests judge a refusal
        return {"refused": [str(refused)]}
    return Joins.exported(m, directory).problems()


if __name__ == "__main__":
    print(json.dumps(problems(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))))
