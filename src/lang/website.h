#pragma once

#include "lang/urlopener.h"

#include <QString>
#include <QUrl>

namespace kestrow {

class Context;
class Settings;

// The program's web site (setting "DownloadPageAddress"): the download page,
// which is also where the user finds the contact address.
class WebSite
{
public:
    WebSite(const Context &context, const Settings &settings, UrlOpener opener = desktopOpener());

    // The address as stored; only web addresses are handed to the desktop.
    [[nodiscard]] QUrl address() const;
    // What the About dialog shows for the contact place: the site's host.
    [[nodiscard]] QString contactName() const;

    // Opens the page in the desktop's browser; false when that failed,
    // which has been told and logged.
    bool open() const;

private:
    const Context &m_context;
    const Settings &m_settings;
    UrlOpener m_opener;
};

} // namespace kestrow
