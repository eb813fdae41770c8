#ifndef TEST_SUPPORT_JSON_READER_H_
#define TEST_SUPPORT_JSON_READER_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

// One JSON document (RFC 8259) as the programs print it, read by nlohmann/json, in the shape the
// link check's tests read it: strings as UTF-16, members by name.
namespace test_support {

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  double number = 0;
  std::wstring string;  // UTF-16, \u escapes decoded.
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  // The member |key| of an object; a null value when there is none or this is no object.
  const JsonValue& operator[](const std::string& key) const;
  bool IsNull() const { return type == Type::kNull; }
};

// Parses |utf8|, which must hold exactly one value (blanks around it allowed). False, with
// |error| saying where, for anything else: invalid UTF-8, control characters in strings, bad
// escapes, trailing text, a key repeated in one object.
bool ParseJson(const std::string& utf8, JsonValue& value, std::string& error);

}  // namespace test_support

#endif  // TEST_SUPPORT_JSON_READER_H_
