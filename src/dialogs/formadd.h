#pragma once

#include <QDialog>
#include <QList>

#include <optional>

class QLineEdit;
class QListWidget;

namespace kestrow {

class FileSet;
class Settings;

// "Add to bouquet": a new provider bouquet by name, or one of the existing
// ones. It only asks; the command that follows makes the bouquet.
class FormAdd : public QDialog
{
    Q_OBJECT

public:
    FormAdd(FileSet &set, Settings &settings, QWidget *parent = nullptr);

    // The user's choice: a provider bouquet's number, or a new name.
    struct Choice
    {
        std::optional<qint32> existing;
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

    FileSet &m_set;
    Settings &m_settings;
    QLineEdit *m_eBouquet = nullptr;
    QListWidget *m_lbBouquets = nullptr;
    QList<qint32> m_numbers;
};

} // namespace kestrow
