/*
 * Keeps the service keys of one bouquet for one command and refuses a key it already holds, asking
 * at each refusal until the user answers Yes.
 */
#include "edit/duplicaterule.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/ui.h"

namespace kestrow {

DuplicateRule::DuplicateRule(const Context &context, const FileSet &set, BouquetId bouquet, const QString &caption)
    : m_context(context)
    , m_caption(caption)
    , m_check(!context.options().allowDuplicates)
{
    // With duplicates allowed the keys are never read, so they are not gathered.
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
    // Any answer other than Yes asks again at the next refusal.
    if (!m_quiet) {
        m_quiet = m_context.ui().confirm(m_context.msg(
                      QStringLiteral(
                          "Service % already exists in bouquet %~~Skip this warning for the remainder of this action?"),
                      {name, m_caption}))
            == Ui::Answer::Yes;
    }
    return false;
}

} // namespace kestrow
