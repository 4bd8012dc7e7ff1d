"""What an OpenDRIVE file names that it does not hold, read from the file alone as a reader
that resolves links reads it: a road's `junction`, the elements its `link` leads to, the lanes
its lane links lead to (in the section before or after, or at the linked road's touching end),
and a junction's connections, lane links, priorities and controller references.

    dangling_references(path.read_text())   # [] when every reference resolves
"""

from __future__ import annotations

from lxml import etree


def _sections(road) -> list[set[int]]:
    """The lane numbers of each lane section, in file order."""
    return [{int(lane.get("id")) for lane in section.iter("lane")}
            for section in road.iterfind("lanes/laneSection")]


def _end_lanes(sections: list[set[int]], contact: str | None) -> set[int]:
    """The lane numbers at the road's `contact` end: those of its first section at its start
    (where that one holds the centre lane alone, before the road's lanes begin, those of the
    first section that holds more, where CARLA's parser looks for a lane entered there), those
    of its last section at its end."""
    if not sections:
        return set()
    if contact == "start":
        return next((section for section in sections if section - {0}), sections[0])
    return sections[-1] if contact == "end" else set()


def dangling_references(text: str) -> list[str]:
    root = etree.fromstring(text.encode("utf-8"))
    roads = {road.get("id"): road for road in root.iterfind("road")}
    junctions = {junction.get("id"): junction for junction in root.iterfind("junction")}
    controllers = {controller.get("id") for controller in root.iterfind("controller")}
    lanes = {rid: _sections(road) for rid, road in roads.items()}
    found: list[str] = []

    def linked(rid: str, tag: str):
        return roads[rid].find(f"link/{tag}")

    for rid, road in roads.items():
        if road.get("junction", "-1") != "-1" and road.get("junction") not in junctions:
            found.append(f"road {rid} is in junction {road.get('junction')}, which is not there")
        for tag in ("predecessor", "successor"):
            target = linked(rid, tag)
            if target is None:
                continue
            kind, element = target.get("elementType"), target.get("elementId")
            if (kind == "road" and element not in roads) or (
                    kind == "junction" and element not in junctions):
                found.append(f"road {rid}'s {tag} is {kind} {element}, which is not there")
        sections = lanes[rid]
        for k, section in enumerate(road.iterfind("lanes/laneSection")):
            for lane in section.iter("lane"):
                for tag, step in (("predecessor", -1), ("successor", 1)):
                    for link in lane.iterfind(f"link/{tag}"):
                        number = int(link.get("id"))
                        if 0 <= k + step < len(sections):
                            there = sections[k + step]
                        else:
                            target = linked(rid, tag)
                            if (target is None or target.get("elementType") != "road"
                                    or target.get("elementId") not in roads):
                                found.append(f"road {rid} lane {lane.get('id')} of section {k} "
                                             f"has a {tag} lane {number} past an end that "
                                             "leads to no road")
                                continue
                            there = _end_lanes(lanes[target.get("elementId")],
                                               target.get("contactPoint"))
                        if number not in there:
                            found.append(f"road {rid} lane {lane.get('id')} of section {k} "
                                         f"has a {tag} lane {number}, which is not there")

    for jid, junction in junctions.items():
        for connection in junction.iterfind("connection"):
            incoming, connecting = connection.get("incomingRoad"), connection.get("connectingRoad")
            if incoming not in roads or connecting not in roads:
                found.append(f"junction {jid} connects road {incoming} to road {connecting}, "
                             "which are not both there")
                continue
            # The incoming road's lanes at the end its link leads into the junction from (any
            # lane where neither of its links names the junction).
            ends = [end for end, tag in (("start", "predecessor"), ("end", "successor"))
                    if linked(incoming, tag) is not None
                    and linked(incoming, tag).get("elementType") == "junction"
                    and linked(incoming, tag).get("elementId") == jid]
            incoming_lanes = set().union(*([_end_lanes(lanes[incoming], end) for end in ends]
                                           if ends else lanes[incoming]))
            to_lanes = _end_lanes(lanes[connecting], connection.get("contactPoint"))
            for lane_link in connection.iterfind("laneLink"):
                if int(lane_link.get("from")) not in incoming_lanes:
                    found.append(f"junction {jid} links from lane {lane_link.get('from')} of "
                                 f"road {incoming}, which is not there")
                if int(lane_link.get("to")) not in to_lanes:
                    found.append(f"junction {jid} links to lane {lane_link.get('to')} of road "
                                 f"{connecting}, which is not there")
        for priority in junction.iterfind("priority"):
            for key in ("high", "low"):
                if priority.get(key) not in roads:
                    found.append(f"junction {jid} gives priority to road {priority.get(key)}, "
                                 "which is not there")
        for controller in junction.iterfind("controller"):
            if controller.get("id") not in controllers:
                found.append(f"junction {jid} names controller {controller.get('id')}, which is "
                             "not there")
    return found
