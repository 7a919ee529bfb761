#pragma once

#include <QString>

class QWidget;

namespace kestrow {

class Settings;

// Every dialog remembers where it was: "<form>.Top" and "<form>.Left". A
// window is always put wholly on one screen, shrunk where it is larger.
class FormPosition
{
public:
    // Moves the form to its stored position and fits it onto the screen.
    static void restore(QWidget &form, const Settings &settings, const QString &formName);
    static void store(const QWidget &form, Settings &settings, const QString &formName);
    // Moves and, where needed, shrinks a window so that its frame lies
    // wholly on the screen it mostly covers, or else on the nearest one.
    static void fitOntoScreen(QWidget &form);
};

} // namespace kestrow
