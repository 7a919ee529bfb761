/*
 * Links a form's component texts to language-file lines by object name. collect() walks every
 * descendant, skips names that are never translated, tool buttons that show an action, and objects
 * inside a nested "Form" window, and records the non-empty Caption and Hint of each. apply()
 * indexes the components by lower-case name, then sets the Caption, Hint or Text of each "p" line
 * for this form. translate() applies the language unless it is English, then forces plain text on
 * labels and tips. caption()/setCaption() and hint()/setHint() test the object types in the same
 * order, so a value read back is stored where it came from.
 */
#include "lang/formtexts.h"

#include "core/messages.h"
#include "core/plaintext.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace kestrow {

namespace {

const QString Caption = QStringLiteral("Caption");
const QString Hint = QStringLiteral("Hint");
const QString Text = QStringLiteral("Text");

// Names that are empty or start with "_", "nt" or Qt's own "qt_" prefix are skipped; for example
// "_lVersion" is skipped and "lThanks" is kept.
bool translatable(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('_')) && !name.startsWith(QLatin1String("nt"))
        && !name.startsWith(QLatin1String("qt_"));
}

// A dialog made by a form is a form of its own, with its own texts.
bool ofForm(const QObject *object, const QWidget &form)
{
    // Walks up from the object, the object itself included, to the form. Any window on the way
    // whose name starts with "Form" makes the object belong to that nested form instead.
    for (const QObject *owner = object; owner && owner != &form; owner = owner->parent()) {
        if (owner->isWidgetType() && static_cast<const QWidget *>(owner)->isWindow()
            && owner->objectName().startsWith(QLatin1String("Form")))
            return false;
    }
    return true;
}

// A tool button that shows an action takes its texts from the action.
bool followsAction(const QObject *object)
{
    const auto *button = qobject_cast<const QToolButton *>(object);
    return button && button->defaultAction();
}

// The tab widget whose page this is, if any.
QTabWidget *tabOf(QWidget *page)
{
    // QTabWidget parents its pages to an internal QStackedWidget, so the path is page, then stack,
    // then tab widget.
    auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

// An action's text may carry the label of its key after a tab.
QString actionCaption(const QAction &action)
{
    // For example, "Open\tCtrl+O" gives "Open"; a text without a tab is returned whole.
    return action.text().section(QLatin1Char('\t'), 0, 0);
}

// QMenu is tested before the general QWidget case. A widget that is none of these types and is not
// a tab page gives nullopt, so it has no caption.
std::optional<QString> caption(QObject *object)
{
    if (auto *action = qobject_cast<QAction *>(object))
        return actionCaption(*action);
    if (auto *menu = qobject_cast<QMenu *>(object))
        return menu->title();
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        if (QTabWidget *tabs = tabOf(widget))
            return tabs->tabText(tabs->indexOf(widget));
    }
    return std::nullopt;
}

std::optional<QString> hint(QObject *object)
{
    // An action's tool tip falls back to its text; the status tip is only
    // there when a hint was given.
    if (auto *action = qobject_cast<QAction *>(object))
        return action->statusTip();
    if (auto *widget = qobject_cast<QWidget *>(object))
        return widget->toolTip();
    return std::nullopt;
}

bool setCaption(QObject *object, const QString &value)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        // Everything after the first tab is kept, so "Open\tCtrl+O" with value "Öffnen" becomes
        // "Öffnen\tCtrl+O".
        const QString key = action->text().section(QLatin1Char('\t'), 1);
        action->setText(key.isEmpty() ? value : value + QLatin1Char('\t') + key);
        // The icon text gets the value without the key label.
        action->setIconText(value);
        return true;
    }
    if (auto *menu = qobject_cast<QMenu *>(object)) {
        menu->setTitle(value);
        return true;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(object)) {
        button->setText(value);
        return true;
    }
    if (auto *label = qobject_cast<QLabel *>(object)) {
        // Plain text is set first so that a translated value is never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(value);
        return true;
    }
    if (auto *group = qobject_cast<QGroupBox *>(object)) {
        group->setTitle(value);
        return true;
    }
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        if (QTabWidget *tabs = tabOf(widget)) {
            tabs->setTabText(tabs->indexOf(widget), value);
            return true;
        }
    }
    return false;
}

