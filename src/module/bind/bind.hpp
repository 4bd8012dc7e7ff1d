// The binding layer: what a class file or a method group of the module includes.
//
// How to add a method (one file per method group, e.g. src/module/map_road_queries.cpp):
//
//   namespace korvane::module {
//   namespace {
//
//   // 1. The parameter table: the name used in messages, then each parameter with its
//   //    converter (bind/convert.hpp) and, unless required, its default.
//   constexpr auto kLaneCenterline = bind::signature("lane_centerline",
//       bind::arg<bind::Str>("lane"),
//       bind::arg<bind::Float>("step", 1.0));
//
//   // 2. The body: the record first (MapState& takes the map exclusively, const MapState&
//   //    shared, or what a Receiver makes of it: see bind/receiver.hpp and
//   //    module/map_receivers.hpp), then one C++ value per parameter, converted in table
//   //    order. A failed conversion never reaches the body: the caller gets the
//   //    conversion's own exception with the note "while processing '<parameter>'".
//   bind::PyResult lane_centerline(const core::Map& map, std::string lane, double step) {
//     // 3. Core errors are values; KORVANE_TRY passes one on as its exception
//     //    (module/errors.hpp table). Refusals worded here are
//     //    PyError::value_error(support::format(...)) and the like.
//     KORVANE_TRY_ASSIGN(auto line, core::something(map, lane, step));
//     // 4. Results are made afresh with bind/values.hpp: to_python, tuple, list, Dict.
//     return bind::to_python(line);
//   }
//
//   }  // namespace
//
//   // 5. The declaration with the Python type it returns and its docstring; the text
//   //    signature "lane_centerline($self, lane, step=1.0)" is made from the table and put
//   //    before it when the class is made.
//   const bind::Method map_lane_centerline = bind::method<lane_centerline, kLaneCenterline>(
//       bind::returns("list[tuple[float, float, float]]"),
//       "The centre line of one lane.");
//
//   // 6. The file's group of methods, registered with the class (bind/method_list.hpp).
//   const bind::MethodGroup registered(map_methods, {&map_lane_centerline});
//   }  // namespace korvane::module
//
// The class presents its methods in the order of its list of names (kMapMethodOrder in
// map_class.cpp, which names those still to come too). Then `python3 tools/make_stubs.py`
// writes the method into python/korvane/_korvane.pyi. A method without parameters has an
// empty table (bind::signature("validate")).
//
// Other members:
//   module function   bind::function<Body, Sig>(returns, doc), Body(args...) -> PyResult;
//                     registered with module_functions, ordered by module.cpp's list
//   static method     bind::static_method<Body, Sig>(returns, doc)
//   constructor       bind::constructor<Body, Sig>() with Sig named after the class and
//                     Body(args...) -> support::Result<Record, PyError>; its text signature
//                     is put before the class docstring
//   repr, getter      bind::repr<Body>(), bind::getter<Body>(name, returns, doc);
//                     Body(const Record&)
//
// A class: a record type (declared in classes.hpp), a <name>_class.cpp with its ClassDef
// (docstring, constructor, repr, methods, getters) and `constinit bind::Class<Record>
// name_class("Name", &define_name);`. New instances from a body: name_class.make(record).
// An argument that must be an instance of one of the classes: bind::Record<name_class>
// (the record copied under a shared hold).
//
// Nothing may throw out of a body on purpose: every trampoline catches what escapes, as
// MemoryError (std::bad_alloc) or SystemError (KORVANE_ASSERT and anything else). Objects
// are held in bind::Ref, never as bare owned pointers.
#pragma once

#include "module/bind/borrow.hpp"
#include "module/bind/class.hpp"
#include "module/bind/convert.hpp"
#include "module/bind/entry.hpp"
#include "module/bind/error.hpp"
#include "module/bind/method_list.hpp"
#include "module/bind/params.hpp"
#include "module/bind/receiver.hpp"
#include "module/bind/ref.hpp"
#include "module/bind/values.hpp"
#include "support/try.hpp"
