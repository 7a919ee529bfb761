#pragma once

#include "receiver/transferjob.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace kestrow::test {

// Every line a transfer job sends out, as "Severity text".
class Transcript
{
public:
    explicit Transcript(TransferJob &job);

    [[nodiscard]] const QStringList &lines() const { return m_lines; }
    [[nodiscard]] bool contains(const QString &text) const;
    [[nodiscard]] QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// Every file under a directory by its relative path, with its bytes.
[[nodiscard]] QMap<QString, QByteArray> snapshot(const QString &directory);

} // namespace kestrow::test
