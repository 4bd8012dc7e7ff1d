/*
 * Reads scenario YAML into records of optionals, then lays the values that were given over a base
 * scenario. The key tables tie each YAML key to a record member, scenario_agent turns one agent
 * record into a ScenarioAgent, and parse_gpudrive_scenario runs the whole. Bounds are checked
 * along the way, and the first failure ends the parse with an Unusable error, so no partly laid
 * scenario is returned.
 */
#include "gpudrive/scenario_document.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/ids/route_document.hpp"
#include "gpudrive/gpudrive_words.hpp"
#include "gpudrive/scenario_bounds.hpp"
#include "support/format.hpp"
#include "support/try.hpp"
#include "support/yaml/yaml_record.hpp"

namespace korvane::gpudrive {

namespace {

using support::FieldPresence;
using support::read_yaml_member;
using support::YamlField;
using support::YamlRecordSpec;

constexpr FieldPresence kOptional = FieldPresence::Optional;

// One agent as the file states it, before defaults. An empty member means no value was given,
// which keeps an explicit 0 or false distinct from a key left out.
struct AgentDocument {
  std::optional<std::string> type;
  std::optional<double> speed;
  std::optional<core::RouteDocument> route;
  std::optional<double> length;
  std::optional<double> width;
  std::optional<double> height;
  std::optional<bool> mark_as_expert;
  std::optional<bool> track_to_predict;
  std::optional<std::int32_t> difficulty;
  std::optional<bool> of_interest;
  static const YamlRecordSpec& yaml_spec();
};

struct Document {
  std::optional<std::string> name;
  std::optional<std::string> scenario_id;
  std::optional<std::uint64_t> steps;
  std::optional<double> time_step;
  std::optional<std::vector<AgentDocument>> agents;
  static const YamlRecordSpec& yaml_spec();
};

// A new key needs a member in AgentDocument, a row here and a step in scenario_agent that copies
// it; without that step the value would be read and then dropped.
constexpr YamlField kAgentFields[] = {
    {"type", kOptional, &read_yaml_member<&AgentDocument::type>},
    {"speed", kOptional, &read_yaml_member<&AgentDocument::speed>},
    {"route", kOptional, &read_yaml_member<&AgentDocument::route>},
    {"length", kOptional, &read_yaml_member<&AgentDocument::length>},
    {"width", kOptional, &read_yaml_member<&AgentDocument::width>},
    {"height", kOptional, &read_yaml_member<&AgentDocument::height>},
    {"mark_as_expert", kOptional, &read_yaml_member<&AgentDocument::mark_as_expert>},
    {"track_to_predict", kOptional, &read_yaml_member<&AgentDocument::track_to_predict>},
    {"difficulty", kOptional, &read_yaml_member<&AgentDocument::difficulty>},
    {"of_interest", kOptional, &read_yaml_member<&AgentDocument::of_interest>},
};

constexpr YamlField kDocumentFields[] = {
    {"name", kOptional, &read_yaml_member<&Document::name>},
    {"scenario_id", kOptional, &read_yaml_member<&Document::scenario_id>},
    {"steps", kOptional, &read_yaml_member<&Document::steps>},
    {"time_step", kOptional, &read_yaml_member<&Document::time_step>},
    {"agents", kOptional, &read_yaml_member<&Document::agents>},
};

// The spec is static, so the returned reference stays valid after the call.
const YamlRecordSpec& AgentDocument::yaml_spec() {
  static constexpr YamlRecordSpec spec{"AgentDocument", kAgentFields};
  return spec;
}

const YamlRecordSpec& Document::yaml_spec() {
  static constexpr YamlRecordSpec spec{"Document", kDocumentFields};
  return spec;
}

// An absent route gives AgentRoute{}, which holds std::monostate, the variant's first alternative,
// and so asks for a route to be found. A single lane from named_route becomes a RouteStart, and a
// list of lanes is moved across in its order.
support::Result<AgentRoute, GpuDriveError> agent_route(
    const std::optional<core::RouteDocument>& route) {
  if (!route) return AgentRoute{};
  auto named = core::named_route(*route);
  if (!named) return support::fail(GpuDriveError::unusable(std::move(named).error()));
  if (auto* start = std::get_if<core::LaneId>(&*named)) return AgentRoute{RouteStart{*start}};
  return AgentRoute{std::get<std::vector<core::LaneId>>(std::move(named).value())};
}

// The value of the key `key` refused by its bound, when it is out of it: "{key} is ...".
support::Result<void, GpuDriveError> within_bound(std::string_view key,
                                                  std::optional<std::string> refusal) {
  if (!refusal) return {};
  return support::fail(GpuDriveError::unusable(support::format("{} {}", key, *refusal)));
}

// The agent at position `position` of the list, its speed held to its bound unless the
// caller replaces it.
support::Result<ScenarioAgent, GpuDriveError> scenario_agent(const AgentDocument& document,
                                                             std::size_t position,
                                                             bool speed_replaced) {
  // Starts from the default agent, not from an agent of the base scenario, so members the file
  // leaves out take the default values.
  ScenarioAgent agent = default_scenario_agent();
  if (document.type) {
    const auto type = kAgentTypeWords.parse(*document.type);
    if (!type) {
      return support::fail(GpuDriveError::unusable(support::format(
          "{} is not an agent type: GPUDrive knows vehicle, pedestrian and cyclist",
          *document.type)));
    }
    agent.type = *type;
  }
  // Held to the bounds the export's `speed` argument is held to, and the sizes to a length's.
  const auto key = [&](std::string_view field) {
    // Positions count from zero, so a bad width on the second agent of the list is reported under
    // agents[1].width.
    return support::format("agents[{}].{}", position, field);
  };
  if (document.speed && !speed_replaced) {
    KORVANE_TRY(within_bound(key("speed"), speed_refusal(*document.speed)));
  }
  // Each pair refers to the record's own optional instead of copying it. Sizes are checked in the
  // order length, width, height, so when several are out of bound the length is the one reported.
  for (const auto& [field, value] : {std::pair<std::string_view, const std::optional<double>&>{
                                         "length", document.length},
                                     {"width", document.width},
                                     {"height", document.height}}) {
    if (value) KORVANE_TRY(within_bound(key(field), size_refusal(*value)));
  }
  // Looked up only once the type is settled. A pedestrian that gives just height 1.9 becomes 0.6 x
  // 0.6 x 1.9, not a mix with the vehicle box already in the default agent.
  const AgentSize size = default_agent_size(agent.type);
  agent.length = document.length.value_or(size.length);
  agent.width = document.width.value_or(size.width);
  agent.height = document.height.value_or(size.height);
  // Copied even when its check was skipped, so a speed the caller replaces may be out of bound
  // until the caller overwrites it.
  if (document.speed) agent.speed = *document.speed;
  auto route = agent_route(document.route);
  if (!route) return support::fail(std::move(route).error());
  agent.route = std::move(route).value();
  if (document.mark_as_expert) agent.mark_as_expert = *document.mark_as_expert;
  if (document.track_to_predict) agent.track_to_predict = *document.track_to_predict;
  if (document.difficulty) agent.difficulty = *document.difficulty;
  if (document.of_interest) agent.of_interest = *document.of_interest;
  return agent;
}

}  // namespace

support::Result<Scenario, GpuDriveError> parse_gpudrive_scenario(std::string_view text,
                                                                 Scenario base,
                                                                 Replaced replaced) {
  Document document;
  if (auto read = support::read_yaml_text(text, document); !read) {
    return support::fail(GpuDriveError::unusable(read.error().message()));
  }
  // A replaced value skips only its check: it is still copied into base below, and the caller has
  // to overwrite it afterwards.
  if (document.steps && !replaced.steps) {
    KORVANE_TRY(within_bound("steps", steps_refusal(*document.steps)));
  }
  if (document.time_step && !replaced.time_step) {
    KORVANE_TRY(within_bound("time_step", time_step_refusal(*document.time_step)));
  }
  if (document.name) base.name = std::move(*document.name);
  if (document.scenario_id) base.scenario_id = std::move(*document.scenario_id);
  if (document.steps) base.steps = *document.steps;
  if (document.time_step) base.time_step = *document.time_step;
  // A list that is given but empty also replaces the base's agents, leaving none.
  if (document.agents) {
    std::vector<ScenarioAgent> agents;
    agents.reserve(document.agents->size());
    for (std::size_t k = 0; k < document.agents->size(); ++k) {
      // Only position 0 can have its speed check waived, because first_speed stands for that agent
      // alone; agents[1].speed is checked whatever the caller replaces.
      KORVANE_TRY_ASSIGN(ScenarioAgent agent,
                         scenario_agent((*document.agents)[k], k, k == 0 && replaced.first_speed));
      agents.push_back(std::move(agent));
    }
    // Assigned only after every agent has been converted, and before the sample check, which must
    // count the new agents.
    base.agents = std::move(agents);
  }
  // The timesteps the file gives, or the agents it gives, held to what a scene holds (with
  // timesteps the caller gives, the caller's are held to it).
  if ((document.steps || document.agents) && !replaced.steps &&
      !scene_holds(base.agents.size(), base.steps)) {
    // A file that gives only agents is measured against the base's steps: at 91 steps, 109890
    // agents fit (9999990 samples) and 109891 do not. When the file gives both keys, the refusal
    // names steps.
    return support::fail(GpuDriveError::unusable(
        support::format("{}: {}", document.steps ? "steps" : "agents",
                        too_many_samples(base.agents.size(), base.steps))));
  }
  return base;
}

}  // namespace korvane::gpudrive
