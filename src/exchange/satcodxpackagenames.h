#pragma once

#include "exchange/satcodxentry.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace kestrow {

class Context;

// Package names taken from an exported services list whose columns are
// separated by TAB characters or, as the program exports it, by ";", for
// SatcoDX entries of the same position, frequency and service id.
class SatcoDXPackageNames
{
public:
    // The list read from a file's content, or nothing when the content is
    // not an exported services list (heading of 20 columns, "Package" the
    // second and "Flags" the last, and at least one line after it). Lines
    // with a cell that is not a number where one belongs are logged and counted.
    [[nodiscard]] static std::optional<SatcoDXPackageNames> parse(
        const Context &context, QByteArrayView content, const QString &fileName);

    // The lines after the heading, and those of them with errors.
    [[nodiscard]] int lines() const { return m_lines; }
    [[nodiscard]] int errorLines() const { return m_errorLines; }
    // Gives every entry with a name in the list that name as its package;
    // returns how many entries got one.
    int apply(std::vector<SatcoDXEntry> &entries) const;

private:
    struct Key
    {
        // Tenths of a degree as the list gives them, 3300 for 30.0° west.
        qint32 position, frequency, sid;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.position, key.frequency, key.sid);
        }
    };
    QHash<Key, QString> m_packages;
    int m_lines = 0;
    int m_errorLines = 0;
};

} // namespace kestrow
