#include "score.h"

#include <QRegularExpression>

namespace qiming::tunes {

namespace {

const int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};

int pitchClass(QChar letter)
{
    static const QString letters = QStringLiteral("CDEFGAB");
    const int i = letters.indexOf(letter.toUpper());
    return i < 0 ? -1 : kMajorScale[i];
}

// "F4", "C#5", "Bb3": scientific pitch, C4 = 60.
int parsePitchName(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([A-Ga-g])([#b]?)(-?\\d)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        throw ScoreError(QStringLiteral("not a pitch: ") + text);
    int pc = pitchClass(m.captured(1).at(0));
    if (m.captured(2) == QLatin1String("#"))
        ++pc;
    else if (m.captured(2) == QLatin1String("b"))
        --pc;
    return (m.captured(3).toInt() + 1) * 12 + pc;
}

struct Parser {
    Score score;
    Section* section = nullptr;
    int melodyBars = 0; // bars of the current section that already have their melody
    int chordBars = 0;
    int lastBar = -1; // where the last note of the section is, for '-'
    int lastNote = -1;
    int lineNo = 0;

    [[noreturn]] void fail(const QString& message) const
    {
        throw ScoreError(QStringLiteral("line %1: %2").arg(lineNo).arg(message));
    }

    Bar& barAt(int index)
    {
        while (section->bars.size() <= index)
            section->bars.append(Bar());
        return section->bars[index];
    }

    void directive(const QString& key, const QStringList& words)
    {
        const QString value = words.value(1);
        bool ok = true;
        if (key == QLatin1String("title"))
            score.title = words.mid(1).join(QLatin1Char(' '));
        else if (key == QLatin1String("tempo"))
            score.tempo = value.toDouble(&ok);
        else if (key == QLatin1String("meter")) {
            const QStringList parts = value.split(QLatin1Char('/'));
            score.beatsPerBar = parts.value(0).toInt(&ok);
            ok = ok && parts.value(1) == QLatin1String("4") && score.beatsPerBar > 0;
        } else if (key == QLatin1String("tonic"))
            score.tonic = parsePitchName(value);
        else if (key == QLatin1String("melody"))
            score.melodyProgram = score.secondProgram = value.toInt(&ok);
        else if (key == QLatin1String("second"))
            score.secondProgram = value.toInt(&ok);
        else if (key == QLatin1String("harmony"))
            score.harmonyProgram = value.toInt(&ok);
        else if (key == QLatin1String("bass"))
            score.bassProgram = value.toInt(&ok);
        else if (key == QLatin1String("pad"))
            score.padProgram = value.toInt(&ok);
        else if (key == QLatin1String("style")) {
            score.style = value;
            ok = QStringList{QStringLiteral("arpeggio"), QStringLiteral("waltz"), QStringLiteral("alberti"),
                             QStringLiteral("block")}
                     .contains(value);
        } else if (key == QLatin1String("form"))
            score.form = words.mid(1);
        else if (key == QLatin1String("section")) {
            if (value.isEmpty() || score.sections.contains(value))
                fail(QStringLiteral("section needs a new name"));
            section = &score.sections[value];
            section->name = value;
            melodyBars = chordBars = 0;
            lastBar = lastNote = -1;
        } else
            fail(QStringLiteral("unknown directive ") + key);
        if (!ok || value.isEmpty())
            fail(QStringLiteral("bad value for ") + key);
    }

    void melodyLine(const QString& line)
    {
        const QStringList bars = line.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString& barText : bars) {
            const QStringList tokens = barText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (tokens.isEmpty())
                continue;
            const int barIndex = melodyBars++;
            barAt(barIndex);
            int length = 0;
            for (const QString& token : tokens)
                length += melodyToken(barIndex, token);
            if (length != score.ticksPerBar())
                fail(QStringLiteral("melody bar %1 of section %2 lasts %3 beats")
                         .arg(melodyBars)
                         .arg(section->name)
                         .arg(double(length) / kTicksPerQuarter));
        }
    }

    int melodyToken(int barIndex, const QString& token)
    {
        if (token == QLatin1String("-")) {
            if (lastBar < 0)
                fail(QStringLiteral("'-' without a note before it"));
            section->bars[lastBar].melody[lastNote].ticks += kTicksPerQuarter;
            return kTicksPerQuarter;
        }
        static const QRegularExpression re(QStringLiteral("^([#b]?)([0-7])(['’]*|,*)([_=]*)(\\.?)$"));
        const auto m = re.match(token);
        if (!m.hasMatch())
            fail(QStringLiteral("not a note: ") + token);
        MelodyNote note;
        const int degree = m.captured(2).toInt();
        if (degree > 0) {
            note.pitch = score.tonic + kMajorScale[degree - 1];
            if (m.captured(1) == QLatin1String("#"))
                ++note.pitch;
            else if (m.captured(1) == QLatin1String("b"))
                --note.pitch;
            const QString octave = m.captured(3);
            note.pitch += (octave.startsWith(QLatin1Char(',')) ? -12 : 12) * int(octave.size());
        }
        note.ticks = kTicksPerQuarter;
        for (QChar c : m.captured(4))
            note.ticks /= c == QLatin1Char('_') ? 2 : 4;
        if (!m.captured(5).isEmpty())
            note.ticks += note.ticks / 2;
        QVector<MelodyNote>& melody = section->bars[barIndex].melody;
        melody.append(note);
        lastBar = barIndex;
        lastNote = int(melody.size()) - 1;
        return note.ticks;
    }

    void chordLine(const QString& line)
    {
        const QStringList bars = line.split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString& barText : bars) {
            const QStringList chords = barText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (chords.isEmpty())
                continue;
            for (const QString& chord : chords) {
                try {
                    parseChord(chord);
                } catch (const ScoreError& e) {
                    fail(QString::fromStdString(e.what()));
                }
            }
            barAt(chordBars++).chords = chords;
        }
    }

    void line(QString text)
    {
        ++lineNo;
        text = text.trimmed();
        // '#' also raises notes and chord roots, so only whole lines are comments.
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            return;
        if (text.startsWith(QLatin1Char('|')) || text.startsWith(QLatin1Char(':'))) {
            if (!section)
                fail(QStringLiteral("bars before the first section"));
            if (text.startsWith(QLatin1Char('|')))
                melodyLine(text);
            else
                chordLine(text.mid(1));
            return;
        }
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        directive(words.first(), words);
    }

    void finish()
    {
        if (score.form.isEmpty())
            throw ScoreError(QStringLiteral("the score has no form"));
        for (QString name : score.form) {
            name.remove(QLatin1Char('*'));
            if (!score.sections.contains(name))
                throw ScoreError(QStringLiteral("form names an unknown section ") + name);
        }
        for (const Section& s : score.sections) {
            for (int i = 0; i < s.bars.size(); ++i) {
                if (s.bars[i].chords.isEmpty())
                    throw ScoreError(QStringLiteral("bar %1 of section %2 has no chord").arg(i + 1).arg(s.name));
            }
        }
    }
};

} // namespace

