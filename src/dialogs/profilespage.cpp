/*
 * Edits the list of connection profiles: a list of names on the left, and fields on the right that
 * show one profile at a time. m_profiles holds one profile per list item, in the same rows.
 * Changing the current item stores the fields into the row left and loads the row entered;
 * m_filling stops that while the code itself rebuilds or changes the list. Each field is checked
 * as it is typed and when it is left, and report() shows each problem once. firstInvalidValue()
 * checks the fields first and then every stored profile.
 */
#include "dialogs/profilespage.h"

#include "core/connectionvalues.h"
#include "core/context.h"
#include "core/numbers.h"
#include "core/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrow {

namespace {

// Context under which every text of this page is looked up.
const QString FormName = QStringLiteral("FormOptions");
// Name given to every new profile; newProfile() refuses a second one, ignoring case.
const QString NewProfileName = QStringLiteral("New profile");
// Default directory for the services and user bouquet paths, used by the path reset buttons and by
// normalisePaths().
const QString EnigmaPath = QStringLiteral("/var/tuxbox/config/enigma/");
const QString SatellitesPath = QStringLiteral("/var/etc/");

// Builds a named line edit with its tooltip; the caller adds it to a layout.
QLineEdit *lineEdit(const char *objectName, const QString &hint, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setToolTip(hint);
    return edit;
}

// With auto-default off, pressing Enter in a field does not press this button.
QPushButton *button(const char *objectName, const QString &caption, const QString &hint, QWidget *parent)
{
    auto *result = new QPushButton(caption, parent);
    result->setObjectName(QString::fromLatin1(objectName));
    result->setToolTip(hint);
    result->setAutoDefault(false);
    return result;
}

// A field that holds only white space counts as blank.
bool isBlank(const QLineEdit *edit)
{
    return edit->text().trimmed().isEmpty();
}

} // namespace

ProfilesPage::ProfilesPage(const Context &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("tsProfiles"));
    buildLayout();
}

QString ProfilesPage::msg(const QString &text, const QStringList &values) const
{
    return m_context.msg(text, values, FormName);
}

