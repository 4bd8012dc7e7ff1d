// The scenario YAML: one table of fixture files (tests/data/gpudrive/scenarios/) to the
// scenario they give over the default, or to the exact message they are refused with.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gpudrive/scenario_document.hpp"
#include "support/file_io.hpp"

namespace korvane::gpudrive {
namespace {

using core::LaneId;

// Reads one scenario file from the test data directory. A file that cannot be read fails the test
// with its path and gives an empty string, so the caller still goes on to parse something.
std::string fixture(const std::string& name) {
  const std::string path = std::string(KORVANE_TEST_DATA_DIR) + "/gpudrive/scenarios/" + name;
  auto text = support::read_whole_file(path, support::FileKinds::RegularOnly);
  EXPECT_TRUE(text.ok()) << path;
  return text.ok() ? text.value() : std::string();
}

// Sets the type and the three sizes and leaves the rest at ScenarioAgent's defaults. The sizes are
// written out by each caller, so the expected values do not come from the loader's own table of
// sizes by type.
ScenarioAgent agent_of(AgentType type, double length, double width, double height) {
  ScenarioAgent agent;
  agent.type = type;
  agent.length = length;
  agent.width = width;
  agent.height = height;
  return agent;
}

// One row of the table. An empty `refusal` means that the file must load, and then `expect` has to
// be set: the test calls it without looking, and calling an empty std::function throws.
struct Case {
  std::string file;
  std::string refusal;  // the Unusable error's held text; empty when the file loads
  std::function<void(Scenario&)> expect = nullptr;  // turns the base into the expected scenario
};

// The key lists are part of messages compared whole, so the order of the names matters as much as
// the names. A new key has to be added at the place where the loader lists it.
const std::string kAgentKeys =
    "one of `type`, `speed`, `route`, `length`, `width`, `height`, `mark_as_expert`, "
    "`track_to_predict`, `difficulty`, `of_interest`";
const std::string kRootKeys = "one of `name`, `scenario_id`, `steps`, `time_step`, `agents`";
const std::string kBoth =
    "route has both `start` and `lanes`: either follow successors from one lane or list them "
    "all, not both";
// Begins with a blank because the rejected word goes in front of it exactly as written: " car"
// keeps its leading blank, and an empty type leaves the message starting with this one.
const std::string kTypes = " is not an agent type: GPUDrive knows vehicle, pedestrian and cyclist";

// The table is built once, on the first call, and handed out by reference. Rows that load start
// from the base scenario, so a row that changes nothing has an empty function. The rows for
// `agents` tell two things apart: a null or missing value keeps the base's agents, while an empty
// list clears them.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"empty.yaml", "EOF while parsing a value"},
      {"comments_only.yaml", "EOF while parsing a value"},
      {"marker_only.yaml", "", [](Scenario&) {}},
      {"two_documents.yaml",
       "deserializing from YAML containing more than one document is not supported"},
      {"syntax_error.yaml",
       "did not find expected ',' or ']' at line 2 column 1"},
      {"unknown_anchor.yaml", "unknown anchor `nowhere` at line 1 column 9"},
      {"key_name_capital.yaml", "unknown field `Name`, expected " + kRootKeys +
                                    " at line 2 column 1"},
      {"key_name_first_character.yaml", "unknown field `Name`, expected " + kRootKeys},
      {"agent_unknown_key.yaml", "agents[0]: unknown field `colour`, expected " + kAgentKeys +
                                     " at line 3 column 5"},
      {"route_unknown_key.yaml",
       "agents[0].route: unknown field `begin`, expected `start` or `lanes` at line 3 column 7"},
      {"agent_second_speed.yaml", "agents[0]: duplicate field `speed` at line 3 column 5"},
      {"agent_quoted_speed.yaml",
       "agents[0].speed: invalid type: string \"10\", expected f64 at line 2 column 12"},
      {"agent_plain_speed.yaml", "", [](Scenario& s) { s.agents = {ScenarioAgent{}}; }},
      {"name_number.yaml", "",
       [](Scenario& s) {
         // Text fields take a plain number or boolean as the words that were written. The reverse
         // does not hold: the quoted "10" given as a speed is refused above.
         s.name = "42";
         s.scenario_id = "true";
       }},
      {"difficulty_too_large.yaml",
       "agents[0].difficulty: invalid value: integer `2147483648`, expected i32 at line 2 "
       "column 17"},
      {"difficulty_least.yaml", "",
       [](Scenario& s) {
         s.agents = {ScenarioAgent{}};
         // The least 32-bit integer, written as a subtraction because 2147483648 does not fit an
         // int before the minus sign is applied. One more in size on the positive side is refused
         // in the row above.
         s.agents[0].difficulty = -2147483647 - 1;
       }},
      {"agent_types_folded.yaml", "",
       [](Scenario& s) {
         // Each type brings its own length, width and height when the file gives none, and the
         // pedestrian row further down shows that giving one size leaves the other two at the
         // type's values.
         s.agents = {agent_of(AgentType::Vehicle, 4.6, 2.0, 1.6),
                     agent_of(AgentType::Cyclist, 1.8, 0.7, 1.7),
                     agent_of(AgentType::Pedestrian, 0.6, 0.6, 1.8),
                     agent_of(AgentType::Vehicle, 4.6, 2.0, 1.6)};
       }},
      {"agent_type_leading_blank.yaml", " car" + kTypes},
      {"agent_type_empty_quoted.yaml", kTypes},
      {"pedestrian_length.yaml", "",
       [](Scenario& s) { s.agents = {agent_of(AgentType::Pedestrian, 1.0, 0.6, 1.8)}; }},
      {"route_neither.yaml", "route has neither `start` nor `lanes`"},
      {"route_both.yaml", kBoth},
      {"route_both_empty_lanes.yaml", kBoth},
      {"route_lanes_empty.yaml",
       "route.lanes is empty; leave the whole `route` out to have one found automatically"},
      {"routes.yaml", "",
       [](Scenario& s) {
         // The first two agents keep the default route. The other two show the two forms a route
         // can take: a lane to start from, or a full list, in which a lane may appear twice and
         // the order is kept.
         s.agents.assign(4, ScenarioAgent{});
         s.agents[2].route = RouteStart{LaneId("lane/east")};
         s.agents[3].route = std::vector<LaneId>{LaneId("lane/north_0"), LaneId("lane/east_1"),
                                                 LaneId("lane/north_0")};
       }},
      {"type_before_route.yaml", "tricycle" + kTypes},
      {"reading_before_agents.yaml",
       "agents[1].speed: invalid type: string \"fast\", expected f64 at line 3 column 12"},
      {"agents_null.yaml", "", [](Scenario& s) { s.name = "kept"; }},
      {"agents_empty_value.yaml", "", [](Scenario&) {}},
      {"agents_empty_list.yaml", "", [](Scenario& s) { s.agents.clear(); }},
      {"agent_nothing_after_dash.yaml", "",
       [](Scenario& s) {
         // An agent with nothing after its dash is still an agent with every default, so it keeps
         // its place and the speed belongs to the second one.
         s.agents.assign(2, ScenarioAgent{});
         s.agents[1].speed = 3;
       }},
      {"anchors_and_aliases.yaml", "",
       [](Scenario& s) {
         s.steps = 12;
         s.time_step = 0.25;
         // The width of 1.5 replaces a pedestrian's usual 0.6, while length and height stay at the
         // type's values. The same agent appears twice because an alias gives a full copy of what
         // its anchor holds.
         ScenarioAgent walker = agent_of(AgentType::Pedestrian, 0.6, 1.5, 1.8);
         walker.speed = 1.5;
         s.agents = {walker, walker};
       }},
      {"place_of_lane.yaml",
       "agents[2].route.lanes[0]: invalid type: sequence, expected a string at line 6 column "
       "11"},
      {"steps_negative.yaml",
       "steps: invalid type: integer `-1`, expected usize at line 1 column 8"},
      {"steps_float.yaml",
       "steps: invalid type: floating point `1.5`, expected usize at line 1 column 8"},
      {"boolean_yes.yaml",
       "agents[0].mark_as_expert: invalid type: string \"yes\", expected a boolean at line 2 "
       "column 21"},
      {"agents_mapping.yaml",
       "agents: invalid type: map, expected a sequence at line 1 column 9"},
      {"key_sequence.yaml",
       "agents[0]: invalid type: sequence, expected field identifier at line 2 column 7"},
  };
  return table;
}

