// The JPEG decoding the desktop backends draw from.
#include <gtest/gtest.h>

#include "forms/banner.h"
#include "forms/jpeg_picture.h"

namespace {

using forms::DecodeJpeg;
using forms::RgbPicture;

TEST(JpegPicture, BannerDecodesTo733By189Rgb) {
  RgbPicture picture;
  ASSERT_TRUE(DecodeJpeg(kBannerJpeg, kBannerJpegSize, &picture));
  EXPECT_EQ(picture.width, 733);
  EXPECT_EQ(picture.height, 189);
  // Three bytes a pixel with no padding between rows, 415611 in all.
  ASSERT_EQ(picture.pixels.size(), 733u * 189u * 3u);
  // A colour picture: somewhere red and blue differ.
  bool colour = false;
  // Compares the first and third byte of each pixel and stops at the first difference; a grey
  // picture would have none.
  for (size_t i = 0; i + 2 < picture.pixels.size() && !colour; i += 3)
    colour = picture.pixels[i] != picture.pixels[i + 2];
  EXPECT_TRUE(colour);
}

// The picture is filled first, so that each refused input, the one of size 0 included, can be seen
// to leave its size and pixel count as they were.
TEST(JpegPicture, RejectsBytesThatAreNoJpegAndKeepsThePicture) {
  RgbPicture picture;
  ASSERT_TRUE(DecodeJpeg(kBannerJpeg, kBannerJpegSize, &picture));
  const unsigned char garbage[] = "GIF89a this is not a JPEG picture at all";
  EXPECT_FALSE(DecodeJpeg(garbage, sizeof garbage, &picture));
  const unsigned char headerOnly[] = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_FALSE(DecodeJpeg(headerOnly, sizeof headerOnly, &picture));
  EXPECT_FALSE(DecodeJpeg(kBannerJpeg, 0, &picture));
  EXPECT_EQ(picture.width, 733);
  EXPECT_EQ(picture.pixels.size(), 733u * 189u * 3u);
}

}  // namespace
