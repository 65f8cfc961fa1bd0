// Tracks of more than two channels mixed down to stereo: each channel reaches
// the side its place in the Vorbis order names, and no side passes full scale.

#include "platform/theoraplayer/TheoraStereoMix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MixCase {
    // Per channel in Vorbis order: 'L' left, 'R' right, 'C' both alike, '-' neither.
    std::string sides;
};

class TheoraStereoMixTest : public ::testing::TestWithParam<MixCase> {
protected:
    // The stereo sample that one sample of the given values per channel gives.
    std::vector<float> mixOne(const std::vector<float>& values)
    {
        std::vector<std::vector<float>> planes;
        std::vector<float*> channels;
        for (float value : values)
            planes.push_back({value});
        for (std::vector<float>& plane : planes)
            channels.push_back(plane.data());
        std::vector<float> stereo(2);
        TheoraStereoMix(static_cast<int>(values.size())).mix(channels.data(), 1, stereo.data());
        return stereo;
    }
};

TEST_P(TheoraStereoMixTest, EachChannelReachesItsSide)
{
    const std::string& sides = GetParam().sides;
    const int count = static_cast<int>(sides.size());
    float frontLeft = 0.0f;
    for (int channel = 0; channel < count; ++channel) {
        std::vector<float> values(sides.size(), 0.0f);
        values[channel] = 1.0f;
        const std::vector<float> stereo = mixOne(values);
        const std::string where = "channel " + std::to_string(channel) + " of " + std::to_string(count);
        switch (sides[channel]) {
        case 'L':
            EXPECT_GT(stereo[0], 0.0f) << where;
            EXPECT_EQ(stereo[1], 0.0f) << where;
            break;
        case 'R':
            EXPECT_EQ(stereo[0], 0.0f) << where;
            EXPECT_GT(stereo[1], 0.0f) << where;
            break;
        case 'C':
            EXPECT_GT(stereo[0], 0.0f) << where;
            EXPECT_FLOAT_EQ(stereo[0], stereo[1]) << where;
            break;
        default:
            EXPECT_EQ(stereo[0], 0.0f) << where;
            EXPECT_EQ(stereo[1], 0.0f) << where;
        }
        if (channel == 0)
            frontLeft = stereo[0];
        // The front left channel is the loudest on its side.
        EXPECT_LE(stereo[0], frontLeft) << where;
    }
}

TEST_P(TheoraStereoMixTest, TheSameSoundOnEveryChannelKeepsItsLevel)
{
    for (float level : {1.0f, -1.0f, 0.5f}) {
        const std::vector<float> stereo = mixOne(std::vector<float>(GetParam().sides.size(), level));
        EXPECT_NEAR(stereo[0], level, 1e-5f);
        EXPECT_NEAR(stereo[1], level, 1e-5f);
    }
}

class TheoraStereoMixLevelTest : public TheoraStereoMixTest {};

TEST_F(TheoraStereoMixLevelTest, CentreAndSurroundsEnterTheirSidesThreeDecibelsDown)
{
    // Per layout, the channels that enter a side at 0.707 of the front's level.
    struct Layout {
        int channels;
        std::vector<int> down3dB;
    };
    for (const Layout& layout : {Layout{3, {1}}, Layout{5, {1, 3, 4}}, Layout{6, {1, 3, 4}}}) {
        std::vector<float> front(static_cast<std::size_t>(layout.channels), 0.0f);
        front[0] = 1.0f;
        const float full = mixOne(front)[0];
        for (int channel : layout.down3dB) {
            std::vector<float> values(static_cast<std::size_t>(layout.channels), 0.0f);
            values[static_cast<std::size_t>(channel)] = 1.0f;
            const std::vector<float> stereo = mixOne(values);
            EXPECT_NEAR(std::max(stereo[0], stereo[1]) / full, 0.7071f, 0.001f)
                << "channel " << channel << " of " << layout.channels;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TheoraStereoMixTest,
                         ::testing::Values(MixCase{"LCR"}, MixCase{"LRLR"}, MixCase{"LCRLR"}, MixCase{"LCRLR-"},
                                           MixCase{"LCRLRC-"}, MixCase{"LCRLRLR-"}, MixCase{"CCCCCCCCCC"}),
                         [](const auto& info) { return std::to_string(info.param.sides.size()) + "Channels"; });

} // namespace
