/*
 * Tests how form texts are read from a widget tree and written back to it. collect gathers the
 * named captions and hints of one form as LanguageFile::FormText records. apply takes property
 * lines of the shape "p<Form>.<component>.<property>=<value>" and sets the text of the matching
 * component. translate makes texts taken from messages show as plain text. Each test builds a
 * fresh Form, so one case's changes never reach the next; the last test goes through Languages,
 * which finds a language file by name and applies it, with a flag that forces English to be read.
 */
#include "core/messages.h"
#include "lang/formtexts.h"
#include "lang/languages.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kestrow {
namespace {

// A form as the program builds them: components named as in the language files.
struct Form
{
    // Every child except page is given form as its parent. page is made without one and is taken
    // over by the tab widget in addTab, so deleting the QWidget member deletes them all.
    Form()
    {
        // The object name is the form name that a line's "p" prefix must match exactly, as the
        // case-sensitivity case in the apply test shows.
        form.setObjectName(QStringLiteral("FormFTP"));
        receive = new QPushButton(QStringLiteral("Receive"), &form);
        receive->setObjectName(QStringLiteral("bReceive"));
        // Giving bReceive a tooltip makes collect yield a Hint for it next to its Caption.
        receive->setToolTip(QStringLiteral("Receive the file-set"));
        label = new QLabel(QStringLiteral("Directory"), &form);
        label->setObjectName(QStringLiteral("lDir"));
        // The edit holds typed text; collect leaves it out, yet a Text line in apply still sets
        // it.
        edit = new QLineEdit(QStringLiteral("typed"), &form);
        edit->setObjectName(QStringLiteral("eDir"));
        group = new QGroupBox(QStringLiteral("Log"), &form);
        group->setObjectName(QStringLiteral("gbLog"));
        version = new QLabel(QStringLiteral("3.0.2"), &form);
        // collect leaves this label out of its result, as the expected list of the first test
        // shows.
        version->setObjectName(QStringLiteral("_lVersion"));
        language = new QAction(QStringLiteral("German"), &form);
        // This language entry is absent from the collected texts as well.
        language->setObjectName(QStringLiteral("ntGerman"));
        // The part after the tab is the shortcut label. collect reports only "Open", and apply
        // replaces only the part before the tab.
        action = new QAction(QStringLiteral("Open\tCtrl+O"), &form);
        action->setObjectName(QStringLiteral("fmOpen"));
        action->setStatusTip(QStringLiteral("Open a set"));
        // A button that shows an action has no texts of its own.
        auto *button = new QToolButton(&form);
        // The button shares the action's object name, and fmOpen appears only once in the
        // collected texts.
        button->setObjectName(QStringLiteral("fmOpen"));
        button->setDefaultAction(action);
        tabs = new QTabWidget(&form);
        // The tab text of this page, not a text of the widget itself, is what the Caption of
        // tsProfiles stands for.
        page = new QWidget;
        page->setObjectName(QStringLiteral("tsProfiles"));
        tabs->addTab(page, QStringLiteral("Profiles"));
        // A dialog the form made is a form of its own.
        inner = new QDialog(&form);
        inner->setObjectName(QStringLiteral("FormSelectiveReceive"));
        innerButton = new QPushButton(QStringLiteral("Receive"), inner);
        innerButton->setObjectName(QStringLiteral("bReceive"));
    }

    QWidget form;
    QPushButton *receive;
    QLabel *label;
    QLineEdit *edit;
    QGroupBox *group;
    QLabel *version;
    QAction *language;
    QAction *action;
    QTabWidget *tabs;
    QWidget *page;
    QDialog *inner;
    QPushButton *innerButton;
};

// EXPECT_EQ compares whole lists in order, so an extra, missing or reordered entry fails.
TEST(FormTexts, CollectsTheNamedCaptionsAndHintsOfTheFormOnly)
{
    Form f;
    QStringList texts;
    for (const LanguageFile::FormText &text : FormTexts::collect(f.form))
        texts.append(text.component + QLatin1Char('.') + text.property + QLatin1Char('=') + text.text);
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("bReceive.Caption=Receive"), QStringLiteral("bReceive.Hint=Receive the file-set"),
            QStringLiteral("lDir.Caption=Directory"), QStringLiteral("gbLog.Caption=Log"),
            QStringLiteral("fmOpen.Caption=Open"), QStringLiteral("fmOpen.Hint=Open a set"),
            QStringLiteral("tsProfiles.Caption=Profiles")}));
}

