#include "lang/website.h"

#include "core/context.h"
#include "core/settings.h"
#include "core/ui.h"

namespace kestrow {

WebSite::WebSite(const Context &context, const Settings &settings, UrlOpener opener)
    : m_context(context)
    , m_settings(settings)
    , m_opener(std::move(opener))
{ }

QUrl WebSite::address() const
{
    return QUrl(m_settings.stringValue(SettingKey::DownloadPageAddress).trimmed(), QUrl::StrictMode);
}

QString WebSite::contactName() const
{
    return address().host();
}

bool WebSite::open() const
{
    const QUrl url = address();
    // A stored file: or other address would have the desktop start a
    // program of its choosing; only a web page is opened.
    const bool web = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QStringLiteral("https") || url.scheme() == QStringLiteral("http"));
    if (web && m_opener(url))
        return true;
    const QString text = QStringLiteral("Returncode % from opening \"%\"");
    const QStringList values = {QStringLiteral("0"), m_settings.stringValue(SettingKey::DownloadPageAddress)};
    m_context.ui().information(m_context.msg(text, values));
    m_context.logMsg(LogSeverity::Error, text, values);
    return false;
}

} // namespace kestrow
