#include "link_check/json_writer.h"

#include "link_check/text_escape.h"

namespace link_check {

void JsonWriter::StartValue(const char* key) {
  if (!has_members_.empty()) {
    if (has_members_.back()) text_ += ',';
    has_members_.back() = true;
    text_ += '\n';
    text_.append(2 * has_members_.size(), ' ');
  }
  if (key) {
    // Keys need no escapes: they are the program's own ASCII names (json_writer.h).
    text_ += '"';
    text_ += key;
    text_ += "\": ";
  }
}

void JsonWriter::Close(char bracket) {
  const bool had_members = has_members_.back();
  has_members_.pop_back();
  if (had_members) {
    text_ += '\n';
    text_.append(2 * has_members_.size(), ' ');
  }
  text_ += bracket;
  if (has_members_.empty()) text_ += '\n';
}

void JsonWriter::BeginObject(const char* key) {
  StartValue(key);
  text_ += '{';
  has_members_.push_back(false);
}

void JsonWriter::EndObject() { Close('}'); }

void JsonWriter::BeginArray(const char* key) {
  StartValue(key);
  text_ += '[';
  has_members_.push_back(false);
}

void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::String(const char* key, const std::wstring& value) {
  StartValue(key);
  text_ += JsonString(value);
}

void JsonWriter::OptionalString(const char* key, bool present, const std::wstring& value) {
  if (present) {
    String(key, value);
    return;
  }
  StartValue(key);
  text_ += "null";
}

void JsonWriter::Number(const char* key, long long value) {
  StartValue(key);
  text_ += std::to_string(value);
}

void JsonWriter::Bool(const char* key, bool value) {
  StartValue(key);
  text_ += value ? "true" : "false";
}

}  // namespace link_check
