// The tests' reader of the programs' JSON: what it refuses, and the shape it gives.
#include "test_support/json_reader.h"

#include <string>

#include "gtest/gtest.h"

namespace test_support {
namespace {

TEST(JsonReaderTest, RefusesAnythingButOneDocumentWithEachKeyOnce) {
  const struct {
    const char* row;
    std::string text;
    bool read;
  } kCases[] = {
      {"one document", R"( {"a": {"b": 1}, "c": [{"b": 2}, {"b": 3}]} )", true},
      {"a key twice", R"({"a": 1, "a": 2})", false},
      {"a key twice, nested", R"({"a": [{"b": 1, "b": 1}]})", false},
      {"the empty key twice", R"({"": 1, "": 2})", false},
      {"trailing text", R"({"a": 1} {})", false},
      {"invalid UTF-8", "\"\xC3\x28\"", false},
      {"a control character", "\"a\tb\"", false},
  };
  for (const auto& c : kCases) {
    JsonValue value;
    std::string error;
    EXPECT_EQ(ParseJson(c.text, value, error), c.read) << c.row << ": " << error;
    EXPECT_EQ(error.empty(), c.read) << c.row;
  }
}

TEST(JsonReaderTest, GivesStringsAsUtf16AndMembersByName) {
  JsonValue value;
  std::string error;
  ASSERT_TRUE(
      ParseJson(R"({"s": "\u00c4\ud83d\ude00", "n": -1.5, "t": true, "l": [null]})", value, error))
      << error;
  EXPECT_EQ(value["s"].string, L"\u00c4\U0001F600");
  EXPECT_EQ(value["n"].number, -1.5);
  EXPECT_TRUE(value["t"].boolean);
  ASSERT_EQ(value["l"].array.size(), 1u);
  EXPECT_TRUE(value["l"].array[0].IsNull());
  EXPECT_TRUE(value["missing"].IsNull());
  EXPECT_TRUE(value["s"]["not an object"].IsNull());
}

}  // namespace
}  // namespace test_support
