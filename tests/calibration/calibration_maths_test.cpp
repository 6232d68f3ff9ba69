// The calibration's arithmetic, texts and upload form, without a scene.
#include <gtest/gtest.h>

#include <cmath>

#include "core/scr_calibration.h"
#include "core/scr_misc.h"

namespace zt::test {

using P = scrCalibrationPlanet;

TEST(CalibrationOffset, LatenessCountsFromTheBeatPassedLast) {
    struct Case { double angle; double bpm; double seconds; };
    const Case cases[] = {
        {kHalfPi + 0.1, 120, 0.0159},           // just past the right
        {3 * kHalfPi - 0.1, 120, 0.4841},       // just before the left: the right was the last beat
        {3 * kHalfPi + 0.1, 120, 0.0159},       // just past the left
        {0.1, 120, 0.2659},                     // at the top, after the left beat
        {kHalfPi + 0.1 + 4 * kPi, 120, 0.0159}, // whole turns later
        {-0.1, 120, 0.2341},                    // negative angles wrap
        {kHalfPi + 0.1, 60, 0.0318},            // half the tempo, twice the time
    };
    for (const Case& c : cases)
        EXPECT_NEAR(P::GetOffset(c.angle, c.bpm), c.seconds, 5e-5) << "angle " << c.angle << " bpm " << c.bpm;
}

std::vector<double> taps(std::initializer_list<double> v) { return v; }

TEST(CalibrationConsistency, Verdicts) {
    double avg = 0, sd = 0;

    // Four taps far from the mean: sparse, and the list is left alone.
    auto four = taps({0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(P::CheckConsistency(four, avg, sd), Feedback::Sparse);
    EXPECT_EQ(four.size(), 10u);

    // Three far: dropped, the result comes from the seven left.
    auto three = taps({0.04, 0.05, 0.06, 0.05, 0.04, 0.06, 0.05, 0.49, 0.50, 0.51});
    EXPECT_EQ(P::CheckConsistency(three, avg, sd), Feedback::OK);
    EXPECT_EQ(three.size(), 7u);
    EXPECT_NEAR(avg, 0.05, 1e-12);
    EXPECT_NEAR(sd, std::sqrt(4 * 0.0001 / 7), 1e-12);

    // Six usable taps are too few.
    auto six = taps({0.05, 0.05, 0.05, 0.05, 0.05, 0.05});
    EXPECT_EQ(P::CheckConsistency(six, avg, sd), Feedback::Sparse);

    // All within 0.2 s of the mean but spread wide: inconsistent.
    auto wide = taps({0.0, 0.3, 0.0, 0.3, 0.0, 0.3, 0.0, 0.3});
    EXPECT_EQ(P::CheckConsistency(wide, avg, sd), Feedback::Inconsistent);
    EXPECT_NEAR(sd, 0.15, 1e-12);

    auto none = taps({});
    EXPECT_EQ(P::CheckConsistency(none, avg, sd), Feedback::Sparse);
    EXPECT_EQ(avg, 0);
}

TEST(CalibrationRank, BoundariesBelongToTheLowerRank) {
    const std::pair<double, Rank> cases[] = {{0.0, Rank::S},    {0.0099, Rank::S}, {0.010, Rank::A},
                                             {0.0149, Rank::A}, {0.015, Rank::B},  {0.020, Rank::C},
                                             {0.0249, Rank::C}, {0.025, Rank::D},  {0.09, Rank::D}};
    for (auto [sd, rank] : cases) EXPECT_EQ(P::RankFor(sd), rank) << sd;
}

TEST(CalibrationExportName, KnownProductsHideThePersonalName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Anna's AirPods Pro #2", "AirPods Pro"},
        {"AirPods von Max", "AirPods"},
        {"My Powerbeats Pro", "Powerbeats Pro"},
        {"Powerbeats", "Powerbeats"},
        {"airpods pro", "airpods pro"},  // the match is exact in case
        {"*", "*"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(P::ExportOutputName(in), out) << in;
}

TEST(CalibrationRound, WholeMillisecondsNearest) {
    EXPECT_EQ(P::RoundMs(0.0159), 16);
    EXPECT_EQ(P::RoundMs(-0.0204), -20);
    EXPECT_EQ(P::RoundMs(std::nan("")), 0);
    EXPECT_EQ(P::RoundMs(1e300), 2000000000);
}

TEST(CalibrationUpload, FormFieldsInOrder) {
    CalibrationExport e;
    e.inputOffset = "42";
    e.standardDeviation = "7.125";
    e.outputName = "AirPods";
    e.inputType = InputType::Mixed;
    e.outputType = AudioOutputType::Bluetooth;
    DeviceInfo d{Platform::Windows, "Linux 6.1", "PC"};
    const platform::HttpForm f = P::BuildUploadForm(e, d);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"platform", "Windows"},     {"operating_system", "Linux 6.1"}, {"device_model", "PC"},
        {"input_type", "Mixed"},     {"output_type", "Bluetooth"},      {"output_name", "AirPods"},
        {"input_offset", "42"},      {"priority", "1"},                 {"confident", "true"},
        {"standard_deviation", "7.125"}};
    ASSERT_EQ(f.parts().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(f.parts()[i].name, want[i].first);
        EXPECT_EQ(f.parts()[i].data, want[i].second);
        EXPECT_TRUE(f.parts()[i].fileName.empty());
    }
}

}  // namespace zt::test
