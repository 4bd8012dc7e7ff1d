// The one error of the SUMO export. The first one ends the export; nothing is written. Its own
// kinds are below; a geometry kernel's failure and a georeference that fails are the kinds
// every export shares (exports::ExportError), carried as Shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::sumo {

struct SumoError {
  enum class Kind : std::uint8_t {
    Unbuilt,              // "no SUMO element was built for {}"
    LateralAcceleration,  // "a curve's lateral acceleration has to be positive, not {}"
    NoEdge,               // the map gives no edge: a network netconvert refuses
    Shared,               // a kind every export shares
  };

  Kind kind = Kind::Shared;
  std::string text;             // Unbuilt
  double value = 0;             // LateralAcceleration
  exports::ExportError shared;  // Shared

  SumoError() = default;
  SumoError(exports::ExportError error) : kind(Kind::Shared), shared(std::move(error)) {}
  // A geometry kernel's error passes on as it is (KORVANE_TRY on a kernel's result).
  SumoError(core::GeometryError error) : SumoError(exports::ExportError(error)) {}

  static SumoError unbuilt(std::string what) {
    SumoError error;
    error.kind = Kind::Unbuilt;
    error.text = std::move(what);
    return error;
  }
  // "the network cannot be georeferenced: {reason}", a georeference that fails.
  static SumoError georeference(std::string reason) {
    return exports::ExportError::georeference("the network cannot be georeferenced",
                                              std::move(reason));
  }
  // A map none of whose roads gives an edge: netconvert builds no network without a node.
  static SumoError no_edge() {
    SumoError error;
    error.kind = Kind::NoEdge;
    return error;
  }
  static SumoError lateral_acceleration(double given) {
    SumoError error;
    error.kind = Kind::LateralAcceleration;
    error.value = given;
    return error;
  }

  // The display text: one complete sentence.
  std::string message() const;

  // The export's error: a shared kind as it is, the others as the format's own.
  operator exports::ExportError() const { return exports::as_export_error(*this); }

  friend bool operator==(const SumoError&, const SumoError&) = default;
};

// A geometry kernel's failure said of where the export met it (exports::said_at), so that none
// reaches the caller without the road, lanes and station it concerns; any other error as it is.
SumoError said_at(SumoError error, std::string_view place);

}  // namespace korvane::sumo