void ProfilesPage::buildLayout()
{
    auto *top = new QHBoxLayout(this);
    auto *listColumn = new QVBoxLayout;
    m_lvProfiles = new QListWidget(this);
    m_lvProfiles->setObjectName(QStringLiteral("lvProfiles"));
    m_lvProfiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvProfiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvProfiles->setTextElideMode(Qt::ElideMiddle);
    listColumn->addWidget(m_lvProfiles, 1);
    auto *newButton
        = button("bNewProfile", msg(QStringLiteral("New Profile")), msg(QStringLiteral("Add a new profile")), this);
    auto *deleteButton = button("bDeleteProfile", msg(QStringLiteral("Delete Profile")),
        msg(QStringLiteral("Delete the current profile")), this);
    listColumn->addWidget(newButton);
    listColumn->addWidget(deleteButton);
    top->addLayout(listColumn);

    auto *right = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(msg(QStringLiteral("Selected profile:")), this));
    m_eProfilename
        = lineEdit("eProfilename", msg(QStringLiteral("Name of the selected profile. You can change it here.")), this);
    nameRow->addSpacing(10);
    nameRow->addWidget(m_eProfilename, 1);
    right->addLayout(nameRow);

    auto *network = new QGroupBox(msg(QStringLiteral("Network settings")), this);
    auto *grid = new QGridLayout(network);
    int row = 0;
    // Each call fills grid row row, putting the optional note in the third column, and moves row
    // on; row is captured by reference, so rows added directly must advance it themselves.
    const auto addRow = [&](const QString &label, QWidget *field, const QString &note = {}) {
        grid->addWidget(new QLabel(label, network), row, 0);
        grid->addWidget(field, row, 1);
        if (!note.isEmpty())
            grid->addWidget(new QLabel(note, network), row, 2);
        ++row;
    };
    m_eIP = lineEdit("eIP",
        msg(QStringLiteral("Enter the IP address or the host name of the Dreambox (for example 192.168.0.100 or "
                           "dreambox)")),
        network);
    addRow(msg(QStringLiteral("IP address of Dreambox: ")), m_eIP);
    m_eHTTPPort = lineEdit(
        "eHTTPPort", msg(QStringLiteral("Enter the port used for HTTP by the Dreambox (normally 80)")), network);
    addRow(msg(QStringLiteral("Dreambox HTTP Server port")), m_eHTTPPort, msg(QStringLiteral("(default 80)")));
    m_eUsername
        = lineEdit("eUsername", msg(QStringLiteral("Enter the username for the Dreambox (normally: root)")), network);
    addRow(msg(QStringLiteral("Username on Dreambox")), m_eUsername);
    m_ePassword = lineEdit(
        "ePassword", msg(QStringLiteral("Enter the password for the Dreambox (normally: pelmoxit)")), network);
    addRow(msg(QStringLiteral("Password on Dreambox")), m_ePassword);
    m_cbStorePassword = new QCheckBox(msg(QStringLiteral("Store the password in the settings file")), network);
    m_cbStorePassword->setObjectName(QStringLiteral("cbStorePassword"));
    m_cbStorePassword->setToolTip(msg(QStringLiteral(
        "Without a keychain the passwords are kept only until Kestrow ends, unless they are stored in the settings "
        "file, where anyone who can read the file can read them.")));
    // Spans the field and note columns below the password; added directly, so row is advanced by
    // hand.
    grid->addWidget(m_cbStorePassword, row++, 1, 1, 2);
    m_eFTPPort = lineEdit(
        "eFTPPort", msg(QStringLiteral("Enter the port used for FTP by the Dreambox (normally 21)")), network);
    addRow(msg(QStringLiteral("FTP Port")), m_eFTPPort, msg(QStringLiteral("(default 21)")));
    m_eTelnetPort = lineEdit(
        "eTelnetPort", msg(QStringLiteral("Enter the port used for Telnet by the Dreambox (normally 23)")), network);
    addRow(msg(QStringLiteral("Telnet Port")), m_eTelnetPort, msg(QStringLiteral("(default 23)")));
    auto *ftpType = new QWidget(network);
    auto *ftpTypeLayout = new QHBoxLayout(ftpType);
    ftpTypeLayout->setContentsMargins(0, 0, 0, 0);
    m_rbPassive = new QRadioButton(msg(QStringLiteral("Passive (default)")), ftpType);
    m_rbPassive->setObjectName(QStringLiteral("rbPassive"));
    m_rbActive = new QRadioButton(msg(QStringLiteral("Active")), ftpType);
    m_rbActive->setObjectName(QStringLiteral("rbActive"));
    // The group keeps exactly one of Passive and Active checked.
    auto *ftpGroup = new QButtonGroup(ftpType);
    ftpGroup->addButton(m_rbPassive);
    ftpGroup->addButton(m_rbActive);
    ftpTypeLayout->addWidget(m_rbPassive);
    ftpTypeLayout->addWidget(m_rbActive);
    ftpTypeLayout->addStretch(1);
    addRow(msg(QStringLiteral("FTP Type:")), ftpType);
    m_bTestIP = button("bTestIP", msg(QStringLiteral("Test IP Connection")),
        msg(QStringLiteral("Test the IP address by trying to connect to the Dreambox (this might ake up to a minute)")),
        network);
    m_bTestLogin = button("bTestLogin", msg(QStringLiteral("Test Username / Password")),
        msg(QStringLiteral("Test the IP address and Username / Password by trying to connect to the Dreambox (this "
                           "might ake up to a minute)")),
        network);
    m_bCancelTest = button("bCancelTest", msg(QStringLiteral("Cancel test")), {}, network);
    // Starts disabled; nothing on this page enables it.
    m_bCancelTest->setEnabled(false);
    auto *resetConnection
        = button("bResetTCPIP", msg(QStringLiteral("Reset all TCP/IP options to defaults")), {}, network);
    auto *tests = new QHBoxLayout;
    tests->addWidget(m_bTestIP);
    tests->addWidget(m_bTestLogin);
    tests->addWidget(m_bCancelTest);
    // Test buttons and the reset button each take a full-width row of their own.
    grid->addLayout(tests, row++, 0, 1, 3);
    grid->addWidget(resetConnection, row++, 0, 1, 3);
    right->addWidget(network);

    auto *paths = new QGroupBox(msg(QStringLiteral("File paths on the Dreambox")), this);
    auto *pathGrid = new QGridLayout(paths);
    m_ePathServices = lineEdit("ePathServices", {}, paths);
    m_ePathUserBouquets = lineEdit("ePathUserBouquets", {}, paths);
    m_ePathSatellites = lineEdit("ePathSatellites", {}, paths);
    pathGrid->addWidget(new QLabel(msg(QStringLiteral("Services and Bouquets files:")), paths), 0, 0);
    pathGrid->addWidget(m_ePathServices, 0, 1);
    pathGrid->addWidget(new QLabel(msg(QStringLiteral("User bouquet files:")), paths), 1, 0);
    pathGrid->addWidget(m_ePathUserBouquets, 1, 1);
    pathGrid->addWidget(new QLabel(msg(QStringLiteral("Satellites.xml file:")), paths), 2, 0);
    pathGrid->addWidget(m_ePathSatellites, 2, 1);
    auto *pathButtons = new QHBoxLayout;
    pathButtons->addWidget(new QLabel(msg(QStringLiteral("Reset Dreambox file paths to their defaults for: ")), paths));
    auto *satellite = button("bPathSatellite", msg(QStringLiteral("Satellite receiver")), {}, paths);
    auto *cable = button("bPathCable", msg(QStringLiteral("Cable receiver")), {}, paths);
    auto *version3 = button("bPathVersion3", msg(QStringLiteral("Version 3 settings (7025)")), {}, paths);
    pathButtons->addWidget(satellite);
    pathButtons->addWidget(cable);
    pathButtons->addWidget(version3);
    pathGrid->addLayout(pathButtons, 3, 0, 1, 2);
    right->addWidget(paths);
    right->addStretch(1);
    top->addLayout(right, 1);

    connect(m_lvProfiles, &QListWidget::currentItemChanged, this, &ProfilesPage::onCurrentItemChanged);
    connect(newButton, &QPushButton::clicked, this, &ProfilesPage::newProfile);
    connect(deleteButton, &QPushButton::clicked, this, &ProfilesPage::deleteProfile);
    connect(resetConnection, &QPushButton::clicked, this, &ProfilesPage::resetConnection);
    // Each reset button sets the three paths and passes a prompt on through pathsReset(); the
    // cable button passes an empty one.
    connect(satellite, &QPushButton::clicked, this,
        [this] { resetPaths(EnigmaPath, EnigmaPath, SatellitesPath, QStringLiteral("~ >")); });
    connect(cable, &QPushButton::clicked, this, [this] {
        resetPaths(EnigmaPath, QStringLiteral("/var/tuxbox/config/enigma/cable/"), SatellitesPath, QString());
    });
    connect(version3, &QPushButton::clicked, this, [this] {
        resetPaths(QStringLiteral("/etc/enigma2/"), QStringLiteral("/etc/enigma2/"), QStringLiteral("/etc/tuxbox/"),
            QStringLiteral("~ #"));
    });
    // The password is not in this list, so it is never checked while typing or on leaving.
    for (QLineEdit *field : {m_eProfilename, m_eIP, m_eHTTPPort, m_eUsername, m_eFTPPort, m_eTelnetPort,
             m_ePathServices, m_ePathUserBouquets, m_ePathSatellites}) {
        // textEdited comes only from user typing, so the setText calls in fill() and load() do not
        // raise messages; leaving a field runs the stricter leftProblem().
        connect(field, &QLineEdit::textEdited, this, [this, field] { report(field, editedProblem(field)); });
        connect(field, &QLineEdit::editingFinished, this, [this, field] { report(field, leftProblem(field)); });
    }
}

