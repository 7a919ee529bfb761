#pragma once

#include "core/context.h"
#include "core/job.h"
#include "core/programlog.h"
#include "formats/setdirectory.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrow {

class FileSet;

// Reads the files of a set directory into a document of its own, off the
// GUI thread: the loaded set stays as it is until the caller takes the
// result in as a whole (FileSet::adopt). What the read logs goes into a log
// of its own, for the caller to add to the program's. It runs off the GUI
// thread, so it asks no one: its context has no Ui.
class SetReadJob : public Job
{
    Q_OBJECT

public:
    // What the read found wrong, file by file.
    struct Errors
    {
        int services = 0;
        int bouquets = 0;
        int tv = 0;
        int radio = 0;

        [[nodiscard]] bool any() const { return services != 0 || bouquets != 0 || tv != 0 || radio != 0; }
    };

    // The document is made like `loaded`: the same type lists. The read
    // uses the messages and a copy of the options of `context`, never its
    // Ui. `version` is the settings type the directory holds.
    SetReadJob(const Context &context, const FileSet &loaded, SetDirectory files, int version);
    ~SetReadJob() override;

    void run() override;

    [[nodiscard]] const SetDirectory &files() const { return m_files; }
    // Set when the services file cannot be used: the text of the error box.
    [[nodiscard]] const std::optional<QString> &unusable() const { return m_unusable; }
    [[nodiscard]] const Errors &errors() const { return m_errors; }
    [[nodiscard]] bool hasSatellitesFile() const { return m_hasSatellites; }
    [[nodiscard]] FileSet &document() { return *m_document; }
    [[nodiscard]] const ProgramLog &log() const { return m_log; }

private:
    SetDirectory m_files;
    ProgramLog m_log;
    Context m_context;
    std::unique_ptr<FileSet> m_document;
    std::optional<QString> m_unusable;
    Errors m_errors;
    bool m_hasSatellites = false;
};

} // namespace kestrow
