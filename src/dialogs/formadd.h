#pragma once

#include "core/bouquetid.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QLineEdit;
class QListWidget;

namespace kestrow {

class Context;
class FileSet;
class Settings;

// "Add to bouquet": a new bouquet by name, or one of the existing ones: the
// provider bouquets of an Enigma 1 set, the TV and Radio user bouquets of an
// Enigma 2 set (whose save writes no provider bouquets). It only asks; the
// command that follows makes the bouquet.
class FormAdd : public QDialog
{
    Q_OBJECT

public:
    FormAdd(const Context &context, FileSet &set, Settings &settings, QWidget *parent = nullptr);

    // The user's choice: an existing bouquet, or a new name.
    struct Choice
    {
        std::optional<BouquetId> existing;
        QString newName;
    };

    // Shows the dialog with the name field preset; nothing on Cancel.
    [[nodiscard]] std::optional<Choice> ask(const QString &presetName);

    [[nodiscard]] QLineEdit *eBouquet() const { return m_eBouquet; }
    [[nodiscard]] QListWidget *lbBouquets() const { return m_lbBouquets; }

    void accept() override;
    void done(int result) override;

private:
    [[nodiscard]] QString msg(const QString &text, const QStringList &values = {}) const;

    const Context &m_context;
    FileSet &m_set;
    Settings &m_settings;
    QLineEdit *m_eBouquet = nullptr;
    QListWidget *m_lbBouquets = nullptr;
    // The bouquets listed, and their captions (the list shows a user
    // bouquet with its section, as both sections may have one name).
    QList<BouquetId> m_bouquets;
    QStringList m_captions;
};

} // namespace kestrow
