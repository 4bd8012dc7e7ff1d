"""The read warnings of a map as their sentences, less the place each ends with
(" (town.xodr: line 12, road 5)"), for tests about what is said rather than where."""

import re

# The place: the file's name or a line, in the last parenthesis, at the end.
PLACE = re.compile(r" \((?:[^()]*\.xodr|line \d+)[^()]*(?:\([^()]*\)[^()]*)*\)$")


def without_places(warnings):
    return [PLACE.sub("", w) for w in warnings]
