#include "common/json.h"

#include <charconv>
#include <cmath>

namespace mirel {

std::string float_text(float value) {
  if (!std::isfinite(value)) return "0";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  return text;
}

Json float_json(float value) {
  // Parsing the shortest text keeps the serializer from widening the float's digits.
  return Json::parse(float_text(value));
}

}  // namespace mirel
