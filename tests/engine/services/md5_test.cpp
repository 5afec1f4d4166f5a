// MD5 digests as text: the published values of the empty string and "abc".
#include "engine/services/md5.h"

#include <gtest/gtest.h>

TEST(Md5, PublishedDigests) {
  EXPECT_EQ(eng::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(eng::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(eng::Md5Hex("https://example.org/a.png").size(), 32u);
}