// Rebuilds the list and m_profiles from stored, then shows active in the fields. m_filling stays
// set while items are added and the current item is chosen, so onCurrentItemChanged() neither
// stores the fields into a row nor loads one. The first stored profile whose name equals the
// active name becomes current; with no match no item is current. The reported field is forgotten,
// so the next problem is shown again.
void ProfilesPage::fill(const QList<ConnectionProfile> &stored, const ConnectionProfile &active)
{
    m_filling = true;
    m_profiles.clear();
    m_lvProfiles->clear();
    m_reportedField = nullptr;
    QListWidgetItem *selected = nullptr;
    for (const ConnectionProfile &profile : stored) {
        auto *item = new QListWidgetItem(profile.name, m_lvProfiles);
        if (!selected && profile.name == active.name)
            selected = item;
        m_profiles.append(profile);
    }
    if (selected)
        m_lvProfiles->setCurrentItem(selected);
    else
        m_lvProfiles->setCurrentItem(nullptr);
    m_filling = false;
    // Measured after the list is complete, so the width fits the longest name.
    fitList();
    if (selected)
        m_lvProfiles->scrollToItem(selected);

    // The edits show the active connection, which may differ from its stored profile.
    m_eProfilename->setText(active.name);
    m_eIP->setText(active.address);
    m_eHTTPPort->setText(active.httpPort);
    m_eUsername->setText(active.username);
    showPassword(active.password);
    m_eFTPPort->setText(active.ftpPort);
    m_eTelnetPort->setText(active.telnetPort);
    m_rbPassive->setChecked(active.passive);
    m_rbActive->setChecked(!active.passive);
    m_ePathServices->setText(active.pathServices);
    m_ePathUserBouquets->setText(active.pathUserBouquets);
    m_ePathSatellites->setText(active.pathSatellites);
}

