#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace mirel {

// Keys keep the order the messages define.
using Json = nlohmann::ordered_json;

// Shortest text that reads back as the same float (levels, peaks).
std::string float_text(float value);

// A JSON number written with float_text, for 32-bit float fields.
Json float_json(float value);

}  // namespace mirel
