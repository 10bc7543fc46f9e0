#include "sound.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>

// Declarations only: every call goes through the pointers resolved from the loaded library.
#include <fluidsynth.h>

#include <algorithm>
#include <memory>

Q_LOGGING_CATEGORY(lcSound, "qiming.sound")

namespace qiming {

#define QIMING_FLUID_FUNCTIONS(X)                                                                                     \
    X(fluid_set_log_function)                                                                                         \
    X(new_fluid_settings)                                                                                             \
    X(delete_fluid_settings)                                                                                          \
    X(fluid_settings_setnum)                                                                                          \
    X(fluid_settings_setstr)                                                                                          \
    X(new_fluid_synth)                                                                                                \
    X(delete_fluid_synth)                                                                                             \
    X(fluid_synth_sfload)                                                                                             \
    X(fluid_synth_system_reset)                                                                                       \
    X(fluid_synth_all_sounds_off)                                                                                     \
    X(fluid_synth_set_gain)                                                                                           \
    X(new_fluid_audio_driver)                                                                                         \
    X(delete_fluid_audio_driver)                                                                                      \
    X(fluid_is_midifile)                                                                                              \
    X(new_fluid_player)                                                                                               \
    X(delete_fluid_player)                                                                                            \
    X(fluid_player_add)                                                                                               \
    X(fluid_player_set_loop)                                                                                          \
    X(fluid_player_play)                                                                                              \
    X(fluid_player_stop)                                                                                              \
    X(fluid_player_get_status)

// The FluidSynth functions the player calls, resolved from its library.
struct FluidApi {
#define QIMING_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    QIMING_FLUID_FUNCTIONS(QIMING_FLUID_POINTER)
#undef QIMING_FLUID_POINTER
};

namespace {

// FluidSynth reports to stderr by default; a missing sound card is an expected condition here.
void logToQt(int level, const char* message, void*)
{
    if (level <= FLUID_ERR)
        qCInfo(lcSound) << message;
    else
        qCDebug(lcSound) << message;
}

// Each library is loaded once and stays loaded; nullptr when it or one of its functions is missing.
const FluidApi* loadFluid(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<FluidApi>> loaded;
    const QMutexLocker lock(&mutex);
    const auto known = loaded.constFind(name);
    if (known != loaded.constEnd())
        return known->get();
    std::shared_ptr<FluidApi> api;
    QLibrary library(name);
    if (library.load()) {
        api = std::make_shared<FluidApi>();
        bool complete = true;
#define QIMING_FLUID_RESOLVE(fn)                                                                                      \
    api->fn = reinterpret_cast<decltype(api->fn)>(library.resolve(#fn));                                             \
    complete = complete && api->fn;
        QIMING_FLUID_FUNCTIONS(QIMING_FLUID_RESOLVE)
#undef QIMING_FLUID_RESOLVE
        if (complete) {
            for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
                api->fluid_set_log_function(level, logToQt, nullptr);
        } else {
            qCInfo(lcSound) << "incomplete FluidSynth library" << name;
            api.reset();
        }
    } else {
        qCInfo(lcSound) << "no FluidSynth library:" << library.errorString();
    }
    loaded.insert(name, api);
    return api.get();
}

} // namespace

QString defaultSynthLibrary()
{
    return QStringLiteral("libfluidsynth.so.3");
}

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

MidiPlayer::MidiPlayer(const QStringList& audioDrivers, const QString& synthLibrary, QObject* parent)
    : QObject(parent), drivers_(audioDrivers), library_(synthLibrary)
{
    drivers_.removeAll(QStringLiteral("file"));
    watch_.setInterval(1000);
    connect(&watch_, &QTimer::timeout, this, &MidiPlayer::checkFinished);
}

MidiPlayer::~MidiPlayer()
{
    stop();
    if (synth_)
        fluid_->delete_fluid_synth(synth_);
    if (settings_)
        fluid_->delete_fluid_settings(settings_);
}

bool MidiPlayer::loadLibrary()
{
    if (!fluid_)
        fluid_ = loadFluid(library_);
    return fluid_ != nullptr;
}

bool MidiPlayer::ensureSynth()
{
    if (!loadLibrary())
        return false;
    if (!settings_) {
        settings_ = fluid_->new_fluid_settings();
        if (!settings_)
            return false;
        fluid_->fluid_settings_setnum(settings_, "synth.gain", double(gain_));
    }
    if (!synth_)
        synth_ = fluid_->new_fluid_synth(settings_);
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
        soundFontLoaded_ = fluid_->fluid_synth_sfload(synth_, QFile::encodeName(font).constData(), 1) != FLUID_FAILED;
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
        if (fluid_->fluid_settings_setstr(settings_, "audio.driver", driver.toLatin1().constData()) != FLUID_OK)
            continue;
        audio_ = fluid_->new_fluid_audio_driver(settings_, synth_);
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
    if (!loadLibrary() || !fluid_->fluid_is_midifile(path.constData()))
        return false;
    if (!loadSoundFont())
        return false;

    fluid_->fluid_synth_system_reset(synth_);
    player_ = fluid_->new_fluid_player(synth_);
    if (!player_ || fluid_->fluid_player_add(player_, path.constData()) != FLUID_OK) {
        stop();
        return false;
    }
    fluid_->fluid_player_set_loop(player_, 1); // once
    if (!openAudio() || fluid_->fluid_player_play(player_) != FLUID_OK) {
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
        fluid_->delete_fluid_audio_driver(audio_);
        audio_ = nullptr;
    }
    if (player_) {
        fluid_->fluid_player_stop(player_);
        fluid_->delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_)
        fluid_->fluid_synth_all_sounds_off(synth_, -1);
}

bool MidiPlayer::isPlaying() const
{
    return player_ && fluid_->fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiPlayer::setGain(float gain)
{
    gain_ = std::clamp(gain, 0.0f, 10.0f);
    if (settings_)
        fluid_->fluid_settings_setnum(settings_, "synth.gain", double(gain_));
    if (synth_)
        fluid_->fluid_synth_set_gain(synth_, gain_);
}

void MidiPlayer::checkFinished()
{
    if (!player_ || isPlaying())
        return;
    stop();
    emit finished();
}

} // namespace qiming
