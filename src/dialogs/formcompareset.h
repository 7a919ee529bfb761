#pragma once

#include <QDialog>

class QLineEdit;
class QTableView;

namespace kestrow {

class CompareModel;
class Context;
class EditHistory;
class FileSet;
class Settings;

// The differences between the loaded set and another one, taken as the
// newer: the user checks which to take over and applies them.
class FormCompareSet : public QDialog
{
    Q_OBJECT

public:
    // `comparedFile` is the services file the other set was read from.
    FormCompareSet(const Context &context, EditHistory &history, Settings &settings, const FileSet &other,
        const QString &comparedFile, QWidget *parent = nullptr);

    // Compares the sets, fills the list and shows the dialog modally.
    int exec() override;

    [[nodiscard]] QTableView *list() const { return m_list; }
    [[nodiscard]] CompareModel *model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void apply();
    [[nodiscard]] QString msg(const QString &text) const;

    const Context &m_context;
    EditHistory &m_history;
    Settings &m_settings;
    const FileSet &m_other;
    CompareModel *m_model = nullptr;
    QTableView *m_list = nullptr;
    QLineEdit *m_bouquetName = nullptr;
};

} // namespace kestrow
