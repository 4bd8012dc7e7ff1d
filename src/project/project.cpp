/*
 * Makes projects and reads them by which alternative the `network` variant holds. That alternative
 * alone tells a map made here from a read one; no separate flag has to be kept in step.
 */
#include "project/project.hpp"

#include <utility>

namespace korvane::core {

Project generated_project(MapDescription description) {
  Project project;
  project.network = std::move(description);
  return project;
}

Project read_project(Map map) {
  Project project;
  project.network = std::move(map);
  return project;
}

bool is_read(const Project& project) { return std::holds_alternative<Map>(project.network); }

// The pointer leads into the project's own variant, so it dangles once `network` is given the
// other alternative.
MapDescription* description_of(Project& project) {
  return std::get_if<MapDescription>(&project.network);
}

const MapDescription* description_of(const Project& project) {
  return std::get_if<MapDescription>(&project.network);
}

const MapMetadata& project_metadata(const Project& project) {
  if (const auto* description = description_of(project)) return description->metadata;
  return std::get<Map>(project.network).metadata;
}

environment::EnvironmentSpec environment_spec(const Project& project) {
  environment::EnvironmentSpec spec = project.environment;
  spec.building_rules = project.building_rules;
  spec.building_seed = project.building_seed;
  // With land generation off, both ground fields keep what the copied lists hold.
  if (project.ground) {
    spec.ground = *project.ground;
    spec.ground_seed = project.ground->seed;
  }
  return spec;
}

}  // namespace korvane::core