TEST(FormTexts, AppliesTheLinesOfItsFormByComponentName)
{
    struct Case
    {
        const char *line;
        const char *receive, *receiveHint, *label, *edit, *group, *action, *tab, *inner;
    };
    // Each row lists the text that every checked component should hold after the one line. A field
    // equal to the constructor's text means the line left that component alone. The lDir row shows
    // "~~" turning into a line break.
    const Case cases[] = {
        {"pFormFTP.bReceive.Caption=Empfangen", "Empfangen", "Receive the file-set", "Directory", "typed", "Log",
            "Open\tCtrl+O", "Profiles", "Receive"},
        // Form names compare exactly; components and properties without regard to case.
        {"pFormFtp.bReceive.Caption=Empfangen", "Receive", "Receive the file-set", "Directory", "typed", "Log",
            "Open\tCtrl+O", "Profiles", "Receive"},
        {"pFormFTP.BRECEIVE.hint=Holen", "Receive", "Holen", "Directory", "typed", "Log", "Open\tCtrl+O", "Profiles",
            "Receive"},
        {"pFormFTP.lDir.Caption=Zeile 1~~Zeile 2", "Receive", "Receive the file-set", "Zeile 1\nZeile 2", "typed",
            "Log", "Open\tCtrl+O", "Profiles", "Receive"},
        {"pFormFTP.eDir.Text=getippt", "Receive", "Receive the file-set", "Directory", "getippt", "Log", "Open\tCtrl+O",
            "Profiles", "Receive"},
        {"pFormFTP.gbLog.Caption=Protokoll", "Receive", "Receive the file-set", "Directory", "typed", "Protokoll",
            "Open\tCtrl+O", "Profiles", "Receive"},
        // An action keeps the label of its key; the button showing it follows.
        {"pFormFTP.fmOpen.Caption=Öffnen", "Receive", "Receive the file-set", "Directory", "typed", "Log",
            "Öffnen\tCtrl+O", "Profiles", "Receive"},
        {"pFormFTP.tsProfiles.Caption=Profile", "Receive", "Receive the file-set", "Directory", "typed", "Log",
            "Open\tCtrl+O", "Profile", "Receive"},
        // Names the form does not have, properties no component has, and broken lines change nothing.
        {"pFormFTP.bNone.Caption=x", "Receive", "Receive the file-set", "Directory", "typed", "Log", "Open\tCtrl+O",
            "Profiles", "Receive"},
        {"pFormFTP.bReceive.Width=x", "Receive", "Receive the file-set", "Directory", "typed", "Log", "Open\tCtrl+O",
            "Profiles", "Receive"},
        {"pFormFTP.bReceive", "Receive", "Receive the file-set", "Directory", "typed", "Log", "Open\tCtrl+O",
            "Profiles", "Receive"},
    };
    for (const Case &c : cases) {
        Form f;
        // The single line goes in as a one-element list.
        FormTexts::apply(f.form, {QString::fromUtf8(c.line)});
        EXPECT_EQ(f.receive->text(), QString::fromUtf8(c.receive)) << c.line;
        EXPECT_EQ(f.receive->toolTip(), QString::fromUtf8(c.receiveHint)) << c.line;
        EXPECT_EQ(f.label->text(), QString::fromUtf8(c.label)) << c.line;
        EXPECT_EQ(f.edit->text(), QString::fromUtf8(c.edit)) << c.line;
        EXPECT_EQ(f.group->title(), QString::fromUtf8(c.group)) << c.line;
        // Only the action is checked; the tool button showing it has no text of its own to
        // compare.
        EXPECT_EQ(f.action->text(), QString::fromUtf8(c.action)) << c.line;
        EXPECT_EQ(f.tabs->tabText(0), QString::fromUtf8(c.tab)) << c.line;
        // innerButton keeps "Receive" in every case, the bReceive lines included.
        EXPECT_EQ(f.innerButton->text(), QString::fromUtf8(c.inner)) << c.line;
    }
}

TEST(FormTexts, LaterLinesWinAndMarkupStaysText)
{
    Form f;
    FormTexts::apply(f.form,
        {QStringLiteral("pFormFTP.bReceive.Caption=Eins"), QStringLiteral("pFormFTP.bReceive.Caption=Zwei"),
            QStringLiteral("pFormFTP.lDir.Caption=<b>fett</b>"), QStringLiteral("pFormFTP.bReceive.Hint=<i>Tipp</i>")});
    // Of two lines for the same property, the later one is left in place.
    EXPECT_EQ(f.receive->text(), QStringLiteral("Zwei"));
    // Plain text format stops QLabel from reading the tags as rich text, so they show as typed.
    EXPECT_EQ(f.label->textFormat(), Qt::PlainText);
    EXPECT_EQ(f.label->text(), QStringLiteral("<b>fett</b>"));
    EXPECT_FALSE(f.receive->toolTip().contains(QStringLiteral("<i>")));
    // The hint must hold its angle brackets as entities, so the tags show literally in the
    // tooltip.
    EXPECT_TRUE(f.receive->toolTip().contains(QStringLiteral("&lt;i&gt;Tipp")));

    // A form made with texts from the messages shows them as plain text as well.
    Form made;
    made.label->setText(QStringLiteral("<b>fett</b>"));
    made.receive->setToolTip(QStringLiteral("<i>Tipp</i>"));
    // A default-built Messages is enough: the check is only that translate turns the texts set
    // above into plain text.
    FormTexts::translate(made.form, Messages());
    EXPECT_EQ(made.label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(made.receive->toolTip().contains(QStringLiteral("&lt;i&gt;Tipp")));
}

TEST(FormTexts, EnglishReadsNoFileUnlessForced)
{
    // The build's English.lng holds the program's own main window texts.
    ASSERT_FALSE(Languages::locate(QStringLiteral("English")).isEmpty());
    QWidget form;
    form.setObjectName(QStringLiteral("FormMain"));
    auto *open = new QAction(QStringLiteral("Changed"), &form);
    open->setObjectName(QStringLiteral("fmOpen"));
    // Without force, English leaves "Changed" in place, even though the file exists, and still
    // reports success.
    EXPECT_TRUE(Languages::translate(form, QStringLiteral("English"), false));
    EXPECT_EQ(open->text(), QStringLiteral("Changed"));
    // When forced, the English file's FormMain line for fmOpen brings back "Open".
    EXPECT_TRUE(Languages::translate(form, QStringLiteral("English"), true));
    EXPECT_EQ(open->text(), QStringLiteral("Open"));
    EXPECT_TRUE(Languages::translate(form, QStringLiteral("German"), false));
    EXPECT_NE(open->text(), QStringLiteral("Open"));
    // No file is found for an unknown language, and translate returns false.
    EXPECT_FALSE(Languages::translate(form, QStringLiteral("Klingon"), false));
}

} // namespace
} // namespace kestrow
