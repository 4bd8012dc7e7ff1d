// The SUMO warning on lanes whose line folds round behind a tight joint as the file has it:
// the export leaves the fold out (export/shape_folds.hpp), and the lane is built that much
// short of the map's. A lane is named where the fold took more than 3 m and 5 % of its length.
//
//   "where a road's plan-view pieces meet turned more tightly than a lane lies from its
//    reference line, the lane's line as the file has it folds round behind the joint; the
//    export leaves the fold out of 1 lane, so it is built that much short:
//    lane/w645264583_0/0 (3.6 m of 19.9 m)"
#pragma once

#include <string>
#include <vector>

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// One sentence naming every such lane in edge and lane order; none where there is none.
std::vector<std::string> lane_fold_sentences(const SumoNetwork& network);

}  // namespace korvane::sumo
