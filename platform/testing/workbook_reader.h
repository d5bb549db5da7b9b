#pragma once

// A written workbook (".xlsx") read back as a spreadsheet program reads it:
// its sheet names, and each cell's text (shared, inline or rich text with
// its runs joined) or number by reference ("B7"), with the number format
// and font colour of its style. Tests that link it link pugixml.

#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace kn::test_support {

class Workbook {
public:
    explicit Workbook(const UnicodeString& file) {
        zip_.Open(file);
        Parse(book_, u"xl/workbook.xml");
        Parse(styles_, u"xl/styles.xml");
        pugi::xml_document shared;
        Parse(shared, u"xl/sharedStrings.xml");
        for (const pugi::xml_node si : shared.child("sst").children("si")) {
            std::string text;
            for (const pugi::xpath_node t : si.select_nodes(".//t"))
                text += t.node().child_value();
            strings_.push_back(text);
        }
    }

    std::vector<std::string> SheetNames() const {
        std::vector<std::string> names;
        for (const pugi::xpath_node sheet : book_.select_nodes("//sheet"))
            names.emplace_back(sheet.node().attribute("name").value());
        return names;
    }

    pugi::xml_document Sheet(int n) {
        pugi::xml_document doc;
        Parse(doc, u"xl/worksheets/sheet" + IntToStr(n) + u".xml");
        return doc;
    }

    // The text or number of a cell ("" when empty).
    std::string Text(const pugi::xml_document& sheet, const std::string& ref) const {
        const pugi::xml_node c = sheet.select_node(("//c[@r='" + ref + "']").c_str()).node();
        const std::string value = c.child("v").child_value();
        if (std::string(c.attribute("t").value()) == "s")
            return strings_.at(std::stoul(value));
        if (!value.empty())
            return value;
        std::string text;
        for (const pugi::xpath_node t : c.child("is").select_nodes(".//t"))
            text += t.node().child_value();
        return text;
    }
    // The same of sheet n.
    std::string Cell(int n, const std::string& ref) { return Text(Sheet(n), ref); }

    // Every text of the sheet's cells.
    std::vector<std::string> Texts(const pugi::xml_document& sheet) const {
        std::vector<std::string> texts;
        for (const pugi::xpath_node c : sheet.select_nodes("//c"))
            texts.push_back(Text(sheet, c.node().attribute("r").value()));
        return texts;
    }

    // The cells of the sheet by row and column, both from 1 (row 0 and
    // column 0 stay empty), as the sheet's grid shows them.
    std::vector<std::vector<std::string>> Rows(const pugi::xml_document& sheet) const {
        std::vector<std::vector<std::string>> rows;
        for (const pugi::xpath_node c : sheet.select_nodes("//c")) {
            const std::string ref = c.node().attribute("r").value();
            std::size_t column = 0;
            std::size_t at = 0;
            for (; at < ref.size() && ref[at] >= 'A' && ref[at] <= 'Z'; ++at)
                column = column * 26 + static_cast<std::size_t>(ref[at] - 'A' + 1);
            const std::size_t row = std::stoul(ref.substr(at));
            if (rows.size() <= row)
                rows.resize(row + 1);
            if (rows[row].size() <= column)
                rows[row].resize(column + 1);
            rows[row][column] = Text(sheet, ref);
        }
        return rows;
    }

    std::string NumberFormatOf(const pugi::xml_document& sheet, const std::string& ref) const {
        const pugi::xml_node xf =
            Nth(styles_.child("styleSheet").child("cellXfs"), "xf", StyleOf(sheet, ref));
        const std::string id = xf.attribute("numFmtId").value();
        return styles_.select_node(("//numFmt[@numFmtId='" + id + "']").c_str())
            .node()
            .attribute("formatCode")
            .value();
    }

    // The font colour of the cell's format, "AARRGGBB" ("" for none).
    std::string FontColourOf(const pugi::xml_document& sheet, const std::string& ref) const {
        const pugi::xml_node xf =
            Nth(styles_.child("styleSheet").child("cellXfs"), "xf", StyleOf(sheet, ref));
        const pugi::xml_node font =
            Nth(styles_.child("styleSheet").child("fonts"), "font", xf.attribute("fontId").as_int());
        return font.child("color").attribute("rgb").value();
    }

private:
    static int StyleOf(const pugi::xml_document& sheet, const std::string& ref) {
        return sheet.select_node(("//c[@r='" + ref + "']").c_str()).node().attribute("s").as_int();
    }
    static pugi::xml_node Nth(const pugi::xml_node parent, const char* name, int n) {
        for (const pugi::xml_node x : parent.children(name))
            if (n-- == 0)
                return x;
        return {};
    }

    void Parse(pugi::xml_document& doc, const UnicodeString& member) {
        const std::string xml = zip_.ReadEntry(member);
        // A text of blanks alone is a cell's text too.
        ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
            << Utf16ToUtf8(member);
    }

    TZipArchive zip_;
    pugi::xml_document book_;
    pugi::xml_document styles_;
    std::vector<std::string> strings_;
};

} // namespace kn::test_support
