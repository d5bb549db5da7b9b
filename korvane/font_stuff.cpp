/*
 * Keeps fifteen font lists behind one global pointer, which is null before the lists are made and
 * after they are freed. A table maps character sets to slots and back; filling asks an enumerator
 * for the fonts of each slot's character set and stores name and type. Creation must come before
 * filling, which does nothing without the lists. Readers get plain pointers into the block, so
 * these die when it is freed.
 */
#include "korvane/font_stuff.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <array>
#include <memory>

namespace kn {

namespace {

// The index is the slot number, so reordering the table renumbers the slots: 204 stands at index 8
// and is slot 8. Slot 14 has no entry because it takes whatever the table lacks.
constexpr std::array<std::uint8_t, kFontCharsetSlots - 1> kSlotCharsets = {163, 130, 129, 136, 134, 128, 178,
                                                                           161, 204, 238, 186, 162, 177, 222};
constexpr std::uint8_t kDefaultCharset = 1;

struct TFontLists {
    std::array<std::unique_ptr<TStringList>, kFontCharsetSlots> lists;
    std::array<bool, kFontCharsetSlots> present{};
};

TFontLists* g_font_lists = nullptr;

// Some character sets share a writing system and so get the same families: 129 and 130 both ask
// for Korean, and 238, 186 and 162 for Latin. A set without a case, such as 1, is not narrowed to
// one writing system.
QFontDatabase::WritingSystem WritingSystemOf(std::uint8_t charset) {
    switch (charset) {
    case 163:
        return QFontDatabase::Vietnamese;
    case 129:
    case 130:
        return QFontDatabase::Korean;
    case 136:
        return QFontDatabase::TraditionalChinese;
    case 134:
        return QFontDatabase::SimplifiedChinese;
    case 128:
        return QFontDatabase::Japanese;
    case 178:
        return QFontDatabase::Arabic;
    case 161:
        return QFontDatabase::Greek;
    case 204:
        return QFontDatabase::Cyrillic;
    case 238:
    case 186:
    case 162:
        return QFontDatabase::Latin;
    case 177:
        return QFontDatabase::Hebrew;
    case 222:
        return QFontDatabase::Thai;
    default:
        return QFontDatabase::Any;
    }
}

std::vector<TEnumeratedFont> FontDatabaseFonts(std::uint8_t charset) {
    std::vector<TEnumeratedFont> fonts;
    for (const QString& family : QFontDatabase::families(WritingSystemOf(charset)))
        fonts.push_back({family.toStdU16String(),
                         QFontDatabase::isSmoothlyScalable(family) ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE});
    return fonts;
}

} // namespace

int FontCharsetSlot(std::uint8_t charset) {
    for (int slot = 0; slot < kFontCharsetSlots - 1; ++slot)
        if (kSlotCharsets[static_cast<size_t>(slot)] == charset)
            return slot;
    return kFontCharsetSlots - 1;
}

std::uint8_t SlotCharset(int slot) {
    return slot >= 0 && slot < kFontCharsetSlots - 1 ? kSlotCharsets[static_cast<size_t>(slot)]
                                                     : kDefaultCharset;
}

UnicodeString DesktopFontFamily() {
    // The cast gives null without an application and also with one that has no GUI, where the font
    // database cannot be used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdU16String();
}

void CreateOrFreeFontLists(bool create) {
    if (!create) {
        delete g_font_lists;
        g_font_lists = nullptr;
        return;
    }
    if (g_font_lists != nullptr)
        return;
    g_font_lists = new TFontLists;
    for (auto& list : g_font_lists->lists) {
        list = std::make_unique<TStringList>();
        list->SetSorted(true);
    }
}

const TStringList* FontListOfSlot(int slot) {
    if (g_font_lists == nullptr || slot < 0 || slot >= kFontCharsetSlots)
        return nullptr;
    return g_font_lists->lists[static_cast<size_t>(slot)].get();
}

bool FontSlotPresent(int slot) {
    return g_font_lists != nullptr && slot >= 0 && slot < kFontCharsetSlots &&
           g_font_lists->present[static_cast<size_t>(slot)];
}

void EnumerateFontsByCharset(const TFontEnumerator& enumerate) {
    if (g_font_lists == nullptr)
        return;
    for (int slot = 0; slot < kFontCharsetSlots; ++slot) {
        TStringList& list = *g_font_lists->lists[static_cast<size_t>(slot)];
        // Emptied and refilled in place, so a pointer from FontListOfSlot outlives a refill,
        // though its entries change.
        list.Clear();
        g_font_lists->present[static_cast<size_t>(slot)] = false;
        for (const TEnumeratedFont& font : enumerate(SlotCharset(slot))) {
            // Tested before the flag is set, so a slot with nothing but "@" names stays absent.
            if (font.face_name.starts_with(u'@'))
                continue;
            g_font_lists->present[static_cast<size_t>(slot)] = true;
            // The pointer holds the type number itself: cast it back, never dereference it.
            list.AddObject(font.face_name, reinterpret_cast<void*>(font.font_type));
        }
    }
}

void EnumerateFontsByCharset() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    EnumerateFontsByCharset(&FontDatabaseFonts);
}

void StartFontStuff() {
    struct TFontStuffUnit {
        TFontStuffUnit() {
            CreateOrFreeFontLists(true);
            EnumerateFontsByCharset();
        }
        ~TFontStuffUnit() { CreateOrFreeFontLists(false); }
    };
    // Built on the first call only; if no GUI application exists by then, the lists stay empty
    // until a later EnumerateFontsByCharset.
    static TFontStuffUnit unit;
}

} // namespace kn
