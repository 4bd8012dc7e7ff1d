// The module's ten classes, in the order the module adds them. Each is defined, with its
// record, docstring and member table, in its own <name>_class.cpp; the record types are
// declared here and defined in their own headers.
#pragma once

#include "module/bind/class.hpp"
#include "module/bind/method_list.hpp"

namespace korvane::module {

struct MapState;       // map_state.hpp
struct LaneState;      // lane_state.hpp
struct RoadHandle;     // handles.hpp
struct JunctionHandle; // handles.hpp
struct LaneRefHandle;  // handles.hpp
struct PitState;       // pit_state.hpp
struct CorridorState;  // corridor_state.hpp
struct CorridorPlanState;  // corridor_state.hpp
struct AlignmentState; // alignment_state.hpp
struct TraceState;     // trace_state.hpp

extern bind::Class<MapState> map_class;
extern bind::Class<LaneState> lane_class;
extern bind::Class<RoadHandle> road_class;
extern bind::Class<JunctionHandle> junction_class;
extern bind::Class<LaneRefHandle> lane_ref_class;
extern bind::Class<PitState> pit_class;
extern bind::Class<CorridorState> corridor_class;
extern bind::Class<CorridorPlanState> corridor_plan_class;
extern bind::Class<AlignmentState> alignment_class;
extern bind::Class<TraceState> trace_class;

// The methods the Map's and the Trace's member files register (bind/method_list.hpp), and
// the module's functions; each class takes them in the order of its list (map_class.cpp,
// trace_class.cpp, module.cpp).
extern bind::MethodList map_methods;
extern bind::MethodList trace_methods;
extern bind::MethodList module_functions;

}  // namespace korvane::module