ConnectionProfile ProfilesPage::edited() const
{
    ConnectionProfile profile;
    profile.name = m_eProfilename->text();
    profile.address = m_eIP->text();
    profile.httpPort = m_eHTTPPort->text();
    profile.username = m_eUsername->text();
    // Reverses showPassword(): while passwords are unknown, an empty field stands for
    // defaultPassword(), so a profile shown with an empty password keeps that default when stored.
    profile.password = m_passwordsUnknown && m_ePassword->text().isEmpty() ? defaultPassword() : m_ePassword->text();
    profile.ftpPort = m_eFTPPort->text();
    profile.passive = m_rbPassive->isChecked();
    profile.pathServices = m_ePathServices->text();
    profile.pathUserBouquets = m_ePathUserBouquets->text();
    profile.pathSatellites = m_ePathSatellites->text();
    profile.telnetPort = m_eTelnetPort->text();
    return profile;
}

int ProfilesPage::selectedRow() const
{
    QListWidgetItem *current = m_lvProfiles->currentItem();
    // A current item that is not selected counts as no selection and gives -1.
    return current && current->isSelected() ? m_lvProfiles->row(current) : -1;
}

void ProfilesPage::selectRow(int row)
{
    // The profile on show keeps its edits.
    if (row == m_lvProfiles->currentRow())
        m_lvProfiles->item(row)->setSelected(true);
    else
        m_lvProfiles->setCurrentRow(row);
}

void ProfilesPage::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (m_filling)
        return;
    // Storing comes before loading: load() overwrites the fields, and the edits of the row left
    // would be lost otherwise.
    if (previous)
        storeInto(m_lvProfiles->row(previous), m_eProfilename->text());
    if (current)
        load(m_lvProfiles->row(current));
}

void ProfilesPage::storeEdits()
{
    // Only a selected row takes the fields; with none selected they stay unstored.
    const int row = selectedRow();
    if (row >= 0)
        storeInto(row, m_eProfilename->text());
}

