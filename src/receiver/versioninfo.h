#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrow {

// The version information file of the program's web page, which also serves
// as the release notes of the installed version: lines before the marker
// "Kestrow Version Info" are ignored, the line after the marker is the
// release's version text, the lines up to the end marker "---end---" are its
// change notes, of which the last is not shown.
class VersionInfo
{
public:
    enum class Status { Ok, NotFound, Invalid };

    [[nodiscard]] static VersionInfo parse(const QString &text);

    [[nodiscard]] Status status() const { return m_status; }
    // "info not found" or "info invalid" for a reply that is not valid information.
    [[nodiscard]] QString statusText() const;
    // Trimmed.
    [[nodiscard]] QString versionText() const { return m_versionText; }
    [[nodiscard]] QStringList notes() const { return m_notes; }
    // The release's stored number: its digits with every "v" and "." removed.
    [[nodiscard]] int number() const { return m_number; }

    // The stored number of a version text; nothing when it is not a version.
    [[nodiscard]] static std::optional<int> versionNumber(const QString &text);
    // Compares two version texts part by part as numbers (3.0.10 after 3.0.2,
    // 3.1 after 3.0.2, a missing part counts as 0); a leading "v" or "V" is
    // dropped. Negative, zero or positive; nothing when one is not a version.
    [[nodiscard]] static std::optional<int> compareVersions(const QString &a, const QString &b);

private:
    Status m_status = Status::NotFound;
    QString m_versionText;
    QStringList m_notes;
    int m_number = 0;
};

} // namespace kestrow
