/*
 * Tests the satellites.xml editor: the row checks of SatXmlModel on their own, and the
 * FormEditSatXML dialog opened on a file written to a temporary directory. The Editor fixture
 * writes the file, reads its transponders and header through SatellitesFile and builds the form
 * over them. Edits go into the model with setData and are committed with post; each committed
 * command becomes one history step that the form can undo, redo or drop on reload. Save checks
 * every row, orders the transponders, keeps the previous file with an _org suffix and rewrites the
 * file, which the fixture reads back with a fresh set to see what reached disk.
 */
#include "core/memorysecretstore.h"
#include "core/memorysettingsbackend.h"
#include "core/settings.h"
#include "dialogs/formeditsatxml.h"
#include "dialogs/satxmlmodel.h"
#include "formats/satellitesfile.h"
#include "support/testset.h"

#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QValidator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrow;
using namespace kestrow::test;

namespace {

// Cells that the brace list leaves out are null pointers, and fromUtf8 turns them into empty
// strings, so a short case leaves the trailing columns blank.
SatXmlRow rowOf(std::array<const char *, SatXmlRow::FieldCount> cells)
{
    SatXmlRow row;
    for (int i = 0; i < SatXmlRow::FieldCount; ++i)
        row.cells[static_cast<size_t>(i)] = QString::fromUtf8(cells[static_cast<size_t>(i)]);
    return row;
}

// Each case holds one row and the first failure that check must report, or none. Because only the
// first failing check is reported, the order of the checks decides which message appears when
// several fields are wrong.
TEST(SatXmlModelTest, ChecksInTheirOrder)
{
    struct Case
    {
        // Pos, Name, Freq, Pol, Symb, FEC, Flags, System, Modulation, IS ID, PLS code, PLS mode
        std::array<const char *, SatXmlRow::FieldCount> cells;
        // A null message means the row passes and check returns nothing.
        const char *message; // nullptr: stored
        // Whether the failure is the kind the dialog lets the user abort rather than only keep
        // editing.
        bool abortable;
        // Compared only when set, because some failures do not name a particular field.
        std::optional<SatXmlRow::Field> field = std::nullopt;
    };
    // Worked examples: FEC 9 passes and 10 fails; IS ID -1 passes and 256 fails. With polarization
    // 4 and flags 99 both out of range, polarization is reported, so it is checked before flags. A
    // blank Flags, Name or Polarization, or a position of 0, counts as not entered and is
    // abortable, while blank System and later columns are simply left out.
    const Case cases[] = {
        {{"192", "Astra", "11778000", "1", "27500000", "3", "5"}, nullptr, false},
        {{"192", "Astra", "11778000", "1", "27500000", "3", "0"}, nullptr, false},
        {{"192", "Astra", "11778000", "1", "27500000", "3", "16"}, "Flags must be a value in the range 0 - 15", false},
        {{"192", "Astra", "11778000", "1", "27500000", "3", ""}, "All fields must be entered!", true, SatXmlRow::Flags},
        // A letter is named, not taken as 0.
        {{"192", "Astra", "11778a00", "1", "27500000", "3", "5"}, "% must be a whole number", false, SatXmlRow::Freq},
        // Today's attributes: blank leaves them out, a value must fit.
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5", "1", "2", "-1", "262143", "3"}, nullptr, false},
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5", "2"}, "System must be 0 (DVB-S) or 1 (DVB-S2)", false},
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5", "1", "6"},
            "Modulation must be a value in the range 0 - 5", false},
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5", "1", "2", "256"},
            "IS ID must be a value in the range -1 - 255", false},
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5", "1", "2", "1", "x"},
            "PLS code must be a value in the range 0 - 262143", false},
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5", "1", "2", "1", "0", "4"},
            "PLS mode must be a value in the range 0 - 3", false},
        // The DVB-S2 rates of real files.
        {{"192", "Astra", "11778000", "1", "27500000", "9", "5"}, nullptr, false},
        {{"192", "Astra", "11778000", "1", "27500000", "10", "5"}, "FEC must be a value in the range 0 - 9", false},
        {{"192", "Astra", "11778000", "4", "27500000", "9", "99"}, "Polarization must be a value in the range 0 - 3",
            false},
        {{"0", "Astra", "11778000", "1", "27500000", "3", "5"}, "All fields must be entered!", true},
        {{"192", "", "11778000", "1", "27500000", "3", "5"}, "All fields must be entered!", true},
        {{"192", "Astra", "11778000", "", "27500000", "3", "5"}, "All fields must be entered!", true},
    };
    for (const Case &c : cases) {
        const SatXmlRow row = rowOf(c.cells);
        // The trace prints the row's cells joined by ';', so a failing expectation names its case.
        SCOPED_TRACE(QStringList(row.cells.begin(), row.cells.end()).join(QLatin1Char(';')).toStdString());
        const auto failure = SatXmlModel::check(row);
        if (!c.message) {
            EXPECT_FALSE(failure);
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->abortable, c.abortable);
        if (c.field) {
            EXPECT_EQ(failure->field, c.field);
        }
    }
}

