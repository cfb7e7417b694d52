#pragma once
// What `solmet` is asked for on its command line: the window, with a case to
// open or without, or only its help or version printed.

#include <QString>
#include <QStringList>

namespace solmet::app {

struct StartRequest {
    enum class Kind {
        Window,  // start the window; open `case_path` if it is not empty
        Help,    // print `text` (the usage) on standard output and stop
        Version, // print `text` ("solmet (SOLMET) 1.2.3" and the licence) and stop
        Mistake  // print `text` (what is wrong) on standard error and stop with status 2
    };
    Kind kind = Kind::Window;
    QString case_path;
    QString text;
};

// Reads `arguments` (the program's name first, as QCoreApplication::arguments
// gives them): -h/--help, -v/--version and one optional case file; "--" ends
// the options, so that a case named "-odd.solmet" can be opened. Needs a
// QCoreApplication (or QApplication) to exist for the help text's program
// name.
StartRequest read_command_line(const QStringList& arguments);

// `arguments` without the options that QApplication takes out for itself
// (-platform NAME, -style NAME or -style=NAME, -reverse, ... with one dash or
// two; none after "--"), so that the command line can be judged before the
// window's platform starts: an unknown option is then refused even where no
// display can be opened, instead of Qt aborting for want of one.
QStringList without_qt_options(const QStringList& arguments);

} // namespace solmet::app
