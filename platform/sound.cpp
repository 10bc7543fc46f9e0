#include "sound.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fluidsynth.h>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSound, "qiming.sound")

namespace qiming {

namespace {

// FluidSynth reports to stderr by default; a missing sound card is an expected condition here.
void logToQt(int level, const char* message, void*)
{
    if (level <= FLUID_ERR)
        qCInfo(lcSound) << message;
    else
        qCDebug(lcSound) << message;
}

void routeFluidLog()
{
    static const bool routed = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, logToQt, nullptr);
        return true;
    }();
    Q_UNUSED(routed);
}

} // namespace

quint32 waveVolumeValue(int level)
{
    const quint32 channel = quint32(std::clamp(level, 1, 16) - 1) * 4369u;
    return channel | (channel << 16);
}

float gainForVolume(quint32 volumeValue)
{
    return MidiPlayer::kFullGain * float(volumeValue & 0xFFFFu) / 65535.0f;
}

QString findSoundFont()
{
    QStringList candidates;
    const QString fromEnv = qEnvironmentVariable("QIMING_SOUNDFONT");
    if (!fromEnv.isEmpty())
        candidates << fromEnv;
    candidates << QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")
               << QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2")
               << QStringLiteral("/usr/share/sounds/sf3/default-GM.sf3")
               << QStringLiteral("/usr/share/soundfonts/default.sf2")
               << QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2");
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isReadable())
            return info.canonicalFilePath();
    }
    return QString();
}

QStringList MidiPlayer::defaultAudioDrivers()
{
    return {QStringLiteral("pulseaudio"), QStringLiteral("alsa")};
}

MidiPlayer::MidiPlayer(const QStringList& audioDrivers, QObject* parent)
    : QObject(parent), drivers_(audioDrivers)
{
    drivers_.removeAll(QStringLiteral("file"));
    routeFluidLog();
    watch_.setInterval(1000);
    connect(&watch_, &QTimer::timeout, this, &MidiPlayer::checkFinished);
}

MidiPlayer::~MidiPlayer()
{
    stop();
    if (synth_)
        delete_fluid_synth(synth_);
    if (settings_)
        delete_fluid_settings(settings_);
}

bool MidiPlayer::ensureSynth()
{
    if (!settings_) {
        settings_ = new_fluid_settings();
        if (!settings_)
            return false;
        fluid_settings_setnum(settings_, "synth.gain", double(gain_));
    }
    if (!synth_)
        synth_ = new_fluid_synth(settings_);
    return synth_ != nullptr;
}

bool MidiPlayer::loadSoundFont()
{
    if (!soundFontLoaded_ && ensureSynth()) {
        const QString font = findSoundFont();
        if (font.isEmpty()) {
            qCInfo(lcSound) << "no General MIDI soundfont found";
            return false;
        }
        soundFontLoaded_ = fluid_synth_sfload(synth_, QFile::encodeName(font).constData(), 1) != FLUID_FAILED;
    }
    return soundFontLoaded_;
}

bool MidiPlayer::openAudio()
{
    if (audio_)
        return true;
    if (!ensureSynth())
        return false;
    for (const QString& driver : drivers_) {
        if (fluid_settings_setstr(settings_, "audio.driver", driver.toLatin1().constData()) != FLUID_OK)
            continue;
        audio_ = new_fluid_audio_driver(settings_, synth_);
        if (audio_)
            return true;
    }
    return false;
}

bool MidiPlayer::hasAudioOutput()
{
    return openAudio();
}

bool MidiPlayer::play(const QString& midiFile)
{
    stop();
    const QFileInfo info(midiFile);
    if (!info.isFile() || !info.isReadable())
        return false;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    if (!fluid_is_midifile(path.constData()))
        return false;
    if (!loadSoundFont())
        return false;

    fluid_synth_system_reset(synth_);
    player_ = new_fluid_player(synth_);
    if (!player_ || fluid_player_add(player_, path.constData()) != FLUID_OK) {
        stop();
        return false;
    }
    fluid_player_set_loop(player_, 1); // once
    if (!openAudio() || fluid_player_play(player_) != FLUID_OK) {
        stop();
        return false;
    }
    watch_.start();
    return true;
}

void MidiPlayer::stop()
{
    watch_.stop();
    // The audio thread drives the player, so it goes first.
    if (audio_) {
        delete_fluid_audio_driver(audio_);
        audio_ = nullptr;
    }
    if (player_) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_)
        fluid_synth_all_sounds_off(synth_, -1);
}

bool MidiPlayer::isPlaying() const
{
    return player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiPlayer::setGain(float gain)
{
    gain_ = std::clamp(gain, 0.0f, 10.0f);
    if (settings_)
        fluid_settings_setnum(settings_, "synth.gain", double(gain_));
    if (synth_)
        fluid_synth_set_gain(synth_, gain_);
}

void MidiPlayer::checkFinished()
{
    if (!player_ || isPlaying())
        return;
    stop();
    emit finished();
}

} // namespace qiming
