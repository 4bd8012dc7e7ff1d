// What a method body takes as its first parameter, and what runs around it.
//
// By default a body takes the instance's record: Record& holds it exclusively, const
// Record& shared. A class may let its bodies take something made from the record instead
// (the map's description, its built map) by specialising Receiver for that parameter type:
//
//   template <>
//   struct Receiver<core::MapDescription&> {
//     using Record = MapState;                    // the record it is made from
//     static constexpr bool exclusive = true;     // how the record is held
//     template <class Body>                       // runs body(parameter) with its prelude
//     static PyResult call(MapState& map, Body&& body);
//   };
//
// The arguments are matched and converted before `call` runs, so a conversion failure is
// reported before anything the prelude checks.
#pragma once

#include <type_traits>

namespace korvane::module::bind {

template <class P>
struct Receiver;

// Whether bodies taking P have a receiver of their own.
template <class P>
concept HasReceiver = requires { Receiver<P>::exclusive; };

}  // namespace korvane::module::bind