// Writes the fields into the profile at row and sets its caption; rows outside m_profiles are
// ignored. The paths are normalised first, so the stored profile and the fields show the same
// paths. The list is fitted again because the caption may have changed width.
void ProfilesPage::storeInto(int row, const QString &caption)
{
    if (row < 0 || row >= m_profiles.size())
        return;
    normalisePaths();
    m_lvProfiles->item(row)->setText(caption);
    m_profiles[row] = edited();
    fitList();
}

// Sets the list's minimum width from its longest name, capped at MaxListedNameChars average
// characters, plus both frame edges, the vertical scroll bar and four average characters. If the
// cap comes to 140 px and the longest name is 200 px, the list asks for 140 px plus margins. Every
// item also gets its name as tooltip.
void ProfilesPage::fitList()
{
    // Names show whole up to a width of their own; a longer one is shortened
    // in its middle, and its tooltip tells it whole.
    const QFontMetrics metrics = m_lvProfiles->fontMetrics();
    const int widest = metrics.averageCharWidth() * MaxListedNameChars;
    int width = 0;
    for (int row = 0; row < m_lvProfiles->count(); ++row) {
        QListWidgetItem *item = m_lvProfiles->item(row);
        item->setToolTip(item->text());
        width = std::max(width, metrics.horizontalAdvance(item->text()));
    }
    const int margins = 2 * m_lvProfiles->frameWidth() + m_lvProfiles->verticalScrollBar()->sizeHint().width()
        + 4 * metrics.averageCharWidth();
    m_lvProfiles->setMinimumWidth(std::min(width, widest) + margins);
}

// Shows the stored profile of row in the fields; rows outside m_profiles are ignored, and the
// store-password box is left as it is.
void ProfilesPage::load(int row)
{
    if (row < 0 || row >= m_profiles.size())
        return;
    const ConnectionProfile &profile = m_profiles.at(row);
    m_eProfilename->setText(profile.name);
    m_eIP->setText(profile.address);
    m_eHTTPPort->setText(profile.httpPort);
    m_eUsername->setText(profile.username);
    showPassword(profile.password);
    m_eFTPPort->setText(profile.ftpPort);
    m_eTelnetPort->setText(profile.telnetPort);
    m_rbPassive->setChecked(profile.passive);
    m_rbActive->setChecked(!profile.passive);
    m_ePathServices->setText(profile.pathServices);
    m_ePathUserBouquets->setText(profile.pathUserBouquets);
    m_ePathSatellites->setText(profile.pathSatellites);
}

// Each path is normalised against its own default directory, which normalisedPath receives as its
// second argument.
void ProfilesPage::normalisePaths()
{
    m_ePathServices->setText(connectionvalues::normalisedPath(m_ePathServices->text(), EnigmaPath));
    m_ePathUserBouquets->setText(connectionvalues::normalisedPath(m_ePathUserBouquets->text(), EnigmaPath));
    m_ePathSatellites->setText(connectionvalues::normalisedPath(m_ePathSatellites->text(), SatellitesPath));
}

void ProfilesPage::newProfile()
{
    for (int row = 0; row < m_lvProfiles->count(); ++row) {
        // Only the list captions are compared, ignoring case, so a profile renamed in the fields
        // but not yet stored is not seen here.
        if (m_lvProfiles->item(row)->text().compare(NewProfileName, Qt::CaseInsensitive) == 0) {
            m_context.ui().error(msg(
                QStringLiteral("Can not add a new profile. A profile with the name \"New Profile\" already exists.")));
            return;
        }
    }
    // The new profile copies the fields on show, so it starts as a duplicate of the current
    // connection under the new name.
    ConnectionProfile profile = edited();
    profile.name = NewProfileName;
    m_profiles.append(profile);
    new QListWidgetItem(NewProfileName, m_lvProfiles);
    fitList();
    // The profile on show takes the edits before the copy is loaded under its new name.
    m_lvProfiles->setCurrentRow(m_lvProfiles->count() - 1);
}

