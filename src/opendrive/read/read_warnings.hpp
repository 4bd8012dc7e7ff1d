// The read warnings: what a file says that the map cannot keep exactly.
//
//   warnings.push_plain("the document has no `<geoReference>`, ...");   // said once each
//   warnings.note("{n} lane links ... are dropped");                     // counted
//   warnings.finish()  -> the plain sentences in order, then each counted text once, in the
//                         order first noted, with every "{n}" replaced by its count
//
// A counted text is told apart from another by its bytes, through a hash index, so any
// number of distinct texts is noted in linear time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvane::opendrive {

class ReadWarnings {
 public:
  void push_plain(std::string sentence);
  void note(std::string text);
  void note_str(std::string_view text);

  std::vector<std::string> finish() const;

  const std::vector<std::string>& plain() const { return plain_; }
  const std::vector<std::pair<std::string, std::uint64_t>>& counted() const { return counted_; }

 private:
  std::vector<std::string> plain_;
  std::vector<std::pair<std::string, std::uint64_t>> counted_;
  std::unordered_map<std::string, std::size_t> position_;  // text -> its entry in counted_
};

}  // namespace korvane::opendrive
