#pragma once

#include "core/settingkey.h"

#include <QDialog>

#include <array>

class QCheckBox;

namespace kestrow {

class Context;
class Settings;

// Chooses the parts of the set a receive fetches. The choice is kept in the
// settings when it is confirmed with OK.
class FormSelectiveReceive : public QDialog
{
    Q_OBJECT

public:
    // How the dialog ended: receive the checked parts, receive every part
    // (the choice in the settings stays as it was), or receive nothing.
    enum Outcome { Ok = QDialog::Accepted, All = 2, Abort = QDialog::Rejected };

    // The parts in the order of the boxes.
    static constexpr std::array<SettingKey, 5> Parts {SettingKey::FtpReceiveServices, SettingKey::FtpReceiveBouquets,
        SettingKey::FtpReceiveUserBouquetsTv, SettingKey::FtpReceiveUserBouquetsRadio,
        SettingKey::FtpReceiveSatellitesXml};

    FormSelectiveReceive(const Context &context, Settings &settings, QWidget *parent = nullptr);

    // Loads the boxes from the settings and shows the dialog modally.
    [[nodiscard]] Outcome choose();
    // Whether the box of a part is checked.
    [[nodiscard]] bool isChecked(SettingKey part) const;

private:
    void confirm();
    void store();
    [[nodiscard]] QString msg(const QString &text) const;

    const Context &m_context;
    Settings &m_settings;
    std::array<QCheckBox *, Parts.size()> m_boxes {};
};

} // namespace kestrow
