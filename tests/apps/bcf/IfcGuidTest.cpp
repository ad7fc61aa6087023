/*
 * Checks the conversion between a Guid and its 22-digit IFC text in both directions, and which
 * texts count as well formed. Fixed pairs tie the digits down, generated Guids test the round
 * trip, and a table of malformed texts must be refused by isWellFormed and toGuid alike.
 */
#include "QorIssueUi/Bcf/IfcGuid.h"

#include <gtest/gtest.h>

#include <string>

namespace qor::bcf {
namespace {

// The Guid as one 128-bit number in 22 base-64 digits; the last three rows are objects of a
// published component-selection case, decoded by hand as that number.
TEST(IfcGuidTest, WritesTheGuidAsOneNumberInTheIfcDigits) {
  struct Case {
    char const* guid;
    char const* ifc;
  };
  // 22 digits of 6 bits hold 132 bits, 4 more than a Guid, so the first digit carries 2 bits and
  // stays below 4. Hex 40 is 64, written "10"; a lone top bit gives a first digit of 2.
  for (Case const& c : {Case{"00000000-0000-0000-0000-000000000000", "0000000000000000000000"},
                        Case{"00000000-0000-0000-0000-000000000001", "0000000000000000000001"},
                        Case{"00000000-0000-0000-0000-000000000040", "0000000000000000000010"},
                        Case{"ffffffff-ffff-ffff-ffff-ffffffffffff", "3$$$$$$$$$$$$$$$$$$$$$"},
                        Case{"80000000-0000-0000-0000-000000000000", "2000000000000000000000"},
                        Case{"14ba3080-db22-4bd9-8067-06b3e6a5562f", "0KkZ20so9BsO1d1hFcfLOl"},
                        Case{"61954ad0-3490-4de6-b633-8a396bf50752", "1XbKhGD91DvhOpYZbhzGTI"},
                        Case{"cd273b51-4c04-4cc6-aabc-a33e76af7236", "3D9pjHJ0HCnggyepvsht8s"}}) {
    SCOPED_TRACE(c.guid);
    Guid const guid = Guid::parse(c.guid);
    EXPECT_EQ(IfcGuid::fromGuid(guid), c.ifc);
    // toGuid gives an optional, so a refused text compares unequal and fails here.
    EXPECT_EQ(IfcGuid::toGuid(c.ifc), guid);
  }
  for (int i = 0; i < 200; ++i) {
    Guid const guid = Guid::generated();
    EXPECT_EQ(IfcGuid::toGuid(IfcGuid::fromGuid(guid)), guid) << guid.toString();
  }
}

TEST(IfcGuidTest, AcceptsOnlyTwentyTwoDigitsOfTheAlphabetUnderFourFirst) {
  struct Case {
    // A std::string, not a char pointer, so that the case with an embedded NUL keeps its full
    // length.
    std::string text;
    bool wellFormed;
  };
  // The third text uses legal digits only but has 21 of them. The last has 22 characters with a
  // NUL at the end, so its length alone cannot refuse it.
  for (Case const& c : {Case{"0KkZ20so9BsO1d1hFcfLOl", true}, Case{"3$$$$$$$$$$$$$$$$$$$$$", true},
                        Case{"0_$zZ9aA0000000000000", false}, Case{"0KkZ20so9BsO1d1hFcfLOlx", false},
                        Case{"4000000000000000000000", false}, Case{"0KkZ20so9BsO1d1hFcfLO-", false},
                        Case{"0KkZ20so9BsO1d1hFcfLO+", false}, Case{"", false},
                        Case{std::string("0KkZ20so9BsO1d1hFcfLO\0", 22), false}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IfcGuid::isWellFormed(c.text), c.wellFormed);
    EXPECT_EQ(IfcGuid::toGuid(c.text).has_value(), c.wellFormed);
  }
}

}  // namespace
}  // namespace qor::bcf
