#pragma once
// Where a drawn printout goes: the program's printer, or a PDF file.

#include <string>

#include "platform/print_document.h"

class QPrinter;
class QWidget;

namespace kelo::print {

// The program's printer, made on first use: the system's default printer,
// A4. The printer dialog of the preview changes it for the rest of the run.
QPrinter& app_printer();

// Prints the document as one job, each sheet on a page of its orientation.
// The printer's orientation and colour mode (the second printer setting:
// colour while a landscape sheet prints) are back as they were on every
// exit. A printer that cannot start a job raises error 482.
void print_document(const platform::Document& doc, QPrinter& printer);

// Prints to the program's printer. A printer set to print into a file (the
// printer dialog's choice) asks for the file name each time and saves as
// save_as_pdf does; without any printer on the system the document goes to
// a PDF file the user chooses instead. An empty document gives no job.
void deliver_to_printer(const platform::Document& doc, int16_t kind, QWidget* parent);

// Asks for a PDF file name (an existing file is replaced only after the
// dialog's overwrite question) and writes the document there. A read-only
// file is refused before the PDF is drawn; a failed save keeps the old file.
// Either gives one message naming the file (and the reason).
void save_as_pdf(const platform::Document& doc, int16_t kind, QWidget* parent);

}  // namespace kelo::print
