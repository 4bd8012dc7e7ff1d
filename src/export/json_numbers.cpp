/*
 * Asks a JSON writer for a number it could not write and turns it into the error that refuses the
 * document. The check sees only what the writer has been given so far, so it belongs after the
 * last value.
 */
#include "export/json_numbers.hpp"

#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::exports {

ExportError unwritten_json_number(std::string_view document,
                                  const support::JsonUnwritten& number) {
  std::string what;
  // Key and element may each be empty: key "width" alone gives "the width", element "lane/1" alone
  // gives "a number of lane/1".
  if (!number.key.empty()) {
    what = number.element.empty() ? support::format("the {}", number.key)
                                  : support::format("the {} of {}", number.key, number.element);
  } else {
    what = number.element.empty() ? std::string("a number")
                                  : support::format("a number of {}", number.element);
  }
  return ExportError::unrepresentable(
      number.element, number.key, support::shortest(number.value),
      support::format("{} cannot be written: {} is {}, which JSON holds no number for", document,
                      what, number.value));
}

support::Result<void, ExportError> json_numbers_written(std::string_view document,
                                                        const support::JsonWriter& writer) {
  if (const auto& number = writer.unwritten()) {
    return support::fail(unwritten_json_number(document, *number));
  }
  return {};
}

}  // namespace korvane::exports
