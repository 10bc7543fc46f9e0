#pragma once
// The bank's tables. Key columns compare without regard to case, as lookups by id expect.

#include "database.h"

namespace qiming {

constexpr int kSchemaVersion = 1;
constexpr int kSubjectCount = 5;

// Creates every table of an empty bank inside one transaction and stamps the schema version.
void createSchema(Database& db);

// The CREATE TABLE statement of one stored paper's own table.
QString paperTableDdl(const QString& tableName);

// The columns of a question row, in table order (shared by tab_answ and the paper tables).
QStringList questionColumns();

} // namespace qiming