// Two satellites, with Hot Bird's two transponders not in frequency order, so the tests can tell
// file order from a sorted order. Astra's single transponder is the one later cases alter.
const QByteArray File = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\n\tmade by hand\n-->\n<satellites>\n"
                        "\t<sat name=\"Hot Bird\" flags=\"1\" position=\"130\">\n"
                        "\t\t<transponder frequency=\"12000000\" symbol_rate=\"27500000\" polarization=\"0\" "
                        "fec_inner=\"3\"/>\n"
                        "\t\t<transponder frequency=\"11000000\" symbol_rate=\"27500000\" polarization=\"0\" "
                        "fec_inner=\"3\"/>\n"
                        "\t</sat>\n"
                        "\t<sat name=\"Astra\" flags=\"5\" position=\"192\">\n"
                        "\t\t<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" "
                        "fec_inner=\"2\"/>\n"
                        "\t</sat>\n"
                        "</satellites>\n";

// Builds a form over a freshly written file for each test; the form keeps references to the
// settings, set and transponders, so it must not outlive the fixture.
struct Editor : TestSet
{
    MemorySettingsBackend backend;
    MemorySecretStore secrets;
    // Settings backed by memory, so the tests never touch stored user settings or secrets.
    Settings settings {backend, secrets};
    QTemporaryDir dir;
    // Initialised from dir, which works only because dir is declared before path.
    QString path = dir.filePath(QStringLiteral("satellites.xml"));
    std::unique_ptr<FormEditSatXML> form;

    explicit Editor(const QByteArray &content = File)
    {
        writeFile(path, content);
        QList<QByteArray> header;
        // Any fault while reading the fixture file fails the test before the form is built; the
        // header read here is handed to the form.
        EXPECT_EQ(SatellitesFile::readTransponders(context, transponders, path, header).faults, 0);
        // Points the set at the temporary directory, so the form works there too.
        set.changeInfo([&](SetInfo &info) { info.directory = dir.path(); });
        form = std::make_unique<FormEditSatXML>(context, settings, set, transponders, header, path);
    }

    [[nodiscard]] SatXmlModel &model() const { return form->model(); }
    // ASSERT inside a void helper only returns from the helper, so the calling test goes on after
    // a rejected setData.
    void edit(int row, SatXmlRow::Field field, const QString &text) const
    {
        ASSERT_TRUE(model().setData(model().index(row, field), text, Qt::EditRole));
    }
    [[nodiscard]] QStringList cells(int column) const
    {
        QStringList texts;
        for (int row = 0; row < model().rowCount(); ++row)
            texts.append(model().data(model().index(row, column), Qt::DisplayRole).toString());
        return texts;
    }
    // The file's transponders in file order as "position frequency sequence".
    [[nodiscard]] QStringList saved() const
    {
        TestSet reread;
        QList<QByteArray> header;
        EXPECT_EQ(SatellitesFile::readTransponders(reread.context, reread.transponders, path, header).faults, 0);
        QStringList records;
        for (const SatelliteTransponder &t : reread.transponders)
            records.append(QStringLiteral("%1 %2 %3").arg(t.position).arg(t.frequency).arg(t.sequence));
        return records;
    }
};