// Serves both as the scenario a file is laid over and as the start of the expected one, so each
// row states only what its file changes. Every call makes a fresh copy, and no row can affect the
// next.
Scenario base() {
  Scenario scenario = default_scenario_document();
  scenario.name = "base";
  return scenario;
}

TEST(GpuDriveScenario, FixturesGiveTheirScenarioOrMessage) {
  // The trace names the file in any failure of its row. An ASSERT that fails leaves the whole
  // test, not just the row, so the rows after it are not run.
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.file);
    auto parsed = parse_gpudrive_scenario(fixture(c.file), base());
    if (!c.refusal.empty()) {
      ASSERT_FALSE(parsed.ok());
      EXPECT_EQ(parsed.error().kind, GpuDriveError::Kind::Unusable);
      // Compares the held text alone; message() puts a prefix before it, which the last test
      // checks.
      EXPECT_EQ(parsed.error().text, c.refusal);
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << parsed.error().message();
    Scenario expected = base();
    c.expect(expected);
    EXPECT_EQ(parsed.value(), expected);
  }
}

TEST(GpuDriveScenario, ValuesWithinTheirBoundsArePassedOn) {
  auto parsed = parse_gpudrive_scenario(fixture("values_passed_on.yaml"), base());
  ASSERT_TRUE(parsed.ok()) << parsed.error().message();
  EXPECT_EQ(parsed->steps, 1u);
  EXPECT_EQ(parsed->time_step, 0.5);
  ASSERT_EQ(parsed->agents.size(), 1u);
  const ScenarioAgent& agent = parsed->agents[0];
  // Zero is allowed for a speed and a size, since only values below it are refused. The length of
  // 1e9 sits exactly on the largest number a map holds, so that limit is itself allowed.
  EXPECT_EQ(agent.speed, 0.0);
  EXPECT_TRUE(agent.mark_as_expert);
  EXPECT_FALSE(agent.track_to_predict);
  EXPECT_TRUE(agent.of_interest);
  EXPECT_EQ(agent.difficulty, 7);
  EXPECT_EQ(agent.height, 0.0);
  EXPECT_EQ(agent.length, 1e9);
  EXPECT_EQ(agent.width, 2.0);

  auto range = parse_gpudrive_scenario(fixture("number_range.yaml"), base());
  ASSERT_TRUE(range.ok()) << range.error().message();
  EXPECT_EQ(range->agents[0].speed, 0.0);
  // Negative zero is not below zero, so it passes the bounds check and keeps its sign. The
  // comparison above cannot see this, because -0.0 equals 0.0.
  EXPECT_TRUE(std::signbit(range->agents[0].speed));
}

