// The bundled demo bank's sources pass the builder's validation.

#include "source_reader.h"
#include "validate.h"

#include <gtest/gtest.h>

using namespace qiming::bankbuild;

namespace
{

QString joined(const Problems& problems)
{
    QStringList lines;
    for (const auto& p : problems)
        lines << p.toString();
    return lines.join(QLatin1Char('\n'));
}

TEST(DemoBank, SourcesAreValid)
{
    Problems problems;
    const Bank bank = readSources(QStringLiteral(QIMING_BANK_SOURCES), problems);
    problems += validate(bank, ValidateOptions{false});
    EXPECT_TRUE(problems.isEmpty()) << joined(problems).toStdString();
}

} // namespace
