// The loader's decoded values against a JSON library's: random valid project files with random
// Unicode in every text, written with every way JSON has of spelling a character (as it is, \u
// escapes, surrogate pairs, the short escapes), must give the same values field by field; bytes
// that are not UTF-8 (encoded surrogates among them) are refused by both.

#include "ProjectFile/ProjectFileError.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "Qor/TestSupport/HostileTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>
#include <string>

namespace qor::issuelog {
namespace {

using Json = nlohmann::json;
using qor::test::HostileTexts;

// The code points of valid UTF-8.
std::vector<std::uint32_t> codePoints(std::string const& text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto const lead = static_cast<unsigned char>(text[i]);
    std::size_t const length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t c = length == 1 ? lead : lead & (0x7FU >> length);
    for (std::size_t k = 1; k < length; ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

// A \u escape of one UTF-16 code unit.
std::string hex4(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(value & 0xFFFFU));
  return text;
}

// A JSON text of `value`, each character of each string spelled in one of the ways JSON allows,
// chosen at random.
class RandomSpelling {
 public:
  explicit RandomSpelling(std::mt19937& random) : m_random(random) {}

  std::string of(Json const& value) {
    switch (value.type()) {
      case Json::value_t::object: {
        std::string out = "{";
        bool first = true;
        for (auto const& [key, item] : value.items()) {
          out += (first ? "" : ",") + space() + string(key) + space() + ":" + space() + of(item);
          first = false;
        }
        return out + space() + "}";
      }
      case Json::value_t::array: {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
          out += (i == 0 ? "" : ",") + space() + of(value[i]);
        }
        return out + space() + "]";
      }
      case Json::value_t::string:
        return string(value.get<std::string>());
      default:
        return value.dump();
    }
  }

 private:
  std::string space() { return pick(4) == 0 ? std::string(" \n\t\r").substr(pick(4), 1) : std::string(); }
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

  std::string string(std::string const& text) {
    std::string out = "\"";
    for (std::uint32_t const c : codePoints(text)) {
      bool const mustEscape = c < 0x20 || c == '"' || c == '\\';
      std::size_t const way = pick(3);
      if (!mustEscape && way == 0) {
        out += HostileTexts::utf8(c);
      } else if (c == '"' || c == '\\' || c == '/' || c == '\b' || c == '\f' || c == '\n' || c == '\r' ||
                 c == '\t') {
        static std::string const kShort = "\"\\/\b\f\n\r\t";
        static std::string const kLetters = "\"\\/bfnrt";
        out += way == 1 ? std::string("\\") + kLetters[kShort.find(static_cast<char>(c))] : hex4(c);
      } else if (c < 0x10000) {
        out += way == 1 || mustEscape ? hex4(c) : HostileTexts::utf8(c);
      } else {
        // A character beyond the BMP as its surrogate pair.
        std::uint32_t const offset = c - 0x10000;
        out += hex4(0xD800 + (offset >> 10)) + hex4(0xDC00 + (offset & 0x3FF));
      }
    }
    return out + "\"";
  }

  std::mt19937& m_random;
};

Json randomDocument(std::mt19937& random) {
  auto text = [&random] { return HostileTexts::random(random, 24); };
  auto const guid = [](int n) {
    char out[40];
    std::snprintf(out, sizeof out, "11111111-0000-4000-8000-%012d", n);
    return std::string(out);
  };
  auto const number = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  Json document = {{"format", "qor-issue-log"}, {"version", 1}, {"name", text()}};
  document["models"] = {{{"guid", guid(1)}, {"name", text()}}};
  document["systemTypes"] = {{{"guid", guid(2)}, {"name", text()}, {"icon", text()}}};
  document["systems"] = {{{"guid", guid(3)}, {"name", text()}, {"systemType", guid(2)}, {"model", guid(1)}}};
  document["actions"] = {{{"guid", guid(4)}, {"name", text()}}};
  document["messages"] = {{{"guid", guid(5)}, {"text", text()}}};
  document["objects"] = Json::array();
  for (int i = 0; i < 3; ++i) {
    document["objects"].push_back({{"guid", guid(10 + i)},
                                   {"name", text()},
                                   {"kind", text()},
                                   {"model", guid(1)},
                                   {"system", guid(3)},
                                   {"profession", text()}});
  }
  document["issues"] = Json::array();
  for (int i = 0; i < 6; ++i) {
    Json solvers = Json::array();
    for (std::int64_t s = number(0, 3); s > 0; --s) {
      solvers.push_back(text());
    }
    document["issues"].push_back({{"guid", guid(100 + i)},
                                  {"type", std::array{"error", "warning", "message"}[number(0, 2)]},
                                  {"system", guid(3)},
                                  {"action", guid(4)},
                                  {"message", guid(5)},
                                  {"objects", {guid(10 + i % 3)}},
                                  {"text", text()},
                                  {"read", number(0, 1) == 1},
                                  {"notification", number(-2147483648LL, 2147483647LL)},
                                  {"solvers", solvers}});
  }
  Json clashes = Json::array();
  for (int i = 0; i < 3; ++i) {
    clashes.push_back({{"guid", guid(200 + i)}, {"text", text()}, {"objects", {guid(10), guid(11)}}});
  }
  document["collisionDetection"] = {{"action", guid(6)},
                                    {"name", text()},
                                    {"runs", {{{"guid", guid(7)}, {"name", text()}, {"clashes", clashes}}}}};
  return document;
}

// Compared as texts by their code points, so that a failure shows where they differ.
#define EXPECT_SAME_TEXT(loaded, reference) \
  EXPECT_EQ(codePoints(loaded), codePoints((reference).get<std::string>())) << #loaded

TEST(ProjectFileDecodedValuesTest, RandomDocumentsGiveTheJsonLibrarysValuesFieldByField) {
  std::mt19937 random(6);
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string const text = RandomSpelling(random).of(randomDocument(random));
    Json const reference = Json::parse(text);
    ProjectFile const file = parseProjectFile(text, "random.json");
    EXPECT_SAME_TEXT(file.name, reference["name"]);
    EXPECT_SAME_TEXT(file.models.at(0).name, reference["models"][0]["name"]);
    EXPECT_SAME_TEXT(file.systemTypes.at(0).name, reference["systemTypes"][0]["name"]);
    EXPECT_SAME_TEXT(file.systemTypes.at(0).icon, reference["systemTypes"][0]["icon"]);
    EXPECT_SAME_TEXT(file.systems.at(0).name, reference["systems"][0]["name"]);
    EXPECT_SAME_TEXT(file.actions.at(0).name, reference["actions"][0]["name"]);
    EXPECT_SAME_TEXT(file.messages.at(0).text, reference["messages"][0]["text"]);
    for (std::size_t i = 0; i < 3; ++i) {
      Json const& object = reference["objects"][i];
      EXPECT_SAME_TEXT(file.objects.at(i).name, object["name"]);
      EXPECT_SAME_TEXT(file.objects.at(i).kind, object["kind"]);
      EXPECT_SAME_TEXT(file.objects.at(i).profession, object["profession"]);
    }
    for (std::size_t i = 0; i < 6; ++i) {
      Json const& issue = reference["issues"][i];
      ProjectFile::Issue const& loaded = file.issues.at(i);
      EXPECT_SAME_TEXT(loaded.text, issue["text"]);
      EXPECT_EQ(loaded.read, issue["read"].get<bool>());
      EXPECT_EQ(loaded.notificationKind, issue["notification"].get<std::int32_t>());
      ASSERT_EQ(loaded.solvers.size(), issue["solvers"].size());
      for (std::size_t s = 0; s < loaded.solvers.size(); ++s) {
        EXPECT_SAME_TEXT(loaded.solvers[s], issue["solvers"][s]);
      }
    }
    Json const& detection = reference["collisionDetection"];
    ASSERT_TRUE(file.collisionDetection.has_value());
    EXPECT_SAME_TEXT(file.collisionDetection->name, detection["name"]);
    EXPECT_SAME_TEXT(file.collisionDetection->runs.at(0).name, detection["runs"][0]["name"]);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_SAME_TEXT(file.collisionDetection->runs[0].clashes.at(i).text,
                       detection["runs"][0]["clashes"][i]["text"]);
    }
  }
}

