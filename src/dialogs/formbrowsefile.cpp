/*
 * Shows a file read-only in a fixed-width font, one line per 128-byte record, for a look at its
 * content. The constructor reads the whole file through recordLines, restores the dialog's stored
 * position and then translates its texts. The destructor stores the position again.
 */
#include "dialogs/formbrowsefile.h"

#include "core/context.h"
#include "core/text.h"
#include "dialogs/formposition.h"
#include "lang/formtexts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrow {

namespace {

const QString FormName = QStringLiteral("FormBrowseFile");
// The record length that recordLines cuts the content at.
constexpr qsizetype RecordSize = 128;

} // namespace

FormBrowseFile::FormBrowseFile(const Context &context, Settings &settings, const QString &path, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
{
    setObjectName(FormName);
    setWindowTitle(context.msg(QStringLiteral("Browse file"), {}, FormName));
    auto *group = new QGroupBox(QDir::toNativeSeparators(path));
    auto *view = new QPlainTextEdit;
    view->setObjectName(QStringLiteral("mFile"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Made without a file, the viewer shows nothing (the language files' update makes it so).
    QFile file(path);
    // A path that is empty or cannot be opened leaves the view empty; the dialog opens all the
    // same.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        view->setPlainText(recordLines(file.readAll()));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(view);
    auto *back = new QPushButton(context.msg(QStringLiteral("Back"), {}, FormName));
    back->setObjectName(QStringLiteral("bBack"));
    back->setDefault(true);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(back, 0, Qt::AlignRight);
    resize(900, 500);
    FormPosition::restore(*this, m_settings, FormName);
    FormTexts::translate(*this, context.messages());
}

FormBrowseFile::~FormBrowseFile()
{
    // Storing the position in the destructor covers every way the dialog is closed.
    FormPosition::store(*this, m_settings, FormName);
}

QString FormBrowseFile::recordLines(const QByteArray &content)
{
    QStringList lines;
    // A 300-byte file gives records at 0, 128 and 256, the last one 44 bytes long, so three lines.
    // Empty content gives an empty string. Latin-1 maps each byte to one character, so no byte is
    // lost in the conversion.
    for (qsizetype at = 0; at < content.size(); at += RecordSize)
        lines.append(QString::fromLatin1(text::trimmed(content.mid(at, RecordSize))));
    return lines.join(QLatin1Char('\n'));
}

} // namespace kestrow
