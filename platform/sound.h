#pragma once
// Background tunes: a hidden MIDI player on FluidSynth with the General MIDI soundfont.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <fluidsynth/types.h>

namespace qiming {

// The wave-out volume value of a level 1..16 (clamped): each channel is (level - 1) * 4369,
// the left channel in the low 16 bits, the right one, always equal, in the high 16 bits.
quint32 waveVolumeValue(int level);
// The synthesizer gain that stands for a volume value: the left channel's share of full scale
// times the player's full gain. Volume is applied inside the synthesizer, never to the system mixer.
float gainForVolume(quint32 volumeValue);

// The General MIDI soundfont of this machine, or an empty string when none is installed.
QString findSoundFont();

// FluidSynth's library, loaded by the player on first use rather than with the program: it and
// the audio libraries it pulls in would cost every start-up.
QString defaultSynthLibrary();
struct FluidApi;

class MidiPlayer : public QObject {
    Q_OBJECT
public:
    // Gain at full volume; FluidSynth's own default (0.2) is barely audible.
    static constexpr float kFullGain = 0.8f;

    // Audio back-ends tried in this order. FluidSynth's "file" driver is never among them:
    // it would write a WAV file into the current folder instead of playing.
    static QStringList defaultAudioDrivers();

    // `synthLibrary` is loaded when a tune first needs it; without it there is no audio output.
    explicit MidiPlayer(const QStringList& audioDrivers = defaultAudioDrivers(),
                        const QString& synthLibrary = defaultSynthLibrary(), QObject* parent = nullptr);
    ~MidiPlayer() override;

    // True when an audio output can be opened; the output then stays open for play().
    bool hasAudioOutput();
    // Starts a Standard MIDI File from its beginning, once. False when the file is missing,
    // unreadable or not MIDI, or when no soundfont or audio output is available.
    bool play(const QString& midiFile);
    // Stops the tune and closes the audio output. A tune that ends by itself closes it too.
    void stop();
    bool isPlaying() const;

    void setGain(float gain);
    float gain() const { return gain_; }
    // SetWaveVolume: level 1..16 becomes the synthesizer's gain.
    void setWaveVolume(int level) { setGain(gainForVolume(waveVolumeValue(level))); }

signals:
    void finished();

private:
    bool loadLibrary();
    bool ensureSynth();
    bool loadSoundFont();
    bool openAudio();
    void checkFinished();

    QStringList drivers_;
    QString library_;
    const FluidApi* fluid_ = nullptr; // once loaded
    float gain_ = kFullGain;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    fluid_audio_driver_t* audio_ = nullptr;
    bool soundFontLoaded_ = false;
    QTimer watch_; // notices the end of a tune, so the output does not stay open for nothing
};

} // namespace qiming
