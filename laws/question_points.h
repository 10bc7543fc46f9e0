#pragma once
// The law articles a question rests on: its article keys, the articles found for them and
// the catalogue entry an article belongs to.

#include <QStringList>

#include <optional>

namespace qiming {

class Database;
class Dataset;

// The non-empty article keys k3..k12 of a question in slot order (empty and NULL slots are
// skipped wherever they are); nullopt when no question has that id. Opens `query` on the
// question's slots.
std::optional<QStringList> loadQuestionPointKeys(Dataset& query, const QString& questionId);

// Opens `query` on the articles (id, n, sn) whose ftid is one of the keys.
void openArticles(Dataset& query, const QStringList& keys);

// The name of the catalogue entry `id` (opened in `query`), empty when there is none.
QString catalogueName(Dataset& query, const QString& id);

// The law entry id of the first article titled `title` (opened in `query`), empty when none.
QString articleEntryId(Dataset& query, const QString& title);

} // namespace qiming
