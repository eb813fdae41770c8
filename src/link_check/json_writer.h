#ifndef LINK_CHECK_JSON_WRITER_H_
#define LINK_CHECK_JSON_WRITER_H_

#include <string>
#include <vector>

namespace link_check {

// Writes one JSON document, indented by two blanks a level. Keys are the program's own ASCII
// names; every string value goes through JsonString (text_escape.h).
class JsonWriter {
 public:
  void BeginObject(const char* key = nullptr);
  void EndObject();
  void BeginArray(const char* key = nullptr);
  void EndArray();
  void String(const char* key, const std::wstring& value);
  // A null when |present| is false.
  void OptionalString(const char* key, bool present, const std::wstring& value);
  void Number(const char* key, long long value);
  void Bool(const char* key, bool value);

  // The document, ending with a line feed once the outermost value is closed.
  const std::string& text() const { return text_; }

 private:
  void StartValue(const char* key);
  void Close(char bracket);

  std::string text_;
  std::vector<bool> has_members_;  // One per open object or array.
};

}  // namespace link_check

#endif  // LINK_CHECK_JSON_WRITER_H_
