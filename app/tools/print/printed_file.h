// The file a print to a file makes, kept to the outputs' replacement rule
// (core/writers/output_file.h): Qt's printer writes its file in place, through a symbolic
// link and over a read-only file, so the printer is given a private temporary file and the
// result is put in place through the rule's atomic writer once the sheets are painted. Used by
// the print commands (main_window_print.cpp); the thread that paints calls begin and finish.
#pragma once

#include "core/writers/output_file.h"

#include <QString>
#include <QTemporaryFile>

#include <memory>

class QPrinter;

namespace Tessivo {

class PrintedFile {
public:
    enum class Start {
        Native,      // the printer prints to a device: nothing to do
        Redirected,  // the printer now writes into the temporary file
        Refused,     // the rule refuses the user's file: error() says why
        CannotOpen,  // no file can be made at the user's path or in the temporary folder
    };

    // For a printer with an output file name (a PDF to a file), opens the user's file after
    // the rule and points the printer at a fresh temporary file; the printer is left as it
    // was on any outcome but Redirected.
    Start begin(QPrinter& printer);

    // After painting: gives the printer its user's file name back and, when `printed`, puts
    // the printed file in place. False when it was redirected and not printed, or when the
    // file could not be put in place (error() names the file and the reason; an earlier file
    // there is as it was). True for a native printer that printed.
    bool finish(QPrinter& printer, bool printed);

    // The user's file, with the reason it was refused or not written; empty otherwise.
    const QString& error() const { return error_; }

private:
    QString target_;
    std::unique_ptr<QTemporaryFile> staging_;
    TessivoCore::Export::OutputFile output_;
    QString error_;
};

}  // namespace Tessivo
