// The version information file of the web page, as the version check and
// the release notes read it, and the version texts it holds compared.

#include "receiver/versioninfo.h"

#include <QString>

using namespace kestrow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const VersionInfo info = VersionInfo::parse(text);
    (void)info.statusText();
    (void)VersionInfo::versionNumber(info.versionText());
    (void)VersionInfo::compareVersions(info.versionText(), QStringLiteral(KESTROW_VERSION));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() >= 2)
        (void)VersionInfo::compareVersions(lines.at(0), lines.at(1));
    return 0;
}