Chord parseChord(const QString& name)
{
    static const QRegularExpression re(
        QStringLiteral("^([A-G])([#b]?)(m7|maj7|m|7|6|sus2|sus4|5|dim|)(?:/([A-G])([#b]?))?$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        throw ScoreError(QStringLiteral("not a chord: ") + name);
    const auto accidental = [](const QString& a) { return a == QLatin1String("#") ? 1 : a == QLatin1String("b") ? -1 : 0; };
    Chord chord;
    chord.root = (pitchClass(m.captured(1).at(0)) + accidental(m.captured(2)) + 12) % 12;
    const QString quality = m.captured(3);
    static const QMap<QString, QVector<int>> shapes = {
        {QString(), {0, 4, 7}},         {QStringLiteral("m"), {0, 3, 7}},
        {QStringLiteral("7"), {0, 4, 7, 10}}, {QStringLiteral("m7"), {0, 3, 7, 10}},
        {QStringLiteral("maj7"), {0, 4, 7, 11}}, {QStringLiteral("6"), {0, 4, 7, 9}},
        {QStringLiteral("sus2"), {0, 2, 7}},   {QStringLiteral("sus4"), {0, 5, 7}},
        {QStringLiteral("5"), {0, 7}},         {QStringLiteral("dim"), {0, 3, 6}},
    };
    chord.intervals = shapes.value(quality);
    chord.bass = chord.root;
    if (!m.captured(4).isEmpty())
        chord.bass = (pitchClass(m.captured(4).at(0)) + accidental(m.captured(5)) + 12) % 12;
    return chord;
}

Score parseScore(const QString& text)
{
    Parser parser;
    for (const QString& line : text.split(QLatin1Char('\n')))
        parser.line(line);
    parser.finish();
    return parser.score;
}

} // namespace qiming::tunes
