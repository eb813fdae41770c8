#include "test_support/json_reader.h"

#include <cstdlib>

namespace test_support {
namespace {

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  bool ParseDocument(JsonValue& value, std::string& error) {
    SkipBlanks();
    if (!ParseValue(value, 0)) {
      error = error_ + " at byte " + std::to_string(at_);
      return false;
    }
    SkipBlanks();
    if (at_ != text_.size()) {
      error = "trailing text at byte " + std::to_string(at_);
      return false;
    }
    return true;
  }

 private:
  bool Fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  bool Literal(const char* word) {
    const std::string w = word;
    if (text_.compare(at_, w.size(), w) != 0) return Fail("unknown literal");
    at_ += w.size();
    return true;
  }

  bool ParseValue(JsonValue& value, int depth) {
    if (depth > 64) return Fail("nested too deeply");
    if (at_ >= text_.size()) return Fail("unexpected end");
    const char c = text_[at_];
    if (c == '{') return ParseObject(value, depth);
    if (c == '[') return ParseArray(value, depth);
    if (c == '"') {
      value.type = JsonValue::Type::kString;
      return ParseString(value.string);
    }
    if (c == 't' || c == 'f') {
      value.type = JsonValue::Type::kBool;
      value.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == 'n') {
      value.type = JsonValue::Type::kNull;
      return Literal("null");
    }
    return ParseNumber(value);
  }

  bool ParseNumber(JsonValue& value) {
    const size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const auto digits = [&] {
      const size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ > from;
    };
    if (at_ < text_.size() && text_[at_] == '0') {
      ++at_;
    } else if (!digits()) {
      return Fail("bad number");
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (!digits()) return Fail("bad fraction");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (!digits()) return Fail("bad exponent");
    }
    value.type = JsonValue::Type::kNumber;
    value.number = std::strtod(text_.substr(start, at_ - start).c_str(), nullptr);
    return true;
  }

  bool Hex4(unsigned& unit) {
    if (at_ + 4 > text_.size()) return Fail("short \\u escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      unit <<= 4;
      if (h >= '0' && h <= '9') unit |= h - '0';
      else if (h >= 'a' && h <= 'f') unit |= h - 'a' + 10;
      else if (h >= 'A' && h <= 'F') unit |= h - 'A' + 10;
      else return Fail("bad \\u escape");
    }
    return true;
  }

  // One UTF-8 sequence into |out| as UTF-16.
  bool Utf8(std::wstring& out) {
    const unsigned char lead = static_cast<unsigned char>(text_[at_++]);
    int more = 0;
    unsigned code = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      more = 1;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      more = 2;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      more = 3;
      code = lead & 0x07;
    } else {
      return Fail("invalid UTF-8");
    }
    for (int i = 0; i < more; ++i) {
      if (at_ >= text_.size() || (static_cast<unsigned char>(text_[at_]) & 0xC0) != 0x80) {
        return Fail("invalid UTF-8");
      }
      code = (code << 6) | (static_cast<unsigned char>(text_[at_++]) & 0x3F);
    }
    const unsigned kMin[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMin[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return Fail("invalid UTF-8");
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<wchar_t>(0xD800 + (code >> 10));
      out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<wchar_t>(code);
    }
    return true;
  }

  bool ParseString(std::wstring& out) {
    ++at_;  // The opening quote.
    for (;;) {
      if (at_ >= text_.size()) return Fail("unterminated string");
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        if (!Utf8(out)) return false;
        continue;
      }
      if (++at_ >= text_.size()) return Fail("unterminated escape");
      const char e = text_[at_++];
      switch (e) {
        case '"': out += L'"'; break;
        case '\\': out += L'\\'; break;
        case '/': out += L'/'; break;
        case 'b': out += L'\b'; break;
        case 'f': out += L'\f'; break;
        case 'n': out += L'\n'; break;
        case 'r': out += L'\r'; break;
        case 't': out += L'\t'; break;
        case 'u': {
          unsigned unit = 0;
          if (!Hex4(unit)) return false;
          out += static_cast<wchar_t>(unit);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
  }

  bool ParseArray(JsonValue& value, int depth) {
    value.type = JsonValue::Type::kArray;
    ++at_;
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == ']') {
      ++at_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      value.array.emplace_back();
      if (!ParseValue(value.array.back(), depth + 1)) return false;
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
        return true;
      }
      return Fail("expected , or ]");
    }
  }

  bool ParseObject(JsonValue& value, int depth) {
    value.type = JsonValue::Type::kObject;
    ++at_;
    SkipBlanks();
    if (at_ < text_.size() && text_[at_] == '}') {
      ++at_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      if (at_ >= text_.size() || text_[at_] != '"') return Fail("expected a key");
      std::wstring key;
      if (!ParseString(key)) return false;
      std::string narrow;
      for (wchar_t k : key) {
        if (k >= 0x80) return Fail("non-ASCII key");
        narrow += static_cast<char>(k);
      }
      if (value.object.count(narrow)) return Fail("repeated key");
      SkipBlanks();
      if (at_ >= text_.size() || text_[at_] != ':') return Fail("expected :");
      ++at_;
      SkipBlanks();
      if (!ParseValue(value.object[narrow], depth + 1)) return false;
      SkipBlanks();
      if (at_ < text_.size() && text_[at_] == ',') {
        ++at_;
        continue;
      }
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return true;
      }
      return Fail("expected , or }");
    }
  }

  const std::string& text_;
  size_t at_ = 0;
  std::string error_;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& key) const {
  static const JsonValue kNull;
  if (type != Type::kObject) return kNull;
  const auto found = object.find(key);
  return found == object.end() ? kNull : found->second;
}

bool ParseJson(const std::string& utf8, JsonValue& value, std::string& error) {
  JsonValue parsed;
  if (!Parser(utf8).ParseDocument(parsed, error)) return false;
  value = std::move(parsed);
  return true;
}

}  // namespace test_support
