// bankbuild: builds the question bank from its text sources, or a synthetic one.
//   bankbuild [--draft] SOURCE_DIR OUT.mdb     read, validate, write
//   bankbuild --check [--draft] SOURCE_DIR     read and validate only
//   bankbuild --synthetic N OUT.mdb            a made-up bank of N questions for benchmarks
// --draft skips the paper-quota check (for a bank still being written).

#include "bank_writer.h"
#include "source_reader.h"
#include "synthetic.h"
#include "validate.h"

#include "store/database.h"

#include <QCoreApplication>
#include <QMap>

#include <cstdio>

using namespace qiming::bankbuild;

namespace
{

int usage()
{
    std::fputs("usage: bankbuild [--draft] SOURCE_DIR OUT.mdb\n"
               "       bankbuild --check [--draft] SOURCE_DIR\n"
               "       bankbuild --synthetic N OUT.mdb\n",
               stderr);
    return 2;
}

void print(const QString& line, FILE* to = stdout)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), to);
}

QString summary(const Bank& bank)
{
    QMap<int, int> perType;
    for (const auto& q : bank.questions)
        ++perType[q.type];
    QStringList types;
    for (auto it = perType.cbegin(); it != perType.cend(); ++it)
        types << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    return QStringLiteral("%1 questions (%2), %3 case stems, %4 chapters, %5 laws, %6 articles; %7 questions "
                          "linked to a judicial interpretation")
               .arg(bank.questions.size())
               .arg(types.join(QLatin1Char(' ')))
               .arg(bank.cases.size())
               .arg(bank.chapters.size())
               .arg(bank.laws.size())
               .arg(bank.articles.size())
               .arg(interpretationQuestions(bank)) +
           QStringLiteral("\n") + keyDistribution(bank).toString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool draft = args.removeAll(QStringLiteral("--draft")) > 0;
    const bool checkOnly = args.removeAll(QStringLiteral("--check")) > 0;
    const bool synthetic = args.removeAll(QStringLiteral("--synthetic")) > 0;
    if (args.size() != (checkOnly ? 1 : 2)) return usage();

    Bank bank;
    Problems problems;
    if (synthetic) {
        bool ok = false;
        const int count = args[0].toInt(&ok);
        if (!ok || count < 3000) {
            print(QStringLiteral("bankbuild: --synthetic needs a count of at least 3000"), stderr);
            return 2;
        }
        bank = syntheticBank(count);
    } else {
        bank = readSources(args[0], problems);
    }
    // Validation runs even after reading problems, so that one run lists everything.
    problems += validate(bank, ValidateOptions{!draft, !synthetic});
    if (!problems.isEmpty()) {
        for (const auto& p : problems)
            print(QStringLiteral("error: ") + p.toString(), stderr);
        print(QStringLiteral("bankbuild: ") + keyDistribution(bank).toString(), stderr);
        print(QStringLiteral("bankbuild: %1 problem(s) in %2; no bank written")
                  .arg(problems.size())
                  .arg(args[0]),
              stderr);
        return 1;
    }
    if (checkOnly) {
        print(QStringLiteral("bankbuild: sources are valid: ") + summary(bank));
        return 0;
    }
    try {
        writeBankAtomically(bank, args[1], QDate::currentDate());
    } catch (const qiming::DbError& e) {
        print(QStringLiteral("bankbuild: cannot write %1: %2").arg(args[1], e.message()), stderr);
        return 1;
    }
    print(QStringLiteral("bankbuild: wrote %1: ").arg(args[1]) + summary(bank));
    return 0;
}
