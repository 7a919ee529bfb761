#pragma once

#include "formats/directorylock.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kestrow {

// The private folder a receive fetches into: ".kestrow-receive-XXXXXX"
// inside the set directory, so that the files move in by renaming. The
// receive holds a lock inside it for as long as it lives; a folder of that
// pattern whose lock nobody holds was left by a receive that was killed,
// and the next receive or save removes it.
class ReceiveStaging
{
public:
    explicit ReceiveStaging(QString directory);
    ~ReceiveStaging();
    ReceiveStaging(const ReceiveStaging &) = delete;
    ReceiveStaging &operator=(const ReceiveStaging &) = delete;

    // Makes the folder and takes its lock; false when it cannot (errorString() says why).
    [[nodiscard]] bool create();
    [[nodiscard]] QString path() const;
    [[nodiscard]] const QString &errorString() const { return m_error; }

    // Whether a name is exactly of the folders' pattern.
    [[nodiscard]] static bool isStagingName(const QString &name);
    // Removes the folders of that pattern in `directory` that no receive
    // holds: only folders themselves, never a link nor through one.
    static void removeStale(const QString &directory);

private:
    QString m_directory;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_folder;
    // Given back before the folder goes.
    std::unique_ptr<DirectoryLock> m_lock;
};

} // namespace kestrow
