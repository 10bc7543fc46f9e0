#pragma once
// What the law selection dialog reads and decides: the catalogue entries a question's articles
// are picked from, the articles of one entry, and whether a pick may be taken.

#include "store/database.h"

#include <QVector>

namespace qiming {

struct CatalogueEntry {
    QString id;   // 2 characters for a group, 6 for a law entry
    QString name;
};

struct Article {
    QString key;   // ftid
    QString title; // sn
};

// The groups and law entries, in the order the bank holds them.
QVector<CatalogueEntry> readCatalogueEntries(const Database& db);
// The articles of one entry; none for an entry without articles.
QVector<Article> readArticles(const Database& db, const QString& entryId);

enum class SelectionVerdict { NothingTicked, Accepted, TooMany };

// `linked` articles are already on the question and `ticked` lines are ticked in the dialog.
SelectionVerdict checkSelection(int linked, int ticked);

// The messages of the refused verdicts.
QString selectionMessage(SelectionVerdict verdict, int linked);

} // namespace qiming
