#pragma once

namespace kestrow {

// Every option, connection and start-up value the program keeps in the
// settings store. Names, types and defaults are declared once, in settings.cpp.
enum class SettingKey {
    // The active connection; the numbered profiles are kept apart.
    ProfilesName,
    DreamboxIpAddress,
    DreamboxHttpPort,
    DreamboxFtpPort,
    DreamboxUsername,
    DreamboxPassword,
    FtpTypePassive,
    PathServices,
    PathUserBouquets,
    PathSatellites,
    TelnetPort,
    ProfileCount,

    // Options.
    ShowServiceDetails,
    AutoloadAtStart,
    SaveTvAndRadioCheckbox,
    SortUseServicename,
    EnableZapFunction,
    ZapKey,
    DisableZapErrorChecking,
    AutoCheckVersion,
    AutoCheckDays,
    AutoCheckVersionLastVersionChecked,
    SkipNewVersion,
    SkipNewVersionString,
    VersionCheckAddress,
    DownloadPageAddress,
    HidePassword,
    ShowResultMessages,
    ConfirmBeforeDelete,
    ShowDetailsHint,
    ConfirmBeforeSort,
    UserTelnetCommand,
    DreamboxCommandPrompt,
    QuickFtpEnabled,
    QuickFtpReload,
    QuickFtpReboot,
    QuickFtpCustomCommand,
    QuickFtpNothing,
    ReloadEnigma2ThroughTelnet,
    MainDisplayColor,
    MainSplitterColor,
    NewSatXmlBottom,
    AllowDuplicates,
    ShowRebootOption,
    FormatWordsListCount,
    TVTypes,
    RDTypes,
    AcceptServicesVersion4,
    StorePasswordInSettings,
    CleanUpDreambox,
    MaxSetFileMiB,
    FtpReceiveServices,
    FtpReceiveBouquets,
    FtpReceiveUserBouquetsTv,
    FtpReceiveUserBouquetsRadio,
    FtpReceiveSatellitesXml,

    // Start-up and window values.
    LastUsedDirectory,
    Language,
    TvAndRadioServicesSelection,

    // Set once the type lists of an older default were moved to today's.
    ServiceTypesOfToday,
    // Layout version of the stored values, for migrations. Stays the last key.
    ConfigVersion,
};

} // namespace kestrow
