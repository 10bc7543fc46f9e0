#pragma once
// The RTF reader behind decode().

#include <QByteArray>

class QTextDocument;

namespace qiming::richtext {

// Replaces the document's content with the RTF in data.
void readRtf(const QByteArray& data, QTextDocument& doc);

} // namespace qiming::richtext