// Held to the bounds of the export's arguments of the same names (a size to a length's), in
// the order the loader reads: the clock, then each agent's type, numbers and route.
TEST(GpuDriveScenario, ValuesOutOfTheirBoundsAreRefusedByTheirKey) {
  // Some rows break two rules at once to fix which is reported: steps before time_step, type
  // before speed, speed before route. Others sit at the edges of number reading: 1e400 overflows
  // to infinity and is refused as not finite, 1e308 is finite but too large for a map, and -1e-320
  // is tiny yet still below zero. In the last two rows the product counts: 10000001 times the
  // base's single agent, and 5000001 * 2 = 10000002, both over 10000000.
  const struct {
    const char* text;
    std::string refusal;
  } cases[] = {
      {"steps: 0\ntime_step: 0\n",
       "steps is 0: a scene of no timesteps has nothing to drive through it"},
      {"time_step: 0\n", "time_step is 0 s, not greater than zero: the agents would get nowhere"},
      {"time_step: -0.5\n",
       "time_step is -0.5 s, not greater than zero: the agents would get nowhere"},
      {"time_step: 1e400\n", "time_step is inf, which is not a finite number"},
      {"agents: [{speed: -1}]\n",
       "agents[0].speed is -1 m/s, below zero: an agent's speed is zero or more"},
      {"agents: [{}, {speed: 1e308}]\n",
       "agents[1].speed is 1e+308, beyond what a map holds: its numbers are within ±1000000000"},
      {"agents: [{length: -1}]\n",
       "agents[0].length is -1 m, below zero: an agent's size is zero or more"},
      {"agents: [{width: .nan}]\n", "agents[0].width is NaN, which is not a finite number"},
      {"agents: [{height: -1e-320}]\n",
       "agents[0].height is -1e-320 m, below zero: an agent's size is zero or more"},
      {"agents: [{type: boat, speed: -1}]\n", "boat" + kTypes},
      {"agents: [{speed: -1, route: {}}]\n",
       "agents[0].speed is -1 m/s, below zero: an agent's speed is zero or more"},
      {"steps: 10000001\n",
       "steps: 10000001 timesteps of 1 agent are more than the 10000000 samples a scene holds "
       "(agents times timesteps); GPUDrive's reader keeps 91 timesteps"},
      {"steps: 5000001\nagents: [{}, {}]\n",
       "steps: 5000001 timesteps of 2 agents are more than the 10000000 samples a scene holds "
       "(agents times timesteps); GPUDrive's reader keeps 91 timesteps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto parsed = parse_gpudrive_scenario(c.text, base());
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().kind, GpuDriveError::Kind::Unusable);
    EXPECT_EQ(parsed.error().text, c.refusal);
  }
  // Agents alone beyond what a scene holds at the base's timesteps are refused by them.
  Scenario long_base = base();
  // The timesteps now come from the base, so the message opens with `agents`, the key the file did
  // give, where the rows above open with `steps`. Two agents need 10000002 samples and are
  // refused; the single agent at the end needs 5000001 and loads.
  long_base.steps = 5000001;
  auto crowded = parse_gpudrive_scenario("agents: [{}, {}]\n", long_base);
  ASSERT_FALSE(crowded.ok());
  EXPECT_EQ(crowded.error().text,
            "agents: 5000001 timesteps of 2 agents are more than the 10000000 samples a scene "
            "holds (agents times timesteps); GPUDrive's reader keeps 91 timesteps");
  EXPECT_TRUE(parse_gpudrive_scenario("agents: [{}]\n", long_base).ok());
}

TEST(GpuDriveScenario, TheDisplayedRefusal) {
  // The full message is the fixed opening for an unusable scenario followed by the held text that
  // the other tests compare. The agent's place in the list is not part of it, unlike in the
  // messages for a bad speed.
  auto parsed = parse_gpudrive_scenario("agents: [{type: boat}]", base());
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error().message(),
            "the scenario is unusable: boat is not an agent type: GPUDrive knows vehicle, "
            "pedestrian and cyclist");
}

}  // namespace
}  // namespace korvane::gpudrive
