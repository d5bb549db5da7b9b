#include "korvane/plain_text_association.h"
#include "korvane/tests/units_ui/test_app.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

class PlainTextAssociation : public TempFileFixture {
protected:
    PlainTextAssociation() : TempFileFixture(u"plain_text_association") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        App();
    }
};

TEST_F(PlainTextAssociation, OnlyFilesNamedAsPlainTextOpenInTheTextEditor) {
    // Text that the desktop opens elsewhere, a file without an extension
    // whatever its contents, and a missing file judged by its name.
    Write(u"notes", "plain words\n");
    Write(u"page.txt", "<html><body>a page</body></html>");
    const struct {
        const char16_t* name;
        bool plain;
    } cases[] = {
        {u"page.txt", true},  {u"missing.TXT", true}, {u"key.asc", true},
        {u"notes", false},    {u"page.html", false},  {u"source.cpp", false},
        {u"data.xml", false}, {u"words.lst", false},  {u"", false},
    };
    for (const auto& c : cases) {
        const UnicodeString file = c.name[0] != 0 ? Path(c.name) : UnicodeString();
        EXPECT_EQ(OpensInPlainTextEditor(file), c.plain) << Utf16ToUtf8(c.name);
    }
}

} // namespace
} // namespace kn
