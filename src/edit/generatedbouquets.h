#pragma once

#include "core/bouquetid.h"
#include "core/context.h"
#include "core/fileset.h"
#include "core/newuserbouquet.h"
#include "edit/edithistory.h"
#include "edit/insertbouquetcommand.h"
#include "edit/insertentriescommand.h"
#include "edit/renumberbouquetcommand.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUndoCommand>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace kestrow {

// The bouquets one command fills, with the entries it adds to each.
// Nothing touches the set until the command is built: the ids, numbers and
// file names of new bouquets are kept here so that each gets one of its own.
class GeneratedBouquets
{
public:
    // Only bouquets `reusable` accepts are found by caption.
    explicit GeneratedBouquets(
        const Context &context, FileSet &set, const std::function<bool(const BouquetNode &)> &reusable = {})
        : m_context(context)
        , m_set(set)
    {
        for (const Section section : {Section::Tv, Section::Radio, Section::Provider}) {
            const BouquetSection *owner = set.tree().section(section);
            if (!owner)
                continue;
            QHash<QString, BouquetId> &byCaption = m_byCaption[index(section)];
            for (const BouquetNode &node : owner->children) {
                if ((!reusable || reusable(node)) && !byCaption.contains(node.caption))
                    byCaption.insert(node.caption, node.id);
            }
        }
    }

    // The bouquet of the section with exactly this caption, or nothing.
    [[nodiscard]] std::optional<int> withCaption(Section section, const QString &caption)
    {
        const QHash<QString, BouquetId> &byCaption = m_byCaption[index(section)];
        const auto found = byCaption.constFind(caption);
        if (found == byCaption.cend())
            return std::nullopt;
        return existing(*found);
    }

    [[nodiscard]] int existing(BouquetId id)
    {
        const auto known = m_byId.constFind(id);
        if (known != m_byId.cend())
            return *known;
        const BouquetNode *node = m_set.bouquet(id);
        Target target;
        target.id = id;
        target.caption = node ? node->caption : QString();
        if (node) {
            target.number = node->data.number;
            target.keys = m_set.serviceKeys(id);
        }
        return append(std::move(target));
    }

    // A new bouquet, or nothing when no number or file name is free (the user was told).
    [[nodiscard]] std::optional<int> create(Section section, const QString &caption)
    {
        BouquetNodeData data;
        if (!newUserBouquet(m_context, m_set, section, data, m_taken[index(section)], m_takenFiles))
            return std::nullopt;
        m_taken[index(section)].insert(data.number);
        if (!data.fileName.isEmpty())
            m_takenFiles.insert(data.fileName);
        Target target;
        target.id = m_set.newBouquetId(section);
        target.number = data.number;
        target.fileName = data.fileName;
        target.caption = caption;
        target.isNew = true;
        return append(std::move(target));
    }

    // Adds an entry unless the bouquet holds the service already.
    bool add(int index, BouquetEntry entry)
    {
        Target &target = m_targets[static_cast<size_t>(index)];
        const qsizetype held = target.keys.size();
        target.keys.insert(entry.serviceKey());
        if (target.keys.size() == held)
            return false;
        // A scanned bouquet on show counts as edited, as any other change
        // of it in the list, and takes a number of the program's.
        if (!target.isNew && !target.renumbered && target.id.section == Section::Provider && target.number >= 0
            && m_set.shownBouquet() == target.id) {
            target.renumbered = true;
            QSet<qint32> &taken = m_taken[this->index(Section::Provider)];
            BouquetNodeData fresh;
            if (newUserBouquet(m_context, m_set, Section::Provider, fresh, taken)) {
                taken.insert(fresh.number);
                target.takesNumber = true;
                target.number = fresh.number;
            }
        }
        entry.id = {};
        target.entries.push_back(std::move(entry));
        ++m_added;
        return true;
    }

    [[nodiscard]] const QString &caption(int index) const { return m_targets[static_cast<size_t>(index)].caption; }
    [[nodiscard]] BouquetId id(int index) const { return m_targets[static_cast<size_t>(index)].id; }
    // The number as text, for a log line each entry.
    [[nodiscard]] const QString &numberText(int index)
    {
        Target &target = m_targets[static_cast<size_t>(index)];
        if (target.numberText.isEmpty() || target.numberTextOf != target.number) {
            target.numberText = QString::number(target.number);
            target.numberTextOf = target.number;
        }
        return target.numberText;
    }
    [[nodiscard]] bool isNew(int index) const { return m_targets[static_cast<size_t>(index)].isNew; }
    [[nodiscard]] int added() const { return m_added; }

    // The children that make the bouquets and add the entries. The
    // renumbering of a bouquet comes before what is added to it.
    void build(const EditHistory &history, QUndoCommand *parent)
    {
        for (const Target &target : m_targets) {
            if (!target.takesNumber)
                continue;
            RenumberBouquetCommand::takeListOrder(history, target.id, parent);
            new RenumberBouquetCommand(m_set, target.id, target.number, parent);
        }
        for (Target &target : m_targets) {
            if (target.isNew) {
                BouquetNode node {target.caption, {target.fileName, target.number, false}};
                node.id = target.id;
                node.entries = std::move(target.entries);
                // Providers are kept in order of caption; user bouquets go to the end of their section.
                new InsertBouquetCommand(
                    m_set, target.id.section, std::numeric_limits<int>::max(), std::move(node), parent);
            } else if (!target.entries.empty()) {
                new InsertEntriesCommand(m_set, target.id, -1, std::move(target.entries), parent);
            }
        }
    }

private:
    struct Target
    {
        BouquetId id;
        // The bouquet's number once the command is done.
        qint32 number = 0;
        QString fileName;
        QString caption;
        bool isNew = false;
        bool renumbered = false;
        // A scanned provider bouquet that takes a number of the program's.
        bool takesNumber = false;
        QSet<ServiceKey> keys;
        std::vector<BouquetEntry> entries;
        QString numberText;
        qint32 numberTextOf = 0;
    };

    [[nodiscard]] static size_t index(Section section) { return static_cast<size_t>(section); }

    int append(Target target)
    {
        const int index = static_cast<int>(m_targets.size());
        m_byId.insert(target.id, index);
        m_targets.push_back(std::move(target));
        return index;
    }

    const Context &m_context;
    FileSet &m_set;
    std::array<QHash<QString, BouquetId>, 3> m_byCaption;
    QHash<BouquetId, int> m_byId;
    std::array<QSet<qint32>, 3> m_taken;
    QSet<QString> m_takenFiles;
    std::vector<Target> m_targets;
    int m_added = 0;
};

} // namespace kestrow
