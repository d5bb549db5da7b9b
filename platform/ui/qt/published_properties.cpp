#include "platform/ui/qt/published_properties.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/qt_text.h"

#include <QMetaObject>
#include <algorithm>
#include <mutex>

namespace kn {

namespace {

struct KindOfType {
    int type_id;
    TTypeKind kind;
};

std::vector<KindOfType>& KindTable() {
    // The one table from Qt types to kinds; pointer types are classes and
    // Qt enumerations and flags are decided by the property itself.
    static std::vector<KindOfType> table = {
        {QMetaType::Int, tkInteger},
        {QMetaType::UInt, tkInteger},
        {QMetaType::Short, tkInteger},
        {QMetaType::UShort, tkInteger},
        {QMetaType::SChar, tkInteger},
        {QMetaType::UChar, tkInteger},
        {QMetaType::Long, tkInt64},
        {QMetaType::LongLong, tkInt64},
        {QMetaType::ULong, tkInt64},
        {QMetaType::ULongLong, tkInt64},
        {QMetaType::Char16, tkWChar},
        {QMetaType::Bool, tkEnumeration},
        {QMetaType::Double, tkFloat},
        {QMetaType::Float, tkFloat},
        {QMetaType::QString, tkUString},
        {QMetaType::fromType<UnicodeString>().id(), tkUString},
        {QMetaType::fromType<TNotifyEvent>().id(), tkMethod},
        {QMetaType::fromType<TCloseEvent>().id(), tkMethod},
    };
    return table;
}

// Lets UTF-16 string properties take and give Qt strings.
void RegisterStringConverters() {
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<UnicodeString, QString>(
            [](const UnicodeString& s) { return ToQString(s); });
        QMetaType::registerConverter<QString, UnicodeString>(&FromQString);
    });
}

[[noreturn]] void NoSuchProperty(const QObject* object, std::u16string_view name) {
    const QString class_name = object != nullptr ? object->metaObject()->className() : QStringLiteral("nil");
    throw EPropertyError(u"Property " + UnicodeString(name) + u" does not exist in " +
                         FromQString(class_name));
}

// Qt's own properties (objectName, the widget's geometry and so on) start
// with a lower-case letter; the suite's published names do not.
bool IsPublished(const QMetaProperty& property) {
    const char* name = property.name();
    return name != nullptr && name[0] >= 'A' && name[0] <= 'Z';
}

// The published property of that name: the exact name first, then the name
// without case, looking only at published names so that QWidget's "enabled"
// never stands in for "Enabled". A class's own declaration hides one of the
// same name in a base class.
QMetaProperty FindProperty(const QObject* object, std::u16string_view name) {
    if (object == nullptr || name.empty())
        return QMetaProperty();
    const QMetaObject* meta = object->metaObject();
    const int exact = meta->indexOfProperty(ToQString(name).toLatin1().constData());
    if (exact >= 0 && IsPublished(meta->property(exact)))
        return meta->property(exact);
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        QMetaProperty property = meta->property(i);
        if (IsPublished(property) && SameText(FromQString(QString::fromLatin1(property.name())), name))
            return property;
    }
    return QMetaProperty();
}

} // namespace

void RegisterMethodPropertyType(QMetaType type) {
    auto& table = KindTable();
    if (std::none_of(table.begin(), table.end(), [&](const KindOfType& k) { return k.type_id == type.id(); }))
        table.push_back({type.id(), tkMethod});
}

TTypeKind PropertyKind(const QMetaProperty& property) {
    if (!property.isValid())
        return tkUnknown;
    if (property.isFlagType())
        return tkSet;
    if (property.isEnumType())
        return tkEnumeration;
    const QMetaType type = property.metaType();
    for (const KindOfType& k : KindTable())
        if (k.type_id == type.id())
            return k.kind;
    if (type.flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer))
        return tkClass;
    return tkUnknown;
}

std::vector<TPropInfo> GetPropList(const QObject* object) {
    std::vector<TPropInfo> list;
    if (object == nullptr)
        return list;
    // From the most derived class down, so that a redeclared property is
    // listed once, as the class declares it.
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty property = meta->property(i);
        if (!IsPublished(property))
            continue;
        UnicodeString name = FromQString(QString::fromLatin1(property.name()));
        if (std::none_of(list.begin(), list.end(), [&](const TPropInfo& p) { return p.Name == name; }))
            list.push_back({std::move(name), PropertyKind(property), property});
    }
    std::sort(list.begin(), list.end(),
              [](const TPropInfo& a, const TPropInfo& b) { return CompareText(a.Name, b.Name) < 0; });
    return list;
}

TPropInfo GetPropInfo(const QObject* object, std::u16string_view name) {
    const QMetaProperty property = FindProperty(object, name);
    if (!property.isValid() || !IsPublished(property))
        return {};
    return {FromQString(QString::fromLatin1(property.name())), PropertyKind(property), property};
}

bool IsPublishedProp(const QObject* object, std::u16string_view name) {
    return GetPropInfo(object, name).Kind != tkUnknown;
}

QVariant GetPropValue(const QObject* object, std::u16string_view name) {
    const TPropInfo info = GetPropInfo(object, name);
    if (info.Kind == tkUnknown)
        NoSuchProperty(object, name);
    return info.Property.read(object);
}

void SetPropValue(QObject* object, std::u16string_view name, const QVariant& value) {
    RegisterStringConverters();
    const TPropInfo info = GetPropInfo(object, name);
    if (info.Kind == tkUnknown)
        NoSuchProperty(object, name);
    QVariant converted = value;
    if (converted.metaType() != info.Property.metaType() && !converted.convert(info.Property.metaType()))
        throw EPropertyError(u"Invalid value for property " + UnicodeString(name));
    if (!info.Property.isWritable() || !info.Property.write(object, converted))
        throw EPropertyError(u"Property " + UnicodeString(name) + u" cannot be set");
}

int64_t GetOrdProp(const QObject* object, std::u16string_view name) {
    const TPropInfo info = GetPropInfo(object, name);
    const QVariant value = info.Kind == tkUnknown ? QVariant() : info.Property.read(object);
    switch (info.Kind) {
    case tkWChar:
        return value.value<char16_t>();
    case tkInteger:
    case tkInt64:
    case tkEnumeration:
    case tkSet:
        return value.toLongLong();
    case tkClass:
        // A pointer property keeps its pointer in the variant's data.
        return static_cast<int64_t>(
            reinterpret_cast<intptr_t>(*static_cast<void* const*>(value.constData())));
    case tkUnknown:
        NoSuchProperty(object, name);
    default:
        throw EPropertyError(u"Property " + UnicodeString(name) + u" is no ordinal property");
    }
}

} // namespace kn
