#pragma once
// The RTF reader behind decode().

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qiming::richtext {

// Replaces the document's content with the RTF in data.
void readRtf(const QByteArray& data, QTextDocument& doc);

// Removes what is not text: control characters but the tab (and the line feed when asked),
// unpaired surrogates (replaced), and the characters QTextDocument keeps for its structure.
void removeNonText(QString& text, bool keepLineFeeds = false);

} // namespace qiming::richtext
