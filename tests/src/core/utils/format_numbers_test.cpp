/*
 * Checks how Format writes file sizes given in megabytes and positions given as two doubles. Both
 * are table tests with exact expected texts, and sizes that cannot be held as a byte count must
 * throw.
 */
#include "core/utils/format.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

// Coordinates and file sizes are written the same way in every language.
namespace {

struct FileSizeCase
{
    double megaBytes;
    const char *expected;
};

class FileSizeTest : public ::testing::TestWithParam<FileSizeCase>
{
};

TEST_P(FileSizeTest, fileSizeFromMegaBytes_megaBytes_twoDecimalsInPowersOf1024)
{
    EXPECT_EQ(Format::fileSizeFromMegaBytes(GetParam().megaBytes), QString::fromLatin1(GetParam().expected));
}

// Fractions of a byte are cut: 0.0009765615 MB is 1023.999 bytes and gives 1023 B. The unit is
// chosen before rounding, so 1023.999 stays in MB and prints as 1024.00. Negative sizes stay in
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSizeTest,
    ::testing::Values(FileSizeCase{0, "0 B"}, FileSizeCase{1, "1.00 MB"}, FileSizeCase{0.0009765625, "1.00 KB"},
                      FileSizeCase{1024, "1.00 GB"}, FileSizeCase{1023.999, "1024.00 MB"},
                      FileSizeCase{1.5, "1.50 MB"}, FileSizeCase{0.5, "512.00 KB"}, FileSizeCase{2048, "2.00 GB"},
                      FileSizeCase{0.0005, "524 B"}, FileSizeCase{0.0009765615, "1023 B"},
                      FileSizeCase{1048576, "1.00 TB"}, FileSizeCase{1073741824.0 * 1.25, "1.25 PB"},
                      FileSizeCase{1099511627776.0 * 3, "3.00 EB"}, FileSizeCase{-2, "-2097152 B"}));

TEST(FileSizeTest, fileSizeFromMegaBytes_beyond64BitBytesOrNotFinite_argumentError)
{
    // 1e13 MB is about 1.05e19 bytes, above the signed 64-bit limit of about 9.22e18.
    for (const double megaBytes : {1e13, std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(Format::fileSizeFromMegaBytes(megaBytes), std::invalid_argument) << megaBytes;
    }
}

struct LatLngCase
{
    double latitude;
    double longitude;
    const char *expected;
};

class LatLngTest : public ::testing::TestWithParam<LatLngCase>
{
};

TEST_P(LatLngTest, latlngToDecimal_position_shortestRoundTripDecimals)
{
    EXPECT_EQ(Format::latlngToDecimal(GetParam().latitude, GetParam().longitude),
              QString::fromLatin1(GetParam().expected));
}

// Whole numbers keep a trailing .0 and negative zero keeps its sign. Plain decimals reach down to
// 0.000001 and stay below 1e21; beyond that the exponent form is used.
INSTANTIATE_TEST_SUITE_P(
    Positions, LatLngTest,
    ::testing::Values(LatLngCase{22, -0.5, "22.0, -0.5"}, LatLngCase{22.0, 113.953145, "22.0, 113.953145"},
                      LatLngCase{0.1 + 0.2, -180, "0.30000000000000004, -180.0"},
                      LatLngCase{0.000001, -0.0000015, "0.000001, -0.0000015"},
                      LatLngCase{1e-7, -1.5e-7, "1e-7, -1.5e-7"}, LatLngCase{1e21, 123456789012345680000.0,
                                                                             "1e+21, 123456789012345680000.0"},
                      LatLngCase{0.0, -0.0, "0.0, -0.0"}));

} // namespace
