#pragma once

#include <QByteArray>
#include <QList>

namespace kestrow {

// One attribute of an XML element as read, its value with the references resolved.
struct XmlAttribute
{
    QByteArray name;
    QByteArray value;

    friend bool operator==(const XmlAttribute &, const XmlAttribute &) = default;
};

// The value of the named attribute; empty when the list lacks it.
[[nodiscard]] inline QByteArray attributeValue(const QList<XmlAttribute> &attributes, QByteArrayView name)
{
    for (const XmlAttribute &attribute : attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return {};
}

// Gives the named attribute a value in its place, or at the end when the
// list lacks it; an empty value removes it.
inline void setAttributeValue(QList<XmlAttribute> &attributes, QByteArrayView name, const QByteArray &value)
{
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes.at(i).name != name)
            continue;
        if (value.isEmpty())
            attributes.removeAt(i);
        else
            attributes[i].value = value;
        return;
    }
    if (!value.isEmpty())
        attributes.append({name.toByteArray(), value});
}

} // namespace kestrow