// One text, spelled as given between the quotes of the project's name: what each reader makes
// of it, or that it refuses it.
TEST(ProjectFileDecodedValuesTest, EachSpellingOfACharacterDecodesAsTheJsonLibraryDecodesIt) {
  std::string const spellings[] = {
      "\\ud83d\\ude00",            // U+1F600 as a pair
      "\\uD83D\\uDE00",            // the same in capitals
      "\\ud800\\udc00",            // the first character beyond the BMP
      "\\udbff\\udfff",            // the last one
      "\xF0\x9F\x98\x80",          // U+1F600 as it is
      "\\u00e4\\u20ac\\u0000",     // two- and three-byte characters, and NUL
      "\\u0080\\u009f\\u007f",     // C1 controls and DEL
      "\xED\x9F\xBF",              // U+D7FF, just below the surrogates
      "\xEE\x80\x80",              // U+E000, just above them
      "\xED\xA0\x80",              // an encoded high surrogate
      "\xED\xAF\xBF",              // the last high surrogate
      "\xED\xB0\x80",              // an encoded low surrogate
      "\xED\xBF\xBF",              // the last low surrogate
      "\xED\xA0\xBD\xED\xB8\x80",  // U+1F600 as two encoded surrogates (CESU-8)
      "\xF4\x8F\xBF\xBF",          // U+10FFFF
      "\xF4\x90\x80\x80",          // beyond U+10FFFF
      "\xC0\xAF",                  // an overlong '/'
      "\xE0\x9F\xBF",              // an overlong three-byte form
      "\\ud83d",                   // a high surrogate alone
      "\\ude00",                   // a low surrogate alone
      "\\ud83d\\u0041",            // a high surrogate before a letter
  };
  for (std::string const& spelling : spellings) {
    SCOPED_TRACE(spelling);
    std::string const text = R"({"format": "qor-issue-log", "version": 1, "name": ")" + spelling + "\"}";
    std::optional<std::string> reference;
    try {
      reference = Json::parse(text)["name"].get<std::string>();
    } catch (Json::exception const&) {
    }
    std::optional<std::string> loaded;
    try {
      loaded = parseProjectFile(text, "one.json").name;
    } catch (ProjectFileError const&) {
    }
    EXPECT_EQ(loaded.has_value(), reference.has_value());
    if (loaded && reference) {
      EXPECT_EQ(codePoints(*loaded), codePoints(*reference));
    }
  }
}

}  // namespace
}  // namespace qor::issuelog
