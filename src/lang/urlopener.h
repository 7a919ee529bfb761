#pragma once

#include <QDesktopServices>
#include <QUrl>

#include <functional>

namespace kestrow {

// Hands a document or an address to the desktop ("open" of the file
// manager); false when nothing took it. Tests put a stand-in in its place.
using UrlOpener = std::function<bool(const QUrl &)>;

[[nodiscard]] inline UrlOpener desktopOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

} // namespace kestrow
