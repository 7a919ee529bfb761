#pragma once

#include <QDialog>

namespace kestrow {

class Context;
class Settings;

// Shows a SatcoDX file a record per line, to see what it holds before it is imported.
class FormBrowseFile : public QDialog
{
    Q_OBJECT

public:
    FormBrowseFile(const Context &context, Settings &settings, const QString &path, QWidget *parent = nullptr);
    ~FormBrowseFile() override;

    // The lines shown for a file's content: each 128-byte record without
    // the blanks and control characters at its ends.
    [[nodiscard]] static QString recordLines(const QByteArray &content);

private:
    Settings &m_settings;
};

} // namespace kestrow
