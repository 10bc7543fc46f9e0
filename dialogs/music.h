#pragma once
// The background tune: PlayMusic starts or stops it on the program's one player.

#include <QString>

namespace qiming {

// What PlayMusic needs of a player; the main window installs the real one.
class MusicOutput {
public:
    virtual ~MusicOutput() = default;
    virtual bool hasAudioOutput() = 0;
    virtual bool play(const QString& file) = 0; // from the beginning, once
    virtual void stop() = 0;                    // closes the player
};

// Installs the player PlayMusic uses (not owned); nullptr removes it.
void setMusicOutput(MusicOutput* output);

// Starts the tune in file from its beginning when on, stops it otherwise. Failures are
// reported with the prompt dialog and leave the player closed.
void PlayMusic(const QString& file, bool on);

} // namespace qiming
