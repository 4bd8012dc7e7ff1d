// The numbers of a document that the map does without: the header's bounds, the sizes and
// angles of objects and signals, road marks' widths, the heights of outline corners, a tunnel's
// light, a material's friction. One that is not finite, or beyond what a map holds
// (core/errors/map_range.hpp), is read as if it were absent, and the read warnings say so:
//
//   {n} `width` values of `<roadMark>` are not numbers a map holds (finite, within
//   ±1000000000) and are read as if absent (f.xodr: line 21; line 26)
//
// A record whose number is its whole point is dropped with it: a `<speed>` whose `max`, a
// `<material>` whose `sOffset` is such a number. Run on the parsed document before the stages
// read it, so that none of them meets such a number; every other number a stage reads is held
// to the map's range where it is read (opendrive/document_values.hpp) and refuses the read.
#pragma once

#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {

void drop_unkept_numbers(XmlDocument& document, ReadWarnings& warnings);

}  // namespace korvane::opendrive
