#include "score.h"

#include <algorithm>
#include <cmath>

namespace qiming::tunes {

namespace {

void appendBigEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

void appendVarLen(QByteArray& out, quint32 value)
{
    QByteArray bytes;
    bytes.prepend(char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7F) | 0x80));
    out.append(bytes);
}

struct Event {
    int tick;
    int order; // at one tick: meta and set-up first, then note-offs, then note-ons
    QByteArray bytes;
};

QByteArray meta(int type, const QByteArray& data)
{
    QByteArray out;
    out.append(char(0xFF));
    out.append(char(type));
    appendVarLen(out, quint32(data.size()));
    out.append(data);
    return out;
}

QByteArray channelMessage(int status, int channel, int a, int b = -1)
{
    QByteArray out;
    out.append(char(status | channel));
    out.append(char(a));
    if (b >= 0)
        out.append(char(b));
    return out;
}

QByteArray trackChunk(QVector<Event> events, int endTick)
{
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    events.append(Event{endTick, 3, meta(0x2F, QByteArray())});
    QByteArray body;
    int last = 0;
    for (const Event& e : events) {
        appendVarLen(body, quint32(e.tick - last));
        body.append(e.bytes);
        last = e.tick;
    }
    QByteArray chunk("MTrk");
    appendBigEndian(chunk, quint32(body.size()), 4);
    return chunk + body;
}

} // namespace

QByteArray toMidiFile(const Arrangement& arrangement)
{
    QByteArray file("MThd");
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 1, 2); // format 1
    appendBigEndian(file, quint32(arrangement.tracks.size() + 1), 2);
    appendBigEndian(file, kTicksPerQuarter, 2);

    QVector<Event> conductor;
    conductor.append(Event{0, 0, meta(0x03, arrangement.title.toUtf8())});
    QByteArray timeSignature;
    timeSignature.append(char(arrangement.beatsPerBar));
    timeSignature.append(char(2)); // quarter-note beats
    timeSignature.append(char(24));
    timeSignature.append(char(8));
    conductor.append(Event{0, 0, meta(0x58, timeSignature)});
    for (const TempoChange& t : arrangement.tempi) {
        QByteArray micros;
        appendBigEndian(micros, quint32(std::lround(60000000.0 / t.bpm)), 3);
        conductor.append(Event{t.tick, 0, meta(0x51, micros)});
    }
    int endTick = arrangement.endTick;
    for (const Track& track : arrangement.tracks) {
        for (const NoteEvent& n : track.notes)
            endTick = std::max(endTick, n.tick + n.ticks);
    }
    file += trackChunk(conductor, endTick);

    for (const Track& track : arrangement.tracks) {
        QVector<Event> events;
        events.append(Event{0, 0, meta(0x03, track.name.toUtf8())});
        events.append(Event{0, 0, channelMessage(0xC0, track.channel, track.program)});
        events.append(Event{0, 0, channelMessage(0xB0, track.channel, 7, track.volume)});
        events.append(Event{0, 0, channelMessage(0xB0, track.channel, 10, track.pan)});
        events.append(Event{0, 0, channelMessage(0xB0, track.channel, 91, 48)}); // reverb send
        for (const NoteEvent& n : track.notes) {
            events.append(Event{n.tick, 2, channelMessage(0x90, track.channel, n.pitch, n.velocity)});
            events.append(Event{n.tick + n.ticks, 1, channelMessage(0x80, track.channel, n.pitch, 64)});
        }
        file += trackChunk(events, endTick);
    }
    return file;
}

} // namespace qiming::tunes
