/*
 * Names this program as a generator and reads generator records from JSON. Both readers go through
 * the same field table, so they accept the same input.
 */
#include "trace/generator.hpp"

#include "support/json_record.hpp"

namespace korvane::trace {

namespace {

using support::FieldPresence;
using support::read_member;

// Each row ties a key to the member it fills; both keys are required.
constexpr support::JsonField kGeneratorFields[] = {
    {"name", FieldPresence::Required, &read_member<&Generator::name>},
    {"version", FieldPresence::Required, &read_member<&Generator::version>},
};
constexpr support::JsonRecordSpec kGenerator{"Generator", kGeneratorFields};

}  // namespace

Generator korvane_generator() { return {"korvane", "0.32.2"}; }

support::Result<Generator, support::JsonError> read_generator(support::JsonReader& reader) {
  return support::read_record_as<Generator>(reader, kGenerator);
}

// Fills the caller's object instead of returning a new one.
support::Result<void, support::JsonError> read_json(support::JsonReader& reader, Generator& out) {
  return support::read_record(reader, kGenerator, &out);
}

}  // namespace korvane::trace
