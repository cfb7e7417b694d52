// Drives the window through a real two-step calculation and saves what it
// shows: the screenshots of the documentation.
//   shoot_results_panel OUT.png [window | panel] [FEET] [dark]
// The drop: a 100 ft x 40 ft rectangle of Phos-Chek LC-95A-F at 4 gal per
// 100 sq ft into a creek 4 ft wide, 1 ft deep at 1 ft/s, which the cloud
// leaves through three confluences; the point of interest FEET downstream
// (default 30000); the drop at 13:20 on 14 August 2026 (Mountain time) and
// three points of interest: the town's intake 3 miles down, a hatchery at 11
// and a diversion at 25, beyond the reach. With `dark`, under a dark desktop palette (Fusion's
// usual dark colours); with QT_SCALE_FACTOR=2 in the environment, at 200 %.

#include "AppWindow.hpp"
#include "ResultsPanel.hpp"
#include "clock_time.hpp"
#include "dark_palette.hpp"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void fill(AppWindow& w, const char* name, const QString& text) {
    auto* field = w.findChild<QLineEdit*>(name);
    field->setText(text);
    emit field->textEdited(text);
}

} // namespace

int main(int argc, char** argv) {
    // As the program itself starts (app/main.cpp).
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    // The clock times of the table, on the incident's own clock.
    setenv("TZ", "America/Denver", 1);
    tzset();
    if (argc < 2) {
        std::fprintf(stderr, "usage: shoot_results_panel OUT.png [window | panel] [FEET] [dark]\n");
        return 2;
    }
    const bool whole_window = argc < 3 || std::string(argv[2]) != "panel";
    const double feet = argc > 3 ? std::atof(argv[3]) : 30000;
    if (argc > 4 && std::string(argv[4]) == "dark") {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(testkit::darkPalette());
    }

    AppWindow window;
    window.findChild<QComboBox*>("comboBox_shape")->setCurrentText("Rectangle");
    window.findChild<QComboBox*>("comboBox_product")->setCurrentText("Phos-Chek LC-95A-F");
    fill(window, "lineEdit_rectangleLength", "100");
    fill(window, "lineEdit_rectangleWidth", "40");
    fill(window, "lineEdit_applicationRate", "4");
    window.findChild<QPushButton*>("pushButton_computeLoad")->click();
    fill(window, "lineEdit_streamWidth", "4");
    fill(window, "lineEdit_streamDepth", "1");
    fill(window, "lineEdit_streamVelocity", "1");
    window.findChild<QPushButton*>("pushButton_computeLength")->click();
    window.resultsPanel()->setClock(solmet::text::drop_time("2026-08-14 13:20"));
    window.resultsPanel()->setPoints(
        {{"Town intake", "3 mi"}, {"Hatchery", "11 mi"}, {"Diversion", "25 mi"}});
    window.resultsPanel()->setPoint(feet);

    QTimer::singleShot(500, [&] {
        std::printf("window %d x %d\n", window.width(), window.height());
        QWidget* shown = whole_window ? static_cast<QWidget*>(&window) : window.resultsPanel();
        app.exit(shown->grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1);
    });
    return app.exec();
}
