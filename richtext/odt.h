#pragma once
// OpenDocument text files of a QTextDocument that word processors show with Chinese text at its
// sizes and weights. Qt's writer gives every size, weight, slant and family only as fo:font-*,
// which word processors apply to Latin text; Chinese text takes the style:*-asian twins, so
// headings and bold labels came out at body size and plain. Each gets its twin here.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;
class QTextDocument;

namespace qiming {

// Writes `doc` as an OpenDocument text to `device`; false when it could not be written.
bool writeOpenDocumentText(const QTextDocument& doc, QIODevice* device);

// The same for a new or replaced file at `path`.
bool writeOpenDocumentText(const QTextDocument& doc, const QString& path);

// The XML of one part with every fo:font-size/-weight/-style/-family given its style:*-asian
// twin (where the element has none yet).
QByteArray withAsianTwins(const QByteArray& xml);

// The entries of a zip archive (name and content), in their order; empty when it cannot be read.
QList<QPair<QString, QByteArray>> readZip(const QByteArray& archive);

} // namespace qiming
