/*
 * Runs a print document on a QPrinter and QPainter pair that lives only from a successful BeginDoc
 * to EndDoc, with the painter lent to the canvas meanwhile. Whether the painter exists decides if
 * a document is open. File name and resolution are stored and applied by the next BeginDoc.
 */
#include "platform/ui/qt/printer.h"

#include "platform/ui/qt/qt_text.h"

#include <QPainter>
#include <QPrinter>

namespace kn {

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
    if (Printing())
        EndDoc();
}

void TPrinter::SetOutputFileName(const UnicodeString& file_name) {
    output_file_name_ = file_name;
}

void TPrinter::SetResolution(int dots_per_inch) {
    if (dots_per_inch > 0)
        resolution_ = dots_per_inch;
}

bool TPrinter::BeginDoc() {
    if (Printing())
        EndDoc();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!output_file_name_.empty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(ToQString(output_file_name_));
    }
    printer_->setResolution(resolution_);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        // Dropping both keeps Printing() false, so NewPage and EndDoc do nothing after a failed
        // start.
        painter_.reset();
        printer_.reset();
        return false;
    }
    canvas_.SetDevice(printer_.get());
    canvas_.LendPainter(painter_.get());
    page_number_ = 1;
    return true;
}

void TPrinter::NewPage() {
    if (!Printing())
        return;
    printer_->newPage();
    ++page_number_;
}

void TPrinter::EndDoc() {
    if (!Printing())
        return;
    // The canvas gives up painter and device before they are destroyed, and the painter ends while
    // its printer still exists.
    canvas_.LendPainter(nullptr);
    canvas_.SetDevice(nullptr);
    painter_->end();
    painter_.reset();
    printer_.reset();
    page_number_ = 0;
}

TPrinter& Printer() {
    // Held by pointer, so static destruction at exit does not run the destructor's EndDoc.
    static TPrinter* const printer = new TPrinter;
    return *printer;
}

} // namespace kn