TEST(FormEditSatXMLTest, ShowsTheFileInItsOrder)
{
    Editor editor;
    EXPECT_EQ(editor.form->objectName(), QStringLiteral("FormEditSatXML"));
    EXPECT_EQ(editor.cells(SatXmlRow::Freq),
        (QStringList {QStringLiteral("12000000"), QStringLiteral("11000000"), QStringLiteral("11778000")}));
    // countText gives the number of rows, 3 for the fixture file.
    EXPECT_EQ(editor.form->countText(), QStringLiteral("3"));
    EXPECT_EQ(
        editor.model().headerData(SatXmlRow::Symb, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Symb"));
    // The grid starts with the first row current.
    EXPECT_EQ(editor.form->grid()->currentIndex().row(), 0);
}

TEST(FormEditSatXMLTest, FailingRowStaysInEditingOrIsAborted)
{
    Editor editor;
    // Flags 16 fails a range check that cannot be aborted, so post returns false and row 1 stays
    // in editing.
    editor.edit(1, SatXmlRow::Flags, QStringLiteral("16"));
    EXPECT_FALSE(editor.model().post());
    EXPECT_EQ(
        editor.ui.texts(ScriptedUi::Kind::Error).last(), QStringLiteral("Flags must be a value in the range 0 - 15"));
    EXPECT_EQ(editor.model().editingRow(), 1);

    // A blank Flags is the abortable failure: Yes (OK) keeps editing and Cancel (Abort) drops the
    // edit, restoring the file's value 1.
    editor.edit(1, SatXmlRow::Flags, QString());
    editor.ui.queueAnswer(Ui::Answer::Yes); // OK
    EXPECT_FALSE(editor.model().post());
    EXPECT_EQ(editor.model().editingRow(), 1);
    editor.ui.queueAnswer(Ui::Answer::Cancel); // Abort
    EXPECT_TRUE(editor.model().post());
    EXPECT_FALSE(editor.model().editingRow());
    EXPECT_EQ(editor.cells(SatXmlRow::Flags).at(1), QStringLiteral("1"));

    // An inserted row that is aborted goes.
    editor.form->insertTransponder();
    EXPECT_EQ(editor.model().rowCount(), 4);
    editor.ui.queueAnswer(Ui::Answer::Cancel);
    EXPECT_TRUE(editor.model().post());
    EXPECT_EQ(editor.model().rowCount(), 3);
    // Each queued answer must have been used by one of the questions above.
    EXPECT_TRUE(editor.ui.allAnswersUsed());
}

TEST(FormEditSatXMLTest, CommandsAndTheirUndo)
{
    Editor editor;
    const QStringList original = editor.cells(SatXmlRow::Freq);
    editor.form->grid()->setCurrentIndex(editor.model().index(0, 0));
    // Moving the first row up does nothing and records no history step.
    editor.form->moveUp(); // the first row: nothing
    EXPECT_EQ(editor.cells(SatXmlRow::Freq), original);
    EXPECT_EQ(editor.model().history().count(), 0);

    // Swaps rows 0 and 1, and the current row follows the moved transponder to row 1.
    editor.form->moveDown();
    EXPECT_EQ(editor.cells(SatXmlRow::Freq),
        (QStringList {QStringLiteral("11000000"), QStringLiteral("12000000"), QStringLiteral("11778000")}));
    EXPECT_EQ(editor.form->grid()->currentIndex().row(), 1);
    editor.form->grid()->setCurrentIndex(editor.model().index(2, 0));
    editor.form->moveDown(); // the last row: nothing
    EXPECT_EQ(editor.model().history().count(), 1);

    // The copy of the current row 2 is inserted at row 2, so that row still shows 11778000 and the
    // count becomes 4.
    EXPECT_TRUE(editor.form->insertCopy());
    EXPECT_EQ(editor.cells(SatXmlRow::Freq).at(2), QStringLiteral("11778000"));
    EXPECT_EQ(editor.form->countText(), QStringLiteral("4"));
    editor.edit(0, SatXmlRow::Name, QStringLiteral("Hot Bird 13E"));
    EXPECT_TRUE(editor.model().post());
    // With confirmation on, the delete asks first, and the queued Yes lets it go ahead.
    editor.settings.setValue(SettingKey::ConfirmBeforeDelete, true);
    editor.ui.queueAnswer(Ui::Answer::Yes);
    editor.form->deleteTransponder();
    EXPECT_EQ(editor.form->countText(), QStringLiteral("3"));

    // Four steps were recorded (move, copy, rename, delete), so four undos bring back the file's
    // order and name.
    for (int i = 0; i < 4; ++i)
        editor.form->undo();
    EXPECT_EQ(editor.cells(SatXmlRow::Freq), original);
    EXPECT_EQ(editor.cells(SatXmlRow::Name).at(0), QStringLiteral("Hot Bird"));
    // Redo replays the first step, the move, which puts 11000000 first again.
    editor.form->redo();
    EXPECT_EQ(editor.cells(SatXmlRow::Freq).at(0), QStringLiteral("11000000"));
    // A pending edit is what Ctrl+Z takes back first.
    editor.edit(0, SatXmlRow::Freq, QStringLiteral("1"));
    // The uncommitted Freq edit of 1 is discarded without taking a history step.
    editor.form->undo();
    EXPECT_EQ(editor.cells(SatXmlRow::Freq).at(0), QStringLiteral("11000000"));

    // Reload reads the file again and clears the history.
    editor.form->reload();
    EXPECT_EQ(editor.cells(SatXmlRow::Freq), original);
    EXPECT_EQ(editor.model().history().count(), 0);
}

TEST(FormEditSatXMLTest, SaveWritesPositionsAscendingInTheGridOrder)
{
    Editor editor;
    // Astra moved above Hot Bird's transponders: Save orders by position first.
    editor.form->grid()->setCurrentIndex(editor.model().index(2, 0));
    // Two moves bring Astra's row from 2 to 0, giving 11778000, 12000000, 11000000.
    editor.form->moveUp();
    editor.form->moveUp();
    // Row 2 is now Hot Bird's 11000000, which becomes 10000000.
    editor.edit(2, SatXmlRow::Freq, QStringLiteral("10000000"));
    ASSERT_TRUE(editor.form->save());
    EXPECT_EQ(editor.form->result(), QDialog::Accepted);
    // Save groups by position, 130 before 192, and within Hot Bird keeps the grid order 12000000
    // before 10000000; the sequence then counts 0, 1, 2 through the written file.
    EXPECT_EQ(editor.saved(),
        (QStringList {
            QStringLiteral("130 12000000 0"), QStringLiteral("130 10000000 1"), QStringLiteral("192 11778000 2")}));
    // The file as it was before this save is kept byte for byte under the _org suffix.
    EXPECT_EQ(readFile(editor.path + QStringLiteral("_org")), File);
    // The rewritten file carries an edit note.
    EXPECT_TRUE(readFile(editor.path).contains("Edited with Varnell's Kestrow 3 on "));
}

TEST(FormEditSatXMLTest, SaveStopsAtARowThatFailsItsChecks)
{
    QByteArray file = File;
    // Gives Astra's transponder FEC 10, which the checks refuse.
    file.replace("fec_inner=\"2\"", "fec_inner=\"10\"");
    Editor editor(file);
    EXPECT_FALSE(editor.form->save());
    EXPECT_EQ(
        editor.ui.texts(ScriptedUi::Kind::Error).last(), QStringLiteral("FEC must be a value in the range 0 - 9"));
    // Save makes the failing row, row 2, the current row of the grid.
    EXPECT_EQ(editor.form->grid()->currentIndex().row(), 2);
    // A failed save leaves the file as it was and creates no _org copy.
    EXPECT_EQ(readFile(editor.path), file);
    EXPECT_FALSE(QFileInfo::exists(editor.path + QStringLiteral("_org")));

    // After a valid FEC is entered, the same save succeeds.
    editor.edit(2, SatXmlRow::Fec, QStringLiteral("5"));
    EXPECT_TRUE(editor.form->save());
    EXPECT_EQ(editor.saved().size(), 3);
}

// A satellite is one element: renaming it at one transponder renames it at
// all of its position. The attributes of today's receivers are columns that
// Save writes back, beside the attributes the grid does not show.
TEST(FormEditSatXMLTest, RenamesASatelliteWholeAndEditsTodaysAttributes)
{
    QByteArray file = File;
    // Adds an attribute the grid has a column for (system) and one it does not (t2mi_plp_id).
    file.replace("fec_inner=\"2\"/>", "fec_inner=\"2\" system=\"0\" t2mi_plp_id=\"3\"/>");
    Editor editor(file);
    EXPECT_EQ(editor.model().headerData(SatXmlRow::PlsMode, Qt::Horizontal, Qt::DisplayRole).toString(),
        QStringLiteral("PLS mode"));
    // Transponders without the attribute show an empty System cell, not 0.
    EXPECT_EQ(editor.cells(SatXmlRow::System), (QStringList {QString(), QString(), QStringLiteral("0")}));
    // Renaming at row 1 also renames row 0, because both belong to the satellite at position 130.
    editor.edit(1, SatXmlRow::Name, QStringLiteral("Hot Bird 13E"));
    ASSERT_TRUE(editor.model().post());
    EXPECT_EQ(editor.cells(SatXmlRow::Name).mid(0, 2),
        (QStringList {QStringLiteral("Hot Bird 13E"), QStringLiteral("Hot Bird 13E")}));
    // Two cells of one row, committed by one post, make a single history step, so with the rename
    // there are two in all.
    editor.edit(2, SatXmlRow::System, QStringLiteral("1"));
    editor.edit(2, SatXmlRow::Modulation, QStringLiteral("2"));
    ASSERT_TRUE(editor.model().post());
    // One step of the history each.
    EXPECT_EQ(editor.model().history().count(), 2);
    ASSERT_TRUE(editor.form->save());
    const QByteArray saved = readFile(editor.path);
    // Still two sat elements: the rename changes Hot Bird's element instead of splitting off a new
    // one.
    EXPECT_EQ(saved.count("<sat "), 2);
    EXPECT_TRUE(saved.contains("<sat name=\"Hot Bird 13E\" flags=\"1\" position=\"130\">")) << saved.constData();
    // The kept t2mi_plp_id stays in place, and modulation, which the file did not have, is written
    // after the existing attributes.
    EXPECT_TRUE(saved.contains("<transponder frequency=\"11778000\" symbol_rate=\"27500000\" polarization=\"1\" "
                               "fec_inner=\"2\" system=\"1\" t2mi_plp_id=\"3\" modulation=\"2\"/>"))
        << saved.constData();

    // A letter is refused as it is typed in a number column, not in the name.
    QWidget *frequency = editor.form->grid()->itemDelegate()->createEditor(
        editor.form->grid()->viewport(), {}, editor.model().index(0, SatXmlRow::Freq));
    auto *line = qobject_cast<QLineEdit *>(frequency);
    ASSERT_TRUE(line && line->validator());
    QString typed = QStringLiteral("1177a");
    // validate needs a cursor position to work with; 0 is enough here.
    int at = 0;
    EXPECT_EQ(line->validator()->validate(typed, at), QValidator::Invalid);
    QWidget *name = editor.form->grid()->itemDelegate()->createEditor(
        editor.form->grid()->viewport(), {}, editor.model().index(0, SatXmlRow::Name));
    // The name column's editor has no validator, so any text can be typed there.
    EXPECT_FALSE(qobject_cast<QLineEdit *>(name)->validator());
    delete frequency;
    delete name;
}

} // namespace
