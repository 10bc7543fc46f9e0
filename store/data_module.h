#pragma once
// The data module: the one connection to the bank, the shared table and query objects
// every window uses, and the shared counter and daily-log operations.

#include "database.h"
#include "dataset.h"
#include "progress_journal.h"

#include <QDate>
#include <QObject>

#include <functional>

namespace qiming {

// The program folder as a path prefix with exactly one trailing '/'.
QString makeAppPath(const QString& folder);

// Seconds of an "h:mm:ss" text, read as the clocks write it. Throws std::invalid_argument
// when a piece is not a decimal integer.
qint64 ParseTimeString(const QString& text);

// Seconds as "hh:mm:ss", each part at least two digits.
QString formatLogTime(qint64 seconds);

// Seconds as the clocks show them: "h:mm:ss" with hours unpadded.
QString formatClockTime(qint64 seconds);

// A date as "yyyy-MM-dd", as QDate::toString(Qt::ISODate) writes it, without its locale
// machinery: every answer writes a few of them.
QString isoDateText(const QDate& day);

// A score as "%2.2f" of (answers - wrong) / answers x 100, "0" when nothing was answered.
QString scoreText(qint64 answers, qint64 wrong);

class TDM1 : public QObject {
    Q_OBJECT
public:
    // programFolder: the folder of the program's resources (AppPath); the bank is
    // data/QIMING000001.mdb below it unless setDatabasePath names the user's own copy.
    explicit TDM1(const QString& programFolder, const QString& password, QObject* parent = nullptr);
    ~TDM1() override;

    // Connects to the bank and records the outcome in `connected`; never creates or changes a file.
    // A bank that could not save answers (the file or its folder read-only) is refused.
    void DataModuleCreate();

    QString AppPath;
    bool connected = false;
    QString connectError; // why the connection failed, for diagnostics

    // Where "today" comes from; tests replace it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    QString todayText() const { return isoDateText(today()); }

    Database ADOCn1;
    Database ADOCn2; // an upgrade file

    Dataset Cn1Query1;
    Dataset Cn1Table_kmmc;
    Dataset Cn1Table_tx;
    Dataset Cn1Query_tm;
    Dataset Cn1Query2;
    Dataset cn1query_nr;
    Dataset Cn1Table_rz;
    Dataset Cn1Query_exam;
    Dataset Cn1Table_cj;
    Dataset Cn1Table_plan;
    Dataset Cn1Table_fgmc;
    Dataset ADOQ_kmmc;
    Dataset m_query;
    Dataset m_queryDetail;
    Dataset ADOQ_kl;
    Dataset Cn1Query3;
    Dataset Cn2Query1;

    // The plan and exam settings: tab_plan read afresh, on its first row.
    Dataset& planRow();

    // Points Cn1Table_tx at tab_tx<subject> (1..5) and opens it.
    void openTypeTable(int subject);

    // Counter and log operations. Each moves the stored counts relative to what the bank
    // holds (x = ifnull(x,0) + 1), never by writing back a value read earlier.
    void LogDailyProgress(bool firstToday, bool wrong, bool previousWrong);
    void BumpChapterCounters(const QString& code, bool firstAnswer, bool wrong);
    void BumpRuleCounters(const QStringList& articles, const QStringList& laws, const QStringList& groups,
                          bool firstAnswer, bool wrong);
    void AddStudyTime(const QString& elapsed);
    int TotalPaperScore();
    void DeletePaperTable(const QString& name);
    void Cn1DS_kmmcDataChange();

    // Progress changes are also reported here while they are carried to other computers.
    ProgressJournal* journal = nullptr;

    QString databasePath() const { return bankPath_; }
    void setDatabasePath(const QString& path) { bankPath_ = path; }

signals:
    // An answer was counted in the day log and its transaction committed.
    void answerCounted();

private:
    QString password_;
    QString bankPath_;
};

// While it lives, dm.today() answers one day: `day`, or the clock's day read once. Every row
// one answer writes then names the same day, even when the answer is given at midnight.
class PinnedDay {
public:
    explicit PinnedDay(TDM1& dm) : PinnedDay(dm, dm.today()) {}
    PinnedDay(TDM1& dm, const QDate& day) : dm_(dm), saved_(std::move(dm.today))
    {
        dm_.today = [day] { return day; };
    }
    ~PinnedDay() { dm_.today = std::move(saved_); }
    PinnedDay(const PinnedDay&) = delete;
    PinnedDay& operator=(const PinnedDay&) = delete;

private:
    TDM1& dm_;
    std::function<QDate()> saved_;
};

// The running program's data module; set at start-up.
extern TDM1* DM1;

} // namespace qiming