// A tool tip takes markup when it looks like some; a text is shown as written.
QString plainToolTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? PlainText::toolTip(text) : text;
}

void setHint(QObject *object, const QString &value)
{
    if (auto *action = qobject_cast<QAction *>(object)) {
        action->setToolTip(plainToolTip(value));
        // The status tip keeps the raw value, which hint() reads back for collect().
        action->setStatusTip(value);
    } else if (auto *widget = qobject_cast<QWidget *>(object)) {
        widget->setToolTip(plainToolTip(value));
    }
}

void setText(QObject *object, const QString &value)
{
    // Text sets the contents of a line edit; any other object takes the value as its caption, and
    // an unsupported type is ignored.
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        edit->setText(value);
    else
        setCaption(object, value);
}

} // namespace

QList<LanguageFile::FormText> FormTexts::collect(QWidget &form)
{
    QList<LanguageFile::FormText> texts;
    // findChildren() is recursive and returns actions and menus as well as widgets.
    const QList<QObject *> objects = form.findChildren<QObject *>();
    for (QObject *object : objects) {
        const QString name = object->objectName();
        // One object can add both a Caption entry and a Hint entry; empty texts add nothing.
        if (!translatable(name) || followsAction(object) || !ofForm(object, form))
            continue;
        if (const std::optional<QString> text = caption(object); text && !text->isEmpty())
            texts.append({name, Caption, *text});
        if (const std::optional<QString> text = hint(object); text && !text->isEmpty())
            texts.append({name, Hint, *text});
    }
    return texts;
}

void FormTexts::apply(QWidget &form, const QStringList &lines)
{
    const QString formName = form.objectName();
    // Names are matched case-insensitively. When two objects share a name, only the first can be
    // reached.
    QHash<QString, QObject *> components; // lower-case name -> the first of that name
    const QList<QObject *> objects = form.findChildren<QObject *>();
    for (QObject *object : objects) {
        const QString name = object->objectName().toLower();
        // translatable() is not applied here, so a line naming a "_" or "nt" component is still
        // applied.
        if (!name.isEmpty() && !followsAction(object) && ofForm(object, form) && !components.contains(name))
            components.insert(name, object);
    }
    for (const QString &text : lines) {
        const std::optional<LanguageFile::PropertyLine> line = LanguageFile::parsePropertyLine(text);
        // Lines that do not parse, or that belong to another form, are skipped; the form name must
        // match exactly, case included.
        if (!line || line->form != formName)
            continue;
        QObject *object = components.value(line->component.toLower());
        if (!object)
            continue;
        // A property other than Caption, Hint or Text is ignored.
        if (line->property.compare(Caption, Qt::CaseInsensitive) == 0)
            setCaption(object, line->value);
        else if (line->property.compare(Hint, Qt::CaseInsensitive) == 0)
            setHint(object, line->value);
        else if (line->property.compare(Text, Qt::CaseInsensitive) == 0)
            setText(object, line->value);
    }
}

void FormTexts::translate(QWidget &form, const Messages &messages)
{
    // With English messages, the texts from the code stay as they are.
    if (!messages.isEnglish())
        apply(form, messages.lines());
    // What the form was given from the messages is plain text too: no label
    // or tip of a form ever takes markup.
    const QList<QWidget *> widgets = form.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!ofForm(widget, form))
            continue;
        // Only labels left on AutoText change; a label set to RichText keeps its format.
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        const QString tip = widget->toolTip();
        // A tip that is already in PlainText's tool-tip form is skipped, so calling translate()
        // again does not convert it twice.
        if (!PlainText::isToolTip(tip) && Qt::mightBeRichText(tip))
            widget->setToolTip(PlainText::toolTip(tip));
    }
}

} // namespace kestrow
