#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kestrow {

class Context;
class EditHistory;

// A services or bouquets list read back into the set (as the lists'
// export writes them, edited in a spreadsheet or not).
class ListImport
{
public:
    enum class Kind { Services, Bouquets };

    struct Counts
    {
        int added = 0;
        int modified = 0;
        int entries = 0;
        int errors = 0;
    };

    // The list in a file's text, told apart by its heading; nothing when the
    // heading is neither list's or no line follows it.
    [[nodiscard]] static std::optional<ListImport> parse(const QByteArray &text);
    // The error shown for a file that is not a list of the kind.
    [[nodiscard]] static QString invalidFileText(const Context &context, Kind kind);

    [[nodiscard]] Kind kind() const { return m_kind; }

    // Adds the new services of the list and writes the known ones again (a
    // bouquets list also makes its bouquets), as one edit of the history;
    // bad lines are logged and counted. Logs its start (naming the file the
    // list came from) and its summary, and returns the counts.
    Counts apply(const Context &context, EditHistory &history, const QString &fileName) const;
    // The summary line of an import with these counts.
    [[nodiscard]] QString summary(const Context &context, const Counts &counts) const;

private:
    ListImport(Kind kind, QList<QByteArray> lines)
        : m_kind(kind)
        , m_lines(std::move(lines))
    { }

    Kind m_kind;
    // The lines after the heading; the first is line 2 of the file.
    QList<QByteArray> m_lines;
};

} // namespace kestrow
