#pragma once

#include <QString>

class QWidget;

namespace kestrow {

class Settings;

// Every dialog remembers where it was: "<form>.Top" and "<form>.Left". A
// position that lies off every screen is moved onto the nearest one.
class FormPosition
{
public:
    static void restore(QWidget &form, const Settings &settings, const QString &formName);
    static void store(const QWidget &form, Settings &settings, const QString &formName);
};

} // namespace kestrow
