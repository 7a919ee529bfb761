#pragma once

#include "core/unattendedui.h"

namespace kestrow {

// An unattended Ui for the fuzzers that still lets their work happen: a box
// that offers Abort is answered OK, a directory question gets the directory
// set beforehand, and a job runs where it is started.
class QuietUi : public UnattendedUi
{
public:
    [[nodiscard]] Answer errorWithAbort(const QString &text) override;
    [[nodiscard]] bool selectDirectory(QString &directory, bool allowNew) override;
    [[nodiscard]] bool run(Job &job) override;

    void setDirectoryAnswer(const QString &directory) { m_directory = directory; }

private:
    QString m_directory;
};

} // namespace kestrow
