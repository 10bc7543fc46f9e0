#pragma once
// The bank's tables. Key columns compare without regard to case, as lookups by id expect.

#include "database.h"

namespace qiming {

// 2: tab_cj.kskm, the subject a paper was drawn for.
// 3: indexes for the window answers still set and for the article links.
constexpr int kSchemaVersion = 3;
constexpr int kSubjectCount = 5;

// "科目甲" … "科目戊" for subjects 1..5, empty for any other number.
QString subjectTitle(int subject);

// Creates every table of an empty bank inside one transaction and stamps the schema version.
void createSchema(Database& db);

// Brings a bank made by an older version up to this schema in one transaction: adds
// tab_cj.kskm and fills it for old papers from the subject title in their names, and
// creates the indexes it lacks. Does nothing to a current bank. Throws DbError.
void upgradeSchema(Database& db);

// The CREATE TABLE statement of one stored paper's own table.
QString paperTableDdl(const QString& tableName);

// The columns of a question row, in table order (shared by tab_answ and the paper tables).
QStringList questionColumns();

} // namespace qiming
