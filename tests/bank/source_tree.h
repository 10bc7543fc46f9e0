#pragma once
// A small, valid set of bank sources in a temporary folder, which a test may spoil one line at a time.

#include "model.h"

#include <QMap>
#include <QTemporaryDir>

namespace qiming::bankbuild::testing
{

class SourceTree
{
public:
    SourceTree();
    QString path() const { return dir_.path(); }

    // Replaces the first occurrence of `from` in `file` (which must contain it) and rewrites the file.
    void replace(const QString& file, const QString& from, const QString& to);
    void append(const QString& file, const QString& text);

    // Problems of reading and, when reading went well, of validating the sources.
    Problems problems(bool checkQuotas = false) const;
    Bank read() const;

private:
    void write(const QString& file) const;
    QTemporaryDir dir_;
    QMap<QString, QString> files_;
};

} // namespace qiming::bankbuild::testing
