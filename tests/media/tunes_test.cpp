// The generated background tunes: each is a MIDI file that FluidSynth renders to real sound.

#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kRate = 22050;

struct Rendering {
    double seconds = 0;   // up to the last audible sample
    double rms = 0;       // of the whole tune, full scale = 1
    double clipped = 0;   // share of samples at full scale
};

// Renders a MIDI file offline through FluidSynth's file renderer, at the player's full gain.
Rendering render(const QString& midi, const QString& rawFile)
{
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setstr(settings, "audio.file.name", QFile::encodeName(rawFile).constData());
    fluid_settings_setstr(settings, "audio.file.type", "raw");
    fluid_settings_setstr(settings, "audio.file.format", "s16");
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setnum(settings, "synth.gain", qiming::MidiPlayer::kFullGain);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, QFile::encodeName(qiming::findSoundFont()).constData(), 1);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_player_add(player, QFile::encodeName(midi).constData());
    fluid_player_play(player);
    fluid_file_renderer_t* renderer = new_fluid_file_renderer(synth);
    int blocks = 0;
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && blocks < 200000) {
        if (fluid_file_renderer_process_block(renderer) != FLUID_OK)
            break;
        ++blocks;
    }
    delete_fluid_file_renderer(renderer);
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);

    Rendering result;
    QFile raw(rawFile);
    if (!raw.open(QIODevice::ReadOnly))
        return result;
    const QByteArray bytes = raw.readAll();
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    const qsizetype count = bytes.size() / 2;
    double sum = 0;
    qsizetype atLimit = 0;
    qsizetype lastAudible = 0;
    for (qsizetype i = 0; i < count; ++i) {
        sum += double(samples[i]) * samples[i];
        if (samples[i] >= 32767 || samples[i] <= -32767)
            ++atLimit;
        if (std::abs(samples[i]) > 300) // about -40 dB
            lastAudible = i;
    }
    result.seconds = double(lastAudible) / 2 / kRate; // stereo frames
    result.rms = count ? std::sqrt(sum / count) / 32768.0 : 0;
    result.clipped = count ? double(atLimit) / count : 0;
    return result;
}

class TuneTest : public ::testing::TestWithParam<int> {};

TEST_P(TuneTest, RendersToAudibleMusicOfTheRightLength)
{
    ASSERT_FALSE(qiming::findSoundFont().isEmpty()) << "the General MIDI soundfont is not installed";
    const QString midi = QDir(qEnvironmentVariable("QIMING_PROGRAM_DIR"))
                             .filePath(QStringLiteral("sound/乐曲%1.mid").arg(GetParam(), 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(QFile::exists(midi)) << midi.toStdString();
    EXPECT_TRUE(fluid_is_midifile(QFile::encodeName(midi).constData()));

    QTemporaryDir dir;
    const Rendering r = render(midi, dir.filePath(QStringLiteral("tune.raw")));
    EXPECT_GE(r.seconds, 30.0);
    EXPECT_LE(r.seconds, 90.0);
    EXPECT_GT(r.rms, 0.02) << "too quiet";
    EXPECT_LT(r.clipped, 0.001) << "distorts at full gain";
}

INSTANTIATE_TEST_SUITE_P(SixTunes, TuneTest, ::testing::Range(1, 7));

} // namespace
