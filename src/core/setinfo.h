#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kestrow {

// What a set is beyond its tables: where it lives, its settings type and the
// names and forms of its files, as read and written back.
struct SetInfo
{
    // The service types today's receivers give their TV services (SD, HD and
    // UHD, MPEG-2, H.264 and H.265) and their radio services.
    [[nodiscard]] static QStringList defaultTvTypes()
    {
        return {QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("17"), QStringLiteral("22"),
            QStringLiteral("24"), QStringLiteral("25"), QStringLiteral("27"), QStringLiteral("31"),
            QStringLiteral("134"), QStringLiteral("195")};
    }
    [[nodiscard]] static QStringList defaultRadioTypes() { return {QStringLiteral("2"), QStringLiteral("10")}; }

    QString directory;
    // The settings type: 2 for an Enigma 1 set, 3 for an Enigma 2 set.
    int version = 3;
    QString servicesFileName = QStringLiteral("lamedb");
    QString tvIndexFileName = QStringLiteral("bouquets.tv");
    QString radioIndexFileName = QStringLiteral("bouquets.radio");
    // The services file was read with the version-4 header and is written back so.
    bool servicesVersion4 = false;
    // The set keeps a `lamedb5` beside (or instead of) `lamedb`; a save writes both.
    bool hasLamedb5 = false;
    // What the Enigma 2 index files put around a bouquet file's name, as read.
    QByteArray indexEntryPrefix;
    QByteArray indexEntrySuffix;
    // The set's parental control is a blacklist (else a whitelist).
    bool blacklistMode = true;
    // Service types counted as TV and as Radio.
    QStringList tvTypes = defaultTvTypes();
    QStringList radioTypes = defaultRadioTypes();
    // The line end ("\n" or "\r\n") each file of the set was read with, by
    // the name the set writes it under: a save gives every file back the
    // line ends it had. A file not named here takes the writer's own.
    QHash<QString, QByteArray> lineEnds;
    // The files of the directory that were links when the set was read, each
    // with the file it pointed to: the only links the set's writes follow.
    QHash<QString, QString> links;
};

} // namespace kestrow
