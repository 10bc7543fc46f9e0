#include "score.h"

#include <QHash>

#include <algorithm>

namespace qiming::tunes {

namespace {

enum Channel { MelodyChannel = 0, HarmonyChannel = 1, BassChannel = 2, PadChannel = 3, SecondChannel = 4 };

// Small deterministic variation, so repeated notes do not sound mechanical.
class Humanizer {
public:
    explicit Humanizer(const QString& seed) : state_(uint(qHash(seed)) | 1u) {}
    int vary(int velocity, int spread)
    {
        state_ = state_ * 1103515245u + 12345u;
        const int offset = int((state_ >> 16) % uint(2 * spread + 1)) - spread;
        return std::clamp(velocity + offset, 1, 127);
    }

private:
    uint state_;
};

// Chord tones from the first root at or above `low`, upward, `count` of them.
QVector<int> voicing(const Chord& chord, int low, int count)
{
    int root = low + ((chord.root - low) % 12 + 12) % 12;
    QVector<int> tones;
    for (int octave = 0; tones.size() < count; octave += 12) {
        for (int interval : chord.intervals) {
            if (tones.size() < count)
                tones.append(root + octave + interval);
        }
    }
    return tones;
}

int placeInRange(int pitchClass, int low)
{
    return low + ((pitchClass - low) % 12 + 12) % 12;
}

struct Arranger {
    const Score& score;
    Arrangement out;
    Humanizer human;
    Track *melody, *second, *harmony, *bass, *pad;

    explicit Arranger(const Score& s) : score(s), human(s.title)
    {
        out.title = s.title;
        out.beatsPerBar = s.beatsPerBar;
        out.tracks = {
            Track{QStringLiteral("Melody"), MelodyChannel, s.melodyProgram, 110, 64, {}},
            Track{QStringLiteral("Melody II"), SecondChannel, s.secondProgram, 106, 58, {}},
            Track{QStringLiteral("Accompaniment"), HarmonyChannel, s.harmonyProgram, 92, 78, {}},
            Track{QStringLiteral("Bass"), BassChannel, s.bassProgram, 100, 52, {}},
            Track{QStringLiteral("Strings"), PadChannel, s.padProgram, 72, 40, {}},
        };
        melody = &out.tracks[0];
        second = &out.tracks[1];
        harmony = &out.tracks[2];
        bass = &out.tracks[3];
        pad = &out.tracks[4];
    }

    void note(Track* track, int tick, int ticks, int pitch, int velocity)
    {
        track->notes.append(NoteEvent{tick, std::max(ticks, 30), std::clamp(pitch, 0, 127), velocity});
    }

    void playMelody(const Bar& bar, int barTick, bool repeat)
    {
        Track* track = repeat ? second : melody;
        int tick = barTick;
        for (const MelodyNote& n : bar.melody) {
            if (n.pitch >= 0) {
                const int accent = (tick - barTick) % score.ticksPerBar() == 0 ? 8 : 0;
                note(track, tick, n.ticks - n.ticks / 16, n.pitch, human.vary(88 + accent, 4));
            }
            tick += n.ticks;
        }
    }

    void playChord(const Chord& chord, int tick, int span, int barTick, bool repeat)
    {
        const int beat = kTicksPerQuarter;
        const int eighth = beat / 2;
        const int soft = repeat ? -6 : 0;
        if (score.style == QLatin1String("arpeggio") || score.style == QLatin1String("alberti")) {
            const QVector<int> tones = voicing(chord, 50, 4);
            static const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};
            static const int alberti[4] = {0, 2, 1, 2};
            const bool isArpeggio = score.style == QLatin1String("arpeggio");
            for (int i = 0; i * eighth < span; ++i) {
                const int index = isArpeggio ? arpeggio[i % 8] : alberti[i % 4];
                const int pitch = tones[std::min(index, int(tones.size()) - 1)];
                // Broken chords ring on, as on a harp or under the pedal.
                const int ring = std::min(span - i * eighth, isArpeggio ? 3 * eighth : eighth);
                note(harmony, tick + i * eighth, ring, pitch, human.vary((i == 0 ? 64 : 56) + soft, 4));
            }
        } else if (score.style == QLatin1String("waltz")) {
            const QVector<int> tones = voicing(chord, 55, 3);
            for (int t = tick; t < tick + span; t += beat) {
                if ((t - barTick) % score.ticksPerBar() == 0)
                    continue; // the bass has the downbeat
                for (int pitch : tones)
                    note(harmony, t, beat * 3 / 4, pitch, human.vary(52 + soft, 3));
            }
        } else { // block
            const QVector<int> tones = voicing(chord, 53, 4);
            for (int t = tick; t < tick + span; t += 2 * beat) {
                const int length = std::min(2 * beat, tick + span - t);
                for (int pitch : tones)
                    note(harmony, t, length - length / 10, pitch, human.vary(54 + soft, 3));
            }
        }

