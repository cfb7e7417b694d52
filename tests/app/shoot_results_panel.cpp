// Draws the results panel with the made-up calculation of the tests and saves
// it as an image: the screenshot of the documentation.
//   shoot_results_panel OUT.png [FEET]

#include "ResultsPanel.hpp"
#include "results_sample.hpp"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shoot_results_panel OUT.png [FEET]\n");
        return 2;
    }
    const double feet = argc > 2 ? std::atof(argv[2]) : 10560;
    const sample::Stream stream;
    solmet::app::ResultsPanel panel;
    panel.setPointHistoryProvider(
        [stream](double x) { return solmet::app::PointHistory(sample::history(stream, x)); });
    panel.showRun(sample::figures(stream), sample::profile(stream));
    panel.setPoint(feet);
    panel.resize(560, 1040);
    panel.show();
    QTimer::singleShot(300, [&] {
        const bool saved = panel.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
