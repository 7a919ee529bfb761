#pragma once

#include "core/xmlattribute.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kestrow {

// One transponder of the satellites file as the editor's grid holds it: the
// cells as the user typed them (a blank cell is a missing value), its place
// in the file, which new rows lack until Save numbers them, and the
// attributes of its line and its satellite's element as read, which the
// cells change and Save writes back.
struct SatXmlRow
{
    enum Field { Pos, Name, Freq, Pol, Symb, Fec, Flags, System, Modulation, IsId, PlsCode, PlsMode, FieldCount };
    // The first field that is an attribute of the line beside the tuning.
    static constexpr int FirstAttributeField = System;

    std::array<QString, FieldCount> cells;
    std::optional<qint32> seqNr;
    QList<XmlAttribute> attributes;
    QList<XmlAttribute> satelliteAttributes;

    // The attribute each field from System on stands for.
    [[nodiscard]] static QByteArray attributeName(Field field)
    {
        switch (field) {
        case System: return "system";
        case Modulation: return "modulation";
        case IsId: return "is_id";
        case PlsCode: return "pls_code";
        case PlsMode: return "pls_mode";
        default: return {};
        }
    }

    friend bool operator==(const SatXmlRow &, const SatXmlRow &) = default;
};

} // namespace kestrow