        const int root = placeInRange(chord.bass, 36);
        if (span >= 4 * beat && score.beatsPerBar == 4) {
            const int fifth = placeInRange((chord.root + 7) % 12, 36);
            note(bass, tick, 2 * beat - beat / 8, root, human.vary(84, 3));
            note(bass, tick + 2 * beat, 2 * beat - beat / 8, fifth, human.vary(76, 3));
        } else {
            note(bass, tick, span - beat / 8, root, human.vary(82, 3));
        }

        if (repeat) {
            for (int pitch : voicing(chord, 55, 3))
                note(pad, tick, span, pitch, human.vary(46, 2));
        }
    }

    // A pitch struck again on its channel must end the note that still rings, or the
    // earlier note-off would silence the new one.
    static void cutOverlaps(Track& track)
    {
        QHash<int, int> sounding; // pitch -> index of its latest note
        for (int i = 0; i < track.notes.size(); ++i) {
            const NoteEvent& n = track.notes[i];
            const auto it = sounding.constFind(n.pitch);
            if (it != sounding.constEnd()) {
                NoteEvent& earlier = track.notes[*it];
                if (earlier.tick + earlier.ticks > n.tick)
                    earlier.ticks = std::max(n.tick - earlier.tick - 10, 10);
            }
            sounding.insert(n.pitch, i);
        }
    }

    void run()
    {
        int tick = 0;
        out.tempi.append(TempoChange{0, score.tempo});
        for (const QString& entry : score.form) {
            const bool repeat = entry.endsWith(QLatin1Char('*'));
            const QString name = repeat ? entry.chopped(1) : entry;
            if (name == QLatin1String("outro"))
                out.tempi.append(TempoChange{tick, score.tempo * 0.85});
            for (const Bar& bar : score.sections.value(name).bars) {
                playMelody(bar, tick, repeat);
                const int span = score.ticksPerBar() / int(bar.chords.size());
                for (int i = 0; i < bar.chords.size(); ++i)
                    playChord(parseChord(bar.chords[i]), tick + i * span, span, tick, repeat);
                tick += score.ticksPerBar();
            }
        }
        // One more beat so the last chord's release is heard.
        out.endTick = tick + kTicksPerQuarter;
        for (Track& track : out.tracks) {
            std::stable_sort(track.notes.begin(), track.notes.end(),
                             [](const NoteEvent& a, const NoteEvent& b) { return a.tick < b.tick; });
            cutOverlaps(track);
        }
        out.tracks.erase(std::remove_if(out.tracks.begin(), out.tracks.end(),
                                        [](const Track& t) { return t.notes.isEmpty(); }),
                         out.tracks.end());
    }
};

} // namespace

double Arrangement::seconds() const
{
    double total = 0;
    for (int i = 0; i < tempi.size(); ++i) {
        const int end = i + 1 < tempi.size() ? tempi[i + 1].tick : endTick;
        total += double(end - tempi[i].tick) / kTicksPerQuarter * 60.0 / tempi[i].bpm;
    }
    return total;
}

Arrangement arrange(const Score& score)
{
    Arranger arranger(score);
    arranger.run();
    return arranger.out;
}

} // namespace qiming::tunes
