// Appending the issues about features of the land: "{}: {}" and "{} refers to missing
// feature {}".
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/validation/validation_issue.hpp"

namespace korvane::core {

inline void add_feature_invalid(std::vector<ValidationIssue>& issues, std::string_view feature,
                                std::string detail) {
  issues.emplace_back(ValidationIssue::FeatureInvalid{std::string(feature), std::move(detail)});
}

inline void add_missing_feature(std::vector<ValidationIssue>& issues, std::string_view referrer,
                                std::string_view feature) {
  issues.emplace_back(
      ValidationIssue::MissingFeature{std::string(referrer), std::string(feature)});
}

}  // namespace korvane::core
