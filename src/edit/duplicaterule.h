#pragma once

#include "core/bouquetid.h"
#include "core/service.h"

#include <QSet>
#include <QString>

namespace kestrow {

class Context;
class FileSet;

// The duplicate rule of one command that adds to a bouquet: a service goes
// into a bouquet only once, unless duplicates are allowed. The first refusal
// asks whether to stay quiet about the others of this command; the refused
// service is skipped either way.
class DuplicateRule
{
public:
    DuplicateRule(const Context &context, const FileSet &set, BouquetId bouquet, const QString &caption);

    // True when the service may go in; it then counts as in the bouquet.
    bool admits(const ServiceKey &key, const QString &name);

private:
    const Context &m_context;
    QString m_caption;
    bool m_check;
    bool m_quiet = false;
    QSet<ServiceKey> m_keys;
};

} // namespace kestrow
