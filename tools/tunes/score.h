#pragma once
// A tune written as numbered notation (jianpu) with a chord line per bar, and the arranger
// that turns it into MIDI tracks: melody, accompaniment, bass and, on repeats, a string pad.
//
// Score file, one directive per line; lines starting with '#' are comments:
//   title   茉莉花          name stored in the MIDI file
//   tempo   76              quarter notes per minute
//   meter   4/4             beats per bar / beat unit (4/4 and 3/4 are used)
//   tonic   F4              pitch of the degree "1"
//   melody  73              General MIDI program of the tune
//   second  71              program of the tune in passes marked '*'
//   harmony 46              program of the accompaniment
//   bass    32              program of the bass
//   pad     48              program of the sustained chords in passes marked '*'
//   style   arpeggio        accompaniment: arpeggio, waltz, alberti or block
//   form    intro A A* outro  the sections in playing order; "outro" slows down a little
//   section A               starts a section; its bars follow:
//   | 3 3_ 5_ 6 | 5 - - - | melody bars
//   : F | C G |             chord bars, matched to the melody bars in order; the chords of a bar
//                           share it equally (repeat a chord to give it more of the bar)
// Melody notes: degree 1..7 (0 is a rest), '#'/'b' before it, "'" (octave up) or ',' (down)
// after it, then '_' (halve) or '=' (quarter) and '.' (dotted). A bare note is one beat;
// '-' lengthens the previous note by a beat, also across a bar line.
// Chords: root A..G with '#'/'b', then "", m, 7, m7, maj7, 6, sus2, sus4, 5 or dim, and an
// optional "/X" bass note.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

namespace qiming::tunes {

constexpr int kTicksPerQuarter = 480;

class ScoreError : public std::runtime_error {
public:
    explicit ScoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct MelodyNote {
    int pitch = -1; // MIDI note number, -1 for a rest
    int ticks = 0;
};

struct Bar {
    QVector<MelodyNote> melody; // empty: the melody rests
    QStringList chords;
};

struct Section {
    QString name;
    QVector<Bar> bars;
};

struct Score {
    QString title;
    double tempo = 90;
    int beatsPerBar = 4;
    int tonic = 60;
    int melodyProgram = 0, secondProgram = 0, harmonyProgram = 0, bassProgram = 32, padProgram = 48;
    QString style = QStringLiteral("arpeggio");
    QStringList form;
    QMap<QString, Section> sections;

    int ticksPerBar() const { return beatsPerBar * kTicksPerQuarter; }
};

struct Chord {
    int root = 0;           // pitch class 0..11
    QVector<int> intervals; // above the root, the root (0) first
    int bass = 0;           // pitch class of the lowest note
};

// Parses a score; throws ScoreError naming the line.
Score parseScore(const QString& text);
Chord parseChord(const QString& name);

struct NoteEvent {
    int tick = 0;
    int ticks = 0;
    int pitch = 0;
    int velocity = 0;
};

struct Track {
    QString name;
    int channel = 0;
    int program = 0;
    int volume = 100; // controller 7
    int pan = 64;     // controller 10
    QVector<NoteEvent> notes;
};

struct TempoChange {
    int tick = 0;
    double bpm = 0;
};

struct Arrangement {
    QString title;
    int beatsPerBar = 4;
    QVector<TempoChange> tempi;
    QVector<Track> tracks;
    int endTick = 0;

    double seconds() const;
};

Arrangement arrange(const Score& score);

// A Standard MIDI File, format 1, holding the arrangement.
QByteArray toMidiFile(const Arrangement& arrangement);

} // namespace qiming::tunes
