// Draws the results panel with the made-up calculation of the tests and saves
// it as an image: the screenshot of the documentation.
//   shoot_results_panel OUT.png [FEET | empty | window]

#include "AppWindow.hpp"
#include "ResultsPanel.hpp"
#include "results_sample.hpp"

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shoot_results_panel OUT.png [FEET | empty | window]\n");
        return 2;
    }
    if (argc > 2 && std::string(argv[2]) == "window") {
        // The whole window as it opens, to see the dock beside the form.
        AppWindow window;
        QTimer::singleShot(500, [&] {
            std::printf("window %d x %d, least %d x %d\n", window.width(), window.height(),
                        window.minimumSizeHint().width(), window.minimumSizeHint().height());
            app.exit(window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1);
        });
        return app.exec();
    }
    const bool empty = argc > 2 && std::string(argv[2]) == "empty";
    const double feet = argc > 2 && !empty ? std::atof(argv[2]) : 10560;
    const sample::Stream stream;
    solmet::app::ResultsPanel panel;
    panel.setPointHistoryProvider(
        [stream](double x) { return solmet::app::PointHistory(sample::history(stream, x)); });
    if (!empty) {
        panel.showRun(sample::figures(stream), sample::profile(stream));
        panel.setPoint(feet);
    }
    panel.resize(560, 1040);
    panel.show();
    QTimer::singleShot(300, [&] {
        const bool saved = panel.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
        app.exit(saved ? 0 : 1);
    });
    return app.exec();
}