// Removes the selected profile and shows the one now in its place, or the new last one. m_filling
// is set while the item goes, so the change of current item cannot store the fields of the deleted
// profile into another row. Deleting row 3 of 4 leaves 3 rows, and next = min(3, 2) = 2. load()
// runs by hand because the handler was held off.
void ProfilesPage::deleteProfile()
{
    const int row = selectedRow();
    if (row < 0) {
        m_context.ui().error(msg(QStringLiteral("First select the profile you want to delete.")));
        return;
    }
    if (m_lvProfiles->count() == 1) {
        m_context.ui().error(
            msg(QStringLiteral("Delete not possible. There must always remain at least one profile.")));
        return;
    }
    m_filling = true;
    delete m_lvProfiles->takeItem(row);
    fitList();
    // The list item goes before the profile, so both stay in the same rows once the removal is
    // done.
    m_profiles.removeAt(row);
    const int next = std::min(row, static_cast<int>(m_lvProfiles->count()) - 1);
    m_lvProfiles->setCurrentRow(next);
    m_filling = false;
    load(next);
}

void ProfilesPage::showPassword(const QString &password)
{
    // While passwords are unknown, the default password shows as an empty field; edited() turns an
    // empty field back into it.
    m_ePassword->setText(m_passwordsUnknown && password == defaultPassword() ? QString() : password);
}

void ProfilesPage::setHidePassword(bool hide)
{
    m_ePassword->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
}

bool ProfilesPage::storePasswordInSettings() const
{
    return m_cbStorePassword->isChecked();
}

void ProfilesPage::setStorePasswordInSettings(bool store)
{
    m_cbStorePassword->setChecked(store);
}

// Sets the network fields, user name and password to those of a default profile, and sets FTP back
// to passive. The name, the paths and the store-password box are kept. The password is set
// directly, so the default is shown even while passwords are unknown.
void ProfilesPage::resetConnection()
{
    const ConnectionProfile defaults;
    m_eIP->setText(defaults.address);
    m_eHTTPPort->setText(defaults.httpPort);
    m_eFTPPort->setText(defaults.ftpPort);
    m_eTelnetPort->setText(defaults.telnetPort);
    m_eUsername->setText(defaults.username);
    m_ePassword->setText(defaults.password);
    m_rbPassive->setChecked(true);
}

// The paths only change in the fields; they reach a profile when it is next stored.
void ProfilesPage::resetPaths(
    const QString &services, const QString &userBouquets, const QString &satellites, const QString &prompt)
{
    m_ePathServices->setText(services);
    m_ePathUserBouquets->setText(userBouquets);
    m_ePathSatellites->setText(satellites);
    emit pathsReset(prompt);
}

// Maps a field to its line edit so a problem can move focus there; a value outside the four cases
// falls back to the address edit.
QLineEdit *ProfilesPage::edit(Field field) const
{
    switch (field) {
    case Field::Address: return m_eIP;
    case Field::HttpPort: return m_eHTTPPort;
    case Field::FtpPort: return m_eFTPPort;
    case Field::TelnetPort: return m_eTelnetPort;
    }
    return m_eIP;
}

QString ProfilesPage::invalidMessage(Field field) const
{
    switch (field) {
    case Field::Address:
        return msg(QStringLiteral("The IP address must be a valid IP address (for example 192.168.0.100) or host name "
                                  "(for example dreambox)"));
    case Field::HttpPort: return msg(QStringLiteral("HTTP Port must be a number from 1 to 65535 (default is 80)"));
    case Field::FtpPort: return msg(QStringLiteral("FTP Port must be a number from 1 to 65535 (default is 21)"));
    case Field::TelnetPort: return msg(QStringLiteral("Telnet Port must be a number from 1 to 65535 (default is 23)"));
    }
    return {};
}

