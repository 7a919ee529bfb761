#include "edit/duplicaterule.h"

#include "core/fileset.h"
#include "core/ui.h"

namespace kestrow {

DuplicateRule::DuplicateRule(FileSet &set, BouquetId bouquet, const QString &caption)
    : m_set(set)
    , m_caption(caption)
    , m_check(!set.options().allowDuplicates)
{
    if (m_check)
        m_keys = set.serviceKeys(bouquet);
}

bool DuplicateRule::admits(const ServiceKey &key, const QString &name)
{
    if (!m_check)
        return true;
    if (!m_keys.contains(key)) {
        m_keys.insert(key);
        return true;
    }
    if (!m_quiet) {
        m_quiet = m_set.ui().confirm(m_set.msg(
                      QStringLiteral(
                          "Service % already exists in bouquet %~~Skip this warning for the remainder of this action?"),
                      {name, m_caption}))
            == Ui::Answer::Yes;
    }
    return false;
}

} // namespace kestrow
