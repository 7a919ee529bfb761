#include "edit/logline.h"

#include "support/testset.h"

#include <gtest/gtest.h>

using namespace kestrow;
using kestrow::test::TestSet;

// Each "%" takes the next value; one without a value stays, a value without
// a "%" goes. A "~" in a value breaks the line, which the log shows as a
// blank, and the log trims what the values leave at either end.
TEST(LogLine, FillsEachPercentWithTheNextValue)
{
    TestSet t;
    const LogLine added(t.context, QStringLiteral("Service % added to bouquet % (%)"));
    const LogLine deleted(t.context, QStringLiteral("% deleted from bouquet number %"));
    added.write(LogSeverity::Info, {u"Das Erste", u"ARD", u"-2"});
    added.write(LogSeverity::Warning, {u"Das Erste"});
    deleted.write(LogSeverity::Info, {u"ZDF", u"7", u"more"});
    deleted.write(LogSeverity::Info, {u"A~B", u""});
    deleted.write(LogSeverity::Error, {u" ", u"3 "});
    EXPECT_EQ(t.logLines(),
        QStringList({QStringLiteral("Info Service Das Erste added to bouquet ARD (-2)"),
            QStringLiteral("Warning Service Das Erste added to bouquet % (%)"),
            QStringLiteral("Info ZDF deleted from bouquet number 7"),
            QStringLiteral("Info A B deleted from bouquet number"),
            QStringLiteral("Error deleted from bouquet number 3")}));
}
