#include "test_support/json_reader.h"

#include <optional>
#include <set>

#include "base/utf.h"
#include "nlohmann/json.hpp"

namespace test_support {
namespace {

using Json = nlohmann::json;

JsonValue FromJson(const Json& json) {
  JsonValue value;
  switch (json.type()) {
    case Json::value_t::boolean:
      value.type = JsonValue::Type::kBool;
      value.boolean = json.get<bool>();
      break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      value.type = JsonValue::Type::kNumber;
      value.number = json.get<double>();
      break;
    case Json::value_t::string:
      value.type = JsonValue::Type::kString;
      value.string = base::Utf8ToWide(json.get_ref<const std::string&>());
      break;
    case Json::value_t::array:
      value.type = JsonValue::Type::kArray;
      for (const Json& element : json) value.array.push_back(FromJson(element));
      break;
    case Json::value_t::object:
      value.type = JsonValue::Type::kObject;
      for (const auto& member : json.items()) value.object[member.key()] = FromJson(member.value());
      break;
    default:  // null; binary and discarded values do not come from a parse of text.
      break;
  }
  return value;
}

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  static const JsonValue kNull;
  if (type != Type::kObject) return kNull;
  const auto found = object.find(key);
  return found == object.end() ? kNull : found->second;
}

bool ParseJson(const std::string& utf8, JsonValue& value, std::string& error) {
  // The library keeps the last of two members of one name; the programs must write each once.
  std::vector<std::set<std::string>> keys;
  std::optional<std::string> repeated;  // An empty key can be repeated too.
  const Json::parser_callback_t note_keys = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) keys.emplace_back();
    if (event == Json::parse_event_t::object_end) keys.pop_back();
    if (event == Json::parse_event_t::key &&
        !keys.back().insert(parsed.get<std::string>()).second) {
      repeated = parsed.get<std::string>();
    }
    return true;
  };
  Json parsed;
  try {
    parsed = Json::parse(utf8, note_keys);
  } catch (const Json::parse_error& e) {
    error = e.what();
    return false;
  }
  if (repeated) {
    error = "repeated key \"" + *repeated + "\"";
    return false;
  }
  value = FromJson(parsed);
  return true;
}

}  // namespace test_support
