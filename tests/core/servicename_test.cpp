/*
 * Checks that a Service gives back exactly the bytes its name was set from, through rawName,
 * rawNameSize and appendRawName. This holds for marks, multi-byte characters and bytes that are
 * not UTF-8. name() gives CleanServiceName of those bytes, or a display name set apart with
 * setNames. The last test covers share(): after pooled values are put in, a name that can't be
 * rebuilt from its display name keeps its bytes with the service, and the pool is left unchanged.
 */
#include "core/bytewriter.h"
#include "core/service.h"

#include <gtest/gtest.h>

using namespace kestrow;

namespace {

struct NameCase
{
    // Label shown by SCOPED_TRACE when a case fails.
    const char *what;
    QByteArray bytes;
};

// Every way a name is asked for its bytes gives the bytes it was set from.
void expectBytesBack(const Service &s, const QByteArray &bytes)
{
    EXPECT_EQ(s.rawName(), bytes);
    EXPECT_EQ(s.rawNameSize(), bytes.size());
    ByteWriter out;
    // The prefix shows that appendRawName adds to the writer rather than replacing what it holds.
    out += "x";
    s.appendRawName(out);
    EXPECT_EQ(out.take(), "x" + bytes);
}

} // namespace

TEST(ServiceName, EveryNameGivesItsBytesBack)
{
    // Literals are split after escapes because a \x escape would also swallow a following hex
    // letter such as the 'D', 'a', 'B', 'b', 'c' or 'd' here.
    const NameCase cases[] = {
        {"plain", "Das Erste HD"},
        {"empty", ""},
        {"marks around a word",
            "\xC2\x86"
            "Das\xC2\x87 Erste"},
        {"marks at both ends", "\xC2\x86ZDF HD\xC2\x87"},
        {"marks side by side",
            "A\xC2\x86\xC2\x87"
            "B"},
        {"only marks", "\xC2\x87\xC2\x86"},
        {"four marks",
            "\xC2\x86"
            "a\xC2\x87"
            "b\xC2\x86"
            "c\xC2\x87"},
        {"five marks",
            "\xC2\x86"
            "a\xC2\x87"
            "b\xC2\x86"
            "c\xC2\x87"
            "d\xC2\x86"},
        {"umlauts and marks",
            "\xC2\x86"
            "Bayern S\xC3\xBC"
            "d\xC2\x87 HD"},
        {"outside the basic plane",
            "\xF0\x9F\x98\x80\xC2\x86"
            "a\xC2\x87\xF0\x9F\x98\x80"},
        {"not UTF-8",
            "A\xFF"
            "B"},
        {"a lone lead byte",
            "A\xC2"
            "B"},
        {"a mark inside a character", "\xE2\xC2\x86\x82\xAC"},
        {"a control byte",
            "A\x01"
            "B"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.what);
        Service s;
        s.setRawName(c.bytes);
        // Without a display name set apart, the shown name is always the cleaned form of the
        // bytes.
        EXPECT_EQ(s.name(), CleanServiceName(c.bytes));
        expectBytesBack(s, c.bytes);
    }
}

TEST(ServiceName, ADisplayNameSetApartKeepsBothForms)
{
    Service s;
    // The display name differs from the cleaned bytes, so the service must keep both forms.
    s.setNames("\xC2\x86"
               "abc\xC2\x87",
        QStringLiteral("ABC"));
    EXPECT_EQ(s.name(), QStringLiteral("ABC"));
    expectBytesBack(s,
        "\xC2\x86"
        "abc\xC2\x87");

    // Empty bytes with a display name: the display name is shown and nothing comes back as bytes.
    s.setNames("", QStringLiteral("alpha"));
    EXPECT_EQ(s.name(), QStringLiteral("alpha"));
    expectBytesBack(s, "");
}

TEST(ServiceName, KeptBytesStayWithTheServiceThatSharesValues)
{
    Service kept;
    kept.setRawName("A\xFF");
    Service other;
    other.setPackage("ORF");
    // A separate pool holding a copy of other's shared values, package included.
    QSharedDataPointer<ServiceShared> pooled(new ServiceShared(other.shared()));

    // The bytes "A\xFF" can't follow from a display name, so they stay with kept, and the pool's
    // keptName stays empty for every other service sharing it.
    kept.share(pooled);
    EXPECT_EQ(kept.package(), "ORF");
    EXPECT_EQ(kept.rawName(), "A\xFF");
    EXPECT_TRUE(pooled->keptName.isEmpty());

    // A name that follows from its display name leaves the shared values alone.
    Service plain;
    plain.setRawName("\xC2\x86"
                     "ORF1\xC2\x87");
    plain.share(pooled);
    // The same pointer shows that sharing made no private copy for this service.
    EXPECT_EQ(&plain.shared(), pooled.constData());
    EXPECT_EQ(plain.rawName(),
        "\xC2\x86"
        "ORF1\xC2\x87");
}
