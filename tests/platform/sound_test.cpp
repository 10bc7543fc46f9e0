// The background-tune player: volume values and the failure paths of a machine without sound.

#include "platform/sound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qiming::MidiPlayer;

TEST(WaveVolume, ClampsLevelsAndPutsBothChannelsInOneValue)
{
    struct Case {
        int level;
        quint32 value;
    };
    const Case cases[] = {
        {-3, 0}, {0, 0}, {1, 0}, {2, 4369u | (4369u << 16)}, {9, 34952u | (34952u << 16)},
        {16, 0xFFFFFFFFu}, {20, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qiming::waveVolumeValue(c.level), c.value) << "level " << c.level;
}

TEST(WaveVolume, BecomesTheSynthesizerGain)
{
    MidiPlayer player(QStringList{});
    player.setWaveVolume(16);
    EXPECT_FLOAT_EQ(player.gain(), MidiPlayer::kFullGain);
    player.setWaveVolume(0);
    EXPECT_FLOAT_EQ(player.gain(), 0.0f);
    player.setWaveVolume(9);
    EXPECT_NEAR(player.gain(), MidiPlayer::kFullGain * 8 / 15, 1e-4);
    // FluidSynth's own default is 0.2; the program's full volume must be well above it.
    EXPECT_GT(MidiPlayer::kFullGain, 0.5f);
}

QString tune(int n)
{
    return QDir(qEnvironmentVariable("QIMING_PROGRAM_DIR"))
        .filePath(QStringLiteral("sound/乐曲%1.mid").arg(n, 2, 10, QLatin1Char('0')));
}

bool synthesizerLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libfluidsynth");
}

// The program starts without FluidSynth and its audio libraries: the first tune loads them.
TEST(MidiPlayer, LoadsTheSynthesizerWhenATuneFirstNeedsIt)
{
    if (synthesizerLoaded())
        GTEST_SKIP() << "loaded by an earlier test of this process";
    MidiPlayer player;
    player.setWaveVolume(9);
    EXPECT_FALSE(synthesizerLoaded());
    player.play(tune(1)); // plays or not, depending on the machine's sound
    EXPECT_TRUE(synthesizerLoaded());
}

TEST(MidiPlayer, WithoutTheSynthesizerLibraryThereIsNoOutput)
{
    ASSERT_TRUE(QFile::exists(tune(1)));
    MidiPlayer player(MidiPlayer::defaultAudioDrivers(), QStringLiteral("libno-such-synth.so.9"));
    EXPECT_FALSE(player.hasAudioOutput());
    EXPECT_FALSE(player.play(tune(1)));
    EXPECT_FALSE(player.isPlaying());
}

TEST(MidiPlayer, RefusesFilesThatAreMissingOrNotMidi)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("乐曲01.mid"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a MIDI file");
    file.close();

    MidiPlayer player;
    EXPECT_FALSE(player.play(dir.filePath(QStringLiteral("missing.mid"))));
    EXPECT_FALSE(player.play(text));
    EXPECT_FALSE(player.play(dir.path())); // a folder
    EXPECT_FALSE(player.isPlaying());
}

TEST(MidiPlayer, WithoutAnAudioOutputNothingPlays)
{
    ASSERT_TRUE(QFile::exists(tune(1)));
    MidiPlayer player({QStringLiteral("no-such-driver")});
    EXPECT_FALSE(player.hasAudioOutput());
    EXPECT_FALSE(player.play(tune(1)));
    EXPECT_FALSE(player.isPlaying());
}

TEST(MidiPlayer, NeverFallsBackToWritingAFile)
{
    MidiPlayer player({QStringLiteral("file")});
    EXPECT_FALSE(player.hasAudioOutput());
}

TEST(MidiPlayer, DefaultDriversFindNoOutputOnAMachineWithoutSound)
{
    if (QDir(QStringLiteral("/dev/snd")).exists() || !qEnvironmentVariable("PULSE_SERVER").isEmpty() ||
        QFile::exists(QStringLiteral("/run/user/%1/pulse/native").arg(qEnvironmentVariable("UID"))))
        GTEST_SKIP() << "this machine has sound";
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
        MidiPlayer player;
        EXPECT_FALSE(player.hasAudioOutput());
        EXPECT_FALSE(player.play(tune(2)));
    }
    QDir::setCurrent(previous);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "something wrote audio to a file";
}

} // namespace
