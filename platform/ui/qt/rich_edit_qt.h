// The rich-edit control over a QTextEdit. Positions are the document's:
// each paragraph break counts as one character, as in the suite's rich
// edit. Lines are the lines as laid out on screen.
#pragma once

#include "platform/ui/rich_edit.h"

#include <QPointer>
#include <QTextEdit>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace kn {

class TQtRichEdit : public TRichEditBase {
public:
    // A new QTextEdit; owned by this object unless a parent widget is given.
    explicit TQtRichEdit(QWidget* parent = nullptr);
    TQtRichEdit(const TQtRichEdit&) = delete;
    TQtRichEdit& operator=(const TQtRichEdit&) = delete;
    ~TQtRichEdit() override;

    QTextEdit* Widget() const { return edit_; }
    // Replaces the whole text (CR LF or LF break lines), plain, caret at 0.
    void SetText(std::u16string_view text);
    int32_t LeftMargin() const;
    int32_t RightMargin() const;

    UnicodeString Text() const override;
    int32_t GetTextLen() const override;
    int32_t SelStart() const override;
    void SetSelStart(int32_t position) override;
    int32_t SelLength() const override;
    void SetSelLength(int32_t length) override;
    void SetSelAttributes(const TRichEditAttributes& attributes, uint32_t mask) override;
    TRichEditAttributes AttributesAt(int32_t position) const override;
    void SetSelText(std::u16string_view text) override;
    void SetMargins(int32_t left, int32_t right) override;
    bool Showing() const override;
    void ScrollCaret() override;
    int32_t FirstVisibleLine() const override;
    void LineScroll(int32_t lines) override;
    int32_t ClientHeight() const override;
    int32_t FontHeight() const override;
    void SetRedraw(bool on) override;
    bool Redrawing() const override;

    // ---- Formats by scope, links, bullets, keys and printing ----
    // Sets the masked parts of the format on the selection (SCF_SELECTION);
    // with SCF_WORD as well and nothing selected, on the word at the caret.
    // With nothing to format it sets the format for text typed at the caret.
    // A link gets the text it covers as its address. Returns 1.
    int32_t SetCharFormat(const TRichCharFormat& format, int32_t scope);
    // The format of the character at the position, every part in the mask.
    TRichCharFormat CharFormatAt(int32_t position) const;
    // The colour the control's text has when no format gives another.
    TColor FontColour() const;
    // The background of the whole control.
    void SetBackgroundColour(TColor colour);
    // On: what FindLinkRanges finds becomes a link (blue and underlined),
    // now and in every paragraph the text changes later.
    void SetAutoUrlDetect(bool on);
    bool AutoUrlDetect() const { return auto_url_detect_; }
    // Called for a double click of the left button on a link, with the
    // link's positions [start, end) and its target (a link marked in the
    // text has its own text as target). A double click on a link does
    // nothing else, with or without a handler.
    using TLinkDoubleClick = std::function<void(int32_t start, int32_t end, const UnicodeString& text)>;
    void SetOnLinkDoubleClick(TLinkDoubleClick handler) { on_link_double_click_ = std::move(handler); }
    // Bullets (or un-bullets) the paragraphs of the selection.
    void SetSelBullet(bool on);
    bool ParagraphBulleted(int32_t position) const;
    void SetReadOnly(bool on);
    bool ReadOnly() const;
    // Called for each key pressed in the control, before the control's own
    // handling: digits and letters as their upper-case characters, Shift,
    // Ctrl and Alt as 16, 17 and 18, other keys as 0. True swallows the key.
    using TRichEditKeyDown = std::function<bool(uint16_t key, uint8_t shift)>;
    void SetOnKeyDown(TRichEditKeyDown handler) { on_key_down_ = std::move(handler); }
    // Where PrintDocument prints: the owner gives a device for the title,
    // kept by the owner, or none to print nothing.
    using TRichEditPrintTarget = std::function<QPagedPaintDevice*(const UnicodeString& title)>;
    void SetPrintTarget(TRichEditPrintTarget target) { print_target_ = std::move(target); }
    // Prints the whole text on the target's pages within the job's
    // rectangle, with the job's header above the first page's text (Arial,
    // 10 points, two header heights above the rectangle). The number of pages
    // printed; 0 without a target.
    int32_t PrintDocument(const TRichEditPrintJob& job);
    // The same on any painter; new_page moves it to a fresh page.
    int32_t PaintPages(QPainter& painter, const std::function<void()>& new_page,
                       const TRichEditPrintJob& job);

private:
    class TEventHook;
    void MarkLinksIn(int32_t from, int32_t to);
    bool DoubleClicked(const QPoint& viewport_point);
    // The link run around the character at the position: [start, end), or
    // start == end when the character is no link.
    std::pair<int32_t, int32_t> LinkAround(int32_t position) const;

    // The document's top of each displayed line, in order.
    std::vector<int> LineTops() const;
    // The first line shown, among lines with those tops.
    int32_t FirstVisibleLineOf(const std::vector<int>& tops) const;

    QPointer<QTextEdit> edit_;
    bool owned_;
    bool auto_url_detect_ = false;
    bool marking_links_ = false;
    QMetaObject::Connection url_detection_;
    TLinkDoubleClick on_link_double_click_;
    TRichEditKeyDown on_key_down_;
    TRichEditPrintTarget print_target_;
    std::unique_ptr<TEventHook> hook_;
};

} // namespace kn
