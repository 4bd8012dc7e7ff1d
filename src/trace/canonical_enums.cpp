// Enumerations print their variant names only; each switch names every enumerator, so the
// build stops when one is added without a name.
#include "trace/canonical_forms.hpp"

namespace korvane::trace {

namespace {

std::string_view name_of(core::Projection v) {
  switch (v) {
    case core::Projection::LocalCartesian:
      return "LocalCartesian";
    case core::Projection::Utm:
      return "Utm";
    case core::Projection::Mgrs:
      return "Mgrs";
  }
  unknown_enumerator();
}

std::string_view name_of(core::Handedness v) {
  switch (v) {
    case core::Handedness::RightHand:
      return "RightHand";
    case core::Handedness::LeftHand:
      return "LeftHand";
  }
  unknown_enumerator();
}

std::string_view name_of(core::Side v) {
  switch (v) {
    case core::Side::Left:
      return "Left";
    case core::Side::Right:
      return "Right";
  }
  unknown_enumerator();
}

std::string_view name_of(core::Direction v) {
  switch (v) {
    case core::Direction::Forward:
      return "Forward";
    case core::Direction::Backward:
      return "Backward";
  }
  unknown_enumerator();
}

std::string_view name_of(core::LaneType v) {
  switch (v) {
    case core::LaneType::Driving:
      return "Driving";
    case core::LaneType::Shoulder:
      return "Shoulder";
    case core::LaneType::Border:
      return "Border";
    case core::LaneType::Sidewalk:
      return "Sidewalk";
    case core::LaneType::Biking:
      return "Biking";
    case core::LaneType::Parking:
      return "Parking";
    case core::LaneType::Restricted:
      return "Restricted";
    case core::LaneType::None:
      return "None";
  }
  unknown_enumerator();
}

std::string_view name_of(core::RoadType v) {
  switch (v) {
    case core::RoadType::Town:
      return "Town";
    case core::RoadType::Rural:
      return "Rural";
    case core::RoadType::Motorway:
      return "Motorway";
    case core::RoadType::LowSpeed:
      return "LowSpeed";
    case core::RoadType::Pedestrian:
      return "Pedestrian";
  }
  unknown_enumerator();
}

std::string_view name_of(core::RoadForm v) {
  switch (v) {
    case core::RoadForm::Unspecified:
      return "Unspecified";
    case core::RoadForm::Motorway:
      return "Motorway";
    case core::RoadForm::MultipleCarriageway:
      return "MultipleCarriageway";
    case core::RoadForm::SingleCarriageway:
      return "SingleCarriageway";
    case core::RoadForm::SlipRoad:
      return "SlipRoad";
    case core::RoadForm::ParallelRoad:
      return "ParallelRoad";
    case core::RoadForm::ServiceRoad:
      return "ServiceRoad";
    case core::RoadForm::Roundabout:
      return "Roundabout";
  }
  unknown_enumerator();
}

std::string_view name_of(core::End v) {
  switch (v) {
    case core::End::Start:
      return "Start";
    case core::End::End:
      return "End";
  }
  unknown_enumerator();
}

std::string_view name_of(core::Taper v) {
  switch (v) {
    case core::Taper::Linear:
      return "Linear";
    case core::Taper::Smooth:
      return "Smooth";
  }
  unknown_enumerator();
}

std::string_view name_of(core::LineStyle v) {
  switch (v) {
    case core::LineStyle::None:
      return "None";
    case core::LineStyle::Solid:
      return "Solid";
    case core::LineStyle::Broken:
      return "Broken";
    case core::LineStyle::SolidSolid:
      return "SolidSolid";
    case core::LineStyle::BrokenSolid:
      return "BrokenSolid";
    case core::LineStyle::SolidBroken:
      return "SolidBroken";
    case core::LineStyle::Curbstone:
      return "Curbstone";
  }
  unknown_enumerator();
}

std::string_view name_of(core::LineColor v) {
  switch (v) {
    case core::LineColor::White:
      return "White";
    case core::LineColor::Yellow:
      return "Yellow";
  }
  unknown_enumerator();
}

std::string_view name_of(core::PavedSurface v) {
  switch (v) {
    case core::PavedSurface::Asphalt:
      return "Asphalt";
    case core::PavedSurface::Concrete:
      return "Concrete";
    case core::PavedSurface::Cobblestone:
      return "Cobblestone";
  }
  unknown_enumerator();
}

std::string_view name_of(core::UnpavedSurface v) {
  switch (v) {
    case core::UnpavedSurface::Gravel:
      return "Gravel";
    case core::UnpavedSurface::Dirt:
      return "Dirt";
    case core::UnpavedSurface::Sand:
      return "Sand";
    case core::UnpavedSurface::Rock:
      return "Rock";
  }
  unknown_enumerator();
}

std::string_view name_of(core::LampColor v) {
  switch (v) {
    case core::LampColor::Red:
      return "Red";
    case core::LampColor::Yellow:
      return "Yellow";
    case core::LampColor::Green:
      return "Green";
  }
  unknown_enumerator();
}

std::string_view name_of(core::Arrow v) {
  switch (v) {
    case core::Arrow::Up:
      return "Up";
    case core::Arrow::Down:
      return "Down";
    case core::Arrow::Left:
      return "Left";
    case core::Arrow::Right:
      return "Right";
    case core::Arrow::UpLeft:
      return "UpLeft";
    case core::Arrow::UpRight:
      return "UpRight";
    case core::Arrow::DownLeft:
      return "DownLeft";
    case core::Arrow::DownRight:
      return "DownRight";
  }
  unknown_enumerator();
}

std::string_view name_of(core::RoofShape v) {
  switch (v) {
    case core::RoofShape::Flat:
      return "Flat";
    case core::RoofShape::Skillion:
      return "Skillion";
    case core::RoofShape::Gabled:
      return "Gabled";
    case core::RoofShape::Hipped:
      return "Hipped";
    case core::RoofShape::Pyramidal:
      return "Pyramidal";
  }
  unknown_enumerator();
}

std::string_view name_of(core::BridgeForm v) {
  switch (v) {
    case core::BridgeForm::Bridge:
      return "Bridge";
    case core::BridgeForm::Viaduct:
      return "Viaduct";
    case core::BridgeForm::Overpass:
      return "Overpass";
  }
  unknown_enumerator();
}

std::string_view name_of(core::BridgeMaterial v) {
  switch (v) {
    case core::BridgeMaterial::Concrete:
      return "Concrete";
    case core::BridgeMaterial::Steel:
      return "Steel";
    case core::BridgeMaterial::Masonry:
      return "Masonry";
    case core::BridgeMaterial::Timber:
      return "Timber";
  }
  unknown_enumerator();
}

std::string_view name_of(core::SupportKind v) {
  switch (v) {
    case core::SupportKind::Abutment:
      return "Abutment";
    case core::SupportKind::Pier:
      return "Pier";
  }
  unknown_enumerator();
}

std::string_view name_of(core::TunnelForm v) {
  switch (v) {
    case core::TunnelForm::Bored:
      return "Bored";
    case core::TunnelForm::CutAndCover:
      return "CutAndCover";
    case core::TunnelForm::Underpass:
      return "Underpass";
  }
  unknown_enumerator();
}

}  // namespace

void append_canonical(TextSink& sink, core::Projection value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::Handedness value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::Side value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::Direction value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::LaneType value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::RoadType value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::RoadForm value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::End value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::Taper value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::LineStyle value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::LineColor value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::PavedSurface value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::UnpavedSurface value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::LampColor value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::Arrow value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::RoofShape value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::BridgeForm value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::BridgeMaterial value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::SupportKind value) { sink.append(name_of(value)); }
void append_canonical(TextSink& sink, core::TunnelForm value) { sink.append(name_of(value)); }

}  // namespace korvane::trace
