// Published properties: the Qt properties that the component classes
// declare under the names the suite's code uses ("Images", "ShowHint",
// "OnChange", "OnClick", "Text", ...), looked up, read and written by name.
// Each Qt property type belongs to one kind (integer, enumeration, float,
// string, set, class, method, ...), decided by one table here. A component
// is passed as its QtObject().
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/ui/qt/components.h"

#include <QMetaProperty>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace kn {

enum TTypeKind : uint8_t {
    tkUnknown,
    tkInteger,
    tkWChar,
    tkEnumeration,
    tkFloat,
    tkUString,
    tkSet,
    tkClass,
    tkMethod,
    tkInt64,
};
// A set of TTypeKind, bit n for member n.
using TTypeKinds = uint16_t;
constexpr TTypeKinds TypeKindBit(TTypeKind kind) {
    return TTypeKinds(1u << kind);
}

class EPropertyError : public Exception {
public:
    using Exception::Exception;
};

struct TPropInfo {
    UnicodeString Name;
    TTypeKind Kind = tkUnknown;
    QMetaProperty Property;
};

// Adds an event type (a TMethodEvent) to the method kind. The events of
// the platform's classes are there already.
void RegisterMethodPropertyType(QMetaType type);
template <class Event> void RegisterMethodPropertyType() {
    RegisterMethodPropertyType(QMetaType::fromType<Event>());
}

// The kind of values of a Qt property.
TTypeKind PropertyKind(const QMetaProperty& property);

// The published properties of the object's class, each name once, sorted
// by name (without case); nullptr gives none.
std::vector<TPropInfo> GetPropList(const QObject* object);
// The published property of that name: the exact name when there is one,
// else the name without case (a published name always wins over Qt's own
// lower-case properties, which are never found). Kind tkUnknown when none.
TPropInfo GetPropInfo(const QObject* object, std::u16string_view name);
bool IsPublishedProp(const QObject* object, std::u16string_view name);

// Raise EPropertyError when the object has no such property, or the value
// cannot be converted to the property's type, or the property refuses it.
QVariant GetPropValue(const QObject* object, std::u16string_view name);
void SetPropValue(QObject* object, std::u16string_view name, const QVariant& value);
// The ordinal value: the number of an integer, character, enumeration or
// set, and the address held by a class property (0 when unassigned).
// Raises EPropertyError for other kinds.
int64_t GetOrdProp(const QObject* object, std::u16string_view name);

} // namespace kn
