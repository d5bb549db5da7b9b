// The printer the suite prints on: a document of pages whose canvas paints
// in printer dots, over Qt Print Support. The origin is the top-left corner
// of the page's printable part, as the printer organisers' areas count it.
// Given an output file, the document is written there as PDF instead of
// going to the system's printer.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/graphics.h"

#include <memory>

class QPainter;
class QPrinter;

namespace kn {

class TPrinter {
public:
    TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;
    ~TPrinter();

    // Empty: the system's printer.
    void SetOutputFileName(const UnicodeString& file_name);
    UnicodeString OutputFileName() const { return output_file_name_; }
    // Dots per inch of the canvas; taken by the next document.
    void SetResolution(int dots_per_inch);
    int Resolution() const { return resolution_; }
    // Starts a document on its first page; false when the printer or file
    // cannot be opened.
    bool BeginDoc();
    // Ends the page and starts the next.
    void NewPage();
    // Ends the last page and the document.
    void EndDoc();
    bool Printing() const { return painter_ != nullptr; }
    // Counted from 1 while printing.
    int PageNumber() const { return page_number_; }
    TCanvas& Canvas() { return canvas_; }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    TCanvas canvas_;
    UnicodeString output_file_name_;
    int resolution_ = 600;
    int page_number_ = 0;
};

// The printer of the process.
TPrinter& Printer();

} // namespace kn
