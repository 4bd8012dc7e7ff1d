// The classes of corridor profile samples against the effective ground, and the station
// ranges of consecutive samples that need a bridge or a tunnel.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

// How deep a tunnel's road lies below the land at least: the tunnel thresholds are 2 m and
// 10 m deeper.
inline constexpr double kTunnelReferenceHeight = 5.6;
inline constexpr double kTunnelEndDepth = kTunnelReferenceHeight + 2.0;     // 7.6 m
inline constexpr double kTunnelStartDepth = kTunnelReferenceHeight + 10.0;  // 15.6 m
inline constexpr double kBridgeEndHeight = 5.0;
inline constexpr double kBridgeStartHeight = 8.0;

enum class SampleClass : std::uint8_t {
  Earthwork = 0,
  NeedsBridge = 1,
  NeedsTunnel = 2,
  OnStructure = 3,
};

struct ClassifiedSample {
  double station = 0;
  double clearance = 0;  // signed height above the effective ground, m
  SampleClass kind = SampleClass::Earthwork;

  friend bool operator==(const ClassifiedSample&, const ClassifiedSample&) = default;
};

// The stretches that need a structure of class `kind` (NeedsBridge or NeedsTunnel): runs of
// consecutive samples of that class, a run joining the one before when less than 50 m of
// stations and no OnStructure sample lie between them; each then widened sample by sample
// while the clearance stays beyond `threshold` (above it for bridges, below −threshold for
// tunnels) and the sample is not OnStructure; overlapping widened runs joined; those shorter
// than 30 m dropped. The stretches are (first station, last station).
std::vector<Stretch> structure_ranges(std::span<const ClassifiedSample> samples, SampleClass kind,
                                      double threshold);

// Per sample: whether its station lies within a bridge range (threshold 5 m) or a tunnel
// range (threshold 7.6 m).
std::vector<bool> structure_sample_mask(std::span<const ClassifiedSample> samples);

}  // namespace korvane::environment
