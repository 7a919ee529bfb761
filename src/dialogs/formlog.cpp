/*
 * Shows the program log in a read-only table backed by LogModel and saves it as a text file.
 * showLog sets the texts, restores the stored window position, scrolls to the last entry and runs
 * the dialog modally; done stores the position on any close. SeverityDelegate colours each row
 * from the severity that the model returns under SeverityRole. fitTextColumn gives the text column
 * the width the first two columns leave, never less than TextColumnMinimum.
 */
#include "dialogs/formlog.h"

#include "core/context.h"
#include "core/fileset.h"
#include "core/programlog.h"
#include "core/ui.h"
#include "dialogs/formposition.h"
#include "dialogs/logmodel.h"
#include "lang/formtexts.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormLog");
// Lowest width of the message column in pixels; when the viewport is narrower, the table scrolls
// sideways instead of cutting the column.
constexpr int TextColumnMinimum = 1000;

// Gives a row the colours of its severity, selected or not.
class SeverityDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base options are filled first, and then only the colours are overwritten for this
        // row.
        QStyledItemDelegate::initStyleOption(option, index);
        // The model keeps the severity as an int, so it is cast back to the enum here.
        const auto severity = static_cast<LogSeverity>(index.data(LogModel::SeverityRole).toInt());
        option->backgroundBrush = LogModel::background(severity, false);
        option->palette.setColor(QPalette::Text, LogModel::textColour(false));
        // A selected row is drawn in the highlight colours.
        option->palette.setColor(QPalette::Highlight, LogModel::background(severity, true));
        option->palette.setColor(QPalette::HighlightedText, LogModel::textColour(true));
    }
};

} // namespace

FormLog::FormLog(const Context &context, FileSet &set, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_set(set)
    , m_settings(settings)
{
    setObjectName(FormName);
    setModal(true);
    resize(900, 480);

    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label);

    m_model = new LogModel(context.log(), context.messages(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("dgLog"));
    m_grid->setModel(m_model);
    // The delegate is parented to the grid and is deleted with it.
    m_grid->setItemDelegate(new SeverityDelegate(m_grid));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one line of the grid's font plus 4 pixels, which fits because
    // word wrap is off.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->hide();
    // The design widths, wider where the font needs it to show the texts whole.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // For example, if "Warning" measures 44 pixels, 44 + 12 = 56 exceeds the design width of 50,
    // so 56 is used.
    m_grid->setColumnWidth(0, std::max(50, metrics.horizontalAdvance(QStringLiteral("Warning")) + 12));
    m_grid->setColumnWidth(1, std::max(115, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 12));
    // Starts at the minimum; fitTextColumn widens it whenever the dialog is resized.
    m_grid->setColumnWidth(2, TextColumnMinimum);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("bSave"));
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("bBack"));
    // Back is the default button, so Enter closes the dialog.
    m_back->setDefault(true);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, &FormLog::saveLog);
    connect(m_back, &QPushButton::clicked, this, &FormLog::reject);
    // New entries (the save writes one) stay in sight.
    connect(m_model, &QAbstractItemModel::rowsInserted, m_grid, &QTableView::scrollToBottom);
    FormTexts::translate(*this, m_context.messages());
}

QString FormLog::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void FormLog::showLog()
{
    setWindowTitle(msg(QStringLiteral("Show program log")));
    m_label->setText(msg(QStringLiteral("Program messages:")));
    m_save->setText(msg(QStringLiteral("Save log to disk")));
    m_save->setToolTip(msg(QStringLiteral("Open the Save dialog to save the log file to disk")));
    m_back->setText(msg(QStringLiteral("Back")));
    m_back->setToolTip(msg(QStringLiteral("Go back to the main panel")));
    FormPosition::restore(*this, m_settings, FormName);
    // Scrolls after the size has been restored, so the last entry is in view when the dialog
    // opens.
    m_grid->scrollToBottom();
    exec();
}

bool FormLog::saveLog()
{
    // The proposed file lies in the loaded set's directory.
    const QString proposed = QDir(m_set.info().directory).filePath(QStringLiteral("Kestrow Logging.txt"));
    QString path = m_context.ui().saveFileName(
        msg(QStringLiteral("Save log to disk")), proposed, QStringLiteral("Text file (*.txt)"));
    if (path.isEmpty())
        return false;
    // A name typed without any extension gets ".txt"; a name with another extension keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".txt");
    const QString shown = QDir::toNativeSeparators(path);
    // The saved file ends with the entry that tells of the save.
    m_context.writeLog(LogSeverity::Info, msg(QStringLiteral("Log file saved in %"), {shown}));
    // The entry above is logged even if this write fails. QSaveFile writes to a temporary file and
    // replaces the target only on commit, so a failed write leaves an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_context.log().toText()) < 0 || !file.commit()) {
        m_context.ui().error(file.errorString());
        return false;
    }
    m_context.ui().information(msg(QStringLiteral("Log file saved in %"), {shown}));
    return true;
}

void FormLog::done(int result)
{
    FormPosition::store(*this, m_settings, FormName);
    QDialog::done(result);
}

void FormLog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitTextColumn();
}

void FormLog::fitTextColumn()
{
    // For example, a viewport 900 pixels wide minus columns of 56 and 131 leaves 713, which is
    // below the floor, so the column stays 1000 wide.
    const int rest = m_grid->viewport()->width() - m_grid->columnWidth(0) - m_grid->columnWidth(1);
    m_grid->setColumnWidth(2, std::max(rest, TextColumnMinimum));
}

} // namespace kestrow
