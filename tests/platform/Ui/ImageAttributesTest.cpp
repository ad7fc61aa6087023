/*
 * Tests the transparency range kept by image attributes and the pixel access of images. The
 * attributes need their interface created before a range can be set; without it, setting is
 * reported to the assert sink and nothing counts as transparent. The image tests cover coordinates
 * beyond the edges and a pixel list too short for the size.
 */
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/Resource/Image/ImageAttributes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>

namespace qor {
namespace {

using ::testing::ElementsAre;

TEST(ImageAttributesTest, TransparencyRangeIsCheckedChannelByChannel) {
  ImageAttributes attributes;
  ASSERT_TRUE(attributes.boInterfaceCreate());
  // Both ends are inclusive, and here only green has room to vary, from 0x20 to 0xFF. As a plain
  // integer 0x10803041 would lie between the two ends, so its rejection below shows that each
  // channel is compared by itself.
  attributes.vTransparencySet(attr::Colour{0x10203040U}, attr::Colour{0x10FF3040U});

  EXPECT_TRUE(attributes.isTransparent(attr::Colour{0x10803040U}));
  EXPECT_FALSE(attributes.isTransparent(attr::Colour{0x11803040U}));  // red outside
  EXPECT_FALSE(attributes.isTransparent(attr::Colour{0x10803041U}));  // alpha outside
}

TEST(ImageAttributesTest, CopiesShareNothing) {
  ImageAttributes original;
  original.boInterfaceCreate();
  original.vTransparencySet(attr::Colour{1}, attr::Colour{1});
  ImageAttributes copy(original);
  copy.vTransparencySet(attr::Colour{2}, attr::Colour{2});
  // No interface is created here or for the moved object; both obtain their range through the
  // assignment alone.
  ImageAttributes assigned;
  assigned = copy;
  ImageAttributes moved;
  moved = std::move(assigned);

  EXPECT_EQ(original.transparencyGet(), std::make_pair(attr::Colour{1}, attr::Colour{1}));
  EXPECT_EQ(copy.transparencyGet(), std::make_pair(attr::Colour{2}, attr::Colour{2}));
  EXPECT_EQ(moved.transparencyGet(), std::make_pair(attr::Colour{2}, attr::Colour{2}));
}

TEST(ImageAttributesTest, WithoutInterfaceNothingIsTransparentAndSettingReports) {
  test::CapturingAssertSink sink;
  ImageAttributes attributes;
  // The widest possible range is used, so the false answer below comes from the absent interface
  // and not from the colour.
  attributes.vTransparencySet(attr::Colour{0}, attr::Colour{0xFFFFFFFFU});

  EXPECT_THAT(sink.messages(), ElementsAre("Interface not set."));
  EXPECT_FALSE(attributes.hasInterface());
  EXPECT_EQ(attributes.transparencyGet(), std::nullopt);
  EXPECT_FALSE(attributes.isTransparent(attr::Colour{5}));
}

TEST(ImageTest, PixelsOutsideAreTransparentBlackAndIgnoredWhenSet) {
  Image image = Image::filled(2, 3, attr::Colour{0xFF0000FFU});
  image.pixelSet(1, 2, attr::Colour{0x00FF00FFU});
  // Column 2 is one past the last of two columns, so this write must be dropped.
  image.pixelSet(2, 0, attr::Colour{0x12345678U});

  EXPECT_EQ(image.width(), 2);
  EXPECT_EQ(image.height(), 3);
  EXPECT_EQ(image.pixel(0, 0), attr::Colour{0xFF0000FFU});
  EXPECT_EQ(image.pixel(1, 2), attr::Colour{0x00FF00FFU});
  EXPECT_EQ(image.pixel(2, 0), attr::Colour{});
  EXPECT_EQ(image.pixel(-1, 0), attr::Colour{});
}

TEST(ImageTest, PixelCountThatDoesNotFitTheSizeIsReportedAndPadded) {
  test::CapturingAssertSink sink;
  // Three values for four pixels: the missing one, at (1, 1), is filled with the default colour.
  Image const image(2, 2, {1U, 2U, 3U});

  EXPECT_THAT(sink.messages(), ElementsAre("Pixel count does not match the image size."));
  EXPECT_EQ(image.pixels().size(), 4U);
  EXPECT_EQ(image.pixel(1, 1), attr::Colour{});
}

}  // namespace
}  // namespace qor
