#pragma once
// Test helpers: the sample files, and a line-per-paragraph description of a document that
// names every attribute the codec carries, so two documents compare in one assertion.

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace qiming::richtext::testing {

QString dataPath(const QString& name);
QByteArray readData(const QString& name);

// One line per paragraph: "[c li=48 ri=24 fi=-24] " then the runs, each as "{attributes}text"
// (bold, italic, underline, strike, sup/sub, colours, effective point size) and images as
// "{img 4x3 at 40x30}".
QString dump(const QTextDocument& doc);

// The format of the first character of the first occurrence of text.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text);

} // namespace qiming::richtext::testing