// Finds the first invalid value and returns the message for it, or nothing when all values pass.
// Each profile is checked for address, HTTP, FTP and Telnet port, in that order. The fields come
// first, under the name in the name field; then each stored profile under its stored name.
// Selecting the failing row may store the fields and load that row. The failing field gets the
// focus in any case.
std::optional<QString> ProfilesPage::firstInvalidValue()
{
    const auto invalidField = [](const ConnectionProfile &profile) -> std::optional<Field> {
        if (!connectionvalues::isValidAddress(profile.address))
            return Field::Address;
        if (!connectionvalues::isValidPort(profile.httpPort))
            return Field::HttpPort;
        if (!connectionvalues::isValidPort(profile.ftpPort))
            return Field::FtpPort;
        if (!connectionvalues::isValidPort(profile.telnetPort))
            return Field::TelnetPort;
        return std::nullopt;
    };
    // The edits first: they become the active connection.
    std::optional<Field> field = invalidField(edited());
    QString name = m_eProfilename->text();
    if (!field) {
        for (int row = 0; row < m_profiles.size(); ++row) {
            field = invalidField(m_profiles.at(row));
            if (field) {
                name = m_profiles.at(row).name;
                selectRow(row);
                break;
            }
        }
    }
    if (!field)
        return std::nullopt;
    edit(*field)->setFocus();
    // The two % marks take the profile name and the field's message, in that order.
    return msg(QStringLiteral("The profile \"%\" can not be saved:~%"), {name, invalidMessage(*field)});
}

// Checks a field while it is typed in, and gives its message or nothing. The address only has to
// be non-blank, and the HTTP and FTP ports only numeric, so half-typed values pass; their full
// checks wait for leftProblem(). The Telnet port gets its full port check at every keystroke.
// Every other field only has to be non-blank.
std::optional<QString> ProfilesPage::editedProblem(QLineEdit *field) const
{
    if (field == m_eIP)
        return isBlank(field) ? std::optional(invalidMessage(Field::Address)) : std::nullopt;
    if (field == m_eHTTPPort || field == m_eFTPPort) {
        if (!isBlank(field) && IsNumeric(QStringView(field->text().trimmed()), false))
            return std::nullopt;
        return field == m_eHTTPPort ? msg(QStringLiteral("HTTP Port must be a numeric value (default is 80)"))
                                    : msg(QStringLiteral("FTP Port must be a numeric value (default is 21)"));
    }
    if (field == m_eTelnetPort)
        return connectionvalues::isValidPort(field->text()) ? std::nullopt
                                                            : std::optional(invalidMessage(Field::TelnetPort));
    // The blank check is skipped while fill() is running.
    if (isBlank(field) && !m_filling)
        return msg(QStringLiteral("All fields must be filled"));
    return std::nullopt;
}

// On leaving, the address and the HTTP and FTP ports get their full checks; a field that passes
// gets the checks made while typing.
std::optional<QString> ProfilesPage::leftProblem(QLineEdit *field) const
{
    if (field == m_eIP && !connectionvalues::isValidAddress(field->text()))
        return invalidMessage(Field::Address);
    if (field == m_eHTTPPort && !connectionvalues::isValidPort(field->text()))
        return invalidMessage(Field::HttpPort);
    if (field == m_eFTPPort && !connectionvalues::isValidPort(field->text()))
        return invalidMessage(Field::FtpPort);
    return editedProblem(field);
}

// Shows a field's problem and sends the focus back to that field. A field without a problem is
// forgotten if it was the last one reported. A problem is not shown again for the same field and
// text: typing "8a" in the HTTP port shows the numeric message, and leaving it then with "8a"
// shows nothing more.
void ProfilesPage::report(QLineEdit *field, const std::optional<QString> &problem)
{
    if (!problem) {
        if (field == m_reportedField)
            m_reportedField = nullptr;
        return;
    }
    // Leaving a field after its message was shown tells nothing new.
    if (field == m_reportedField && field->text() == m_reportedText)
        return;
    m_reportedField = field;
    m_reportedText = field->text();
    m_context.ui().error(*problem);
    field->setFocus();
}

} // namespace kestrow
