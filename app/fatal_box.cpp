// Ownerless fatal message box: the Windows user32 box where the calculator is
// at home, an equivalent Qt box everywhere else.

#include "fatal_box.hpp"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <QMessageBox>
#endif

namespace solmet::app {

void fatal_box_and_exit(const QString& title, const QString& text) {
#ifdef _WIN32
    // No owner window, type 0: one OK button and no icon.
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.utf16()),
                reinterpret_cast<LPCWSTR>(title.utf16()), 0);
#else
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, nullptr);
    box.exec();
#endif
    std::fflush(stdout);
    std::exit(1);
}

} // namespace solmet::app
