// The read warnings: what a file says that the map cannot keep exactly, each with the places
// in the file it concerns.
//
//   warnings.push_plain("road 5: the plan-view piece ...", place);   // said once each
//   warnings.note("{n} {lane link is|lane links are} dropped", place); // counted, one line
//                                                                      // per kind of text
//   warnings.finish()  -> the plain sentences in order, then each counted text once, in the
//                         order first noted, with its count put in (support::with_count:
//                         "{n}" the count, "{one|many}" the form that agrees with it); a
//                         file's own word goes into a counted text through
//                         support::verbatim, so that its braces stay as the file has them
//
// Each line ends with where it applies: "(town.xodr: line 12, road 5)", and for a counted
// text the first few distinct places of its notes and how many more there are
// ("(town.xodr: line 12, road 5; line 40, road 7; line 77, road 9; 4 more places)"). Without
// a file name or places the suffix is left out as far as it would be empty.
//
// A counted text is told apart from another by its bytes, through a hash index, so any
// number of distinct texts is noted in linear time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace korvane::opendrive {

// Where in the file a warning or an error points: the line of the element it concerns (0
// when none is known) and the element as a reader names it ("road 5", "road 5, lane -1").
struct FilePlace {
  std::size_t line = 0;
  std::string element;

  bool empty() const { return line == 0 && element.empty(); }
  // "line 12, road 5", "line 12", "road 5", or "".
  std::string text() const;

  friend bool operator==(const FilePlace&, const FilePlace&) = default;
};

// " (town.xodr: line 12, road 5)" of one place, "" when there is nothing to say.
std::string place_suffix(std::string_view source, const FilePlace& place);

class ReadWarnings {
 public:
  // While it lives, warnings given no place of their own are put at `place` (the element a
  // step is reading); the place before comes back when it ends.
  class Scope {
   public:
    Scope(ReadWarnings& warnings, FilePlace place)
        : warnings_(warnings), saved_(std::exchange(warnings.current_, std::move(place))) {}
    ~Scope() { warnings_.current_ = std::move(saved_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadWarnings& warnings_;
    FilePlace saved_;
  };

  // How many places a counted line names before it says how many more there are.
  static constexpr std::size_t kShownPlaces = 3;

  ReadWarnings() = default;
  // The file the places are in, as the caller named it ("" leaves it out).
  explicit ReadWarnings(std::string source) : source_(std::move(source)) {}

  // Warnings of work done apart (on another thread): each kept in order at the place it was
  // given (or the scope's), for `replay` to tell the read's own warnings later, as if they
  // had been told them then. A log finishes to nothing.
  static ReadWarnings log();
  void replay(ReadWarnings& into) const;

  // A warning with an empty place is put at the scope's place.
  void push_plain(std::string sentence, FilePlace place = {});
  void note(std::string text, FilePlace place = {});
  void note_str(std::string_view text, FilePlace place = {});

  // The place warnings without one of their own are put at now.
  const FilePlace& current() const { return current_; }

  std::vector<std::string> finish() const;

  struct Counted {
    std::string text;
    std::uint64_t count = 0;
    std::vector<FilePlace> shown;               // the first distinct places, at most kShownPlaces
    std::unordered_set<std::string> places;     // every distinct place, as text
  };

  const std::vector<std::pair<std::string, FilePlace>>& plain() const { return plain_; }
  const std::vector<Counted>& counted() const { return counted_; }
  const std::string& source() const { return source_; }

 private:
  std::string source_;
  FilePlace current_;
  std::vector<std::pair<std::string, FilePlace>> plain_;
  std::vector<Counted> counted_;
  std::unordered_map<std::string, std::size_t> position_;  // text -> its entry in counted_
  struct Logged {
    bool counted = false;
    std::string text;
    FilePlace place;
  };
  bool logging_ = false;
  std::vector<Logged> log_;
};

}  // namespace korvane::opendrive
