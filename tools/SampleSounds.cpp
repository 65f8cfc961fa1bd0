// The sample game's sound effects, music bed and the intro video's sound,
// synthesised from tones, chords and noise.

#include "tools/SampleAssets.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace vorel {

namespace {

// Samples per second. silence leaves PcmSound's rate at its default, which is also 44100.
constexpr int rate = 44100;
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// Seconds times rate, truncated, then times channels: 0.7 s mono gives 30870 samples.
PcmSound silence(float seconds, int channels)
{
    PcmSound sound;
    sound.channels = channels;
    sound.samples.assign(static_cast<std::size_t>(seconds * rate) * channels, 0.0f);
    return sound;
}

// MIDI note 69 is 440 Hz, with twelve notes an octave: note 57 gives 220 Hz.
float noteFrequency(int midiNote)
{
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

// Adds a decaying tone with a few partials, starting at start seconds, to
// every channel.
void addTone(PcmSound& sound, float start, float frequency, float length, float volume, float decay,
             const std::vector<float>& partials = {1.0f})
{
    const long first = static_cast<long>(start * rate);
    // The tone is cut at the buffer's end. When start lies past the end, count is negative and
    // nothing is added.
    const long count = std::min(static_cast<long>(length * rate), sound.frames() - first);
    for (long i = 0; i < count; ++i) {
        const float time = static_cast<float>(i) / rate;
        const float attack = std::min(1.0f, time * 200.0f);
        float value = 0.0f;
        // Partial p sounds at frequency times partials[p] with amplitude 1/(p+1), so {1, 2} adds
        // the octave at half strength.
        for (std::size_t p = 0; p < partials.size(); ++p)
            value += std::sin(twoPi * frequency * partials[p] * time) / static_cast<float>(p + 1);
        value *= volume * attack * std::exp(-decay * time);
        for (int c = 0; c < sound.channels; ++c)
            sound.samples[static_cast<std::size_t>((first + i) * sound.channels + c)] += value;
    }
}

// A reproducible white noise in [-1, 1].
class Noise {
public:
    float next()
    {
        // A linear congruential step that wraps modulo 2^32. The fixed seed gives every Noise the
        // same sequence.
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 lie in [0, 2), then are shifted to [-1, 1).
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t state = 22222u;
};

PcmSound pickup()
{
    PcmSound sound = silence(0.7f, 1);
    const int notes[] = {84, 88, 91, 96};
    // Four notes 70 ms apart, each ringing 0.45 s, so the last ends at 0.66 s, inside the 0.7 s
    // buffer.
    for (int i = 0; i < 4; ++i)
        addTone(sound, 0.07f * static_cast<float>(i), noteFrequency(notes[i]), 0.45f, 0.25f, 7.0f, {1.0f, 2.0f});
    return sound;
}

PcmSound doorCreak()
{
    PcmSound sound = silence(0.9f, 1);
    Noise noise;
    float low = 0.0f;
    for (long i = 0; i < sound.frames(); ++i) {
        const float time = static_cast<float>(i) / rate;
        // A one-pole low-pass of the noise: each sample moves low 8% of the way toward the new
        // noise value.
        low += 0.08f * (noise.next() - low);
        // A frequency term swinging between 120 and 240 at 3 Hz, roughened by the noise below.
        const float creak = std::sin(twoPi * (180.0f + 60.0f * std::sin(twoPi * 3.0f * time)) * time);
        const float envelope = std::min(1.0f, time * 20.0f) * std::exp(-3.0f * time);
        sound.samples[static_cast<std::size_t>(i)] = envelope * (0.5f * low + 0.2f * creak * (0.5f + low));
    }
    // A 70 Hz thud whose 0.2 s ends exactly at the 0.9 s end, 8820 frames either way.
    addTone(sound, 0.7f, 70.0f, 0.2f, 0.6f, 20.0f);
    return sound;
}

PcmSound bellRing()
{
    PcmSound sound = silence(2.0f, 1);
    addTone(sound, 0.0f, 660.0f, 2.0f, 0.3f, 2.5f, {1.0f, 2.76f, 5.40f, 8.93f});
    return sound;
}

PcmSound denied()
{
    PcmSound sound = silence(0.35f, 1);
    // Two odd-partial buzzes, 150 Hz then 120 Hz; the second ends at 0.16 + 0.19 = 0.35 s, the
    // buffer's end.
    addTone(sound, 0.0f, 150.0f, 0.15f, 0.3f, 6.0f, {1.0f, 3.0f, 5.0f});
    addTone(sound, 0.16f, 120.0f, 0.19f, 0.3f, 6.0f, {1.0f, 3.0f, 5.0f});
    return sound;
}

// Eight seconds of A minor, F, C and G: a soft pad under a plucked
// arpeggio, silent at both ends so that it loops without a click.
PcmSound musicBed()
{
    PcmSound sound = silence(8.0f, 2);
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 55, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        const float barStart = 2.0f * static_cast<float>(bar);
        const long first = static_cast<long>(barStart * rate);
        for (long i = 0; i < 2 * rate; ++i) {
            const float time = static_cast<float>(i) / rate;
            // Half a sine over the 2 s bar: 0 at its start and end and 1 at 1 s, so each chord's
            // pad fades in and out.
            const float envelope = std::sin(std::numbers::pi_v<float> * time / 2.0f);
            for (int c = 0; c < 2; ++c) {
                float value = 0.0f;
                for (int note : chords[bar]) {
                    const float detune = c ? 1.003f : 0.997f;
                    value += std::sin(twoPi * noteFrequency(note) * detune * (barStart + time));
                }
                sound.samples[static_cast<std::size_t>((first + i) * 2 + c)] += 0.08f * envelope * value;
            }
        }
        for (int step = 0; step < 8; ++step) {
            // Plucks cycle the chord an octave up, and two octaves up from step 4. In bar 0, step
            // 3 is 57 + 12 = 69 (440 Hz) and step 4 is 60 + 24 = 84.
            const int note = chords[bar][step % 3] + (step >= 4 ? 12 : 0) + 12;
            addTone(sound, barStart + 0.25f * static_cast<float>(step), noteFrequency(note), 0.24f, 0.12f, 9.0f,
                    {1.0f, 2.0f});
        }
    }
    return sound;
}

} // namespace

const std::vector<SampleSound>& sampleSounds()
{
    // Built once, on the first call. It holds generator functions, so a sound is synthesised only
    // when its function is called.
    static const std::vector<SampleSound> sounds{
        {"sounds/pickup.ogg", pickup},
        {"sounds/door.ogg", doorCreak},
        {"sounds/bell.ogg", bellRing},
        {"sounds/denied.ogg", denied},
        {"music/theme.ogg", musicBed},
    };
    return sounds;
}

// A rising chord over the video's two seconds.
PcmSound sampleVideoSound()
{
    const VideoFormat format = sampleVideoFormat();
    PcmSound sound = silence(static_cast<float>(format.frames) / static_cast<float>(format.framesPerSecond), 2);
    for (int i = 0; i < 3; ++i)
        addTone(sound, 0.4f * static_cast<float>(i), noteFrequency(60 + 4 * i + (i == 2 ? -1 : 0)), 1.6f, 0.15f,
                1.5f, {1.0f, 2.0f, 3.0f});
    return sound;
}

} // namespace vorel
