#pragma once
// Why a file is not a case the window can open, told in plain words for the
// box, with the reader's technical account kept for the box's Details part.
// The one place where the window turns the case-file reader's messages into
// what the user reads.

#include <QByteArray>
#include <QString>

#include <string>

namespace solmet::app {

struct CaseFileRefusal {
    QString text;    // plain words: not a case file, damaged at line N, ...
    QString details; // the reader's own message, printable; empty when it adds nothing
};

// The refusal of `bytes` (the file's content as read) for which the case-file
// reader gave `reader_message`:
//  - bytes that are not text (a NUL byte, or not UTF-8): not a case file at
//    all, whatever the parser stopped on;
//  - empty or blank: the file is empty;
//  - not JSON: damaged at the line where the reading stopped;
//  - anything else: the reader's message, already in plain words.
// A parser's message and any text quoted from the file go to the details with
// their bytes escaped (\xNN), never as replacement characters.
CaseFileRefusal case_file_refusal(const std::string& reader_message, const QByteArray& bytes);

// `bytes` as text a box can show: valid UTF-8 kept, every other byte and
// every control character but a line feed or tab written as \xNN.
QString printable(const std::string& bytes);

} // namespace solmet::app
