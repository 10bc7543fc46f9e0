#pragma once
// Rules of the questions a user writes, shared by the question entry window and the question
// editor: subjective types, the key of a new question, the lines of the exam-point list and
// the list of linked articles itself.

#include <QString>
#include <QStringList>

namespace qiming {

// A question links at most ten articles (columns K3..K12).
constexpr int kMaxLinkedPoints = 10;
// The law selection dialog lets a question reach at most seven through it.
constexpr int kMaxSelectedPoints = 7;
// The sequence number lives in the last four characters of a user question's key.
constexpr int kMaxSequence = 9999;

// Types that take no letter answer: their option count is 1 and their answer "1".
bool isSubjectiveType(const QString& typeName);

// The sequence number as written into a key: five characters with leading zeros below 1000,
// its plain four digits from 1000 on; either way the last four characters hold the number.
QString sequenceText(int sequence);

// "US" + chapter + type code + option count + sequence text.
QString questionKey(const QString& chapter, int typeCode, int optionCount, int sequence);

// A line of the exam-point list for an article picked in the selection dialog.
QString pointLine(const QString& entryName, const QString& articleTitle);

// The exam points of the question being written: display lines and, parallel to them, the
// article keys (ftid). A key is held once, compared without regard to case.
class LinkedPoints {
public:
    int count() const { return int(keys_.size()); }
    bool isEmpty() const { return keys_.isEmpty(); }
    const QStringList& keys() const { return keys_; }
    const QStringList& lines() const { return lines_; }
    bool contains(const QString& key) const { return keys_.contains(key, Qt::CaseInsensitive); }

    // Appends unless the key is already linked or the list is full; true when appended.
    bool add(const QString& key, const QString& line);
    // Removes the line at index with its key; out-of-range indexes do nothing.
    void removeAt(int index);
    void clear();

private:
    QStringList keys_;
    QStringList lines_;
};

} // namespace qiming
