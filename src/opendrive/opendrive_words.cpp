#include "opendrive/opendrive_words.hpp"

#include <variant>

namespace korvane::opendrive {

SurfaceMaterial surface_material(const core::Pavement& pavement) {
  const std::string_view surface = kSurfaceWords.word(pavement);
  if (const auto* paved = std::get_if<core::PavedSurface>(&pavement)) {
    switch (*paved) {
      case core::PavedSurface::Asphalt: return {surface, 0.8, 0.003};
      case core::PavedSurface::Concrete: return {surface, 0.8, 0.002};
      case core::PavedSurface::Cobblestone: return {surface, 0.65, 0.02};
    }
  }
  switch (std::get<core::UnpavedSurface>(pavement)) {
    case core::UnpavedSurface::Gravel: return {surface, 0.6, 0.05};
    case core::UnpavedSurface::Dirt: return {surface, 0.55, 0.03};
    case core::UnpavedSurface::Sand: return {surface, 0.45, 0.02};
    case core::UnpavedSurface::Rock: return {surface, 0.7, 0.08};
  }
  return {surface, 0.8, 0.003};
}

}  // namespace korvane::opendrive
