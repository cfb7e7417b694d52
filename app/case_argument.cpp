#include "case_argument.hpp"

#include "AppWindow.hpp"
#include "command_line.hpp"

#include <QMetaObject>

namespace solmet::app {

void open_case_argument(AppWindow& window, const QStringList& arguments) {
    const QString path = read_command_line(arguments).case_path;
    if (path.isEmpty()) return;
    QMetaObject::invokeMethod(
        &window, [&window, path] { window.openCase(path); }, Qt::QueuedConnection);
}

} // namespace solmet::app
