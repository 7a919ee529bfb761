#pragma once

#include "core/service.h"
#include "core/servicetable.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <string_view>
#include <vector>

namespace kestrow {

class FileSet;

// The sort keys of the services list: for each field of its ordering one
// key per record position of the set, made once per service (names
// folded, numbers taken out, shared texts ranked) and remade only for
// changed ones. Names are compared as folded texts; packages and type texts,
// which many services share, by the rank of their folded text.
class ServiceSortKeys
{
public:
    // The keys of every record of the set for these fields.
    void build(const FileSet &set, const QList<ServiceField> &fields);

    // Whether the record at position a stands before the one at b; equal
    // records keep the order of the set.
    [[nodiscard]] bool before(int a, int b) const
    {
        const auto x = static_cast<size_t>(a);
        const auto y = static_cast<size_t>(b);
        for (const FieldKeys &keys : m_keys) {
            if (keys.kind == Kind::Name) {
                // Code unit order, as QString::compare gives it case-sensitively
                // (and as quickly: many units at a time).
                const std::u16string_view nameA = keys.nameAt(x);
                const std::u16string_view nameB = keys.nameAt(y);
                const int c = QStringView(nameA.data(), static_cast<qsizetype>(nameA.size()))
                                  .compare(QStringView(nameB.data(), static_cast<qsizetype>(nameB.size())));
                if (c != 0)
                    return c < 0;
            } else if (keys.numbers[x] != keys.numbers[y]) {
                return keys.numbers[x] < keys.numbers[y];
            }
        }
        return a < b;
    }

    // The keys of the service now at the position.
    void set(int position, const Service &service);
    // Whether the position's keys are those of the service.
    [[nodiscard]] bool equal(int position, const Service &service) const;

    // Room for `count` positions; new ones get their keys through set().
    void resize(size_t count);
    // Services came between others: old position o is now newPositionOf[o]
    // of `count` positions.
    void move(const std::vector<int> &newPositionOf, size_t count);
    // Services went: old position o is now newPositionOf[o], or gone where
    // it is -1; `kept` positions stay.
    void remove(const std::vector<int> &newPositionOf, size_t kept);

private:
    enum class Kind { Name, Ranked, Number };

    // Where a service's folded name lies in the block of folded names.
    struct NameSpan
    {
        quint32 start = 0;
        quint32 size = 0;
    };

    struct FieldKeys
    {
        ServiceField field = ServiceField::CleanName;
        Kind kind = Kind::Number;
        std::vector<qint32> numbers;
        // For the name: every service's folded name in one block, not a
        // string each; a remade name is added at the end, and the block is
        // packed again when more of it is left over than in use.
        std::vector<char16_t> folded;
        std::vector<NameSpan> names;
        size_t unused = 0;
        // For a ranked text field: every folded text met, in order; a
        // service's number is the index of its text here.
        std::vector<QString> distinct;

        [[nodiscard]] std::u16string_view nameAt(size_t position) const
        {
            return {folded.data() + names[position].start, names[position].size};
        }
        void setName(size_t position, const QString &name);
    };

    const FileSet *m_set = nullptr;
    std::vector<FieldKeys> m_keys;
};

} // namespace kestrow
